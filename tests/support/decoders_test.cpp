// Fault and event codes in words, log entries as lines, status colours.
#include <gtest/gtest.h>

#include <string>

#include "support/clock.h"
#include "support/support6.h"

namespace kestro {
namespace {

using Decoder = FaultText (*)(const std::string&);

// The table name only labels failure messages; decode is the function under test.
struct FaultCase {
    const char* table;
    Decoder decode;
    std::string code, text;
    int severity;
};

// The unit table reads only the first character, so "7xyz" decodes. Unknown codes echo the whole
// input, and the spelling of the invalid-code text differs between tables. Unknown codes are
// faults in the unit and tx tables but alarms in the open network table.
TEST(FaultDecoders, TextsAndSeverities)
{
    const FaultCase cases[] = {
        {"unit", UnitFaultText, "0", "OK", SeverityOK},
        {"unit", UnitFaultText, "2", "PSU fault, 12V", SeverityFault},
        {"unit", UnitFaultText, "5", "PSU fault, -12V", SeverityFault},
        {"unit", UnitFaultText, "9", "Power cal checksum error", SeverityFault},
        {"unit", UnitFaultText, "A", "FPGA main chain load fail", SeverityFault},
        {"unit", UnitFaultText, "E", "Demux FPGA load fail", SeverityFault},
        {"unit", UnitFaultText, "7xyz", "Tx synthesizer lock", SeverityFault}, // first character only
        {"unit", UnitFaultText, "Z", "Invalid code rcvd: Z", SeverityFault},
        {"unit", UnitFaultText, "a", "Invalid code rcvd: a", SeverityFault},
        {"unit", UnitFaultText, "F12", "Invalid code rcvd: F12", SeverityFault},
        {"unit", UnitFaultText, "", "Invalid code rcvd: ", SeverityFault},
        {"tx", TxFaultText, "0", "Tx traffic OK", SeverityOK},
        {"tx", TxFaultText, "1", "No clock from terr. interface", SeverityFault},
        {"tx", TxFaultText, "4", "AUPC upper limit reached", SeverityFault},
        {"tx", TxFaultText, "5", "Invalid code recvd: 5", SeverityFault},
        {"open network", OpenNetworkFaultText, "0", "OK", SeverityOK},
        {"open network", OpenNetworkFaultText, "1", "Loss of TX frame", SeverityFault},
        {"open network", OpenNetworkFaultText, "2", "BER alarm", SeverityAlarm},
        {"open network", OpenNetworkFaultText, "3", "Loss of Tx multiframe", SeverityFault},
        {"open network", OpenNetworkFaultText, "6", "IBS satellite alarm", SeverityAlarm},
        {"open network", OpenNetworkFaultText, "A", "IDR Rx BWA4", SeverityAlarm},
        {"open network", OpenNetworkFaultText, "E", "IDR Tx BWA4", SeverityAlarm},
        {"open network", OpenNetworkFaultText, "Z", "Invalid code recvd: Z", SeverityAlarm},
    };
    // Both fields are checked, so a right text with a wrong severity still fails.
    for (const auto& c : cases) {
        const FaultText f = c.decode(c.code);
        EXPECT_EQ(f.text, c.text) << c.table << " \"" << c.code << '"';
        EXPECT_EQ(f.severity, c.severity) << c.table << " \"" << c.code << '"';
    }
}

// The current model is shared state read by RxFaultText and EventLogLine. Resetting it before and
// after each test keeps one test's choice from leaking into the next.
class ModelFixture : public ::testing::Test {
protected:
    void SetUp() override { SetCurrentModemModel(0, RxFaultCodes::Common); }
    void TearDown() override { SetCurrentModemModel(0, RxFaultCodes::Common); }
};

using RxFaultTextTest = ModelFixture;

// The log line test shows model 0 with Extended codes giving "Demux", so it is the second argument
// that picks the table for codes 2 to 5.
TEST_F(RxFaultTextTest, CodesTwoToFiveDependOnTheActiveModemScreen)
{
    const struct { std::string code, text710, textOther; } cases[] = {
        {"0", "Rx traffic OK", "Rx traffic OK"},
        {"1", "Demodulator unlocked", "Demodulator unlocked"},
        {"2", "AGC Alarm - signal level out of range", "AGC Alarm - high signal level"},
        {"3", "Demux", "Frame sync lost (PAXEL or RS)"},
        {"4", "spare", "Buffer underflow"},
        {"5", "Buffer slip", "Buffer overflow"},
        {"6", "AIS detected on incoming data", "AIS detected on incoming data"},
        {"8", "Buffer clock activity", "Buffer clock activity"},
        {"9", "Invalid code recvd: 9", "Invalid code recvd: 9"},
    };
    // This confirms SetUp's reset before any case changes the model.
    EXPECT_EQ(CurrentModemModel(), 0);
    for (const auto& c : cases) {
        SetCurrentModemModel(710, RxFaultCodes::Extended);
        EXPECT_EQ(RxFaultText(c.code).text, c.text710) << c.code;
        SetCurrentModemModel(450, RxFaultCodes::Common);
        EXPECT_EQ(RxFaultText(c.code).text, c.textOther) << c.code;
        SetCurrentModemModel(0, RxFaultCodes::Common);
        EXPECT_EQ(RxFaultText(c.code).text, c.textOther) << c.code;
        // Severity is checked for the last setting only: code 0 is OK, and every other code,
        // including the invalid 9, is a fault.
        EXPECT_EQ(RxFaultText(c.code).severity, c.code == "0" ? SeverityOK : SeverityFault) << c.code;
    }
}

// The whole text must be a known number, so "2x" and "-1" are rejected rather than read by their
// leading digits.
TEST(InfoEventText, WholeTextIsTheNumber)
{
    const struct { std::string code, text; } cases[] = {
        {"0", "Power off"}, {"1", "Power on"}, {"2", "Log cleared"}, {"3", "Global config change"},
        {"4", "Redundancy config change"}, {"7", "Invalid code recvd: 7"},
        {"x", "Invalid code recvd: x"}, {"2x", "Invalid code recvd: 2x"}, {"", "Invalid code recvd: "},
        {"-1", "Invalid code recvd: -1"},
    };
    for (const auto& c : cases) EXPECT_EQ(InfoEventText(c.code), c.text) << '"' << c.code << '"';
}

// The fake clock is never set here, so every date in the expected lines comes from the entries
// themselves.
class LogLineTest : public ModelFixture {
protected:
    FakeClock clock;
    ScopedClock scoped{clock};
};

// The layout, traced from "F12050301140322", is: kind F (fault), group 1 (Unit), code 2, ddmmyy
// 050301, then hhmmss 140322. Group 4 decodes its code as an info event. An unknown kind or group
// leaves its word empty but still gives a line. A leading '0' or an empty entry gives no line.
TEST_F(LogLineTest, EventEntriesBecomeDateTimeAndDescription)
{
    constexpr auto Common = RxFaultCodes::Common, Extended = RxFaultCodes::Extended;
    const struct { RxFaultCodes codes; std::string entry, line; } cases[] = {
        {Common, "F12050301140322", "05 Mar 2001  14:03:22  Unit fault, PSU fault, 12V"},
        {Common, "C12050301140322", "05 Mar 2001  14:03:22  Unit clear, PSU fault, 12V"},
        {Common, "I42050301140322", "05 Mar 2001  14:03:22  Log cleared"},
        {Common, "F42050301140322", "05 Mar 2001  14:03:22  fault, Log cleared"},
        {Extended, "F23311298235959", "31 Dec 1998  23:59:59  RX traffic fault, Demux"},
        {Common, "F23311298235959", "31 Dec 1998  23:59:59  RX traffic fault, Frame sync lost (PAXEL or RS)"},
        {Common, "C30010100000000", "01 Jan 2000  00:00:00  TX traffic clear, Tx traffic OK"},
        {Common, "F52050301140322", "05 Mar 2001  14:03:22  Open Network fault, BER alarm"},
        {Common, "F1Z050301140322", "05 Mar 2001  14:03:22  Unit fault, Invalid code rcvd: Z"},
        {Common, "F92050301140322", "05 Mar 2001  14:03:22  fault, "},    // unknown group
        {Common, "X12050301140322", "05 Mar 2001  14:03:22  Unit PSU fault, 12V"}, // unknown kind
        {Common, "F1205xx01256161", "date  25:61:61  Unit fault, PSU fault, 12V"},
        {Common, "012050301140322", ""},
        {Common, "000000000000000", ""},
        {Common, "", ""},
    };
    for (const auto& c : cases) {
        // This is set per case because the rx text depends on it, and the fixture resets it
        // afterwards.
        SetCurrentModemModel(0, c.codes);
        EXPECT_EQ(EventLogLine(c.entry), c.line) << '"' << c.entry << '"';
    }
}

// The figures are split 4, 4, 3 and 3 digits, followed by ddmmyy and hhmmss. Both rejected
// non-empty entries have '0' as their third character.
TEST_F(LogLineTest, StatisticsEntriesGroupTheFigures)
{
    EXPECT_EQ(StatsLogLine("12345678901234050301140322"), "05 Mar 2001  14:03:22  1234 5678 901 234");
    EXPECT_EQ(StatsLogLine("12045678901234050301140322"), "");
    EXPECT_EQ(StatsLogLine("99099999999999999999999999"), "");
    EXPECT_EQ(StatsLogLine(""), "");
}

TEST_F(LogLineTest, ShortOrGarbledEntriesGiveALineWithoutFailing)
{
    // What the unit sent stays visible; nothing is read past the end.
    EXPECT_EQ(EventLogLine("F1"), "date   ::  Unit fault, Invalid code rcvd: ");
    // Only "0503" is left for the date, so the date shows "date", and the missing time gives " ::"
    // as in TimeText.
    EXPECT_EQ(EventLogLine("F120503"), "date   ::  Unit fault, PSU fault, 12V");
    // Missing figure groups become empty fields, leaving the trailing blanks.
    EXPECT_EQ(StatsLogLine("1234567"), "date   ::  1234 567  ");
}

// StateDigitColour reads the first character. The other two read a position counted from 1, and
// each of the three maps 0, 1 and 2 onto its own colours.
TEST(StatusColours, CharactersMapToThePalette)
{
    const struct { char c; Colour state, alarm, warn; } cases[] = {
        {'0', Colours::Green, Colours::Lime, Colours::Yellow},
        {'1', Colours::Lime, Colours::Red, Colours::Lime},
        {'2', Colours::Yellow, Colours::Fuchsia, Colours::Fuchsia},
        {'X', Colours::Gray, Colours::Gray, Colours::Gray},
        {'x', Colours::Fuchsia, Colours::Fuchsia, Colours::Fuchsia},
        {' ', Colours::Fuchsia, Colours::Fuchsia, Colours::Fuchsia},
    };
    for (const auto& c : cases) {
        // The tested character sits at position 2, the middle of "9c9".
        const std::string status = std::string("9") + c.c + "9";
        EXPECT_EQ(StateDigitColour(std::string(1, c.c) + "99"), c.state) << c.c;
        EXPECT_EQ(AlarmDigitColour(status, 2), c.alarm) << c.c;
        EXPECT_EQ(WarnDigitColour(status, 2), c.warn) << c.c;
    }
    // Positions outside the text and empty texts are unknown characters.
    EXPECT_EQ(StateDigitColour(""), Colours::Fuchsia);
    // Position 0 is treated like one past the end.
    EXPECT_EQ(AlarmDigitColour("0", 0), Colours::Fuchsia);
    EXPECT_EQ(AlarmDigitColour("0", 5), Colours::Fuchsia);
    EXPECT_EQ(WarnDigitColour("", 1), Colours::Fuchsia);
}

// The presence colours tell a non-empty text from an empty one.
TEST(StatusColours, FlagsPresenceAndSeverity)
{
    EXPECT_EQ(DisabledTextColour(true), Colours::Gray);
    EXPECT_EQ(DisabledTextColour(false), Colours::Black);
    EXPECT_EQ(PresenceColour("x"), Colours::Lime);
    EXPECT_EQ(PresenceColour(""), Colours::Green);
    EXPECT_EQ(PresenceHighlight("x"), Colours::Aqua);
    EXPECT_EQ(PresenceHighlight(""), Colours::Silver);
    EXPECT_EQ(SeverityColour(SeverityOK), Colours::Lime);
    EXPECT_EQ(SeverityColour(SeverityAlarm), Colours::Yellow);
    EXPECT_EQ(SeverityColour(SeverityFault), Colours::Red);
    // An invalid unit code's fault severity carries through to red.
    EXPECT_EQ(SeverityColour(UnitFaultText("Z").severity), Colours::Red);
}

} // namespace
} // namespace kestro
