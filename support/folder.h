#pragma once
// Every file the program keeps lies in one folder. Run from where it was built,
// that is the executable's own folder; installed (the executable in a "bin" folder
// beside "share/kestro", or in a folder the user cannot write), it is the user's
// data folder, ~/.local/share/kestro; KESTRO_HOME names another (tests, the demo
// and the headless service each need their own).
#include <string>

namespace kestro {

// The program folder, always ending with '/'.
const std::string& ProgramFolder();
// Tests point the program at a scratch folder.
void SetProgramFolder(const std::string& folder);
// A file name inside the program folder.
std::string ProgramFile(const std::string& name);

enum class FolderOrigin { Environment, Executable, UserData };

struct FolderChoice {
    std::string folder;   // ends with '/'
    FolderOrigin origin = FolderOrigin::Executable;
    bool created = false; // made just now: the first start of an installed program
    std::string error;    // the folder could not be made (then files cannot be kept)
};

// What start-up sees; separate from the process's environment so it can be tried out.
struct FolderInputs {
    std::string executableFolder;
    std::string kestroHome;  // KESTRO_HOME
    std::string xdgDataHome; // XDG_DATA_HOME
    std::string home;        // HOME
};

// Chooses (and for the user's data folder, makes) the program folder.
FolderChoice ChooseProgramFolder(const FolderInputs& in);
FolderInputs FolderInputsFromEnvironment(const std::string& executableFolder);
// Chooses from the environment and makes the choice the program folder.
FolderChoice InitProgramFolder(const std::string& executableFolder);

// A file the program ships (the help file, the demo station): the program
// folder's own copy first, then beside the executable, then the installed one.
std::string SharedFile(const std::string& name, const std::string& executableFolder);

// A line for the start box saying where an installed program keeps its files;
// empty when it runs from its own folder.
std::string FolderNote(const FolderChoice& choice);

} // namespace kestro
