#include "screens/common/modem_utilities.h"

#include "protocol/exchange.h"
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

} // namespace kestro
