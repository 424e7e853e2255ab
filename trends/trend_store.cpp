#include "trends/trend_store.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <tuple>
#include <utility>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include "support/folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestro {

namespace {

// ---- The schema and its steps -----------------------------------------------------------------
//
// Version 1 kept one row per sample with every field as text. Version 2 keeps
// each unit's reading (a series) and each place a unit stood in (link, end,
// model) once, and the samples in one table ordered by series and time, so one
// unit's reading over a span is one range of one b-tree and a sample costs some
// twenty bytes.

const char* const kStep1[] = {
    "CREATE TABLE samples (time TEXT NOT NULL, address TEXT NOT NULL, link TEXT, link_end TEXT, model TEXT, "
    "reading TEXT NOT NULL, value REAL, status TEXT NOT NULL)",
    "CREATE INDEX samples_by_unit ON samples (address, time)",
};

const char* const kStep2[] = {
    "CREATE TABLE series (id INTEGER PRIMARY KEY, address TEXT NOT NULL, reading TEXT NOT NULL, "
    "UNIQUE (address, reading))",
    "CREATE TABLE places (id INTEGER PRIMARY KEY, link TEXT NOT NULL, link_end TEXT NOT NULL, model TEXT NOT NULL, "
    "UNIQUE (link, link_end, model))",
    "CREATE TABLE statuses (code INTEGER PRIMARY KEY, name TEXT NOT NULL)",
    "INSERT INTO statuses (code, name) VALUES (0, 'ok'), (1, 'unlocked'), (2, 'above_range'), "
    "(3, 'not_available'), (4, 'refused'), (5, 'no_answer')",
    "CREATE TABLE samples_by_series (series INTEGER NOT NULL REFERENCES series (id), time INTEGER NOT NULL, "
    "status INTEGER NOT NULL, value REAL, place INTEGER NOT NULL REFERENCES places (id), "
    "PRIMARY KEY (series, time)) WITHOUT ROWID",
    // The version 1 rows: times that cannot be read and statuses not in the list are left behind.
    "INSERT OR IGNORE INTO series (address, reading) SELECT DISTINCT address, reading FROM samples",
    "INSERT OR IGNORE INTO places (link, link_end, model) "
    "SELECT DISTINCT coalesce(link, ''), coalesce(link_end, ''), coalesce(model, '') FROM samples",
    "INSERT OR REPLACE INTO samples_by_series (series, time, status, value, place) "
    "SELECT s.id, CAST(strftime('%s', o.time) AS INTEGER), c.code, o.value, p.id "
    "FROM samples o JOIN series s ON s.address = o.address AND s.reading = o.reading "
    "JOIN places p ON p.link = coalesce(o.link, '') AND p.link_end = coalesce(o.link_end, '') "
    "AND p.model = coalesce(o.model, '') JOIN statuses c ON c.name = o.status "
    "WHERE strftime('%s', o.time) IS NOT NULL ORDER BY o.rowid",
    "DROP TABLE samples",
    "ALTER TABLE samples_by_series RENAME TO samples",
};

// Version 3 knows a reading under the unit's measuring range (a transceiver's RF
// output power "<10.0 dB"): one more status.
const char* const kStep3[] = {
    "INSERT OR IGNORE INTO statuses (code, name) VALUES (6, 'below_range')",
};

struct SchemaStep {
    int from;
    std::span<const char* const> statements;
};
const SchemaStep kSteps[] = {{0, kStep1}, {1, kStep2}, {2, kStep3}};
static_assert(std::size(kSteps) == TrendStore::kSchemaVersion, "one step per version");

// Samples written per transaction: a round of a full station is one.
constexpr std::size_t kChunk = 5000;

// SQLite's primary result codes, as Qt's driver gives them.
enum SqliteCode {
    kBusy = 5, kLocked = 6, kReadOnly = 8, kIoErr = 10, kCorrupt = 11, kFull = 13, kCantOpen = 14,
    kNotADb = 26,
};

std::string Text(const QString& s) { return s.toStdString(); }

// Why an operation failed, in the operator's words.
std::string Why(const QSqlError& e)
{
    bool number = false;
    // Qt's driver turns SQLite's extended codes on: the primary code is the low byte.
    const int code = e.nativeErrorCode().toInt(&number) & 0xff;
    const std::string detail = Text(e.databaseText().isEmpty() ? e.text() : e.databaseText());
    switch (number ? code : -1) {
    case kBusy:
    case kLocked: return "another program holds it locked";
    case kCorrupt:
    case kNotADb: return "it is damaged or is not a database (move it aside and Kestro starts a new one)";
    case kReadOnly: return "it or its folder is read-only";
    case kFull: return "the disk is full";
    case kCantOpen: return "it cannot be opened or made there (" + detail + ")";
    case kIoErr: return "the disk reported an error (" + detail + ")";
    default: return detail.empty() ? "unknown error" : detail;
    }
}

std::string FailureText(const std::string& path, const std::string& why, std::size_t maxWaiting)
{
    return "The trends database \"" + path + "\" cannot be written: " + why + ". Up to "
           + std::to_string(maxWaiting)
           + " samples are kept in memory and written as soon as it can be written again. Polling goes on.";
}

std::string RecoveredText(const std::string& path, long long dropped)
{
    std::string text = "The trends database \"" + path + "\" is written again.";
    if (dropped > 0)
        text += " " + std::to_string(dropped) + " samples could not be kept meanwhile: the oldest are missing.";
    return text;
}

QString ConnectionName(const char* role, const void* owner)
{
    return QStringLiteral("kestro-trends-%1-%2").arg(QLatin1String(role)).arg(reinterpret_cast<quintptr>(owner), 0, 16);
}

} // namespace

// ---- The writer's connection (the writer thread only) ------------------------------------------

class TrendStore::Writer {
public:
    Writer(std::string path, const Options& options, QString name)
        : path_(std::move(path)), options_(options), name_(std::move(name))
    {
    }
    ~Writer() { Close(); }

    // Opens the file and brings its schema up to date; nothing when open.
    bool Open(std::string& why)
    {
        if (open_) return true;
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))) {
            why = "Qt's SQLite driver is not installed (Debian package libqt6sql6-sqlite)";
            return false;
        }
        MatchCompanions();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
            added_ = true;
            db.setDatabaseName(QString::fromStdString(path_));
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(options_.busyTimeoutMs));
            if (!db.open()) return Fail(db.lastError(), why);
            if (!Migrate(db, why)) return false;
            insert_.emplace(db);
            insert_->prepare(QStringLiteral(
                "INSERT OR REPLACE INTO samples (series, time, status, value, place) VALUES (?, ?, ?, ?, ?)"));
            addSeries_.emplace(db);
            addSeries_->prepare(QStringLiteral("INSERT OR IGNORE INTO series (address, reading) VALUES (?, ?)"));
            findSeries_.emplace(db);
            findSeries_->prepare(QStringLiteral("SELECT id FROM series WHERE address = ? AND reading = ?"));
            addPlace_.emplace(db);
            addPlace_->prepare(
                QStringLiteral("INSERT OR IGNORE INTO places (link, link_end, model) VALUES (?, ?, ?)"));
            findPlace_.emplace(db);
            findPlace_->prepare(QStringLiteral("SELECT id FROM places WHERE link = ? AND link_end = ? AND model = ?"));
        }
        open_ = true;
        return true;
    }

    // Writes the backlog in transactions, dropping from it what has been written.
    bool Write(std::deque<Sample>& backlog, std::string& why)
    {
        while (!backlog.empty()) {
            const std::size_t n = std::min(backlog.size(), kChunk);
            if (!Exec("BEGIN IMMEDIATE", why)) return false;
            for (std::size_t i = 0; i < n; ++i) {
                const Sample& s = backlog[i];
                const auto series = SeriesId(s, why);
                if (!series) return false;
                const auto place = PlaceId(s, why);
                if (!place) return false;
                insert_->bindValue(0, *series);
                insert_->bindValue(1, static_cast<qlonglong>(s.time));
                insert_->bindValue(2, static_cast<int>(s.status));
                insert_->bindValue(3, s.value ? QVariant(*s.value) : QVariant());
                insert_->bindValue(4, *place);
                if (!insert_->exec()) return Fail(insert_->lastError(), why);
            }
            if (!Exec("COMMIT", why)) return false;
            backlog.erase(backlog.begin(), backlog.begin() + static_cast<std::ptrdiff_t>(n));
        }
        return true;
    }

    // Removes what is older than the cutoff, one series at a time so that no
    // transaction grows with the size of the database.
    bool Retain(UtcSeconds cutoff, std::string& why)
    {
        const QSqlDatabase db = QSqlDatabase::database(name_, false);
        std::vector<qlonglong> ids;
        {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            if (!q.exec(QStringLiteral("SELECT id FROM series"))) return Fail(q.lastError(), why);
            while (q.next()) ids.push_back(q.value(0).toLongLong());
        }
        QSqlQuery del(db);
        del.prepare(QStringLiteral("DELETE FROM samples WHERE series = ? AND time < ?"));
        for (const qlonglong id : ids) {
            del.bindValue(0, id);
            del.bindValue(1, static_cast<qlonglong>(cutoff));
            if (!del.exec()) return Fail(del.lastError(), why);
        }
        return true;
    }

    // After a failure: a transaction left open is rolled back and the connection
    // closed, since the ids cached during the transaction may be gone with it.
    void Abandon()
    {
        if (added_) {
            const QSqlDatabase db = QSqlDatabase::database(name_, false);
            if (db.isOpen()) QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        }
        Close();
    }

    // Lets go of the connection; the next Open starts afresh (the file may have
    // been moved aside or mended meanwhile).
    void Close()
    {
        insert_.reset();
        addSeries_.reset();
        findSeries_.reset();
        addPlace_.reset();
        findPlace_.reset();
        series_.clear();
        places_.clear();
        open_ = false;
        if (added_) {
            QSqlDatabase::database(name_, false).close();
            QSqlDatabase::removeDatabase(name_);
            added_ = false;
        }
    }

private:
    // SQLite makes the "-wal" and "-shm" files with the database file's own
    // permissions: made while the file was read-only, they stay read-only after
    // it is writable again, and SQLite then opens the file read-only for ever.
    // They are given the file's permissions back before each open.
    // As this process may use it now (its effective rights, not its real ones).
    static bool Writable(const std::string& path, int mode)
    {
        return ::faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) == 0;
    }

    void MatchCompanions() const
    {
        struct stat db {};
        if (::stat(path_.c_str(), &db) != 0 || !S_ISREG(db.st_mode) || !Writable(path_, W_OK)) return;
        for (const char* suffix : {"-wal", "-shm"}) {
            const std::string companion = path_ + suffix;
            struct stat st {};
            if (::lstat(companion.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
            if (Writable(companion, R_OK | W_OK)) continue;
            (void)::chmod(companion.c_str(), (st.st_mode | (db.st_mode & 0666)) & 07777);
        }
    }

    bool Migrate(QSqlDatabase& db, std::string& why)
    {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next())
            return Fail(q.lastError(), why);
        int version = q.value(0).toInt();
        q.finish();
        if (version > kSchemaVersion) {
            why = "it was written by a newer version of Kestro (schema version " + std::to_string(version) + ")";
            return false;
        }
        if (version == 0) {
            // A new file is empty; anything else of version 0 is someone else's database.
            if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) || !q.next())
                return Fail(q.lastError(), why);
            const bool empty = q.value(0).toLongLong() == 0;
            q.finish();
            if (!empty) {
                why = "it holds another database, not Kestro's trends (move it aside and Kestro starts a new one)";
                return false;
            }
        }
        // Only a file Kestro can use is switched to WAL mode. An answer other than
        // "wal" (a file system without shared memory) leaves the file in its own
        // mode: the samples matter more than the readers' waiting.
        if (!q.exec(QStringLiteral("PRAGMA journal_mode=WAL"))) return Fail(q.lastError(), why);
        q.finish();
        if (!q.exec(QStringLiteral("PRAGMA synchronous=NORMAL"))) return Fail(q.lastError(), why);
        for (; version < kSchemaVersion; ++version) {
            if (!Exec("BEGIN IMMEDIATE", why)) return false;
            for (const char* statement : kSteps[version].statements)
                if (!Exec(statement, why)) return false;
            if (!Exec(("PRAGMA user_version = " + std::to_string(version + 1)).c_str(), why)) return false;
            if (!Exec("COMMIT", why)) return false;
        }
        return true;
    }

    std::optional<qlonglong> SeriesId(const Sample& s, std::string& why)
    {
        auto key = std::make_pair(s.address, s.reading);
        if (const auto it = series_.find(key); it != series_.end()) return it->second;
        const QString address = QString::fromStdString(s.address), reading = QLatin1String(ReadingName(s.reading));
        const auto id = FindOrAdd(*addSeries_, *findSeries_, {address, reading}, why);
        if (id) series_.emplace(std::move(key), *id);
        return id;
    }

    std::optional<qlonglong> PlaceId(const Sample& s, std::string& why)
    {
        auto key = std::make_tuple(s.link, s.end, s.model);
        if (const auto it = places_.find(key); it != places_.end()) return it->second;
        const auto id = FindOrAdd(*addPlace_, *findPlace_,
                                  {QString::fromStdString(s.link), QString::fromStdString(s.end),
                                   QString::fromStdString(s.model)},
                                  why);
        if (id) places_.emplace(std::move(key), *id);
        return id;
    }

    std::optional<qlonglong> FindOrAdd(QSqlQuery& add, QSqlQuery& find, std::initializer_list<QString> values,
                                       std::string& why)
    {
        int i = 0;
        for (const QString& v : values) {
            add.bindValue(i, v);
            find.bindValue(i, v);
            ++i;
        }
        if (!add.exec()) {
            Fail(add.lastError(), why);
            return std::nullopt;
        }
        if (!find.exec() || !find.next()) {
            Fail(find.lastError(), why);
            return std::nullopt;
        }
        const qlonglong id = find.value(0).toLongLong();
        find.finish();
        return id;
    }

    bool Exec(const char* sql, std::string& why)
    {
        QSqlQuery q(QSqlDatabase::database(name_, false));
        if (q.exec(QString::fromUtf8(sql))) return true;
        return Fail(q.lastError(), why);
    }

    static bool Fail(const QSqlError& e, std::string& why)
    {
        why = Why(e);
        return false;
    }

    std::string path_;
    const Options& options_;
    QString name_;
    bool open_ = false, added_ = false;
    std::optional<QSqlQuery> insert_, addSeries_, findSeries_, addPlace_, findPlace_;
    std::map<std::pair<std::string, Reading>, qlonglong> series_;
    std::map<std::tuple<std::string, std::string, std::string>, qlonglong> places_;
};

// ---- The store --------------------------------------------------------------------------------

TrendStore::TrendStore(Options options, NoticeHandler onNotice)
    : options_(std::move(options)), onNotice_(std::move(onNotice))
{
    path_ = options_.path.empty() ? ProgramFile(kFileName) : options_.path;
    readConnection_ = ConnectionName("read", this);
    if (!options_.readOnly) thread_ = std::thread([this] { WriterLoop(); });
}

TrendStore::~TrendStore()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    CloseReader();
}

void TrendStore::Add(std::vector<Sample> samples)
{
    if (samples.empty()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queued_ += samples.size();
        queue_.push_back(std::move(samples));
        // The writer keeps the bound; only while it is held up in a long try does the
        // queue itself grow past it, and then its oldest samples go here.
        for (std::size_t excess = queued_ > options_.maxWaiting ? queued_ - options_.maxWaiting : 0; excess > 0;) {
            std::vector<Sample>& oldest = queue_.front();
            const std::size_t n = std::min(excess, oldest.size());
            if (n == oldest.size()) queue_.pop_front();
            else oldest.erase(oldest.begin(), oldest.begin() + static_cast<std::ptrdiff_t>(n));
            queued_ -= n;
            dropped_ += static_cast<long long>(n);
            excess -= n;
        }
    }
    wake_.notify_one();
}

void TrendStore::ApplyRetention(int days)
{
    if (days < 1) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        retentionCutoff_ = UtcNow() - static_cast<UtcSeconds>(days) * 86400;
    }
    wake_.notify_one();
}

void TrendStore::Flush()
{
    if (options_.readOnly) return;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        const long long ticket = ++flushWanted_;
        wake_.notify_one();
        tried_.wait(lock, [&] { return flushDone_ >= ticket; });
    }
    Deliver();
}

std::size_t TrendStore::Waiting() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return queued_ + backlog_;
}

long long TrendStore::Dropped() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return dropped_;
}

bool TrendStore::Failing() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return failing_;
}

void TrendStore::PostDeliver()
{
    QMetaObject::invokeMethod(&context_, [this] { Deliver(); }, Qt::QueuedConnection);
}

void TrendStore::Deliver()
{
    std::vector<TrendNotice> notices;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The end of a spell the owner was told of comes first, then a spell begun since.
        if (toldBegun_ > toldEnded_ && spellsEnded_ > toldEnded_) {
            notices.push_back({false, RecoveredText(path_, droppedInSpell_), droppedInSpell_});
            toldEnded_ = toldBegun_;
        }
        if (spellsBegun_ > toldBegun_) {
            notices.push_back({true, failure_, 0});
            toldBegun_ = spellsBegun_;
            if (spellsEnded_ == spellsBegun_) {
                notices.push_back({false, RecoveredText(path_, droppedInSpell_), droppedInSpell_});
                toldEnded_ = spellsEnded_;
            }
        }
    }
    if (onNotice_)
        for (const TrendNotice& n : notices) onNotice_(n);
}

void TrendStore::WriterLoop()
{
    Writer writer(path_, options_, ConnectionName("write", this));
    std::deque<Sample> backlog;
    bool tried = false;
    auto retryAt = std::chrono::steady_clock::now();
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        const auto urgent = [this] { return stop_ || flushWanted_ > flushDone_; };
        const auto tooMany = [this] { return queued_ + backlog_ > options_.maxWaiting; };
        if (failing_) {
            // Woken early by too many samples, it only drops the oldest until the next try is due.
            wake_.wait_until(lock, retryAt, [&] { return urgent() || tooMany(); });
        } else {
            // The first try opens the file (and brings its schema up to date) at once.
            wake_.wait(lock, [&] { return urgent() || !queue_.empty() || retentionCutoff_ != 0 || !tried; });
            if (!queue_.empty() && !urgent() && options_.gatherMs > 0)
                wake_.wait_for(lock, std::chrono::milliseconds(options_.gatherMs), urgent);
        }
        const bool attempt = !failing_ || urgent() || std::chrono::steady_clock::now() >= retryAt;
        const long long ticket = flushWanted_;
        const bool stopping = stop_;
        const UtcSeconds cutoff = retentionCutoff_;
        // The queue changes hands whole, so Add never waits for the samples to be moved.
        std::deque<std::vector<Sample>> taken;
        taken.swap(queue_);
        backlog_ += queued_;
        queued_ = 0;
        lock.unlock();

        for (std::vector<Sample>& batch : taken)
            for (Sample& s : batch) backlog.push_back(std::move(s));
        taken.clear();
        std::size_t excess = 0;
        if (backlog.size() > options_.maxWaiting) {
            excess = backlog.size() - options_.maxWaiting;
            backlog.erase(backlog.begin(), backlog.begin() + static_cast<std::ptrdiff_t>(excess));
        }

        if (!attempt) {
            lock.lock();
            dropped_ += static_cast<long long>(excess);
            backlog_ = backlog.size();
            continue;
        }

        std::string why;
        bool ok = writer.Open(why) && writer.Write(backlog, why);
        if (ok && cutoff != 0) ok = writer.Retain(cutoff, why);
        if (!ok) writer.Abandon();
        tried = true;

        lock.lock();
        dropped_ += static_cast<long long>(excess);
        backlog_ = backlog.size();
        if (ok && cutoff == retentionCutoff_) retentionCutoff_ = 0; // a later request stays
        bool changed = false;
        if (!ok) {
            if (!failing_) {
                failing_ = true;
                changed = true;
                ++spellsBegun_;
            }
            failure_ = FailureText(path_, why, options_.maxWaiting);
            retryAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(options_.retryMs);
        } else if (failing_) {
            failing_ = false;
            changed = true;
            ++spellsEnded_;
            // Samples are dropped only while they cannot be written: every drop since the
            // last spell ended belongs to this one, even those before its first failed try.
            droppedInSpell_ = dropped_ - droppedBefore_;
            droppedBefore_ = dropped_;
        }
        flushDone_ = std::max(flushDone_, ticket);
        tried_.notify_all();
        if (changed) PostDeliver();
        if (stopping) {
            // The last try failed: what waits is lost, and said so with its count.
            if (!ok && !backlog.empty() && options_.lostTo) {
                std::fprintf(options_.lostTo,
                             "kestro: Trends: %zu samples could not be written to \"%s\" before the program stopped "
                             "and are lost: %s\n",
                             backlog.size(), path_.c_str(), why.c_str());
                std::fflush(options_.lostTo);
            }
            break;
        }
    }
    lock.unlock();
    writer.Close();
}

// ---- Reading ----------------------------------------------------------------------------------

bool TrendStore::OpenReader(std::string& error) const
{
    if (!readerOpen_) {
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))) {
            error = "Qt's SQLite driver is not installed (Debian package libqt6sql6-sqlite).";
            return false;
        }
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), readConnection_);
        db.setDatabaseName(QString::fromStdString(path_));
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(options_.busyTimeoutMs)
                             + (options_.readOnly ? QStringLiteral(";QSQLITE_OPEN_READONLY") : QString()));
        readerOpen_ = true; // added: CloseReader removes it
        if (!db.open()) {
            error = "The trends database \"" + path_ + "\" cannot be read: " + Why(db.lastError()) + ".";
            return false;
        }
    }
    QSqlDatabase db = QSqlDatabase::database(readConnection_, false);
    if (!db.isOpen() && !db.open()) {
        error = "The trends database \"" + path_ + "\" cannot be read: " + Why(db.lastError()) + ".";
        return false;
    }
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next()) {
        error = "The trends database \"" + path_ + "\" cannot be read: " + Why(q.lastError()) + ".";
        return false;
    }
    const int version = q.value(0).toInt();
    if (version != kSchemaVersion) {
        error = "The trends database \"" + path_ + "\" cannot be read: "
                + (version > kSchemaVersion ? "it was written by a newer version of Kestro."
                   : !options_.readOnly      ? "it is not ready yet (schema version " + std::to_string(version) + ")."
                   : version == 0            ? "it holds no samples' tables yet; it is left as it is."
                                             : "it is of an older kind (schema version " + std::to_string(version)
                                                   + "); Kestro brings it up to date when it next samples into it.");
        return false;
    }
    return true;
}

bool TrendStore::ReadPlaces(std::map<long long, Place>& places, std::string& error) const
{
    QSqlQuery q(QSqlDatabase::database(readConnection_, false));
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT id, link, link_end, model FROM places"))) {
        error = "The trends database \"" + path_ + "\" cannot be read: " + Why(q.lastError()) + ".";
        return false;
    }
    while (q.next())
        places[q.value(0).toLongLong()] = {Text(q.value(1).toString()), Text(q.value(2).toString()),
                                           Text(q.value(3).toString())};
    return true;
}

bool TrendStore::Read(const std::string& address, std::span<const Reading> readings, UtcSeconds from, UtcSeconds to,
                      std::vector<Sample>& out, std::string& error) const
{
    if (ReadSpan(address, readings, from, to, out, error)) return true;
    out.clear();
    CloseReader();
    return false;
}

bool TrendStore::Held(std::vector<HeldUnit>& out, std::string& error) const
{
    if (ReadHeld(out, error)) return true;
    out.clear();
    CloseReader();
    return false;
}

// After a failed read the next one opens the file afresh: the one read may have
// been damaged and moved aside since.
void TrendStore::CloseReader() const
{
    if (!readerOpen_) return;
    QSqlDatabase::database(readConnection_, false).close();
    QSqlDatabase::removeDatabase(readConnection_);
    readerOpen_ = false;
}

bool TrendStore::ReadSpan(const std::string& address, std::span<const Reading> readings, UtcSeconds from,
                          UtcSeconds to, std::vector<Sample>& out, std::string& error) const
{
    out.clear();
    std::map<long long, Place> places;
    if (!OpenReader(error) || !ReadPlaces(places, error)) return false;
    QSqlQuery q(QSqlDatabase::database(readConnection_, false));
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT time, status, value, place FROM samples "
                             "WHERE series = (SELECT id FROM series WHERE address = ? AND reading = ?) "
                             "AND time >= ? AND time < ? ORDER BY time"));
    const QString qaddress = QString::fromStdString(address);
    const Place unknown;
    std::vector<std::vector<Sample>> each(readings.size());
    for (std::size_t i = 0; i < readings.size(); ++i) {
        q.bindValue(0, qaddress);
        q.bindValue(1, QLatin1String(ReadingName(readings[i])));
        q.bindValue(2, static_cast<qlonglong>(from));
        q.bindValue(3, static_cast<qlonglong>(to));
        if (!q.exec()) {
            error = "The trends database \"" + path_ + "\" cannot be read: " + Why(q.lastError()) + ".";
            return false;
        }
        long long placeId = -1;
        const Place* place = &unknown;
        while (q.next()) {
            Sample s;
            s.time = q.value(0).toLongLong();
            s.address = address;
            s.reading = readings[i];
            s.status = StatusFromCode(q.value(1).toInt()).value_or(SampleStatus::NotAvailable);
            const QVariant value = q.value(2);
            if (!value.isNull()) s.value = value.toDouble();
            // A unit seldom moves: the place of the sample before is nearly always this one's.
            if (const long long id = q.value(3).toLongLong(); id != placeId) {
                const auto it = places.find(id);
                place = it == places.end() ? &unknown : &it->second;
                placeId = id;
            }
            s.link = place->link;
            s.end = place->end;
            s.model = place->model;
            each[i].push_back(std::move(s));
        }
        q.finish();
    }
    if (each.size() == 1) {
        out = std::move(each[0]);
        return true;
    }
    // Each reading came ordered by time: merged, the order asked for stands within a second.
    std::size_t total = 0;
    for (const auto& e : each) total += e.size();
    out.reserve(total);
    std::vector<std::size_t> next(each.size(), 0);
    while (out.size() < total) {
        std::size_t best = each.size();
        for (std::size_t i = 0; i < each.size(); ++i)
            if (next[i] < each[i].size()
                && (best == each.size() || each[i][next[i]].time < each[best][next[best]].time))
                best = i;
        out.push_back(std::move(each[best][next[best]++]));
    }
    return true;
}

bool TrendStore::ReadEach(const std::string& address, std::span<const Reading> readings, UtcSeconds from,
                          UtcSeconds to, const std::function<bool(const Sample&)>& each, std::string& error) const
{
    error.clear();
    std::map<long long, Place> places;
    if (!OpenReader(error) || !ReadPlaces(places, error)) {
        CloseReader();
        return false;
    }
    const QSqlDatabase db = QSqlDatabase::database(readConnection_, false);
    // The series asked for, each with its place in the order asked for.
    std::vector<std::pair<qlonglong, std::size_t>> series;
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("SELECT id, reading FROM series WHERE address = ?"));
        q.bindValue(0, QString::fromStdString(address));
        if (!q.exec()) {
            error = "The trends database \"" + path_ + "\" cannot be read: " + Why(q.lastError()) + ".";
            CloseReader();
            return false;
        }
        while (q.next())
            for (std::size_t i = 0; i < readings.size(); ++i)
                if (Text(q.value(1).toString()) == ReadingName(readings[i])) series.emplace_back(q.value(0).toLongLong(), i);
    }
    if (series.empty()) return true;
    // One query ordered by time (and within a second by the order asked for): the
    // database sorts, in its own bounded memory, and the rows come one by one.
    QString ids, order = QStringLiteral("CASE series");
    for (const auto& [id, i] : series) {
        ids += (ids.isEmpty() ? QString() : QStringLiteral(",")) + QString::number(id);
        order += QStringLiteral(" WHEN %1 THEN %2").arg(id).arg(i);
    }
    order += QStringLiteral(" END");
    std::map<qlonglong, Reading> readingOf;
    for (const auto& [id, i] : series) readingOf[id] = readings[i];
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT time, status, value, place, series FROM samples WHERE series IN (%1) "
                             "AND time >= ? AND time < ? ORDER BY time, %2")
                  .arg(ids, order));
    q.bindValue(0, static_cast<qlonglong>(from));
    q.bindValue(1, static_cast<qlonglong>(to));
    if (!q.exec()) {
        error = "The trends database \"" + path_ + "\" cannot be read: " + Why(q.lastError()) + ".";
        CloseReader();
        return false;
    }
    const Place unknown;
    Sample s;
    s.address = address;
    while (q.next()) {
        s.time = q.value(0).toLongLong();
        s.reading = readingOf[q.value(4).toLongLong()];
        s.status = StatusFromCode(q.value(1).toInt()).value_or(SampleStatus::NotAvailable);
        const QVariant value = q.value(2);
        s.value = value.isNull() ? std::nullopt : std::optional<double>(value.toDouble());
        const auto it = places.find(q.value(3).toLongLong());
        const Place& place = it == places.end() ? unknown : it->second;
        s.link = place.link;
        s.end = place.end;
        s.model = place.model;
        if (!each(s)) return false;
    }
    if (q.lastError().isValid()) {
        error = "The trends database \"" + path_ + "\" cannot be read: " + Why(q.lastError()) + ".";
        CloseReader();
        return false;
    }
    return true;
}

bool TrendStore::ReadHeld(std::vector<HeldUnit>& out, std::string& error) const
{
    out.clear();
    std::map<long long, Place> places;
    if (!OpenReader(error) || !ReadPlaces(places, error)) return false;
    QSqlDatabase db = QSqlDatabase::database(readConnection_, false);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Each of the three is a seek in the samples' b-tree, not a scan.
    if (!q.exec(QStringLiteral(
            "SELECT s.address, s.reading, (SELECT min(time) FROM samples WHERE series = s.id), "
            "(SELECT max(time) FROM samples WHERE series = s.id), "
            "(SELECT place FROM samples WHERE series = s.id ORDER BY time DESC LIMIT 1) "
            "FROM series s ORDER BY s.address"))) {
        error = "The trends database \"" + path_ + "\" cannot be read: " + Why(q.lastError()) + ".";
        return false;
    }
    UtcSeconds latest = 0;
    while (q.next()) {
        if (q.isNull(2)) continue; // every sample of it is gone
        const std::optional<Reading> reading = ReadingFromName(Text(q.value(1).toString()).c_str());
        if (!reading) continue; // a reading a later Kestro keeps
        const std::string address = Text(q.value(0).toString());
        const UtcSeconds first = q.value(2).toLongLong(), last = q.value(3).toLongLong();
        if (out.empty() || out.back().address != address) {
            out.push_back({address, {}, {}, {}, {}, first, last});
            latest = 0;
        }
        HeldUnit& u = out.back();
        u.readings.push_back(*reading);
        u.first = std::min(u.first, first);
        u.last = std::max(u.last, last);
        if (last >= latest) {
            latest = last;
            if (const auto it = places.find(q.value(4).toLongLong()); it != places.end()) {
                u.link = it->second.link;
                u.end = it->second.end;
                u.model = it->second.model;
            }
        }
    }
    for (HeldUnit& u : out) std::sort(u.readings.begin(), u.readings.end());
    return true;
}

} // namespace kestro
