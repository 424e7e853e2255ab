/*
 * Turns a unit's fault or status answer into the poll result code its icon shows, and a switch's
 * fault word into its supply-alarm words. Each reader first lets CommonResult settle the
 * counted-out, time-out and refusal cases. It then checks its own characters, and the switch's
 * text walks the supply alarm table in table order.
 */
#include "polling/fault_words.h"

#include <cctype>

#include "polling/poll_watch.h"
#include "protocol/modem_models.h"
#include "support/text.h"
#include "protocol/transaction.h"

namespace kestro {

namespace {

// Every character from..to present and "0". A reply cut short is not "no fault".
bool AllZero(const std::string& text, long from, long to)
{
    // The length check makes a reply shorter than the range count as a fault rather than as all
    // zeros.
    const std::string part = Range(text, from, to);
    return static_cast<long>(part.size()) == to - from + 1 && part.find_first_not_of('0') == std::string::npos;
}

int CommonResult(const std::string& reply)
{
    // CountedOut is tested before the character checks because it is a whole reply of its own; -1
    // tells the caller to read the unit's own characters.
    if (reply == CountedOut) return ResultWaiting;
    if (At(reply, 1) == 'T') return ResultNoComms;
    if (At(reply, 1) != '=') return ResultRefused;
    return -1;
}

} // namespace

int ModemFaultResult(const std::string& reply, bool& configChanged)
{
    configChanged = false;
    if (const int r = CommonResult(reply); r >= 0) return r;
    // A seven-character answer carries fault characters 2 to 5 and the configuration mark at 7;
    // any other length has fault characters 2 to 4 and the mark at 6.
    if (reply.size() == 7) {
        configChanged = At(reply, 7) == '1';
        return AllZero(reply, 2, 5) ? ResultOK : ResultFault;
    }
    configChanged = At(reply, 6) == '1';
    return AllZero(reply, 2, 4) ? ResultOK : ResultFault;
}

int TransceiverStatusResult(const std::string& reply)
{
    if (const int r = CommonResult(reply); r >= 0) return r;
    const char c = At(reply, 2);
    // A non-digit status character is reported as unreadable, not as a fault.
    if (!std::isdigit(static_cast<unsigned char>(c))) return ResultUnreadable;
    return c == '0' ? ResultOK : ResultFault;
}

int SwitchFaultResult(const std::string& reply)
{
    if (const int r = CommonResult(reply); r >= 0) return r;
    return AllZero(reply, 2, 14) ? ResultOK : ResultFault;
}

bool ConfigChangeMarked(DetailKind kind, const std::string& faultAnswer)
{
    const ModemModel* model = ModemModelOfKind(kind);
    // A kind with no modem model falls back to the sixth character.
    const long at = model ? model->configChangedAt : 6;
    return At(faultAnswer, at) == '1';
}

std::span<const SwitchSupplyAlarm> SwitchSupplyAlarms()
{
    static const SwitchSupplyAlarm rows[] = {
        {3, true, "+5V PSU-A under"},   {4, true, "+5V PSU-A over"},
        {5, false, "+5V PSU-B under"},  {6, false, "+5V PSU-B over"},
        {7, true, "+12V PSU-A under"},  {8, true, "+12V PSU-A over"},
        {9, false, "+12V PSU-B under"}, {10, false, "+12V PSU-B over"},
        {11, true, "-12V PSU-A under"}, {12, true, "-12V PSU-A over"},
        {13, false, "-12V PSU-B under"}, {14, false, "-12V PSU-B over"},
    };
    return rows;
}

std::string SwitchFaultText(const std::string& reply)
{
    // Example: a '0' at 2 with '1' at 3 and 8 gives "+5V PSU-A under; +12V PSU-A over".
    std::string text = At(reply, 2) != '0' ? "No Comms" : "";
    for (const auto& a : SwitchSupplyAlarms())
        if (At(reply, a.position) == '1') text += (text.empty() ? "" : "; ") + std::string(a.text);
    return text;
}

} // namespace kestro
