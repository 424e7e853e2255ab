#pragma once
// The link-quality sampling: every configured modem's quality readings, and an
// ORNA transceiver's telemetry, read once per interval as part of the summary
// cycle. The cycle asks it, between two ends and with the line free, for a command
// to one of the units of the end it has just polled; the sampler answers with the
// next query of that unit's sweep (its identity first, once) or with nothing, and
// hears the reply. A unit whose identity Kestro keeps no readings of (a ZEL) is
// asked again the next interval, as any unit not identified is.
//
// The units' sweeps are spread over the interval: the i-th of N configured units
// is first due i/N of an interval after sampling began. A sweep reads the model's
// queries one after another, so its samples belong together (queries that share a
// command are answered by one reply); a unit that does not answer ends its sweep
// at once with "no answer" for what was left.
//
// Sampling is budgeted by line time: it may take at most `kLineShare` of the
// line, reckoned from what its own commands took (send to reply, and the unit's
// delay after it). When the station's modems need more than that in one interval
// the sweeps come later than due, and IntervalReached says how long it took.
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "system/device_table.h"
#include "trends/modem_readings.h"
#include "trends/readings.h"

namespace kestro {

class Sampler {
public:
    static constexpr double kLineShare = 0.5;
    // A burst of credit no larger than this: a long pause does not buy a long hold on the line.
    static constexpr long long kMaxCreditMs = 10000;
    // A modem's sweep begins only when it is due no later than this part of an
    // interval after the modem waiting longest: when the line cannot carry the
    // interval the modems take their turns instead of the ends visited first
    // taking the budget.
    static constexpr int kFairnessDivisor = 4;

    // Off by default: Next never gives a command and the cycle runs as without it.
    void Configure(bool on, int intervalMinutes);
    bool On() const { return on_; }
    long long IntervalMs() const { return intervalMs_; }

    // Each finished sweep's samples (one modem's); the owner stores them.
    std::function<void(std::vector<Sample>)> OnSamples;
    // Once a day while sampling is on, the first time at its start: time to apply the retention.
    std::function<void()> OnDaily;

    struct Command {
        std::string address;
        std::string command; // "EBN?"
    };
    // The end `record` has just been polled and the line is free: the next
    // command for one of its modems, if one is due and the budget allows it.
    std::optional<Command> Next(const DeviceTable& table, int record, long long nowMs);
    // The reply to the command Next gave: an answer, a refusal or "TNo comms".
    void Answer(const std::string& reply, long long nowMs, UtcSeconds utc);
    // The command given and not yet answered: its mnemonic ("EBN").
    std::string AwaitedMnemonic() const;

    // The longest time between two sweeps of one modem, over the last sweeps of
    // every modem and the wait of a modem now overdue; 0 until it is known.
    long long IntervalReachedMs(long long nowMs) const;
    // The latest sample of each reading of a unit; empty when it has none.
    std::vector<Sample> Latest(int record, Unit unit) const;
    // A reply an open detail screen read from a unit (its "EID?" or "RET?" answer
    // names the model): a quality reading is kept, at most one sample per reading
    // every kScreenSampleMs. Nothing while sampling is off.
    static constexpr long long kScreenSampleMs = 10000;
    void Read(int record, Unit unit, const std::string& address, const std::string& identityAnswer,
              const std::string& mnemonic, const std::string& reply, long long nowMs, UtcSeconds utc);
    // A sample becomes its unit's latest.
    void Keep(int record, Unit unit, const Sample& sample);

private:
    struct Swept {
        std::string address;
        std::optional<SampledModel> model;
        long long dueMs = 0;
        long long lastStartMs = -1, lastGapMs = 0;
        bool sweeping = false;
        std::size_t query = 0;       // the next query of the sweep
        std::vector<Sample> samples; // the sweep's so far
    };
    using Key = std::pair<int, int>; // record, unit
    void Refresh(const DeviceTable& table, long long nowMs);
    void Finish(Swept& m, long long nowMs);
    // The model an identity answer names, for the kind of unit asked.
    static std::optional<SampledModel> ModelFor(Unit unit, const std::string& identityAnswer);
    static Sample Blank(int record, const std::string& address, const std::string& model, UtcSeconds utc);

    bool on_ = false;
    long long intervalMs_ = 5 * 60000LL;
    long long lastDailyMs_ = -1;
    std::map<Key, Swept> units_;
    long long creditMs_ = 0, creditAtMs_ = -1;
    // The command in flight.
    bool awaiting_ = false;
    Key awaitedKey_{};
    std::string awaitedCommand_;
    long long sentMs_ = 0;
    int sentDelayMs_ = 0;
    std::map<Key, std::array<std::optional<Sample>, kReadingCount>> latest_;
    std::map<std::pair<Key, Reading>, long long> screenSampledMs_; // when a screen's reading was last kept
};

} // namespace kestro
