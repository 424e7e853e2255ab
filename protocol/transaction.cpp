/*
 * The engine's send and read halves, both over one Exchange. SendCommand records the framed
 * command, the send time and the countdown, then starts the caller's timer. ReadReply returns the
 * matched reply, or the time-out result once the record's time-out has passed. Otherwise it
 * returns "counted out" so the caller reads again.
 */
#include "protocol/transaction.h"

#include <cmath>

#include "support/clock.h"
#include "support/support6.h"
#include "support/text.h"

namespace kestro {

int TransactionEngine::RecordDelay() const
{
    // A record the table does not hold gives no delay and, below, no time-out.
    return IsValidRecord(CurrentDevice) ? TextToInteger(table_[CurrentDevice].DelayMs) : 0;
}

int TransactionEngine::RecordTimeout() const
{
    return IsValidRecord(CurrentDevice) ? TextToInteger(table_[CurrentDevice].TimeoutSec) : 0;
}

bool TransactionEngine::SendCommand(const std::string& command, int& step)
{
    if (!exchange_.MayWrite()) return false;
    MessageDelay = RecordDelay();
    exchange_.Send(CurrentAddress, command);
    LastCommand = exchange_.LastFramed();
    Busy = true;
    // The caller's step advances only when a command was actually sent.
    ++step;
    LastReply.clear();
    SendTime = Clock().Now().TimeOfDay();
    WaitingCountdown = RecordTimeout() * 1000;
    LastResult.clear();
    if (EnableTimer) EnableTimer();
    return true;
}

std::string TransactionEngine::ReadReply(const std::string& mnemonic)
{
    LastReply = link_.RxText();
    if (auto result = exchange_.Match(CurrentAddress, mnemonic)) {
        Busy = false;
        return *result;
    }

    // Both times are fractions of a day. For example, sent at 0.9999 and read at 0.0001 gives
    // -0.9998, plus 1.0, which is 0.0002 day, about 17280 ms.
    double elapsed = Clock().Now().TimeOfDay() - SendTime;
    if (elapsed < 0) elapsed += 1.0; // midnight passed
    // Whole milliseconds, so that an elapsed time equal to the time-out is not pushed over it by rounding.
    const long long elapsedMs = std::llround(elapsed * 86400000.0);
    const int timeout = RecordTimeout();
    // Strictly greater: with a 5 s time-out, exactly 5000 ms elapsed still counts out.
    if (elapsedMs > timeout * 1000LL) {
        Busy = false;
        return exchange_.TimedOut(timeout, TimeoutCapture::Polling);
    }
    return CountedOut;
}

} // namespace kestro
