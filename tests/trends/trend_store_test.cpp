// The trends database: what goes in comes out, in order and within the span
// asked for; old samples go; an older file is converted; and a file that cannot
// be written costs one message and no polling, while the samples wait in memory,
// within their bound, until it can.
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/clock.h"
#include "tests/common/guards.h"
#include "trend_fixture.h"

namespace kestro::test {
namespace {

using R = Reading;
using St = SampleStatus;

class TrendStoreTest : public TrendFixture {};

TEST_F(TrendStoreTest, EverySampleComesBackAsItWasStored)
{
    const std::vector<Sample> in = {
        S(kDay + 0, "0001", R::EbNo, 7.4),
        S(kDay + 0, "0001", R::Ber, 2.3e-7),
        S(kDay + 0, "0001", R::EbNoAlarm, 4.5),
        S(kDay + 300, "0001", R::EbNo, std::nullopt, St::Unlocked),
        S(kDay + 300, "0001", R::Ber, std::nullopt, St::Unlocked),
        S(kDay + 600, "0001", R::EbNo, 16.0, St::AboveRange),
        S(kDay + 600, "0001", R::Ber, std::nullopt, St::NotAvailable),
        S(kDay + 900, "0001", R::EbNo, std::nullopt, St::Refused),
        S(kDay + 1200, "0001", R::EbNo, std::nullopt, St::NoAnswer),
        // The unit moved: another link, end and model from here on.
        S(kDay + 1500, "0001", R::EbNo, -0.5, St::Ok, "450T", "S1", "redundant"),
        S(kDay + 60, "0102", R::CarrierOn, 1.0, St::Ok, "450", "7", "distant"),
        S(kDay + 60, "0102", R::Online, 0.0, St::Ok, "450", "7", "distant"),
        S(kDay + 60, "0102", R::Agc, 63.0, St::Ok, "450", "7", "distant"),
    };
    Open().Add(in);
    store->Flush();
    EXPECT_TRUE(notices.empty());
    EXPECT_FALSE(store->Failing());
    EXPECT_EQ(store->Waiting(), 0u);

    const std::vector<Sample> unit1 = {in[0], in[1], in[2], in[3], in[4], in[5], in[6], in[7], in[8], in[9]};
    EXPECT_EQ(Read("0001", {R::EbNo, R::Ber, R::EbNoAlarm}, kDay, kDay + 86400), unit1);
    const std::vector<Sample> unit2 = {in[10], in[11], in[12]};
    EXPECT_EQ(Read("0102", {R::CarrierOn, R::Online, R::Agc}, kDay, kDay + 86400), unit2);

    // A new store on the same file finds them all, and what it holds of each unit.
    Open();
    EXPECT_EQ(Read("0001", {R::EbNo, R::Ber, R::EbNoAlarm}, kDay, kDay + 86400), unit1);
    std::vector<HeldUnit> held;
    std::string error;
    ASSERT_TRUE(store->Held(held, error)) << error;
    ASSERT_EQ(held.size(), 2u);
    EXPECT_EQ(held[0].address, "0001");
    EXPECT_EQ(held[0].readings, (std::vector<Reading>{R::EbNo, R::Ber, R::EbNoAlarm}));
    EXPECT_EQ(held[0].first, kDay);
    EXPECT_EQ(held[0].last, kDay + 1500);
    EXPECT_EQ(held[0].link + "/" + held[0].end + "/" + held[0].model, "S1/redundant/450T"); // its latest sample
    EXPECT_EQ(held[1].address, "0102");
    EXPECT_EQ(held[1].readings, (std::vector<Reading>{R::Agc, R::CarrierOn, R::Online}));
    EXPECT_EQ(held[1].link + "/" + held[1].end + "/" + held[1].model, "7/distant/450");
}

TEST_F(TrendStoreTest, ReadsOneUnitsReadingsInTimeOrderWithinTheSpan)
{
    // Handed over out of order, in several batches, with another unit in between.
    TrendStore& s = Open();
    s.Add({S(kDay + 600, "0001", R::EbNo, 6.0), S(kDay + 0, "0001", R::EbNo, 5.0)});
    s.Add({S(kDay + 300, "0002", R::EbNo, 9.9), S(kDay + 300, "0001", R::Ber, 1e-6)});
    s.Add({S(kDay + 300, "0001", R::EbNo, 5.5), S(kDay + 900, "0001", R::EbNo, 6.5),
           S(kDay + 600, "0001", R::Ber, 1e-7), S(kDay + 600, "0001", R::Temperature, 41.0)});
    // The same unit, reading and second again: the later sample stands.
    s.Add({S(kDay + 900, "0001", R::EbNo, 6.25)});
    s.Flush();

    struct Case {
        const char* what;
        std::vector<Reading> readings;
        UtcSeconds from, to;
        std::vector<std::pair<UtcSeconds, double>> expected; // time offset and value
    };
    const Case cases[] = {
        {"all of one reading", {R::EbNo}, kDay, kDay + 3600, {{0, 5.0}, {300, 5.5}, {600, 6.0}, {900, 6.25}}},
        {"from is in, to is out", {R::EbNo}, kDay + 300, kDay + 900, {{300, 5.5}, {600, 6.0}}},
        {"two readings merged by time, the order asked for within a second",
         {R::Ber, R::EbNo},
         kDay + 300,
         kDay + 901,
         {{300, 1e-6}, {300, 5.5}, {600, 1e-7}, {600, 6.0}, {900, 6.25}}},
        {"a span with nothing in it", {R::EbNo}, kDay + 1, kDay + 300, {}},
        {"a reading never stored", {R::RxLevel}, kDay, kDay + 3600, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Sample> got = Read("0001", c.readings, c.from, c.to);
        std::vector<std::pair<UtcSeconds, double>> seen;
        for (const Sample& g : got) {
            EXPECT_EQ(g.address, "0001");
            seen.emplace_back(g.time - kDay, g.value.value_or(-999));
        }
        EXPECT_EQ(seen, c.expected);
    }
    EXPECT_TRUE(Read("0003", {R::EbNo}, kDay, kDay + 3600).empty());
}

TEST_F(TrendStoreTest, RetentionRemovesWhatIsOlderThanTheDaysKept)
{
    FakeClock clock;
    clock.now = {2026, 12, 13, 12, 0, 0};
    clock.utcOffsetMinutes = 60; // 2026-12-13T11:00:00Z
    ScopedClock scoped(clock);
    const UtcSeconds cutoff = 1762599600; // 2025-11-08T11:00:00Z, 400 days before
    TrendStore& s = Open();
    s.Add({S(cutoff - 86400, "0001", R::EbNo, 1.0), S(cutoff - 1, "0001", R::EbNo, 2.0),
           S(cutoff, "0001", R::EbNo, 3.0), S(cutoff - 1, "0001", R::Ber, 1e-5), S(cutoff + 1, "0001", R::Ber, 1e-6),
           S(cutoff - 5, "0002", R::EbNo, 4.0)});
    s.Flush();
    s.ApplyRetention(0); // keeps everything
    s.Flush();
    EXPECT_EQ(Read("0001", {R::EbNo, R::Ber}, 0, kDay).size(), 5u);

    s.ApplyRetention(); // 400 days unless told otherwise
    s.Flush();
    const std::vector<Sample> left = Read("0001", {R::EbNo, R::Ber}, 0, kDay);
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].time, cutoff);
    EXPECT_EQ(left[1].time, cutoff + 1);
    // A unit with nothing left is no longer listed.
    std::vector<HeldUnit> held;
    std::string error;
    ASSERT_TRUE(s.Held(held, error)) << error;
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0].address, "0001");

    s.ApplyRetention(30);
    s.Flush();
    EXPECT_TRUE(Read("0001", {R::EbNo, R::Ber}, 0, kDay).empty());
}

// The first layout: one row per sample, every field as text, times in ISO 8601 UTC.
TEST_F(TrendStoreTest, AVersionOneFileIsConvertedWithItsSamples)
{
    {
        Sql v1(Path());
        v1.Exec("CREATE TABLE samples (time TEXT NOT NULL, address TEXT NOT NULL, link TEXT, link_end TEXT, "
                "model TEXT, reading TEXT NOT NULL, value REAL, status TEXT NOT NULL)");
        v1.Exec("CREATE INDEX samples_by_unit ON samples (address, time)");
        v1.Exec("INSERT INTO samples VALUES "
                "('2026-12-13T00:05:00Z', '0001', '1', 'local', '710', 'ebno_db', 7.5, 'ok'), "
                "('2026-12-13T00:00:00Z', '0001', '1', 'local', '710', 'ebno_db', NULL, 'unlocked'), "
                "('2026-12-13T00:05:00Z', '0001', '1', 'local', '710', 'ber', 1e-8, 'ok'), "
                "('2026-12-13T00:10:00Z', '0001', '1', 'local', '710', 'ebno_db', 16, 'above_range'), "
                "('2026-12-13T00:15:00Z', '0001', NULL, NULL, NULL, 'ebno_db', NULL, 'no_answer'), "
                "('2026-12-13T00:05:00Z', '0005', 'S2', 'redundant', '450', 'online', 1, 'ok'), "
                "('not a time', '0001', '1', 'local', '710', 'ebno_db', 3, 'ok'), "
                "('2026-12-13T00:20:00Z', '0001', '1', 'local', '710', 'ebno_db', 3, 'bogus')");
        v1.Exec("PRAGMA user_version = 1");
    }
    Open().Flush();
    EXPECT_TRUE(notices.empty());

    EXPECT_EQ(Read("0001", {R::EbNo, R::Ber}, kDay, kDay + 3600),
              (std::vector<Sample>{S(kDay, "0001", R::EbNo, std::nullopt, St::Unlocked),
                                   S(kDay + 300, "0001", R::EbNo, 7.5), S(kDay + 300, "0001", R::Ber, 1e-8),
                                   S(kDay + 600, "0001", R::EbNo, 16.0, St::AboveRange),
                                   S(kDay + 900, "0001", R::EbNo, std::nullopt, St::NoAnswer, "", "", "")}));
    EXPECT_EQ(Read("0005", {R::Online}, kDay, kDay + 3600),
              (std::vector<Sample>{S(kDay + 300, "0005", R::Online, 1.0, St::Ok, "450", "S2", "redundant")}));

    // The file is of the present version, in WAL mode, and takes new samples.
    store->Add({S(kDay + 1200, "0001", R::EbNo, 8.0)});
    store->Flush();
    EXPECT_EQ(Read("0001", {R::EbNo}, kDay + 1200, kDay + 1201).size(), 1u);
    Sql check(Path());
    EXPECT_EQ(check.Value("PRAGMA user_version").toInt(), 3);
    EXPECT_EQ(check.Value("PRAGMA journal_mode").toString(), "wal");
    EXPECT_EQ(check.Value("SELECT name FROM statuses WHERE code = 2").toString(), "above_range");
    EXPECT_EQ(check.Value("SELECT name FROM statuses WHERE code = 6").toString(), "below_range");
}

// Files Kestro cannot write in: one message, the file left as it was, the
// samples kept until the file is moved aside, then written to a new one.
TEST_F(TrendStoreTest, AFileItCannotUseIsLeftAloneAndTheSamplesWait)
{
    struct Case {
        const char* what;
        std::string content; // made by the test's own connection when empty
        std::vector<std::string> sql;
        const char* says;
    };
    std::string garbage;
    for (int i = 0; i < 8192; ++i) garbage += static_cast<char>((i * 7919 + 13) % 251);
    const Case cases[] = {
        {"garbage bytes", garbage, {}, "it is damaged or is not a database"},
        {"a header with garbage after it",
         std::string("SQLite format 3\0", 16) + garbage,
         {},
         "it is damaged or is not a database"},
        {"a newer version", "", {"CREATE TABLE t (x)", "PRAGMA user_version = 9"}, "newer version of Kestro"},
        {"someone else's database", "", {"CREATE TABLE accounts (x)"}, "another database"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store.reset();
        notices.clear();
        QFile::remove(QString::fromStdString(Path()));
        if (!c.content.empty()) {
            folder.write("Trends.sqlite", c.content);
        } else {
            Sql other(Path());
            for (const std::string& sql : c.sql) other.Exec(sql);
        }
        const std::string before = folder.read("Trends.sqlite");

        TrendStore& s = Open();
        s.Add({S(kDay, "0001", R::EbNo, 7.0)});
        s.Flush();
        s.Add({S(kDay + 300, "0001", R::EbNo, 7.1)});
        s.Flush();
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_TRUE(notices[0].failing);
        EXPECT_NE(notices[0].text.find("\"" + Path() + "\" cannot be written"), std::string::npos) << notices[0].text;
        EXPECT_NE(notices[0].text.find(c.says), std::string::npos) << notices[0].text;
        EXPECT_NE(notices[0].text.find("Polling goes on."), std::string::npos) << notices[0].text;
        EXPECT_TRUE(s.Failing());
        EXPECT_EQ(s.Waiting(), 2u);
        std::vector<Sample> none;
        std::string error;
        EXPECT_FALSE(s.Read("0001", std::vector<Reading>{R::EbNo}, kDay, kDay + 3600, none, error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(folder.read("Trends.sqlite"), before);

        // The operator moves it aside: the next try makes a new file with both samples.
        std::filesystem::rename(Path(), Path() + ".damaged");
        s.Flush();
        ASSERT_EQ(notices.size(), 2u);
        EXPECT_FALSE(notices[1].failing);
        EXPECT_EQ(notices[1].dropped, 0);
        EXPECT_FALSE(s.Failing());
        EXPECT_EQ(Read("0001", {R::EbNo}, kDay, kDay + 3600).size(), 2u);
        EXPECT_EQ(folder.read("Trends.sqlite.damaged"), before);
        store.reset();
        std::filesystem::remove(Path() + ".damaged");
    }
}

TEST_F(TrendStoreTest, ALockHeldByAnotherProgramDelaysTheWritesOnly)
{
    TrendStore& s = Open();
    s.Add({S(kDay, "0001", R::EbNo, 7.0)});
    s.Flush();
    Sql other(Path());
    other.Exec("BEGIN IMMEDIATE");

    s.Add({S(kDay + 300, "0001", R::EbNo, 7.1)});
    s.Flush();
    s.Add({S(kDay + 600, "0001", R::EbNo, 7.2)});
    s.Flush(); // tried again, still locked: no second message
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_TRUE(notices[0].failing);
    EXPECT_NE(notices[0].text.find("another program holds it locked"), std::string::npos) << notices[0].text;
    EXPECT_EQ(s.Waiting(), 2u);
    // Reading goes on while the lock is held.
    EXPECT_EQ(Read("0001", {R::EbNo}, kDay, kDay + 3600).size(), 1u);

    other.Exec("ROLLBACK");
    s.Flush();
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_FALSE(notices[1].failing);
    EXPECT_NE(notices[1].text.find("is written again"), std::string::npos) << notices[1].text;
    EXPECT_EQ(s.Waiting(), 0u);
    const std::vector<Sample> all = Read("0001", {R::EbNo}, kDay, kDay + 3600);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[2].value, 7.2);

    // A second spell is a second message.
    other.Exec("BEGIN IMMEDIATE");
    s.Add({S(kDay + 900, "0001", R::EbNo, 7.3)});
    s.Flush();
    EXPECT_EQ(notices.size(), 3u);
    other.Exec("ROLLBACK");
}

TEST_F(TrendStoreTest, AFolderThatCannotHoldTheFileIsReportedThroughTheEventLoop)
{
    // Tests run as root, for whom no folder is read-only: a file stands where the folder should be.
    folder.write("station", "not a folder");
    TrendStore::Options o;
    o.path = folder.file("station/Trends.sqlite");
    TrendStore& s = Open(o);
    s.Add({S(kDay, "0001", R::EbNo, 7.0)});
    // The owner hears of it from its own event loop, without asking.
    ASSERT_TRUE(Eventually([&] { return !notices.empty(); }));
    EXPECT_EQ(notices.size(), 1u);
    EXPECT_TRUE(notices[0].failing);
    EXPECT_NE(notices[0].text.find("cannot be opened or made there"), std::string::npos) << notices[0].text;
    s.Add({S(kDay + 300, "0001", R::EbNo, 7.1)});
    s.Flush();
    EXPECT_EQ(notices.size(), 1u);
    EXPECT_EQ(s.Waiting(), 2u);

    std::filesystem::remove(folder.file("station"));
    std::filesystem::create_directory(folder.file("station"));
    s.Flush();
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_FALSE(notices[1].failing);
    EXPECT_EQ(Read("0001", {R::EbNo}, kDay, kDay + 3600).size(), 2u);
}

TEST_F(TrendStoreTest, WaitingSamplesAreBoundedTheOldestDroppedAndCounted)
{
    folder.write("station", "not a folder");
    TrendStore::Options o;
    o.path = folder.file("station/Trends.sqlite");
    o.maxWaiting = 5;
    o.retryMs = 600000; // no try comes on its own while the test runs
    TrendStore& s = Open(o);
    s.Add({S(kDay + 0, "0001", R::EbNo, 0.0), S(kDay + 1, "0001", R::EbNo, 1.0), S(kDay + 2, "0001", R::EbNo, 2.0)});
    s.Flush(); // the writer holds these three now
    EXPECT_EQ(s.Waiting(), 3u);
    s.Add({S(kDay + 3, "0001", R::EbNo, 3.0), S(kDay + 4, "0001", R::EbNo, 4.0), S(kDay + 5, "0001", R::EbNo, 5.0),
           S(kDay + 6, "0001", R::EbNo, 6.0)});
    // The bound holds between tries too, not only when one is made.
    EXPECT_TRUE(Eventually([&] { return s.Waiting() == 5; })) << s.Waiting();
    EXPECT_EQ(s.Dropped(), 2);
    s.Add({S(kDay + 7, "0001", R::EbNo, 7.0)});
    s.Flush();
    EXPECT_EQ(s.Waiting(), 5u);
    EXPECT_EQ(s.Dropped(), 3);

    std::filesystem::remove(folder.file("station"));
    std::filesystem::create_directory(folder.file("station"));
    s.Flush();
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[1].dropped, 3);
    EXPECT_NE(notices[1].text.find("3 samples could not be kept"), std::string::npos) << notices[1].text;
    std::vector<double> values;
    for (const Sample& x : Read("0001", {R::EbNo}, kDay, kDay + 60)) values.push_back(x.value.value_or(-1));
    EXPECT_EQ(values, (std::vector<double>{3, 4, 5, 6, 7}));
}

TEST_F(TrendStoreTest, SamplesHandedOverBeforeTheEndAreWrittenAtTheEnd)
{
    TrendStore::Options o;
    o.path = Path();
    o.gatherMs = 60000; // the writer would wait a minute for more
    {
        TrendStore s(o, {});
        s.Add({S(kDay, "0001", R::EbNo, 7.0), S(kDay + 300, "0001", R::EbNo, 7.5)});
    }
    Open();
    EXPECT_EQ(Read("0001", {R::EbNo}, kDay, kDay + 3600).size(), 2u);
}

// A file made read-only and then writable again: SQLite made its "-wal" and
// "-shm" files with the file's own read-only permissions meanwhile; the store
// writes again at its next try, without a restart.
TEST_F(TrendStoreTest, AFileMadeReadOnlyAndWritableAgainIsWrittenAgainWithoutARestart)
{
    {
        TrendStore& first = Open();
        first.Add({S(kDay, "0001", R::EbNo, 7.0)});
        first.Flush();
        store.reset();
    }
    // Permissions hold for the writer thread too: it takes the test's lowered capabilities.
    const WithoutOverridingPermissions lowered;
    ASSERT_EQ(::chmod(Path().c_str(), 0444), 0);
    if (::faccessat(AT_FDCWD, Path().c_str(), W_OK, AT_EACCESS) == 0) GTEST_SKIP() << "permissions do not stop this user";
    TrendStore& s = Open();
    s.Add({S(kDay + 300, "0001", R::EbNo, 7.1)});
    s.Flush();
    ASSERT_TRUE(s.Failing());
    ASSERT_EQ(::chmod(Path().c_str(), 0644), 0);
    s.Add({S(kDay + 600, "0001", R::EbNo, 7.2)});
    s.Flush();
    EXPECT_FALSE(s.Failing()) << (notices.empty() ? "" : notices.back().text);
    EXPECT_EQ(s.Waiting(), 0u);
    EXPECT_EQ(Read("0001", {R::EbNo}, kDay, kDay + 3600).size(), 3u);
}

TEST_F(TrendStoreTest, SamplesThatStillCannotBeWrittenAtTheEndAreCountedAndSaid)
{
    folder.write("station", "not a folder");
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* said = ::open_memstream(&text, &size);
    TrendStore::Options o;
    o.path = folder.file("station/Trends.sqlite");
    o.lostTo = said;
    {
        TrendStore s(o, {});
        s.Add({S(kDay, "0001", R::EbNo, 7.0), S(kDay + 300, "0001", R::EbNo, 7.5), S(kDay + 600, "0001", R::Ber, 1e-6)});
    }
    std::fclose(said);
    const std::string line(text, size);
    std::free(text);
    EXPECT_NE(line.find("kestro: Trends: 3 samples could not be written to \"" + o.path + "\""), std::string::npos)
        << line;
    EXPECT_NE(line.find("are lost"), std::string::npos) << line;
}

} // namespace
} // namespace kestro::test
