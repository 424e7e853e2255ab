#pragma once
// A link for logic tests: records what is sent and lets the test put a reply
// where the screen will look for it. Capture lines are kept in memory.
#include <string>
#include <vector>

#include "serial/link.h"
#include "tests/common/wire_tap.h"

namespace kestro::test {

class RecordingLink : public ILink {
public:
    std::vector<std::string> sent;                                   // command lines without the CR
    std::vector<std::pair<std::string, std::string>> captured;       // (tag, text)
    bool captureOn = false;
    std::string rx;
    WireTap* tap = nullptr; // told of every line sent and received and every capture line

    void SendString(const std::string& command) override
    {
        rx.clear();
        sent.push_back(command);
        if (tap) tap->Sent(command);
        if (captureOn) WriteCapture(command + "\r", "[out]");
    }
    const std::string& RxText() const override { return rx; }
    bool CaptureOn() const override { return captureOn; }
    void WriteCapture(const std::string& text, const std::string& tag) override
    {
        captured.emplace_back(tag, text);
        if (tap) tap->Captured(text, tag);
    }
    void ToggleCaptureFile(const std::string&) override { captureOn = !captureOn; }

    // A reply as a unit sends it: ">" + address + "/" + mnemonic + answer + CR LF.
    void Reply(const std::string& address, const std::string& mnemonicAndAnswer)
    {
        rx = ">" + address + "/" + mnemonicAndAnswer + "\r\n";
        if (tap) tap->Received(rx);
    }
    std::string LastSent() const { return sent.empty() ? std::string() : sent.back(); }
};

} // namespace kestro::test
