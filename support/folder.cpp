/*
 * Decides and holds the folder where set-ups, comms settings and logs are kept, and builds paths
 * inside it. ChooseProgramFolder decides only from the FolderInputs value it is given.
 * InitProgramFolder fills those inputs from the environment and stores the chosen folder in the
 * file-wide variable, which ProgramFolder, ProgramFile and SharedFile read afterwards. The stored
 * folder always ends in '/', so names are appended to it directly. Until InitProgramFolder or
 * SetProgramFolder runs, it is "./".
 */
#include "support/folder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <unistd.h>

namespace kestro {

namespace fs = std::filesystem;

namespace {
std::string folder = "./";

// An empty folder is taken to mean the current one, so the function never returns an empty string.
std::string WithSeparator(std::string f)
{
    if (f.empty()) return "./";
    if (f.back() != '/') f += '/';
    return f;
}

std::string Env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

bool IsDirectory(const std::string& path)
{
    std::error_code ec;
    return fs::is_directory(path, ec);
}

// "/usr/bin/" and "/usr/bin" alike.
fs::path Dir(const std::string& folder)
{
    // lexically_normal keeps a trailing separator as an empty filename. That empty part is dropped
    // here, so that filename() and parent_path() name the folder itself.
    const fs::path p = fs::path(folder).lexically_normal();
    return p.filename().empty() ? p.parent_path() : p;
}

// Where an installation keeps what it ships: "share/kestro" beside "bin".
fs::path InstalledShare(const std::string& exeFolder) { return Dir(exeFolder).parent_path() / "share" / "kestro"; }

// An installed program is recognised by its layout, not by whether its folder can
// be written: root can write /usr/bin, and its set-ups must not land there.
bool LooksInstalled(const std::string& exeFolder)
{
    // Both conditions must hold: the folder must be called "bin", and a "share/kestro" folder must
    // exist beside it.
    return Dir(exeFolder).filename() == "bin" && IsDirectory(InstalledShare(exeFolder).string());
}

// X_OK is included because files can be created in a folder only when it can also be searched.
bool Writable(const std::string& path) { return ::access(path.c_str(), W_OK | X_OK) == 0; }
} // namespace

const std::string& ProgramFolder() { return folder; }

void SetProgramFolder(const std::string& f) { folder = WithSeparator(f); }

std::string ProgramFile(const std::string& name) { return folder + name; }

// The order of precedence is KESTRO_HOME, then the executable's folder when it is not an
// installation and can be written, then XDG_DATA_HOME or HOME/.local/share with "kestro" appended.
FolderChoice ChooseProgramFolder(const FolderInputs& in)
{
    FolderChoice c;
    if (!in.kestroHome.empty()) {
        c.folder = WithSeparator(in.kestroHome);
        c.origin = FolderOrigin::Environment;
        return c;
    }
    if (!LooksInstalled(in.executableFolder) && Writable(in.executableFolder)) {
        c.folder = WithSeparator(in.executableFolder);
        c.origin = FolderOrigin::Executable;
        return c;
    }
    // XDG: a relative XDG_DATA_HOME is to be ignored.
    std::string data = in.xdgDataHome;
    // A relative HOME is treated the same as a missing one. The executable's folder is then used
    // even when it cannot be written, and error explains how to choose another.
    if (data.empty() || data.front() != '/') {
        if (in.home.empty() || in.home.front() != '/') {
            c.folder = WithSeparator(in.executableFolder);
            c.origin = FolderOrigin::Executable;
            c.error = "No home folder is known (HOME is not set), so the files are kept in\n" + c.folder
                      + "; set KESTRO_HOME to choose a folder.";
            return c;
        }
        data = in.home + "/.local/share";
    }
    c.folder = WithSeparator(data + "/kestro");
    c.origin = FolderOrigin::UserData;
    // A folder that already exists leaves created false, so FolderNote gives the shorter text.
    if (IsDirectory(c.folder)) return c;
    std::error_code ec;
    fs::create_directories(c.folder, ec);
    // This checks the folder again after create_directories, because the call can report no error
    // and still leave no folder at that path.
    if (ec || !IsDirectory(c.folder))
        c.error = "The folder " + c.folder + " could not be made (" + ec.message()
                  + "):\nset-ups and logs cannot be kept; set KESTRO_HOME to a folder you can write.";
    else
        c.created = true;
    return c;
}

FolderInputs FolderInputsFromEnvironment(const std::string& executableFolder)
{
    // The four strings go into FolderInputs in the order of its fields. An unset variable becomes
    // an empty string, which ChooseProgramFolder treats as absent.
    return {executableFolder, Env("KESTRO_HOME"), Env("XDG_DATA_HOME"), Env("HOME")};
}

FolderChoice InitProgramFolder(const std::string& executableFolder)
{
    FolderChoice c = ChooseProgramFolder(FolderInputsFromEnvironment(executableFolder));
    folder = c.folder;
    return c;
}

// The candidates are tried in order: the program folder, the executable's folder, the
// installation's share folder and /usr/share/kestro. If none holds a regular file, the
// program-folder path is returned.
std::string SharedFile(const std::string& name, const std::string& executableFolder)
{
    const std::string candidates[] = {
        ProgramFile(name),
        (Dir(executableFolder) / name).string(),
        (InstalledShare(executableFolder) / name).string(),
        "/usr/share/kestro/" + name,
    };
    std::error_code ec;
    for (const std::string& c : candidates)
        if (fs::is_regular_file(c, ec)) return c;
    return candidates[0];
}

// An error note takes precedence. Otherwise only a folder under the user's data folder produces a
// note. For KESTRO_HOME or the executable's folder, the note is empty.
std::string FolderNote(const FolderChoice& choice)
{
    if (!choice.error.empty()) return choice.error;
    if (choice.origin != FolderOrigin::UserData) return {};
    return (choice.created ? "First start: Kestro keeps its files (set-ups, comms settings, logs) in\n"
                           : "Kestro keeps its files in\n")
           + choice.folder;
}

} // namespace kestro
