/*
 * Keeps the alarm journal: poll results, port changes, operator changes and acknowledgements that
 * alter a source's tracked state become numbered entries, held in memory and appended as CSV lines
 * to AlarmLog.csv in the options folder. Poll, port, change and acknowledgement calls build
 * entries directly or through Record, and Add puts each into entries_ and onto a queue that a
 * writer thread drains through WriteLine. WriteLine renames the file aside when it grows past its
 * size or its header differs. Load reads the newest renamed file and then the live one through
 * CsvReader, keeps only rising entry numbers, and replays them with Apply to rebuild the
 * per-source tracks and the unacknowledged count. The mutex guards the queue and failure text
 * shared with the writer, whose failures come back as atomic flags that ReportFailure turns into
 * dialogs on the calling thread.
 */
#include "app/alarm_journal.h"

#include <QDateTime>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cerrno>
#include <sys/stat.h>
#include <filesystem>
#include <optional>
#include <string_view>

#include "polling/fault_words.h"
#include "support/clock.h"
#include "support/files.h"
#include "support/folder.h"
#include "support/support6.h"
#include "support/text.h"

#include <unistd.h>

namespace kestro {

namespace {

namespace fs = std::filesystem;

// Name of the live journal in the options folder; renamed files beside it take the form
// AlarmLog-<date>.csv or AlarmLog-<date>-<n>.csv.
const char* const kFileName = "AlarmLog.csv";
// The UTF-8 byte-order mark: written before the header of every new file and of exports, and
// stripped by CsvReader::Feed at the start of its input.
const char* const kBom = "\xEF\xBB\xBF";

// One row per AlarmState: the text stored in the State and Previous state columns, and whether the
// state is an alarm to acknowledge. Unknown has the empty text, so an empty column reads back as
// Unknown.
struct StateRow {
    AlarmState state;
    const char* text;
    bool alarm;
};
constexpr StateRow kStates[] = {
    {AlarmState::Unknown, "", false},
    {AlarmState::Normal, "Normal", false},
    {AlarmState::Fault, "Fault", true},
    {AlarmState::NoComms, "No comms", true},
    {AlarmState::Refused, "Refused", true},
    {AlarmState::Unreadable, "Unreadable", true},
    {AlarmState::PortLost, "Port lost", true},
    {AlarmState::Acknowledged, "Acknowledged", false},
    {AlarmState::Change, "Change", false},
};

// What a poll result means for the journal.
struct ResultRow {
    int result;
    AlarmState state;
};
// Poll results missing from this table map to Unknown, which UnitPolled ignores.
constexpr ResultRow kResults[] = {
    {ResultOK, AlarmState::Normal},       {ResultFault, AlarmState::Fault},
    {ResultNoComms, AlarmState::NoComms}, {ResultRefused, AlarmState::Refused},
    {ResultUnreadable, AlarmState::Unreadable},
};

AlarmState StateOfResult(int result)
{
    for (const ResultRow& r : kResults)
        if (r.result == result) return r.state;
    return AlarmState::Unknown;
}

// Indexed by source % 4, which PlaceOf and SourceOfPlace treat as the unit; the texts are written
// to the Unit column and matched exactly on reading back.
const char* const kUnitNames[] = {"Modem 1", "Modem 2", "Transceiver 1", "Transceiver 2"};

// Where a source stands, in the journal's columns.
struct Place {
    int link = 0;
    std::string end, unit;
};

// Reads a source as record = source / 4 + 1 and unit = source % 4: source 9 is record 3, unit 1,
// "Modem 2" when record 3 is a link record. Switch and redundant-modem places ignore the unit and
// take link 0, so their Link column stays empty.
Place PlaceOf(int source)
{
    if (source == AlarmJournal::PortSource) return {0, "Port", "Port"};
    const int record = source / 4 + 1;
    const int u = source % 4;
    if (IsLinkRecord(record)) return {LinkOfRecord(record), IsLocalRecord(record) ? "Local" : "Distant", kUnitNames[u]};
    const std::string sw = std::to_string(SwitchOfRecord(record));
    if (IsSwitchRecord(record)) return {0, "Switch", "Switch " + sw};
    return {0, "Redundant modem", "Redundant modem " + sw};
}

// The source a journal line names; -1 when it names none.
int SourceOfPlace(int link, const std::string& end, const std::string& unit)
{
    // Reverses PlaceOf from the Link, End and Unit texts; switch and redundant-modem lines are
    // tied to the Modem1 source of switch 1 or 2.
    if (end == "Port") return AlarmJournal::PortSource;
    if (end == "Local" || end == "Distant") {
        // A link outside 1..LinkCount, including the 0 ToNumber gives for an empty or non-numeric
        // column, names no source.
        if (link < 1 || link > LinkCount) return -1;
        const int record = end == "Local" ? LocalRecord(link) : DistantRecord(link);
        for (int u = 0; u < 4; ++u)
            if (unit == kUnitNames[u]) return AlarmJournal::SourceOf(record, static_cast<Unit>(u));
        return -1;
    }
    for (int sw = 1; sw <= 2; ++sw) {
        const std::string n = std::to_string(sw);
        if (end == "Switch" && unit == "Switch " + n) return AlarmJournal::SourceOf(SwitchRecord(sw), Unit::Modem1);
        if (end == "Redundant modem" && unit == "Redundant modem " + n)
            return AlarmJournal::SourceOf(RedundantRecord(sw), Unit::Modem1);
    }
    return -1;
}

// The part of a fault reply that says which faults are present (the
// configuration-change mark is left out: it is no alarm).
std::string_view FaultWord(int record, Unit u, const std::string& reply)
{
    // A reply under two characters gives an empty word; the lengths below are clipped by substr to
    // what the reply holds.
    const std::string_view r(reply);
    if (r.size() < 2) return {};
    if (IsSwitchRecord(record)) return r.substr(1, 13);
    if (u == Unit::Trans1 || u == Unit::Trans2) return r.substr(1, 1);
    // Modem words are four characters when the whole reply is seven long, otherwise three.
    return r.substr(1, r.size() == 7 ? 4 : 3);
}

// A reply as shown in a fault column: printable, and short.
std::string Printable(const std::string& reply)
{
    // Replies are raw device bytes: control characters and DEL become '?' before they reach the
    // Fault column or a message.
    std::string s = Mid(reply, 1, 40);
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return s;
}

// Joins each decoded group as "name: text" separated by "; ": two groups give "A: x; B: y"; a
// reply with no groups gives an empty text.
std::string ModemFaultWords(const std::string& reply)
{
    std::string text;
    for (const FaultGroup& g : ModemFaultGroups(reply))
        text += (text.empty() ? "" : "; ") + std::string(g.name) + ": " + g.fault.text;
    return text;
}

// The Fault column text for a poll result; Normal and any state not listed give an empty text.
std::string FaultWordsRaw(int record, Unit u, AlarmState state, const std::string& reply)
{
    switch (state) {
    case AlarmState::Fault:
        if (IsSwitchRecord(record)) {
            // A word the decoder finds nothing in is still a fault: it is shown as read.
            const std::string text = SwitchFaultText(reply);
            return text.empty() ? "Fault word not understood: " + Printable(reply) : text;
        }
        if (u == Unit::Trans1 || u == Unit::Trans2) return "Summary fault, status " + Mid(reply, 2, 1);
        return ModemFaultWords(reply);
    case AlarmState::NoComms: return "No reply";
    case AlarmState::Refused: return "Refused: " + Printable(reply);
    case AlarmState::Unreadable: return "Status unreadable: " + Printable(reply);
    default: return {};
    }
}

// Garbled replies echo their bytes in the unknown-code texts: nothing unprintable goes on.
std::string FaultWords(int record, Unit u, AlarmState state, const std::string& reply)
{
    std::string s = FaultWordsRaw(record, u, state, reply);
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return s;
}

// Stored texts are single-byte Latin-1 and the file is UTF-8. Each byte from 0x80 up becomes two:
// 0xE9 gives 0xC3 (0xC0 | 0xE9 >> 6) and 0xA9 (0x80 | 0x29).
std::string Latin1ToUtf8(const std::string& s)
{
    std::string out;
    out.reserve(s.size());
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out += ch;
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Characters beyond Latin-1 (typed into the file by hand) become '?'.
std::string Utf8ToLatin1(const std::string& s)
{
    // Reverses Latin1ToUtf8 for text read from the file: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            out += s[i];
            continue;
        }
        // Only a two-byte lead can give a Latin-1 character; three- and four-byte sequences, and a
        // continuation byte standing alone (more = 0), give one '?' each.
        int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        unsigned value = more == 1 ? (c & 0x1F) : 0;
        bool ok = more == 1;
        // Consumes at most the expected number of continuation bytes (top bits 10), stopping at
        // the end of the text or at any other byte, which is then read as a character of its own.
        for (; more > 0 && i + 1 < s.size() && (static_cast<unsigned char>(s[i + 1]) & 0xC0) == 0x80; --more) {
            value = (value << 6) | (static_cast<unsigned char>(s[++i]) & 0x3F);
        }
        out += ok && value < 0x100 ? static_cast<char>(value) : '?';
    }
    return out;
}

// Quotes a field holding a comma, quote, CR or LF, or beginning or ending with a space, and
// doubles each quote inside: a"b becomes "a""b". CsvReader::Feed undoes both.
std::string CsvField(const std::string& latin1)
{
    const std::string s = Latin1ToUtf8(latin1);
    const bool quote = s.find_first_of(",\"\r\n") != std::string::npos
        || (!s.empty() && (s.front() == ' ' || s.back() == ' '));
    if (!quote) return s;
    std::string q = "\"";
    for (const char c : s) {
        if (c == '"') q += '"';
        q += c;
    }
    return q + '"';
}

// Digits only: an empty text, a sign, a blank or any other character gives 0, as does a text over
// 18 digits, which keeps n below the long long limit. Callers take 0 as no number.
long long ToNumber(const std::string& s)
{
    if (s.empty() || s.size() > 18) return 0;
    long long n = 0;
    for (const char c : s) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
    }
    return n;
}

// The renamed journals "AlarmLog-2026-12-13.csv", "AlarmLog-2026-12-13-2.csv": the
// newest is the one with the latest date and, on that date, the highest count.
std::string NewestRenamed(const std::string& folder)
{
    // An error listing the folder ends the search quietly with the best name seen so far, or an
    // empty one.
    std::error_code ec;
    std::string best;
    std::pair<std::string, long long> bestKey;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // 23 is the length of "AlarmLog-" (9), a ten-character date and ".csv" (4); the date
        // characters are not checked, and rest is what lies between the date and ".csv".
        if (name.size() < 23 || name.rfind("AlarmLog-", 0) != 0 || name.substr(name.size() - 4) != ".csv") continue;
        const std::string date = name.substr(9, 10);
        const std::string rest = name.substr(19, name.size() - 23);
        long long count = 1;
        if (!rest.empty()) {
            if (rest[0] != '-') continue;
            // A suffix must be "-" and a number of 2 or more, else the file is passed over. No
            // suffix counts as 1, so AlarmLog-<date>.csv ranks below AlarmLog-<date>-2.csv.
            count = ToNumber(rest.substr(1));
            if (count < 2) continue;
        }
        const std::pair<std::string, long long> key{date, count};
        // The pair compares the date text first, which orders year-month-day dates correctly, then
        // the count.
        if (best.empty() || key > bestKey) {
            best = it->path().string();
            bestKey = key;
        }
    }
    return best;
}

// The columns up to Acknowledges are those of the first journals, which are
// still read back; the change columns came after them.
enum Column { ColEntry, ColTime, ColLink, ColEnd, ColUnit, ColAddress, ColLinkId, ColState, ColPrevious, ColFault,
              ColAcknowledges, ColKind, ColOperator, ColSetting, ColFrom, ColTo, ColResult, ColReason, ColumnCount };
// A read-back line needs at least these eleven columns; EntryOf pads a shorter line with empty
// change columns.
constexpr int kFirstColumnCount = ColKind;
const char* const kHeader[ColumnCount] = {"Entry", "Time", "Link", "End", "Unit", "Address", "Link ID", "State",
                                          "Previous state", "Fault", "Acknowledges", "Kind", "Operator", "Setting",
                                          "From", "To", "Result", "Reason"};

// An empty or unknown Result text, as in alarm lines and lines from before the change columns,
// reads back as Accepted.
ChangeResult ChangeResultFromText(const std::string& text)
{
    for (const ChangeResult r : {ChangeResult::Accepted, ChangeResult::Refused, ChangeResult::NoAnswer})
        if (text == ChangeResultText(r)) return r;
    return ChangeResult::Accepted;
}

} // namespace

// A state missing from kStates gives the empty text, like Unknown.
const char* AlarmStateText(AlarmState s)
{
    for (const StateRow& r : kStates)
        if (r.state == s) return r.text;
    return "";
}

// Exact match only; the empty text meets Unknown's row first.
AlarmState AlarmStateFromText(const std::string& text)
{
    for (const StateRow& r : kStates)
        if (text == r.text) return r.state;
    return AlarmState::Unknown;
}

bool IsAlarm(AlarmState s)
{
    for (const StateRow& r : kStates)
        if (r.state == s) return r.alarm;
    return false;
}

// The header carries no byte-order mark; Export and WriteLine put kBom before it, and WriteLine
// compares an existing file's start against that pair.
std::string AlarmCsvHeader()
{
    std::string line;
    for (int c = 0; c < ColumnCount; ++c) line += (c ? "," : "") + std::string(kHeader[c]);
    return line + "\r\n";
}

// Field order follows the Column enum. Link and Acknowledges are left empty when 0, and Result is
// written only for change entries, so alarm lines keep an empty Result column.
std::string AlarmCsvLine(const AlarmEntry& e)
{
    const std::string fields[ColumnCount] = {
        std::to_string(e.number), e.time, e.link > 0 ? std::to_string(e.link) : "", e.end, e.unit, e.address,
        e.linkId, AlarmStateText(e.state), AlarmStateText(e.previous), e.fault,
        e.acknowledges > 0 ? std::to_string(e.acknowledges) : "",
        e.state == AlarmState::Change ? "Change" : "Alarm",
        e.operatorName,
        e.change.setting,
        e.change.from,
        e.change.to,
        e.state == AlarmState::Change ? ChangeResultText(e.change.result) : "",
        e.change.reason};
    std::string line;
    for (int c = 0; c < ColumnCount; ++c) line += (c ? "," : "") + CsvField(fields[c]);
    return line + "\r\n";
}

// Text may arrive in pieces of any size: the quote state, the field and the record's fields carry
// over between calls, so a record split across two reads joins up. The mark is stripped only at
// the start of the first piece.
void CsvReader::Feed(std::string_view text)
{
    if (!started_) {
        started_ = true;
        if (text.substr(0, 3) == kBom) text.remove_prefix(3);
    }
    for (const char c : text) {
        // A closing quote is settled by the character after it: a second quote is a literal quote
        // and the field stays quoted; anything else falls through as unquoted text, so "ab"c reads
        // as abc.
        if (quoteEnded_) {
            // A quote inside quotes, written twice; else the quotes ended.
            quoteEnded_ = false;
            if (c == '"') {
                quoted_ = true;
                if (!tooLong_) field_ += '"';
                continue;
            }
        }
        if (quoted_) {
            if (c == '"') {
                quoted_ = false;
                quoteEnded_ = true;
                continue;
            }
            // A line break inside quotes stays in the field but still counts as a file line, so
            // later records are reported at their true line.
            if (c == '\n') ++line_;
            if (!tooLong_) field_ += c;
        } else if (c == '"') {
            // any_ marks a record as present even when its fields are all empty, as with "" or a
            // lone comma.
            quoted_ = any_ = true;
        } else if (c == ',') {
            // Once the record is too long nothing more is kept, but commas still end fields.
            if (!tooLong_) fields_.push_back(std::move(field_));
            field_.clear();
            any_ = true;
        } else if (c == '\n') {
            EndRecord();
            // recordLine_ becomes the line the next record starts on, and it goes to the sink, so
            // a record spanning quoted line breaks is reported at its first line.
            recordLine_ = ++line_;
            continue;
        } else if (c != '\r') {
            if (!tooLong_) field_ += c;
        }
        // bytes_ counts the record's characters outside the quote-transition and line-ending
        // paths; past max_ the record is marked too long and what it held is dropped, so it stops
        // taking memory.
        if (++bytes_ > max_ && !tooLong_) {
            tooLong_ = true;
            fields_.clear();
            field_.clear();
        }
    }
}

// Must follow the last Feed: a final record without a closing line break is emitted only here.
void CsvReader::Finish()
{
    quoteEnded_ = false;
    EndRecord();
}

void CsvReader::EndRecord()
{
    // A line with nothing on it, empty or a lone CR, reaches no sink; a too-long record always
    // does, with no fields, so the caller can count it.
    if (any_ || !field_.empty() || !fields_.empty() || tooLong_) {
        fields_.push_back(std::move(field_));
        if (tooLong_) fields_.clear();
        sink_(fields_, recordLine_, tooLong_);
    }
    fields_.clear();
    field_.clear();
    bytes_ = 0;
    any_ = tooLong_ = false;
}

// The whole text is fed as one piece with no length limit; record lines and the too-long flag are
// ignored.
std::vector<std::vector<std::string>> ParseCsv(const std::string& text)
{
    std::vector<std::vector<std::string>> records;
    CsvReader reader([&records](std::vector<std::string>& f, long long, bool) { records.push_back(std::move(f)); },
                     static_cast<std::size_t>(-1));
    reader.Feed(text);
    reader.Finish();
    return records;
}

// ---- The journal ------------------------------------------------------------------------------

AlarmJournal::AlarmJournal(const DeviceTable& table, ui::IDialogs& dialogs, Options options)
    : table_(table), dialogs_(dialogs), options_(std::move(options))
{
    // Paths are built as folder + name, so a '/' is added when missing.
    if (options_.folder.empty()) options_.folder = ProgramFolder();
    if (options_.folder.back() != '/') options_.folder += '/';
    // The writer thread starts only after options_ is settled, since WriteLine reads the folder
    // and limits from it.
    writer_ = std::thread([this] { WriterLoop(); });
}

// stop_ is set under the mutex so the writer cannot miss it between its check and its wait; the
// writer then writes or spills what is queued before join returns.
AlarmJournal::~AlarmJournal()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    writer_.join();
}

std::string AlarmJournal::FilePath() const { return options_.folder + kFileName; }

// Local time with its UTC offset as "YYYY-MM-DD HH:MM:SS +HH:MM": an offset of -330 minutes prints
// as -05:30. EntryTimeMs reads this form back, and Add takes its first ten characters as the date
// for renamed files.
std::string AlarmJournal::Now() const
{
    const DateTime n = Clock().Now();
    const int offset = Clock().UtcOffsetMinutes();
    const int a = offset < 0 ? -offset : offset;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d %c%02d:%02d", n.year, n.month, n.day, n.hour,
                  n.minute, n.second, offset < 0 ? '-' : '+', a / 60, a % 60);
    return buf;
}

// What reading the journals back has seen so far: the entry held until the one
// after it shows whether its number fits, and the lines left out.
struct LoadState {
    struct Held {
        AlarmEntry entry;
        std::string path;
        long long line = 0;
        int file = 0;
    };
    // Entries read and not yet judged: each waits for a few after it.
    std::deque<Held> held;
    long long skipped = 0;
    int file = 0;                      // which file is read, in order
    std::pair<int, long long> first{}; // the first line left out: its file and line
    std::string firstSkipped;          // "line 12 of \"...\""
    std::vector<std::string> unreadable; // files that could not be read, with why

    // Held entries are judged after later lines may already have been skipped, so Skip calls come
    // out of file order; the line reported is the smallest (file, line) pair, not the first
    // skipped.
    void Skip(const std::string& path, long long line, int inFile)
    {
        if (skipped++ == 0 || std::make_pair(inFile, line) < first) {
            first = {inFile, line};
            firstSkipped = "line " + std::to_string(line) + " of \"" + path + "\"";
        }
    }
};

namespace {

// A journal line as an entry; false for a line that is none of ours.
bool EntryOf(std::vector<std::string>& f, AlarmEntry& e)
{
    if (f.size() < static_cast<std::size_t>(kFirstColumnCount)) return false;
    f.resize(ColumnCount); // a journal from before the change columns
    e.number = ToNumber(f[ColEntry]);
    // ToNumber gives 0 for any non-numeric Entry column, so such a line is left out.
    if (e.number <= 0) return false;
    e.time = Utf8ToLatin1(f[ColTime]);
    // Every entry of ours has its time; an acknowledgement without one would
    // leave its alarm counted as acknowledged yet open to acknowledging again.
    if (e.time.empty()) return false;
    e.link = static_cast<int>(ToNumber(f[ColLink]));
    e.end = Utf8ToLatin1(f[ColEnd]);
    e.unit = Utf8ToLatin1(f[ColUnit]);
    e.address = Utf8ToLatin1(f[ColAddress]);
    e.linkId = Utf8ToLatin1(f[ColLinkId]);
    e.state = AlarmStateFromText(f[ColState]);
    e.previous = AlarmStateFromText(f[ColPrevious]);
    e.fault = Utf8ToLatin1(f[ColFault]);
    e.acknowledges = ToNumber(f[ColAcknowledges]);
    e.operatorName = Utf8ToLatin1(f[ColOperator]);
    e.change.setting = Utf8ToLatin1(f[ColSetting]);
    e.change.from = Utf8ToLatin1(f[ColFrom]);
    e.change.to = Utf8ToLatin1(f[ColTo]);
    e.change.result = ChangeResultFromText(f[ColResult]);
    e.change.reason = Utf8ToLatin1(f[ColReason]);
    // -1 when the place columns name no source; Apply then sets no track for the entry.
    e.source = SourceOfPlace(e.link, e.end, e.unit);
    // A line whose State text is unknown or empty is left out.
    return e.state != AlarmState::Unknown;
}

// How many entries after one are looked at to judge whether its number fits.
constexpr std::size_t kJudgedBy = 3;
// Far beyond any line the journal writes: a longer one is damage, and is not held.
constexpr std::size_t kMaxLineBytes = 64 * 1024;
// Far beyond the size at which the journal is renamed.
constexpr std::uint64_t kMaxJournalBytes = 1024ULL * 1024 * 1024;

} // namespace

// Called with up to kJudgedBy entries after the oldest, and with fewer as Load empties the deque.
// With 10 the last kept: held 11, 12, 13, 14 keeps 11 (above = 3); held 9000, 11, 12, 13 gives
// between = 3, above = 0, so 9000 is left out and 11 is judged next. A number not above the last
// kept one, such as a repeat, is left out.
void AlarmJournal::JudgeOldest(LoadState& state)
{
    // Numbers only ever rise. The oldest held entry is kept when its number is
    // above the last kept, unless more of those after it fall back between the two
    // than go on above it: then its number is the damaged one, not theirs.
    LoadState::Held& h = state.held.front();
    // Entries kept from earlier files count: last is the highest number kept so far, or 0 before
    // any.
    const long long last = entries_.empty() ? 0 : entries_.back().number;
    const long long n = h.entry.number;
    int between = 0, above = 0;
    for (std::size_t i = 1; i < state.held.size(); ++i) {
        const long long later = state.held[i].entry.number;
        if (later > n) ++above;
        else if (later > last) ++between;
    }
    if (n > last && between <= above) {
        // Apply runs before the push, so an acknowledgement finds its alarm among entries already
        // kept; next_ follows the last kept number so new entries continue from it.
        Apply(h.entry);
        next_ = n + 1;
        entries_.push_back(std::move(h.entry));
    } else {
        state.Skip(h.path, h.line, h.file);
    }
    state.held.pop_front();
}

// All files share one LoadState, so entries held at the end of one file are judged against the
// first lines of the next.
void AlarmJournal::ReadBack(const std::string& path, LoadState& state)
{
    std::uint64_t size = 0;
    std::string error;
    // A negative descriptor means the file could not be opened, with the reason in error.
    const int fd = OpenForReading(path, kMaxJournalBytes, size, error);
    if (fd < 0) {
        // No journal yet is no trouble; anything else standing there is said.
        struct stat st {};
        // lstat tells a missing journal, which is silent, from one that exists but would not open,
        // whose reason is reported; it looks at a link itself, so a dangling link is reported too.
        if (::lstat(path.c_str(), &st) == 0) state.unreadable.push_back(error);
        return;
    }
    // Only files that opened get a number, so the first file read is 1.
    ++state.file;
    CsvReader reader(
        [&](std::vector<std::string>& f, long long line, bool tooLong) {
            // The header line is recognised by its first field and not counted as skipped.
            if (!tooLong && !f.empty() && f[0] == "Entry") return; // the header
            AlarmEntry e;
            if (tooLong || !EntryOf(f, e)) {
                state.Skip(path, line, state.file);
                return;
            }
            state.held.push_back({std::move(e), path, line, state.file});
            while (state.held.size() > kJudgedBy) JudgeOldest(state);
        },
        kMaxLineBytes);
    std::vector<char> buf(64 * 1024);
    for (;;) {
        const ssize_t n = ::read(fd, buf.data(), buf.size());
        // A read interrupted by a signal is retried; an error or end of file ends the reading,
        // keeping what was fed so far.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        reader.Feed(std::string_view(buf.data(), static_cast<std::size_t>(n)));
    }
    ::close(fd);
    reader.Finish();
}

// The newest renamed file is read before the live one, since its entries are numbered lower; older
// renamed files are not read.
void AlarmJournal::Load()
{
    std::vector<std::string> files;
    const std::string renamed = NewestRenamed(options_.folder);
    if (!renamed.empty()) files.push_back(renamed);
    files.push_back(FilePath());
    LoadState state;
    // Entries still held after the last file are judged with fewer followers, the very last
    // against none, which keeps it whenever it is above the last kept number.
    for (const std::string& path : files) ReadBack(path, state);
    while (!state.held.empty()) JudgeOldest(state);
    // Only the newest options_.keep entries stay; Trim also lowers the unacknowledged count for
    // open alarms it drops.
    Trim();
    ++version_;
    for (const std::string& why : state.unreadable)
        dialogs_.Message({"Alarm Journal", why + "\nThe alarm journal goes on without the entries it holds.",
                          ui::Buttons::OK, ui::Icon::Warning});
    if (state.skipped > 0)
        dialogs_.Message({"Alarm Journal",
                          std::to_string(state.skipped) + (state.skipped == 1 ? " line" : " lines")
                              + " of the alarm journal could not be read and " + (state.skipped == 1 ? "was" : "were")
                              + " left out, the first at " + state.firstSkipped + ". The other entries are kept.",
                          ui::Buttons::OK, ui::Icon::Warning});
}

// Rebuilds state from one loaded entry, in number order: it counts unacknowledged alarms, marks
// acknowledged ones, and leaves the source's track as Record would have, without writing anything.
void AlarmJournal::Apply(AlarmEntry& e)
{
    if (e.state == AlarmState::Change) return; // no alarm, and no unit's state
    if (e.state == AlarmState::Acknowledged) {
        const AlarmEntry* target = Find(e.acknowledges);
        // An acknowledgement counts only for an alarm still kept and not yet marked; a repeat, or
        // one whose alarm was left out, changes nothing.
        if (target && IsAlarm(target->state) && target->ackedAt.empty()) {
            const_cast<AlarmEntry*>(target)->ackedAt = e.time;
            --unacknowledged_;
        }
        return;
    }
    if (IsAlarm(e.state)) ++unacknowledged_;
    // An entry whose source could not be placed still counts as an alarm but sets no track.
    if (e.source < 0 || e.source >= SourceCount) return;
    Track& t = tracks_[static_cast<std::size_t>(e.source)];
    t.state = e.state;
    t.address = e.address;
    t.word.clear(); // unknown until the next poll, which then compares the fault texts
    t.fault = e.fault;
    t.raisedBy = IsAlarm(e.state) ? e.number : 0;
}

// Binary search, relying on entries_ being in rising number order. Returns null for a number no
// longer kept or never used.
const AlarmEntry* AlarmJournal::Find(long long number) const
{
    const auto it = std::lower_bound(entries_.begin(), entries_.end(), number,
                                     [](const AlarmEntry& e, long long n) { return e.number < n; });
    return it != entries_.end() && it->number == number ? &*it : nullptr;
}

// For each unit answer the outcome is nothing, a silent update of the track, or a new entry
// through Record. The raw fault word is compared first; the fault text is built only when word,
// state or address changed.
void AlarmJournal::UnitPolled(const UnitPoll& poll)
{
    // Failures seen by the writer thread are shown from here, on this thread; the writer itself
    // shows no dialogs.
    if (failed_.load(std::memory_order_relaxed) || recovered_.load(std::memory_order_relaxed)) ReportFailure();
    // While the port is lost every unit goes silent: the port's own entry says why.
    if (portLost_ || !IsValidRecord(poll.record)) return;
    const AlarmState state = StateOfResult(poll.result);
    if (state == AlarmState::Unknown) return;
    const int source = SourceOf(poll.record, poll.unit);
    Track& t = tracks_[static_cast<std::size_t>(source)];
    const std::string_view word = state == AlarmState::Fault ? FaultWord(poll.record, poll.unit, poll.reply)
                                                             : std::string_view();
    if (t.state == state && t.address == poll.address && t.word == word) return; // the usual poll: nothing new

    // When another address answers for this source the old track is dropped, so a fault is
    // recorded with Unknown as its previous state and a healthy new unit counts as first sight.
    if (t.address != poll.address && !t.address.empty()) t = Track{}; // another unit stands here now
    std::string fault = FaultWords(poll.record, poll.unit, state, poll.reply);
    // Example: a modem stays in Fault and its word changes to one that decodes to the same fault
    // text; only the word is stored and no entry is written.
    if (t.state == state && (state != AlarmState::Fault || t.fault == fault)) {
        // The same faults in other characters (or read again after a restart).
        t.address = poll.address;
        t.word = word;
        return;
    }
    if (t.state == AlarmState::Unknown && state == AlarmState::Normal) {
        // First sight of a unit that is well: nothing to record.
        t.state = state;
        t.address = poll.address;
        t.word = word;
        return;
    }
    t.word = word;
    // Record writes the entry and sets the track's state, address and fault; the word was set just
    // above.
    Record(source, poll.record, poll.unit, poll.address, state, std::move(fault));
    Trim();
}

void AlarmJournal::RoundDone()
{
    if (failed_.load(std::memory_order_relaxed) || recovered_.load(std::memory_order_relaxed)) ReportFailure();
    // A unit taken out of the set-up is no longer watched: its alarm is not active.
    for (int source = 0; source < PortSource; ++source) {
        Track& t = tracks_[static_cast<std::size_t>(source)];
        if (t.state == AlarmState::Unknown) continue;
        const int record = source / 4 + 1;
        // The tracked address is compared with the set-up's for the same record and unit; when
        // they differ the track is reset without an entry, so IsActive turns false for its alarm
        // and ActiveCount drops. The port track is not checked.
        if (table_[record].Addr(static_cast<Unit>(source % 4)) != t.address) {
            t = Track{};
            ++version_;
        }
    }
}

void AlarmJournal::PortState(bool open)
{
    Track& t = tracks_[PortSource];
    // While portLost_ is set UnitPolled ignores every unit, so units raise no no-comms entries of
    // their own for a lost port.
    portLost_ = !open;
    const AlarmState state = open ? AlarmState::Normal : AlarmState::PortLost;
    if (t.state == state) return;
    // The first open after start is not journaled; a reopen after a loss is recorded as Normal
    // following PortLost.
    if (open && t.state == AlarmState::Unknown) {
        t.state = state;
        return;
    }
    Record(PortSource, 0, Unit::Modem1, "", state, open ? "" : "Serial port lost");
    Trim();
}

// Writes a port entry carrying the note in its Fault column with the port's current state, Normal
// when not known yet, and leaves the port track in that state.
void AlarmJournal::AutoLogLate(const std::string& note)
{
    const AlarmState now = tracks_[PortSource].state;
    Record(PortSource, 0, Unit::Modem1, "", now == AlarmState::Unknown ? AlarmState::Normal : now, note);
    Trim();
}

// One log line per entry, optionally with a syslog-style <level> prefix. A Fault on link 2, Local
// end, Modem 1 at address A with fault text X gives "<3>major link 2 local Modem 1 A: X", plus "
// (id)" when there is a link ID.
std::string AlarmLogLine(const AlarmEntry& e, bool levelPrefix)
{
    struct Severity {
        const char* word;
        int level; // syslog's: 2 critical, 3 error, 6 informational
    };
    const bool changeFailed = e.state == AlarmState::Change && e.change.result != ChangeResult::Accepted;
    // Checked in order: a lost port is critical, any other alarm major, a change refused or
    // unanswered a warning at level 4, anything else informational.
    const Severity sev = e.state == AlarmState::PortLost ? Severity{"critical", 2}
                         : IsAlarm(e.state)               ? Severity{"major", 3}
                         : changeFailed                   ? Severity{"warning", 4}
                                                          : Severity{"info", 6};
    std::string line = levelPrefix ? "<" + std::to_string(sev.level) + ">" : std::string();
    line += sev.word;
    if (e.end == "Port") {
        line += " port: ";
    } else {
        // Without a link, as for switches and redundant modems, the line leaves out link and end
        // and gives just unit and address.
        line += e.link > 0 ? " link " + std::to_string(e.link) + " " : std::string(" ");
        std::string end = e.end;
        for (char& c : end) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        line += (e.link > 0 ? end + " " : std::string()) + e.unit + " " + e.address + ": ";
    }
    if (e.state == AlarmState::Acknowledged) line += "acknowledged entry " + std::to_string(e.acknowledges);
    else if (e.state == AlarmState::Change) line += "change by " + e.operatorName + ": " + ChangeWords(e.change);
    else if (e.state == AlarmState::Fault && !e.fault.empty()) line += e.fault;
    else if (e.state == AlarmState::Normal) line += "back to normal";
    else line += AlarmStateText(e.state);
    if (!e.linkId.empty()) line += " (" + e.linkId + ")";
    return line;
}

// Milliseconds since the epoch for the entry's time, or 0 when the text cannot be read.
long long AlarmJournal::EntryTimeMs(const AlarmEntry& e)
{
    // "2026-12-13 14:02:31 +01:00" is ISO 8601 with a blank for the "T" and before the offset.
    QString iso = QString::fromStdString(e.time);
    // Only a text of at least 26 characters with blanks at positions 10 and 19 is rewritten; any
    // other text goes to the parser unchanged.
    if (iso.size() >= 26 && iso[10] == ' ' && iso[19] == ' ') {
        iso[10] = 'T';
        iso.remove(19, 1);
    }
    const QDateTime t = QDateTime::fromString(iso, Qt::ISODate);
    return t.isValid() ? t.toMSecsSinceEpoch() : 0;
}

// Writes an entry for a state change the caller has judged worth one, taking its previous state
// from the track before the track is updated to match.
void AlarmJournal::Record(int source, int record, Unit u, const std::string& address, AlarmState state,
                          std::string fault)
{
    (void)u;
    Track& t = tracks_[static_cast<std::size_t>(source)];
    AlarmEntry e;
    e.number = next_++;
    e.time = Now();
    const Place place = PlaceOf(source);
    e.link = place.link;
    e.end = place.end;
    e.unit = place.unit;
    e.address = address;
    // The link ID comes from the set-up for valid records; port entries pass record 0.
    if (IsValidRecord(record)) e.linkId = table_[record].EndId;
    e.state = state;
    e.previous = t.state;
    e.fault = std::move(fault);
    e.source = source;
    t.state = state;
    t.address = address;
    t.fault = e.fault;
    // raisedBy ties the track to the entry that raised its alarm, which IsActive checks; a
    // non-alarm state sets it to 0.
    t.raisedBy = IsAlarm(state) ? e.number : 0;
    if (IsAlarm(state)) ++unacknowledged_;
    Add(std::move(e));
}

// Change entries set no track and count as no alarm; their Fault column repeats the change words.
void AlarmJournal::ChangeMade(int record, const std::string& address, const ChangeRecord& change)
{
    if (!IsValidRecord(record)) return;
    // The unit of the record that has this address; a record's first unit when
    // the address has gone from the set-up meanwhile.
    Unit unit = Unit::Modem1;
    // Every unit is tried and the last one with a matching address wins; an empty address leaves
    // Modem1.
    for (const Unit u : AllUnits)
        if (!address.empty() && table_[record].Addr(u) == address) unit = u;
    AlarmEntry e;
    e.number = next_++;
    e.time = Now();
    e.source = SourceOf(record, unit);
    const Place place = PlaceOf(e.source);
    e.link = place.link;
    e.end = place.end;
    e.unit = place.unit;
    e.address = address;
    e.linkId = table_[record].EndId;
    e.state = AlarmState::Change;
    e.operatorName = OperatorName();
    e.change = change;
    // The command is cleared before the change words are built and the entry stored.
    e.change.command.clear();
    e.fault = ChangeWords(e.change);
    // Counted per result, indexed by the result's numeric value.
    ++changeCounts_[static_cast<std::size_t>(change.result)];
    Add(std::move(e));
    Trim();
}

// The entry is appended in memory and OnEntry runs on the caller's thread before the line is
// queued; the writer is only woken, never waited for.
void AlarmJournal::Add(AlarmEntry e)
{
    std::string line = AlarmCsvLine(e);
    // The date names the renamed file if this line is the one that takes the journal past its
    // size.
    std::string date = e.time.substr(0, 10);
    entries_.push_back(std::move(e));
    ++version_;
    if (OnEntry) OnEntry(entries_.back());
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.emplace_back(std::move(line), std::move(date));
    }
    wake_.notify_one();
}

// Lowers unacknowledged_ for each dropped alarm still open, so the count covers kept entries only.
// Tracks keep their raisedBy even when that entry is dropped.
void AlarmJournal::Trim()
{
    while (entries_.size() > options_.keep) {
        if (IsAlarm(entries_.front().state) && entries_.front().ackedAt.empty()) --unacknowledged_;
        entries_.pop_front();
    }
}

// Counts tracks in an alarm state, the port's included, not journal entries.
int AlarmJournal::ActiveCount() const
{
    int n = 0;
    for (const Track& t : tracks_) n += IsAlarm(t.state) ? 1 : 0;
    return n;
}

bool AlarmJournal::IsActive(const AlarmEntry& e) const
{
    if (e.source < 0 || e.source >= SourceCount || !IsAlarm(e.state)) return false;
    const Track& t = tracks_[static_cast<std::size_t>(e.source)];
    // An alarm entry is active only while its source's track is still in alarm and was last raised
    // by this entry; a later alarm on the same source takes over.
    return t.raisedBy == e.number && IsAlarm(t.state);
}

// Acknowledges each listed number that is a kept, open alarm, all with one timestamp, and returns
// how many; repeats, unknown numbers, non-alarms and alarms already acknowledged are passed over.
int AlarmJournal::Acknowledge(const std::vector<long long>& numbers)
{
    // Sorting and removing repeats makes {7, 3, 7} acknowledge 3 then 7, once each.
    std::vector<long long> sorted = numbers;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    const std::string now = Now();
    std::vector<AlarmEntry> acks;
    for (const long long n : sorted) {
        auto* e = const_cast<AlarmEntry*>(Find(n));
        if (!e || !IsAlarm(e->state) || !e->ackedAt.empty()) continue;
        e->ackedAt = now;
        --unacknowledged_;
        // The acknowledgement copies the alarm's place, address, link ID and fault, so its line
        // reads like the alarm it answers, and its Previous state holds the alarm's state.
        AlarmEntry a = *e;
        a.ackedAt.clear();
        a.previous = e->state;
        a.state = AlarmState::Acknowledged;
        a.acknowledges = n;
        acks.push_back(std::move(a));
    }
    // Numbered only now: the entries above are found by number while they are marked.
    for (AlarmEntry& a : acks) {
        a.number = next_++;
        a.time = now;
        Add(std::move(a));
    }
    Trim();
    if (!acks.empty()) ++version_;
    return static_cast<int>(acks.size());
}

// Only alarms among kept entries are gathered; those trimmed away no longer count as open either.
int AlarmJournal::AcknowledgeAll()
{
    std::vector<long long> open;
    for (const AlarmEntry& e : entries_)
        if (IsAlarm(e.state) && e.ackedAt.empty()) open.push_back(e.number);
    return Acknowledge(open);
}

// Writes the given rows, skipping null pointers, as a whole file with the mark and header; the
// result and error come from WriteFileAtomically.
bool AlarmJournal::Export(const std::vector<const AlarmEntry*>& rows, const std::string& path, std::string& error)
{
    std::string content = kBom + AlarmCsvHeader();
    for (const AlarmEntry* e : rows)
        if (e) content += AlarmCsvLine(*e);
    return WriteFileAtomically(path, content, error);
}

// ---- Writing ----------------------------------------------------------------------------------

void AlarmJournal::Flush()
{
    {
        // Waits until the writer has taken every queued line and finished its round; lines that
        // failed may still wait in its backlog, and that failure is shown by ReportFailure.
        std::unique_lock<std::mutex> lock(mutex_);
        drained_.wait(lock, [this] { return queue_.empty() && !busy_; });
    }
    ReportFailure();
}

// One dialog per rise in the dropped count, and one per failure spell: failureShown_ keeps a
// failure from showing again until the writer reports a recovery.
void AlarmJournal::ReportFailure()
{
    // A recovery clears failureShown_ first, so a failure that follows it is shown again.
    if (recovered_.exchange(false)) failureShown_ = false;
    const long long dropped = dropped_.load();
    if (dropped > droppedShown_) {
        droppedShown_ = dropped;
        dialogs_.Message({"Alarm Journal",
                          std::to_string(dropped) + (dropped == 1 ? " entry" : " entries")
                              + " of the alarm journal could not be written to \"" + FilePath()
                              + "\" and went to standard error instead (the system log, when run as a service).",
                          ui::Buttons::OK, ui::Icon::Warning});
    }
    // failed_ is cleared on every call; while a failure was already shown, further ones stay
    // silent.
    if (!failed_.exchange(false) || failureShown_) return;
    failureShown_ = true;
    std::string why;
    {
        // failure_ is written by the writer thread under the same mutex.
        std::lock_guard<std::mutex> lock(mutex_);
        why = failure_;
    }
    dialogs_.Message({"Alarm Journal",
                      "The alarm journal cannot be written: " + why
                          + "\nAlarms are still shown in the Alarm Journal window and are written to the file "
                            "as soon as it can be written again. Polling goes on.",
                      ui::Buttons::OK, ui::Icon::Warning});
}

// Exposition text with HELP and TYPE lines: the waiting count as a gauge and the dropped count as
// a counter.
std::string AlarmJournal::Metrics() const
{
    return "# HELP kestro_journal_waiting_entries Alarm-journal entries waiting for the file to take them.\n"
           "# TYPE kestro_journal_waiting_entries gauge\n"
           "kestro_journal_waiting_entries " + std::to_string(WaitingCount()) + "\n"
           "# HELP kestro_journal_dropped_entries_total Alarm-journal entries that could not be written to the file "
           "and went to standard error instead.\n"
           "# TYPE kestro_journal_dropped_entries_total counter\n"
           "kestro_journal_dropped_entries_total " + std::to_string(DroppedCount()) + "\n";
}

// Counts count lines as dropped even with no spill stream; with one, it prints a heading naming
// the file, the reason and the last file error, then the first count lines without their line
// ends.
void AlarmJournal::Spill(const std::deque<std::pair<std::string, std::string>>& lines, std::size_t count,
                         const char* why, const std::string& error)
{
    if (count == 0) return;
    dropped_ += static_cast<long long>(count);
    if (!options_.spill) return;
    std::fprintf(options_.spill, "kestro: Alarm Journal: %zu %s could not be written to \"%s\" (%s) and %s here%s%s\n",
                 count, count == 1 ? "entry" : "entries", FilePath().c_str(), why, count == 1 ? "follows" : "follow",
                 error.empty() ? "" : "; the file's trouble: ", error.c_str());
    for (std::size_t i = 0; i < count && i < lines.size(); ++i) {
        std::string line = lines[i].first;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        std::fprintf(options_.spill, "%s\n", line.c_str());
    }
    std::fflush(options_.spill);
}

// Each round moves the queue into a private backlog under the lock, then writes with the lock
// released so Add is not held up by the disk. Lines are written in order and a failure ends the
// round, so lines reach the file in the order added.
void AlarmJournal::WriterLoop()
{
    std::deque<std::pair<std::string, std::string>> backlog;
    std::string lastError;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        const auto ready = [this] { return stop_ || !queue_.empty(); };
        // Lines waiting for the disk are tried again on their own, not only when the next entry comes.
        if (backlog.empty()) wake_.wait(lock, ready);
        else wake_.wait_for(lock, std::chrono::milliseconds(options_.retryMs), ready);
        // stop_ is read once per round under the lock; a round that saw it spills what it could
        // not write.
        const bool stopping = stop_;
        busy_ = true;
        while (!queue_.empty()) {
            backlog.push_back(std::move(queue_.front()));
            queue_.pop_front();
        }
        lock.unlock();
        // A line at a time, so the file is renamed between the lines where it passes its size.
        std::string error;
        bool ok = true;
        // The line that failed stays at the front and is retried first next round.
        while (ok && !backlog.empty()) {
            ok = WriteLine(backlog.front().first, backlog.front().second, error);
            if (ok) backlog.pop_front();
        }
        // lastError survives later rounds, so spill headings name the file's last trouble.
        if (!ok) lastError = error;
        // With options_.backlog at 1000 and 1003 lines waiting, the 3 oldest go to the spill
        // stream and 1000 stay.
        if (backlog.size() > options_.backlog) {
            // Never dropped without a word: the oldest go to the spill stream, counted.
            const std::size_t over = backlog.size() - options_.backlog;
            Spill(backlog, over, "too many were waiting", lastError);
            backlog.erase(backlog.begin(), backlog.begin() + static_cast<std::ptrdiff_t>(over));
        }
        if (stopping && !backlog.empty()) {
            Spill(backlog, backlog.size(), "the program stopped before the file could take them", lastError);
            backlog.clear();
        }
        waiting_ = static_cast<long long>(backlog.size());
        lock.lock();
        // ok means the backlog emptied; the first success after a failure raises recovered_, which
        // ReportFailure turns into a fresh chance to show the next failure.
        if (ok) {
            if (!failure_.empty()) recovered_ = true;
            failure_.clear();
        } else {
            failure_ = error;
            failed_ = true;
        }
        busy_ = false;
        // Flush waits on drained_ for an empty queue with the writer idle.
        if (queue_.empty()) drained_.notify_all();
        // Entries queued during the last round keep the loop going: stop_ stays set, so the next
        // wait returns at once and they are written or spilled.
        if (stopping && queue_.empty()) break;
    }
    busy_ = false;
    drained_.notify_all();
}
// Appends one queued line, first renaming the file aside when its header differs or the line would
// take it past options_.rotateBytes; a new file starts with the mark and header. Returns false
// with error set when the rename or append fails, and the caller keeps the line.
bool AlarmJournal::WriteLine(const std::string& lines, const std::string& date, std::string& error)
{
    const std::string path = FilePath();
    std::error_code ec;
    const bool regular = fs::is_regular_file(path, ec);
    std::uintmax_t size = regular ? fs::file_size(path, ec) : 0;
    if (ec) size = 0;
    // The size of a journal holding only its header: no larger file is renamed for size, so a
    // single line longer than rotateBytes still goes into an empty journal.
    const std::uintmax_t headerSize = std::char_traits<char>::length(kBom) + AlarmCsvHeader().size();
    // A journal begun by an older version has fewer columns: it is put aside
    // whole, so that every file keeps one header for all its lines.
    bool olderColumns = false;
    // Checked on the first write of a run to a non-empty file, reading only as many bytes as the
    // expected mark and header.
    if (!headerChecked_ && regular && size > 0) {
        // Its first bytes only: the file may be large.
        const std::string ours = kBom + AlarmCsvHeader();
        std::uint64_t ignored = 0;
        std::string why;
        const int fd = OpenForReading(path, static_cast<std::uint64_t>(-1), ignored, why);
        if (fd >= 0) {
            std::string head(ours.size(), '\0');
            const ssize_t n = ::pread(fd, head.data(), head.size(), 0);
            ::close(fd);
            // A difference in the bytes read, fewer bytes than expected, or a read error marks the
            // file as having other columns; a file that fails to open here is not treated as
            // older.
            olderColumns = n < 0 || head.compare(0, static_cast<std::size_t>(n), ours, 0, static_cast<std::size_t>(n)) != 0
                           || static_cast<std::size_t>(n) < ours.size();
        }
    }
    headerChecked_ = true;
    // With rotateBytes at 1,000,000, a journal of 999,900 bytes and a 150-byte line make
    // 1,000,050, so the file is renamed before the line is written.
    if (regular && size > 0
        && (olderColumns
            || (size > headerSize && size + lines.size() > static_cast<std::uintmax_t>(options_.rotateBytes)))) {
        std::string target = options_.folder + "AlarmLog-" + date + ".csv";
        // Tries the plain date name first, then -2, -3 and up, the names NewestRenamed reads back.
        for (int n = 2; fs::exists(target, ec) && n < 10000; ++n)
            target = options_.folder + "AlarmLog-" + date + "-" + std::to_string(n) + ".csv";
        fs::rename(path, target, ec);
        // A failed rename leaves the live file and the line where they are; the writer retries the
        // line later.
        if (ec) {
            error = "Cannot rename \"" + path + "\" to \"" + target + "\": " + ec.message() + ".";
            return false;
        }
        // After a rename the line starts a new file, so it gets the mark and header.
        size = 0;
    }
    // A last line cut off (the program killed while writing it, an edit by hand)
    // is ended first, so the new entry starts a line of its own.
    std::string content = size == 0 ? kBom + AlarmCsvHeader() + lines : lines;
    // If the last byte cannot be read, the file is taken as ending in a line break.
    if (size > 0) {
        std::uint64_t ignored = 0;
        std::string why;
        const int fd = OpenForReading(path, static_cast<std::uint64_t>(-1), ignored, why);
        char last = '\n';
        if (fd >= 0) {
            if (::pread(fd, &last, 1, static_cast<off_t>(size - 1)) != 1) last = '\n';
            ::close(fd);
        }
        if (last != '\n') content = "\r\n" + content;
    }
    // The header and first line of a new file go to AppendToFile in one call.
    return AppendToFile(path, content, error);
}

} // namespace kestro
