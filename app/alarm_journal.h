#pragma once
// The alarm journal: one entry whenever the polling changes what a unit's icon
// means (a fault raised, changed or cleared, no comms, a refusal, an unreadable
// status, back to normal) and whenever the port is lost or opened again; an
// operator's acknowledgement is an entry too. Entries are kept in memory for the
// Alarm Journal window and appended to "AlarmLog.csv" in the program folder by a
// writer thread, so a slow or full disk never holds up the 50 ms tick. A poll that
// changes nothing costs one comparison of a few characters.
#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "polling/poll_watch.h"
#include "system/device_table.h"
#include "ui/services.h"

namespace kestro {

// Change is no alarm: an operator's change to a unit, kept beside the alarms.
enum class AlarmState { Unknown, Normal, Fault, NoComms, Refused, Unreadable, PortLost, Acknowledged, Change };

// "Normal", "Fault", "No comms", "Refused", "Unreadable", "Port lost", "Acknowledged", "Change";
// "" for Unknown.
const char* AlarmStateText(AlarmState s);
AlarmState AlarmStateFromText(const std::string& text);
// A state that needs the operator's acknowledgement and counts as an active alarm.
bool IsAlarm(AlarmState s);

struct AlarmEntry {
    long long number = 0;  // 1, 2, 3 ... in order of recording; goes on across restarts
    std::string time;      // local time with its offset: "2026-12-13 14:02:31 +01:00"
    int link = 0;          // 1..20; 0 for a switch, a redundant modem and the port
    std::string end;       // "Local", "Distant", "Switch", "Redundant modem", "Port"
    std::string unit;      // "Modem 1", "Transceiver 2", "Switch 1", "Redundant modem 2", "Port"
    std::string address;
    std::string linkId;
    AlarmState state = AlarmState::Unknown;
    AlarmState previous = AlarmState::Unknown;
    std::string fault;     // the fault word in words; a change: the change and its result in words
    long long acknowledges = 0; // an acknowledgement: the number of the entry it acknowledges
    // A change: who made it, what and what came of it.
    std::string operatorName;
    ChangeRecord change;

    // Known in memory only (rebuilt on reload):
    int source = -1;       // which unit or the port (see AlarmJournal::SourceOf)
    std::string ackedAt;   // an alarm's acknowledgement time; empty while unacknowledged
};

// One entry as one line for a system log, with a severity word an operations
// centre routes by ("critical" for the port, "major" for a unit's alarm, "info"
// for a return to normal, an acknowledgement and an accepted change, "warning"
// for a change the unit refused or never answered):
//   "major link 3 local Modem 1 0301: Rx: Demod unlock"
//   "info link 3 local Modem 1 0301: change by jo: Tx frequency 62.0000 MHz -> 64.5000 MHz, accepted"
// With `levelPrefix` the line starts with the syslog level in angle brackets
// ("<3>"), which the system journal reads as the line's priority.
std::string AlarmLogLine(const AlarmEntry& e, bool levelPrefix = false);

// The CSV file's header line and one entry as a CSV line (UTF-8, fields quoted
// where CSV needs it, ended by CR LF); the program's own texts are Latin-1.
std::string AlarmCsvHeader();
std::string AlarmCsvLine(const AlarmEntry& e);
// Splits CSV text into records of fields; quoted fields may hold commas, quotes
// and line ends. A UTF-8 byte-order mark at the start is skipped.
std::vector<std::vector<std::string>> ParseCsv(const std::string& text);

// The same, fed piece by piece, so a file is read without holding it whole: each
// record is handed on as it ends, with the line it began on. A record longer
// than maxRecordBytes is handed on empty, marked too long, and not kept.
class CsvReader {
public:
    using Sink = std::function<void(std::vector<std::string>& fields, long long line, bool tooLong)>;
    CsvReader(Sink sink, std::size_t maxRecordBytes) : sink_(std::move(sink)), max_(maxRecordBytes) {}
    void Feed(std::string_view text);
    void Finish();

private:
    void EndRecord();
    Sink sink_;
    std::size_t max_;
    std::vector<std::string> fields_;
    std::string field_;
    std::size_t bytes_ = 0;
    bool quoted_ = false, any_ = false, tooLong_ = false, started_ = false, quoteEnded_ = false;
    long long line_ = 1, recordLine_ = 1;
    int bomSeen_ = 0;
};

struct LoadState;

class AlarmJournal : public IPollWatcher {
public:
    struct Options {
        std::string folder;                        // empty: the program folder
        long long rotateBytes = 10LL * 1024 * 1024; // the file is renamed once it passes this size
        std::size_t keep = 200000;                 // entries kept in memory, newest
        // While the file cannot be written, entries wait and are tried again this
        // often; beyond `backlog` waiting, the oldest go to `spill` instead (and
        // what still waits at the end goes there too), each said so.
        int retryMs = 5000;
        std::size_t backlog = 10000;
        std::FILE* spill = stderr;
    };
    static constexpr int PortSource = 44 * 4;
    static constexpr int SourceCount = PortSource + 1;

    AlarmJournal(const DeviceTable& table, ui::IDialogs& dialogs, Options options);
    AlarmJournal(const DeviceTable& table, ui::IDialogs& dialogs) : AlarmJournal(table, dialogs, Options{}) {}
    ~AlarmJournal() override; // writes what is still queued

    // Reads the recent entries back: the current file, and the last renamed one
    // before it, so active alarms and acknowledgements survive a restart.
    void Load();

    void UnitPolled(const UnitPoll& poll) override;
    void RoundDone() override;
    void PortState(bool open) override;
    // A line of the port's, its state unchanged: no alarm, nothing to acknowledge.
    void AutoLogLate(const std::string& note) override;
    void ChangeMade(int record, const std::string& address, const ChangeRecord& change) override;

    // Changes recorded since the program started, by result.
    long long ChangeCount(ChangeResult r) const { return changeCounts_[static_cast<std::size_t>(r)]; }

    // Units (and the port) in an alarm state now.
    int ActiveCount() const;
    // Alarm entries not yet acknowledged.
    int UnacknowledgedCount() const { return unacknowledged_; }
    // Whether the entry is the one that raised an alarm still active.
    bool IsActive(const AlarmEntry& e) const;

    // Acknowledges the given alarm entries (those not yet acknowledged); each
    // acknowledgement is recorded. Returns how many were acknowledged.
    int Acknowledge(const std::vector<long long>& numbers);
    int AcknowledgeAll();

    // Oldest first; numbers ascending.
    const std::deque<AlarmEntry>& Entries() const { return entries_; }
    const AlarmEntry* Find(long long number) const;
    // Raised whenever entries are added or acknowledged.
    unsigned long long Version() const { return version_; }
    // Told of every entry recorded from now on (not of those read back by Load).
    std::function<void(const AlarmEntry&)> OnEntry;
    // The time of an entry's "time" text in milliseconds since 1970 (UTC); 0 when unreadable.
    static long long EntryTimeMs(const AlarmEntry& e);

    // Writes entries to a CSV file of the operator's choosing (replacing it).
    static bool Export(const std::vector<const AlarmEntry*>& rows, const std::string& path, std::string& error);

    // Waits until every queued entry is on the disk, then reports a failure (tests, quitting).
    void Flush();
    std::string FilePath() const;
    // Entries that could not be written to the file and went to the spill
    // stream instead (a backlog too long, or still waiting at the end).
    long long DroppedCount() const { return dropped_.load(); }
    // Entries waiting for the file to take them.
    long long WaitingCount() const { return waiting_.load(); }
    // The journal's figures in the Prometheus text format.
    std::string Metrics() const;
    // Which unit a record's unit is: record 1..44, unit 0..3.
    static int SourceOf(int record, Unit u) { return (record - 1) * 4 + static_cast<int>(u); }

private:
    struct Track {
        AlarmState state = AlarmState::Unknown;
        std::string address;
        std::string word;      // the fault word as last read, for a cheap comparison
        std::string fault;     // its text
        long long raisedBy = 0; // the entry that raised the current alarm
    };

    void Record(int source, int record, Unit u, const std::string& address, AlarmState state, std::string fault);
    void Add(AlarmEntry e);
    void Apply(AlarmEntry& e); // states and acknowledgements from a recorded entry
    void Trim();
    std::string Now() const;
    void ReportFailure();
    void WriterLoop();
    bool WriteLine(const std::string& line, const std::string& date, std::string& error);
    void Spill(const std::deque<std::pair<std::string, std::string>>& lines, std::size_t count, const char* why,
               const std::string& error);
    void ReadBack(const std::string& path, LoadState& state);
    void JudgeOldest(LoadState& state);

    const DeviceTable& table_;
    ui::IDialogs& dialogs_;
    Options options_;
    std::deque<AlarmEntry> entries_;
    std::array<Track, SourceCount> tracks_{};
    long long next_ = 1;
    int unacknowledged_ = 0;
    unsigned long long version_ = 0;
    bool portLost_ = false;
    std::array<long long, 3> changeCounts_{};
    bool failureShown_ = false;

    // The writer thread and its queue of (line, date) pairs.
    std::mutex mutex_;
    std::condition_variable wake_, drained_;
    std::deque<std::pair<std::string, std::string>> queue_;
    bool busy_ = false, stop_ = false;
    std::string failure_;            // the last write failure, for the UI thread
    std::atomic<bool> failed_{false};
    std::atomic<bool> recovered_{false};
    bool headerChecked_ = false;     // the writer thread's: the file's header was compared with ours
    std::atomic<long long> dropped_{0}, waiting_{0};
    long long droppedShown_ = 0;
    std::thread writer_;
};

} // namespace kestro
