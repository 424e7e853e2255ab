// Dates and times as the units send them (bare DDMMYY, MMDDYY, HHMMSS digit
// groups) turned into the texts the screens and logs show.
#include <cstdio>
#include <string>

#include "support/clock.h"
#include "support/support6.h"
#include "support/text.h"

namespace kestro {

namespace {

constexpr const char* monthNames[] = {
    "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec",
};

// A digit group read strictly as a whole number; false when it is not one.
bool ReadGroup(const std::string& group, int& value)
{
    int errorPos = 0;
    value = ReadWhole(group, errorPos);
    return errorPos == 0;
}

bool InRange(const std::string& group, int low, int high)
{
    int value = 0;
    return ReadGroup(group, value) && value >= low && value <= high;
}

// Two-digit years: 97 to 99 are the last century, everything else this one.
std::string CenturyPrefix(int year) { return year > 96 ? "19" : "20"; }

std::string DateFrom(const std::string& day, int month, int year, const std::string& yearDigits)
{
    return day + " " + MonthName(month) + " " + CenturyPrefix(year) + yearDigits;
}

} // namespace

std::string TimeText(const std::string& hhmmss)
{
    const std::string hours = Range(hhmmss, 1, 2);
    const std::string minutes = Range(hhmmss, 3, 4);
    const std::string seconds = Range(hhmmss, 5, 6);
    std::string text = hours + ":" + minutes + ":" + seconds;
    // A valid time is shown the way the computer shows times; anything else
    // stays as the unit sent it, so the operator can see what came in.
    if (InRange(hours, 0, 23) && InRange(minutes, 0, 59) && InRange(seconds, 0, 59)) {
        int h = 0, m = 0, s = 0;
        ReadGroup(hours, h);
        ReadGroup(minutes, m);
        ReadGroup(seconds, s);
        text = Clock().LongTime(h, m, s);
    }
    // Keeps a column of times aligned when the format drops the hour's leading zero.
    if (At(text, 2) == ':') text.insert(0, 1, ' ');
    return text;
}

std::string DayText(int days)
{
    const DateTime d = Clock().AddDays(Clock().Now(), days);
    char day[16], year[16];
    std::snprintf(day, sizeof day, "%02d", d.day);
    std::snprintf(year, sizeof year, "%04d", d.year);
    return std::string(day) + " " + MonthName(d.month) + " " + year;
}

std::string DateText(const std::string& ddmmyy)
{
    int month = 0, year = 0;
    if (!ReadGroup(Range(ddmmyy, 3, 4), month) || !ReadGroup(Range(ddmmyy, 5, 6), year)) return "date";
    return DateFrom(Range(ddmmyy, 1, 2), month, year, Range(ddmmyy, 5, 6));
}

std::string DateTextMDY(const std::string& mmddyy)
{
    int month = 0, year = 0;
    if (!ReadGroup(Range(mmddyy, 1, 2), month) || !ReadGroup(Range(mmddyy, 5, 6), year))
        return " unset date";
    return DateFrom(Range(mmddyy, 3, 4), month, year, Range(mmddyy, 5, 6));
}

std::string MonthName(int month)
{
    if (month < 1 || month > static_cast<int>(std::size(monthNames))) return {};
    return monthNames[month - 1];
}

int NormaliseOffsetTime(int& hours, int& minutes)
{
    if (minutes >= 60) {
        minutes -= 60;
        ++hours;
    } else if (minutes < 0) {
        minutes += 60;
        --hours;
    }
    if (hours > 23) {
        hours -= 24;
        return 1;
    }
    if (hours < 0) {
        hours += 24;
        return -1;
    }
    return 0;
}

} // namespace kestro
