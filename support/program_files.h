#pragma once
// The files Kestro keeps in its program folder, and what each is to the
// operator. A file box the operator fills asks here before it writes anywhere:
// an export or a log download named after one of these would destroy the
// journal, a set-up or a log the program is writing.
#include <string>
#include <vector>

namespace kestro {

// What the program is writing at the moment a file box asks; the fixed files
// (journal, set-ups, settings) are the program's whatever the moment.
struct FilesInUse {
    std::string folder;                    // the program folder; empty: ProgramFolder()
    std::vector<std::string> linkLogs;     // four-digit addresses of the logged modems
    bool captureOn = false;                // "CaptureM.txt" is being written
    bool printingOn = false;               // "PrintLog.txt" is being written
};

// The role of the file at `path` when it is one of the program's own ("the alarm
// journal"), to be said in a sentence; empty when the operator may write there.
// `saving` names a program file the asking box saves on purpose (the set-up file
// being saved), which is then not refused. Links and "..", "." are followed, so
// no other spelling of a program file slips through.
std::string ProgramFileRole(const std::string& path, const FilesInUse& now, const std::string& saving = {});

// "AlarmLog-2026-12-13.csv", "AlarmLog-2026-12-13-2.csv": a journal renamed when it grew.
bool IsRenamedJournalName(const std::string& name);

} // namespace kestro
