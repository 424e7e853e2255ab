// Device date and time digit groups as display texts.
#include <gtest/gtest.h>

#include <string>

#include "support/clock.h"
#include "support/support6.h"

namespace kestro {
namespace {

// Every test on this fixture sees the fake clock at 4 Mar 2001 14:03:22, which DayText counts
// from. The constructor body sets the time after both members exist, so the scoped clock already
// refers to it.
class ClockTest : public ::testing::Test {
protected:
    ClockTest() { clock.now = DateTime{2001, 3, 4, 14, 3, 22, 0}; }
    FakeClock clock;
    ScopedClock scoped{clock};
};

using TimeTextTest = ClockTest;

// TimeText reads two-digit groups as hh, mm and ss. The clock's leadingZeroHour decides only
// whether an hour below ten gets a '0' or a blank. Digits that make no valid time pass through
// unchecked, and groups the input lacks come out empty.
TEST_F(TimeTextTest, ValidTimesTakeTheComputersFormat)
{
    const struct { bool leadingZero; std::string in, out; } cases[] = {
        {true, "093005", "09:30:05"},
        {false, "093005", " 9:30:05"}, // one-digit hour: a blank keeps columns aligned
        {false, "143005", "14:30:05"},
        {false, "000000", " 0:00:00"},
        {true, "235959", "23:59:59"},
        // Not a valid time: shown as it came, only with colons.
        {false, "256161", "25:61:61"},
        {false, "240000", "24:00:00"},
        {false, "126000", "12:60:00"},
        {false, "12ab00", "12:ab:00"},
        {false, "9", " 9::"},
        {false, "", " ::"},
    };
    for (const auto& c : cases) {
        // This is set on every pass, so no case inherits the previous case's format.
        clock.leadingZeroHour = c.leadingZero;
        EXPECT_EQ(TimeText(c.in), c.out) << '"' << c.in << "\" leading zero " << c.leadingZero;
    }
}

using DayTextTest = ClockTest;

// Worked case: from 4 Mar 2001, four days back is 28 Feb, since 2001 has no 29 Feb. Twenty-eight
// more gives 31 Jan, and thirty-one more gives 31 Dec 2000, 63 in all.
TEST_F(DayTextTest, TodayPlusDays)
{
    const struct { int days; std::string out; } cases[] = {
        {0, "04 Mar 2001"}, {1, "05 Mar 2001"}, {-4, "28 Feb 2001"}, {-63, "31 Dec 2000"}, {365, "04 Mar 2002"},
    };
    for (const auto& c : cases) EXPECT_EQ(DayText(c.days), c.out) << c.days;
}

// Input is ddmmyy. Years 97 and above fall in the 1900s and 96 and below in the 2000s. A bad month
// still formats, with an empty name, but a non-digit day or year, or a short text, gives "date".
TEST(DateText, DayMonthNameAndCentury)
{
    const struct { std::string in, out; } cases[] = {
        {"050399", "05 Mar 1999"},
        {"050397", "05 Mar 1997"},
        {"050396", "05 Mar 2096"},
        {"311200", "31 Dec 2000"},
        {"010101", "01 Jan 2001"},
        {"051301", "05  2001"}, // no such month: empty name
        {"050001", "05  2001"},
        {"05xx01", "date"},
        {"0503xx", "date"},
        {"0503", "date"},
        {"", "date"},
    };
    for (const auto& c : cases) EXPECT_EQ(DateText(c.in), c.out) << '"' << c.in << '"';
}

// The same as DateText with month first, but failure gives " unset date" rather than "date".
TEST(DateTextMDY, MonthFirst)
{
    const struct { std::string in, out; } cases[] = {
        {"030501", "05 Mar 2001"},
        {"123198", "31 Dec 1998"},
        {"xx0501", " unset date"},
        {"0305xx", " unset date"},
        {"", " unset date"},
    };
    for (const auto& c : cases) EXPECT_EQ(DateTextMDY(c.in), c.out) << '"' << c.in << '"';
}

TEST(MonthName, ThreeLettersOrEmpty)
{
    EXPECT_EQ(MonthName(1), "Jan");
    EXPECT_EQ(MonthName(5), "May");
    EXPECT_EQ(MonthName(9), "Sep");
    EXPECT_EQ(MonthName(12), "Dec");
    EXPECT_EQ(MonthName(0), "");
    EXPECT_EQ(MonthName(13), "");
    EXPECT_EQ(MonthName(-1), "");
}

// Hours and minutes are rewritten in place into 0..23 and 0..59, and the day carry is returned.
// For example, 23:75 becomes 24:15, then 0:15, returning 1.
TEST(NormaliseOffsetTime, CarriesOverMidnight)
{
    const struct { int h, m, outH, outM, day; } cases[] = {
        {23, 75, 0, 15, 1},
        {10, 60, 11, 0, 0},
        {22, 45, 22, 45, 0},
        {0, -30, 23, 30, -1},
        {-1, 10, 23, 10, -1},
        {24, 0, 0, 0, 1},
        {0, 0, 0, 0, 0},
        {23, 59, 23, 59, 0},
    };
    for (const auto& c : cases) {
        // These are copies, because the call changes its arguments.
        int h = c.h, m = c.m;
        EXPECT_EQ(NormaliseOffsetTime(h, m), c.day) << c.h << ":" << c.m;
        EXPECT_EQ(h, c.outH) << c.h << ":" << c.m;
        EXPECT_EQ(m, c.outM) << c.h << ":" << c.m;
    }
}

} // namespace
} // namespace kestro
