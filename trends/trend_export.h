#pragma once
// One unit's samples as CSV, for "kestro --export-trends ADDRESS [--from
// YYYY-MM-DD] [--to YYYY-MM-DD]" and the Trends window's export: a header
// "time,address,reading,value", then one row per sample ordered by time, times
// in ISO 8601 UTC, a sample without a value (unlocked, no answer...) with an
// empty value. Lines end in CR LF, as Kestro's other CSV files do.
#include <limits>
#include <optional>
#include <span>
#include <ostream>
#include <string>
#include <string_view>

#include "trends/readings.h"

namespace kestro {

class TrendStore;

constexpr const char* kTrendsCsvHeader = "time,address,reading,value";

// The first second of a day written "YYYY-MM-DD" (a UTC day); none for any
// other text or a date that does not exist.
std::optional<UtcSeconds> DayStartUtc(std::string_view text);

// The span of "--from FROM --to TO": from the first second of FROM to the last
// of TO, both UTC days and both included; an empty text leaves that end open.
// None when a date cannot be read or TO comes before FROM.
struct TrendSpan {
    UtcSeconds from = 0;
    UtcSeconds to = 0; // the first second after the span
};
std::optional<TrendSpan> ExportSpan(std::string_view fromDay, std::string_view toDay);

// A value as the CSV holds it: the shortest text that reads back as the same
// number ("12.3", "1e-07", "1").
std::string CsvNumber(double value);

// The header and one row per sample, in the order given.
std::string TrendsCsv(std::span<const Sample> samples);

// Writes every reading held for the unit with from <= time < to, row by row as
// the database hands them over, checking every write. False with error when the
// database cannot be read (before the header: nothing has then been written) or
// `out` fails; `rows` counts the samples written.
bool WriteTrendsCsv(const TrendStore& store, const std::string& address, UtcSeconds from, UtcSeconds to,
                    std::ostream& out, std::string& error, long long* rows = nullptr);

} // namespace kestro
