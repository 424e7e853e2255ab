#include "screens/common/modem_utilities.h"

#include <utility>

#include "screens/common/modem_memory.h"
#include "screens/common/unit_clock.h"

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
    const SwitchoverResult result = SwitchoverAnswer(r, distant);
    Note(note_, result.text, result.colour);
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
    const BufferResult b = BufferCentreResult(reply);
    Note(note_, b.text, b.colour);
    return Go::Default();
}

void UtilityNotes::Clear()
{
    for (auto* l : {&memory, &time, &date, &switchover, &buffer}) l->Caption.clear();
}

void UtilityCycle::Enter()
{
    pending_ = 0;
    s_.Step = steps.first;
}

bool UtilityCycle::Pause()
{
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
