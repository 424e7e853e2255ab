// KeepWatching: while the polling is narrowed to one link (the One Link view)
// or to one unit (its screen), the rest of the station is asked for its faults
// in the gaps of that polling, one command at a time on the program's one line.
// The gaps are shared by time: the background may take a fifth of the line's
// time at most, so the narrowed polling slows by a quarter at most, and a unit
// that does not answer costs the background its time-out, not the screen.
#include <algorithm>

#include "polling/fault_words.h"
#include "polling/poller.h"
#include "support/clock.h"
#include "support/freshness.h"
#include "support/support6.h"
#include "support/text.h"

namespace kestro {

namespace {
// Credit the background may save up while it has to stand aside (an edit, a
// re-read): after it, no more than about two of its queries follow at once.
constexpr long long kCreditCapMs = 4 * 200;
} // namespace

std::function<bool(bool)> Poller::LineGap(const std::string& shownAddress)
{
    if (!KeepWatching) return {};
    watchSkipAddress_ = shownAddress;
    WatchBegin();
    return [this](bool mayStart) { return WatchGap(mayStart); };
}

bool Poller::WatchingInBackground() const
{
    return KeepWatching && (unitScreen_ || State == PollState::OneLink);
}

void Poller::WatchBegin()
{
    watchCreditMs_ = 0;
    watchCreditAtMs_ = -1;
    watchRecord_ = 0;
    watchUnit_ = -1;
    watchUnitsAsked_ = 0;
}

bool Poller::WatchGap(bool mayStart)
{
    if (watchEngine_.Busy) {
        WatchRead();
        return true; // the tick that reads the reply is the background's too
    }
    if (!KeepWatching || LoggingInProgress) return false;
    const long long now = MsOf(Clock().Now());
    if (watchCreditAtMs_ >= 0) watchCreditMs_ = std::min(kCreditCapMs, watchCreditMs_ + (now - watchCreditAtMs_));
    watchCreditAtMs_ = now;
    if (!mayStart || watchCreditMs_ <= 0 || !watchEngine_.MayWrite()) return false;
    return WatchSend();
}

bool Poller::WatchSkips(int record, Unit u) const
{
    if (unitScreen_) return !watchSkipAddress_.empty() && Table[record].Addr(u) == watchSkipAddress_;
    return State == PollState::OneLink && (record == LinkRecord || record == LinkRecord + 1);
}

// The next configured unit after the one asked last, record by record as the
// summary goes; each time the records run out a round of the rest is complete.
bool Poller::WatchSend()
{
    if (!systemActive_) return false;
    int record = watchRecord_, unit = watchUnit_;
    for (int guard = 0; guard < 2 * (RecordCount + 1) * 4; ++guard) {
        if (record == 0 || ++unit >= (IsSwitchRecord(record) ? 1 : 4)) {
            unit = 0;
            if (++record > RecordCount) {
                record = 0;
                if (watchUnitsAsked_ > 0) {
                    // The rest of the station has been covered once more.
                    watchUnitsAsked_ = 0;
                    const long long now = MsOf(Clock().Now());
                    if (narrowedSinceMs_ >= 0) narrowedSinceMs_ = now;
                    for (IPollWatcher* w : Watchers) w->RoundDone();
                }
                unit = -1;
                continue;
            }
        }
        const Unit u = static_cast<Unit>(unit);
        if (!Table.EndActive(record) || !Table[record].Enabled(u) || WatchSkips(record, u)) continue;
        const bool transceiver = u == Unit::Trans1 || u == Unit::Trans2;
        const std::string command = transceiver ? "SFS?" : "FLT?";
        watchEngine_.CurrentDevice = record;
        watchEngine_.CurrentAddress = Table[record].Addr(u);
        int sent = 0;
        if (!watchEngine_.SendCommand(command, sent)) return false; // the same unit is asked at the next turn
        watchRecord_ = record;
        watchUnit_ = unit;
        ++watchUnitsAsked_;
        watchMnemonic_ = Mid(command, 1, 3);
        watchSentMs_ = MsOf(Clock().Now());
        return true;
    }
    watchRecord_ = 0;
    watchUnit_ = -1;
    return false;
}

bool Poller::WatchRead()
{
    const std::string got = watchEngine_.ReadReply(watchMnemonic_);
    if (got == replies::CountedOut) return false;
    const long long now = MsOf(Clock().Now());
    // The line time it took, the tick that read the reply included, weighs five
    // times: what the foreground keeps is four times what the background takes,
    // a margin within the third the screen's loop may lose.
    watchCreditMs_ -= 5 * (now - watchSentMs_ + Timer1.Interval);
    const int record = watchRecord_;
    if (!IsValidRecord(record)) return true;
    const Unit u = static_cast<Unit>(watchUnit_);
    const DeviceRecord& rec = Table[record];
    bool changed = false;
    int result = 0;
    if (IsSwitchRecord(record)) result = SwitchFaultResult(got);
    else if (u == Unit::Trans1 || u == Unit::Trans2) result = TransceiverStatusResult(got);
    else result = ModemFaultResult(got, changed);
    if (result == ResultWaiting) return true;
    if (!IsSwitchRecord(record) && (u == Unit::Modem1 || u == Unit::Modem2)) PrintModemFaults(got, u, rec.EndId);
    // The end's colour from what each of its units last showed.
    std::array<int, 4> results{-1, -1, -1, -1};
    for (Unit v : AllUnits)
        if (rec.Enabled(v) && Seen(record, v).askedMs >= 0) results[static_cast<std::size_t>(v)] = Seen(record, v).result;
    results[static_cast<std::size_t>(u)] = result;
    RecordResult(record, u, watchEngine_.CurrentAddress, result, got, results);
    // The unit forgets the mark once it has told it: the change entry is written
    // when the summary's own cycle next begins an end.
    if (changed && LinkLogged(record))
        watchChanges_.push_back({record, (record % 2 == 0 ? 3 : 1) + (u == Unit::Modem1 ? 0 : 1),
                                 watchEngine_.CurrentAddress});
    return true;
}

} // namespace kestro
