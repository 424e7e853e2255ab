#pragma once
// The one-off actions of a modem's Utilities view that the 710 and the 450
// family share, one implementation each: the 1:1 switchover and the receive
// buffer's centring (the configuration memories are `ConfigMemory`, in
// config_memory.h). A screen instantiates them with its controls, how it
// clears its Utilities notes and where its own steps take over.
#include <functional>
#include <string>

#include "screens/common/step_engine.h"

namespace kestro {

// The 1:1 switchover runs as the mode "SWITCHOVER": its entry sends "FSW=", its
// steps read the answer, show it and go back to the Utilities view.
class ModemSwitchover {
public:
    // `done`: the step the mode rests on once answered, until the Utilities view takes over.
    ModemSwitchover(StepScreen& screen, ui::Button& button, ui::Label& note, std::function<void()> clearNotes,
                    int done)
        : s_(screen), button_(button), note_(note), clearNotes_(std::move(clearNotes)), done_(done)
    {
    }

    // The operator's press: asked first when every change is asked about.
    void Press();
    void Entry();
    // `distant`: the unit is reached over the satellite link, which the switchover may interrupt.
    void Steps(bool distant);

private:
    StepScreen& s_;
    ui::Button& button_;
    ui::Label& note_;
    std::function<void()> clearNotes_;
    int done_;
};

// Buffer centring: the press clears the notes, shows "Centering buffer..." and
// hands over to the screen's step that sends "RCB="; its answer, taken or
// refused, is shown on the buffer's note.
class BufferCentring {
public:
    // `start`: posts the screen's "RCB=" step.
    BufferCentring(StepScreen& screen, ui::Button& button, ui::Label& note, std::function<void()> clearNotes,
                   std::function<void()> start)
        : s_(screen), button_(button), note_(note), clearNotes_(std::move(clearNotes)), start_(std::move(start))
    {
    }

    // The operator's press: asked first when every change is asked about.
    void Press();
    Go Answer(const std::string& reply);

private:
    StepScreen& s_;
    ui::Button& button_;
    ui::Label& note_;
    std::function<void()> clearNotes_;
    std::function<void()> start_;
};

} // namespace kestro
