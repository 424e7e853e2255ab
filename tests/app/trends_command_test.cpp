// "kestro --export-trends": the CSV a unit's samples make, the days asked for
// (UTC, both included), what wrong arguments and a missing or damaged database
// say, and the program itself run that way.
#include <QProcess>
#include <QProcessEnvironment>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <streambuf>

#include "app/trends_command.h"
#include "tests/common/peak_memory.h"
#include "tests/common/temp_folder.h"
#include "trends/trend_store.h"

namespace kestro {
namespace {

// S makes a sample of link 1's local 710 from ISO text read at fixed positions. Only the day,
// hour, minute and second are parsed, and the year and month are taken to be those of 2026-12-13.
// Example: "2026-12-14T06:30:15Z" gives 1797120000 + 1 * 86400 + 6 * 3600 + 30 * 60 + 15 =
// 1797229815.
Sample S(const char* iso, const std::string& address, Reading r, std::optional<double> v,
         SampleStatus status = SampleStatus::Ok)
{
    // "2026-12-13T00:00:00Z" written out as seconds: 2026-12-13 is day 20800 since 1970.
    const std::string t = iso;
    // A day before the 13th gives a negative offset. The 12th, for example, is 1797120000 - 86400.
    const UtcSeconds day = 1797120000 + (std::stoi(t.substr(8, 2)) - 13) * 86400;
    Sample s;
    s.time = day + std::stoi(t.substr(11, 2)) * 3600 + std::stoi(t.substr(14, 2)) * 60 + std::stoi(t.substr(17, 2));
    s.address = address;
    s.link = "1";
    s.end = "local";
    s.model = "710";
    s.reading = r;
    s.value = v;
    s.status = status;
    return s;
}

class TrendsCommandTest : public ::testing::Test {
protected:
    test::TempFolder folder;

    // The seven samples sit on the edges of the span. One is a minute before the 13th, four are on
    // the 13th up to its last second, one is at midnight of the 14th, and one belongs to another
    // unit. gatherMs 0 and the Flush put them all in the file before any export reads it.
    void Fill()
    {
        TrendStore::Options options;
        options.gatherMs = 0;
        TrendStore store(options, nullptr);
        store.Add({
            S("2026-12-12T23:59:00Z", "0100", Reading::EbNo, 8.25),
            S("2026-12-13T00:00:00Z", "0100", Reading::EbNo, 8.5),
            S("2026-12-13T00:00:00Z", "0100", Reading::Ber, 1e-7),
            S("2026-12-13T12:00:00Z", "0100", Reading::EbNo, 16, SampleStatus::AboveRange),
            S("2026-12-13T23:59:59Z", "0100", Reading::EbNo, std::nullopt, SampleStatus::Unlocked),
            S("2026-12-14T00:00:00Z", "0100", Reading::EbNo, 9),
            S("2026-12-13T06:00:00Z", "0104", Reading::PowerIncrease, 2.5),
        });
        store.Flush();
    }

    struct Run {
        int code;
        std::string out, err;
    };
    // This runs the command in process on string streams and returns its exit code with all it
    // wrote to each stream.
    Run Export(std::vector<std::string> args)
    {
        std::ostringstream out, err;
        const int code = ExportTrendsCommand(args, out, err);
        return {code, out.str(), err.str()};
    }
};

// Every CSV row, including the header, ends in CRLF.
const std::string kHeader = "time,address,reading,value\r\n";

TEST_F(TrendsCommandTest, OneUnitsSamplesWithinTheDaysAsked)
{
    Fill();
    const std::string before = "2026-12-12T23:59:00Z,0100,ebno_db,8.25\r\n";
    // Value formatting: BER 1e-7 is written as 1e-07, the AboveRange sample keeps its value 16,
    // and the Unlocked sample with no value leaves the last field empty.
    const std::string day13 = "2026-12-13T00:00:00Z,0100,ebno_db,8.5\r\n"
                              "2026-12-13T00:00:00Z,0100,ber,1e-07\r\n"
                              "2026-12-13T12:00:00Z,0100,ebno_db,16\r\n"
                              "2026-12-13T23:59:59Z,0100,ebno_db,\r\n";
    const std::string after = "2026-12-14T00:00:00Z,0100,ebno_db,9\r\n";
    const struct {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{"0100"}, kHeader + before + day13 + after},
        {{"0100", "--from", "2026-12-13", "--to", "2026-12-13"}, kHeader + day13},
        {{"--to=2026-12-13", "0100", "--from=2026-12-13"}, kHeader + day13},
        {{"0100", "--from", "2026-12-13"}, kHeader + day13 + after},
        {{"0100", "--to", "2026-12-12"}, kHeader + before},
        {{"100", "--from", "2026-12-14"}, kHeader + after},
        {{"0104"}, kHeader + "2026-12-13T06:00:00Z,0104,power_increase_db,2.5\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
        const Run r = Export(c.args);
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, "");
    }
    // A unit or a span without samples is an empty table, and said.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"0999"}, std::vector<std::string>{"0100", "--from", "2027-01-01"}}) {
        const Run r = Export(args);
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.out, kHeader);
        EXPECT_NE(r.err.find("no samples of unit"), std::string::npos) << r.err;
    }
}

TEST_F(TrendsCommandTest, WrongArgumentsAreSaidWithTheUsageAndNothingIsWritten)
{
    Fill();
    const struct {
        std::vector<std::string> args;
        // Each wrong call must exit 2, write nothing to standard output, and give both its own
        // reason and the usage line. 2026-02-29 is refused because 2026 is not a leap year.
        const char* says;
    } cases[] = {
        {{}, "which unit?"},
        {{"--from", "2026-12-13"}, "which unit?"},
        {{"0100", "--from"}, "--from needs a date"},
        {{"0100", "--from", "2026-13-01"}, "--from \"2026-13-01\" is not a date"},
        {{"0100", "--to", "13/12/2026"}, "--to \"13/12/2026\" is not a date"},
        {{"0100", "--to", "2026-02-29"}, "--to \"2026-02-29\" is not a date"},
        {{"0100", "--from", "2026-12-14", "--to", "2026-12-13"}, "comes before"},
        {{"0100", "--from", "2026-12-13", "--from", "2026-12-14"}, "--from is given twice"},
        {{"LAGOS"}, "\"LAGOS\" is not a unit's address"},
        {{"01000"}, "\"01000\" is not a unit's address"},
        {{"0100", "0104"}, "one unit at a time"},
        {{"0100", "--until", "2026-12-13"}, "unknown option --until"},
    };
    for (const auto& c : cases) {
        const Run r = Export(c.args);
        SCOPED_TRACE(r.err);
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.says), std::string::npos);
        EXPECT_NE(r.err.find("usage: kestro --export-trends ADDRESS"), std::string::npos);
    }
}

TEST_F(TrendsCommandTest, AMissingOrDamagedDatabaseIsSaidAndLeftAsItWas)
{
    // With no file at all the export exits 1, and it must not create the database as it reads.
    Run r = Export({"0100"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("there is no trends database"), std::string::npos) << r.err;
    EXPECT_FALSE(folder.exists("Trends.sqlite")) << "an export makes no database";

    // These are 8192 bytes that are not a database. The comparison at 402 shows the export did not
    // rewrite them.
    std::string garbage;
    for (int i = 0; i < 8192; ++i) garbage += static_cast<char>((i * 7919 + 13) % 251);
    folder.write("Trends.sqlite", garbage);
    r = Export({"0100"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("it is damaged or is not a database"), std::string::npos) << r.err;
    EXPECT_EQ(folder.read("Trends.sqlite"), garbage);
}

// An output that takes `room` bytes and then fails, as a full disk does.
class FullAfter : public std::streambuf {
public:
    // This has no put area, so every character written reaches overflow one at a time. Returning
    // eof after `room` characters makes the ostream set badbit, which the command must report.
    explicit FullAfter(std::size_t room) : room_(room) {}
    std::string taken;

protected:
    int_type overflow(int_type c) override
    {
        // An eof argument is only a flush request, and not_eof reports it as having succeeded.
        if (c == traits_type::eof()) return traits_type::not_eof(c);
        if (taken.size() >= room_) return traits_type::eof();
        taken += static_cast<char>(c);
        return c;
    }

private:
    std::size_t room_;
};

TEST_F(TrendsCommandTest, TheDatabaseIsOnlyReadAndAnOutputThatFailsEndsInAnError)
{
    // Files an export once changed: an empty one was made a database, one of an
    // older schema converted in place. Each is said and left byte for byte.
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* says;
    } cases[] = {
        {"an empty file", [&] { folder.write("Trends.sqlite", ""); }, "holds no samples' tables yet"},
        {"an older schema",
         [&] {
             {
                 QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "older");
                 db.setDatabaseName(QString::fromStdString(folder.file("Trends.sqlite")));
                 ASSERT_TRUE(db.open());
                 QSqlQuery q(db);
                 ASSERT_TRUE(q.exec("CREATE TABLE samples (address TEXT, time INTEGER, value REAL)"));
                 ASSERT_TRUE(q.exec("INSERT INTO samples VALUES ('0100', 1797120000, 8.5)"));
                 ASSERT_TRUE(q.exec("PRAGMA user_version = 1"));
                 db.close();
             }
             QSqlDatabase::removeDatabase("older");
         },
         "it is of an older kind (schema version 1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        const std::string before = folder.read("Trends.sqlite");
        const Run r = Export({"0100"});
        EXPECT_EQ(r.code, 1) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(folder.read("Trends.sqlite"), before);
        // No WAL file appearing alongside the database means the export did not open it for
        // writing.
        EXPECT_FALSE(folder.exists("Trends.sqlite-wal"));
        // Removed so that the next case starts with no file.
        QFile::remove(QString::fromStdString(folder.file("Trends.sqlite")));
    }

    // An output that fills up part way.
    Fill();
    // With room 0 the first byte of the header fails, with 10 the header fails part way, and with
    // the header plus 20 the first data row fails. Each must end in exit code 1 and the message.
    for (const std::size_t room : {std::size_t{0}, std::size_t{10}, kHeader.size() + 20}) {
        FullAfter full(room);
        std::ostream out(&full);
        std::ostringstream err;
        EXPECT_EQ(ExportTrendsCommand({"0100"}, out, err), 1) << room;
        EXPECT_NE(err.str().find("The CSV could not be written"), std::string::npos) << err.str();
    }
}

// An output that takes everything and keeps nothing.
class Discard : public std::streambuf {
protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    // xsputn is overridden so that bulk writes are swallowed whole rather than a character at a
    // time. Since nothing is kept, only the export's own memory is measured.
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

TEST_F(TrendsCommandTest, ALongSpanIsWrittenWithoutHoldingItInMemory)
{
    // A year and more of one unit's Eb/No and BER every five minutes.
    constexpr int kSamples = 120000;
    {
        TrendStore::Options options;
        options.gatherMs = 0;
        TrendStore store(options, nullptr);
        std::vector<Sample> batch;
        for (int i = 0; i < kSamples; ++i) {
            Sample s = S("2026-12-13T00:00:00Z", "0100", i % 2 ? Reading::Ber : Reading::EbNo, 8.5 + (i % 7));
            // Samples i and i+1 share one time, so i = 0 and 1 fall at 00:00 and i = 2 and 3 at
            // 00:05. The 120000 samples span 60000 times five minutes apart, with values from 8.5
            // to 14.5.
            s.time += (i / 2) * 300;
            batch.push_back(std::move(s));
        }
        store.Add(std::move(batch));
        store.Flush();
    }
    Discard discard;
    std::ostream out(&discard);
    std::ostringstream err;
    const long long before = test::PeakBytes(true);
    // A negative result means peak memory cannot be measured here, and the test is skipped rather
    // than failed.
    if (before < 0) GTEST_SKIP() << "peak memory is not measured here (no /proc/self/clear_refs, or a sanitizer build)";
    EXPECT_EQ(ExportTrendsCommand({"0100"}, out, err), 0) << err.str();
    const long long grown = test::PeakBytes(false) - before;
    // The peak may grow by less than 12 MiB over the whole export.
    EXPECT_LT(grown, 12LL * 1024 * 1024) << "the export took " << grown / (1024 * 1024) << " MB for " << kSamples
                                         << " samples";
}

#ifdef KESTRO_BIN_PATH
TEST_F(TrendsCommandTest, TheProgramPrintsTheCsvOnStandardOutputAndSaysSoInItsHelp)
{
    Fill();
    QProcess p;
    // KESTRO_HOME points the program at the temporary folder that holds Fill's database. Removing
    // DISPLAY and WAYLAND_DISPLAY makes the command line run with no display to fall back on.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("KESTRO_HOME", QString::fromStdString(folder.path()));
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    p.setProcessEnvironment(env);
    p.start(KESTRO_BIN_PATH, {"--export-trends", "0104", "--from", "2026-12-13"});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_EQ(p.readAllStandardOutput().toStdString(),
              kHeader + "2026-12-13T06:00:00Z,0104,power_increase_db,2.5\r\n");

    // Standard output that cannot be written: the disk full, or closed.
    p.setStandardOutputFile("/dev/full");
    p.start(KESTRO_BIN_PATH, {"--export-trends", "0104"});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_NE(p.readAllStandardError().toStdString().find("could not be written"), std::string::npos);
    p.setStandardOutputFile(QString());
    // The shell receives the program's path as $0 and closes its standard output with >&- before
    // exec, so the program starts with no standard output at all.
    p.start("/bin/sh", {"-c", "exec \"$0\" --export-trends 0104 >&-", KESTRO_BIN_PATH});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_NE(p.readAllStandardError().toStdString().find("could not be written"), std::string::npos);

    // A bad date on the real command line must give exit code 2 and leave standard output empty.
    p.start(KESTRO_BIN_PATH, {"--export-trends", "0104", "--from", "yesterday"});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 2);
    EXPECT_EQ(p.readAllStandardOutput().toStdString(), "");

    p.start(KESTRO_BIN_PATH, {"--help"});
    ASSERT_TRUE(p.waitForFinished(30000));
    const std::string help = p.readAllStandardOutput().toStdString();
    EXPECT_NE(help.find("kestro --export-trends ADDRESS [--from YYYY-MM-DD] [--to YYYY-MM-DD]"), std::string::npos)
        << help;
    // Different first and last positions mean the phrase appears at least twice: once in the usage
    // line and once in the option's description.
    EXPECT_NE(help.find("--export-trends ADDRESS"), help.rfind("--export-trends ADDRESS")) << "and its description";
    // The options of "Kestro.ini" are listed with their groups.
    EXPECT_NE(help.find("  [Editing]\n  ConfirmEveryChange=true"), std::string::npos) << help;
}
#endif

} // namespace
} // namespace kestro
