// The modems' one-character fault and event codes in the operator's words, and
// the status characters' display colours.
#include <cstddef>
#include <span>
#include <string>

#include "support/support6.h"
#include "support/text.h"

namespace kestro {

namespace {

// This is written only by SetCurrentModemModel and read only by CurrentModemModel. Nothing in this
// file decodes by it.
int currentModemModel = 0;
// This picks the Rx table that RxFaultText uses. It stays Common until SetCurrentModemModel is
// called.
RxFaultCodes currentRxCodes = RxFaultCodes::Common;

struct CodeRow {
    char code;
    const char* text;
    int severity;
};

// This is one code set: its rows, plus what Decode returns for a character that no row matches.
struct FaultTable {
    std::span<const CodeRow> rows;
    const char* invalidText; // followed by the code text as received
    int invalidSeverity;
};

// The unit table's invalid-code text says "rcvd", the others "recvd": saved event
// logs carry both spellings, so neither is tidied up.
constexpr CodeRow unitRows[] = {
    {'0', "OK", SeverityOK},
    {'1', "PSU fault, 5V", SeverityFault},
    {'2', "PSU fault, 12V", SeverityFault},
    {'3', "PSU fault, -5V", SeverityFault},
    {'4', "PSU fault, 18V", SeverityFault},
    {'5', "PSU fault, -12V", SeverityFault},
    {'6', "RAM load fail", SeverityFault},
    {'7', "Tx synthesizer lock", SeverityFault},
    {'8', "Rx synthesizer", SeverityFault},
    {'9', "Power cal checksum error", SeverityFault},
    {'A', "FPGA main chain load fail", SeverityFault},
    {'B', "Turbo FPGA load fail", SeverityFault},
    {'C', "Modem card FPGA load fail", SeverityFault},
    {'D', "Mux FPGA load fail", SeverityFault},
    {'E', "Demux FPGA load fail", SeverityFault},
};
// Every code in this set except '0' is a fault, so an unknown code is a fault too.
constexpr FaultTable unitTable{unitRows, "Invalid code rcvd: ", SeverityFault};

constexpr CodeRow txRows[] = {
    {'0', "Tx traffic OK", SeverityOK},
    {'1', "No clock from terr. interface", SeverityFault},
    {'2', "Tx FIFO slip", SeverityFault},
    {'3', "AIS detected on incoming data", SeverityFault},
    {'4', "AUPC upper limit reached", SeverityFault},
};
constexpr FaultTable txTable{txRows, "Invalid code recvd: ", SeverityFault};

// The extended set gives codes 2 to 8 meanings of their own.
constexpr CodeRow rxExtendedRows[] = {
    {'0', "Rx traffic OK", SeverityOK},
    {'1', "Demodulator unlocked", SeverityFault},
    {'2', "AGC Alarm - signal level out of range", SeverityFault},
    {'3', "Demux", SeverityFault},
    {'4', "spare", SeverityFault},
    {'5', "Buffer slip", SeverityFault},
    {'6', "AIS detected on incoming data", SeverityFault},
    {'7', "Eb/No threshold exceeded", SeverityFault},
    {'8', "Buffer clock activity", SeverityFault},
};
// This differs from rxTable only in codes 2 to 5. The invalid text and severity are the same.
constexpr FaultTable rxExtendedTable{rxExtendedRows, "Invalid code recvd: ", SeverityFault};

constexpr CodeRow rxRows[] = {
    {'0', "Rx traffic OK", SeverityOK},
    {'1', "Demodulator unlocked", SeverityFault},
    {'2', "AGC Alarm - high signal level", SeverityFault},
    {'3', "Frame sync lost (PAXEL or RS)", SeverityFault},
    {'4', "Buffer underflow", SeverityFault},
    {'5', "Buffer overflow", SeverityFault},
    {'6', "AIS detected on incoming data", SeverityFault},
    {'7', "Eb/No threshold exceeded", SeverityFault},
    {'8', "Buffer clock activity", SeverityFault},
};
constexpr FaultTable rxTable{rxRows, "Invalid code recvd: ", SeverityFault};

// Framed-interface alarms: only the frame losses are faults.
constexpr CodeRow openNetworkRows[] = {
    {'0', "OK", SeverityOK},
    {'1', "Loss of TX frame", SeverityFault},
    {'2', "BER alarm", SeverityAlarm},
    {'3', "Loss of Tx multiframe", SeverityFault},
    {'4', "Tx signalling AIS", SeverityAlarm},
    {'5', "Tx remote alarm", SeverityAlarm},
    {'6', "IBS satellite alarm", SeverityAlarm},
    {'7', "IDR Rx BWA1", SeverityAlarm},
    {'8', "IDR Rx BWA2", SeverityAlarm},
    {'9', "IDR Rx BWA3", SeverityAlarm},
    {'A', "IDR Rx BWA4", SeverityAlarm},
    {'B', "IDR Tx BWA1", SeverityAlarm},
    {'C', "IDR Tx BWA2", SeverityAlarm},
    {'D', "IDR Tx BWA3", SeverityAlarm},
    {'E', "IDR Tx BWA4", SeverityAlarm},
};
// Unlike the other sets, an unknown code here is only an alarm, which matches most of this set's
// rows.
constexpr FaultTable openNetworkTable{openNetworkRows, "Invalid code recvd: ", SeverityAlarm};

// Only the character at position 1 of code is compared, and the first matching row wins. With no
// match, the whole code is appended to the invalid text: "Z" decoded against unitTable gives
// "Invalid code rcvd: Z" with SeverityFault.
FaultText Decode(const FaultTable& table, const std::string& code)
{
    const char c = At(code, 1);
    for (const auto& row : table.rows)
        if (row.code == c) return {row.text, row.severity};
    return {table.invalidText + code, table.invalidSeverity};
}

// These are the info events of log group '4'. InfoEventText matches them by whole-number value,
// not by character.
struct InfoRow {
    int value;
    const char* text;
};
constexpr InfoRow infoRows[] = {
    {0, "Power off"},
    {1, "Power on"},
    {2, "Log cleared"},
    {3, "Global config change"},
    {4, "Redundancy config change"},
};

// Each word ends in ", " so that the fault description can follow it directly.
struct KindRow {
    char kind;
    const char* word;
};
constexpr KindRow kindRows[] = {
    {'F', "fault, "},
    {'C', "clear, "},
};

// describe is a plain function pointer, so the lambdas in the table below must not capture
// anything.
struct GroupRow {
    char group;
    const char* prefix;
    std::string (*describe)(const std::string& code);
};
// Each describer except InfoEventText keeps only the text of the FaultText and drops its severity.
// Group '2' decodes through RxFaultText, so it depends on the Rx set last given to
// SetCurrentModemModel.
constexpr GroupRow groupRows[] = {
    {'1', "Unit ", [](const std::string& c) { return UnitFaultText(c).text; }},
    {'2', "RX traffic ", [](const std::string& c) { return RxFaultText(c).text; }},
    {'3', "TX traffic ", [](const std::string& c) { return TxFaultText(c).text; }},
    {'4', "", [](const std::string& c) { return InfoEventText(c); }},
    {'5', "Open Network ", [](const std::string& c) { return OpenNetworkFaultText(c).text; }},
};

struct ColourRow {
    char c;
    Colour colour;
};

// The rows are scanned in order. An unknown character, or one that At returns for a position past
// the text, gets Fuchsia.
Colour ColourOf(std::span<const ColourRow> rows, char c)
{
    for (const auto& row : rows)
        if (row.c == c) return row.colour;
    return Colours::Fuchsia; // a character no table knows
}

constexpr ColourRow stateColours[] = {
    {'0', Colours::Green}, {'1', Colours::Lime}, {'2', Colours::Yellow}, {'X', Colours::Gray},
};
constexpr ColourRow alarmColours[] = {
    {'0', Colours::Lime}, {'1', Colours::Red}, {'X', Colours::Gray},
};
constexpr ColourRow warnColours[] = {
    {'0', Colours::Yellow}, {'1', Colours::Lime}, {'X', Colours::Gray},
};

} // namespace

int CurrentModemModel() { return currentModemModel; }
// The model and the Rx code set are always set together. Only the code set changes what later
// RxFaultText calls return.
void SetCurrentModemModel(int model, RxFaultCodes codes)
{
    currentModemModel = model;
    currentRxCodes = codes;
}

FaultText UnitFaultText(const std::string& code) { return Decode(unitTable, code); }
FaultText TxFaultText(const std::string& code) { return Decode(txTable, code); }

// This reads the shared Rx set, so SetCurrentModemModel must have chosen Extended before extended
// codes decode with their own meanings.
FaultText RxFaultText(const std::string& code) { return RxFaultTextOf(code, currentRxCodes); }

// The caller picks the set explicitly here, so the result does not depend on the shared state.
// ModemFaultGroups uses this form.
FaultText RxFaultTextOf(const std::string& code, RxFaultCodes codes)
{
    return Decode(codes == RxFaultCodes::Extended ? rxExtendedTable : rxTable, code);
}

namespace {
// "=" and the unit, Tx, Rx and open-network groups, then the two characters every word ends with.
constexpr std::size_t OpenNetworkAnswerLength = 7;
} // namespace

// The length alone decides the set: a reply of exactly 7 characters is Extended, and any other
// length, shorter or longer, is Common.
RxFaultCodes RxFaultCodesOfAnswer(const std::string& reply)
{
    return reply.size() == OpenNetworkAnswerLength ? RxFaultCodes::Extended : RxFaultCodes::Common;
}

FaultText OpenNetworkFaultText(const std::string& code) { return Decode(openNetworkTable, code); }

std::vector<FaultGroup> ModemFaultGroups(const std::string& reply)
{
    const RxFaultCodes codes = RxFaultCodesOfAnswer(reply);
    // position is where the group's one code character sits in the reply. The decode pointers all
    // share one signature, so the Rx entry can pass on the set taken from the reply.
    struct Group {
        long position;
        const char* name;
        FaultText (*decode)(const std::string& code, RxFaultCodes codes);
        bool openNetwork; // only in a word that carries the open-network group
    };
    static constexpr Group groups[] = {
        {2, "Unit", [](const std::string& c, RxFaultCodes) { return UnitFaultText(c); }, false},
        {3, "TX", [](const std::string& c, RxFaultCodes) { return TxFaultText(c); }, false},
        {4, "RX", [](const std::string& c, RxFaultCodes set) { return RxFaultTextOf(c, set); }, false},
        {5, "ONet", [](const std::string& c, RxFaultCodes) { return OpenNetworkFaultText(c); }, true},
    };
    std::vector<FaultGroup> found;
    // A reply whose position 1 is not '=' yields no groups at all, not even invalid-code faults.
    if (At(reply, 1) != '=') return found;
    for (const Group& g : groups) {
        // The open-network group is read only from a 7-character reply. A group whose position
        // lies past the end of a short reply is skipped instead of being decoded as an invalid
        // code.
        if ((g.openNetwork && codes != RxFaultCodes::Extended) || g.position > static_cast<long>(reply.size())) continue;
        FaultText f = g.decode(Mid(reply, g.position, 1), codes);
        // Only groups that are not OK are returned, and an invalid code counts as not OK. For
        // "=0300" followed by two characters, only TX is returned, as "AIS detected on incoming
        // data".
        if (f.severity != SeverityOK) found.push_back({g.name, std::move(f)});
    }
    return found;
}

// ReadWhole accepts leading blanks and a sign, but nothing after the digits. So "3" gives "Global
// config change", while "9", "3x" and "" all give the invalid text followed by the code.
std::string InfoEventText(const std::string& code)
{
    int errorPos = 0;
    const int value = ReadWhole(code, errorPos);
    if (errorPos == 0)
        for (const auto& row : infoRows)
            if (row.value == value) return row.text;
    return "Invalid code recvd: " + code;
}

// A '0' kind marks an empty log slot, which gives an empty line. An unknown kind leaves the kind
// word empty. An unknown group leaves just the kind word. For an entry starting "F13", the
// description is "Unit fault, PSU fault, -5V". The date and time come from the Range spans 4 to 9
// and 10 to 15.
std::string EventLogLine(const std::string& entry)
{
    // The emptiness check comes first, so At is never asked for position 1 of an empty entry.
    if (entry.empty() || At(entry, 1) == '0') return {};

    std::string kind;
    for (const auto& row : kindRows)
        if (row.kind == At(entry, 1)) kind = row.word;

    std::string description = kind;
    const std::string code = Mid(entry, 3, 1);
    // The code passed on is one character, so group '4' can only ever name the info events 0 to 9.
    for (const auto& row : groupRows)
        if (row.group == At(entry, 2)) description = row.prefix + kind + row.describe(code);

    return DateText(Range(entry, 4, 9)) + "  " + TimeText(Range(entry, 10, 15)) + "  " + description;
}

// A '0' at position 3 marks an empty statistics slot. Otherwise the four figure spans are joined
// with single spaces, followed by the date span 15 to 20 and the time span 21 to 26.
std::string StatsLogLine(const std::string& entry)
{
    if (entry.empty() || At(entry, 3) == '0') return {};
    const std::string figures = Range(entry, 1, 4) + " " + Range(entry, 5, 8) + " "
                                + Range(entry, 9, 11) + " " + Range(entry, 12, 14);
    return DateText(Range(entry, 15, 20)) + "  " + TimeText(Range(entry, 21, 26)) + "  " + figures;
}

// Like ColourOf, this gives Fuchsia for any severity that no row knows.
Colour SeverityColour(int severity)
{
    struct Row {
        int severity;
        Colour colour;
    };
    static constexpr Row rows[] = {
        {SeverityOK, Colours::Lime}, {SeverityAlarm, Colours::Yellow}, {SeverityFault, Colours::Red},
    };
    for (const auto& row : rows)
        if (row.severity == severity) return row.colour;
    return Colours::Fuchsia;
}

Colour StateDigitColour(const std::string& status) { return ColourOf(stateColours, At(status, 1)); }

// In this set, '0' (Lime) means no alarm and '1' (Red) means an alarm.
Colour AlarmDigitColour(const std::string& status, int position)
{
    return ColourOf(alarmColours, At(status, position));
}

// This is the reverse of the alarm digits: here '1' is Lime and '0' is Yellow.
Colour WarnDigitColour(const std::string& status, int position)
{
    return ColourOf(warnColours, At(status, position));
}

Colour DisabledTextColour(bool disabled) { return disabled ? Colours::Gray : Colours::Black; }
// Both presence functions give the first colour for an empty text and the second for any text at
// all, even a single space.
Colour PresenceColour(const std::string& text) { return text.empty() ? Colours::Green : Colours::Lime; }
Colour PresenceHighlight(const std::string& text) { return text.empty() ? Colours::Silver : Colours::Aqua; }

} // namespace kestro
