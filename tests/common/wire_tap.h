#pragma once
// What a test's fake link and scripted dialogs tell a listener as it happens:
// each line sent, each reply put on the line, each capture line asked for, each
// message box and its answer. The trace recorder listens; other tests leave it unset.
#include <string>

#include "ui/services.h"

namespace kestro::test {

class WireTap {
public:
    virtual ~WireTap() = default;
    virtual void Sent(const std::string& line) = 0;    // a command, without its carriage return
    virtual void Received(const std::string& message) = 0;
    virtual void Captured(const std::string& text, const std::string& tag) = 0;
    virtual void Asked(const ui::MessageSpec& box) = 0;
    virtual void Answered(ui::Answer answer) = 0;
};

} // namespace kestro::test
