#include "support/program_files.h"

#include <filesystem>
#include <system_error>

#include "support/folder.h"

namespace kestro {

namespace fs = std::filesystem;

namespace {

// The files that are the program's whatever it is doing.
struct FixedFile {
    const char* name;
    const char* role;
};
constexpr FixedFile kFixed[] = {
    {"AlarmLog.csv", "the alarm journal"},
    {"SysSetup.txt", "a station set-up file"},
    {"SysSet2.txt", "a station set-up file"},
    {"SysSet3.txt", "a station set-up file"},
    {"SysSet4.txt", "a station set-up file"},
    {"SetFname.txt", "the record of the set-up file in use"},
    {"comms.txt", "the serial port settings"},
    {"ports.txt", "the list of serial port devices"},
    {"Kestro.ini", "the program's options"},
    {"Kestro35.HLP", "the help file"},
    // SQLite keeps the database's recent writes and its readers' shared index beside it.
    {"Trends.sqlite", "the trends database"},
    {"Trends.sqlite-wal", "the trends database's log of recent writes"},
    {"Trends.sqlite-shm", "the trends database's shared index"},
};

// A path as the file system resolves it: absolute, links followed, "." and ".."
// gone. Whatever does not exist yet is kept as written after the part that does.
fs::path Resolved(const std::string& path)
{
    std::error_code ec;
    fs::path p = fs::absolute(fs::path(path), ec);
    if (ec) return fs::path(path).lexically_normal();
    fs::path c = fs::weakly_canonical(p, ec);
    return ec ? p.lexically_normal() : c;
}

bool AllDigits(const std::string& s)
{
    if (s.empty()) return false;
    for (const char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

} // namespace

bool IsRenamedJournalName(const std::string& name)
{
    // "AlarmLog-" + a ten-character date + an optional "-n" + ".csv": every name
    // the journal reads back at start as an earlier journal.
    const std::string head = "AlarmLog-", tail = ".csv";
    if (name.size() < head.size() + 10 + tail.size()) return false;
    if (name.compare(0, head.size(), head) != 0 || name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
        return false;
    const std::string rest = name.substr(head.size() + 10, name.size() - head.size() - 10 - tail.size());
    return rest.empty() || (rest[0] == '-' && AllDigits(rest.substr(1)));
}

std::string ProgramFileRole(const std::string& path, const FilesInUse& now, const std::string& saving)
{
    if (path.empty()) return {};
    const fs::path file = Resolved(path);
    const fs::path folder = Resolved(now.folder.empty() ? ProgramFolder() : now.folder);
    // "folder/" resolves with an empty last part; compare the folders themselves.
    if (file.parent_path() != (folder.filename().empty() ? folder.parent_path() : folder)) return {};
    const std::string name = file.filename().string();
    if (!saving.empty() && name == Resolved(saving).filename().string()) return {};

    for (const FixedFile& f : kFixed)
        if (name == f.name) return f.role;
    if (IsRenamedJournalName(name)) return "an earlier alarm journal";
    for (const std::string& address : now.linkLogs)
        if (!address.empty() && name == address + ".txt") return "the link log of modem " + address;
    if (now.captureOn && name == "CaptureM.txt") return "the capture file, which is being written";
    if (now.printingOn && name == "PrintLog.txt") return "the printer log, which is being written";
    return {};
}

} // namespace kestro
