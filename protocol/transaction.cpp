#include "protocol/transaction.h"

#include <cmath>

#include "support/clock.h"
#include "support/support6.h"
#include "support/text.h"

namespace kestro {

int TransactionEngine::RecordDelay() const
{
    return IsValidRecord(CurrentDevice) ? TextToInteger(table_[CurrentDevice].DelayMs) : 0;
}

int TransactionEngine::RecordTimeout() const
{
    return IsValidRecord(CurrentDevice) ? TextToInteger(table_[CurrentDevice].TimeoutSec) : 0;
}

void TransactionEngine::SendCommand(const std::string& command, int& step)
{
    MessageDelay = RecordDelay();
    LastCommand = "<" + CurrentAddress + "/" + command;
    Busy = true;
    link_.SendString(LastCommand);
    ++step;
    LastReply.clear();
    SendTime = Clock().Now().TimeOfDay();
    WaitingCountdown = RecordTimeout() * 1000;
    LastResult.clear();
    if (EnableTimer) EnableTimer();
}

std::string TransactionEngine::ReadReply(const std::string& mnemonic)
{
    const int wanted = TextToInteger(CurrentAddress);
    LastReply = link_.RxText();
    // The link keeps only the latest message, so one look is as good as many.
    const bool match = !LastReply.empty() && TextToInteger(Range(LastReply, 2, 5)) == wanted
                       && Range(LastReply, 7, 9) == mnemonic;
    if (match) {
        std::string result = Mid(LastReply, 10, static_cast<long>(LastReply.size()) - 11);
        if (At(result, 1) == '*') result = NotPermitted;
        else if (At(result, 1) == '?') result = InvalidArgs;
        Busy = false;
        return result;
    }

    double elapsed = Clock().Now().TimeOfDay() - SendTime;
    if (elapsed < 0) elapsed += 1.0; // midnight passed
    // Whole milliseconds, so that an elapsed time equal to the time-out is not pushed over it by rounding.
    const long long elapsedMs = std::llround(elapsed * 86400000.0);
    const int timeout = RecordTimeout();
    if (elapsedMs > timeout * 1000LL) {
        Busy = false;
        if (link_.CaptureOn()) link_.WriteCapture("Timed out at " + std::to_string(timeout) + " sec", "[tim]");
        return NoComms;
    }
    return CountedOut;
}

} // namespace kestro
