// A living station: readings that drift and fade by the seed and the clock, the
// same on every run; a fade started from the control channel, with BER, the
// receive level and the far transmitter's power control answering it; lock lost
// in a deep fade and found again; and a station that does not ask for any of it
// standing still.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "sim/station.h"

namespace kestro::sim {
namespace {

constexpr long long kMinute = 60 * 1000;
constexpr long long kT0 = 1797120000000LL; // 2026-12-13 00:00 UTC

// One link: a 710 at each end.
std::string Link(const std::string& living)
{
    return R"({"name": "one link", "seed": 3, )" + (living.empty() ? std::string() : "\"living\": " + living + ", ")
        + R"("links": [{"local": {"modems": ["0001"]}, "distant": {"modems": ["0005"]}}],
            "units": [{"address": "0001", "model": "710"}, {"address": "0005", "model": "710"}]})";
}

struct Sim {
    Station station;
    long long now = kT0;
    explicit Sim(const std::string& json) : station(Make(json))
    {
        station.SetClock([this] { return now; });
    }
    static Station Make(const std::string& json)
    {
        std::string error;
        auto s = Station::FromJson(json, &error);
        EXPECT_TRUE(s) << error;
        return s ? std::move(*s) : Station::Default();
    }
    // The value after "=" in the unit's answer.
    std::string Ask(const std::string& address, const std::string& mnemonic)
    {
        const std::string r = station.Exchange("<" + address + "/" + mnemonic + "?").bytes;
        const auto eq = r.find('=');
        return eq == std::string::npos ? r : r.substr(eq + 1, r.size() - eq - 3);
    }
};

TEST(LivingStation, TheSameSeedAndClockGiveTheSameDayOfReadingsAndTheyMove)
{
    const auto day = [](const std::string& json, std::uint64_t seed) {
        Sim s(json);
        s.station.SetSeed(seed);
        std::vector<std::string> out;
        for (int m = 0; m < 24 * 60; ++m) {
            s.now = kT0 + m * kMinute;
            out.push_back(s.Ask("0001", "EBN") + " " + s.Ask("0001", "BER") + " " + s.Ask("0005", "EBN"));
        }
        return out;
    };
    const std::string json = Link("true");
    const std::vector<std::string> a = day(json, 3), b = day(json, 3), c = day(json, 4);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c) << "another seed, another day's weather";

    // The Eb/No moves: a drift of a few tenths and, on this seed's day, fades of several dB.
    double low = 99, high = -99;
    int faded = 0;
    for (const std::string& line : a) {
        const std::string ebno = line.substr(0, 4);
        if (ebno == "99.9") {
            ++faded;
            continue;
        }
        const double v = std::stod(ebno);
        low = std::min(low, v);
        high = std::max(high, v);
        if (v < 9.5 - 2.5) ++faded;
    }
    EXPECT_GT(high, 9.5 + 0.3);
    EXPECT_LT(low, 9.5 - 3.0);
    EXPECT_GT(faded, 3) << "minutes in a fade";
    EXPECT_LT(faded, 24 * 60 / 4) << "but mostly clear sky";
}

TEST(LivingStation, AFadeFromTheControlChannelAndThePowerControlAnsweringIt)
{
    Sim s(Link(R"({"driftDb": 0, "fadesPerDay": 0})"));
    EXPECT_EQ(s.Ask("0005", "EBN"), "09.5");
    EXPECT_EQ(s.Ask("0005", "BER"), "2.5E9"); // 10^-(1.2 + 0.78 * 9.5)
    EXPECT_EQ(s.Ask("0005", "RSL"), "-45.0 dBm    ");
    EXPECT_EQ(s.Ask("0001", "REB"), "09.5") << "the distant demodulator, as the local end hears of it";

    EXPECT_EQ(s.station.Control("fade 0005 5 10"), "OK a fade of 5.0 dB for 10 min at 0005 from now");
    // Without power control: the whole depth, held from about two and a half minutes in to seven and a half.
    const struct {
        long long minutes;
        const char* ebno;
        const char* ber;
        const char* rsl;
    } noControl[] = {
        {5, "04.5", "1.9E5", "-50.0 dBm    "},
        {3, "04.5", "1.9E5", "-50.0 dBm    "},
        {10, "09.5", "2.5E9", "-45.0 dBm    "},
    };
    for (const auto& c : noControl) {
        SCOPED_TRACE(c.minutes);
        s.now = kT0 + c.minutes * kMinute;
        EXPECT_EQ(s.Ask("0005", "EBN"), c.ebno);
        EXPECT_EQ(s.Ask("0005", "BER"), c.ber);
        EXPECT_EQ(s.Ask("0005", "RSL"), c.rsl);
        EXPECT_EQ(s.Ask("0001", "REB"), c.ebno);
        EXPECT_EQ(s.Ask("0001", "PLI"), "0.0");
    }

    // With the local transmitter's power control on, it adds what the distant end lost a
    // minute before, up to its six dB: a fade of 8 dB leaves 2 dB lost at its depth.
    s.now = kT0 + 20 * kMinute;
    EXPECT_EQ(s.station.Control("set 0001 AUP 1").substr(0, 2), "OK");
    EXPECT_EQ(s.station.Control("fade 0005 8 10"), "OK a fade of 8.0 dB for 10 min at 0005 from now");
    s.now += 30 * 1000; // half a minute in: 8 * min(1, 1.5 sin(pi / 20)) = 1.88 dB, not yet answered
    EXPECT_EQ(s.Ask("0005", "EBN"), "07.6");
    EXPECT_EQ(s.Ask("0001", "PLI"), "0.0");
    s.now = kT0 + 25 * kMinute;
    EXPECT_EQ(s.Ask("0001", "PLI"), "6.0");
    EXPECT_EQ(s.Ask("0005", "EBN"), "07.5");
    EXPECT_EQ(s.Ask("0005", "RSL"), "-47.0 dBm    ");
    s.now = kT0 + 30 * kMinute + 30 * 1000; // the fade is over, the power control a minute behind it
    EXPECT_EQ(s.Ask("0001", "PLI"), "1.9");
    EXPECT_EQ(s.Ask("0005", "EBN"), "11.4");
    s.now = kT0 + 31 * kMinute;
    EXPECT_EQ(s.Ask("0001", "PLI"), "0.0");
    EXPECT_EQ(s.Ask("0005", "EBN"), "09.5");

    // What the channel refuses.
    const struct {
        const char* line;
        const char* says;
    } wrong[] = {
        {"fade 0005 0.1", "the depth is 0.5 to 30 dB"},
        {"fade 0005 6 0", "1 to 240 minutes"},
        {"fade 0005 6 241", "1 to 240 minutes"},
        {"fade 0009", "no unit at 0009"},
    };
    for (const auto& c : wrong) EXPECT_NE(s.station.Control(c.line).find(c.says), std::string::npos) << c.line;
    EXPECT_NE(s.station.Control("help").find("fade ADDR [DB] [MINUTES]"), std::string::npos);
}

TEST(LivingStation, ADeepFadeUnlocksTheDemodulatorWhichSaysSoInItsFaultWord)
{
    Sim s(Link(R"({"driftDb": 0, "fadesPerDay": 0})"));
    const std::string clear = s.Ask("0005", "FLT");
    ASSERT_EQ(clear, "000000");
    s.station.Control("fade 0005 9 10");
    s.now = kT0 + 5 * kMinute;
    EXPECT_EQ(s.Ask("0005", "EBN"), "99.9");
    EXPECT_EQ(s.Ask("0005", "BER"), "99999");
    EXPECT_EQ(s.Ask("0005", "FLT").substr(2, 1), "1") << "the receive fault";
    EXPECT_EQ(s.Ask("0001", "REB"), "99.9");
    s.now = kT0 + 11 * kMinute;
    EXPECT_EQ(s.Ask("0005", "EBN"), "09.5");
    EXPECT_EQ(s.Ask("0005", "FLT").substr(2, 1), "0");
}

TEST(LivingStation, AStationThatDoesNotAskForItStandsStill)
{
    for (const std::string& living : {std::string(), std::string("false")}) {
        Sim s(Link(living));
        std::vector<std::string> seen;
        for (int h = 0; h < 48; ++h) {
            s.now = kT0 + h * 30 * kMinute;
            seen.push_back(s.Ask("0001", "EBN") + s.Ask("0001", "BER") + s.Ask("0001", "RSL"));
        }
        EXPECT_EQ(seen, std::vector<std::string>(48, "09.51.0E7-45.0 dBm    "));
        EXPECT_NE(s.station.Control("fade 0001").find("ERROR: the station is not living"), std::string::npos);
    }
    // kestro-sim --living: the station file's units, moving.
    Sim s(Link(""));
    s.station.SetLiving(true);
    s.station.Control("fade 0001 5");
    s.now += 5 * kMinute;
    EXPECT_NE(s.Ask("0001", "EBN"), "09.5");
    EXPECT_NE(s.station.Control("reset").find("OK"), std::string::npos);
    EXPECT_NE(s.station.Control("fade 0001 5").find("OK"), std::string::npos) << "still living after a reset";

    // The weather's figures are checked as the rest of the file is.
    const struct {
        const char* living;
        const char* says;
    } wrong[] = {
        {R"({"rain": 1})", "unknown field \"rain\""},
        {R"({"fadesPerDay": 100})", "\"fadesPerDay\" must be a number from 0 to 24"},
        {R"({"fadeMinDb": 8, "fadeMaxDb": 4})", "a fade's most is less than its least"},
        {"3", "\"living\" is true, false or an object"},
    };
    for (const auto& c : wrong) {
        std::string error;
        EXPECT_FALSE(Station::FromJson(Link(c.living), &error)) << c.living;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

} // namespace
} // namespace kestro::sim
