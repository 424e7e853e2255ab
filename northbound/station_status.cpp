/*
 * Keeps the latest poll outcome of each unit along with the station's polling figures, and renders
 * them on demand as Prometheus text (Metrics) or as an indented JSON document (StatusJson).
 * UnitPolled records each poll under its record and unit, and Remember seeds a unit's last known
 * state and time. RoundDone, PortState and ScopeChanged track round length, the port and how long
 * polling has been narrowed. Both renderings walk the active ends of the device table in record
 * order and read units through UnitAt, so a unit whose configured address changed shows fresh
 * counters. The optional Sampling, ActiveAlarms, UnacknowledgedAlarms, Changes and MoreMetrics are
 * each tested before use and add their figures only when present.
 */
#include "northbound/station_status.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstdio>
#include <map>

#include "support/clock.h"
#include "support/freshness.h"
#include "support/support6.h"
#include "support/text.h"

namespace kestro {

namespace {

// One row per poll result code, giving its name for the metrics and the JSON and its colour on the
// summary.
struct StateRow {
    int code;
    const char* name;
    const char* colour; // the icon's colour on the summary
};
// The codes are the polling's own result codes, so a scraper's number and the
// operator's colour always agree.
constexpr StateRow kStates[] = {
    {ResultWaiting, "unknown", "grey"},   {ResultOK, "ok", "lime"},          {ResultFault, "fault", "red"},
    {ResultNoComms, "no_comms", "blue"},  {ResultRefused, "refused", "fuchsia"}, {ResultUnreadable, "unreadable", "purple"},
};

// An unknown code reads as the first row, "unknown" and grey.
const StateRow& StateRowOf(int code)
{
    for (const StateRow& r : kStates)
        if (r.code == code) return r;
    return kStates[0];
}

struct RoleRow {
    Unit unit;
    const char* link;   // role on a link's end
    const char* other;  // role on a switch record (41, 43) or a redundant modem's (42, 44)
};
// RoleOf indexes these rows by the Unit's numeric value, so they must stay in the order of the
// Unit enumerators.
constexpr RoleRow kRoles[] = {
    {Unit::Modem1, "modem1", "switch"},
    {Unit::Modem2, "modem2", "modem2"},
    {Unit::Trans1, "transceiver1", "transceiver1"},
    {Unit::Trans2, "transceiver2", "transceiver2"},
};

// Modem1 on a redundant record is "modem". Otherwise a switch record takes the other column, so
// Modem1 there is "switch", and any other record takes the link column, so Modem1 is "modem1".
const char* RoleOf(int record, Unit u)
{
    const RoleRow& r = kRoles[static_cast<int>(u)];
    if (IsRedundantRecord(record) && u == Unit::Modem1) return "modem";
    return IsSwitchRecord(record) ? r.other : r.link;
}

// Modem units on a switch record are not treated as modems, so FaultTextOf reads their replies as
// a plain fault word.
bool IsModem(int record, Unit u)
{
    if (IsSwitchRecord(record)) return false;
    return u == Unit::Modem1 || u == Unit::Modem2;
}

// Label values escape backslash, double quote and line feed, and are UTF-8:
// the program's texts are Latin-1, and one byte a scraper cannot read as UTF-8
// would cost the whole page.
std::string Escape(const std::string& text)
{
    std::string out;
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\\') out += "\\\\";
        else if (c == '"') out += "\\\"";
        else if (c == '\n') out += "\\n";
        else if (u >= 0x80) {
            // Each byte from 0x80 up is taken as a Latin-1 character and written as two UTF-8
            // bytes. For example, 0xE9 gives 0xC3 (0xC0 | 3) and 0xA9 (0x80 | 0x29).
            out += static_cast<char>(0xC0 | (u >> 6));
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else out += c;
    }
    return out;
}

std::string IsoTime(long long ms)
{
    // A time of zero or less gives an empty string.
    if (ms <= 0) return {};
    // UTC with milliseconds: 1500 gives 1970-01-01T00:00:01.500Z.
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs).toStdString();
}

std::string Number(double v)
{
    char b[32];
    // Fixed three decimals, enough for millisecond times; 1.5 becomes "1.500".
    std::snprintf(b, sizeof b, "%.3f", v);
    return b;
}

// How old an answer is; "+Inf" when there never was one.
std::string AgeText(long long answerMs, long long nowMs)
{
    // A negative age, from an answer stamped after now, is clamped to 0. An answer 2500 ms old
    // reads "2.500".
    return answerMs > 0 ? Number(std::max(0LL, nowMs - answerMs) / 1000.0) : std::string("+Inf");
}

template <class F>
void ForEachPolledUnit(const DeviceTable& table, F&& f)
{
    // Records run from 1 to RecordCount, and inactive ends and disabled units are skipped. The set
    // and order of units therefore match StatusJson's walk.
    for (int rec = 1; rec <= RecordCount; ++rec) {
        if (!table.EndActive(rec)) continue;
        for (Unit u : AllUnits)
            if (table[rec].Enabled(u)) f(rec, u);
    }
}

// One unit's row in the Prometheus text: its label set, built once, and a copy of its status.
struct Row {
    std::string labels;
    UnitStatus status;
    int record;
    Unit unit;
};

// A sample's figure: BER spans decades, so significant digits rather than places.
std::string SampleNumber(double v)
{
    // %.6g keeps small values readable: a BER of 1.5e-07 stays "1.5e-07", where Number would give
    // "0.000".
    char b[32];
    std::snprintf(b, sizeof b, "%.6g", v);
    return b;
}

// The help of each reading's metric: what it is and its unit.
std::string ReadingHelp(const ReadingInfo& r)
{
    std::string help = std::string(r.caption);
    if (r.kind == ValueKind::OnOff) help += " (1 or 0)";
    else if (*r.unit) help += std::string(", ") + (std::string(r.unit) == "\u00b0C" ? "degrees Celsius" : r.unit);
    return help + ", from the unit's latest sample; no line while that sample has no value.";
}

// The latest sample of each reading per sampled unit (modems, and transceivers with
// telemetry), one family per reading, then the sampling's own figures.
std::string SampleMetrics(const Sampler& sampling, const std::vector<Row>& rows, long long clockMs)
{
    // Switch records are left out. Each other row's latest samples are fetched once and then
    // reused by every family.
    std::vector<std::pair<const Row*, std::vector<Sample>>> latest;
    for (const Row& r : rows)
        if (!IsSwitchRecord(r.record)) latest.emplace_back(&r, sampling.Latest(r.record, r.unit));
    std::string out;
    for (const ReadingInfo& info : Readings()) {
        const std::string name = std::string("kestro_") + info.device + "_" + info.name;
        std::string lines;
        for (const auto& [row, samples] : latest)
            for (const Sample& s : samples)
                if (s.reading == info.reading && s.status == SampleStatus::Ok && s.value && s.address == row->status.address)
                    lines += name + row->labels + " " + SampleNumber(*s.value) + "\n";
        // A family with no line gets no HELP or TYPE either.
        if (lines.empty()) continue;
        out += "# HELP " + name + " " + ReadingHelp(info) + "\n# TYPE " + name + " gauge\n" + lines;
    }
    // When each unit's latest sample was taken, one family per kind of unit.
    std::map<std::string, std::string> stamps;
    // The map is keyed on the family name, so the modem family is written before the transceiver
    // one and each family's lines stay together.
    for (const auto& [row, samples] : latest) {
        UtcSeconds last = 0;
        for (const Sample& s : samples)
            if (s.address == row->status.address) last = std::max(last, s.time);
        const std::string name = std::string("kestro_") + (IsModem(row->record, row->unit) ? "modem" : "transceiver")
            + "_sample_timestamp_seconds";
        // A unit with no sample from its current address gets no timestamp line.
        if (last > 0) stamps[name] += name + row->labels + " " + std::to_string(last) + "\n";
    }
    for (const auto& [name, lines] : stamps)
        out += "# HELP " + name + " When the unit's latest sample was taken.\n# TYPE " + name + " gauge\n" + lines;
    out += "# HELP kestro_sampling_interval_seconds The link-quality sampling interval set.\n"
           "# TYPE kestro_sampling_interval_seconds gauge\n";
    // Whole seconds only: an interval of 90500 ms shows as 90.
    out += "kestro_sampling_interval_seconds " + std::to_string(sampling.IntervalMs() / 1000) + "\n";
    // Given the clock's own reading; no line appears while the result is 0 or less.
    if (const long long reached = sampling.IntervalReachedMs(clockMs); reached > 0) {
        out += "# HELP kestro_sampling_interval_reached_seconds The longest time between two samplings of one modem "
               "lately: above the interval set when the line cannot carry it.\n"
               "# TYPE kestro_sampling_interval_reached_seconds gauge\n";
        out += "kestro_sampling_interval_reached_seconds " + Number(reached / 1000.0) + "\n";
    }
    return out;
}

} // namespace

const char* StateName(int state) { return StateRowOf(state).name; }

// For example, with a clock offset of +120 minutes, 7,200,000 ms are subtracted from the clock's
// reading.
long long NowMs()
{
    // The clock's own offset, not the machine's zone: the alarm journal's times
    // carry that offset, and the two must name the same instant.
    return MsOf(Clock().Now()) - Clock().UtcOffsetMinutes() * 60000LL;
}

std::string FaultTextOf(int record, Unit u, const std::string& reply)
{
    // Only a reply whose second character is '=' carries fault data; any other reply gives no
    // text.
    if (At(reply, 1) != '=') return {};
    if (!IsModem(record, u)) {
        // Transceivers and switches give a fault word only; it is shown as read.
        const std::string word = Range(reply, 2, static_cast<long>(reply.size()));
        // A word made only of zeros means no fault and gives an empty string, while "0040" gives
        // "fault word 0040".
        return word.find_first_not_of('0') == std::string::npos ? std::string() : "fault word " + word;
    }
    std::string text;
    // Groups with an empty text are skipped, and the rest are joined with "; ".
    for (const FaultGroup& g : ModemFaultGroups(reply)) {
        if (g.fault.text.empty()) continue;
        if (!text.empty()) text += "; ";
        text += g.fault.text;
    }
    return text;
}

void StationStatus::UnitPolled(const UnitPoll& poll)
{
    // The first poll of a record and unit creates a default-constructed status.
    UnitStatus& s = units_[{poll.record, static_cast<int>(poll.unit)}];
    // A new address for the same record and unit starts every counter and time over.
    if (s.address != poll.address) {
        s = UnitStatus{};
        s.address = poll.address;
    }
    const long long now = NowMs();
    ++s.polls;
    if (poll.result == ResultNoComms) ++s.timeouts;
    if (poll.result == ResultRefused) ++s.refusals;
    // A refusal or a fault still counts as an answer. Only a timeout clears answered, and it
    // leaves lastAnswerMs as it was.
    s.answered = poll.result != ResultNoComms;
    if (s.answered) s.lastAnswerMs = now;
    // The first poll after a start or a reset takes its since-time from known_ when Remember
    // stored the same address and state with a time; otherwise the change is dated now. Later
    // polls move the time only when the state differs.
    if (s.lastChangeMs == 0) {
        const auto known = known_.find({poll.record, static_cast<int>(poll.unit)});
        const bool same = known != known_.end() && known->second.address == poll.address
                          && known->second.state == poll.result && known->second.sinceMs > 0;
        s.lastChangeMs = same ? known->second.sinceMs : now;
    } else if (s.state != poll.result) {
        s.lastChangeMs = now;
    }
    s.state = poll.result;
    // The fault text is kept only while the result is a fault and is cleared by any other result.
    s.fault = poll.result == ResultFault ? FaultTextOf(poll.record, poll.unit, poll.reply) : std::string();
}

void StationStatus::Remember(int record, Unit unit, const std::string& address, int state, long long sinceMs)
{
    // Overwrites any earlier entry. UnitPolled reads it only while the unit's lastChangeMs is
    // still 0.
    known_[{record, static_cast<int>(unit)}] = {address, state, sinceMs};
}

void StationStatus::RoundDone()
{
    const long long now = NowMs();
    // For example, PortState(true) at 10,000 ms followed by RoundDone at 14,000 ms records a 4,000
    // ms round, and the next round is timed from 14,000.
    if (roundStartMs_ >= 0) lastRoundMs_ = now - roundStartMs_;
    roundStartMs_ = now;
    ++rounds_;
}

// While roundStartMs_ is -1, the next RoundDone records no duration and only starts the timing.
void StationStatus::PortState(bool open)
{
    portOpen_ = open;
    // A round broken by a lost port is not a round time.
    roundStartMs_ = open ? NowMs() : -1;
}

void StationStatus::ScopeChanged(PollScope scope)
{
    // Only the first narrowing sets the start time. Moving between narrowed scopes keeps it, and
    // going back to the whole station clears it.
    if (scope == PollScope::Station) narrowedSinceMs_ = -1;
    else if (narrowedSinceMs_ < 0) narrowedSinceMs_ = NowMs();
    scope_ = scope;
}

double StationStatus::NarrowedSeconds() const
{
    // Clamped at 0 in case the clock has gone back.
    return narrowedSinceMs_ < 0 ? 0.0 : std::max(0LL, NowMs() - narrowedSinceMs_) / 1000.0;
}

UnitStatus StationStatus::UnitAt(int record, Unit u) const
{
    // The table's current address decides. A stored status for another address is ignored, and a
    // blank status carrying the current address is returned instead.
    const std::string& address = table_[record].Addr(u);
    const auto it = units_.find({record, static_cast<int>(u)});
    if (it == units_.end() || it->second.address != address) {
        UnitStatus fresh;
        fresh.address = address;
        return fresh;
    }
    return it->second;
}

std::string StationStatus::Metrics() const
{
    const long long now = NowMs();
    struct Family {
        const char* name;
        const char* type;
        const char* help;
        std::string (*value)(const UnitStatus&);
    };
    // Captureless lambdas convert to the plain function pointers the table holds. Each family's
    // HELP and TYPE go out once, followed by one line per unit, so every family's samples stay
    // together as the text format requires.
    static const Family families[] = {
        {"kestro_unit_state", "gauge",
         "Unit state from its last poll: 0 not polled yet, 1 ok, 3 fault, 4 no comms, 5 refused, 6 unreadable.",
         [](const UnitStatus& s) { return std::to_string(s.state); }},
        {"kestro_unit_answered", "gauge", "1 when the unit answered its last poll, 0 when it timed out or was never polled.",
         [](const UnitStatus& s) { return std::string(s.answered ? "1" : "0"); }},
        {"kestro_unit_last_answer_timestamp_seconds", "gauge", "When the unit last answered (0: never).",
         [](const UnitStatus& s) { return Number(s.lastAnswerMs / 1000.0); }},
        {"kestro_unit_last_change_timestamp_seconds", "gauge", "When the unit's state last changed (0: never polled).",
         [](const UnitStatus& s) { return Number(s.lastChangeMs / 1000.0); }},
        {"kestro_unit_polls_total", "counter", "Polls of the unit.",
         [](const UnitStatus& s) { return std::to_string(s.polls); }},
        {"kestro_unit_timeouts_total", "counter", "Polls of the unit that had no answer in time.",
         [](const UnitStatus& s) { return std::to_string(s.timeouts); }},
        {"kestro_unit_refusals_total", "counter", "Polls the unit refused.",
         [](const UnitStatus& s) { return std::to_string(s.refusals); }},
    };

    std::vector<Row> rows;
    ForEachPolledUnit(table_, [&](int rec, Unit u) {
        const UnitStatus s = UnitAt(rec, u);
        rows.push_back({"{link=\"" + LinkLabel(rec) + "\",end=\"" + EndLabel(rec) + "\",role=\"" + RoleOf(rec, u)
                            + "\",address=\"" + Escape(s.address) + "\",link_id=\"" + Escape(table_[rec].EndId) + "\"}",
                        s, rec, u});
    });

    std::string out;
    // The estimate allows about 110 bytes per line for the eight per-unit families, plus 1 KiB for
    // the rest; it only saves reallocations.
    out.reserve(rows.size() * 8 * 110 + 1024);
    for (const Family& f : families) {
        out += "# HELP " + std::string(f.name) + " " + f.help + "\n# TYPE " + f.name + " " + f.type + "\n";
        for (const Row& r : rows) out += f.name + r.labels + " " + f.value(r.status) + "\n";
    }
    // The age family is written outside the table because its value needs now as well as the
    // status.
    out += "# HELP kestro_unit_last_answer_age_seconds Seconds since the unit last answered (+Inf: never).\n"
           "# TYPE kestro_unit_last_answer_age_seconds gauge\n";
    for (const Row& r : rows)
        out += "kestro_unit_last_answer_age_seconds" + r.labels + " " + AgeText(r.status.lastAnswerMs, now) + "\n";
    // The sampler gets the clock's reading directly, without the offset that NowMs removes.
    if (Sampling && Sampling->On()) out += SampleMetrics(*Sampling, rows, MsOf(Clock().Now()));
    out += "# HELP kestro_polling_scope What the polling covers now: the whole station, one link, one unit or "
           "the automatic log alone (one series at 1).\n# TYPE kestro_polling_scope gauge\n";
    out += std::string("kestro_polling_scope{scope=\"") + PollScopeName(scope_) + "\"} 1\n";
    out += "# HELP kestro_polling_narrowed_seconds Seconds since the polling last covered the whole station "
           "(0 while it does).\n# TYPE kestro_polling_narrowed_seconds gauge\n";
    out += "kestro_polling_narrowed_seconds " + Number(NarrowedSeconds()) + "\n";
    out += "# HELP kestro_port_open 1 while the serial port is open.\n# TYPE kestro_port_open gauge\n";
    out += std::string("kestro_port_open ") + (portOpen_ ? "1" : "0") + "\n";
    out += "# HELP kestro_rounds_total Polling rounds completed.\n# TYPE kestro_rounds_total counter\n";
    out += "kestro_rounds_total " + std::to_string(rounds_) + "\n";
    if (lastRoundMs_ >= 0) {
        out += "# HELP kestro_round_duration_seconds How long the last whole polling round took.\n"
               "# TYPE kestro_round_duration_seconds gauge\n";
        out += "kestro_round_duration_seconds " + Number(lastRoundMs_ / 1000.0) + "\n";
    }
    // Each of these families appears only when its callback is set.
    if (ActiveAlarms) {
        out += "# HELP kestro_active_alarms Alarms raised and not yet cleared.\n# TYPE kestro_active_alarms gauge\n";
        out += "kestro_active_alarms " + std::to_string(ActiveAlarms()) + "\n";
    }
    if (UnacknowledgedAlarms) {
        out += "# HELP kestro_unacknowledged_alarms Alarm entries the operator has not acknowledged yet.\n"
               "# TYPE kestro_unacknowledged_alarms gauge\n";
        out += "kestro_unacknowledged_alarms " + std::to_string(UnacknowledgedAlarms()) + "\n";
    }
    if (Changes) {
        out += "# HELP kestro_changes_total Changes sent to units by an operator, by the unit's answer.\n"
               "# TYPE kestro_changes_total counter\n";
        for (const ChangeResult r : {ChangeResult::Accepted, ChangeResult::Refused, ChangeResult::NoAnswer})
            out += std::string("kestro_changes_total{result=\"") + ChangeResultLabel(r) + "\"} "
                   + std::to_string(Changes(r)) + "\n";
    }
    // A set-up with nothing in it polls nothing and so raises no alarm: a rule on this can.
    out += "# HELP kestro_configured_units Units the polling covers in the set-up (those of the active ends).\n"
           "# TYPE kestro_configured_units gauge\n";
    // rows holds one entry per enabled unit of the active ends, so an empty set-up reads 0.
    out += "kestro_configured_units " + std::to_string(rows.size()) + "\n";
    // Each extra source is skipped when empty and appended, in order, after the station's own
    // families.
    for (const auto& more : MoreMetrics)
        if (more) out += more();
    return out;
}

std::string StationStatus::StatusJson() const
{
    const long long now = NowMs();
    QJsonArray links;
    std::map<std::string, QJsonObject> byLink;
    // byLink groups ends under their link label, while order keeps links in the order their first
    // end appears, since the map alone would sort them by label.
    std::vector<std::string> order;
    for (int rec = 1; rec <= RecordCount; ++rec) {
        if (!table_.EndActive(rec)) continue;
        QJsonArray units;
        for (Unit u : AllUnits) {
            if (!table_[rec].Enabled(u)) continue;
            const UnitStatus s = UnitAt(rec, u);
            QJsonObject o;
            o["role"] = RoleOf(rec, u);
            o["address"] = QString::fromStdString(s.address);
            o["state"] = StateName(s.state);
            o["state_code"] = s.state;
            o["colour"] = StateRowOf(s.state).colour;
            o["fault"] = QString::fromStdString(s.fault);
            o["answered"] = s.answered;
            // Times never set become JSON null rather than an empty string.
            o["last_change"] = s.lastChangeMs ? QJsonValue(QString::fromStdString(IsoTime(s.lastChangeMs))) : QJsonValue();
            o["last_answer"] = s.lastAnswerMs ? QJsonValue(QString::fromStdString(IsoTime(s.lastAnswerMs))) : QJsonValue();
            o["last_answer_age_seconds"] = s.lastAnswerMs ? QJsonValue(std::max(0LL, now - s.lastAnswerMs) / 1000.0) : QJsonValue();
            o["polls"] = static_cast<double>(s.polls);
            o["timeouts"] = static_cast<double>(s.timeouts);
            o["refusals"] = static_cast<double>(s.refusals);
            if (Sampling && Sampling->On() && !IsSwitchRecord(rec)) {
                QJsonObject readings;
                // Samples from an earlier address of the unit are skipped. A sample that is not Ok
                // or has no value is listed with a null value and its status, and a later sample
                // of the same reading replaces an earlier one.
                for (const Sample& sample : Sampling->Latest(rec, u)) {
                    if (sample.address != s.address) continue;
                    QJsonObject r;
                    const bool ok = sample.status == SampleStatus::Ok && sample.value;
                    r["value"] = ok ? QJsonValue(*sample.value) : QJsonValue();
                    r["status"] = StatusName(sample.status);
                    r["time"] = QString::fromStdString(IsoUtc(sample.time));
                    readings[ReadingName(sample.reading)] = r;
                }
                o["readings"] = readings;
            }
            units.append(o);
        }
        QJsonObject end;
        end["end"] = EndLabel(rec);
        end["record"] = rec;
        end["link_id"] = QString::fromLatin1(table_[rec].EndId); // the program's texts are Latin-1
        end["units"] = units;
        const std::string key = LinkLabel(rec);
        auto [it, added] = byLink.try_emplace(key);
        if (added) {
            order.push_back(key);
            it->second["link"] = QString::fromStdString(key);
            it->second["ends"] = QJsonArray();
        }
        // QJsonObject hands back a copy of the array, so it is taken out, appended to and stored
        // back.
        QJsonArray ends = it->second["ends"].toArray();
        ends.append(end);
        it->second["ends"] = ends;
    }
    for (const std::string& k : order) links.append(byLink[k]);

    QJsonObject station;
    station["port_open"] = portOpen_;
    station["rounds"] = static_cast<double>(rounds_);
    // Null until a whole round has been timed.
    station["round_seconds"] = lastRoundMs_ >= 0 ? QJsonValue(lastRoundMs_ / 1000.0) : QJsonValue();
    station["polling_scope"] = PollScopeName(scope_);
    station["narrowed_seconds"] = NarrowedSeconds();
    if (ActiveAlarms) station["active_alarms"] = ActiveAlarms();
    if (UnacknowledgedAlarms) station["unacknowledged_alarms"] = UnacknowledgedAlarms();
    if (Changes) {
        QJsonObject changes;
        for (const ChangeResult r : {ChangeResult::Accepted, ChangeResult::Refused, ChangeResult::NoAnswer})
            changes[ChangeResultLabel(r)] = static_cast<double>(Changes(r));
        station["changes"] = changes;
    }
    if (Sampling && Sampling->On()) {
        QJsonObject sampling;
        // Whole seconds, as in the metrics.
        sampling["interval_seconds"] = static_cast<double>(Sampling->IntervalMs() / 1000);
        const long long reached = Sampling->IntervalReachedMs(MsOf(Clock().Now()));
        sampling["interval_reached_seconds"] = reached > 0 ? QJsonValue(reached / 1000.0) : QJsonValue();
        station["sampling"] = sampling;
    }
    station["time"] = QString::fromStdString(IsoTime(now));
    QJsonObject root;
    root["station"] = station;
    root["links"] = links;
    return QJsonDocument(root).toJson(QJsonDocument::Indented).toStdString();
}

} // namespace kestro
