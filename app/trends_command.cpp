/*
 * Runs the trends export from the command line. Arguments are parsed into one padded unit address
 * and an optional from/to day pair, with usage errors exiting 2. The store is then opened
 * read-only on the program folder's database, or on the given path, and WriteTrendsCsv streams the
 * unit's samples to out. A missing file or a failed read or write exits 1; an empty result still
 * exits 0 with a note on err.
 */
#include "app/trends_command.h"

#include <algorithm>

#include "support/files.h"
#include "support/folder.h"
#include "trends/trend_export.h"
#include "trends/trend_store.h"

namespace kestro {

const char* const kExportTrendsUsage =
    "  --export-trends ADDRESS [--from YYYY-MM-DD] [--to YYYY-MM-DD]\n"
    "                           print the link-quality samples kept in\n"
    "                           \"Trends.sqlite\" of the unit at ADDRESS (e.g. 0001)\n"
    "                           as CSV (time,address,reading,value; times in UTC)\n"
    "                           from the start of FROM to the end of TO (UTC days,\n"
    "                           both included; either may be left out) and exit:\n"
    "                           1 when the database cannot be read or the CSV\n"
    "                           cannot be written, 2 when the arguments are wrong.\n"
    "                           The database is only read, never changed.\n";

namespace {

constexpr const char* kUsageLine = "usage: kestro --export-trends ADDRESS [--from YYYY-MM-DD] [--to YYYY-MM-DD]";

// Every argument error goes through here, so each prints the usage line and yields exit code 2.
int Wrong(std::ostream& err, const std::string& why)
{
    err << "kestro: --export-trends: " << why << "\n" << kUsageLine << "\n";
    return 2;
}

} // namespace

int ExportTrendsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                        const std::string& path)
{
    std::string address, from, to;
    bool haveFrom = false, haveTo = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string* value = nullptr;
        bool* seen = nullptr;
        std::string name;
        // Both "--from DATE" and "--from=DATE" are accepted. A bare "--fromx" fails the "=" test
        // and falls to the unknown-option check.
        if (a == "--from" || a.starts_with("--from=")) { value = &from; seen = &haveFrom; name = "--from"; }
        else if (a == "--to" || a.starts_with("--to=")) { value = &to; seen = &haveTo; name = "--to"; }
        if (value) {
            if (*seen) return Wrong(err, name + " is given twice.");
            *seen = true;
            // A longer argument is the "=" form, so the value starts after the "=". Otherwise the
            // next argument is taken and skipped over.
            if (a.size() > name.size()) *value = a.substr(name.size() + 1);
            else if (i + 1 < args.size()) *value = args[++i];
            else return Wrong(err, name + " needs a date, YYYY-MM-DD.");
            // The date is checked here, so any bad date is reported before the span is built.
            if (!DayStartUtc(*value)) return Wrong(err, name + " \"" + *value + "\" is not a date YYYY-MM-DD.");
            continue;
        }
        if (a.starts_with("-")) return Wrong(err, "unknown option " + a + ".");
        // A second address is refused rather than overwriting the first.
        if (!address.empty()) return Wrong(err, "one unit at a time: \"" + address + "\" and \"" + a + "\".");
        if (a.empty() || a.size() > 4 || !std::all_of(a.begin(), a.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return Wrong(err, "\"" + a + "\" is not a unit's address (one to four digits, e.g. 0001).");
        // Shorter addresses are zero-padded to four digits: "12" becomes "0012".
        address = std::string(4 - a.size(), '0') + a;
    }
    if (address.empty()) return Wrong(err, "which unit? Give its address, e.g. 0001.");
    const auto span = ExportSpan(from, to);
    // ExportSpan gives nothing when TO falls before FROM; either date may be empty.
    if (!span) return Wrong(err, "--to " + to + " comes before --from " + from + ".");

    // An empty path means the default file in the program folder.
    const std::string file = path.empty() ? ProgramFile(TrendStore::kFileName) : path;
    if (!FileExists(file)) {
        err << "kestro: there is no trends database \"" << file << "\": nothing has been sampled here yet "
               "(sampling is turned on in Options, or by [Trends] Sample=true in Kestro.ini).\n";
        return 1;
    }
    // Read, never written: a database of an older kind is said, not converted.
    TrendStore::Options options;
    options.path = file;
    options.readOnly = true;
    // No notice handler is passed: errors come back through WriteTrendsCsv's error text instead.
    TrendStore store(options, {});
    std::string error;
    long long rows = 0;
    if (!WriteTrendsCsv(store, address, span->from, span->to, out, error, &rows)) {
        err << "kestro: " << error << "\n";
        return 1;
    }
    // Finding no rows is not an error: the CSV is still written and the exit code stays 0.
    if (rows == 0) err << "kestro: no samples of unit " << address << " in that span.\n";
    return 0;
}

} // namespace kestro
