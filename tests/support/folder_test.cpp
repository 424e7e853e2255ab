// Where the program keeps its files: its own folder when run from where it was
// built, the user's data folder when installed, KESTRO_HOME above both.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/folder.h"
#include "tests/common/temp_folder.h"

namespace kestro {
namespace {

namespace fs = std::filesystem;

// Each case passes ChooseProgramFolder the executable's folder, KESTRO_HOME, XDG_DATA_HOME and the
// home folder, in that order. A build folder with no "share/kestro" next to it is used as it is.
// "usr/bin" beside "usr/share/kestro" counts as installed, so the files go to a data folder.
TEST(ProgramFolderChoice, BuildFolderInstalledLayoutAndOverride)
{
    test::TempFolder t;
    const std::string root = t.path();
    fs::create_directories(root + "build/app");
    fs::create_directories(root + "usr/bin");
    fs::create_directories(root + "usr/share/kestro");
    const std::string home = root + "home";
    fs::create_directories(home);

    struct Case {
        const char* what;
        std::string exe, kestroHome, xdg;
        std::string folder;
        FolderOrigin origin;
        bool created;
    };
    // The cases share one disk and run in order. The second installed case finds the folder the
    // first one made, so created is false. The case with a relative XDG_DATA_HOME falls back to
    // that same folder. Every chosen folder ends in '/', whether or not the executable's path did.
    const Case cases[] = {
        {"built, run in place", root + "build/app", "", "", root + "build/app/", FolderOrigin::Executable, false},
        {"installed: first start makes the data folder", root + "usr/bin", "", "", home + "/.local/share/kestro/",
         FolderOrigin::UserData, true},
        {"installed: second start finds it", root + "usr/bin/", "", "", home + "/.local/share/kestro/",
         FolderOrigin::UserData, false},
        {"installed, XDG_DATA_HOME set", root + "usr/bin", "", root + "xdg", root + "xdg/kestro/",
         FolderOrigin::UserData, true},
        {"a relative XDG_DATA_HOME is ignored", root + "usr/bin", "", "rel", home + "/.local/share/kestro/",
         FolderOrigin::UserData, false},
        {"KESTRO_HOME wins", root + "usr/bin", root + "mine", root + "xdg", root + "mine/", FolderOrigin::Environment,
         false},
    };
    for (const Case& c : cases) {
        const FolderChoice got = ChooseProgramFolder({c.exe, c.kestroHome, c.xdg, home});
        EXPECT_EQ(got.folder, c.folder) << c.what;
        EXPECT_EQ(got.origin, c.origin) << c.what;
        EXPECT_EQ(got.created, c.created) << c.what;
        EXPECT_TRUE(got.error.empty()) << c.what << ": " << got.error;
        if (c.origin == FolderOrigin::UserData) {
            EXPECT_TRUE(fs::is_directory(got.folder)) << c.what;
        }
    }
    // A program run from its build folder gets no note. A freshly made data folder gets the
    // first-start message, which names the folder.
    EXPECT_EQ(FolderNote(ChooseProgramFolder({root + "build/app", "", "", home})), "");
    EXPECT_EQ(FolderNote({home + "/k/", FolderOrigin::UserData, true, ""}),
              "First start: Kestro keeps its files (set-ups, comms settings, logs) in\n" + home + "/k/");
}

// XDG_DATA_HOME points at a plain file, so its "kestro" subfolder cannot be made. created stays
// false, the error names that folder, and FolderNote shows the error in place of any other note.
TEST(ProgramFolderChoice, AFolderThatCannotBeMadeIsSaidSo)
{
    test::TempFolder t;
    const std::string root = t.path();
    fs::create_directories(root + "usr/bin");
    fs::create_directories(root + "usr/share/kestro");
    std::ofstream(root + "blocked") << "a file where the data folder would go";
    const FolderChoice got = ChooseProgramFolder({root + "usr/bin", "", root + "blocked", root});
    EXPECT_FALSE(got.created);
    EXPECT_NE(got.error.find(root + "blocked/kestro/"), std::string::npos) << got.error;
    EXPECT_EQ(FolderNote(got), got.error);

    // With no KESTRO_HOME, no XDG_DATA_HOME and no home folder there is nowhere to make the data
    // folder, and the error points to KESTRO_HOME.
    const FolderChoice homeless = ChooseProgramFolder({root + "usr/bin", "", "", ""});
    EXPECT_NE(homeless.error.find("KESTRO_HOME"), std::string::npos);
}

// SharedFile looks in the program folder first, then in the executable's folder, then in the
// installed "share/kestro" beside it. Each step adds a copy at a place searched earlier and checks
// that this copy now wins. The executable's folder is accepted with or without a trailing slash.
TEST(ProgramFolderChoice, SharedFilesAreFoundInTheProgramFolderThenBesideTheProgramThenInstalled)
{
    test::TempFolder t; // the program folder
    const std::string root = t.path();
    fs::create_directories(root + "usr/bin");
    fs::create_directories(root + "usr/share/kestro");
    std::ofstream(root + "usr/share/kestro/Kestro35.HLP") << "installed";
    EXPECT_EQ(SharedFile("Kestro35.HLP", root + "usr/bin"), root + "usr/share/kestro/Kestro35.HLP");
    std::ofstream(root + "usr/bin/Kestro35.HLP") << "beside";
    EXPECT_EQ(SharedFile("Kestro35.HLP", root + "usr/bin/"), root + "usr/bin/Kestro35.HLP");
    t.write("Kestro35.HLP", "own");
    EXPECT_EQ(SharedFile("Kestro35.HLP", root + "usr/bin"), t.file("Kestro35.HLP"));
    // Nowhere: the program folder's name, so a message can say where it was looked for.
    EXPECT_EQ(SharedFile("Nothing.txt", root + "usr/bin"), t.file("Nothing.txt"));
}

} // namespace
} // namespace kestro
