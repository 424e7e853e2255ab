/*
 * Turns one unit's stored samples into CSV and reads the --from and --to days into a half-open
 * span of UTC seconds. DayStartUtc checks a YYYY-MM-DD text and counts days since 1970; ExportSpan
 * turns two such days into [from, to), where an empty day leaves that end open. TrendsCsv formats
 * samples already in memory. WriteTrendsCsv asks the store which readings it holds for the unit,
 * then streams the rows through ReadEach straight to the stream, checking it after the header,
 * after each row and after the final flush.
 */
#include "trends/trend_export.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <vector>

#include "trends/trend_store.h"

namespace kestro {

namespace {

bool Digits(std::string_view s, int& value)
{
    value = 0;
    for (const char c : s) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    // Empty text is refused even though value is then 0. Callers pass only two or four characters.
    return !s.empty();
}

bool LeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

} // namespace

std::optional<UtcSeconds> DayStartUtc(std::string_view text)
{
    int y = 0, m = 0, d = 0;
    // Only the exact zero-padded form passes: "2026-5-3" fails on its length alone.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    if (!Digits(text.substr(0, 4), y) || !Digits(text.substr(5, 2), m) || !Digits(text.substr(8, 2), d))
        return std::nullopt;
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Years before 1970 are refused, so the day count can never go negative.
    if (y < 1970 || m < 1 || m > 12 || d < 1) return std::nullopt;
    // 2024-02-29 passes (28 + 1 in a leap year); 2023-02-29 is refused.
    if (d > kDays[m - 1] + (m == 2 && LeapYear(y) ? 1 : 0)) return std::nullopt;
    // Days since 1970 by whole years, then months.
    long long days = 0;
    // Example: 1971-03-01 gives 365 (for 1970) + 31 + 28 + 0 = 424 days, that is 36633600 seconds.
    for (int year = 1970; year < y; ++year) days += LeapYear(year) ? 366 : 365;
    for (int month = 1; month < m; ++month) days += kDays[month - 1] + (month == 2 && LeapYear(y) ? 1 : 0);
    days += d - 1;
    return static_cast<UtcSeconds>(days) * 86400;
}

std::optional<TrendSpan> ExportSpan(std::string_view fromDay, std::string_view toDay)
{
    // With neither day given, the span is every second from the epoch up to the largest time.
    TrendSpan span{0, std::numeric_limits<UtcSeconds>::max()};
    if (!fromDay.empty()) {
        const auto from = DayStartUtc(fromDay);
        if (!from) return std::nullopt;
        span.from = *from;
    }
    if (!toDay.empty()) {
        const auto to = DayStartUtc(toDay);
        if (!to) return std::nullopt;
        // Adding one day makes TO's whole day count: the end becomes the first second of the next
        // day.
        span.to = *to + 86400;
    }
    // --from 2026-05-02 with --to 2026-05-01 gives an end equal to the start, so the result is
    // none. The same day given for both yields one whole day.
    if (span.to <= span.from) return std::nullopt;
    return span;
}

std::string CsvNumber(double value)
{
    char buf[64];
    // std::to_chars with no format writes the shortest text that reads back exactly, and it does
    // not depend on the locale.
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

std::string TrendsCsv(std::span<const Sample> samples)
{
    std::string text = std::string(kTrendsCsvHeader) + "\r\n";
    text.reserve(text.size() + samples.size() * 48);
    for (const Sample& s : samples) {
        text += IsoUtc(s.time);
        text += ',';
        text += s.address;
        text += ',';
        text += ReadingName(s.reading);
        text += ',';
        // A sample with no value keeps its trailing comma, so every row has four fields.
        if (s.value) text += CsvNumber(*s.value);
        text += "\r\n";
    }
    return text;
}

bool WriteTrendsCsv(const TrendStore& store, const std::string& address, UtcSeconds from, UtcSeconds to,
                    std::ostream& out, std::string& error, long long* rows)
{
    if (rows) *rows = 0;
    std::vector<HeldUnit> held;
    if (!store.Held(held, error)) return false;
    std::vector<Reading> readings;
    // An address the store does not hold leaves readings empty; then only the header is written
    // and the call succeeds.
    for (const HeldUnit& u : held)
        if (u.address == address) readings = u.readings;
    // Every write is checked: a table cut short must not look whole.
    const auto written = [&out, &error] {
        if (out) return true;
        error = std::string("The CSV could not be written: ") + (errno ? std::strerror(errno) : "the output failed")
                + ".";
        return false;
    };
    // errno is cleared first so that an older error is not reported as the cause of a stream
    // failure.
    errno = 0;
    out << kTrendsCsvHeader << "\r\n";
    if (!written()) return false;
    long long count = 0;
    std::string line;
    const bool ok = readings.empty()
                    || store.ReadEach(address, readings, from, to,
                                      [&](const Sample& s) {
                                          line = IsoUtc(s.time);
                                          line += ',';
                                          line += s.address;
                                          line += ',';
                                          line += ReadingName(s.reading);
                                          line += ',';
                                          if (s.value) line += CsvNumber(*s.value);
                                          line += "\r\n";
                                          out << line;
                                          ++count;
                                          // Returning false here stops ReadEach as soon as the
                                          // stream fails.
                                          return static_cast<bool>(out);
                                      },
                                      error);
    if (rows) *rows = count;
    // A false result with an empty error means the callback stopped on a stream failure. That case
    // falls through to written(), which sets the error.
    if (!ok && !error.empty()) return false;
    out.flush();
    return written();
}

} // namespace kestro
