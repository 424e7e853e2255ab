#include "screens/common/modem_utilities.h"

#include "screens/common/modem_memory.h"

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

} // namespace kestro
