// The northbound interface over real HTTP on loopback: the station status as
// the polling of a simulated station behind a real pseudo-terminal leaves it,
// the Prometheus text read line by line, the JSON document, the read-only
// rules, requests too large to take, and the headless poller as a process.
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <map>
#include <set>
#include <unistd.h>

#include "app/topmodule.h"
#include "northbound/http_server.h"
#include "northbound/station_status.h"
#include "sim/simulator_port.h"
#include "support/clock.h"
#include "support/support6.h"
#include "tests/app/sim_station_fixture.h"
#include "tests/common/http_client.h"
#include "tests/common/scripted_dialogs.h"
#include "tests/common/temp_folder.h"

namespace kestro {
namespace {

using test::Exchange;
using test::Get;
using test::HttpReply;
using test::Of;
using test::ParseExposition;
using test::Sample;

// ---- Where to listen --------------------------------------------------------------------------

TEST(ListenOption, AddressesAndPortsAreReadAndBadOnesRefused)
{
    struct Case {
        const char* text;
        bool ok;
        const char* address;
        int port;
        bool explicitAddress;
    } cases[] = {
        {"9641", true, "127.0.0.1", 9641, false},
        {"127.0.0.1:9641", true, "127.0.0.1", 9641, true},
        {"0.0.0.0:80", true, "0.0.0.0", 80, true},
        {"192.168.4.20:65535", true, "192.168.4.20", 65535, true},
        {"[::1]:9641", true, "::1", 9641, true},
        {"localhost:9641", true, "127.0.0.1", 9641, true},
        {"", false, "", 0, false},
        {"http", false, "", 0, false},
        {"0", false, "", 0, false},
        {"70000", false, "", 0, false},
        {"127.0.0.1:", false, "", 0, false},
        {"127.0.0.1:96x1", false, "", 0, false},
        {"999.1.1.1:80", false, "", 0, false},
        {"[::1]9641", false, "", 0, false},
        {"host.example:80", false, "", 0, false},
        {"1:2:3", false, "", 0, false},
    };
    // A refused text only has to come with a non-empty error message; `where` is not looked at
    // then, so its contents after a refusal carry no rule.
    for (const Case& c : cases) {
        ListenAddress where;
        std::string error;
        EXPECT_EQ(ParseListen(c.text, where, error), c.ok) << c.text << ": " << error;
        if (!c.ok) {
            EXPECT_FALSE(error.empty()) << c.text;
            continue;
        }
        // Addresses are compared as QHostAddress values, so "::1" matches the parsed IPv6 loopback
        // whatever text form the parser kept.
        EXPECT_EQ(where.address, QHostAddress(c.address)) << c.text;
        EXPECT_EQ(where.port, c.port) << c.text;
        EXPECT_EQ(where.explicitAddress, c.explicitAddress) << c.text;
        EXPECT_EQ(IsLoopback(where.address), std::string(c.address) == "127.0.0.1" || std::string(c.address) == "::1")
            << c.text;
    }
}

// ---- The status from hand-written polls -------------------------------------------------------

class StatusFromPolls : public ::testing::Test {
protected:
    // ScopedClock puts the fake clock in place for the fixture's lifetime, so NowMs and every time
    // the status records come from clock.now and move only through Advance.
    FakeClock clock;
    ScopedClock useClock{clock};
    // The status is built over this table and reads it when asked:
    // CountersStatesAndTimesFollowThePolls changes an address after polling and sees the change at
    // once.
    DeviceTable table;
    StationStatus status{table};

    void SetUp() override
    {
        // Local time 08:00:00.000; the counters test states the clock's offset as +01:00, so this
        // is 07:00 UTC as milliseconds since 1970.
        clock.now = {2026, 12, 13, 8, 0, 0, 0};
        // Records 1 and 2 become link 1's local and distant ends, and records 41 and 42 the "S1"
        // switch and redundant modem, as the label test expects. Units left without an address
        // produce no series at all.
        table[1].Modem1Addr = "0100";
        table[1].Trans1Addr = "0102";
        // The quotes in this link ID exercise label escaping: the page must carry them as \"
        // inside the label value.
        table[1].EndId = "LAGOS \"1\"";
        table[2].Modem1Addr = "0104";
        table[41].Modem1Addr = "1000";
        table[42].Modem1Addr = "2100";
    }
    // Each report is stamped 100 ms after the previous one, so the n-th Poll of a test lands at t0
    // + 100·n. The address is read from the table at call time, so a report always carries the
    // unit's current address.
    void Poll(int record, Unit u, int result, const std::string& reply)
    {
        clock.Advance(100);
        status.UnitPolled({record, u, table[record].Addr(u), result, reply});
    }
};

TEST_F(StatusFromPolls, FaultTextsComeFromTheDecodersByModelAndUnitKind)
{
    // A modem's word: unit, transmit, receive and (a 710's, seven characters with
    // the "=") open-network codes; a receive code reads as the model that sent it.
    struct Case {
        int record;
        Unit unit;
        std::string reply;
        std::string expected;
    };
    // The screens' current model is set to 450 and restored afterwards; the loop then checks that
    // FaultTextOf decodes each word by its own unit and leaves this global model untouched.
    const test::ScopedModemModel screensModel(450);
    // Several codes in one word give their texts joined by "; ", as the "=E00200" and "=010100"
    // cases show. A code character with no meaning gives "Invalid code rcvd: " followed by that
    // character, and replies not starting with "=" (a time-out, or empty) give no text.
    const Case cases[] = {
        {1, Unit::Modem1, "=000000", ""},                                    // a 710 with no fault
        {1, Unit::Modem1, "=002000", "AGC Alarm - signal level out of range"}, // a 710's receive code 2
        {2, Unit::Modem1, "=00200", "AGC Alarm - high signal level"},         // a 450's receive code 2
        {1, Unit::Modem1, "=003000", "Demux"},
        {2, Unit::Modem1, "=00300", "Frame sync lost (PAXEL or RS)"},
        {1, Unit::Modem1, "=100000", "PSU fault, 5V"},                        // unit fault
        {1, Unit::Modem1, "=010100", "No clock from terr. interface; Loss of TX frame"},
        {1, Unit::Modem1, "=E00200", "Demux FPGA load fail; BER alarm"},
        {1, Unit::Modem1, "=Z00000", "Invalid code rcvd: Z"},
        {2, Unit::Modem1, "=01000", "No clock from terr. interface"},        // a 450 (five characters)
        {2, Unit::Modem1, "=00010", ""},                                      // a 450 has no open-network code
        {1, Unit::Trans1, "=1", "fault word 1"},                             // transceivers: the word as read
        {41, Unit::Modem1, "=0000100000000", "fault word 0000100000000"},    // the switch
        {42, Unit::Modem1, "=200000", "PSU fault, 12V"},                     // the redundant modem is a modem
        {1, Unit::Modem1, "TNo comms", ""},
        {1, Unit::Modem1, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FaultTextOf(c.record, c.unit, c.reply), c.expected) << c.reply;
        EXPECT_EQ(CurrentModemModel(), 450) << "the model the screens decode by is left alone";
    }
}

TEST_F(StatusFromPolls, CountersStatesAndTimesFollowThePolls)
{
    // Times are milliseconds since 1970; the clock reads 08:00:00.000 at its offset of +01:00.
    const long long t0 = QDateTime(QDate(2026, 12, 13), QTime(7, 0), Qt::UTC).toMSecsSinceEpoch();
    // Checks that the fake clock and its offset agree with t0 before any time below is compared
    // with it.
    ASSERT_EQ(NowMs(), t0);
    Poll(1, Unit::Modem1, ResultOK, "=000000"); // each poll 100 ms after the one before
    Poll(1, Unit::Modem1, ResultOK, "=000000");
    {
        const UnitStatus ok = status.UnitAt(1, Unit::Modem1);
        EXPECT_EQ(ok.state, ResultOK);
        // The first poll at t0 + 100 moved the unit from never-polled to OK; the second, at t0 +
        // 200, gave the same state, so only the answer time moved.
        EXPECT_EQ(ok.lastChangeMs, t0 + 100) << "a second answer alike is no change";
        EXPECT_EQ(ok.lastAnswerMs, t0 + 200);
    }
    // A time-out, a refusal and a fault follow; each is a poll, and each of these three changes
    // the state, so the last change ends at the fault's t0 + 500.
    Poll(1, Unit::Modem1, ResultNoComms, "TNo comms");
    Poll(1, Unit::Modem1, ResultRefused, "*Not permitted");
    Poll(1, Unit::Modem1, ResultFault, "=100000");
    const UnitStatus s = status.UnitAt(1, Unit::Modem1);
    EXPECT_EQ(s.state, ResultFault);
    // Five polls in all: two OK, one time-out, one refusal and one fault. Only the time-out raises
    // `timeouts` and only the "*" reply raises `refusals`.
    EXPECT_EQ(s.polls, 5);
    EXPECT_EQ(s.timeouts, 1);
    EXPECT_EQ(s.refusals, 1);
    // A fault word is an answer, so the unit counts as answered even though its state is a fault.
    EXPECT_TRUE(s.answered);
    EXPECT_EQ(s.lastAnswerMs, t0 + 500);
    EXPECT_EQ(s.lastChangeMs, t0 + 500);
    EXPECT_EQ(s.fault, "PSU fault, 5V");

    // A time-out is not an answer, and the last answer's time stays.
    Poll(1, Unit::Modem1, ResultNoComms, "TNo comms");
    EXPECT_FALSE(status.UnitAt(1, Unit::Modem1).answered);
    EXPECT_EQ(status.UnitAt(1, Unit::Modem1).lastAnswerMs, t0 + 500);
    // The time-out at t0 + 600 changes the state away from the fault, so the change time moves
    // while the answer time stays at t0 + 500.
    EXPECT_EQ(status.UnitAt(1, Unit::Modem1).lastChangeMs, t0 + 600);
    EXPECT_EQ(status.UnitAt(1, Unit::Modem1).fault, "") << "no fault text without a fault word";

    // A unit given another address is another unit: its figures start afresh.
    table[1].Modem1Addr = "0109";
    EXPECT_EQ(status.UnitAt(1, Unit::Modem1).polls, 0);
    EXPECT_EQ(status.UnitAt(1, Unit::Modem1).address, "0109");
    Poll(1, Unit::Modem1, ResultOK, "=000000");
    EXPECT_EQ(status.UnitAt(1, Unit::Modem1).polls, 1);
}

TEST_F(StatusFromPolls, RoundTimeAndPortAndTheAlarmSlot)
{
    std::string problem;
    // Each call renders and parses a fresh page, so every check below sees the status as it stands
    // at that moment; any parse problem accumulates in `problem`, checked once at the end.
    auto metrics = [&] { return ParseExposition(status.Metrics(), problem); };
    EXPECT_EQ(Of(metrics(), "kestro_port_open"), 0);
    EXPECT_TRUE(std::isnan(Of(metrics(), "kestro_round_duration_seconds"))) << "no round time before a round";
    EXPECT_TRUE(std::isnan(Of(metrics(), "kestro_active_alarms"))) << "no alarm count without a journal";

    // The port opening starts the first round's clock: 16.9 s later the first RoundDone reports
    // 16.9, and each later RoundDone measures from the one before (17.25 s).
    status.PortState(true);
    clock.Advance(16900);
    status.RoundDone();
    EXPECT_DOUBLE_EQ(Of(metrics(), "kestro_round_duration_seconds"), 16.9);
    clock.Advance(17250);
    status.RoundDone();
    EXPECT_DOUBLE_EQ(Of(metrics(), "kestro_round_duration_seconds"), 17.25);
    EXPECT_EQ(Of(metrics(), "kestro_rounds_total"), 2);
    EXPECT_EQ(Of(metrics(), "kestro_port_open"), 1);

    // A round broken by a lost port does not count as a round time.
    status.PortState(false);
    clock.Advance(60000);
    status.PortState(true);
    clock.Advance(16000);
    status.RoundDone();
    EXPECT_DOUBLE_EQ(Of(metrics(), "kestro_round_duration_seconds"), 16.0);

    int alarms = 3;
    // The alarm count is a callback read at each scrape: changing `alarms` to 0 shows on the next
    // page without setting the callback again.
    status.ActiveAlarms = [&] { return alarms; };
    EXPECT_EQ(Of(metrics(), "kestro_active_alarms"), 3);
    alarms = 0;
    EXPECT_EQ(Of(metrics(), "kestro_active_alarms"), 0);
    EXPECT_EQ(problem, "");
}

TEST_F(StatusFromPolls, FreshnessAnswerAgesAndTheScopeOfThePolling)
{
    std::string problem;
    auto metrics = [&] { return ParseExposition(status.Metrics(), problem); };
    // The JSON document is also rendered afresh on each call.
    auto json = [&] { return QJsonDocument::fromJson(QByteArray::fromStdString(status.StatusJson())).object(); };
    // Collects every kestro_polling_scope series by its "scope" label; the expected maps hold
    // exactly one entry, so only the current scope may appear, with value 1.
    auto scopes = [&] {
        std::map<std::string, double> out;
        for (const Sample& s : metrics())
            if (s.name == "kestro_polling_scope") out[s.labels.at("scope")] = s.value;
        return out;
    };
    using Scopes = std::map<std::string, double>;

    // Never answered: infinitely old, and no age in the JSON.
    EXPECT_TRUE(std::isinf(Of(metrics(), "kestro_unit_last_answer_age_seconds", "0100")));
    EXPECT_EQ(scopes(), (Scopes{{"station", 1}}));
    EXPECT_EQ(Of(metrics(), "kestro_polling_narrowed_seconds"), 0);

    // The answer is stamped T; the clock then moves 2500 ms and the time-out's Poll adds 100 ms
    // more, so the age reads 2600 ms, that is 2.6 s.
    Poll(1, Unit::Modem1, ResultOK, "=000000");
    clock.Advance(2500);
    Poll(1, Unit::Modem1, ResultNoComms, "TNo comms"); // a time-out does not make the answer younger
    EXPECT_DOUBLE_EQ(Of(metrics(), "kestro_unit_last_answer_age_seconds", "0100"), 2.6);

    // A detail screen: one unit; the time since the whole station was polled grows from the moment it was left.
    status.ScopeChanged(PollScope::Link);
    clock.Advance(30000);
    status.ScopeChanged(PollScope::Unit);
    clock.Advance(50000);
    EXPECT_EQ(scopes(), (Scopes{{"unit", 1}}));
    EXPECT_DOUBLE_EQ(Of(metrics(), "kestro_polling_narrowed_seconds"), 80.0);
    EXPECT_DOUBLE_EQ(Of(metrics(), "kestro_unit_last_answer_age_seconds", "0100"), 82.6);
    const QJsonObject station = json()["station"].toObject();
    EXPECT_EQ(station["polling_scope"].toString(), "unit");
    EXPECT_DOUBLE_EQ(station["narrowed_seconds"].toDouble(), 80.0);
    // links[0].ends[0].units[0] is record 1's first modem, address 0100, since the document lists
    // links, ends and units in table order.
    const QJsonObject unit = json()["links"].toArray()[0].toObject()["ends"].toArray()[0].toObject()["units"].toArray()[0].toObject();
    EXPECT_EQ(unit["address"].toString(), "0100");
    EXPECT_DOUBLE_EQ(unit["last_answer_age_seconds"].toDouble(), 82.6);

    // AutoLog is a scope of its own; only a return to Station sets the narrowed time back to 0.
    status.ScopeChanged(PollScope::AutoLog);
    EXPECT_EQ(scopes(), (Scopes{{"autolog", 1}}));
    status.ScopeChanged(PollScope::Station);
    EXPECT_EQ(scopes(), (Scopes{{"station", 1}}));
    EXPECT_EQ(Of(metrics(), "kestro_polling_narrowed_seconds"), 0);
    // units[1] is transceiver 0102, never polled, so its JSON age is null rather than an infinite
    // number.
    EXPECT_TRUE(json()["links"].toArray()[0].toObject()["ends"].toArray()[0].toObject()["units"].toArray()[1]
                    .toObject()["last_answer_age_seconds"].isNull());
    EXPECT_EQ(problem, "");
}

TEST_F(StatusFromPolls, TheLatestLinkQualitySamplesWithTheUnitsLabelsOnlyWhileTheyHaveAValue)
{
    // The status reads samples through this pointer; while the sampler is not configured on, none
    // of its readings are written.
    Sampler sampling;
    status.Sampling = &sampling;
    std::string problem;
    auto named = [&](const std::string& name) {
        std::vector<Sample> out;
        for (const Sample& s : ParseExposition(status.Metrics(), problem))
            if (s.name == name) out.push_back(s);
        return out;
    };
    // The sample built here is kestro::Sample, the sampler's record, not test::Sample, the parsed
    // metric line used elsewhere in this file.
    auto keep = [&](int record, const char* address, Reading r, SampleStatus st, std::optional<double> v) {
        kestro::Sample s;
        s.time = 1'797'148'800; // 2026-12-13T08:00:00Z
        s.address = address;
        s.reading = r;
        s.status = st;
        s.value = v;
        sampling.Keep(record, Unit::Modem1, s);
    };
    keep(1, "0100", Reading::EbNo, SampleStatus::Ok, 7.3);
    keep(1, "0100", Reading::Ber, SampleStatus::Ok, 1.5e-7);
    keep(1, "0100", Reading::EbNoAlarm, SampleStatus::Ok, 4.5);
    keep(1, "0100", Reading::Online, SampleStatus::Ok, 1);
    keep(1, "0100", Reading::BufferFill, SampleStatus::Unlocked, std::nullopt);
    keep(1, "0100", Reading::RemoteEbNo, SampleStatus::AboveRange, 16.0);
    // Record 2's first modem is configured as 0104, so a sample kept under 0999 matches no
    // configured unit; the single ebno line expected below is 0100's.
    keep(2, "0999", Reading::EbNo, SampleStatus::Ok, 3.0); // the unit's address has changed since
    EXPECT_TRUE(named("kestro_modem_ebno_db").empty()) << "nothing while sampling is off";
    EXPECT_TRUE(named("kestro_sampling_interval_seconds").empty());

    // Sampling every 5 minutes is published as 300 seconds, that is 5 × 60.
    sampling.Configure(true, 5);
    struct Want {
        const char* name;
        double value;
    } wants[] = {{"kestro_modem_ebno_db", 7.3},
                 {"kestro_modem_ber", 1.5e-7},
                 {"kestro_modem_ebno_alarm_db", 4.5},
                 {"kestro_modem_online", 1},
                 {"kestro_modem_sample_timestamp_seconds", 1'797'148'800},
                 {"kestro_sampling_interval_seconds", 300}};
    for (const Want& w : wants) {
        SCOPED_TRACE(w.name);
        const auto got = named(w.name);
        ASSERT_EQ(problem, "");
        ASSERT_EQ(got.size(), 1u);
        EXPECT_DOUBLE_EQ(got[0].value, w.value);
        // Only the per-modem readings carry the unit's labels; the sampling interval is a
        // station-wide line with no unit labels.
        if (std::string(w.name).rfind("kestro_modem_", 0) == 0) {
            EXPECT_EQ(got[0].labels.at("address"), "0100");
            EXPECT_EQ(got[0].labels.at("link"), "1");
            EXPECT_EQ(got[0].labels.at("end"), "local");
            EXPECT_EQ(got[0].labels.at("role"), "modem1");
        }
    }
    // BufferFill has no value and RemoteEbNo's value is above range, so neither gets a line,
    // although the JSON below still reports their status.
    for (const char* none : {"kestro_modem_buffer_fill_percent", "kestro_modem_remote_ebno_db"}) {
        EXPECT_TRUE(named(none).empty()) << none << ": no line while its sample has no plain value";
    }

    const QJsonObject json = QJsonDocument::fromJson(QByteArray::fromStdString(status.StatusJson())).object();
    EXPECT_EQ(json["station"].toObject()["sampling"].toObject()["interval_seconds"].toInt(), 300);
    const QJsonObject readings = json["links"].toArray()[0].toObject()["ends"].toArray()[0].toObject()["units"]
                                     .toArray()[0].toObject()["readings"].toObject();
    EXPECT_DOUBLE_EQ(readings["ebno_db"].toObject()["value"].toDouble(), 7.3);
    // The sample's seconds since 1970 are written in the JSON as an ISO time in UTC with a
    // trailing "Z".
    EXPECT_EQ(readings["ebno_db"].toObject()["time"].toString(), "2026-12-13T08:00:00Z");
    EXPECT_EQ(readings["buffer_fill_percent"].toObject()["status"].toString(), "unlocked");
    EXPECT_TRUE(readings["buffer_fill_percent"].toObject()["value"].isNull());
    EXPECT_EQ(readings["remote_ebno_db"].toObject()["status"].toString(), "above_range");
}

TEST_F(StatusFromPolls, LabelsNameEveryPolledUnitAndEscapeTheEndId)
{
    std::string problem;
    const auto samples = ParseExposition(status.Metrics(), problem);
    ASSERT_EQ(problem, "");
    struct Case {
        const char* address;
        const char* link;
        const char* end;
        const char* role;
        const char* linkId;
    } cases[] = {
        {"0100", "1", "local", "modem1", "LAGOS \\\"1\\\""},
        {"0102", "1", "local", "transceiver1", "LAGOS \\\"1\\\""},
        {"0104", "1", "distant", "modem1", ""},
        {"1000", "S1", "switch", "switch", ""},
        {"2100", "S1", "redundant", "modem", ""},
    };
    // Only the five units given an address in SetUp may have a state series.
    int states = 0;
    for (const Sample& s : samples) states += s.name == "kestro_unit_state" ? 1 : 0;
    EXPECT_EQ(states, 5) << "one state per unit polled, none for units not configured";
    for (const Case& c : cases) {
        bool found = false;
        for (const Sample& s : samples) {
            if (s.name != "kestro_unit_state" || s.labels.at("address") != c.address) continue;
            found = true;
            EXPECT_EQ(s.labels.at("link"), c.link) << c.address;
            EXPECT_EQ(s.labels.at("end"), c.end) << c.address;
            EXPECT_EQ(s.labels.at("role"), c.role) << c.address;
            EXPECT_EQ(s.labels.at("link_id"), c.linkId) << c.address;
            // The state value of a unit that has not been polled yet is 0.
            EXPECT_EQ(s.value, 0) << "not polled yet";
        }
        EXPECT_TRUE(found) << c.address;
    }
}

// A link ID is free text: whatever it holds, its label value is escaped and the
// whole page stays one a scraper reads. One bad line would drop every metric of
// the station from monitoring.
TEST_F(StatusFromPolls, EveryLinkIdIsALabelValueTheRealPromtoolReads)
{
    struct Case {
        int record;
        std::string linkId;
        std::string label; // as written between the quotes
    };
    // Each expected label is the text as written between the quotes on the page: backslash, quote
    // and line feed are escaped, and text that is already a backslash followed by n gets its
    // backslash doubled.
    const Case cases[] = {
        {1, "C:\\SITES\\", "C:\\\\SITES\\\\"}, // ends in a backslash
        {2, "SAY \"HI\"", "SAY \\\"HI\\\""},
        {3, "TWO\nLINES", "TWO\\nLINES"},
        {4, "\\n IS NO LINE FEED", "\\\\n IS NO LINE FEED"},
        {5, "Z\xDCRICH \xB0", "Z\xC3\x9CRICH \xC2\xB0"}, // the program's Latin-1, written as UTF-8
    };
    for (const Case& c : cases) {
        // Record r gets address "0r00", so record 3 polls as 0300. The transceiver address is
        // cleared so each record has only its modem line.
        table[c.record].Modem1Addr = "0" + std::to_string(c.record) + "00";
        table[c.record].Trans1Addr.clear();
        table[c.record].EndId = c.linkId;
        Poll(c.record, Unit::Modem1, ResultOK, "=000000");
    }
    const std::string page = status.Metrics();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        // Records pair into links as (r + 1) / 2, so records 1–2 are link 1, 3–4 link 2 and 5 link
        // 3; odd records are the local end, even ones the distant. Labels follow in the order
        // link, end, role, address, link_id, and an OK state is written as 1.
        const std::string labels = "address=\"" + table[c.record].Modem1Addr + "\",link_id=\"" + c.label + "\"}";
        EXPECT_NE(page.find("kestro_unit_state{link=\"" + std::to_string((c.record + 1) / 2) + "\",end=\""
                            + (c.record % 2 ? "local" : "distant") + "\",role=\"modem1\"," + labels + " 1\n"),
                  std::string::npos)
            << page;
    }
    std::string problem;
    ParseExposition(page, problem);
    EXPECT_EQ(problem, "");
    // The JSON document names the link the same way.
    const QJsonObject json = QJsonDocument::fromJson(QByteArray::fromStdString(status.StatusJson())).object();
    // links[2] is link 3, which holds only record 5, the local end, so ends[0] carries record 5's
    // link ID.
    EXPECT_EQ(json["links"][2]["ends"][0]["link_id"].toString().toStdString(), "Z\xC3\x9CRICH \xC2\xB0");

    // The page is piped to "promtool check metrics" on standard input; a zero exit code means the
    // Prometheus tool read it. Without the tool the test is skipped after the checks above have
    // already run.
    const QString promtool = QStandardPaths::findExecutable("promtool");
    if (promtool.isEmpty()) GTEST_SKIP() << "promtool is not installed (Debian package prometheus): the page was not read by it";
    QProcess check;
    // Standard output and error are merged so the tool's complaint, if any, appears in the failure
    // message.
    check.setProcessChannelMode(QProcess::MergedChannels);
    check.start(promtool, {"check", "metrics"});
    ASSERT_TRUE(check.waitForStarted());
    check.write(QByteArray::fromStdString(page));
    check.closeWriteChannel();
    ASSERT_TRUE(check.waitForFinished(30000));
    EXPECT_EQ(check.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(check.exitCode(), 0) << check.readAll().toStdString() << "\n" << page;
}

TEST_F(StatusFromPolls, TheConfiguredUnitsAreCountedSoAPollerWithNothingToWatchCanBeSeen)
{
    std::string problem;
    auto m = ParseExposition(status.Metrics(), problem);
    ASSERT_EQ(problem, "");
    int polled = 0;
    for (const Sample& s : m) polled += s.name == "kestro_unit_state" ? 1 : 0;
    ASSERT_GT(polled, 0);
    // The configured-units gauge equals the number of state series, here the five units SetUp
    // addressed.
    EXPECT_EQ(Of(m, "kestro_configured_units"), polled);
    DeviceTable empty;
    // With an empty table the gauge is still written, with value 0, so a poller with nothing to
    // watch shows up.
    StationStatus idle(empty);
    m = ParseExposition(idle.Metrics(), problem);
    ASSERT_EQ(problem, "");
    bool found = false;
    for (const Sample& s : m) found = found || (s.name == "kestro_configured_units" && s.value == 0);
    EXPECT_TRUE(found) << idle.Metrics();
}

// ---- Over HTTP, against the simulated station --------------------------------------------------

class NorthboundTest : public test::SimStationTest {
protected:
    std::unique_ptr<StationStatus> status;
    std::unique_ptr<NorthboundServer> server;

    void SetUp() override
    {
        StartStation();
        // A fatal assertion inside StartStation only returns from that helper, so SetUp stops here
        // rather than building a server over a station that did not start.
        if (HasFatalFailure()) return;
        top->Table[1].EndId = "LAGOS-1";
        top->Table[2].EndId = "ABUJA-1";
        status = std::make_unique<StationStatus>(top->Table);
        // The status is one of the poller's watchers, so each poll the top module makes is
        // reported to it.
        top->Watchers.push_back(status.get());
        // A new status counts the port as closed (kestro_port_open reads 0 until told), so it is
        // told the station's port is open.
        status->PortState(true);
        server = std::make_unique<NorthboundServer>(*status);
        ListenAddress where;
        std::string error;
        // A default ListenAddress is used here, so the server has to pick a port and Port() has to
        // report it.
        ASSERT_TRUE(server->Listen(where, error)) << error; // loopback, any free port
        ASSERT_NE(server->Port(), 0);
    }
    void TearDown() override
    {
        // The server goes first, while the status it reads is still there and before the station
        // is torn down.
        server.reset();
        SimStationTest::TearDown();
    }

    // Whole rounds as the status counts them.
    void Rounds(int n)
    {
        // Ticks the poller until the status has counted n more whole rounds, giving up after 4000
        // ticks.
        const long long target = status->Rounds() + n;
        for (int i = 0; i < 4000 && status->Rounds() < target; ++i) Tick();
        ASSERT_GE(status->Rounds(), target) << "the polling did not go round";
    }
    std::vector<Sample> Scrape()
    {
        // Every scrape must be served with the Prometheus text format's content type and parse
        // without problems.
        HttpReply r = Get(server->Port(), "/metrics");
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.headers["content-type"].rfind("text/plain; version=0.0.4", 0), 0u) << r.headers["content-type"];
        std::string problem;
        auto samples = ParseExposition(r.body, problem);
        EXPECT_EQ(problem, "");
        return samples;
    }
};

TEST_F(NorthboundTest, MetricsFollowTheStationAndAFaultRaisedWhileItRuns)
{
    Rounds(2);
    auto m = Scrape();
    struct Expect {
        const char* address;
        int state;
        int answered;
    };
    // The simulated station's starting state as this test expects it: modem 0104 reports a fault
    // and 0200 never answers.
    for (const Expect& e : {Expect{"0100", ResultOK, 1}, Expect{"0102", ResultOK, 1}, Expect{"0104", ResultFault, 1},
                            Expect{"0200", ResultNoComms, 0}}) {
        EXPECT_EQ(Of(m, "kestro_unit_state", e.address), e.state) << e.address;
        EXPECT_EQ(Of(m, "kestro_unit_answered", e.address), e.answered) << e.address;
        EXPECT_GE(Of(m, "kestro_unit_polls_total", e.address), 2) << e.address;
    }
    // Every poll of the silent 0200 timed out, while the answering 0100 had none.
    EXPECT_EQ(Of(m, "kestro_unit_timeouts_total", "0200"), Of(m, "kestro_unit_polls_total", "0200"));
    EXPECT_EQ(Of(m, "kestro_unit_timeouts_total", "0100"), 0);
    // A unit that never answered writes 0 as its last answer time.
    EXPECT_EQ(Of(m, "kestro_unit_last_answer_timestamp_seconds", "0200"), 0) << "never answered";
    EXPECT_GT(Of(m, "kestro_unit_last_answer_timestamp_seconds", "0100"), 1.7e9);
    EXPECT_EQ(Of(m, "kestro_port_open"), 1);
    EXPECT_GT(Of(m, "kestro_round_duration_seconds"), 0);
    const double polls = Of(m, "kestro_unit_polls_total", "0100");

    // The simulator's control command sets receive fault code 1 on unit 0100 and replies with text
    // starting "OK".
    EXPECT_EQ(port->station().Control("fault 0100 rx 1").rfind("OK", 0), 0u);
    Rounds(2);
    m = Scrape();
    EXPECT_EQ(Of(m, "kestro_unit_state", "0100"), ResultFault);
    // Counters keep growing across the change of state; nothing is reset by the fault.
    EXPECT_GE(Of(m, "kestro_unit_polls_total", "0100"), polls + 2) << "counters only grow";
    EXPECT_EQ(Of(m, "kestro_unit_refusals_total", "0100"), 0);

    // The JSON document says the same, with the fault in the decoders' words.
    HttpReply j = Get(server->Port(), "/status.json");
    ASSERT_EQ(j.status, 200);
    EXPECT_EQ(j.headers["content-type"], "application/json");
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(j.body), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << j.body;
    EXPECT_TRUE(doc["station"]["port_open"].toBool());
    const QJsonArray links = doc["links"].toArray();
    ASSERT_EQ(links.size(), 2);
    EXPECT_EQ(links[0]["link"].toString(), "1");
    const QJsonArray ends = links[0]["ends"].toArray();
    ASSERT_EQ(ends.size(), 2);
    EXPECT_EQ(ends[0]["end"].toString(), "local");
    EXPECT_EQ(ends[0]["link_id"].toString(), "LAGOS-1");
    // The first unit of link 1's local end is modem 0100; its fault text comes from the receive
    // decoder for the model that answered.
    const QJsonObject modem = ends[0]["units"][0].toObject();
    EXPECT_EQ(modem["address"].toString(), "0100");
    EXPECT_EQ(modem["role"].toString(), "modem1");
    EXPECT_EQ(modem["state"].toString(), "fault");
    EXPECT_EQ(modem["state_code"].toInt(), ResultFault);
    EXPECT_EQ(modem["colour"].toString(), "red");
    EXPECT_EQ(modem["fault"].toString(), "Demodulator unlocked") << "a 710's receive code 1";
    EXPECT_TRUE(modem["last_change"].toString().endsWith("Z")) << modem["last_change"].toString().toStdString();
    // links[1].ends[0].units[0] is the never-answering 0200, whose last answer is null rather than
    // a time.
    const QJsonObject silent = links[1]["ends"][0]["units"][0].toObject();
    EXPECT_EQ(silent["state"].toString(), "no_comms");
    EXPECT_TRUE(silent["last_answer"].isNull());
}

// A unit that answered, then went silent (power off, cable out): every place that
// says when it last answered keeps that moment, and its age grows round by round.
TEST_F(NorthboundTest, AUnitGoneSilentKeepsItsLastAnswerTimeWhileItsAgeGrows)
{
    // A one-second time-out keeps the rounds short once unit 0100 stops answering.
    top->Table[1].TimeoutSec = "1";
    Rounds(2);
    ASSERT_TRUE(status->UnitAt(1, Unit::Modem1).answered);
    // From here the simulated 0100 stays silent; the loop below ticks until the status has seen it
    // time out.
    ASSERT_EQ(port->station().Control("silent 0100 on").rfind("OK", 0), 0u);
    for (int i = 0; i < 400 && status->UnitAt(1, Unit::Modem1).answered; ++i) Tick();
    ASSERT_FALSE(status->UnitAt(1, Unit::Modem1).answered) << "the unit never timed out";
    const long long lastAnswer = status->UnitAt(1, Unit::Modem1).lastAnswerMs;
    ASSERT_GT(lastAnswer, 0);

    // The icon's tooltip: the unit's line, with the time it last answered and how long ago.
    const QRegularExpression line("^Modem 1 0100: no answer, last answer (\\d\\d:\\d\\d:\\d\\d) \\((.*) ago\\)$");
    auto tooltip = [&] {
        const std::string hint = top->Local[0].Hint;
        return line.match(QString::fromStdString(hint.substr(0, hint.find('\n'))));
    };
    std::string heardAt, jsonAt;
    double lastAge = -1;
    int shownBefore = -1;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        Rounds(1);
        const long long timeouts = status->UnitAt(1, Unit::Modem1).timeouts;
        EXPECT_GE(timeouts, round + 1) << "polled and timed out every round";
        // The true age, in seconds, from the fake clock and the last answer time recorded before
        // the rounds.
        const double age = (NowMs() - lastAnswer) / 1000.0;
        EXPECT_GT(age, lastAge);
        lastAge = age;

        const QRegularExpressionMatch hint = tooltip();
        ASSERT_TRUE(hint.hasMatch()) << top->Local[0].Hint;
        // The first round's hh:mm:ss becomes the reference; every later round must show the same
        // moment.
        if (round == 0) heardAt = hint.captured(1).toStdString();
        EXPECT_EQ(hint.captured(1).toStdString(), heardAt) << "the tooltip's last answer moved with a time-out";
        // Drawn at the end of the unit's end, so a little younger than now.
        const QRegularExpressionMatch ago = QRegularExpression("^(?:(\\d+) min ?)?(?:(\\d+) s)?$").match(hint.captured(2));
        ASSERT_TRUE(ago.hasMatch()) << hint.captured(2).toStdString();
        // "1 min 5 s" gives 60 + 5 = 65; a missing part reads as 0, so "40 s" gives 40.
        const int shownAge = ago.captured(1).toInt() * 60 + ago.captured(2).toInt();
        EXPECT_GT(shownAge, shownBefore);
        EXPECT_LE(shownAge, age);
        shownBefore = shownAge;

        const auto m = Scrape();
        EXPECT_EQ(Of(m, "kestro_unit_answered", "0100"), 0);
        // The timestamp is the recorded last answer in seconds, exactly lastAnswerMs / 1000, in
        // every round.
        EXPECT_DOUBLE_EQ(Of(m, "kestro_unit_last_answer_timestamp_seconds", "0100"), lastAnswer / 1000.0);
        EXPECT_NEAR(Of(m, "kestro_unit_last_answer_age_seconds", "0100"), age, 0.001);

        const QJsonObject unit = QJsonDocument::fromJson(QByteArray::fromStdString(Get(server->Port(), "/status.json").body))
                                     ["links"][0]["ends"][0]["units"][0].toObject();
        ASSERT_EQ(unit["address"].toString(), "0100");
        if (round == 0) jsonAt = unit["last_answer"].toString().toStdString();
        EXPECT_FALSE(jsonAt.empty());
        EXPECT_EQ(unit["last_answer"].toString().toStdString(), jsonAt);
        EXPECT_NEAR(unit["last_answer_age_seconds"].toDouble(), age, 0.001);
    }
    // Three more rounds, each waiting out at least a one-second time-out, leave the unit silent
    // for over 5 s.
    EXPECT_GT(lastAge, 5) << "three rounds of time-outs";
}

TEST_F(NorthboundTest, ReadOnlyKnownPathsAndHeadWithoutBody)
{
    struct Case {
        const char* method;
        const char* path;
        int status;
    } cases[] = {
        {"GET", "/metrics", 200},     {"GET", "/status.json", 200}, {"GET", "/metrics?name=x", 200},
        {"HEAD", "/metrics", 200},    {"HEAD", "/status.json", 200},
        {"POST", "/metrics", 405},    {"PUT", "/status.json", 405}, {"DELETE", "/metrics", 405},
        {"PATCH", "/status.json", 405}, {"OPTIONS", "/metrics", 405},
        {"GET", "/", 404},            {"GET", "/metrics/x", 404},   {"GET", "/../etc/passwd", 404},
        {"POST", "/elsewhere", 404},
    };
    // The body length of a full GET; a HEAD on the same path must announce that length while
    // sending no body.
    const std::size_t full = Get(server->Port(), "/metrics").body.size();
    for (const Case& c : cases) {
        HttpReply r = Get(server->Port(), c.path, c.method);
        EXPECT_EQ(r.status, c.status) << c.method << " " << c.path;
        if (c.status == 405) {
            // Every refused method is answered with an Allow header listing exactly the two
            // methods served.
            EXPECT_EQ(r.headers["allow"], "GET, HEAD") << c.method << " " << c.path;
        }
        if (std::string(c.method) == "HEAD") {
            EXPECT_EQ(r.body, "");
            if (std::string(c.path) == "/metrics") {
                EXPECT_EQ(r.headers["content-length"], std::to_string(full));
            }
        }
    }
}

TEST_F(NorthboundTest, OversizedRequestsAreRefusedAndTheServerGoesOn)
{
    struct Case {
        const char* what;
        QByteArray request;
    } cases[] = {
        {"an endless header", "GET /metrics HTTP/1.1\r\nX-Pad: " + QByteArray(1 << 20, 'a')},
        {"a huge header line, then its end", "GET /metrics HTTP/1.1\r\nX-Pad: " + QByteArray(200000, 'b') + "\r\n\r\n"},
        {"a huge body", "POST /metrics HTTP/1.1\r\nContent-Length: 4000000\r\n\r\n" + QByteArray(4000000, 'c')},
        {"a huge path", "GET /" + QByteArray(100000, 'd') + " HTTP/1.1\r\n\r\n"},
    };
    for (const Case& c : cases) {
        // Closed by the server while it comes in, with no answer: nothing of it is
        // buffered past the limit, and no time-out is needed to get rid of it.
        const HttpReply r = Exchange(server->Port(), c.request);
        // Status 0 means no answer was read at all: the server closed the connection without
        // replying.
        EXPECT_EQ(r.status, 0) << c.what;
        EXPECT_TRUE(r.closedByServer) << c.what;
        // Still serving.
        EXPECT_EQ(Get(server->Port(), "/metrics").status, 200) << "after " << c.what;
    }
    // Requests just under the limit are served.
    for (int size : {1000, 8000, 15000}) {
        const QByteArray fits = "GET /status.json HTTP/1.1\r\nHost: localhost\r\nX-Pad: " + QByteArray(size, 'e') + "\r\n\r\n";
        EXPECT_EQ(Exchange(server->Port(), fits).status, 200) << size;
    }
}

TEST_F(NorthboundTest, ConnectionsBeyondTheLimitAndIdleOnesAreClosed)
{
    // A server of its own, with a small limit and a short idle time.
    NorthboundServer small(*status);
    // A limit of four connections with a 1.5 s idle time.
    small.maxConnections = 4;
    small.idleMs = 1500;
    small.requestMs = 1500; // a connection that never asks goes as soon as one that asked and idled
    std::string error;
    // A default ListenAddress: loopback, on a port the server picks.
    ASSERT_TRUE(small.Listen(ListenAddress{}, error)) << error;
    // Five sockets for four slots, so exactly one must be turned away.
    QTcpSocket held[5];
    auto count = [&](QAbstractSocket::SocketState state) {
        int n = 0;
        for (QTcpSocket& s : held) n += s.state() == state ? 1 : 0;
        return n;
    };
    for (QTcpSocket& s : held) s.connectToHost(QHostAddress::LocalHost, small.Port());
    // Waits at most one idle time: the fifth must already be closed before idleness could explain
    // it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return count(QAbstractSocket::ConnectedState) == 4
                                             && count(QAbstractSocket::UnconnectedState) == 1; },
                                small.idleMs))
        << "four held and the fifth closed at once, long before any is idle: "
        << count(QAbstractSocket::ConnectedState) << " connected";

    // Idle ones go after the idle time, and the server takes new requests again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return count(QAbstractSocket::UnconnectedState) == 5; }, small.idleMs + 10000));
    EXPECT_EQ(Get(small.Port(), "/metrics").status, 200);
}

TEST_F(NorthboundTest, AClientThatDoesNotReadItsAnswersIsClosed)
{
    // The server closes a client once 64 KiB of answers are waiting unread.
    server->maxUnreadBytes = 64 * 1024;
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // A 4096-byte receive buffer on the client makes the kernel stop taking data early, so the
    // server's answers pile up on its side.
    const int small = 4096;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_port = htons(server->Port());
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    const std::string request = "GET /status.json HTTP/1.1\r\nHost: localhost\r\n\r\n";
    bool closed = false;
    // One request at a time, each taken up by the server before the next.
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < 3000 && !closed && t.elapsed() < 20000; ++i) {
        // MSG_NOSIGNAL makes a send on a connection the server has closed fail with an error
        // instead of raising SIGPIPE; that failure is how the close is detected.
        closed = ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) < 0;
        QElapsedTimer pause;
        pause.start();
        while (pause.elapsed() < 2) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    ::close(fd);
    EXPECT_TRUE(closed) << "the server kept answering a client that reads nothing";
    EXPECT_EQ(Get(server->Port(), "/metrics").status, 200);
}

// A connection that holds its slot: it sends `request` one byte every `everyMs`
// (nothing at all when the request is empty), from the loopback address `from`.
class Trickler {
public:
    Trickler(quint16 port, QByteArray request, int everyMs, const char* from = "127.0.0.1")
        : request_(std::move(request))
    {
        // Binding first fixes the source address, so the server sees the connection coming from
        // `from`; the whole 127/8 range is local.
        socket.bind(QHostAddress(from));
        socket.connectToHost(QHostAddress::LocalHost, port);
        // With no request the connection is opened and nothing is ever sent.
        if (request_.isEmpty()) return;
        // Each tick sends the next single byte while the socket is connected, until the whole
        // request has gone.
        QObject::connect(&timer_, &QTimer::timeout, &socket, [this] {
            if (socket.state() == QAbstractSocket::ConnectedState && sent_ < request_.size())
                socket.write(request_.mid(sent_++, 1));
        });
        timer_.start(everyMs);
    }
    bool Open() const { return socket.state() == QAbstractSocket::ConnectedState; }
    // Declared before timer_, so the timer is destroyed before the socket its lambda writes to.
    QTcpSocket socket;

private:
    QByteArray request_;
    qsizetype sent_ = 0;
    QTimer timer_;
};

class CrowdedNorthbound : public NorthboundTest {
protected:
    std::unique_ptr<NorthboundServer> nb;
    std::string logged;
    std::FILE* logFile = nullptr;
    char* logText = nullptr;
    std::size_t logSize = 0;

    void SetUp() override
    {
        NorthboundTest::SetUp();
        nb = std::make_unique<NorthboundServer>(*status);
    }
    void Start()
    {
        // Log lines go to a memory stream; logText and logSize are only brought up to date by
        // fflush or fclose.
        logFile = ::open_memstream(&logText, &logSize);
        nb->log = logFile;
        std::string error;
        // Listening only starts here, so each test sets the server's limits before calling Start.
        ASSERT_TRUE(nb->Listen(ListenAddress{}, error)) << error;
    }
    std::string Logged()
    {
        // The flush updates logText and logSize to hold all output written so far.
        std::fflush(logFile);
        return std::string(logText, logSize);
    }
    void TearDown() override
    {
        // The server is destroyed before its log stream is closed, so nothing writes to a closed
        // stream; the buffer is freed after fclose.
        nb.reset();
        if (logFile) std::fclose(logFile);
        std::free(logText);
        NorthboundTest::TearDown();
    }
};

TEST_F(CrowdedNorthbound, SlowAndSilentClientsNeverLockAScrapeOut)
{
    // Every slot held by clients that trickle a request or send nothing, each one
    // keeping well inside any idle time: a scrape still gets in at once, and the
    // tricklers go when their request time is up, however many bytes still come.
    nb->maxConnections = 4;
    nb->requestMs = 600;
    nb->idleMs = 60000;
    nb->logIntervalMs = 60000;
    Start();
    const QByteArray request = "GET /metrics HTTP/1.1\r\nHost: localhost\r\nX-Slow: " + QByteArray(200, 'z') + "\r\n\r\n";
    std::vector<std::unique_ptr<Trickler>> held;
    // Odd slots trickle the request one byte every 50 ms. Its 252 bytes would take about 12.6 s,
    // far beyond the 600 ms request time. Even slots send nothing at all.
    for (int i = 0; i < 4; ++i) held.push_back(std::make_unique<Trickler>(nb->Port(), i % 2 ? request : "", 50));
    // All four slots are held before the scrape is tried.
    ASSERT_TRUE(QTest::qWaitFor([&] { return nb->Connections() == 4; }, 2000));
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(Get(nb->Port(), "/metrics").status, 200) << "a scrape finds a slot while every slot is held";
    // The scrape must be answered within a second even though every slot was taken.
    EXPECT_LT(t.elapsed(), 1000);
    // With a 600 ms request time, every holder goes within 3 s, including the tricklers still
    // sending bytes.
    EXPECT_TRUE(QTest::qWaitFor([&] { return nb->Connections() == 0; }, 3000))
        << "a request not whole within its time is closed, trickling or not: " << nb->Connections() << " open";
    // Turned-away connections are counted under the two refusal kinds together, at least one per
    // holder.
    EXPECT_GE(nb->Refused(NorthboundServer::Refusal::TooSlow) + nb->Refused(NorthboundServer::Refusal::Crowded), 4);
    // Told once, not once a connection: the rest wait for the interval to end.
    const std::string said = Logged();
    // A 60 s log interval allows a single line for all these closes; later ones wait for the
    // interval to end.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("kestro: northbound: closed a connection from 127.0.0.1"), std::string::npos) << said;
    // And the counts are in the server's own metrics.
    std::string problem;
    const auto m = ParseExposition(Get(nb->Port(), "/metrics").body, problem);
    EXPECT_EQ(problem, "");
    double refused = 0;
    // The server's refusal counts are summed over all their label values.
    for (const Sample& s : m)
        if (s.name == "kestro_northbound_refusals_total") refused += s.value;
    EXPECT_GE(refused, 4);
}

TEST_F(CrowdedNorthbound, OneAddressHoldsNoMoreThanItsShare)
{
    // Six slots in all, at most two from one address; the 60 s request time keeps slowness from
    // closing anything here.
    nb->maxConnections = 6;
    nb->maxPerAddress = 2;
    nb->requestMs = 60000;
    Start();
    // Another loopback address (the whole 127/8 is this machine's) opens five and
    // keeps two; this one's four are all kept beside them.
    std::vector<std::unique_ptr<Trickler>> other, ours;
    for (int i = 0; i < 5; ++i) other.push_back(std::make_unique<Trickler>(nb->Port(), "", 0, "127.0.0.2"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return nb->Refused(NorthboundServer::Refusal::Crowded) == 3; }, 3000))
        << nb->Refused(NorthboundServer::Refusal::Crowded);
    for (int i = 0; i < 2; ++i) ours.push_back(std::make_unique<Trickler>(nb->Port(), "", 0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return nb->Connections() == 4; }, 3000)) << nb->Connections();
    QTest::qWait(100);
    EXPECT_EQ(nb->Connections(), 4);
    int otherOpen = 0;
    for (auto& t : other) otherOpen += t->Open() ? 1 : 0;
    // Of the other address's five, the two that remain include the last one opened.
    EXPECT_EQ(otherOpen, 2) << "the newest two of the other address";
    EXPECT_TRUE(other.back()->Open());
    for (auto& t : ours) EXPECT_TRUE(t->Open());
}

TEST_F(NorthboundTest, AnAnswerEndsTheConnectionWhenTheClientAsksOrSpeaksHttp10)
{
    struct Case {
        const char* request;
        bool closes;
    } cases[] = {
        {"GET /metrics HTTP/1.0\r\n\r\n", true},
        {"HEAD /status.json HTTP/1.0\r\nHost: x\r\n\r\n", true},
        {"GET /metrics HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", true},
        {"GET /nowhere HTTP/1.1\r\nConnection: Keep-Alive, Close\r\n\r\n", true},
        {"GET /metrics HTTP/1.1\r\nHost: x\r\n\r\n", false},
        {"GET /metrics HTTP/1.1\r\nConnection: keep-alive\r\n\r\n", false},
    };
    // One fresh connection per case; a case that closes must do so within 3 s, and one that stays
    // open is watched for 500 ms.
    for (const Case& c : cases) {
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, server->Port());
        ASSERT_TRUE(s.waitForConnected(2000));
        s.write(c.request);
        QByteArray got;
        const bool closed = QTest::qWaitFor(
            [&] {
                got += s.readAll();
                return s.state() == QAbstractSocket::UnconnectedState;
            },
            c.closes ? 3000 : 500);
        got += s.readAll();
        EXPECT_EQ(closed, c.closes) << c.request;
        EXPECT_TRUE(got.startsWith("HTTP/1.1 ")) << c.request << got.left(100).toStdString();
        EXPECT_EQ(got.count("HTTP/1.1 "), 1) << "one answer";
        // The answer says "Connection: close" exactly when it ends the connection; a "close" token
        // anywhere in the client's Connection list counts.
        EXPECT_EQ(got.contains("Connection: close\r\n"), c.closes) << c.request;
    }
}

TEST_F(NorthboundTest, AnUpgradeRequestGetsOneAnswerAndNothingIsLogged)
{
    const QByteArray upgrade = "GET /metrics HTTP/1.1\r\nHost: x\r\nConnection: Upgrade\r\nUpgrade: websocket\r\n"
                               "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
    std::string stderrText;
    {
        // Whatever the server or its library writes to standard error while it answers.
        fflush(stderr);
        // Standard error is saved, then pointed at a temporary file for the duration of the
        // exchange.
        const int saved = ::dup(2);
        char path[] = "/tmp/kestro-stderr-XXXXXX";
        const int fd = ::mkstemp(path);
        ::dup2(fd, 2);
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, server->Port());
        ASSERT_TRUE(s.waitForConnected(2000));
        // Two upgrade requests in one write: each must get a plain 200 answer, with no switch of
        // protocol.
        s.write(upgrade + upgrade);
        QByteArray got;
        (void)QTest::qWaitFor([&] { got += s.readAll(); return got.count("HTTP/1.1 ") > 2; }, 800);
        // Flushed before standard error is pointed back, so everything written in the exchange is
        // in the file.
        fflush(stderr);
        ::dup2(saved, 2);
        ::close(saved);
        std::FILE* f = std::fopen(path, "r");
        char buf[4096];
        std::size_t n;
        while (f && (n = std::fread(buf, 1, sizeof buf, f)) > 0) stderrText.append(buf, n);
        if (f) std::fclose(f);
        ::close(fd);
        ::unlink(path);
        EXPECT_EQ(got.count("HTTP/1.1 "), 2) << "one answer to each of two requests";
        EXPECT_EQ(got.count("HTTP/1.1 200 OK"), 2) << got.left(200).toStdString();
    }
    // Neither the server nor the library it uses may write anything to standard error over these
    // requests.
    EXPECT_EQ(stderrText, "");
}

// ---- The headless poller as a process ----------------------------------------------------------

class HeadlessProcess : public ::testing::Test {
protected:
    QTemporaryDir home;
    QProcess sim;

    void SetUp() override
    {
        // The demo station's setup and port files are copied into the private home the process is
        // given.
        for (const char* f : {"SysSetup.txt", "comms.txt"})
            ASSERT_TRUE(QFile::copy(QString(KESTRO_SOURCE_DIR "/sim/demo/") + f, home.filePath(f)));
        const QString tty = home.filePath("ttyCOM1");
        // The simulator creates its pseudo-terminal at the given path, and --exit-with-parent asks
        // it to end with this test.
        sim.start(KESTRO_SIM_PATH, {"--link", tty, "--exit-with-parent"});
        // Waits up to 5 s, in 50 ms steps, for the pseudo-terminal to appear.
        for (int i = 0; i < 100 && !QFile::exists(tty); ++i) QThread::msleep(50);
        ASSERT_TRUE(QFile::exists(tty)) << sim.readAllStandardError().toStdString();
    }
    void TearDown() override
    {
        sim.terminate();
        sim.waitForFinished(3000);
    }
    // The environment of a machine with no display at all.
    QProcessEnvironment Environment(const QString& com1)
    {
        // Without the display variables the process cannot reach a display; KESTRO_HOME and
        // KESTRO_COM1 point it at the private home and the simulator's line.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        env.remove("QT_QPA_PLATFORM");
        env.insert("KESTRO_HOME", home.path());
        env.insert("KESTRO_COM1", com1);
        return env;
    }
    // Lets the process run until it has said `text` on its standard error (or has
    // ended); what it said is added to `said`.
    static bool WaitToSay(QProcess& p, const std::string& text, std::string& said, int limitMs = 20000)
    {
        // True only if the text was seen: the process ending stops the wait early but does not
        // count. A limit of 0 collects what has already been written.
        return QTest::qWaitFor(
            [&] {
                said += p.readAllStandardError().toStdString();
                return said.find(text) != std::string::npos || p.state() == QProcess::NotRunning;
            },
            limitMs) && said.find(text) != std::string::npos;
    }
    static quint16 FreePort()
    {
        // Port 0 lets the system pick a free loopback port; the probe closes on return, leaving
        // the port for the process.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        return probe.serverPort();
    }
};

TEST_F(HeadlessProcess, PollsServesAndStopsCleanlyOnSigterm)
{
    const quint16 port = FreePort();
    QProcess kestro;
    kestro.setProcessEnvironment(Environment(home.filePath("ttyCOM1")));
    // A bare port number, so the process listens on loopback only.
    kestro.start(KESTRO_BIN_PATH, {"--headless", "--listen", QString::number(port)});
    ASSERT_TRUE(kestro.waitForStarted(5000));

    // Polling reaches the first units within seconds.
    QElapsedTimer t;
    t.start();
    std::vector<Sample> m;
    std::string problem;
    // Scrapes every 50 ms until unit 1100 has been polled once or 20 s pass; refused connections
    // before the server is up are not 200 and are simply retried.
    while (t.elapsed() < 20000) {
        HttpReply r = Get(port, "/metrics", "GET");
        if (r.status == 200) {
            m = ParseExposition(r.body, problem);
            if (Of(m, "kestro_unit_polls_total", "1100") >= 1) break;
        }
        QTest::qWait(50);
    }
    EXPECT_EQ(problem, "");
    EXPECT_EQ(Of(m, "kestro_port_open"), 1);
    EXPECT_EQ(Of(m, "kestro_unit_state", "1100"), ResultOK) << kestro.readAllStandardError().toStdString();
    // A NaN would fail this check, so it requires the headless process to have a journal giving
    // its alarm count.
    EXPECT_GE(Of(m, "kestro_active_alarms"), 0) << "the alarm journal gives its count";
    EXPECT_EQ(Get(port, "/metrics", "POST").status, 405);

    ::kill(static_cast<pid_t>(kestro.processId()), SIGTERM);
    ASSERT_TRUE(kestro.waitForFinished(5000));
    EXPECT_EQ(kestro.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(kestro.exitCode(), 0);
    const std::string err = kestro.readAllStandardError().toStdString();
    EXPECT_NE(err.find("polling on Com1"), std::string::npos) << err;
    EXPECT_NE(err.find("stopped"), std::string::npos) << err;
    // The port was given back: the simulator's line can be opened again at once.
    QProcess again;
    again.setProcessEnvironment(Environment(home.filePath("ttyCOM1")));
    // A second process opens the same pseudo-terminal; it can only poll if the first gave the line
    // back.
    again.start(KESTRO_BIN_PATH, {"--headless"});
    ASSERT_TRUE(again.waitForStarted(5000));
    std::string said;
    EXPECT_TRUE(WaitToSay(again, "polling on Com1", said)) << said;
    ::kill(static_cast<pid_t>(again.processId()), SIGINT);
    ASSERT_TRUE(again.waitForFinished(5000));
    said += again.readAllStandardError().toStdString();
    EXPECT_EQ(again.exitCode(), 0) << said;
    EXPECT_NE(said.find("stopped"), std::string::npos) << said;
}

TEST_F(HeadlessProcess, ReadsTheWindowsOptionsFile)
{
    struct Case {
        const char* ini; // nullptr: no file
        const char* said;
    };
    const Case cases[] = {
        {nullptr, "polling on Com1, 9600 baud\n"},
        {"[Polling]\nLineSpeed=true\n", "polling on Com1, 9600 baud, at the speed of the line (LineSpeed)\n"},
        {"[Polling]\nLineSpeed=sometimes\n", "kestro: In \"Kestro.ini\", Polling/LineSpeed is neither true nor false; it is off.\n"},
        {"[Trends]\nSample=true\nIntervalMinutes=1\n", "kestro: sampling the modems' link quality every 1 min into"},
    };
    for (const Case& c : cases) {
        // Each case starts without an options file, so no case inherits the one before.
        QFile::remove(home.filePath("Kestro.ini"));
        if (c.ini) {
            QFile f(home.filePath("Kestro.ini"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.ini);
        }
        QProcess kestro;
        kestro.setProcessEnvironment(Environment(home.filePath("ttyCOM1")));
        kestro.start(KESTRO_BIN_PATH, {"--headless"});
        ASSERT_TRUE(kestro.waitForStarted(5000));
        std::string said;
        EXPECT_TRUE(WaitToSay(kestro, "polling on Com1", said)) << said;
        // After the polling message, collects whatever of the line is already written.
        WaitToSay(kestro, "\n", said, 0);
        ::kill(static_cast<pid_t>(kestro.processId()), SIGTERM);
        ASSERT_TRUE(kestro.waitForFinished(5000));
        said += kestro.readAllStandardError().toStdString();
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        EXPECT_EQ(kestro.exitCode(), 0) << said;
        // With sampling on, the headless process must create the samples' database in its home.
        if (c.ini && std::string(c.ini).find("Sample=true") != std::string::npos) {
            EXPECT_TRUE(QFile::exists(home.filePath("Trends.sqlite"))) << "the samples' database, headless too";
        }
    }
}

TEST_F(HeadlessProcess, APortLostWhilePollingEndsWithItsOwnExitCode)
{
    QProcess kestro;
    kestro.setProcessEnvironment(Environment(home.filePath("ttyCOM1")));
    kestro.start(KESTRO_BIN_PATH, {"--headless"});
    ASSERT_TRUE(kestro.waitForStarted(5000));
    std::string err;
    ASSERT_TRUE(WaitToSay(kestro, "polling on Com1", err)) << err;
    // Ending the simulator removes the pseudo-terminal the poller holds open.
    sim.terminate(); // the pseudo-terminal goes away under the poller
    ASSERT_TRUE(sim.waitForFinished(3000));
    ASSERT_TRUE(kestro.waitForFinished(10000));
    // Losing the port while polling ends the process by itself with exit code 3.
    EXPECT_EQ(kestro.exitCode(), 3);
    err += kestro.readAllStandardError().toStdString();
    EXPECT_NE(err.find("has stopped working"), std::string::npos) << err;
    EXPECT_NE(err.find("stopped (port lost)"), std::string::npos) << err;
}

TEST_F(HeadlessProcess, WhatCannotBeOpenedEndsWithAMessageAndAnError)
{
    struct Case {
        const char* what;
        QString com1;
        QStringList args;
        int exit;
        const char* says;
    } cases[] = {
        {"no such port", home.filePath("nothing-here"), {"--headless"}, 1, "did not open"},
        {"a bad listen option", home.filePath("ttyCOM1"), {"--headless", "--listen", "12ab"}, 2, "--listen"},
        {"an unknown option", home.filePath("ttyCOM1"), {"--headless", "--frobnicate"}, 2, "unknown option"},
    };
    for (const Case& c : cases) {
        QProcess kestro;
        kestro.setProcessEnvironment(Environment(c.com1));
        kestro.start(KESTRO_BIN_PATH, c.args);
        ASSERT_TRUE(kestro.waitForFinished(10000)) << c.what;
        EXPECT_EQ(kestro.exitCode(), c.exit) << c.what;
        const std::string err = kestro.readAllStandardError().toStdString();
        EXPECT_NE(err.find(c.says), std::string::npos) << c.what << ": " << err;
    }
    // The listening address taken by another program.
    QTcpServer taken;
    // The test holds this listener, so the process asked to listen on its port has to fail.
    ASSERT_TRUE(taken.listen(QHostAddress::LocalHost, 0));
    QProcess kestro;
    kestro.setProcessEnvironment(Environment(home.filePath("ttyCOM1")));
    kestro.start(KESTRO_BIN_PATH, {"--headless", "--listen", QString::number(taken.serverPort())});
    ASSERT_TRUE(kestro.waitForFinished(10000));
    EXPECT_EQ(kestro.exitCode(), 1);
    EXPECT_NE(kestro.readAllStandardError().toStdString().find("cannot listen"), std::string::npos);
}

TEST_F(HeadlessProcess, HostileFilesAtStartAreRefusedWithAMessageAndNothingHangs)
{
    struct Case {
        const char* file;
        // A FIFO has no writer and /dev/zero never ends, so reading either as a file would not
        // finish; the process must refuse them and go on.
        const char* what; // "fifo", "zero" or the file's content
        bool polls;       // polling goes on (else: exit 1)
        const char* says;
    } cases[] = {
        {"SysSetup.txt", "fifo", true, "SysSetup.txt\": it is not a regular file"},
        {"AlarmLog.csv", "fifo", true, "AlarmLog.csv\": it is not a regular file"},
        {"AlarmLog.csv", "zero", true, "AlarmLog.csv\": it is not a regular file"},
        {"comms.txt", "fifo", true, "comms.txt\": it is not a regular file"},
        {"comms.txt", "junk,junk\n", false, "comms.txt\" names no port and speed Kestro knows"},
        {"SysSetup.txt", "", true, "there is nothing to poll"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.what);
        const QString path = home.filePath(c.file);
        const QString saved = path + ".saved";
        // The real file is moved aside to ".saved" and put back after the case.
        if (QFile::exists(path)) {
            ASSERT_TRUE(QFile::rename(path, saved));
        }
        const std::string what = c.what;
        if (what == "fifo") ASSERT_EQ(::mkfifo(path.toLocal8Bit().constData(), 0600), 0);
        else if (what == "zero") ASSERT_EQ(::symlink("/dev/zero", path.toLocal8Bit().constData()), 0);
        else if (what.empty()) {
            // Every end active, no unit in any.
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            QFile demo(saved);
            ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
            const QByteArray all = demo.readAll();
            // Each unit's address is a line of four digits of its own.
            static const QRegularExpression address("^[0-9]{4}\\r?$");
            for (const QByteArray& line : all.split('\n'))
                f.write((address.match(QString::fromLatin1(line)).hasMatch() ? QByteArray() : line) + "\n");
        } else {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.what);
        }
        QProcess kestro;
        kestro.setProcessEnvironment(Environment(home.filePath("ttyCOM1")));
        kestro.start(KESTRO_BIN_PATH, {"--headless"});
        ASSERT_TRUE(kestro.waitForStarted(5000));
        std::string said;
        // Cases that keep polling are stopped with SIGTERM once the message has come; the refused
        // port file must end the process by itself with code 1.
        if (c.polls) {
            EXPECT_TRUE(WaitToSay(kestro, "polling on Com1", said, 10000)) << said;
            WaitToSay(kestro, c.says, said, 2000);
            ::kill(static_cast<pid_t>(kestro.processId()), SIGTERM);
        }
        const bool ended = kestro.waitForFinished(5000);
        // A process still running after 5 s is killed so the next case can run; `ended` still
        // reports the hang.
        if (!ended) {
            kestro.kill(); // what a hung poller needs
            kestro.waitForFinished(3000);
        }
        said += kestro.readAllStandardError().toStdString();
        EXPECT_TRUE(ended) << said;
        EXPECT_EQ(kestro.exitCode(), c.polls ? 0 : 1) << said;
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
        // Removes the FIFO, link or written file, then puts the saved original back.
        QFile::remove(path);
        if (QFile::exists(saved)) {
            ASSERT_TRUE(QFile::rename(saved, path));
        }
    }
}

} // namespace
} // namespace kestro
