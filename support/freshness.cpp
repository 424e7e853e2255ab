/*
 * Turns an age in seconds into the status lines' wording, and a clock reading into milliseconds
 * counted from a day number, so that two readings can be subtracted.
 */
#include "support/freshness.h"

namespace kestro {

std::string AgeText(long long seconds)
{
    if (seconds < 0) seconds = 0;
    // Example: 4820 s gives h = 1, m = 20 and s = 20, and reads "1 h 20 min"; once hours show, the
    // seconds are dropped.
    const long long h = seconds / 3600, m = seconds % 3600 / 60, s = seconds % 60;
    if (h > 0) return std::to_string(h) + " h" + (m ? " " + std::to_string(m) + " min" : std::string());
    if (m > 0) return std::to_string(m) + " min" + (s ? " " + std::to_string(s) + " s" : std::string());
    return std::to_string(s) + " s";
}

long long MsOf(const DateTime& t)
{
    // Days from 1970-01-01 of a proleptic Gregorian date.
    const int y = t.month <= 2 ? t.year - 1 : t.year;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int mp = (t.month + 9) % 12;
    const int doy = (153 * mp + 2) / 5 + t.day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const long long days = static_cast<long long>(era) * 146097 + doe - 719468;
    return ((days * 24 + t.hour) * 60 + t.minute) * 60000LL + t.second * 1000LL + t.msec;
}

} // namespace kestro
