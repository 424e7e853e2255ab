#pragma once
// What an editing screen asks of the main window that hosts it. The main window
// sets these when it builds the screens; an unset hook is simply skipped, so a
// screen also runs on its own (tests).
#include <functional>

#include "system/poll_state.h"

namespace kestro {

struct EditHooks {
    std::function<void()> StopPolling;            // disable the polling timer
    std::function<void()> StartPolling;           // enable it again
    std::function<void(PollState)> GoToState;     // OneLink or Summary
    std::function<void()> RedrawSummary;          // icon colours, texts, poll marks
    std::function<void()> RecomputeSystemActive;
    std::function<void()> ResetCounters;          // step counter and countdowns
    std::function<void(bool)> ShowSummary;        // the switch screen hides the summary while open

    static void Call(const std::function<void()>& f)
    {
        if (f) f();
    }
};

} // namespace kestro
