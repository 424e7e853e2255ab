/*
 * Runs the save/load dialog against a temporary folder and scripted message boxes, checking which
 * files it writes, what the operator is told and what stays unchanged when a step fails. The
 * dialog edits the shared DeviceTable and SystemSetup in place. Loading calls
 * RecomputeSystemActive, which is counted here, so a test can tell a load that changed the table
 * from one that did not. File names carry a leading space, as in " SysSet3.txt"; SetFname.txt
 * holds that form, while labels and messages show the bare name. Failures are made by putting
 * folders where files must go, which fails even as root.
 */
#include <gtest/gtest.h>

#include <QDir>

#include <sys/stat.h>

#include "support/files.h"
#include "system/scr_save_sys.h"
#include "tests/common/scripted_dialogs.h"
#include "tests/common/temp_folder.h"

using namespace kestro;

namespace {

// dlg is constructed from table, setup and dialogs, which are declared before it so they exist
// first.
struct SaveDialog : ::testing::Test {
    test::TempFolder folder;
    test::ScriptedDialogs dialogs;
    DeviceTable table;
    SystemSetup setup;
    TScrSaveSys dlg{table, setup, dialogs};
    // Counts calls of RecomputeSystemActive; a load that leaves the table alone must leave this at
    // 0.
    int recomputed = 0;

    void SetUp() override { dlg.RecomputeSystemActive = [this] { ++recomputed; }; }

    void Show()
    {
        // SelectCurrentFile runs before ShowModal, so the combo box opens on setup.FileName.
        dlg.SelectCurrentFile();
        dialogs.ShowModal(dlg, {});
    }
    void ChooseFile(const char* item)
    {
        dlg.SysSaveFname.Select(item);
        // OnChange is fired after Select, and tests then expect setup.FileName to follow the
        // choice.
        dlg.SysSaveFname.OnChange();
    }
    void ChooseAutoLog(bool on, int interval, int offset)
    {
        // AlogEna's click fires only on a real change, after Checked already holds the new state.
        // The interval is set before the offset because the offset list is rebuilt from the
        // interval.
        if (dlg.AlogEna.Checked != on) {
            dlg.AlogEna.Checked = on;
            dlg.AlogEna.OnClick();
        }
        dlg.AlogInt.ItemIndex = interval;
        dlg.AlogInt.OnChange();
        dlg.AlogOff.ItemIndex = offset;
        dlg.AlogOff.OnChange();
    }
};

} // namespace

TEST_F(SaveDialog, ControlsAndActivation)
{
    EXPECT_EQ(dlg.Caption, "Save System Setup");
    for (const char* name : {"SysSaveFname", "BtnSaveData", "BtnLoadData", "BtnExitSaveBox", "Label2", "Label5", "AlogEna",
                             "AlogInt", "AlogOff"})
        EXPECT_NE(dlg.Find(name), nullptr) << name;
    EXPECT_EQ(dlg.BtnSaveData.Caption, "&Save File");
    EXPECT_EQ(dlg.BtnLoadData.Caption, "&Load File");
    EXPECT_EQ(dlg.BtnExitSaveBox.Caption, "&Close");
    EXPECT_EQ(dlg.GroupAutoLog.Caption, "Auto Log");
    EXPECT_EQ(dlg.AlogEna.Caption, "Automatic Log (enabled when checked)");
    EXPECT_EQ(dlg.AlogInt.Items.front(), " 10 mins");
    EXPECT_EQ(dlg.AlogInt.Items.back(), " 24 hours");
    for (const auto& p : dlg.Layout()) EXPECT_NE(dlg.Find(p.control), nullptr) << p.control;

    // The combo box and Label5 both take their text from setup.FileName; Label2 stays hidden until
    // a save succeeds.
    setup.FileName = " SysSet2.txt";
    Show();
    EXPECT_EQ(dlg.SysSaveFname.Text(), " SysSet2.txt");
    EXPECT_FALSE(dlg.Label2.Visible);
    EXPECT_EQ(dlg.Label5.Caption, " SysSet2.txt system file data currently loaded");

    dlg.BtnExitSaveBox.OnClick();
    EXPECT_TRUE(dlg.CloseRequested);
}

TEST_F(SaveDialog, ChoosingSysSet3AndSavingMakesItTheNextStartsFile)
{
    table[5].Modem1Addr = "0042";
    Show();
    ChooseFile(" SysSet3.txt");
    EXPECT_EQ(setup.FileName, " SysSet3.txt");
    // Saving writes the set-up under the chosen name and records that name in SetFname.txt, ending
    // with a newline, so ReadSetFname picks it at the next start. No SysSetup.txt is made.
    dlg.BtnSaveData.OnClick();

    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.LastText();
    EXPECT_TRUE(folder.exists("SysSet3.txt"));
    EXPECT_FALSE(folder.exists("SysSetup.txt"));
    EXPECT_EQ(folder.read("SetFname.txt"), " SysSet3.txt\n");
    EXPECT_TRUE(dlg.Label2.Visible);
    EXPECT_EQ(dlg.Label2.Caption, "System data saved in file: SysSet3.txt");

    // The next start.
    SystemSetup next;
    // A fresh SystemSetup and table, read back through the same functions, stand for the program
    // starting again.
    next.FileName = ReadSetFname();
    DeviceTable loaded;
    EXPECT_EQ(next.FileName, " SysSet3.txt");
    EXPECT_TRUE(LoadSetup(next.FileName, loaded, next.AutoLog).found);
    EXPECT_EQ(loaded[5].Modem1Addr, "0042");
}

// The set-up is saved or loaded, but the file to load at the next start cannot
// be recorded: the operator is told, the set-up itself stands.
TEST_F(SaveDialog, AStartFileThatCannotBeRecordedIsToldAndTheSetUpStands)
{
    // SetFname.txt already names SysSetup.txt and is made read-only, so the save of SysSet3.txt
    // succeeds but recording it fails.
    folder.write("SetFname.txt", " SysSetup.txt\n");
    ::chmod(folder.file("SetFname.txt").c_str(), 0444); // refused to the superuser too
    // The same reason text ends both warnings, after a blank line.
    const std::string why =
        "Cannot write \"" + folder.file("SetFname.txt") + "\": the file is read-only. The previous file is unchanged.";
    table[5].Modem1Addr = "0042";
    Show();
    ChooseFile(" SysSet3.txt");
    dlg.BtnSaveData.OnClick();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].title, "Save System Setup");
    EXPECT_EQ(dialogs.messages[0].icon, ui::Icon::Warning);
    EXPECT_EQ(dialogs.messages[0].text, "The system set-up was saved in SysSet3.txt, but it could not be recorded as "
                                        "the file to load at the next start.\n\n" + why);
    EXPECT_TRUE(folder.exists("SysSet3.txt"));
    EXPECT_TRUE(dlg.Label2.Visible);
    EXPECT_EQ(dlg.Label2.Caption, "System data saved in file: SysSet3.txt");
    EXPECT_EQ(folder.read("SetFname.txt"), " SysSetup.txt\n");

    table[5].Modem1Addr.clear();
    // Loading after the failed record still replaces the table and recomputes once; SetFname.txt
    // keeps the old name throughout.
    dlg.BtnLoadData.OnClick();
    EXPECT_EQ(table[5].Modem1Addr, "0042") << "loaded all the same";
    EXPECT_EQ(recomputed, 1);
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[1].icon, ui::Icon::Warning);
    EXPECT_EQ(dialogs.messages[1].text,
              "The set-up was loaded, but it could not be recorded as the file to load at the next start.\n\n" + why);
    EXPECT_EQ(dlg.Label5.Caption, " SysSet3.txt system file data now loaded; Summary screen not updated until <Close>");
    EXPECT_EQ(folder.read("SetFname.txt"), " SysSetup.txt\n");
}

TEST_F(SaveDialog, AutoLogChoiceRoundTrip)
{
    Show();
    ChooseAutoLog(true, 10, 12);
    EXPECT_TRUE(setup.AutoLog.On);
    EXPECT_EQ(setup.AutoLog.IntervalMinutes(), 1440);
    EXPECT_EQ(setup.AutoLog.OffsetMinutes(), 12);
    dlg.BtnSaveData.OnClick();
    EXPECT_EQ(SplitLines(folder.read("SysSetup.txt")).at(396), "1,10,12");

    // Another choice, then load the file back: the dialog shows the saved one.
    ChooseAutoLog(false, 2, 3);
    dlg.BtnLoadData.OnClick();
    EXPECT_TRUE(dlg.AlogEna.Checked);
    EXPECT_EQ(dlg.AlogInt.Text(), " 24 hours");
    EXPECT_EQ(dlg.AlogOff.Text(), " 12 mins");
    // Loading overwrites both setup.AutoLog and the three controls that show it.
    EXPECT_EQ(setup.AutoLog, (AutoLogSettings{true, 10, 12}));
}

TEST_F(SaveDialog, OffsetListFollowsTheInterval)
{
    Show();
    // Interval index 3 offers 20 offsets, 0 to 19, with the singular form " 1 min".
    ChooseAutoLog(true, 3, 15);
    EXPECT_EQ(dlg.AlogOff.Items.size(), 20u);
    EXPECT_EQ(dlg.AlogOff.Items[0], " 0 mins");
    EXPECT_EQ(dlg.AlogOff.Items[1], " 1 min");
    EXPECT_EQ(dlg.AlogOff.Items[19], " 19 mins");

    dlg.AlogInt.ItemIndex = 0; // 10 minutes: offsets 0..9 only
    dlg.AlogInt.OnChange();
    EXPECT_EQ(dlg.AlogOff.Items.size(), 10u);
    // Shrinking the list to 10 offsets resets the choice to 0 rather than keeping 15.
    EXPECT_EQ(dlg.AlogOff.ItemIndex, 0);
    EXPECT_EQ(setup.AutoLog.OffsetMinutes(), 0);
    EXPECT_EQ(setup.AutoLog.IntervalMinutes(), 10);

    dlg.AlogOff.ItemIndex = 7;
    dlg.AlogOff.OnChange();
    // Growing the list back to 20 keeps the offset of 7 chosen under the 10-minute interval.
    dlg.AlogInt.ItemIndex = 1;
    dlg.AlogInt.OnChange();
    EXPECT_EQ(dlg.AlogOff.Items.size(), 20u);
    EXPECT_EQ(dlg.AlogOff.Text(), " 7 mins");
    EXPECT_EQ(setup.AutoLog.IntervalMinutes(), 20);
    EXPECT_EQ(setup.AutoLog.OffsetMinutes(), 7);
}

TEST_F(SaveDialog, LoadFileReplacesTheTableAndSaysSo)
{
    DeviceTable other;
    other[3].Trans1Addr = "0777";
    std::string error;
    // A second file is written directly with SaveSetup, so the dialog loads a table it did not
    // make itself.
    ASSERT_TRUE(SaveSetup(" SysSet4.txt", other, AutoLogSettings{}, error));
    table[1].Modem1Addr = "0001";
    Show();
    ChooseFile(" SysSet4.txt");
    dlg.BtnLoadData.OnClick();
    EXPECT_EQ(table[3].Trans1Addr, "0777");
    // Load replaces the whole table, so record 1's address, which is not in the file, is gone.
    EXPECT_TRUE(table[1].Modem1Addr.empty());
    EXPECT_EQ(recomputed, 1);
    EXPECT_EQ(dlg.Label5.Caption, " SysSet4.txt system file data now loaded; Summary screen not updated until <Close>");
    // A successful load also records the file for the next start, without any message.
    EXPECT_EQ(folder.read("SetFname.txt"), " SysSet4.txt\n");
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(SaveDialog, LoadingAMissingFileAsksFirstAndNoChangesNothing)
{
    table[1].Modem1Addr = "1100";
    table[2].EndId = "LAGOS-3";
    setup.AutoLog = AutoLogSettings{true, 3, 5};
    // SysSet2.txt is never created, so Load first asks whether to clear the set-up.
    folder.write("SetFname.txt", " SysSetup.txt\n");
    Show();
    ChooseFile(" SysSet2.txt");
    // Scripted answers are consumed in order. No must leave the table, the auto-log settings, the
    // checkbox, the recompute count, SetFname.txt and Label5 untouched.
    dialogs.answers = {ui::Answer::No};
    dlg.BtnLoadData.OnClick();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "SysSet2.txt does not exist. Clear the station set-up?");
    EXPECT_EQ(dialogs.messages[0].buttons, ui::Buttons::YesNo);
    EXPECT_EQ(table[1].Modem1Addr, "1100");
    EXPECT_EQ(table[2].EndId, "LAGOS-3");
    EXPECT_EQ(setup.AutoLog, (AutoLogSettings{true, 3, 5}));
    EXPECT_TRUE(dlg.AlogEna.Checked);
    EXPECT_EQ(recomputed, 0);
    EXPECT_EQ(folder.read("SetFname.txt"), " SysSetup.txt\n") << "the next start still loads the old file";
    EXPECT_EQ(dlg.Label5.Caption.find("now loaded"), std::string::npos);
    EXPECT_FALSE(folder.exists("SysSet2.txt"));

    // Yes clears the station as the empty slot says.
    dialogs.answers = {ui::Answer::Yes};
    dlg.BtnLoadData.OnClick();
    EXPECT_TRUE(table[1].Modem1Addr.empty());
    EXPECT_FALSE(setup.AutoLog.On);
    EXPECT_EQ(recomputed, 1);
    // Yes clears the station, turns auto-log off, recomputes once and records SysSet2.txt for the
    // next start.
    EXPECT_EQ(folder.read("SetFname.txt"), " SysSet2.txt\n");
    EXPECT_EQ(dlg.Label5.Caption, " SysSet2.txt system file data now loaded; Summary screen not updated until <Close>");
}

TEST_F(SaveDialog, LoadingADamagedFileWarns)
{
    // The file has three lines where 397 are expected; the first still loads, and the dialog warns
    // instead of refusing.
    folder.write("SysSetup.txt", "0001\n\n\n");
    Show();
    dlg.BtnLoadData.OnClick();
    EXPECT_EQ(table[1].Modem1Addr, "0001");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].icon, ui::Icon::Warning);
    EXPECT_NE(dialogs.LastText().find("damaged"), std::string::npos);
}

TEST_F(SaveDialog, UnreadableFileIsReportedAndChangesNothing)
{
    // A folder named SysSetup.txt cannot be read as a file, so the load fails with an error, no
    // recompute and the table unchanged.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder.file("SysSetup.txt"))));
    table[1].Modem1Addr = "0001";
    Show();
    dlg.BtnLoadData.OnClick();
    EXPECT_EQ(table[1].Modem1Addr, "0001");
    EXPECT_EQ(recomputed, 0);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].icon, ui::Icon::Error);
    EXPECT_NE(dialogs.LastText().find("not loaded"), std::string::npos);
}

// As root a read-only folder can still be written; a folder where the temporary
// file must go makes the write fail just the same.
TEST_F(SaveDialog, FailedSaveKeepsTheOldFileAndSaysSoInWords)
{
    folder.write("SysSetup.txt", "the operator's previous set-up\n");
    folder.write("SetFname.txt", " SysSetup.txt\n");
    // Saving goes through SysSetup.txt.tmp, so a folder at that path makes the temporary write
    // fail while the real file keeps its content.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder.file("SysSetup.txt.tmp/x"))));
    table[1].Modem1Addr = "0001";
    Show();
    dlg.BtnSaveData.OnClick();

    EXPECT_EQ(folder.read("SysSetup.txt"), "the operator's previous set-up\n");
    // Label2 stays hidden, so its success caption appears only after a save that worked.
    EXPECT_FALSE(dlg.Label2.Visible);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    const auto& m = dialogs.messages[0];
    EXPECT_EQ(m.icon, ui::Icon::Error);
    EXPECT_EQ(m.title, "Save System Setup");
    EXPECT_NE(m.text.find("NOT saved"), std::string::npos) << m.text;
    EXPECT_NE(m.text.find("previous file is unchanged"), std::string::npos) << m.text;
}

TEST_F(SaveDialog, SaveIntoAMissingFolderFails)
{
    // SetProgramFolder points saves at a folder that does not exist, and the message must name
    // that cause.
    SetProgramFolder(folder.file("gone"));
    Show();
    dlg.BtnSaveData.OnClick();
    EXPECT_FALSE(dlg.Label2.Visible);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.LastText().find("folder does not exist"), std::string::npos) << dialogs.LastText();
}
