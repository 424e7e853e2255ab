/*
 * Frames commands, matches replies to a unit and mnemonic, and holds the link for one sender
 * between a send and its end. Send checks MayWrite, keeps the framed text, marks the exchange busy
 * and writes through the link. Match and TimedOut both finish through Abandon. Abandon tells the
 * link the command is over only while busy is set.
 */
#include "protocol/exchange.h"

#include "support/support6.h"

namespace kestro {

std::string FrameCommand(const std::string& address, const std::string& command)
{
    return "<" + address + "/" + command;
}

std::optional<std::string> MatchReply(const std::string& message, const std::string& address,
                                      const std::string& mnemonic)
{
    // Characters 2 to 5 are the unit's address, compared as numbers, and 7 to 9 the mnemonic. An
    // empty message never matches.
    if (message.empty() || TextToInteger(Range(message, 2, 5)) != TextToInteger(address)
        || Range(message, 7, 9) != mnemonic)
        return std::nullopt;
    // Keeps the text from character 10 and drops the closing two. For example, a 20-character
    // message gives characters 10 to 18.
    std::string result = Mid(message, 10, static_cast<long>(message.size()) - 11);
    // A refusal mark at the result's first character replaces the whole text with the fixed
    // refusal result.
    if (At(result, 1) == '*') result = replies::NotPermitted;
    else if (At(result, 1) == '?') result = replies::InvalidArgs;
    return result;
}

bool Exchange::Send(const std::string& address, const std::string& command)
{
    if (!MayWrite()) return false;
    framed_ = FrameCommand(address, command);
    busy_ = true;
    return link_.WriteCommand(this, framed_);
}

std::optional<std::string> Exchange::Match(const std::string& address, const std::string& mnemonic)
{
    // The link keeps only the last message and nothing changes it during this
    // call, so one look is as good as many.
    auto result = MatchReply(link_.RxText(), address, mnemonic);
    if (result) Abandon();
    return result;
}

std::string Exchange::TimedOut(int timeoutSec, TimeoutCapture style)
{
    Abandon();
    if (link_.CaptureOn()) {
        const std::string seconds = std::to_string(timeoutSec) + " sec";
        if (style == TimeoutCapture::Polling) link_.WriteCapture("Timed out at " + seconds, "[tim]");
        else link_.WriteCapture(" at " + seconds, "[timed out]");
    }
    return replies::NoComms;
}

void Exchange::Abandon()
{
    // Only a busy exchange ends its command, so a Match followed by the destructor releases the
    // line once.
    if (busy_) link_.EndCommand(this);
    busy_ = false;
}

} // namespace kestro
