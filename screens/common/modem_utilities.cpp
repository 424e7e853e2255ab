#include "screens/common/modem_utilities.h"

#include <utility>

#include "protocol/exchange.h"
#include "screens/common/unit_clock.h"
#include "support/text.h"

namespace kestro {

void ModemSwitchover::Press()
{
    if (s_.AskFirst("FSW=", button_, [this] { Press(); })) return;
    s_.RequestMode("SWITCHOVER");
}

void ModemSwitchover::Entry()
{
    clearNotes_();
    s_.SendCommand("FSW=");
}

void ModemSwitchover::Steps(bool distant)
{
    if (s_.Step != 1) return;
    const std::string r = s_.ReadReply("FSW");
    if (r == replies::CountedOut) return;
    s_.LastReply = r;
    // A distant unit that does not answer has most likely switched: its answer
    // would come back over the link the switchover itself interrupts.
    if (IsAnswer(r) || (distant && At(r, 1) == 'T')) Note(note_, "Switchover command acknowledged", Colours::Blue);
    else if (At(r, 1) == 'T') Note(note_, "No comms", Colours::Red);
    else Note(note_, Range(r, 2, 22), Colours::Red);
    // Not answered is a time-out like any other read's.
    if (At(r, 1) == 'T') s_.HoldTimeoutNotice();
    s_.Step = done_;
    s_.RequestMode("UTILITIES");
}

void BufferCentring::Press()
{
    if (s_.AskFirst("RCB=", button_, [this] { Press(); })) return;
    clearNotes_();
    Note(note_, "Centering buffer...", Colours::Blue);
    start_();
}

Go BufferCentring::Answer(const std::string& reply)
{
    if (IsAnswer(reply)) Note(note_, "Buffer centered OK", Colours::Blue);
    else Note(note_, Range(reply, 2, 22), Colours::Red);
    return Go::Default();
}

void UtilityNotes::Clear()
{
    for (auto* l : {&memory, &time, &date, &switchover, &buffer}) l->Caption.clear();
}

UtilityCycle::UtilityCycle(StepScreen& screen, UtilityCycleSteps steps, UnitClock& clock, UtilityNotes notes,
                           bool& onLine, std::function<bool()> switchable, std::function<void()> enables)
    : steps(steps), s_(screen), clock_(clock), notes_(notes), onLine_(onLine), switchable_(std::move(switchable)),
      enables_(std::move(enables))
{
    clock_.timeFollows = [this] { HoldForTime(); };
}

void UtilityCycle::HoldForTime()
{
    // The date and the time are one setting of the unit's clock: a view asked
    // for between them (or the screen's closing) waits until the time goes out
    // (the next command ends the hold), then for its answer as for any other.
    // Nothing is awaited meanwhile, so nothing can time out; the line is not lent.
    holding_ = true;
    s_.HoldRequests(true);
}

void UtilityCycle::Enter()
{
    pending_ = 0;
    s_.Step = steps.first;
}

bool UtilityCycle::Pause()
{
    // Held for a time that is not the next step after all: requests are taken
    // again (a time that goes out ends the hold as it is sent).
    if (std::exchange(holding_, false) && !TimeStep()) s_.HoldRequests(false);
    if (s_.Step < steps.pause || s_.Step >= steps.pause + 16) return false;
    if (s_.Step == steps.pause + 15) s_.Follow(Next(steps.first));
    else ++s_.Step;
    return true;
}

Go UtilityCycle::Next(int step)
{
    const int pending = std::exchange(pending_, 0);
    return Go::To(pending != 0 ? pending : step);
}

Go UtilityCycle::OnDate(const std::string& reply)
{
    clock_.OnDay(reply);
    return Next(steps.time);
}

Go UtilityCycle::NoDate(const std::string& reply)
{
    clock_.NoDay(reply);
    return Next(steps.first);
}

Go UtilityCycle::OnTime(const std::string& reply)
{
    clock_.OnTime(reply);
    return Next(switchable_() && onLine_ ? steps.redundancy : steps.first);
}

Go UtilityCycle::NoTime(const std::string& reply)
{
    clock_.NoTime(reply);
    return Next(steps.first);
}

Go UtilityCycle::OnRedundancy(const std::string& reply)
{
    onLine_ = steps.exactOnLine ? reply == "=1" : IsAnswer(reply) && At(reply, 2) == '1';
    enables_();
    return Next(steps.first);
}

void UtilityCycle::PressSetClock(ui::Button& button)
{
    if (s_.AskFirst("DAY=", button, [this, &button] { PressSetClock(button); })) return;
    notes_.Clear();
    clock_.StartSetting();
    pending_ = steps.setClock;
}

} // namespace kestro
