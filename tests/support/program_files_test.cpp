// Which files are the program's own, as a file box asks before writing: every
// name the program keeps in its folder, however the operator spells the path.
#include <gtest/gtest.h>

#include <QDir>

#include <unistd.h>

#include "support/program_files.h"
#include "tests/common/temp_folder.h"

namespace kestro {
namespace {

TEST(ProgramFileRole, EveryFileTheProgramKeepsHasItsRole)
{
    test::TempFolder folder;
    FilesInUse now;
    now.linkLogs = {"0001", "0102"};
    now.captureOn = true;
    now.printingOn = true;
    struct Case {
        const char* name;
        const char* role; // "" = the operator's to write
    };
    const Case cases[] = {
        {"AlarmLog.csv", "the alarm journal"},
        {"AlarmLog-2026-12-13.csv", "an earlier alarm journal"},
        {"AlarmLog-2026-12-13-2.csv", "an earlier alarm journal"},
        {"SysSetup.txt", "a station set-up file"},
        {"SysSet2.txt", "a station set-up file"},
        {"SysSet3.txt", "a station set-up file"},
        {"SysSet4.txt", "a station set-up file"},
        {"SetFname.txt", "the record of the set-up file in use"},
        {"comms.txt", "the serial port settings"},
        {"ports.txt", "the list of serial port devices"},
        {"Kestro35.HLP", "the help file"},
        {"Trends.sqlite", "the trends database"},
        {"Trends.sqlite-wal", "the trends database's log of recent writes"},
        {"Trends.sqlite-shm", "the trends database's shared index"},
        {"0001.txt", "the link log of modem 0001"},
        {"0102.txt", "the link log of modem 0102"},
        {"CaptureM.txt", "the capture file, which is being written"},
        {"PrintLog.txt", "the printer log, which is being written"},
        // The operator's own names, near as they may be.
        {"0002.txt", ""},             // a modem that is not logged
        {"alarmlog.csv", ""},         // names are exact, as on the disk
        {"AlarmLog-export.csv", ""},  // not a renamed journal's name
        {"AlarmLog-2026-12-13-x.csv", ""},
        {"AlarmLog.csv.txt", ""},
        {"events.txt", ""},
        {"SysSetup.csv", ""},
        {"Trends.csv", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProgramFileRole(folder.file(c.name), now), c.role) << c.name;

    // Capture and printing files are the program's only while it writes them.
    EXPECT_EQ(ProgramFileRole(folder.file("CaptureM.txt"), FilesInUse{}), "");
    EXPECT_EQ(ProgramFileRole(folder.file("PrintLog.txt"), FilesInUse{}), "");
    // The set-up file being saved is the one a set-up box may name; the others stay refused.
    EXPECT_EQ(ProgramFileRole(folder.file("SysSet2.txt"), now, "SysSet2.txt"), "");
    EXPECT_EQ(ProgramFileRole(folder.file("SysSetup.txt"), now, "SysSet2.txt"), "a station set-up file");
    EXPECT_EQ(ProgramFileRole(folder.file("AlarmLog.csv"), now, "SysSet2.txt"), "the alarm journal");
}

TEST(ProgramFileRole, OnlyTheProgramFolderAndEveryWayOfNamingIt)
{
    test::TempFolder folder;
    const FilesInUse now;
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(folder.file("sub"))));
    folder.write("AlarmLog.csv", "journal\n");

    // The same names elsewhere are the operator's.
    EXPECT_EQ(ProgramFileRole(folder.file("sub/AlarmLog.csv"), now), "");
    EXPECT_EQ(ProgramFileRole(folder.file("sub/comms.txt"), now), "");

    // Other spellings of the program folder's files are still its files.
    EXPECT_EQ(ProgramFileRole(folder.file("sub/../AlarmLog.csv"), now), "the alarm journal");
    EXPECT_EQ(ProgramFileRole(folder.file("./comms.txt"), now), "the serial port settings");
    // A link is written through to its target: a link to the journal is the journal.
    ASSERT_EQ(::symlink(folder.file("AlarmLog.csv").c_str(), folder.file("sub/mine.csv").c_str()), 0);
    EXPECT_EQ(ProgramFileRole(folder.file("sub/mine.csv"), now), "the alarm journal");
    // The folder reached through a link of its own.
    ASSERT_EQ(::symlink(folder.path().c_str(), folder.file("sub/home").c_str()), 0);
    EXPECT_EQ(ProgramFileRole(folder.file("sub/home/ports.txt"), now), "the list of serial port devices");
    // No name is nobody's file.
    EXPECT_EQ(ProgramFileRole("", now), "");
}

} // namespace
} // namespace kestro
