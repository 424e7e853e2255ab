#pragma once
// The station as the polling last saw it, kept for the northbound interface:
// per unit its state, whether its last poll was answered, when, and how often it
// was polled, timed out or refused; per station the round time and the port.
// It is a poll watcher, so it learns everything from the polling tick itself
// and does only bookkeeping there; the texts are rendered when asked for.
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "polling/poll_watch.h"
#include "polling/sampler.h"
#include "support/change_record.h"
#include "system/device_table.h"

namespace kestro {

struct UnitStatus {
    std::string address;       // the address the figures were gathered for
    int state = 0;             // the poll result code (0: not polled yet)
    bool answered = false;     // the last poll had an answer (a refusal is an answer)
    long long lastAnswerMs = 0; // milliseconds since 1970 (UTC); 0 = never
    long long lastChangeMs = 0; // when the state last changed; 0 = never polled
    long long polls = 0, timeouts = 0, refusals = 0;
    std::string fault;         // what the unit reports, in the decoders' words; empty when none
};

class StationStatus : public IPollWatcher {
public:
    // The table is read when rendering: the units listed are those polled now.
    explicit StationStatus(const DeviceTable& table) : table_(table) {}

    void UnitPolled(const UnitPoll& poll) override;
    void RoundDone() override;
    void PortState(bool open) override;
    void ScopeChanged(PollScope scope) override;

    // The number of active alarms, and of alarms not yet acknowledged, when an
    // alarm journal is installed; without one the metrics are left out.
    std::function<int()> ActiveAlarms;
    std::function<int()> UnacknowledgedAlarms;
    // Operators' changes to units since the program started, by the unit's answer
    // (when an alarm journal keeps them).
    std::function<long long(ChangeResult)> Changes;
    // Further figures of the program's other parts (the alarm journal's file),
    // each already in the Prometheus text format, added after the station's.
    std::vector<std::function<std::string()>> MoreMetrics;
    // The link-quality sampling, whose latest samples are exported while it is on; not owned.
    const Sampler* Sampling = nullptr;

    // What the unit was last known to be, and since when, from before this run
    // (the alarm journal's record): its first poll keeps that time when it finds
    // the unit in the same state at the same address, so a restart of the poller
    // does not make every state look new.
    void Remember(int record, Unit unit, const std::string& address, int state, long long sinceMs);

    // The figures for one unit slot; a slot whose address changed since starts afresh.
    UnitStatus UnitAt(int record, Unit unit) const;
    bool PortOpen() const { return portOpen_; }
    double LastRoundSeconds() const { return lastRoundMs_ < 0 ? -1.0 : lastRoundMs_ / 1000.0; }
    long long Rounds() const { return rounds_; }
    PollScope Scope() const { return scope_; }
    // 0 while the whole station is polled; else the seconds since the polling left it.
    double NarrowedSeconds() const;

    // The Prometheus text exposition format, version 0.0.4.
    std::string Metrics() const;
    // The station as one JSON document.
    std::string StatusJson() const;

private:
    const DeviceTable& table_;
    std::map<std::pair<int, int>, UnitStatus> units_;
    struct Known {
        std::string address;
        int state = 0;
        long long sinceMs = 0;
    };
    std::map<std::pair<int, int>, Known> known_;
    bool portOpen_ = false;
    long long roundStartMs_ = -1;
    long long lastRoundMs_ = -1;
    long long rounds_ = 0;
    PollScope scope_ = PollScope::Station;
    long long narrowedSinceMs_ = -1; // when the polling left the whole station; -1 while it covers it
};

// Names used in both renderings.
const char* StateName(int state);         // "ok", "fault", ...
std::string FaultTextOf(int record, Unit unit, const std::string& reply);
long long NowMs();                        // the program's clock as milliseconds since 1970

} // namespace kestro
