// The trends database at a full station's size: what handing one polling round's
// samples to the store costs the GUI thread, and how long one unit's month takes
// to read back from a year of a full station.
//
//   nice build/bench/trend_store [--modems N] [--days N] [--file PATH]
//
// The year's database (80 modems, 365 days, 8 readings every 5 minutes unless
// told otherwise) is generated once into the file (by default under /tmp, named
// by its size) and reused by later runs; --days 30 makes a small one quickly.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>
#include <sstream>
#include <string>
#include <vector>

#include "trends/trend_export.h"
#include "trends/trend_store.h"

using namespace kestro;

namespace {

constexpr int kStep = 300; // 5-minute sampling
// What a 710's status loop gives, eight readings a round.
constexpr Reading kRound[] = {Reading::EbNo,          Reading::Ber,         Reading::FreqOffset,
                              Reading::BufferFill,    Reading::RemoteEbNo,  Reading::PowerIncrease,
                              Reading::Temperature,   Reading::CarrierOn};
constexpr int kPerUnit = static_cast<int>(std::size(kRound));
// The year ends here: 2026-12-13T00:00:00Z.
constexpr UtcSeconds kEnd = 1797120000;

double Ms(qint64 ns) { return static_cast<double>(ns) / 1e6; }

// This thread's own processor time: on a shared machine the wall clock also
// counts the time others had the processor.
double CpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

std::string Address(int m)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d", 1000 + m);
    return buf;
}

std::vector<Sample> Round(int modems, UtcSeconds t)
{
    std::vector<Sample> round;
    round.reserve(static_cast<std::size_t>(modems * kPerUnit));
    for (int m = 0; m < modems; ++m)
        for (const Reading r : kRound) {
            Sample s;
            s.time = t;
            s.address = Address(m);
            s.link = std::to_string(m / 4 + 1);
            s.end = m % 2 ? "distant" : "local";
            s.model = "710";
            s.reading = r;
            s.value = 7.25 + m * 0.01;
            round.push_back(std::move(s));
        }
    return round;
}

struct Stats {
    double median, p99, max;
};

Stats Of(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v[v.size() * 99 / 100], v.back()};
}

bool Exec(QSqlQuery& q, const QString& sql)
{
    if (q.exec(sql)) return true;
    std::fprintf(stderr, "%s: %s\n", qPrintable(sql), qPrintable(q.lastError().text()));
    return false;
}

// The year written straight in SQL, in the order the polling writes it: round
// after round, each round one sample of every unit's every reading. Values are
// spread the way the readings spread (fractions where the units give them), one
// sample in a hundred unlocked, so the file's size is what a station's would be.
bool Generate(const std::string& path, int modems, int days)
{
    {
        TrendStore::Options o;
        o.path = path;
        TrendStore store(o, [](const TrendNotice& n) { std::fprintf(stderr, "%s\n", n.text.c_str()); });
        store.Add(Round(modems, kEnd - static_cast<UtcSeconds>(days) * 86400)); // the series and places
        store.Flush();
        if (store.Failing()) return false;
    }
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("generate"));
        db.setDatabaseName(QString::fromStdString(path));
        if (!db.open()) return false;
        QSqlQuery q(db);
        ok = Exec(q, QStringLiteral("PRAGMA cache_size = -65536"));
        // kind: the reading's place in the round, by its name.
        ok = ok && Exec(q, QStringLiteral("CREATE TEMP TABLE kinds (reading TEXT PRIMARY KEY, kind INTEGER)"));
        ok = ok && Exec(q, QStringLiteral("CREATE TEMP TABLE unit_places AS "
                                          "SELECT series, min(place) AS place FROM samples GROUP BY series"));
        for (int k = 0; ok && k < kPerUnit; ++k)
            ok = Exec(q, QStringLiteral("INSERT INTO kinds VALUES ('%1', %2)").arg(ReadingName(kRound[k])).arg(k));
        QElapsedTimer t;
        t.start();
        for (int day = 0; ok && day < days; ++day) {
            const UtcSeconds from = kEnd - static_cast<UtcSeconds>(days - day) * 86400;
            // h: a hash of series and time standing in for the weather.
            const QString sql = QStringLiteral(
                "WITH RECURSIVE t(x) AS (SELECT %1 UNION ALL SELECT x + %2 FROM t WHERE x + %2 < %3), "
                "g AS (SELECT s.id AS id, k.kind AS kind, t.x AS x, "
                "      ((s.id * 2654435761 + t.x * 40503) % 1000003) AS h, p.place AS place "
                "      FROM t, series s JOIN kinds k ON k.reading = s.reading "
                "      JOIN unit_places p ON p.series = s.id) "
                "INSERT OR REPLACE INTO samples (series, time, status, value, place) "
                "SELECT id, x, CASE WHEN h % 100 = 0 THEN 1 ELSE 0 END, "
                "CASE WHEN h % 100 = 0 AND kind IN (0, 1, 2, 3) THEN NULL "
                "     WHEN kind = 0 THEN 4.0 + (h % 800) / 100.0 "
                "     WHEN kind = 1 THEN ((h % 9) + 1) * 1e-9 * (1 + h % 1000) "
                "     WHEN kind = 2 THEN ((h % 401) - 200) / 10.0 "
                "     WHEN kind = 3 THEN 40 + h % 21 "
                "     WHEN kind = 4 THEN 4.0 + (h % 800) / 100.0 "
                "     WHEN kind = 5 THEN (h % 60) / 10.0 "
                "     WHEN kind = 6 THEN 30 + h % 15 "
                "     ELSE 1 END, place FROM g ORDER BY x, id")
                                    .arg(from)
                                    .arg(kStep)
                                    .arg(from + 86400);
            ok = Exec(q, QStringLiteral("BEGIN")) && Exec(q, sql) && Exec(q, QStringLiteral("COMMIT"));
            if (day % 30 == 29)
                std::fprintf(stderr, "  %d days written (%.0f s)\n", day + 1, static_cast<double>(t.elapsed()) / 1000);
        }
        ok = ok && Exec(q, QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("generate"));
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int modems = 80, days = 365;
    std::string file;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--modems")) modems = std::max(1, std::atoi(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--days")) days = std::max(31, std::atoi(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--file")) file = argv[i + 1];
        else {
            std::fprintf(stderr, "usage: trend_store [--modems N] [--days N (31 or more)] [--file PATH]\n");
            return 2;
        }
    }
    if (file.empty())
        file = "/tmp/kestro-trends-" + std::to_string(modems) + "x" + std::to_string(days) + ".sqlite";

    // ---- Handing one round to the store, on the GUI thread --------------------------------------
    {
        QTemporaryDir dir;
        TrendStore::Options o;
        o.path = dir.path().toStdString() + "/Trends.sqlite";
        TrendStore store(o, [](const TrendNotice& n) { std::fprintf(stderr, "%s\n", n.text.c_str()); });
        store.Flush();
        const int rounds = 300;
        std::vector<double> add;
        QElapsedTimer t, all;
        all.start();
        for (int r = 0; r < rounds; ++r) {
            std::vector<Sample> round = Round(modems, kEnd + r * kStep); // the poller's work, not the store's
            t.start();
            store.Add(std::move(round));
            add.push_back(Ms(t.nsecsElapsed()));
        }
        store.Flush();
        const double total = Ms(all.nsecsElapsed());
        const Stats s = Of(add);
        std::printf("Add(one round: %d modems x %d readings = %d samples), %d rounds in a row while the writer writes:\n"
                    "  GUI thread per round: median %.3f ms, 99th percentile %.3f ms, max %.3f ms\n",
                    modems, kPerUnit, modems * kPerUnit, rounds, s.median, s.p99, s.max);
        std::printf("  writer: %d samples in %.0f ms (%.1f us a sample, rounds built included)\n",
                    rounds * modems * kPerUnit, total, total * 1000 / (rounds * modems * kPerUnit));
        std::printf("  a waiting sample takes %zu bytes (short texts kept inline): %zu waiting samples, the bound, "
                    "take about %.0f MB\n",
                    sizeof(Sample), o.maxWaiting, static_cast<double>(sizeof(Sample) * o.maxWaiting) / 1e6);
    }

    // ---- A year of a full station ----------------------------------------------------------------
    if (!QFileInfo::exists(QString::fromStdString(file))) {
        std::fprintf(stderr, "Generating %s (%d modems x %d days x %d readings every %d s)...\n", file.c_str(),
                     modems, days, kPerUnit, kStep);
        QElapsedTimer g;
        g.start();
        if (!Generate(file, modems, days)) {
            std::fprintf(stderr, "generation failed\n");
            return 1;
        }
        std::printf("generated in %.0f s\n", static_cast<double>(g.elapsed()) / 1000);
    }
    const long long samples = static_cast<long long>(modems) * kPerUnit * days * (86400 / kStep);
    const double bytes = static_cast<double>(QFileInfo(QString::fromStdString(file)).size());
    std::printf("%s: %d modems x %d days, %lld samples, %.0f MB on disk (%.1f bytes a sample)\n", file.c_str(), modems,
                days, samples, bytes / 1e6, bytes / static_cast<double>(samples));

    TrendStore::Options o;
    o.path = file;
    TrendStore store(o, [](const TrendNotice& n) { std::fprintf(stderr, "%s\n", n.text.c_str()); });
    store.Flush();
    const UtcSeconds from = kEnd - 30 * 86400;
    std::vector<Sample> out;
    std::string error;
    QElapsedTimer t;

    std::vector<HeldUnit> held;
    t.start();
    if (!store.Held(held, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::printf("the units and readings held (%zu units): %.1f ms\n", held.size(), Ms(t.nsecsElapsed()));

    const Reading ebno[] = {Reading::EbNo};
    std::vector<double> one, oneCpu;
    std::size_t rows = 0;
    for (int m = 0; m < modems; ++m) {
        const double cpu = CpuMs();
        t.start();
        if (!store.Read(Address(m), ebno, from, kEnd, out, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        one.push_back(Ms(t.nsecsElapsed()));
        oneCpu.push_back(CpuMs() - cpu);
        rows = out.size();
    }
    const double first = one.front();
    Stats s = Of(one), c = Of(oneCpu);
    std::printf("one unit's 30 days of one reading (%zu samples), each unit once: first %.1f ms, median %.1f ms, "
                "max %.1f ms; processor time median %.1f ms, max %.1f ms\n",
                rows, first, s.median, s.max, c.median, c.max);

    // The same from the disk: the file's pages dropped from the system's cache before each
    // read (this file's only; the reader's own page cache is emptied by the write in between).
    std::vector<double> cold;
    for (int m = 0; m < modems; m += std::max(1, modems / 10)) {
        const int fd = ::open(file.c_str(), O_RDONLY);
        if (fd >= 0) {
            ::fdatasync(fd);
            ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
            ::close(fd);
        }
        store.Add({Round(1, kEnd)[0]}); // a write, so the reader cannot trust its cache
        store.Flush();
        t.start();
        store.Read(Address(m), ebno, from, kEnd, out, error);
        cold.push_back(Ms(t.nsecsElapsed()));
    }
    s = Of(cold);
    std::printf("the same read from the disk (the file's pages out of the system's cache): median %.1f ms, max %.1f ms\n",
                s.median, s.max);

    std::vector<double> all, allCpu;
    for (int m = 0; m < modems; m += std::max(1, modems / 10)) {
        const double cpu = CpuMs();
        t.start();
        store.Read(Address(m), kRound, from, kEnd, out, error);
        all.push_back(Ms(t.nsecsElapsed()));
        allCpu.push_back(CpuMs() - cpu);
        rows = out.size();
    }
    s = Of(all);
    c = Of(allCpu);
    std::printf("one unit's 30 days of all %d readings (%zu samples): median %.1f ms, max %.1f ms; processor time "
                "median %.1f ms\n",
                kPerUnit, rows, s.median, s.max, c.median);

    std::string csv;
    t.start();
    {
        std::ostringstream text;
        long long n = 0;
        WriteTrendsCsv(store, Address(0), from, kEnd, text, error, &n);
        csv = text.str();
    }
    std::printf("CSV export of one unit's 30 days (%zu bytes): %.1f ms\n", csv.size(), Ms(t.nsecsElapsed()));
    return 0;
}
