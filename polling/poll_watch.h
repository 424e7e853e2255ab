#pragma once
// What the polling learns, offered to whoever keeps a record of it (the alarm
// journal, the northbound interface). Watchers are called on the UI thread from
// the 50 ms tick, so they must return at once: anything slow (a file, a socket)
// is theirs to do without holding the tick.
#include <string>

#include "support/change_record.h"
#include "system/device_table.h"

namespace kestro {

// Poll result codes: what a unit's icon means after its poll.
enum PollResult {
    ResultWaiting = 0, ResultOK = 1, ResultFault = 3, ResultNoComms = 4, ResultRefused = 5, ResultUnreadable = 6
};

struct UnitPoll {
    int record = 0;          // the end's device record (1..44)
    Unit unit = Unit::Modem1;
    std::string address;     // the unit's four-digit address
    int result = 0;          // PollResult: what the unit's icon now means
    std::string reply;       // the reply as read, after the address ("T..." on a time-out)
};

// How much of the station the polling covers now: all of it (the summary), one
// link (the One Link view, or a link or switch being edited while polling
// rests), one unit (identification and its detail screen), or nothing but the
// automatic log's own reads.
enum class PollScope { Station, Link, Unit, AutoLog };
const char* PollScopeName(PollScope scope); // "station", "link", "unit", "autolog"

class IPollWatcher {
public:
    virtual ~IPollWatcher() = default;
    // Every answered or timed-out poll of a unit, whether or not its state changed.
    virtual void UnitPolled(const UnitPoll&) {}
    // The summary polling went once round every active end.
    virtual void RoundDone() {}
    // The port was opened (from the start box or Comms) or was lost.
    virtual void PortState(bool open) { (void)open; }
    // An automatic log ran later than it fell due (a unit's screen had the line); `note` says so.
    virtual void AutoLogLate(const std::string& note) { (void)note; }
    // The scope of the polling changed.
    virtual void ScopeChanged(PollScope scope) { (void)scope; }
    // An operator's change to the unit at `address` of device record `record`, answered.
    virtual void ChangeMade(int record, const std::string& address, const ChangeRecord& change)
    {
        (void)record, (void)address, (void)change;
    }
};

} // namespace kestro
