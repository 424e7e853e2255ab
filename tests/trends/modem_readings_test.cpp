// Each modem reading's decode: what the status view shows and what is kept,
// from answers written out of the models' status-loop layouts.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "trends/modem_readings.h"

namespace kestro {
namespace {

constexpr auto F710 = ModemFamily::M710;
constexpr auto F450 = ModemFamily::M450;
constexpr auto F410 = ModemFamily::M410;
constexpr auto Ok = SampleStatus::Ok;
constexpr auto Unl = SampleStatus::Unlocked;
constexpr auto Above = SampleStatus::AboveRange;
constexpr auto NA = SampleStatus::NotAvailable;
constexpr auto Ref = SampleStatus::Refused;
constexpr auto None = SampleStatus::NoAnswer;

struct Case {
    ModemFamily family;
    Reading reading;
    const char* reply;
    const char* shown;
    Colour colour;
    SampleStatus status;
    std::optional<double> value;
};

TEST(ModemReadings, EachAnswerShownAndKept)
{
    const Colour W = Colours::White, Y = Colours::Yellow, L = Colours::Lime, R = Colours::Red;
    const Case cases[] = {
        // Eb/No: four characters; "99.9" unlocked, "+016" the top of the range.
        {F710, Reading::EbNo, "=07.3", "7.3 dB", W, Ok, 7.3},
        {F450, Reading::EbNo, "=12.5", "12.5 dB", W, Ok, 12.5},
        {F450, Reading::EbNo, "=05.2", "5.2 dB", W, Ok, 5.2},
        {F710, Reading::EbNo, "=99.9", "Unlocked", W, Unl, std::nullopt},
        {F450, Reading::EbNo, "=+016", "> 16 dB", W, Above, 16.0},
        {F450, Reading::EbNo, "=ab.c", "ab.c dB", W, NA, std::nullopt},
        // The 410 shows up to eight characters as sent, and any "+0" as its top.
        {F410, Reading::EbNo, "=07.3", "07.3 dB", W, Ok, 7.3},
        {F410, Reading::EbNo, "=+016", "> 16 dB", W, Above, 16.0},
        {F410, Reading::EbNo, "=99.9", "Unlocked", W, Unl, std::nullopt},
        // Frequency offset: five characters, a sign first.
        {F710, Reading::FreqOffset, "=+01.2", "+ 1.2 kHz", W, Ok, 1.2},
        {F450, Reading::FreqOffset, "=-12.5", "-12.5 kHz", W, Ok, -12.5},
        {F450, Reading::FreqOffset, "=99999", "Unlocked", W, Unl, std::nullopt},
        // BER: mantissa, "E", the power of ten below one.
        {F710, Reading::Ber, "=1.5E7", "1.5 E-7", W, Ok, 1.5e-7},
        {F450, Reading::Ber, "=1.0E5", "1.0 E-5", W, Ok, 1.0e-5},
        {F410, Reading::Ber, "=99999", "Unlocked", W, Unl, std::nullopt},
        // Buffer fill: two characters, "00" unlocked; the 410 keeps its leading zero.
        {F450, Reading::BufferFill, "=07", "7 %", W, Ok, 7.0},
        {F710, Reading::BufferFill, "=50", "50 %", W, Ok, 50.0},
        {F450, Reading::BufferFill, "=00", "Unlocked", W, Unl, std::nullopt},
        {F410, Reading::BufferFill, "=07", "07 %", W, Ok, 7.0},
        // Redundancy: on line 1, off line 0; the 410 shows every result on white.
        {F710, Reading::Online, "=1", "On line", W, Ok, 1.0},
        {F450, Reading::Online, "=0", "Off line", Y, Ok, 0.0},
        {F410, Reading::Online, "=0", "Off line", W, Ok, 0.0},
        {F450, Reading::Online, "=7", "Invalid code received: =7", W, NA, std::nullopt},
        {F710, Reading::Online, "=7", "Invalid code received: 7", W, NA, std::nullopt},
        // Tx carrier: the 710 and the 450 number external control and RTI the other way round.
        {F710, Reading::CarrierOn, "=1", "On", L, Ok, 1.0},
        {F710, Reading::CarrierOn, "=0", "Off", Y, Ok, 0.0},
        {F710, Reading::CarrierOn, "=2", "Under RTI control", Y, NA, std::nullopt},
        {F710, Reading::CarrierOn, "=3", "Off by External Control", R, Ok, 0.0},
        {F450, Reading::CarrierOn, "=2", "Off by External Control", R, Ok, 0.0},
        {F450, Reading::CarrierOn, "=3", "Under RTI control", Y, NA, std::nullopt},
        {F410, Reading::CarrierOn, "=3", "Other: 3", R, NA, std::nullopt},
        {F450, Reading::CarrierOn, "=9", "Other: 9", R, NA, std::nullopt},
        // Coarse AGC (the 450 family): the figure and " %".
        {F450, Reading::Agc, "=45", "45 %", W, Ok, 45.0},
        // Remote Eb/No and the power increase (uplink power control).
        {F710, Reading::RemoteEbNo, "=09.1", "9.1 dB", W, Ok, 9.1},
        {F450, Reading::RemoteEbNo, "=xx.x", "Not available", W, NA, std::nullopt},
        {F450, Reading::RemoteEbNo, "=99.9", "Unlocked", W, Unl, std::nullopt},
        {F710, Reading::RemoteEbNo, "=16.0", "> 16 dB", W, Above, 16.0},
        {F450, Reading::PowerIncrease, "=2.5", "2.5 dB", W, Ok, 2.5},
        {F710, Reading::PowerIncrease, "=x.x", "Not available", W, NA, std::nullopt},
        // The 710's receive level (thirteen characters of text) and temperature.
        {F710, Reading::RxLevel, "=-45.0 dBm    ", "-45.0 dBm    ", W, Ok, -45.0},
        {F710, Reading::RxLevel, "=no signal    ", "no signal    ", W, NA, std::nullopt},
        {F710, Reading::Temperature, "=038", "038", W, Ok, 38.0},
        // What was not answered: refused, or timed out.
        {F450, Reading::EbNo, "*Not permitted", "Not permitted", W, Ref, std::nullopt},
        {F710, Reading::Ber, "?Invalid args", "Invalid args", W, Ref, std::nullopt},
        {F450, Reading::FreqOffset, "TNo comms", "No comms", W, None, std::nullopt},
        {F710, Reading::Online, "TNo comms", "No comms", Y, None, std::nullopt},
        {F410, Reading::Online, "TNo comms", "No comms", W, None, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ReadingName(c.reading)) + " " + c.reply);
        const Decoded d = DecodeReading(c.family, c.reading, c.reply);
        EXPECT_EQ(d.text, c.shown);
        EXPECT_EQ(d.colour, c.colour);
        EXPECT_EQ(d.status, c.status);
        ASSERT_EQ(d.value.has_value(), c.value.has_value());
        if (c.value) {
            EXPECT_NEAR(*d.value, *c.value, std::abs(*c.value) * 1e-9);
        }
    }
}

// The alarm point's place in each model's configuration text.
TEST(ModemReadings, EbNoAlarmPointFromTheConfiguration)
{
    auto body = [](std::size_t at, const std::string& point) {
        std::string text(120, '0');
        text.replace(at - 1, point.size(), point);
        return "=" + text;
    };
    struct Row {
        ModemFamily family;
        std::size_t at;
    } rows[] = {{F710, 67}, {F450, 52}, {F410, 48}};
    for (const Row& r : rows) {
        const Decoded d = DecodeEbNoAlarm(r.family, body(r.at, "06.5"));
        EXPECT_EQ(d.status, Ok);
        ASSERT_TRUE(d.value);
        EXPECT_DOUBLE_EQ(*d.value, 6.5);
        EXPECT_EQ(DecodeEbNoAlarm(r.family, "=short").status, NA);
    }
    EXPECT_EQ(DecodeEbNoAlarm(F450, "TNo comms").status, None);
}

TEST(ModemReadings, ModelsAndWhatTheirLoopsRead)
{
    struct Row {
        const char* eid;
        std::optional<SampledModel> model;
        std::vector<std::string> commands;
    } rows[] = {
        {"=0710000000", SampledModel{F710, "710", true},
         {"EBN?", "RFO?", "BER?", "BFS?", "RED?", "RSL?", "TMP?", "TXO?", "REB?", "PLI?", "MGC?"}},
        {"=045011", SampledModel{F450, "450", false}, {"EBN?", "RFO?", "BER?", "BFS?", "RED?", "AGC?", "TXO?", "MGC?"}},
        {"=545011", SampledModel{F450, "450T", true},
         {"EBN?", "RFO?", "BER?", "BFS?", "RED?", "AGC?", "TXO?", "REB?", "PLI?", "MGC?"}},
        {"=045012", SampledModel{F450, "450R", false}, {"EBN?", "RFO?", "BER?", "BFS?", "RED?", "AGC?", "TXO?", "MGC?"}},
        {"=04101", SampledModel{F410, "410", false}, {"EBN?", "RFO?", "BER?", "BFS?", "RED?", "TXO?", "MGC?"}},
        {"=51202", SampledModel{F410, "5120", false}, {"EBN?", "RFO?", "BER?", "BFS?", "RED?", "TXO?", "MGC?"}},
        {"=0999", std::nullopt, {}},
        {"*Not permitted", std::nullopt, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.eid);
        const auto m = ModemModelFor(r.eid);
        EXPECT_EQ(m, r.model);
        if (!m) continue;
        std::vector<std::string> got;
        for (const QualityQuery& q : QualityQueries(*m)) got.emplace_back(q.command);
        EXPECT_EQ(got, r.commands);
    }
}

} // namespace
} // namespace kestro
