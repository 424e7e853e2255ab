/*
 * Simulates a station's units (modems of four kinds, a 1:N redundancy switch, ORNA and ZEL
 * transceivers), answering mnemonic queries and settings through Execute, which dispatches on the
 * family. A modem's configuration is one packed string laid out by its model's PackedField table.
 * That table builds the string, checks each setting and answers single-field queries, so MGC? and
 * the field commands agree. Executors try clock commands, then family commands, then the plain
 * values MakeUnit copies in. Configuration settings log a change and raise a flag that MGC?
 * clears. Logs are read destructively, five entries at a time.
 */
#include "sim/unit.h"

#include "protocol/modem_models.h"
#include "support/text.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>

namespace kestro::sim::detail {

namespace {

// ---------------------------------------------------------------------------
// Modem configuration: the "MGC?" body is the modem's whole configuration, and
// each setting command reads and writes its own positions of it.

enum class FieldKind { Digit, Number, Text, Filler };

// One field of the packed configuration. pos is 1-based and len is its width, so TFQ at pos 1, len
// 8 occupies the first eight characters. initial seeds BuildConfig, and kind selects the check
// SetPacked applies.
struct PackedField {
    const char* mnemonic; // empty for positions no command reaches
    int pos;
    int len;
    const char* initial;
    FieldKind kind;
    const char* allowed = ""; // Digit: the characters accepted
    double min = 0, max = 0;  // Number: range
    int decimals = 0;         // Number: written zero-padded to the field's width
};

// Runs without gaps from position 1 to 116, the last field starting at 115 with width 2.
// BuildConfig therefore gives the 710 a 116-character body.
constexpr PackedField k710Fields[] = {
    {"TFQ", 1, 8, "070.0000", FieldKind::Number, "", 50, 180, 4},
    {"TDR", 9, 9, "02048.000", FieldKind::Number, "", 2.4, 20000, 3},
    {"TFT", 18, 1, "1", FieldKind::Digit, "01234567"},
    {"TRS", 19, 1, "0", FieldKind::Digit, "01"},
    {"TCR", 20, 1, "1", FieldKind::Digit, "0123456"},
    {"TMD", 21, 1, "1", FieldKind::Digit, "01234"},
    {"TSI", 22, 1, "0", FieldKind::Digit, "01"},
    {"TSC", 23, 1, "1", FieldKind::Digit, "01"},
    {"TPL", 24, 4, "10.0", FieldKind::Number, "", 0, 25, 1},
    {"AUP", 28, 1, "0", FieldKind::Digit, "01"},
    {"APP", 29, 6, "006.03", FieldKind::Text},
    {"TCK", 35, 1, "0", FieldKind::Digit, "0123"},
    {"TXO", 36, 1, "1", FieldKind::Digit, "012"},
    {"TIT", 37, 1, "3", FieldKind::Digit, "0123456"},
    {"TTC", 38, 1, "3", FieldKind::Digit, "0123"},
    {"TFM", 39, 1, "0", FieldKind::Digit, "01234"},
    {"TIP", 40, 1, "7", FieldKind::Digit, "57"},
    {"RFQ", 41, 8, "070.0000", FieldKind::Number, "", 50, 180, 4},
    {"RDR", 49, 9, "02048.000", FieldKind::Number, "", 2.4, 20000, 3},
    {"RFT", 58, 1, "1", FieldKind::Digit, "01234567"},
    {"RRS", 59, 1, "0", FieldKind::Digit, "01"},
    {"RCR", 60, 1, "1", FieldKind::Digit, "0123456"},
    {"RMD", 61, 1, "1", FieldKind::Digit, "01234"},
    {"RSI", 62, 1, "0", FieldKind::Digit, "01"},
    {"RDS", 63, 1, "1", FieldKind::Digit, "01"},
    {"RSW", 64, 2, "30", FieldKind::Number, "", 1, 30, 0},
    {"RCK", 66, 1, "0", FieldKind::Digit, "0123"},
    {"EBA", 67, 4, "04.0", FieldKind::Number, "", 0, 16, 1},
    {"RBS", 71, 5, "04096", FieldKind::Number, "", 0, 99999, 0},
    {"RIT", 76, 1, "3", FieldKind::Digit, "0123456"},
    {"RTC", 77, 1, "3", FieldKind::Digit, "0123"},
    {"RFM", 78, 1, "0", FieldKind::Digit, "01234"},
    {"RIP", 79, 1, "7", FieldKind::Digit, "57"},
    {"EFM", 80, 1, "0", FieldKind::Digit, "012"},
    {"ESA", 81, 4, "0000", FieldKind::Number, "", 0, 9999, 0},
    {"TST", 85, 1, "0", FieldKind::Digit, "01234567"},
    {"MSK", 86, 6, "000000", FieldKind::Text},
    {"", 92, 1, "0", FieldKind::Filler},
    {"SSI", 93, 1, "3", FieldKind::Digit, "0123456789"},
    {"RTE", 94, 1, "0", FieldKind::Digit, "01"},
    {"TTA", 95, 1, "0", FieldKind::Digit, "01"},
    {"ODU", 96, 1, "0", FieldKind::Digit, "01"},
    {"TBA", 97, 4, "0000", FieldKind::Text},
    {"RBA", 101, 4, "0000", FieldKind::Text},
    {"TVL", 105, 4, "+0+0", FieldKind::Text},
    {"RVL", 109, 4, "+0+0", FieldKind::Text},
    {"", 113, 2, "00", FieldKind::Filler},
    {"", 115, 2, "xx", FieldKind::Filler},
};

// The 450's rate fields are eight wide, one less than the 710's, so 2048 is stored as "2048.000"
// rather than "02048.000". The body is 78 characters.
constexpr PackedField k450Fields[] = {
    {"TFQ", 1, 8, "070.0000", FieldKind::Number, "", 50, 180, 4},
    {"TDR", 9, 8, "2048.000", FieldKind::Number, "", 2.4, 8448, 3},
    {"TFT", 17, 1, "1", FieldKind::Digit, "012345678"},
    {"TCR", 18, 1, "3", FieldKind::Digit, "137"},
    {"TMD", 19, 1, "2", FieldKind::Digit, "123"},
    {"TSI", 20, 1, "0", FieldKind::Digit, "01"},
    {"TSC", 21, 1, "1", FieldKind::Digit, "01"},
    {"TPL", 22, 4, "10.0", FieldKind::Number, "", 0, 20, 1},
    {"TCK", 26, 1, "1", FieldKind::Digit, "123"},
    {"TXO", 27, 1, "1", FieldKind::Digit, "013"},
    {"RFQ", 28, 8, "070.0000", FieldKind::Number, "", 50, 180, 4},
    {"RDR", 36, 8, "2048.000", FieldKind::Number, "", 2.4, 8448, 3},
    {"RFT", 44, 1, "1", FieldKind::Digit, "012345678"},
    {"RCR", 45, 1, "3", FieldKind::Digit, "137"},
    {"RMD", 46, 1, "2", FieldKind::Digit, "123"},
    {"RSI", 47, 1, "0", FieldKind::Digit, "01"},
    {"RDS", 48, 1, "1", FieldKind::Digit, "01"},
    {"RSW", 49, 2, "30", FieldKind::Number, "", 1, 30, 0},
    {"RCK", 51, 1, "1", FieldKind::Digit, "01"},
    {"EBA", 52, 4, "04.0", FieldKind::Number, "", 0, 16, 1},
    {"RBS", 56, 1, "3", FieldKind::Digit, "12345"},
    {"ITF", 57, 1, "1", FieldKind::Digit, "1234"},
    {"FRM", 58, 1, "0", FieldKind::Digit, "01"},
    {"TST", 59, 1, "0", FieldKind::Digit, "012345"},
    {"IMP", 60, 1, "7", FieldKind::Digit, "57"},
    {"MSK", 61, 5, "00000", FieldKind::Text},
    {"ODU", 66, 1, "0", FieldKind::Digit, "01"},
    {"ESA", 67, 4, "0000", FieldKind::Number, "", 0, 9999, 0},
    {"AUP", 71, 1, "0", FieldKind::Digit, "01"},
    {"APP", 72, 6, "006.03", FieldKind::Text},
    {"SSI", 78, 1, "3", FieldKind::Digit, "0123456789"},
};

// A 66-character body, used by both the 410 and the 5120.
constexpr PackedField k410Fields[] = {
    {"TFQ", 1, 8, "070.0000", FieldKind::Number, "", 50, 180, 4},
    {"TDR", 9, 7, "064.000", FieldKind::Number, "", 2.4, 2048, 3},
    {"TCR", 16, 1, "1", FieldKind::Digit, "137"},
    {"TMD", 17, 1, "2", FieldKind::Digit, "12"},
    {"TSI", 18, 1, "0", FieldKind::Digit, "01"},
    {"TSC", 19, 1, "1", FieldKind::Digit, "01"},
    {"TPL", 20, 4, "10.0", FieldKind::Number, "", 0, 20, 1},
    {"TCK", 24, 1, "1", FieldKind::Digit, "123"},
    {"TXO", 25, 1, "1", FieldKind::Digit, "01"},
    {"RFQ", 26, 8, "070.0000", FieldKind::Number, "", 50, 180, 4},
    {"RDR", 34, 7, "064.000", FieldKind::Number, "", 2.4, 2048, 3},
    {"RCR", 41, 1, "1", FieldKind::Digit, "137"},
    {"RMD", 42, 1, "2", FieldKind::Digit, "12"},
    {"RSI", 43, 1, "0", FieldKind::Digit, "01"},
    {"RDS", 44, 1, "1", FieldKind::Digit, "01"},
    {"RSW", 45, 2, "30", FieldKind::Number, "", 1, 30, 0},
    {"RCK", 47, 1, "1", FieldKind::Digit, "01"},
    {"EBA", 48, 4, "04.0", FieldKind::Number, "", 0, 16, 1},
    {"RBS", 52, 1, "3", FieldKind::Digit, "12345"},
    {"ITF", 53, 1, "1", FieldKind::Digit, "123"},
    {"FRM", 54, 1, "0", FieldKind::Digit, "01"},
    {"TST", 55, 1, "0", FieldKind::Digit, "012345"},
    {"IMP", 56, 1, "7", FieldKind::Digit, "57"},
    {"MSK", 57, 5, "00000", FieldKind::Text},
    {"ODU", 62, 1, "0", FieldKind::Digit, "01"},
    {"ESA", 63, 4, "0000", FieldKind::Number, "", 0, 9999, 0},
};

// Everything that differs between modem kinds: the field table, factory texts, where each fault
// group sits in the fault word, and log sizes. The length of the fault text sets the fault word's
// width: six characters on the 710, four on the 410.
struct SimulatedModem {
    ModemKind kind;
    const PackedField* fields;
    std::size_t fieldCount;
    const char* identity;      // factory "EID?" text, ten characters
    const char* fault;         // fault word with no fault
    int unitPos, txPos, rxPos, onetPos, configPos; // 1-based in the fault word, 0 = none
    // The width that CID answers are padded or cut to, and the longest text CID= accepts.
    int cidLength;
    int eventCountDigits;      // "NUE?"
    // Without statistics, NUS, RNS and CAS are refused and AddStat fails.
    bool hasStats;
    const char* carrierOn;     // "TXO" values with the carrier on
};

// Fault positions are given in the order unit, tx, rx, onet, config. On the 710 they are 1, 2, 3,
// 4 and 6, so a configuration change sets the sixth character.
const SimulatedModem k710{ModemKind::M710, k710Fields, std::size(k710Fields), "0710000000", "000000",
                      1, 2, 3, 4, 6, 30, 3, true, "12"};
const SimulatedModem k450{ModemKind::M450, k450Fields, std::size(k450Fields), "0450110000", "00000",
                      1, 2, 3, 0, 5, 24, 2, true, "13"};
const SimulatedModem k410{ModemKind::M410, k410Fields, std::size(k410Fields), "0410100000", "0000",
                      1, 2, 3, 0, 4, 24, 2, false, "1"};
// The 5120 reuses the 410's table, positions and sizes; only its identity differs.
const SimulatedModem k5120{ModemKind::M5120, k410Fields, std::size(k410Fields), "5120100000", "0000",
                       1, 2, 3, 0, 4, 24, 2, false, "1"};

// The last return runs only for a value outside the enumeration, and falls back to the 710.
const SimulatedModem& ModelOf(ModemKind kind)
{
    switch (kind) {
    case ModemKind::M710: return k710;
    case ModemKind::M450: return k450;
    case ModemKind::M410: return k410;
    case ModemKind::M5120: return k5120;
    }
    return k710;
}

// Status readings the modem screens show; plain "=" + value answers.
struct PlainValue {
    const char* mnemonic;
    const char* value;
    const char* settable; // characters accepted by "XXX=" (one digit), empty = query only
};

// MakeUnit copies these into every modem's values, and PlainCommand answers them verbatim. The
// kind-specific tables below are added afterwards.
constexpr PlainValue kModemValues[] = {
    {"LRS", "1", "01"},          {"EBN", "09.5", ""},  {"RFO", "+01.2", ""},
    {"BER", "1.0E7", ""},        {"BFS", "50", ""},    {"SWR", "1.20", ""},
    {"SNO", "000012345", ""},    {"ESN", "00012345678", ""},
};
constexpr PlainValue k710Values[] = {
    {"TMP", "038", ""},          {"RSL", "-45.0 dBm    ", ""}, {"REB", "09.1", ""},
    {"PLI", "0.0", ""},          {"REF", "00010.000U", ""},
    {"DRL", "20000.00000002.40020000.00000002.400", ""},
};
constexpr PlainValue k450Values[] = {
    {"AGC", "45", ""}, {"REB", "09.1", ""}, {"PLI", "0.0", ""}, {"LBL", "1", ""}, {"LNB", "0", "01"},
};
constexpr PlainValue kSwitchValues[] = {
    {"LRS", "1", "01"}, {"SNO", "00012345", ""}, {"SWR", "2.05", ""},
};

// The ORNA's alarms, in "CAS?" order, as its event log names them.
constexpr const char* kOrnaAlarmNames[18] = {
    "24V", "20V", "12V", "10V", "5V", "-5V", "UP SYN LOCK", "UP IFLO LCK", "DN SYN LOCK",
    "DN IFLO LCK", "REF LOCK", "LNA CURRENT", "FAN CURRENT", "THERMAL WRN", "THERMAL SHT",
    "IIC BUS", "EEPROM", "BATT V",
};
// Alarms that concern one converter only: "X" when that converter is not fitted.
constexpr int kUpAlarms[] = {7, 8};
// Positions are 1-based in the 18-character CAS answer. Alarms 7 and 8 belong to the upconverter;
// 9, 10 and 12 belong to the downconverter.
constexpr int kDownAlarms[] = {9, 10, 12};

// Never shortens, so callers that need an exact width follow it with substr.
std::string PadRight(std::string s, std::size_t width)
{
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s;
}

// Strips spaces only, not tabs; an all-space text gives an empty string.
std::string Trim(const std::string& s)
{
    const auto b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

// A whole decimal number text (optional sign, digits, optional point and
// decimals), nothing else.
bool ParseNumber(const std::string& text, double& out)
{
    // The character walk accepts one optional sign, digits and at most one point. "+12.5" and "7."
    // pass, while "1e3", "." and "1.2.3" fail. strtod then reads the already checked text.
    const std::string t = Trim(text);
    if (t.empty()) return false;
    std::size_t i = 0;
    if (t[i] == '+' || t[i] == '-') ++i;
    bool digits = false, point = false;
    for (; i < t.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(t[i]))) digits = true;
        else if (t[i] == '.' && !point) point = true;
        else return false;
    }
    if (!digits) return false;
    out = std::strtod(t.c_str(), nullptr);
    return true;
}

// Zero-pads to the full width, counting sign and point. Fixed(70.5, 8, 4) is "070.5000" and
// Fixed(-5.02, 5, 1) is "-05.0". A value too large for the width comes out longer.
std::string Fixed(double v, int width, int decimals)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%0*.*f", width, decimals, v);
    return buf;
}

// Exactly one character, and it must be in allowed; an empty or longer value fails.
bool IsOneOf(const std::string& value, const char* allowed)
{
    return value.size() == 1 && std::string(allowed).find(value[0]) != std::string::npos;
}

// A value is on a step when it is a whole number of steps, within rounding.
bool OnStep(double v, double step)
{
    // 72.5 / 2.5 = 29 is on the 2.5 step, while 70.3 / 2.5 = 28.12 is not. The 1e-6 margin absorbs
    // binary rounding such as 0.3 / 0.1.
    const double n = v / step;
    return std::fabs(n - std::round(n)) < 1e-6;
}

// Checks the value by the field's kind and writes its canonical text into the field's positions;
// on failure u.config is unchanged. Numbers are range-checked with a 1e-9 margin and reformatted,
// so TFQ=70.5 stores "070.5000". Text whose reformatted width is wrong is rejected. Text fields
// need exactly the field's width, and fillers are never writable.
bool SetPacked(Unit& u, const PackedField& f, const std::string& value)
{
    std::string text;
    switch (f.kind) {
    case FieldKind::Digit:
        if (!IsOneOf(value, f.allowed)) return false;
        text = value;
        break;
    case FieldKind::Number: {
        double v = 0;
        if (!ParseNumber(value, v) || v < f.min - 1e-9 || v > f.max + 1e-9) return false;
        text = Fixed(v, f.len, f.decimals);
        if (static_cast<int>(text.size()) != f.len) return false;
        break;
    }
    case FieldKind::Text:
        if (static_cast<int>(value.size()) != f.len) return false;
        text = value;
        break;
    case FieldKind::Filler: return false;
    }
    // Pads a short configuration with '0' up to the field's end, so replace never reaches past the
    // string.
    if (static_cast<int>(u.config.size()) < f.pos + f.len - 1) u.config.resize(f.pos + f.len - 1, '0');
    u.config.replace(f.pos - 1, f.len, text);
    return true;
}

// Only modems have a field table. Filler entries are skipped, so their empty mnemonic never
// matches, not even an empty query.
const PackedField* FindField(const Unit& u, const std::string& mnemonic)
{
    if (u.family != Family::Modem) return nullptr;
    const auto& m = ModelOf(u.modemKind);
    for (std::size_t i = 0; i < m.fieldCount; ++i)
        if (m.fields[i].kind != FieldKind::Filler && mnemonic == m.fields[i].mnemonic) return &m.fields[i];
    return nullptr;
}

// Lays out the initial values in table order, padding any gap before a field with '0'. When a
// field starts at the current end, the replace count is zero and initial is appended; otherwise up
// to len characters are overwritten.
std::string BuildConfig(const SimulatedModem& m)
{
    std::string body;
    for (std::size_t i = 0; i < m.fieldCount; ++i) {
        const auto& f = m.fields[i];
        if (static_cast<int>(body.size()) < f.pos - 1) body.resize(f.pos - 1, '0');
        body.replace(f.pos - 1, std::min<std::size_t>(body.size() - (f.pos - 1), f.len), f.initial);
    }
    return body;
}

// ---------------------------------------------------------------------------
// Time and log entries.

std::string Two(int v)
{
    char buf[8];
    // Keeps the last two digits and wraps negatives: 2024 gives "24" and -1 gives "99".
    std::snprintf(buf, sizeof buf, "%02d", ((v % 100) + 100) % 100);
    return buf;
}

// The ORNA writes dates month first and every other family day first (see DateOrna). 7 March 2024
// is "070324" day first and "030724" month first.
std::string DDMMYY(const UnitTime& t) { return Two(t.day) + Two(t.month) + Two(t.year % 100); }
std::string MMDDYY(const UnitTime& t) { return Two(t.month) + Two(t.day) + Two(t.year % 100); }
std::string HHMMSS(const UnitTime& t) { return Two(t.hour) + Two(t.minute) + Two(t.second); }

bool DateOrna(const Unit& u) { return u.family == Family::Orna; }

// Six digits read as three two-digit numbers.
bool SixDigits(const std::string& v, int& a, int& b, int& c)
{
    // Exactly six ASCII digits, read in pairs: "123045" gives 12, 30 and 45.
    if (v.size() != 6 || !std::all_of(v.begin(), v.end(), [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)); }))
        return false;
    a = std::stoi(v.substr(0, 2));
    b = std::stoi(v.substr(2, 2));
    c = std::stoi(v.substr(4, 2));
    return true;
}

std::time_t SystemNow()
{
    return std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
}

// Moves the unit's clock so that it now shows the given local date and time.
void SetClockTo(Unit& u, const UnitTime& want)
{
    std::tm tm{};
    tm.tm_year = want.year - 1900;
    tm.tm_mon = want.month - 1;
    tm.tm_mday = want.day;
    tm.tm_hour = want.hour;
    tm.tm_min = want.minute;
    tm.tm_sec = want.second;
    // -1 lets mktime work out daylight saving for the wanted local time. mktime also rolls over
    // out-of-range days, so 31 February 2024 becomes 2 March.
    tm.tm_isdst = -1;
    const std::time_t target = std::mktime(&tm);
    // The unit keeps only an offset from system time, so its clock keeps running with the
    // system's. If mktime fails, the old offset stays.
    if (target != static_cast<std::time_t>(-1)) u.clockOffsetSec = static_cast<long long>(target - SystemNow());
}

// Blank entries that pad HandOut replies, as wide as real ones: 15 characters for a modem event,
// 26 for a statistic and 27 for an ORNA event.
std::string EmptyModemEvent() { return std::string(15, '0'); }
std::string EmptyModemStat() { return std::string(26, '0'); }
std::string EmptyOrnaEvent() { return "0" + std::string(26, ' '); }

std::string OrnaEventText(const Unit& u, const std::string& text)
{
    const auto t = NowAt(u);
    // The 27-character ORNA record: the text cut or padded to 13, a space, HHMMSS, a space, then
    // MMDDYY.
    return PadRight(text.substr(0, 13), 13) + " " + HHMMSS(t) + " " + MMDDYY(t);
}

void LogModemEvent(Unit& u, char kind, char group, char code)
{
    const auto t = NowAt(u);
    // Three code characters, then DDMMYY and HHMMSS, making 15 characters. Kind I, group 4, code 3
    // gives "I43" followed by the date and time.
    u.events.push_back(std::string{kind, group, code} + DDMMYY(t) + HHMMSS(t));
}

// Modems log I43 and set the fault word's configuration-change character when the model has one.
// The ORNA logs a record, and other families record nothing.
void LogConfigChange(Unit& u)
{
    if (u.family == Family::Modem) {
        LogModemEvent(u, 'I', '4', '3');
        const auto& m = ModelOf(u.modemKind);
        if (m.configPos > 0 && static_cast<int>(u.fault.size()) >= m.configPos) u.fault[m.configPos - 1] = '1';
    } else if (u.family == Family::Orna) {
        u.events.push_back(OrnaEventText(u, "I CONFIG CHG"));
    }
}

// Hands out the next five unread entries, padded with empty ones; refuses when
// nothing is left to read.
Answer HandOut(std::deque<std::string>& log, const std::string& empty)
{
    if (log.empty()) return Answer::Refuse();
    // Entries are removed from the front as they are sent, so each one is read once. With two
    // entries the reply is "2", e1, ",", e2, ",", and then three blank entries, each followed by a
    // comma.
    const std::size_t n = std::min<std::size_t>(5, log.size());
    std::string text(1, static_cast<char>('0' + n));
    for (std::size_t i = 0; i < 5; ++i) {
        if (i < n) {
            text += log.front();
            log.pop_front();
        } else {
            text += empty;
        }
        text += ',';
    }
    return Answer::Ok(text);
}

// Saturates at the width: two digits cap at 99 and any other width at 999. 150 events counted with
// two digits reads "99".
std::string Count(std::size_t n, int digits)
{
    const std::size_t cap = digits == 2 ? 99 : 999;
    char buf[8];
    std::snprintf(buf, sizeof buf, "%0*zu", digits, std::min(n, cap));
    return buf;
}

// Commands every unit with a clock knows.
bool ClockCommand(Unit& u, const std::string& m, bool query, const std::string& value, Answer& out)
{
    // Returns false only for other mnemonics, so the caller can go on. Once DAY or TIM matches,
    // every outcome is answered here.
    if (m != "DAY" && m != "TIM") return false;
    const bool monthFirst = DateOrna(u);
    auto now = NowAt(u);
    if (query) {
        out = Answer::Ok(m == "TIM" ? HHMMSS(now) : (monthFirst ? MMDDYY(now) : DDMMYY(now)));
        return true;
    }
    int a = 0, b = 0, c = 0;
    if (!SixDigits(value, a, b, c)) { out = Answer::Bad(); return true; }
    // A time setting keeps the current date, and a date setting keeps the time of day. The year
    // becomes 2000 plus the two digits. Any day up to 31 passes, and mktime then rolls it over.
    if (m == "TIM") {
        if (a > 23 || b > 59 || c > 59) { out = Answer::Bad(); return true; }
        now.hour = a; now.minute = b; now.second = c;
    } else {
        const int day = monthFirst ? b : a, month = monthFirst ? a : b;
        if (month < 1 || month > 12 || day < 1 || day > 31) { out = Answer::Bad(); return true; }
        now.day = day; now.month = month; now.year = 2000 + c;
    }
    SetClockTo(u, now);
    // The answer echoes the text as sent, not the clock read back.
    out = Answer::Ok(value);
    return true;
}

bool PlainCommand(Unit& u, const std::string& m, bool query, const std::string& value, Answer& out)
{
    // Returns false when the unit has no such plain value, so callers can fall through to their
    // own error.
    auto it = u.values.find(m);
    if (it == u.values.end()) return false;
    if (query) {
        out = Answer::Ok(it->second);
        return true;
    }
    // Only the few plain values that the unit lets the operator change.
    if (m == "LRS" || m == "LNB") {
        if (!IsOneOf(value, "01")) { out = Answer::Bad(); return true; }
        it->second = value;
        out = Answer::Ok(value);
        return true;
    }
    // Every other plain value is query only.
    out = Answer::Bad();
    return true;
}

// ---------------------------------------------------------------------------
// Modems.

Answer ModemExecute(Unit& u, const std::string& m, bool query, const std::string& value, Context& ctx)
{
    // Handlers are tried in order: clock; the 450-family commands for every kind but the 710; the
    // 710 commands; then the generic queries and settings below. The first handler that claims the
    // mnemonic answers.
    const auto& model = ModelOf(u.modemKind);
    Answer out;
    if (ClockCommand(u, m, query, value, out)) return out;
    if (u.modemKind != ModemKind::M710 && Modem450Command(u, m, query, value, ctx, out)) return out;
    if (Modem710Command(u, m, query, value, ctx, out)) return out;

    if (query) {
        if (m == "EID") return Answer::Ok(u.identity);
        if (m == "FLT") return Answer::Ok(u.fault);
        if (m == "RED") return Answer::Ok(u.online ? "1" : "0");
        if (m == "CID") return Answer::Ok(PadRight(u.cid, model.cidLength).substr(0, model.cidLength));
        if (m == "MGC") {
            // The configuration has been collected: the unit stops reporting its change.
            if (model.configPos > 0 && static_cast<int>(u.fault.size()) >= model.configPos)
                u.fault[model.configPos - 1] = '0';
            return Answer::Ok(u.config);
        }
        if (m == "NUE") return Answer::Ok(Count(u.events.size(), model.eventCountDigits));
        if (m == "NUS") return model.hasStats ? Answer::Ok(Count(u.stats.size(), 3)) : Answer::Refuse();
        if (m == "RNE") return HandOut(u.events, EmptyModemEvent());
        if (m == "RNS") return model.hasStats ? HandOut(u.stats, EmptyModemStat()) : Answer::Refuse();
        // A receive-only 450 always reports the carrier off, whatever its configuration holds.
        if (m == "TXO" && u.ReceiveOnly()) return Answer::Ok("0");
        // Any other table field answers with its current positions in the packed configuration.
        if (const auto* f = FindField(u, m)) return Answer::Ok(Mid(u.config, f->pos, f->len));
        if (PlainCommand(u, m, true, value, out)) return out;
        return Answer::Bad();
    }

    // Settings. A local-end modem in Local mode takes orders only from its front panel.
    const auto lrs = u.values.find("LRS");
    const bool local = lrs != u.values.end() && lrs->second == "0" && !u.distant;
    // LRS is handled before the Local check so the mode can always be switched back.
    if (m == "LRS") {
        PlainCommand(u, m, false, value, out);
        return out;
    }
    if (local) return Answer::Refuse();
    // CAE empties the event log and then logs I42, so that entry is all it holds afterwards. CAS
    // empties the statistics without logging.
    if (m == "CAE" || m == "CAS") {
        if (!value.empty()) return Answer::Bad();
        if (m == "CAS" && !model.hasStats) return Answer::Refuse();
        (m == "CAE" ? u.events : u.stats).clear();
        if (m == "CAE") LogModemEvent(u, 'I', '4', '2');
        return Answer::Ok("");
    }
    if (m == "CID") {
        // Text that is too long is refused. Shorter text is stored padded, but the answer echoes
        // the text as sent.
        if (static_cast<int>(value.size()) > model.cidLength) return Answer::Bad();
        u.cid = PadRight(value, model.cidLength);
        LogConfigChange(u);
        return Answer::Ok(value);
    }
    if (m == "TXO" && u.ReceiveOnly()) return Answer::Refuse();
    // KeepRatesInCoding runs after SetPacked and before the change is logged. The answer is the
    // stored text, so TFQ=70.5 answers "070.5000".
    if (const auto* f = FindField(u, m)) {
        if (!SetPacked(u, *f, value)) return Answer::Bad();
        KeepRatesInCoding(u);
        LogConfigChange(u);
        return Answer::Ok(Mid(u.config, f->pos, f->len));
    }
    if (PlainCommand(u, m, false, value, out)) return out;
    (void)ctx;
    return Answer::Bad();
}

// ---------------------------------------------------------------------------
// The 1:N redundancy switch.

Answer SwitchExecute(Unit& u, const std::string& m, bool query, const std::string& value)
{
    // Same order as the modems: clock, SwitchCommand, a few generic queries, then plain values,
    // which also accept LRS settings.
    Answer out;
    if (ClockCommand(u, m, query, value, out)) return out;
    if (SwitchCommand(u, m, query, value, out)) return out;
    if (query) {
        if (m == "EID") return Answer::Ok(u.identity);
        if (m == "FLT") return Answer::Ok(u.fault);
        if (m == "NUE") return Answer::Ok(Count(u.events.size(), 2));
        if (m == "RNE") return HandOut(u.events, EmptyModemEvent());
    }
    if (PlainCommand(u, m, query, value, out)) return out;
    return Answer::Bad();
}

// ---------------------------------------------------------------------------
// Transceivers.

char Flag(bool present, char c) { return present ? c : 'X'; }

// The frequencies, attenuations, on-line flag, five converter flags and the CLD, AFR and EXT
// characters, concatenated. Parts for an absent converter become X at the widths the setters
// write: 6 for frequencies and 5 for attenuations. That keeps the positions fixed whatever is
// fitted.
std::string OrnaCcs(const Unit& u)
{
    const auto& o = u.orna;
    std::string s;
    s += o.hasUp ? o.ufq : "XXXXXX";
    s += o.hasDown ? o.dfq : "XXXXXX";
    s += o.hasUp ? o.uat : "XXXXX";
    s += o.hasDown ? o.dat : "XXXXX";
    s += u.online ? '1' : '0';
    s += Flag(o.hasUp, o.umu == '0' ? '1' : '0'); // transmitter on while not muted
    s += Flag(o.hasUp, o.amp);
    s += Flag(o.hasUp, o.umu);
    s += Flag(o.hasDown, o.dmu == '0' ? '1' : '0');
    s += Flag(o.hasDown, o.dmu);
    s += o.cld;
    s += o.afr;
    s += o.ext;
    return s;
}

// Pads or cuts the stored alarms to 18 characters, then marks an absent converter's alarms with X.
std::string OrnaCas(const Unit& u)
{
    std::string a = u.orna.alarms;
    a.resize(18, '0');
    if (!u.orna.hasUp) for (int p : kUpAlarms) a[p - 1] = 'X';
    if (!u.orna.hasDown) for (int p : kDownAlarms) a[p - 1] = 'X';
    return a;
}

// A telemetry reading that wanders a little around its nominal value.
std::string Reading(double nominal, double spread, std::mt19937_64& rng)
{
    // Each call draws once from the shared generator, so readings change on every query and a
    // fixed seed repeats the sequence. Results look like "024.1" or "-05.0".
    std::uniform_real_distribution<double> d(-spread, spread);
    return Fixed(nominal + d(rng), 5, 1);
}

// Sixteen five-character readings, 80 characters in all. An item that does not apply is XXXXX and
// draws no random number, which shifts the values of every reading after it.
std::string OrnaCms(const Unit& u, std::mt19937_64& rng)
{
    const auto& o = u.orna;
    const std::string na = "XXXXX";
    std::string s;
    s += Reading(24.1, 0.1, rng);
    s += Reading(20.2, 0.1, rng);
    s += Reading(12.1, 0.1, rng);
    s += Reading(10.0, 0.1, rng);
    s += Reading(5.1, 0.05, rng);
    s += Reading(-5.0, 0.05, rng);
    s += o.hasUp ? Reading(3.2, 0.1, rng) : na;
    s += o.hasUp ? Reading(4.1, 0.1, rng) : na;
    s += o.hasDown ? Reading(3.5, 0.1, rng) : na;
    s += o.hasDown ? Reading(4.0, 0.1, rng) : na;
    s += Reading(2.5, 0.05, rng);
    s += o.hasDown && o.lcs == '1' ? Reading(145.0, 1.0, rng) : na;
    s += Reading(210.0, 2.0, rng);
    s += o.hasUp ? Reading(38.5, 0.3, rng) : na;
    s += o.hasUp ? (o.umu == '0' ? Reading(10.5, 0.1, rng) : std::string("00.0-")) : na;
    s += o.hasDown ? Reading(36.0, 0.3, rng) : na;
    return s;
}

// Starts with the low edge and span, so 5850 and 575 give "05850 0575". It ends with "0" and the
// two-digit maximum attenuation.
std::string ConverterInfo(int low, int span, int attMax)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%05d %04d", low, span);
    // Factory calibration data the program does not read, then the attenuation range.
    return std::string(buf) + "C01A0F2200B4000000000000000" + "0" + Two(attMax);
}

// Stores only on success and leaves target unchanged for a bad value.
bool Digit01(const std::string& v, char& target)
{
    if (!IsOneOf(v, "01")) return false;
    target = v[0];
    return true;
}

// Frequencies are accepted on the 1 MHz or the 2.5 MHz raster within the
// converter's range.
bool SetFrequency(const std::string& value, int low, int span, std::string& target)
{
    double v = 0;
    // With low 5850 and span 575, 5900 and 5902.5 pass and 5900.3 fails. The stored text has six
    // characters and one decimal, for example "5902.5".
    if (!ParseNumber(value, v) || v < low - 1e-9 || v > low + span + 1e-9) return false;
    if (!OnStep(v, 1.0) && !OnStep(v, 2.5)) return false;
    target = Fixed(v, 6, 1);
    return true;
}

// Accepts 0 to max in 0.25 steps, stored as five characters: 3.5 becomes "03.50".
bool SetAttenuation(const std::string& value, int max, std::string& target)
{
    double v = 0;
    if (!ParseNumber(value, v) || v < -1e-9 || v > max + 1e-9 || !OnStep(v, 0.25)) return false;
    target = Fixed(v, 5, 2);
    return true;
}

bool SetSlope(const std::string& value, std::string& target)
{
    double v = 0;
    if (value.size() != 3 || !ParseNumber(value, v) || v < -1e-9 || v > 1.0 + 1e-9 || !OnStep(v, 0.1)) return false;
    target = Fixed(v, 3, 1);
    return true;
}

// Five characters starting with a minus, -4.00 to 0 in quarter steps. The magnitude is formatted
// and the sign put back, so "-0.00" keeps its minus.
bool SetGainOffset(const std::string& value, std::string& target)
{
    double v = 0;
    if (value.size() != 5 || value[0] != '-' || !ParseNumber(value, v) || v < -4.0 - 1e-9 || v > 1e-9 ||
        !OnStep(v, 0.25))
        return false;
    target = "-" + Fixed(-v, 4, 2);
    return true;
}

// Null when the unit has no partner or the partner's address is not among ctx.units.
Unit* Partner(Unit& u, Context& ctx)
{
    if (!u.partner) return nullptr;
    auto it = ctx.units.find(*u.partner);
    return it == ctx.units.end() ? nullptr : &it->second;
}

Answer OrnaExecute(Unit& u, const std::string& m, bool query, const std::string& value, Context& ctx)
{
    auto& o = u.orna;
    // Being in a pair depends on finding the partner in ctx.units; ApplyInitialSetting passes an
    // empty map.
    const bool pair = Partner(u, ctx) != nullptr;
    Answer out;
    if (ClockCommand(u, m, query, value, out)) return out;

    if (query) {
        if (m == "RET") return Answer::Ok(u.identity);
        if (m == "CID") return Answer::Ok(PadRight(u.cid, 24).substr(0, 24));
        if (m == "RSN") return Answer::Ok(PadRight(o.serial, 10).substr(0, 10));
        if (m == "USM") return o.hasUp ? Answer::Ok(std::string(1, o.usm)) : Answer::Refuse();
        if (m == "DSM") return o.hasDown ? Answer::Ok(std::string(1, o.dsm)) : Answer::Refuse();
        if (m == "CUS") {
            char ref[8];
            std::snprintf(ref, sizeof ref, "%03d", o.ref);
            return Answer::Ok(std::string("0") + ref + (o.hasUp ? o.usa : "XXX") + (o.hasDown ? o.dsa : "XXX"));
        }
        if (m == "CLS") {
            if (!o.hasDown) return Answer::Refuse();
            return Answer::Ok(std::string(1, o.lcs) + Two(o.lcw) + o.lfl);
        }
        if (m == "CCS") return Answer::Ok(OrnaCcs(u));
        if (m == "CAS") return Answer::Ok(OrnaCas(u));
        if (m == "SFS") return Answer::Ok(std::string(1, o.sfs));
        if (m == "TNA") return Answer::Ok(Count(u.events.size(), 2));
        if (m == "LNA") return HandOut(u.events, EmptyOrnaEvent());
        if (m == "ONL") return Answer::Ok(u.online ? "1" : "0");
        if (m == "RRS") {
            if (!pair) return Answer::Refuse();
            return Answer::Ok("TXSW: OK RXSW: OK 5V 5.1 12V 12.1");
        }
        if (m == "RAM") return pair ? Answer::Ok(std::string(1, o.ram)) : Answer::Refuse();
        if (m == "CMS") return Answer::Ok(OrnaCms(u, ctx.rng));
        if (m == "UGO") return o.hasUp ? Answer::Ok(o.ugo) : Answer::Refuse();
        if (m == "DGO") return o.hasDown ? Answer::Ok(o.dgo) : Answer::Refuse();
        if (m == "XRF") return Answer::Ok(std::string(1, o.xrf));
        if (m == "MUT") return Answer::Ok(std::string(1, o.mut));
        // The converters' permitted ranges are factory data.
        if (m == "UIF") {
            // UIF and DIF answer only after FAC=E and when that converter is fitted.
            if (!o.factory || !o.hasUp) return Answer::Refuse();
            return Answer::Ok(ConverterInfo(o.upLow, o.upSpan, o.upAttMax));
        }
        if (m == "DIF") {
            if (!o.factory || !o.hasDown) return Answer::Refuse();
            return Answer::Ok(ConverterInfo(o.downLow, o.downSpan, o.downAttMax));
        }
        return Answer::Bad();
    }

    // Settings.
    if (m == "FAC") {
        // Surrounding spaces are ignored. FAC only switches the factory queries on or off and logs
        // nothing.
        const std::string v = Trim(value);
        if (v != "E" && v != "D") return Answer::Bad();
        o.factory = v == "E";
        return Answer::Ok(value);
    }
    if (m == "CAA") {
        if (!value.empty()) return Answer::Bad();
        u.events.clear();
        return Answer::Ok("");
    }
    if (m == "RTG") {
        Unit* other = Partner(u, ctx);
        if (!value.empty()) return Answer::Bad();
        // Only the on-line unit of a pair can hand over. The partner becomes on-line, and only
        // this unit logs the switchover.
        if (!other || !u.online) return Answer::Refuse();
        u.online = false;
        other->online = true;
        u.events.push_back(OrnaEventText(u, "I SWITCHOVER"));
        return Answer::Ok("");
    }
    if (m == "RAM") {
        // RAM can be set only on the on-line unit of a pair.
        if (!pair || !u.online) return Answer::Refuse();
        if (!Digit01(value, o.ram)) return Answer::Bad();
        return Answer::Ok(value);
    }
    if (m == "CAL") {
        if (!value.empty()) return Answer::Bad();
        // Calibration needs the downconverter fitted and LCS set to 1.
        if (!o.hasDown || o.lcs != '1') return Answer::Refuse();
        o.calibrated = true;
        return Answer::Ok("");
    }

    // The off-line unit of a pair keeps the traffic settings of the on-line one.
    const bool locked = pair && !u.online;
    bool ok = false;
    if (m == "UFQ" || m == "DFQ" || m == "UAT" || m == "DAT" || m == "AFR" || m == "CLD") {
        if (locked) return Answer::Refuse();
    }
    if (m == "UFQ") {
        if (!o.hasUp) return Answer::Refuse();
        const std::string before = o.ufq;
        ok = SetFrequency(value, o.upLow, o.upSpan, o.ufq);
        // With MUT at 1, a changed uplink frequency also mutes the uplink (UMU becomes 1). Setting
        // the same frequency again does not.
        if (ok && o.mut == '1' && o.ufq != before) o.umu = '1';
    } else if (m == "DFQ") {
        if (!o.hasDown) return Answer::Refuse();
        const std::string before = o.dfq;
        ok = SetFrequency(value, o.downLow, o.downSpan, o.dfq);
        if (ok && o.mut == '1' && o.dfq != before) o.dmu = '1';
    } else if (m == "UAT") {
        if (!o.hasUp) return Answer::Refuse();
        ok = SetAttenuation(value, o.upAttMax, o.uat);
    } else if (m == "DAT") {
        if (!o.hasDown) return Answer::Refuse();
        ok = SetAttenuation(value, o.downAttMax, o.dat);
    } else if (m == "REF") {
        double v = 0;
        // Only whole numbers from 0 to 255.
        ok = ParseNumber(value, v) && OnStep(v, 1.0) && v >= 0 && v <= 255;
        if (ok) o.ref = static_cast<int>(std::lround(v));
    } else if (m == "CID") {
        ok = value.size() <= 24;
        if (ok) u.cid = PadRight(value, 24);
    } else if (m == "UMU" || m == "AMP" || m == "USM") {
        if (!o.hasUp) return Answer::Refuse();
        ok = Digit01(value, m == "UMU" ? o.umu : m == "AMP" ? o.amp : o.usm);
    } else if (m == "DMU" || m == "DSM" || m == "LCS" || m == "LFL") {
        if (!o.hasDown) return Answer::Refuse();
        ok = Digit01(value, m == "DMU" ? o.dmu : m == "DSM" ? o.dsm : m == "LCS" ? o.lcs : o.lfl);
    } else if (m == "CLD" || m == "AFR" || m == "XRF" || m == "MUT") {
        ok = Digit01(value, m == "CLD" ? o.cld : m == "AFR" ? o.afr : m == "XRF" ? o.xrf : o.mut);
    } else if (m == "LCW") {
        if (!o.hasDown) return Answer::Refuse();
        int w = -1;
        if (value.size() == 2 && std::isdigit(static_cast<unsigned char>(value[0])) &&
            std::isdigit(static_cast<unsigned char>(value[1])))
            w = std::stoi(value);
        // Accepts 20 to 50 in fives, or 99: "25" passes, "27" and "5" fail.
        ok = w == 99 || (w >= 20 && w <= 50 && w % 5 == 0);
        if (ok) o.lcw = w;
    } else if (m == "USA" || m == "DSA") {
        const bool up = m == "USA";
        if (up ? !o.hasUp : !o.hasDown) return Answer::Refuse();
        // The slope is adjusted by hand only in manual slope mode.
        if ((up ? o.usm : o.dsm) != '0') return Answer::Refuse();
        ok = SetSlope(value, up ? o.usa : o.dsa);
    } else if (m == "UGO" || m == "DGO") {
        const bool up = m == "UGO";
        if (up ? !o.hasUp : !o.hasDown) return Answer::Refuse();
        ok = SetGainOffset(value, up ? o.ugo : o.dgo);
    } else {
        return Answer::Bad();
    }
    // Every successful setting reaching here is logged as a configuration change, even when the
    // value did not change. The answer echoes the value as sent.
    if (!ok) return Answer::Bad();
    LogConfigChange(u);
    return Answer::Ok(value);
}

// A model MakeUnit can build. A null identity means the kind's factory identity is used.
struct ModelName {
    const char* name;
    Family family;
    ModemKind kind;
    const char* identity; // overrides the kind's factory identity
};

// The modems are the registry's models (protocol/modem_models.h). Besides them:
// the receive-only 450, an option of the 450, and the other families.
constexpr ModelName kOthers[] = {
    {"450R", Family::Modem, ModemKind::M450, "0450120000"},
    {"ORNA", Family::Orna, ModemKind::M710, "ORNA C-BAND 10W TRX "},
    {"ZEL", Family::Zel, ModemKind::M710, "0ZEL-2000A KU-BAND TX"},
    {"switch", Family::Switch, ModemKind::M710, "0110100000"},
};

// The unit that answers as a registry model: the model's own, or else the unit
// of another model of its kind (the 450T is a 450 unit whose identity says so).
struct UnitOfModel {
    int code;
    ModemKind kind;
};
constexpr UnitOfModel kUnits[] = {
    {710, ModemKind::M710}, {450, ModemKind::M450}, {410, ModemKind::M410}, {5120, ModemKind::M5120}};

struct Registered {
    ModemKind kind;
    std::string identity; // the factory "EID?" text
};

// Finds the registry model by name among those with identity codes. Its unit is the kUnits entry
// with the same code, or else the first whose registry model has the same kind. The identity is
// the model's first code as four digits, followed by the unit's factory identity from its fifth
// character: code 450 on the 450 unit gives "0450" + "110000". When no unit fits, the result is
// nullopt without trying later models.
std::optional<Registered> RegisteredModem(const std::string& name)
{
    for (const auto& m : kestro::ModemModels()) {
        if (name != m.name || m.identityCodes.empty()) continue;
        const UnitOfModel* unit = nullptr;
        for (const auto& u : kUnits)
            if (u.code == m.code) unit = &u;
        for (const auto& u : kUnits) {
            const kestro::ModemModel* of = kestro::ModemModelByCode(u.code);
            if (!unit && of && of->kind == m.kind) unit = &u;
        }
        if (!unit) return std::nullopt;
        // The model's first identity code, then the options its unit's factory fits.
        char code[16];
        std::snprintf(code, sizeof code, "%04d", m.identityCodes.front());
        return Registered{unit->kind, code + std::string(ModelOf(unit->kind).identity).substr(4)};
    }
    return std::nullopt;
}

} // namespace

// Only a 450-kind modem can be receive-only; the test reads one character of its identity.
bool Unit::ReceiveOnly() const
{
    return family == Family::Modem && modemKind == ModemKind::M450 && At(identity, 6) == '2';
}

// Reads the TXO character from the packed configuration and looks it up in the model's carrierOn
// set: on a 710, "1" or "2" means on and "0" off. Non-modems and receive-only units always report
// off.
bool Unit::CarrierOn() const
{
    if (family != Family::Modem || ReceiveOnly()) return false;
    const auto* f = FindField(*this, "TXO");
    if (!f) return false;
    const char c = At(config, f->pos);
    return c != '\0' && std::string(ModelOf(modemKind).carrierOn).find(c) != std::string::npos;
}

// Registry names come first, then kOthers, comma separated. With an empty registry the list starts
// with ", ".
std::string KnownModels()
{
    std::string s;
    for (const auto& m : kestro::ModemModels()) s += std::string(s.empty() ? "" : ", ") + m.name;
    for (const auto& m : kOthers) s += std::string(", ") + m.name;
    return s;
}

// Registry names win over kOthers. u is reset only once the name is known, so an unknown model
// leaves it untouched and returns false.
bool MakeUnit(const std::string& model, int address, Unit& u)
{
    const auto registered = RegisteredModem(model);
    ModelName modem{};
    const ModelName* found = nullptr;
    if (registered) {
        // modem points into model and registered, both alive until this function returns. The
        // identity is copied into u before then.
        modem = {model.c_str(), Family::Modem, registered->kind, registered->identity.c_str()};
        found = &modem;
    }
    for (const auto& m : kOthers)
        if (!found && model == m.name) found = &m;
    if (!found) return false;
    u = Unit{};
    u.address = address;
    u.model = model;
    u.family = found->family;
    u.modemKind = found->kind;
    switch (u.family) {
    case Family::Modem: {
        const auto& m = ModelOf(u.modemKind);
        u.identity = found->identity ? found->identity : m.identity;
        u.config = BuildConfig(m);
        u.fault = m.fault;
        // Kind-specific values are added after the common ones and replace any with the same name.
        for (const auto& v : kModemValues) u.values[v.mnemonic] = v.value;
        if (u.modemKind == ModemKind::M710)
            for (const auto& v : k710Values) u.values[v.mnemonic] = v.value;
        if (u.modemKind == ModemKind::M450)
            for (const auto& v : k450Values) u.values[v.mnemonic] = v.value;
        u.cid = PadRight("", m.cidLength);
        // Every kind but the 710 also gets Modem450Defaults, after the packed configuration is
        // built.
        if (u.modemKind != ModemKind::M710) Modem450Defaults(u);
        break;
    }
    case Family::Switch:
        u.identity = found->identity;
        u.fault = std::string(13, '0');
        for (const auto& v : kSwitchValues) u.values[v.mnemonic] = v.value;
        SwitchDefaults(u);
        break;
    case Family::Orna:
    case Family::Zel:
        u.identity = found->identity;
        u.cid = PadRight("", 24);
        break;
    }
    return true;
}

Answer Execute(Unit& u, const std::string& mnemonic, bool query, const std::string& value, Context& ctx)
{
    switch (u.family) {
    case Family::Modem: return ModemExecute(u, mnemonic, query, value, ctx);
    case Family::Switch: return SwitchExecute(u, mnemonic, query, value);
    case Family::Orna: return OrnaExecute(u, mnemonic, query, value, ctx);
    case Family::Zel: return ZelExecute(u, mnemonic, query, value);
    }
    // Reached only for a family value outside the enumeration.
    return Answer::Bad();
}

bool ApplyInitialSetting(Unit& u, const std::string& mnemonic, const std::string& value, std::string& error)
{
    // The setting runs as an ordinary remote setting, with a generator seeded 1 and an empty unit
    // map, so partner lookups fail and a paired unit acts alone.
    std::mt19937_64 rng(1);
    std::map<int, Unit> none;
    Context ctx{rng, none};
    // The station file sets up the unit as it stands, whatever its mode or pair.
    const auto savedValues = u.values;
    if (auto it = u.values.find("LRS"); it != u.values.end()) it->second = "1";
    const auto partner = u.partner;
    u.partner.reset();
    const bool online = u.online;
    u.online = true;
    const auto events = u.events;
    // Events and the fault word are restored afterwards, so setup leaves no change entry or change
    // flag. The setting's other effects on values or the configuration stay.
    const auto fault = u.fault;

    const Answer a = Execute(u, mnemonic, false, value, ctx);

    u.partner = partner;
    u.online = online;
    u.events = events;
    u.fault = fault;
    // LRS is restored unless LRS itself was the setting being applied.
    if (auto it = savedValues.find("LRS"); it != savedValues.end() && mnemonic != "LRS") u.values["LRS"] = it->second;
    if (a.kind == Answer::Value) return true;
    // The address prints as four digits: 1203 gives "1203" and 5 gives "0005".
    error = "the " + u.model + " at " + Two(u.address / 100) + Two(u.address % 100) + " does not accept " +
            mnemonic + "=" + value + (a.kind == Answer::Refused ? " (not permitted)" : " (invalid value)");
    return false;
}

bool SetFault(Unit& u, const std::string& group, char code, std::string& error)
{
    // Only uppercase A to F count as letters.
    const bool codeOk = std::isdigit(static_cast<unsigned char>(code)) || (code >= 'A' && code <= 'F');
    if (!codeOk) {
        error = std::string("a fault code is one character 0-9 or A-F, not ") + code;
        return false;
    }
    // Transceivers keep one summary digit. An ORNA logs an F record when that digit changes to
    // non-zero and a C record when it changes to 0; the ZEL logs nothing.
    if (u.family == Family::Orna || u.family == Family::Zel) {
        if (group != "sfs") {
            error = "a transceiver's fault group is sfs (use alarm for the ORNA's alarms)";
            return false;
        }
        if (!std::isdigit(static_cast<unsigned char>(code))) {
            error = "the summary fault status is one digit";
            return false;
        }
        const char before = u.orna.sfs;
        u.orna.sfs = code;
        if (u.family == Family::Orna && before != code)
            u.events.push_back(OrnaEventText(u, code == '0' ? "C SUMMARY FLT" : "F SUMMARY FLT"));
        return true;
    }

    int pos = 0;
    char eventGroup = 0;
    if (u.family == Family::Modem) {
        const auto& m = ModelOf(u.modemKind);
        // Named modem groups map to a fault-word position and an event group. config has event
        // group 0, so its changes are never logged. onet on a kind without it has position 0 and
        // is refused just below.
        struct { const char* name; int pos; char eventGroup; } names[] = {
            {"unit", m.unitPos, '1'}, {"tx", m.txPos, '3'}, {"rx", m.rxPos, '2'},
            {"onet", m.onetPos, '5'}, {"config", m.configPos, 0},
        };
        for (const auto& n : names)
            if (group == n.name) { pos = n.pos; eventGroup = n.eventGroup; }
        if (pos == 0 && (group == "onet")) {
            error = "only the 710 reports open network faults";
            return false;
        }
    } else if (group == "comms") {
        pos = 1;
    }
    // A group given as digits addresses that 1-based position directly, with no event logged. "0",
    // or a number past the end of the word, is refused. Families other than modems accept only
    // comms (position 1) or digits.
    if (pos == 0 && !group.empty() && std::all_of(group.begin(), group.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        pos = std::atoi(group.c_str());
    if (pos < 1 || pos > static_cast<int>(u.fault.size())) {
        error = "no fault group " + group + " in this unit's " + std::to_string(u.fault.size()) + "-character fault word";
        return false;
    }
    const char before = u.fault[pos - 1];
    u.fault[pos - 1] = code;
    // A change logs the clearing of the old code, then the new fault. tx going from 4 to 2 logs
    // C34 and F32; going from 4 to 0 logs only C34.
    if (eventGroup && before != code) {
        if (before != '0') LogModemEvent(u, 'C', eventGroup, before);
        if (code != '0') LogModemEvent(u, 'F', eventGroup, code);
    }
    return true;
}

// Only a change logs an F or C record with the alarm's name. The summary is then recomputed from
// all 18 alarms, overriding any value SetFault gave it.
bool SetAlarm(Unit& u, int number, bool on, std::string& error)
{
    if (u.family != Family::Orna) {
        error = "only the ORNA reports alarms";
        return false;
    }
    if (number < 1 || number > 18) {
        error = "the ORNA's alarms are numbered 1 to 18";
        return false;
    }
    auto& a = u.orna.alarms;
    a.resize(18, '0');
    const char want = on ? '1' : '0';
    if (a[number - 1] != want) {
        a[number - 1] = want;
        u.events.push_back(OrnaEventText(u, std::string(on ? "F " : "C ") + kOrnaAlarmNames[number - 1]));
    }
    // The summary follows the alarms.
    u.orna.sfs = a.find('1') == std::string::npos ? '0' : '1';
    return true;
}

// ORNA alarms are cleared one by one, logging a C record for each that was set. Modem and switch
// positions are cleared through numeric groups, which log no events.
void ClearFaults(Unit& u)
{
    std::string error;
    if (u.family == Family::Orna) {
        for (int i = 1; i <= 18; ++i) SetAlarm(u, i, false, error);
        u.orna.sfs = '0';
    } else if (u.family == Family::Zel) {
        u.orna.sfs = '0';
    } else {
        for (std::size_t i = 0; i < u.fault.size(); ++i) SetFault(u, std::to_string(i + 1), '0', error);
    }
}

std::string FaultSummary(const Unit& u)
{
    if (u.family == Family::Orna) return "SFS " + std::string(1, u.orna.sfs) + ", alarms " + OrnaCas(u);
    if (u.family == Family::Zel) return "SFS " + std::string(1, u.orna.sfs);
    return "FLT " + u.fault;
}

// A record of the full width is stored as given; a short text is stamped with the unit's clock.
// The ORNA takes up to 13 characters; modems and the switch take exactly three (kind, group,
// code).
bool AddEvent(Unit& u, const std::string& text, std::string& error)
{
    if (u.family == Family::Orna) {
        if (text.size() == 27) u.events.push_back(text);
        else if (!text.empty() && text.size() <= 13) u.events.push_back(OrnaEventText(u, text));
        else {
            error = "an ORNA event is a text of up to 13 characters or a whole 27-character record";
            return false;
        }
        return true;
    }
    if (u.family == Family::Zel) {
        error = "the ZEL keeps no event log";
        return false;
    }
    if (text.size() == 15) u.events.push_back(text);
    else if (text.size() == 3) {
        const auto t = NowAt(u);
        u.events.push_back(text + DDMMYY(t) + HHMMSS(t));
    } else {
        error = "a modem event is kind, group and code (e.g. F12) or a whole 15-character entry";
        return false;
    }
    return true;
}

// Accepts 26 characters as given, or 14 characters of figures followed by the 12-character date
// and time stamp.
bool AddStat(Unit& u, const std::string& figures, std::string& error)
{
    if (u.family != Family::Modem || !ModelOf(u.modemKind).hasStats) {
        error = "this unit keeps no statistics log";
        return false;
    }
    if (figures.size() == 26) u.stats.push_back(figures);
    else if (figures.size() == 14) {
        const auto t = NowAt(u);
        u.stats.push_back(figures + DDMMYY(t) + HHMMSS(t));
    } else {
        error = "a statistics entry is 14 characters of figures or a whole 26-character entry";
        return false;
    }
    return true;
}

// Gives the field's 1-based position and width. It returns false for non-modems, fillers and
// unknown mnemonics.
bool ConfigField(const Unit& u, const std::string& mnemonic, int& pos, int& len)
{
    const auto* f = FindField(u, mnemonic);
    if (!f) return false;
    pos = f->pos;
    len = f->len;
    return true;
}

void NoteConfigChange(Unit& u) { LogConfigChange(u); }

void NoteEvent(Unit& u, char kind, char group, char code) { LogModemEvent(u, kind, group, code); }

// System time plus the unit's offset, broken down in local time, with the full year and months
// from 1 to 12.
UnitTime NowAt(const Unit& u)
{
    const std::time_t t = SystemNow() + static_cast<std::time_t>(u.clockOffsetSec);
    std::tm tm{};
    localtime_r(&t, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

// A distant unit looks among its via addresses; a local unit looks for distant units whose via
// lists it. Only other modems count, and an on-line candidate replaces an off-line one found
// earlier. So via {3, 4}, with 3 off-line and 4 on-line, gives 4; between two on-line units, the
// first one found stays.
const Unit* FarEnd(const Unit& u, const std::map<int, Unit>& units)
{
    const Unit* found = nullptr;
    auto consider = [&](const Unit& other) {
        if (other.family == Family::Modem && other.address != u.address && (!found || (!found->online && other.online)))
            found = &other;
    };
    if (u.distant) {
        for (int a : u.via)
            if (const auto it = units.find(a); it != units.end()) consider(it->second);
    } else {
        for (const auto& [a, other] : units)
            if (other.distant && std::find(other.via.begin(), other.via.end(), u.address) != other.via.end())
                consider(other);
    }
    return found;
}

} // namespace kestro::sim::detail
