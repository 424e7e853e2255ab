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

} // namespace kestro
