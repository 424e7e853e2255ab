// The link-quality sampling: which modem is asked what and when, how the sweeps
// are spread over the interval, how they stretch when the line cannot carry
// them, and the sampling's turn in the poller's summary cycle.
#include <algorithm>
#include <map>
#include <utility>

#include "support/support6.h"
#include "tests/app/main_window_fixture.h"

namespace kestro {
namespace {

// A 450T's answers, written from the status loop's layouts.
std::string Answer450T(const std::string& command)
{
    static const std::map<std::string, std::string> answers = {
        {"EID?", "=545011"}, {"EBN?", "=07.3"}, {"RFO?", "=+01.2"}, {"BER?", "=1.5E7"}, {"BFS?", "=50"},
        {"RED?", "=1"},       {"AGC?", "=45"},   {"TXO?", "=1"},     {"REB?", "=16.0"}, {"PLI?", "=x.x"},
        // The alarm point stands at 52-55 of the configuration text.
        {"MGC?", "=" + std::string(51, '0') + "04.5" + std::string(24, '0')},
    };
    const auto it = answers.find(command);
    return it == answers.end() ? std::string("?Invalid args") : it->second;
}

// Four modems on link 1: Modem 1 and 2 at both ends.
DeviceTable FourModems()
{
    DeviceTable t;
    t[1].Modem1Addr = "0001";
    t[1].Modem2Addr = "0002";
    t[2].Modem1Addr = "0003";
    t[2].Modem2Addr = "0004";
    return t;
}

// Drives a sampler as the cycle does: the ends visited in turn, each end's own
// polls taking `endMs`, each of the sampler's commands `commandMs` and the end's
// delay after it.
struct Drive {
    Drive(Sampler& s, const DeviceTable& t, int endCount = 2) : sampler(s), table(t), ends(endCount) {}
    Sampler& sampler;
    const DeviceTable& table;
    int ends;
    long long now = 0;
    long long endMs = 200;
    long long commandMs = 100;
    long long sampleLineMs = 0;                            // line time the sampling took
    std::vector<std::pair<long long, std::string>> asked; // time, address of every command

    void Run(long long untilMs)
    {
        int record = 1;
        while (now < untilMs) {
            now += endMs;
            while (const auto c = sampler.Next(table, record, now)) {
                asked.emplace_back(now, c->address);
                const long long line = commandMs + TextToInteger(table[record].DelayMs);
                now += line;
                sampleLineMs += line;
                sampler.Answer(Answer450T(c->command), now, now / 1000);
            }
            record = record % ends + 1;
        }
    }
};

TEST(Sampler, EachModemIdentifiedOnceThenItsLoopsQueriesInOrderWithTheSamplesDecoded)
{
    const DeviceTable table = FourModems();
    Sampler sampler;
    sampler.Configure(true, 1);
    std::vector<std::vector<Sample>> sweeps;
    sampler.OnSamples = [&](std::vector<Sample> s) { sweeps.push_back(std::move(s)); };

    std::vector<std::string> wire;
    long long now = 1000;
    for (int i = 0; i < 40; ++i) {
        const auto c = sampler.Next(table, 1, now);
        if (!c) break;
        wire.push_back(c->address + "/" + c->command);
        now += 100;
        sampler.Answer(Answer450T(c->command), now, 1'765'000'000);
    }
    EXPECT_EQ(wire, (std::vector<std::string>{"0001/EID?", "0001/EBN?", "0001/RFO?", "0001/BER?", "0001/BFS?",
                                              "0001/RED?", "0001/AGC?", "0001/TXO?", "0001/REB?", "0001/PLI?",
                                              "0001/MGC?"}))
        << "Modem 2 of the end is not due yet: its sweep has its own place in the interval";
    ASSERT_EQ(sweeps.size(), 1u);
    struct Want {
        Reading reading;
        SampleStatus status;
        std::optional<double> value;
    };
    const Want want[] = {
        {Reading::EbNo, SampleStatus::Ok, 7.3},         {Reading::FreqOffset, SampleStatus::Ok, 1.2},
        {Reading::Ber, SampleStatus::Ok, 1.5e-7},       {Reading::BufferFill, SampleStatus::Ok, 50},
        {Reading::Online, SampleStatus::Ok, 1},         {Reading::Agc, SampleStatus::Ok, 45},
        {Reading::CarrierOn, SampleStatus::Ok, 1},      {Reading::RemoteEbNo, SampleStatus::AboveRange, 16},
        {Reading::PowerIncrease, SampleStatus::NotAvailable, std::nullopt},
        {Reading::EbNoAlarm, SampleStatus::Ok, 4.5},
    };
    ASSERT_EQ(sweeps[0].size(), std::size(want));
    for (std::size_t i = 0; i < std::size(want); ++i) {
        const Sample& s = sweeps[0][i];
        SCOPED_TRACE(ReadingName(want[i].reading));
        EXPECT_EQ(s.reading, want[i].reading);
        EXPECT_EQ(s.status, want[i].status);
        ASSERT_EQ(s.value.has_value(), want[i].value.has_value());
        if (s.value) {
            EXPECT_NEAR(*s.value, *want[i].value, 1e-12);
        }
        EXPECT_EQ(s.address, "0001");
        EXPECT_EQ(s.link, "1");
        EXPECT_EQ(s.end, "local");
        EXPECT_EQ(s.model, "450T");
        EXPECT_EQ(s.time, 1'765'000'000);
    }
    EXPECT_EQ(sampler.Latest(1, Unit::Modem1).size(), std::size(want));
    EXPECT_TRUE(sampler.Latest(1, Unit::Modem2).empty());
}

TEST(Sampler, SweepsAreSpreadOverTheIntervalAndComeBackEachInterval)
{
    const DeviceTable table = FourModems();
    Sampler sampler;
    sampler.Configure(true, 1);
    Drive d{sampler, table};
    d.Run(175'000);

    // Each sweep's first command per modem: the modems' places are 0, 15, 30 and
    // 45 s into the minute, each asked at its end's first visit from then on.
    std::map<std::string, std::vector<long long>> starts;
    for (const auto& [t, address] : d.asked)
        if (starts[address].empty() || t - starts[address].back() > 5000) starts[address].push_back(t);
    const std::pair<const char*, long long> place[] = {{"0001", 0}, {"0002", 15000}, {"0003", 30000}, {"0004", 45000}};
    for (const auto& [address, offset] : place) {
        SCOPED_TRACE(address);
        ASSERT_EQ(starts[address].size(), 3u);
        for (std::size_t k = 0; k < 3; ++k) {
            const long long due = 200 + offset + 60000 * static_cast<long long>(k);
            EXPECT_GE(starts[address][k], due);
            EXPECT_LT(starts[address][k], due + 2500) << "asked at its end's first visit once due";
        }
    }
    EXPECT_GE(sampler.IntervalReachedMs(d.now), 59000);
    EXPECT_LE(sampler.IntervalReachedMs(d.now), 62500);
}

TEST(Sampler, WhenTheLineCannotCarryTheIntervalItStretchesAndSaysSo)
{
    // Twenty links' worth of modems, each command taking 300 ms with a 200 ms delay after it.
    DeviceTable table;
    for (int rec = 1; rec <= 40; ++rec) {
        table[rec].Modem1Addr = AddressToText(rec * 2);
        table[rec].Modem2Addr = AddressToText(rec * 2 + 1);
        table[rec].DelayMs = "200";
    }
    Sampler sampler;
    sampler.Configure(true, 1);
    Drive d{sampler, table, 40};
    d.endMs = 400;
    d.commandMs = 300;
    d.Run(120'000);
    EXPECT_GT(sampler.IntervalReachedMs(d.now), 60000) << "said as soon as a modem is overdue";
    d.Run(2'000'000);
    // 80 modems x 10 queries x 0.5 s = 400 s of line per sweep of the station: far
    // more than a minute; the sampling takes at most its share and reports the
    // stretch. (Waiting for the end of the modem whose turn it is leaves some of
    // the share unused, so a sweep of the station takes 400 s / 0.5 or more.)
    const double share = static_cast<double>(d.sampleLineMs) / static_cast<double>(d.now);
    EXPECT_LE(share, Sampler::kLineShare + 0.01);
    EXPECT_GE(share, 0.3) << "most of the budget is used";
    EXPECT_GT(sampler.IntervalReachedMs(d.now), 800'000) << "the interval actually reached";
    EXPECT_LT(sampler.IntervalReachedMs(d.now), 1'400'000) << "every modem has its turn: none starves";
}

TEST(Sampler, ASilentUnitEndsItsSweepAtOnceAndOffAsksNothing)
{
    const DeviceTable table = FourModems();
    Sampler sampler;
    std::vector<std::vector<Sample>> sweeps;
    sampler.OnSamples = [&](std::vector<Sample> s) { sweeps.push_back(std::move(s)); };
    EXPECT_FALSE(sampler.Next(table, 1, 0)) << "off by default";

    sampler.Configure(true, 5);
    int asked = 0;
    long long now = 0;
    bool silent = false;
    while (const auto c = sampler.Next(table, 1, now)) {
        ++asked;
        now += 100;
        // Identified, then silent after its Eb/No.
        const bool answers = c->command == "EID?" || c->command == "EBN?";
        if (!answers) silent = true;
        sampler.Answer(answers ? Answer450T(c->command) : "TNo comms", now, 7);
    }
    EXPECT_TRUE(silent);
    EXPECT_EQ(asked, 3) << "EID?, EBN?, then one time-out ends the sweep";
    ASSERT_EQ(sweeps.size(), 1u);
    ASSERT_EQ(sweeps[0].size(), 10u) << "every reading of the sweep is kept, the unanswered as no answer";
    EXPECT_EQ(sweeps[0][0].status, SampleStatus::Ok);
    for (std::size_t i = 1; i < sweeps[0].size(); ++i) {
        EXPECT_EQ(sweeps[0][i].status, SampleStatus::NoAnswer) << i;
    }

    // A unit that does not identify is tried again the next interval, with nothing kept.
    DeviceTable one;
    one[1].Modem1Addr = "0001";
    Sampler other;
    other.Configure(true, 5);
    other.OnSamples = [&](std::vector<Sample> s) { sweeps.push_back(std::move(s)); };
    const auto first = other.Next(one, 1, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->command, "EID?");
    other.Answer("=0999", 100, 0);
    EXPECT_FALSE(other.Next(one, 1, 200));
    EXPECT_FALSE(other.Next(one, 1, 299'000));
    const auto again = other.Next(one, 1, 300'100);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->command, "EID?");
    EXPECT_EQ(sweeps.size(), 1u);
}

TEST(Sampler, AnOpenStatusViewsReadingsAreKeptAtMostOneEveryTenSeconds)
{
    Sampler sampler;
    std::vector<Sample> kept;
    sampler.OnSamples = [&](std::vector<Sample> s) { kept.insert(kept.end(), s.begin(), s.end()); };
    const std::string eid = "=0710000000";
    sampler.Read(3, Unit::Modem2, "0302", eid, "EBN", "=07.3", 0, 100);
    EXPECT_TRUE(kept.empty()) << "nothing while sampling is off";

    sampler.Configure(true, 5);
    const std::string mgc = "=" + std::string(66, '0') + "05.0"; // the alarm point at 67-70
    struct Step {
        long long ms;
        const char* mnemonic;
        const char* reply;
        bool keptNow;
    } steps[] = {
        {0, "EBN", "=07.3", true},     {2000, "RFO", "=+01.2", true}, {4000, "EBN", "=07.1", false},
        {6000, "NUE", "=012", false},  {10000, "EBN", "=99.9", true}, {12000, "RSL", "=-45.0 dBm    ", true},
        {13000, "MGC", mgc.c_str(), true},
    };
    std::size_t before = 0;
    for (const Step& st : steps) {
        SCOPED_TRACE(st.mnemonic);
        sampler.Read(3, Unit::Modem2, "0302", eid, st.mnemonic, st.reply, st.ms, 100 + st.ms / 1000);
        EXPECT_EQ(kept.size(), before + (st.keptNow ? 1 : 0));
        before = kept.size();
    }
    ASSERT_EQ(kept.size(), 5u);
    EXPECT_EQ(kept[0].reading, Reading::EbNo);
    EXPECT_EQ(kept[0].model, "710");
    EXPECT_EQ(kept[0].link, "2");
    EXPECT_EQ(kept[0].end, "local");
    EXPECT_EQ(kept[2].status, SampleStatus::Unlocked);
    EXPECT_EQ(kept[3].reading, Reading::RxLevel);
    EXPECT_EQ(kept[4].reading, Reading::EbNoAlarm);
    ASSERT_TRUE(kept[4].value);
    EXPECT_DOUBLE_EQ(*kept[4].value, 5.0);
    EXPECT_EQ(sampler.Latest(3, Unit::Modem2).size(), 4u) << "Eb/No, offset, Rx level and alarm level";
}

// An ORNA's maintenance telemetry, written from the "CMS?" layout: sixteen values of
// five characters from position 2 (the LNA current at 57, the up-converter's
// temperature at 67, the RF output power at 72, the down-converter's at 77).
std::string OrnaTelemetryAnswer(const std::string& power)
{
    std::string r = "=";
    for (const char* v : {"024.1", "020.0", "012.1", "010.0", "005.0", "-05.0", "003.2", "004.1", "003.3", "004.0",
                          "002.5", "125.0", "310.0", "038.5"})
        r += v;
    return r + power + "041.0";
}

TEST(Sampler, AnOrnasTelemetryIsOneCommandASweepAndAZelOnlySaysWhatItIs)
{
    DeviceTable table;
    table[1].Trans1Addr = "0011"; // an ORNA
    table[1].Trans2Addr = "0012"; // a ZEL: it measures nothing
    Sampler sampler;
    sampler.Configure(true, 1);
    std::vector<std::vector<Sample>> sweeps;
    sampler.OnSamples = [&](std::vector<Sample> s) { sweeps.push_back(std::move(s)); };
    std::string power = "07.50";
    std::vector<std::string> wire;
    long long now = 0;
    for (int visit = 0; visit < 1200; ++visit) { // ten minutes of ends visited every half second
        now += 500;
        while (const auto c = sampler.Next(table, 1, now)) {
            wire.push_back(c->address + "/" + c->command);
            now += 100;
            std::string reply = "?Invalid args";
            if (c->command == "RET?") reply = c->address == "0011" ? "=ORNA C-band" : "= ZEL Ku";
            if (c->command == "CMS?") reply = OrnaTelemetryAnswer(power);
            sampler.Answer(reply, now, 1'765'000'000);
        }
        if (visit == 300) power = "10.0-"; // under what it can measure from the fourth minute
    }
    ASSERT_GE(wire.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(wire.begin(), wire.begin() + 2), (std::vector<std::string>{"0011/RET?", "0011/CMS?"}));
    const long zel = std::count(wire.begin(), wire.end(), "0012/RET?");
    EXPECT_GE(zel, 9) << "a ZEL keeps nothing: asked what it is once an interval";
    EXPECT_LE(zel, 11);
    EXPECT_EQ(std::count(wire.begin(), wire.end(), "0011/CMS?"), static_cast<long>(wire.size()) - 1 - zel)
        << "nothing else is asked: one answer carries every reading";
    ASSERT_GE(sweeps.size(), 5u);
    struct Want {
        Reading reading;
        SampleStatus status;
        double value;
    };
    const Want first[] = {{Reading::LnaCurrent, SampleStatus::Ok, 125.0},
                          {Reading::UpTemperature, SampleStatus::Ok, 38.5},
                          {Reading::RfPower, SampleStatus::Ok, 7.5},
                          {Reading::DownTemperature, SampleStatus::Ok, 41.0}};
    ASSERT_EQ(sweeps[0].size(), std::size(first));
    for (std::size_t i = 0; i < std::size(first); ++i) {
        SCOPED_TRACE(ReadingName(first[i].reading));
        EXPECT_EQ(sweeps[0][i].reading, first[i].reading);
        EXPECT_EQ(sweeps[0][i].status, first[i].status);
        ASSERT_TRUE(sweeps[0][i].value);
        EXPECT_DOUBLE_EQ(*sweeps[0][i].value, first[i].value);
        EXPECT_EQ(sweeps[0][i].model, "ORNA");
        EXPECT_EQ(sweeps[0][i].address, "0011");
    }
    const Sample& lastPower = sweeps.back()[2];
    EXPECT_EQ(lastPower.status, SampleStatus::BelowRange);
    ASSERT_TRUE(lastPower.value);
    EXPECT_DOUBLE_EQ(*lastPower.value, 10.0) << "kept at the bound";
    EXPECT_EQ(sampler.Latest(1, Unit::Trans1).size(), 4u);
    EXPECT_TRUE(sampler.Latest(1, Unit::Trans2).empty());
}

// ---- In the summary cycle --------------------------------------------------------------------

class SamplingPoller : public ::testing::Test {
protected:
    test::TempFolder folder;
    test::ScriptedDialogs dialogs;
    FakeClock clock;
    ScopedClock useClock{clock};
    test::RespondingLink link;
    Poller poller{link, dialogs};
    std::vector<Sample> stored;

    void SetUp() override
    {
        clock.now = {2026, 12, 12, 12, 0, 30, 0};
        link.answer = [](const std::string& address, const std::string& command) -> std::string {
            if (command == "FLT?") return "=000000";
            if (address == "0001") return Answer450T(command);
            return {}; // 0005 answers nothing but its fault word
        };
        poller.Table[1].Modem1Addr = "0001";
        poller.Table[2].Modem1Addr = "0005";
        poller.RecomputeSystemActive();
        poller.Sampling.OnSamples = [this](std::vector<Sample> s) { stored.insert(stored.end(), s.begin(), s.end()); };
    }

    void TickFor(long long ms)
    {
        for (long long t = 0; t < ms; t += 50) {
            clock.Advance(50);
            if (poller.Timer1.Enabled) poller.Tick();
        }
    }
};

TEST_F(SamplingPoller, OffTheWireIsTheSummaryAlone)
{
    poller.PortOpened();
    TickFor(20'000);
    for (const std::string& line : link.sent) {
        EXPECT_TRUE(line == "<0001/FLT?" || line == "<0005/FLT?") << line;
    }
    EXPECT_TRUE(stored.empty());
}

TEST_F(SamplingPoller, OnASweepRunsBetweenTwoEndsOneCommandAtATime)
{
    poller.Sampling.Configure(true, 1);
    poller.PortOpened();
    TickFor(3000);
    // The local end's fault word, then its modem's sweep, then the distant end.
    const std::vector<std::string> head(link.sent.begin(), link.sent.begin() + 13);
    EXPECT_EQ(head, (std::vector<std::string>{"<0001/FLT?", "<0001/EID?", "<0001/EBN?", "<0001/RFO?", "<0001/BER?",
                                              "<0001/BFS?", "<0001/RED?", "<0001/AGC?", "<0001/TXO?", "<0001/REB?",
                                              "<0001/PLI?", "<0001/MGC?", "<0005/FLT?"}));
    ASSERT_EQ(stored.size(), 10u);
    EXPECT_EQ(stored.front().reading, Reading::EbNo);
    EXPECT_EQ(stored.front().status, SampleStatus::Ok);

    // A minute on, the local modem once more, and the silent distant one's turn
    // (half a minute in) was one "EID?" that nobody answered.
    TickFor(60'000);
    int eid5 = 0, ebn1 = 0;
    for (const std::string& line : link.sent) {
        eid5 += line == "<0005/EID?";
        ebn1 += line == "<0001/EBN?";
    }
    EXPECT_EQ(eid5, 1);
    EXPECT_EQ(ebn1, 2);
    EXPECT_EQ(stored.size(), 20u);
}

} // namespace
} // namespace kestro
