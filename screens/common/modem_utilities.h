#pragma once
// What a modem's Utilities view does that the 710 and the 450 family share,
// one implementation each: the cycle of reads with the action a button leaves
// pending, the 1:1 switchover and the receive buffer's centring (the
// configuration memories are `ConfigMemory`, in config_memory.h). A screen
// instantiates them with its controls, its step numbers and how it applies its
// enable rule.
#include <functional>
#include <string>

#include "screens/common/step_engine.h"

namespace kestro {

class UnitClock;

// The result lines of the Utilities view, emptied before each operator's action.
struct UtilityNotes {
    ui::Label &memory, &time, &date, &switchover, &buffer; // Label90, Label80, Label89, Label64, Label57
    void Clear();
};

// Where a screen's Utilities steps stand, and how its unit says it is on line.
struct UtilityCycleSteps {
    int first = 1;      // the cycle's first read: "LRS?", or "DAY?" for a unit without it
    int time = 5;       // "TIM?"
    int redundancy = 7; // "RED?"
    int pause = 60;     // the first of the 16 steps of the pause after an action
    int setClock = 0;   // the clock's setting: its "DAY=" step
    int centre = 0;     // buffer centring: its "RCB=" step
    // On line only for an answer of exactly "=1"; otherwise any answer whose
    // digit is 1, whatever follows it.
    bool exactOnLine = false;
};

// The Utilities view's cycle: the local/remote read, "DAY?" and "TIM?" for the
// unit's clock and, while the unit may be switched over, "RED?", again and
// again. An action a button leaves pending (the clock's setting, buffer
// centring) is taken after the next date, time or redundancy answer, or at the
// end of the pause after an action: never in the middle of another action.
class UtilityCycle {
public:
    // `switchable`: the unit is remote or distant; `enables`: the screen's enable rule.
    UtilityCycle(StepScreen& screen, UtilityCycleSteps steps, UnitClock& clock, UtilityNotes notes, bool& onLine,
                 std::function<bool()> switchable, std::function<void()> enables);

    const UtilityCycleSteps steps;

    // The view entered: nothing pending, the cycle from its first read.
    void Enter();
    // One tick of the pause after an action; false when the step is not the pause's.
    bool Pause();
    Go OnDate(const std::string& reply);
    Go NoDate(const std::string& reply);
    Go OnTime(const std::string& reply);
    Go NoTime(const std::string& reply);
    // Answered or not: whether the unit is the on-line one.
    Go OnRedundancy(const std::string& reply);
    // The operator's press of the clock's set button: asked first when every change is asked about.
    void PressSetClock(ui::Button& button);
    // Buffer centring's press (BufferCentring's start).
    void PressCentre() { pending_ = steps.centre; }
    void ClearNotes() { notes_.Clear(); }

private:
    // The pending action's step, taken, or `step`.
    Go Next(int step);
    // The clock's date is answered: the line stays taken until its time goes
    // out, two steps on, so that no view is taken between them.
    void HoldForTime();
    bool TimeStep() const { return s_.Step == steps.setClock + 2 || s_.Step == steps.setClock + 3; }

    StepScreen& s_;
    UnitClock& clock_;
    UtilityNotes notes_;
    bool& onLine_;
    std::function<bool()> switchable_;
    std::function<void()> enables_;
    int pending_ = 0;
    bool holding_ = false;
};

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
