#pragma once
// "kestro --export-trends ADDRESS [--from YYYY-MM-DD] [--to YYYY-MM-DD]": one
// unit's samples from "Trends.sqlite" as CSV on standard output, for a script or
// a spreadsheet, without a window or a serial port.
#include <ostream>
#include <string>
#include <vector>

namespace kestro {

// The words after "--export-trends". Writes the CSV to out and what went wrong
// to err; returns the exit code: 0 written (also when the unit has no samples),
// 1 the database cannot be read or is missing, 2 the arguments are wrong.
// `path` is the database; empty: "Trends.sqlite" in the program folder.
int ExportTrendsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                        const std::string& path = {});

// The command's line in "kestro --help".
extern const char* const kExportTrendsUsage;

} // namespace kestro
