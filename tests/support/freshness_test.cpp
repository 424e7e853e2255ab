// How old what the screen shows is, in the status lines' words.
#include <gtest/gtest.h>

#include "support/freshness.h"

namespace kestro {
namespace {

// Below a minute only seconds show, and negative ages read "0 s". Below an hour the text gives
// minutes and seconds, dropping zero seconds (60 gives "1 min"). From an hour on it gives only
// hours and minutes, so 7559 (2 h 5 min 59 s) gives "2 h 5 min" and 90000 stays "25 h".
TEST(Freshness, AgesInSecondsMinutesAndHours)
{
    struct Case {
        long long seconds;
        const char* text;
    };
    const Case cases[] = {{-3, "0 s"},          {0, "0 s"},       {45, "45 s"},           {59, "59 s"},
                          {60, "1 min"},        {80, "1 min 20 s"}, {3599, "59 min 59 s"}, {3600, "1 h"},
                          {7500, "2 h 5 min"},  {7559, "2 h 5 min"}, {90000, "25 h"}};
    for (const Case& c : cases) EXPECT_EQ(AgeText(c.seconds), c.text) << c.seconds;
}

// MsOf counts milliseconds from the 1970 start. Differences across midnight (500 + 250 ms), a year
// end and February therefore come out exact. The 2028 span passes through a 29 February, which
// makes it two days.
TEST(Freshness, ClockReadingsOnOneScaleAcrossMidnightMonthsAndYears)
{
    EXPECT_EQ(MsOf({1970, 1, 1, 0, 0, 0, 0}), 0);
    EXPECT_EQ(MsOf({2026, 12, 13, 8, 0, 0, 0}), 1797148800000LL); // 2026-12-13T08:00:00Z
    struct Span {
        DateTime from, to;
        long long ms;
    };
    const Span spans[] = {
        {{2026, 12, 13, 23, 59, 59, 500}, {2026, 12, 14, 0, 0, 0, 250}, 750},
        {{2026, 12, 31, 23, 59, 0, 0}, {2027, 1, 1, 0, 1, 0, 0}, 120000},
        {{2028, 2, 28, 12, 0, 0, 0}, {2028, 3, 1, 12, 0, 0, 0}, 2 * 86400000LL}, // a leap year
        {{2027, 2, 28, 12, 0, 0, 0}, {2027, 3, 1, 12, 0, 0, 0}, 86400000LL},
    };
    for (const Span& s : spans) EXPECT_EQ(MsOf(s.to) - MsOf(s.from), s.ms);
}

} // namespace
} // namespace kestro
