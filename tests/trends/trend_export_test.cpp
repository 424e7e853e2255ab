// The CSV export of one unit's samples, as a spreadsheet or a script reads it.
#include <sstream>

#include "trend_fixture.h"
#include "trends/trend_export.h"

namespace kestro::test {
namespace {

using R = Reading;
using St = SampleStatus;

// Adds a helper that runs the export over the fixture's store and returns the CSV text.
class TrendExportTest : public TrendFixture {
protected:
    // ExportSpan turns the day texts into a span. The store's CSV for one address is written to a
    // string, and the row count goes through rows when it is given. A bad span or a failed write
    // counts as a test failure.
    std::string Export(const std::string& address, std::string_view from, std::string_view to, long long* rows = nullptr)
    {
        const auto span = ExportSpan(from, to);
        EXPECT_TRUE(span.has_value());
        std::ostringstream out;
        std::string error;
        EXPECT_TRUE(WriteTrendsCsv(*store, address, span->from, span->to, out, error, rows)) << error;
        return out.str();
    }
};

// Samples are added out of time order, with one outside each edge of the day and one for another
// unit. At equal times, ebno_db comes out ahead of ber and carrier_on both times, whatever the
// order they were added in.
TEST_F(TrendExportTest, OneRowPerSampleInTimeOrderWithinTheDaysAsked)
{
    Open().Add({
        S(kDay - 1, "0001", R::EbNo, 6.0),                               // the day before
        S(kDay + 600, "0001", R::EbNo, 16.0, St::AboveRange),
        S(kDay + 600, "0001", R::CarrierOn, 1.0),
        S(kDay + 0, "0001", R::Ber, 2.3e-7),
        S(kDay + 0, "0001", R::EbNo, 7.4),
        S(kDay + 300, "0001", R::EbNo, std::nullopt, St::Unlocked),
        S(kDay + 300, "0001", R::Ber, std::nullopt, St::Unlocked),
        S(kDay + 86399, "0001", R::EbNo, -0.5, St::Ok, "450T", "S1", "redundant"),
        S(kDay + 86400, "0001", R::EbNo, 6.6),                           // the day after
        S(kDay + 0, "0002", R::EbNo, 9.0),                               // another unit
    });
    // Flushing makes the added samples readable before the export queries the file.
    store->Flush();

    // Starting at -1 shows whether the export set rows at all.
    long long rows = -1;
    // A one-day span drops kDay - 1 and kDay + 86400 but keeps kDay + 86399. Unlocked samples keep
    // their rows with an empty value, and 16.0 is written "16".
    EXPECT_EQ(Export("0001", "2026-12-13", "2026-12-13", &rows),
              "time,address,reading,value\r\n"
              "2026-12-13T00:00:00Z,0001,ebno_db,7.4\r\n"
              "2026-12-13T00:00:00Z,0001,ber,2.3e-07\r\n"
              "2026-12-13T00:05:00Z,0001,ebno_db,\r\n"
              "2026-12-13T00:05:00Z,0001,ber,\r\n"
              "2026-12-13T00:10:00Z,0001,ebno_db,16\r\n"
              "2026-12-13T00:10:00Z,0001,carrier_on,1\r\n"
              "2026-12-13T23:59:59Z,0001,ebno_db,-0.5\r\n");
    // Seven rows: the header is not counted.
    EXPECT_EQ(rows, 7);

    // Open ends take everything on that side.
    Export("0001", "", "", &rows);
    // With both ends open, all nine samples of 0001 count, including the days before and after;
    // 0002's sample never does.
    EXPECT_EQ(rows, 9);
    // An open end after a start day takes only the sample at kDay + 86400.
    EXPECT_EQ(Export("0001", "2026-12-14", "", &rows),
              "time,address,reading,value\r\n"
              "2026-12-14T00:00:00Z,0001,ebno_db,6.6\r\n");
    // A unit with no samples: the header alone.
    EXPECT_EQ(Export("0003", "", "", &rows), "time,address,reading,value\r\n");
    // A unit with no samples gives a count of 0, not -1.
    EXPECT_EQ(rows, 0);
}

// Only the form YYYY-MM-DD is accepted, with a real calendar date from 1970 on; 2100 is not a leap
// year because it is divisible by 100 but not by 400. Worked: 2026-12-13 is 20800 days after
// 1970-01-01, and 20800 × 86400 = 1797120000.
TEST(TrendExportDays, DaysAndSpans)
{
    struct Day {
        const char* text;
        std::optional<UtcSeconds> start;
    };
    const Day days[] = {
        {"1970-01-01", 0},
        {"2026-12-13", 1797120000},
        {"2024-02-29", 1709164800}, // a leap day
        {"2000-03-01", 951868800},  // after a leap day of a century divisible by 400
        {"2026-02-29", std::nullopt},
        {"2100-02-29", std::nullopt},
        {"2026-13-01", std::nullopt},
        {"2026-00-10", std::nullopt},
        {"2026-04-31", std::nullopt},
        {"2026-1-13", std::nullopt},
        {"13/12/2026", std::nullopt},
        {"2026-12-13T00:00", std::nullopt},
        {"1969-12-31", std::nullopt},
        {"", std::nullopt},
    };
    for (const Day& d : days) EXPECT_EQ(DayStartUtc(d.text), d.start) << d.text;

    const auto one = ExportSpan("2026-12-13", "2026-12-13");
    ASSERT_TRUE(one.has_value());
    EXPECT_EQ(one->from, 1797120000);
    // The span ends at the start of the next day (1797120000 + 86400), which is why a sample at
    // exactly kDay + 86400 falls outside it.
    EXPECT_EQ(one->to, 1797206400);
    // An end day before the start day, or an end that is not a date, gives no span.
    EXPECT_EQ(ExportSpan("2026-12-14", "2026-12-13"), std::nullopt);
    EXPECT_EQ(ExportSpan("2026-12-13", "tomorrow"), std::nullopt);
}

// Whole values drop ".0" ("16"), while small ones use an exponent of at least two digits
// ("1e-09"), as C's %g writes them.
TEST(TrendExportNumbers, ShortestTextThatReadsBack)
{
    const std::pair<double, const char*> cases[] = {
        {7.4, "7.4"}, {16.0, "16"}, {-0.5, "-0.5"}, {1e-9, "1e-09"}, {2.35e-5, "2.35e-05"}, {0.0, "0"}, {63.0, "63"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(CsvNumber(value), text);
}

} // namespace
} // namespace kestro::test
