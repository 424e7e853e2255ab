#pragma once
// "Trends.sqlite": the samples of the link-quality readings, kept in an SQLite
// database through Qt's SQLite driver.
//
// Samples are handed over on the GUI thread and written by a thread of the
// store's own, with its own connection, in batches: handing over a round costs a
// queue push, never a disk write or a wait for another program's lock. While the
// file cannot be written (damaged, locked, a folder in the way) the samples wait
// in memory, at most `maxWaiting` of them, the oldest dropped first and counted;
// the owner hears once when such a spell begins and once when it ends, and the
// samples are written as soon as the file can be written again.
//
// Reads run on the thread that made the store, with a connection of their own;
// the database is in WAL mode, so they never wait for the writer.
#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include <QObject>

#include "trends/readings.h"

namespace kestro {

// What the owner is told of the file: the beginning of a spell in which it
// cannot be written, and its end.
struct TrendNotice {
    bool failing = false;    // true: it cannot be written; false: it is written again
    std::string text;        // the message, in the operator's words
    long long dropped = 0;   // with the end of a spell: samples dropped during it
};

// One unit the database holds samples of, with the readings it holds.
struct HeldUnit {
    std::string address;
    std::string link, end, model; // as its latest sample had them
    std::vector<Reading> readings; // in the vocabulary's order
    UtcSeconds first = 0, last = 0; // its earliest and latest sample
};

class TrendStore {
public:
    static constexpr int kSchemaVersion = 3;
    static constexpr const char* kFileName = "Trends.sqlite";
    static constexpr int kDefaultRetentionDays = 400;

    struct Options {
        std::string path;                 // empty: "Trends.sqlite" in the program folder
        std::size_t maxWaiting = 200000;  // samples kept in memory while the file cannot be written
        int gatherMs = 1000;              // the writer gathers samples this long before a transaction
        int retryMs = 30000;              // the wait before another try while the file cannot be written
        int busyTimeoutMs = 2000;         // how long a write waits for another program's lock
        // Only reads, never a write: no writer is started, the file is opened
        // read-only, and one of an older schema is refused rather than converted.
        bool readOnly = false;
        // Samples that still cannot be written when the store is closed are
        // counted here, with the reason, since nothing else will tell of them.
        std::FILE* lostTo = stderr;
    };
    using NoticeHandler = std::function<void(const TrendNotice&)>;

    // Starts the writer, which opens (or makes) the file and brings its schema up
    // to date. Notices come on this thread, from its event loop and from Flush.
    TrendStore(Options options, NoticeHandler onNotice);
    ~TrendStore(); // one last try to write what waits, then the writer stops
    TrendStore(const TrendStore&) = delete;
    TrendStore& operator=(const TrendStore&) = delete;

    // Hands samples to the writer. Returns at once.
    void Add(std::vector<Sample> samples);
    // Removes the samples older than `days` days before now (the clock), on the
    // writer; meant to be called once a day. Days below 1 keep everything.
    void ApplyRetention(int days = kDefaultRetentionDays);
    // Makes the writer try now and waits until it has tried everything handed
    // over before this call (tests, the export, quitting); then tells the owner
    // of what changed.
    void Flush();

    // One unit's samples of the given readings with from <= time < to, ordered by
    // time (readings at the same second in the order asked for). False with
    // error when the file cannot be read.
    bool Read(const std::string& address, std::span<const Reading> readings, UtcSeconds from, UtcSeconds to,
              std::vector<Sample>& out, std::string& error) const;
    // The same one sample at a time, as the database hands them over, so that no
    // span is held whole; `each` returns false to stop (false is then returned
    // with error left empty).
    bool ReadEach(const std::string& address, std::span<const Reading> readings, UtcSeconds from, UtcSeconds to,
                  const std::function<bool(const Sample&)>& each, std::string& error) const;
    // The units held, by address, each with the readings held for it.
    bool Held(std::vector<HeldUnit>& out, std::string& error) const;

    const std::string& Path() const { return path_; }
    // Samples handed over and not yet written.
    std::size_t Waiting() const;
    // Samples dropped since the store began because too many waited.
    long long Dropped() const;
    // The last try to write failed.
    bool Failing() const;

private:
    class Writer;
    void WriterLoop();
    void Deliver(); // tells the owner of spells begun or ended (the owner's thread)
    void PostDeliver();
    struct Place {
        std::string link, end, model;
    };
    bool OpenReader(std::string& error) const;
    void CloseReader() const;
    bool ReadSpan(const std::string& address, std::span<const Reading> readings, UtcSeconds from, UtcSeconds to,
                  std::vector<Sample>& out, std::string& error) const;
    bool ReadHeld(std::vector<HeldUnit>& out, std::string& error) const;
    bool ReadPlaces(std::map<long long, Place>& places, std::string& error) const;

    Options options_;
    std::string path_;
    NoticeHandler onNotice_;
    QObject context_; // lives on the owner's thread: notices are queued to it
    QString readConnection_;
    mutable bool readerOpen_ = false;

    mutable std::mutex mutex_;
    std::condition_variable wake_, tried_;
    std::deque<std::vector<Sample>> queue_; // handed over, not yet taken by the writer
    std::size_t queued_ = 0;                // samples in queue_
    std::size_t backlog_ = 0;               // samples the writer holds, not yet written
    long long dropped_ = 0;
    long long flushWanted_ = 0, flushDone_ = 0;
    UtcSeconds retentionCutoff_ = 0;        // 0: nothing to remove
    bool stop_ = false;
    bool failing_ = false;
    std::string failure_;                   // the message of the spell going on
    long long spellsBegun_ = 0, spellsEnded_ = 0;
    long long droppedBefore_ = 0, droppedInSpell_ = 0; // dropped_ when the last spell ended; in the last spell
    long long toldBegun_ = 0, toldEnded_ = 0; // owner's thread only
    std::thread thread_;
};

} // namespace kestro
