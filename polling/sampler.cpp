#include "polling/sampler.h"

#include <algorithm>

#include "support/support6.h"
#include "support/text.h"
#include "trends/transceiver_readings.h"

namespace kestro {

namespace {

constexpr long long kDayMs = 24LL * 3600 * 1000;

bool IsModemUnit(Unit u) { return u == Unit::Modem1 || u == Unit::Modem2; }

// A switch record's first unit is the switch itself.
bool SampledEnd(const DeviceTable& table, int record)
{
    return IsValidRecord(record) && !IsSwitchRecord(record) && table.EndActive(record);
}

} // namespace

void Sampler::Configure(bool on, int intervalMinutes)
{
    const long long interval = std::clamp(intervalMinutes, 1, 60) * 60000LL;
    if (on == on_ && interval == intervalMs_) return;
    on_ = on;
    intervalMs_ = interval;
    // Begin afresh: the spreading starts again from the next call.
    units_.clear();
    awaiting_ = false;
    creditMs_ = 0;
    creditAtMs_ = -1;
}

void Sampler::Refresh(const DeviceTable& table, long long nowMs)
{
    // Every configured unit, in the station's order; each new one gets its place in the interval.
    std::vector<Key> configured;
    for (int rec = 1; rec <= RecordCount; ++rec) {
        if (!SampledEnd(table, rec)) continue;
        for (Unit u : AllUnits)
            if (table[rec].Enabled(u)) configured.emplace_back(rec, static_cast<int>(u));
    }
    const long long n = static_cast<long long>(configured.size());
    for (long long i = 0; i < n; ++i) {
        const Key key = configured[static_cast<std::size_t>(i)];
        const std::string& address = table[key.first].Addr(static_cast<Unit>(key.second));
        auto it = units_.find(key);
        if (it != units_.end() && it->second.address == address) continue;
        Swept m;
        m.address = address;
        m.dueMs = nowMs + intervalMs_ * i / n;
        units_[key] = std::move(m);
        latest_.erase(key);
    }
    // Units no longer configured are forgotten.
    for (auto it = units_.begin(); it != units_.end();)
        it = std::find(configured.begin(), configured.end(), it->first) == configured.end() ? units_.erase(it) : ++it;
}

std::optional<Sampler::Command> Sampler::Next(const DeviceTable& table, int record, long long nowMs)
{
    if (!on_ || awaiting_) return std::nullopt;
    if (lastDailyMs_ < 0 || nowMs - lastDailyMs_ >= kDayMs || nowMs < lastDailyMs_) {
        lastDailyMs_ = nowMs;
        if (OnDaily) OnDaily();
    }
    if (!SampledEnd(table, record)) return std::nullopt;
    Refresh(table, nowMs);

    if (creditAtMs_ >= 0 && nowMs > creditAtMs_)
        creditMs_ = std::min<long long>(kMaxCreditMs, creditMs_ + static_cast<long long>((nowMs - creditAtMs_) * kLineShare));
    creditAtMs_ = nowMs;

    long long earliestDue = nowMs;
    for (const auto& [key, m] : units_)
        if (!m.sweeping) earliestDue = std::min(earliestDue, m.dueMs);
    for (Unit u : AllUnits) {
        const Key key{record, static_cast<int>(u)};
        auto it = units_.find(key);
        if (it == units_.end()) continue;
        Swept& m = it->second;
        if (!m.sweeping) {
            // A new sweep only when due, in its turn, and when the line time spent
            // so far allows it; a sweep begun is finished, so its samples belong together.
            if (nowMs < m.dueMs || creditMs_ < 0 || m.dueMs > earliestDue + intervalMs_ / kFairnessDivisor) continue;
            m.sweeping = true;
            m.query = 0;
            m.samples.clear();
            if (m.lastStartMs >= 0) m.lastGapMs = nowMs - m.lastStartMs;
            m.lastStartMs = nowMs;
        }
        std::string command = IsModemUnit(u) ? "EID?" : "RET?";
        if (m.model) command = QualityQueries(*m.model)[m.query].command;
        awaiting_ = true;
        awaitedKey_ = key;
        awaitedCommand_ = command;
        sentMs_ = nowMs;
        sentDelayMs_ = std::max(0, TextToInteger(table[record].DelayMs));
        return Command{m.address, command};
    }
    return std::nullopt;
}

std::string Sampler::AwaitedMnemonic() const { return Mid(awaitedCommand_, 1, 3); }

Sample Sampler::Blank(int record, const std::string& address, const std::string& model, UtcSeconds utc)
{
    Sample s;
    s.time = utc;
    s.address = address;
    s.link = LinkLabel(record);
    s.end = EndLabel(record);
    s.model = model;
    return s;
}

void Sampler::Answer(const std::string& reply, long long nowMs, UtcSeconds utc)
{
    if (!awaiting_) return;
    awaiting_ = false;
    creditMs_ -= std::max(0LL, nowMs - sentMs_) + sentDelayMs_;
    auto it = units_.find(awaitedKey_);
    if (it == units_.end()) return; // forgotten while asked
    Swept& m = it->second;
    const bool timedOut = At(reply, 1) == 'T';
    if (!m.model) {
        m.model = ModelFor(static_cast<Unit>(awaitedKey_.second), reply);
        // Not identified (silent, refused, or nothing Kestro samples, such as a ZEL):
        // tried again next interval, as the unit at the address may be changed.
        if (!m.model) Finish(m, nowMs);
        return;
    }
    const auto queries = QualityQueries(*m.model);
    Sample s = Blank(awaitedKey_.first, m.address, m.model->name, utc);
    // Every query of the same command is answered by this one reply.
    const std::string command = queries[m.query].command;
    for (; m.query < queries.size() && command == queries[m.query].command; ++m.query) {
        const Decoded d = DecodeReading(m.model->family, queries[m.query].reading, reply);
        s.reading = queries[m.query].reading;
        s.status = d.status;
        s.value = d.value;
        m.samples.push_back(s);
    }
    // A unit that stopped answering is not asked the rest: they are its silence too.
    if (timedOut)
        for (; m.query < queries.size(); ++m.query) {
            s.reading = queries[m.query].reading;
            m.samples.push_back(s);
        }
    if (m.query >= queries.size()) {
        for (const Sample& kept : m.samples) latest_[awaitedKey_][static_cast<std::size_t>(kept.reading)] = kept;
        if (OnSamples) OnSamples(std::move(m.samples));
        m.samples.clear();
        Finish(m, nowMs);
    }
}

void Sampler::Finish(Swept& m, long long nowMs)
{
    m.sweeping = false;
    m.query = 0;
    // Due one interval after the last due time, so the sweeps keep their places
    // in the interval; a unit that fell behind is due now, and the budget decides when.
    m.dueMs = std::max(m.dueMs + intervalMs_, nowMs);
}

long long Sampler::IntervalReachedMs(long long nowMs) const
{
    long long worst = 0;
    for (const auto& [key, m] : units_) {
        worst = std::max(worst, m.lastGapMs);
        if (!m.sweeping && m.lastStartMs >= 0 && nowMs > m.dueMs) worst = std::max(worst, nowMs - m.lastStartMs);
    }
    return worst;
}

std::vector<Sample> Sampler::Latest(int record, Unit unit) const
{
    std::vector<Sample> out;
    const auto it = latest_.find({record, static_cast<int>(unit)});
    if (it == latest_.end()) return out;
    for (const auto& s : it->second)
        if (s) out.push_back(*s);
    return out;
}

std::optional<SampledModel> Sampler::ModelFor(Unit unit, const std::string& identityAnswer)
{
    return IsModemUnit(unit) ? ModemModelFor(identityAnswer) : TransceiverModelFor(identityAnswer);
}

void Sampler::Read(int record, Unit unit, const std::string& address, const std::string& identityAnswer,
                   const std::string& mnemonic, const std::string& reply, long long nowMs, UtcSeconds utc)
{
    if (!on_) return;
    const auto model = ModelFor(unit, identityAnswer);
    if (!model) return;
    const Key key{record, static_cast<int>(unit)};
    // One reply may carry several readings (the ORNA's telemetry): each is kept.
    for (const QualityQuery& q : QualityQueries(*model)) {
        if (Mid(q.command, 1, 3) != mnemonic) continue;
        auto [it, first] = screenSampledMs_.try_emplace({key, q.reading}, nowMs);
        if (!first) {
            if (nowMs >= it->second && nowMs - it->second < kScreenSampleMs) continue;
            it->second = nowMs;
        }
        const Decoded d = DecodeReading(model->family, q.reading, reply);
        Sample s = Blank(record, address, model->name, utc);
        s.reading = q.reading;
        s.status = d.status;
        s.value = d.value;
        Keep(record, unit, s);
        if (OnSamples) OnSamples({s});
    }
}

void Sampler::Keep(int record, Unit unit, const Sample& sample)
{
    latest_[{record, static_cast<int>(unit)}][static_cast<std::size_t>(sample.reading)] = sample;
}

} // namespace kestro
