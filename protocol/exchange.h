#pragma once
// One command and its reply, as every screen that talks to units exchanges them:
// the framing, the matching of a reply to the unit and the mnemonic asked, the
// refusal texts and the time-out's capture line. The main window's polling and
// every detail screen go through this; what they do with the result is theirs.
#include <optional>
#include <string>

#include "serial/link.h"
#include "support/text.h"

namespace kestro {

// The results a reply can give besides an answer text (which begins with "=").
namespace replies {
inline constexpr const char* CountedOut = "counted out";  // still waiting
inline constexpr const char* NoComms = "TNo comms";       // the time-out has run out
inline constexpr const char* NotPermitted = "*Not permitted";
inline constexpr const char* InvalidArgs = "?Invalid args";
} // namespace replies

inline bool IsAnswer(const std::string& reply) { return At(reply, 1) == '='; }

// "<" + address + "/" + command; the link adds the carriage return.
std::string FrameCommand(const std::string& address, const std::string& command);

// The result in `message` when it answers `mnemonic` from `address` (compared as
// numbers, so "0012" and "12" are one unit): the text from "=" on without the
// closing characters, or "*Not permitted" / "?Invalid args" for a refusal.
// Nothing when the message is another unit's or another command's.
std::optional<std::string> MatchReply(const std::string& message, const std::string& address,
                                      const std::string& mnemonic);

// How a time-out is written to the capture file: the main window and the detail
// screens have always written it differently, and readers of old captures know both.
enum class TimeoutCapture {
    Polling, // "Timed out at N sec" tagged "[tim]"
    Detail,  // " at N sec" tagged "[timed out]"
};

// One sender's command on the line. A sender asks the link, the line's one
// arbiter, for its turn: the command is written only when no other sender's
// reply is awaited, and the line stays this exchange's until Match or TimedOut
// ends the command, so whoever else might send (another screen, the polling,
// the background watch) is told to wait.
class Exchange {
public:
    explicit Exchange(ILink& link) : link_(link) {}
    // A sender that goes away never leaves the line taken.
    ~Exchange() { Abandon(); }
    Exchange(const Exchange&) = delete;
    Exchange& operator=(const Exchange&) = delete;

    // The line would be this sender's now: no other sender's reply is awaited.
    bool MayWrite() const { return link_.MayWrite(this); }
    // Frames and sends when the line is this sender's; the line is busy until
    // Match or TimedOut ends the command. False, with nothing sent, while another
    // sender's reply is awaited: the sender asks again on a later tick.
    bool Send(const std::string& address, const std::string& command);
    // The result when the link's last message answers it; the command is over then.
    std::optional<std::string> Match(const std::string& address, const std::string& mnemonic);
    // Gives the command up: "TNo comms", with the capture line when capturing.
    std::string TimedOut(int timeoutSec, TimeoutCapture style);
    // The command in flight is abandoned without an answer (the screen goes away).
    void Abandon();

    bool Busy() const { return busy_; }
    const std::string& LastFramed() const { return framed_; }

private:
    ILink& link_;
    bool busy_ = false;
    std::string framed_;
};

} // namespace kestro
