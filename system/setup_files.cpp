/*
 * Converts between the set-up file format and the in-memory DeviceTable and AutoLogSettings, and
 * keeps "SetFname.txt" naming the file used last. SetupFileContent writes nine lines per record
 * plus the settings line. ParseSetupContent reads them back tolerantly: it cuts, cleans and
 * defaults values, and counts each kind of damage into problems. LoadSetup decides between
 * defaults for a missing file, failure for an oversized or unreadable one, and a parse into fresh
 * objects that replace the caller's only after reading succeeds. Every file name becomes a path
 * only after it has been matched against the four SetupFileItems.
 */
#include "system/setup_files.h"

#include <cerrno>
#include <sys/stat.h>

#include "support/files.h"
#include "support/folder.h"
#include "support/support6.h"
#include "support/text.h"

namespace kestro {

namespace {

// A set-up file is about 13 kB; anything far beyond that is not one.
constexpr long long MaxSetupFileBytes = 1 << 20;

struct FieldSpec {
    // A pointer to the DeviceRecord string member that this line fills, so one loop can handle all
    // nine lines in both directions.
    std::string DeviceRecord::*member;
    std::size_t maxLen;
};
// The nine lines of a record, in file order.
const std::array<FieldSpec, 9> RecordLines{{
    {&DeviceRecord::Modem1Addr, AddrLen},
    {&DeviceRecord::Modem2Addr, AddrLen},
    {&DeviceRecord::Trans1Addr, AddrLen},
    {&DeviceRecord::Trans2Addr, AddrLen},
    {&DeviceRecord::EndId, EndIdLen},
    {&DeviceRecord::EndText, EndTextLen},
    {&DeviceRecord::DelayMs, DelayLen},
    {&DeviceRecord::TimeoutSec, TimeoutLen},
    {&DeviceRecord::AddrSpec, AddrSpecLen},
}};

bool HasControlBytes(const std::string& s)
{
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        // Tab is allowed; every other C0 control byte and DEL marks the line as damaged.
        if ((c < 0x20 && c != '\t') || c == 0x7F) return true;
    }
    return false;
}

std::string Trim(const std::string& s)
{
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return s.substr(b, e - b);
}

// A list index written as plain digits, within 0..last.
bool ParseIndex(const std::string& field, int last, int& out)
{
    const std::string t = Trim(field);
    // The three-digit limit keeps v far from overflow: at most 999 before the range check.
    if (t.empty() || t.size() > 3) return false;
    int v = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    // Example: "12" with last = 10 (the interval list) fails, and "10" gives 10.
    if (v > last) return false;
    out = v;
    return true;
}

std::vector<std::string> SplitCommas(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = line.find(',', start);
        // Empty fields are kept, so ",," gives three fields and the positions of later fields do
        // not shift.
        fields.push_back(line.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return fields;
}

void ParseSettingsLine(const std::string& raw, AutoLogSettings& alog, std::vector<std::string>& problems)
{
    // The settings start from their defaults, so every field that cannot be read leaves its
    // default behind.
    alog = AutoLogSettings{};
    // A blank line is taken silently as auto-log off. Non-blank text without a comma is reported.
    if (!Contains(raw, ",")) {
        if (!Trim(raw).empty()) problems.push_back("the auto-log settings line could not be read; auto-log is off");
        return;
    }
    const std::string line = FieldText(raw, raw.size());
    const auto fields = SplitCommas(line);
    const char first = At(line, 1);
    // Only '1' turns auto-log on; any mark other than '0' or '1' is also reported.
    alog.On = first == '1';
    if (first != '0' && first != '1') problems.push_back("the auto-log on/off mark could not be read; auto-log is off");

    int interval = 0;
    if (fields.size() < 2 || !ParseIndex(fields[1], static_cast<int>(AlogIntervals.size()) - 1, interval)) {
        problems.push_back("the auto-log interval could not be read; it is" + std::string(AlogIntervals[0].text));
        interval = 0;
    }
    alog.IntervalIndex = interval;

    int offset = 0;
    if (fields.size() < 3 || !ParseIndex(fields[2], MaxOffsetItems - 1, offset)) {
        problems.push_back("the auto-log offset could not be read; it is" + OffsetItemText(0));
        offset = 0;
    }
    alog.OffsetIndex = offset;
    // The offset was checked against the largest list (0..19), so this cuts it to the interval.
    // Offset 15 with interval 0 becomes 0.
    alog.Fit();
}

bool WholeAtLeast(const std::string& text, int minimum)
{
    int err = 0;
    const int v = TextToWhole(text, err);
    return err == 0 && v >= minimum;
}

} // namespace

std::string OffsetItemText(int minutes)
{
    return " " + std::to_string(minutes) + (minutes == 1 ? " min" : " mins");
}

int AutoLogSettings::IntervalMinutes() const
{
    // An out-of-range index answers as the first interval (10 minutes) rather than reading outside
    // the table.
    if (IntervalIndex < 0 || IntervalIndex >= static_cast<int>(AlogIntervals.size())) return AlogIntervals[0].minutes;
    return AlogIntervals[static_cast<std::size_t>(IntervalIndex)].minutes;
}

std::string AutoLogSettings::IntervalText() const
{
    if (IntervalIndex < 0 || IntervalIndex >= static_cast<int>(AlogIntervals.size())) return AlogIntervals[0].text;
    return AlogIntervals[static_cast<std::size_t>(IntervalIndex)].text;
}

void AutoLogSettings::Fit()
{
    if (IntervalIndex < 0 || IntervalIndex >= static_cast<int>(AlogIntervals.size())) IntervalIndex = 0;
    // OffsetCount depends on the interval already fitted above, so the two checks must stay in
    // this order.
    if (OffsetIndex < 0 || OffsetIndex >= OffsetCount()) OffsetIndex = 0;
}

std::string SettingsLine(const AutoLogSettings& s)
{
    // The fitting is done on a copy, so the caller's settings are untouched. On with interval 3
    // and offset 5 gives "1,3,5".
    AutoLogSettings f = s;
    f.Fit();
    return std::string(f.On ? "1," : "0,") + std::to_string(f.IntervalIndex) + "," + std::to_string(f.OffsetIndex);
}

// " SysSet2.txt" gives "SysSet2.txt".
std::string SetupDiskName(const std::string& listName) { return Mid(listName, 2, 12); }

std::string SetupFilePath(const std::string& listName) { return ProgramFile(SetupDiskName(listName)); }

std::string SetupFileContent(const DeviceTable& table, const AutoLogSettings& alog)
{
    std::string out;
    out.reserve(16 * 1024);
    for (int n = 1; n <= RecordCount; ++n) {
        const DeviceRecord& r = table[n];
        // A line end inside a field would shift every later line of the file.
        for (const auto& f : RecordLines) out += FieldText(r.*f.member, f.maxLen) + "\n";
    }
    out += SettingsLine(alog) + "\n";
    return out;
}

void ParseSetupContent(const std::string& content, DeviceTable& table, AutoLogSettings& alog,
                       std::vector<std::string>& problems)
{
    const std::vector<std::string> lines = SplitLines(content);
    int controlLines = 0, longLines = 0, badNumbers = 0;

    for (int n = 1; n <= RecordCount; ++n) {
        DeviceRecord r;
        for (std::size_t f = 0; f < RecordLines.size(); ++f) {
            // Record n's field f is line (n-1)*9+f; record 2's EndId is line index 13. When the
            // file runs short, the rest of the record keeps DeviceRecord's defaults.
            const std::size_t idx = static_cast<std::size_t>(n - 1) * RecordLines.size() + f;
            if (idx >= lines.size()) break;
            const std::string& raw = lines[idx];
            if (HasControlBytes(raw)) ++controlLines;
            const std::string text = FieldText(raw, RecordLines[f].maxLen);
            // A line is counted as long when its cleaned full text is longer than the text cut to
            // the field's maximum.
            if (FieldText(raw, raw.size()).size() > text.size()) ++longLines;
            r.*RecordLines[f].member = text;
        }
        r.EndColour = Colours::Gray;
        // An empty delay, or the value 54, becomes 50 without counting as damage; a non-number or
        // a negative value does count.
        if (r.DelayMs.empty() || r.DelayMs == "54") r.DelayMs = "50";
        else if (!WholeAtLeast(r.DelayMs, 0)) { r.DelayMs = "50"; ++badNumbers; }
        if (r.TimeoutSec.empty()) r.TimeoutSec = "2";
        else if (!WholeAtLeast(r.TimeoutSec, 1)) { r.TimeoutSec = "2"; ++badNumbers; }
        if (r.AddrSpec.empty()) r.AddrSpec = DefaultAddrSpec;
        // Unit colours follow each unit's enabled state as computed from the record just read.
        for (Unit u : AllUnits) r.ColourOf(u) = r.Enabled(u) ? Colours::Aqua : Colours::Silver;
        table[n] = r;
    }

    if (lines.size() < static_cast<std::size_t>(SetupRecordLines)) {
        problems.push_back("the file ends after line " + std::to_string(lines.size()) + " of " +
                           std::to_string(SetupRecordLines) + "; the missing entries were given their defaults");
    }
    if (controlLines > 0)
        problems.push_back(std::to_string(controlLines) + " line(s) held unreadable characters, which were removed");
    if (longLines > 0)
        problems.push_back(std::to_string(longLines) + " line(s) were too long for their entry and were cut");
    if (badNumbers > 0)
        problems.push_back(std::to_string(badNumbers) + " delay or time-out value(s) were not usable and were set to their defaults");

    if (lines.size() > static_cast<std::size_t>(SetupRecordLines))
        ParseSettingsLine(lines[static_cast<std::size_t>(SetupRecordLines)], alog, problems);
    else
        alog = AutoLogSettings{};
}

SetupLoadResult LoadSetup(const std::string& listName, DeviceTable& table, AutoLogSettings& alog)
{
    SetupLoadResult result;
    const std::string path = SetupFilePath(listName);
    struct stat st {};
    // Only a definite ENOENT means "missing". Other stat failures fall through to ReadFile, which
    // then reports its own error.
    if (::stat(path.c_str(), &st) != 0 && errno == ENOENT) {
        table.SetDefaults();
        alog = AutoLogSettings{};
        return result;
    }
    result.found = true;
    // The size is checked only for a regular file; anything else is left to ReadFile.
    if (S_ISREG(st.st_mode) && st.st_size > MaxSetupFileBytes) {
        result.failed = true;
        result.error = "\"" + path + "\" is far too large to be a set-up file; nothing was loaded.";
        return result;
    }
    std::string content;
    if (!ReadFile(path, content, result.error)) {
        result.failed = true;
        return result;
    }
    // The file is parsed into fresh objects and assigned whole, so no half-read file ever mixes
    // with the table in use.
    DeviceTable loaded;
    AutoLogSettings settings;
    ParseSetupContent(content, loaded, settings, result.problems);
    table = loaded;
    alog = settings;
    return result;
}

bool SaveSetup(const std::string& listName, const DeviceTable& table, const AutoLogSettings& alog,
               std::string& error)
{
    // The whole content is built before anything is written.
    return WriteFileAtomically(SetupFilePath(listName), SetupFileContent(table, alog), error);
}

std::string ReadSetFname()
{
    std::string content, error;
    if (!ReadFile(ProgramFile(SetFnameFile), content, error)) return DefaultSetupFile;
    const auto lines = SplitLines(content);
    if (lines.empty()) return DefaultSetupFile;
    std::string name = lines.front();
    while (!name.empty() && static_cast<unsigned char>(name.back()) <= ' ') name.pop_back();
    for (const char* item : SetupFileItems) {
        const std::string s = item;
        // Only the four set-up files: the name becomes a path, and a hand-edited
        // line must not send the program to load or overwrite anything else.
        if (name == s || name == s.substr(1)) return s;
    }
    return DefaultSetupFile;
}

bool WriteSetFname(const std::string& listName, std::string& error)
{
    std::string name = listName;
    bool known = false;
    for (const char* item : SetupFileItems) known = known || name == item;
    // Any name other than the four list items is written as the default, so the file never records
    // an unknown name.
    if (Mid(name, 1, 2) != " S" || !known) name = DefaultSetupFile;
    return WriteFileAtomically(ProgramFile(SetFnameFile), name + "\n", error);
}

} // namespace kestro
