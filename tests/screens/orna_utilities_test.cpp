// The ORNA screen's Utilities view (clock with offsets, switchover, controller
// mode, LNA calibration) and the event log download to a file.
#include "support/files.h"
#include "tests/screens/orna_fixture.h"

namespace kestro::test {
namespace {

using OrnaUtilities = OrnaFixture;

// Builds one 27-character log record: the text cut or padded to 13 characters, a space, the HHMMSS
// time, a space and the MMDDYY date. "Power on" becomes "Power on      101500 031424".
std::string Record(const std::string& text, const std::string& hhmmss, const std::string& mmddyy)
{
    std::string t = text;
    t.resize(13, ' ');
    return t + " " + hhmmss + " " + mmddyy;
}
// An empty record is 0 followed by 26 spaces, the same 27 characters as Record's.
const std::string EmptyRecord = "0" + std::string(26, ' ');

// An "LNA?" answer: a count character, then five records each followed by a separator.
std::string LnaAnswer(std::vector<std::string> records)
{
    // Fewer than five records are filled up with empty ones, and resize would also drop any beyond
    // the fifth.
    records.resize(5, EmptyRecord);
    std::string a = "=5";
    // Every record, the last one included, is followed by a comma.
    for (const auto& r : records) a += r + ",";
    return a;
}

TEST(OffsetClock, HourAndQuarterOffsetsCarryOverMidnight)
{
    struct Case { int h, m, s, offset, part; bool moved; int day; std::string hhmmss; };
    // offset is whole hours and part is an index: 1 is +1/2, 0 is +3/4, 6 is -3/4, 3 adds nothing
    // and -1 is no choice. So 23:45:10 plus 1:30 is 01:15:10 the next day, and 00:10:00 less 0:45
    // is 23:25:00 the day before.
    for (const Case& c : {Case{23, 45, 10, 1, 1, true, 1, "011510"},   // +1 and +1/2
                          Case{0, 10, 0, 0, 6, true, -1, "232500"},    // -3/4
                          Case{12, 0, 5, 0, 3, false, 0, "120005"},    // no offset
                          Case{0, 0, 0, -1, 3, true, -1, "230000"},
                          Case{21, 10, 0, 1, 0, true, 0, "225500"},    // +3/4
                          Case{22, 30, 0, 1, 0, true, 1, "001500"},
                          Case{5, 5, 5, 0, -1, false, 0, "050505"}}) { // nothing chosen
        const OffsetClock r = ComputeOffsetClock(c.h, c.m, c.s, c.offset, c.part);
        // moved is false only where nothing is added: offset 0 with part 3, or no part chosen.
        EXPECT_EQ(r.offset, c.moved) << c.hhmmss;
        EXPECT_EQ(r.dayOffset, c.day) << c.hhmmss;
        EXPECT_EQ(r.hhmmss, c.hhmmss);
    }
}

TEST_F(OrnaUtilities, SetTimeAndDateWithAnOffsetOverMidnight)
{
    // The clock stands at 23:45:10 on 14 March 2024, less than a quarter hour before midnight.
    clock.now = {2024, 3, 14, 23, 45, 10, 0};
    OpenAndRead();
    clock.Set(23, 45, 10);
    screen->BtnUtilitiesClick();
    ASSERT_TRUE(RunUntil([&] { return link.Count("TIM?") > 0; }));
    EXPECT_EQ(screen->BtnSetTimeDate.Caption, "Set &Time and Date");
    EXPECT_FALSE(screen->Label79.Visible);

    screen->OffsetListBox.ItemIndex = 22; // "+1"
    screen->OffsetPart.ItemIndex = 1;     // "+1/2"
    // OnChange is fired by hand, as the operator's pick would fire it; the tick then shows the
    // result.
    screen->OffsetPart.OnChange();
    Tick();
    EXPECT_EQ(screen->OffsetListBox.Text(), "+1");
    EXPECT_EQ(screen->UnitClk.OffsetTime, "011510");
    EXPECT_EQ(screen->UnitClk.DayOffset, 1);
    EXPECT_TRUE(screen->Label79.Visible);
    // Adding 1:30 to 23:45:10 crosses midnight and gives 01:15:10 on 15 Mar with a day offset of
    // 1. The button caption then says that the offset will be sent.
    EXPECT_EQ(screen->Label79.Caption, "01:15:10 15 Mar 2024");
    EXPECT_EQ(screen->BtnSetTimeDate.Caption, "Set Offset &Time + Date");

    screen->BtnSetTimeDateClick();
    EXPECT_EQ(screen->Label89.Caption, "Setting date...");
    ASSERT_TRUE(RunUntil([&] { return link.Count("TIM=011510") == 1; }, 40));
    // DAY=031524 is 15 March 2024 written as MMDDYY.
    EXPECT_EQ(link.Count("DAY=031524"), 1) << "tomorrow's date, MMDDYY";
    ASSERT_TRUE(RunUntil([&] { return link.Count("TIM?") >= 3; }));
    EXPECT_EQ(screen->Label89.Caption, "Date set OK");
    EXPECT_EQ(screen->Label80.Caption, "Time set OK") << "results stay while the clock is read on";
    // The clock shown is read back from the scripted TIM? and DAY? answers, not from the values
    // that were set.
    EXPECT_EQ(screen->Label66.Caption, "10:15:00 14 Mar 2024");
}

TEST_F(OrnaUtilities, ClockReadFailuresAreShownAndTheDateIsAskedAgain)
{
    OpenAndRead();
    // A refused DAY? ends the clock read before TIM?, so DAY? is asked again on each round and
    // TIM? is never sent.
    link.answers["DAY?"] = "*";
    screen->BtnUtilitiesClick();
    ASSERT_TRUE(RunUntil([&] { return link.Count("DAY?") >= 3; }));
    EXPECT_EQ(link.Count("TIM?"), 0);
    EXPECT_EQ(screen->Label89.Caption, "Date:Not permitted");
    EXPECT_EQ(screen->Label89.FontColor, Colours::Red);

    link.answers["DAY?"] = "=031424";
    link.answers["TIM?"] = "?";
    ASSERT_TRUE(RunUntil([&] { return link.Count("TIM?") >= 2; }));
    EXPECT_EQ(screen->Label80.Caption, "Time:Invalid args");
    // While TIM? fails, only the date is shown.
    EXPECT_EQ(screen->Label66.Caption, "14 Mar 2024");

    link.answers["TIM?"] = "=101500";
    ASSERT_TRUE(RunUntil([&] { return screen->Label66.Caption == "10:15:00 14 Mar 2024"; }));
    EXPECT_EQ(screen->Label80.Caption, "") << "a good read clears the old failure";
}

TEST_F(OrnaUtilities, OnLineRulesOfAPair)
{
    OpenAndRead(Site(false, true));
    screen->BtnUtilitiesClick();
    // Waits until RAM? has been read twice with no exchange pending, so that the Utilities read
    // has settled.
    ASSERT_TRUE(RunUntil([&] { return link.Count("RAM?") >= 2 && !screen->Busy; }));
    auto& s = *screen;
    EXPECT_TRUE(s.BtnForceSwitch.Enabled);
    EXPECT_TRUE(s.Label63.Visible);
    EXPECT_FALSE(s.Label61.Visible);
    EXPECT_EQ(s.Label57.Caption, "The redundancy controller is in Automatic mode");
    EXPECT_EQ(s.BtnAutoManual.Caption, "Change to Manual mo&de");
    EXPECT_FALSE(s.BtnUtilities.Enabled);

    s.BtnAutoManualClick();
    // Changing to manual sends RAM=0 once, and its acceptance appears within ten ticks.
    ASSERT_TRUE(RunUntil([&] { return link.Count("RAM=0") == 1; }));
    ASSERT_TRUE(RunUntil([&] { return s.Label30.Caption == "Redundancy mode change accepted"; }, 10));

    // The unit goes off line: no switching from here.
    link.answers["ONL?"] = "=0";
    // Taken just before the unit goes off line. From then on the Utilities loop runs on, with DAY?
    // at least 12 times, and never reads RAM? again.
    const int ram = link.Count("RAM?");
    ASSERT_TRUE(RunUntil([&] { return !s.OnLine; }));
    ASSERT_TRUE(RunUntil([&] { return link.Count("DAY?") >= 12; }));
    EXPECT_EQ(link.Count("RAM?"), ram);
    EXPECT_FALSE(s.BtnForceSwitch.Enabled);
    EXPECT_FALSE(s.BtnAutoManual.Enabled);
    EXPECT_TRUE(s.Label61.Visible);
    EXPECT_TRUE(s.Label20.Visible);
    EXPECT_FALSE(s.Label63.Visible);
}

TEST_F(OrnaUtilities, CalibrationResultOrRefusal)
{
    OpenAndRead();
    screen->BtnUtilitiesClick();
    ASSERT_TRUE(RunUntil([&] { return link.Count("TIM?") > 0; }));
    screen->BtnCalLNAClick();
    EXPECT_EQ(screen->Label22.Caption, "Calibrating LNA current...");
    ASSERT_TRUE(RunUntil([&] { return link.Count("CAL=") == 1 && !screen->Busy; }));
    EXPECT_EQ(screen->Label22.Caption, "Calibration point set");
    link.answers["CAL="] = "*";
    screen->BtnCalLNAClick();
    ASSERT_TRUE(RunUntil([&] { return link.Count("CAL=") == 2 && !screen->Busy; }));
    EXPECT_EQ(screen->Label22.Caption, "Cal prob: Not permitted");
    EXPECT_EQ(screen->Label22.FontColor, Colours::Red);
}

// ---- Log ------------------------------------------------------------------------------------------------

class OrnaLog : public OrnaFixture {
protected:
    void SetUp() override
    {
        OrnaFixture::SetUp();
        OpenAndRead();
        screen->BtnViewLogClick();
        // Each log test starts with the Log view open and no exchange pending.
        ASSERT_TRUE(RunToIdle(0));
    }
    // Chooses the file and the write mode, then reads the unit's events.
    void Download(const std::string& path, void (TDetailOrna::*mode)())
    {
        dialogs.files = {path};
        screen->BtnChooseFilenameClick();
        ((*screen).*mode)();
        EXPECT_TRUE(screen->LoadDataBox.Visible);
        screen->BtnReadUnitLogClick();
        ASSERT_TRUE(RunToIdle(605));
    }
};

TEST_F(OrnaLog, ViewShowsTheNumberOfStoredEventsAndTheFileChoice)
{
    EXPECT_TRUE(screen->LogBox.Visible);
    EXPECT_EQ(screen->NlogLines.Caption, "Number of unread stored events: 5");
    EXPECT_EQ(screen->Label19.Caption, "Choose a data file name so that transceiver event data can be retained");
    EXPECT_FALSE(screen->BtnViewLog.Enabled);

    // A name that does not yet exist shows the new-file box; an existing file shows the other box.
    dialogs.files = {folder.file("events.txt")};
    screen->BtnChooseFilenameClick();
    EXPECT_EQ(screen->Label19.Caption, "Going to store event data to: " + folder.file("events.txt"));
    EXPECT_TRUE(screen->BoxNewDataFile.Visible);
    EXPECT_FALSE(screen->BoxExistDataFile.Visible);

    folder.write("old.txt", "x\n");
    dialogs.files = {folder.file("old.txt")};
    screen->BtnChooseFilenameClick();
    EXPECT_TRUE(screen->BoxExistDataFile.Visible);
    EXPECT_FALSE(screen->BoxNewDataFile.Visible);

    dialogs.files = {""}; // cancelled: the choice stands
    screen->BtnChooseFilenameClick();
    EXPECT_EQ(TDetailOrna::DataFileName(), folder.file("old.txt"));
}

TEST_F(OrnaLog, EmptyRecordsAreSkippedAndTheFileIsWrittenBeforeTheUnitIsCleared)
{
    // Three LNA? answers in turn: one with no events, then an empty record and two events, then a
    // refusal that ends the read.
    link.sequences["LNA?"] = {LnaAnswer({}), LnaAnswer({EmptyRecord, Record("Power on", "101500", "031424"),
                                                         Record("Fan fault", "101733", "031424")}),
                              "*"};
    const std::string path = folder.file("events.txt");
    std::string atClear = "(not sent)";
    // Copies the file's contents at the moment CAA= is sent, which shows whether the file was
    // complete before the unit's log was cleared.
    link.onSend = [&](const std::string& c) {
        if (c == "CAA=") atClear = folder.read("events.txt");
    };
    Download(path, &TDetailOrna::BtnNewDataFileClick);
    EXPECT_EQ(link.Count("LNA?"), 3) << "an answer with no events asks again; the refusal ends it";
    // Each line holds the address, the date from MMDDYY 031424 as 14 Mar 2024, the time from
    // 101500 as 10:15:00, the 13-character text and CRLF. The empty record leaves no line.
    const std::string expected = "0007  14 Mar 2024  10:15:00  Power on     \r\n"
                                 "0007  14 Mar 2024  10:17:33  Fan fault    \r\n";
    EXPECT_EQ(atClear, expected) << "complete before the unit forgets its events";
    EXPECT_EQ(link.Count("CAA="), 1);
    EXPECT_EQ(screen->MemoLog.Lines.size(), 2u);
    EXPECT_EQ(screen->Label3.Caption, "Reading log completed");
    EXPECT_EQ(screen->Label19.Caption, "Event data stored in " + path);
    EXPECT_FALSE(screen->BtnChooseFilename.Visible);
    // Once the download is done, the unread count is cleared and every view but the log can be
    // chosen again.
    EXPECT_EQ(screen->NlogLines.Caption, "");
    EXPECT_TRUE(screen->BtnStatus.Enabled && screen->BtnConfig.Enabled && screen->BtnUtilities.Enabled);
    EXPECT_FALSE(screen->BtnViewLog.Enabled);
}

TEST_F(OrnaLog, AppendKeepsTheFileAndOverwriteReplacesIt)
{
    link.sequences["LNA?"] = {LnaAnswer({Record("Power on", "101500", "031424")}), "*"};
    folder.write("events.txt", "earlier\n");
    Download(folder.file("events.txt"), &TDetailOrna::BtnAppendDataFileClick);
    // Append writes after the file's earlier line.
    EXPECT_EQ(folder.read("events.txt"), "earlier\n0007  14 Mar 2024  10:15:00  Power on     \r\n");

    // Reopens the log view and waits for it to settle before the second download.
    screen->BtnViewLogClick();
    ASSERT_TRUE(RunToIdle(0));
    link.sequences["LNA?"] = {LnaAnswer({Record("Log cleared", "111500", "031424")}), "*"};
    // The existing-file handler overwrites, so only the new line remains.
    Download(folder.file("events.txt"), &TDetailOrna::BtnExistDataFileClick);
    EXPECT_EQ(folder.read("events.txt"), "0007  14 Mar 2024  11:15:00  Log cleared  \r\n");
}

TEST_F(OrnaLog, RefusedClearStillLeavesTheFileWritten)
{
    link.sequences["LNA?"] = {LnaAnswer({Record("Power on", "101500", "031424")}), "*"};
    link.answers["CAA="] = "*";
    Download(folder.file("events.txt"), &TDetailOrna::BtnNewDataFileClick);
    EXPECT_EQ(folder.read("events.txt"), "0007  14 Mar 2024  10:15:00  Power on     \r\n");
    // The refused clear is shown in red, yet the file already holds the event.
    EXPECT_EQ(screen->Label3.Caption, "Clearing log:Not permitted");
    EXPECT_EQ(screen->Label3.FontColor, Colours::Red);
}

TEST_F(OrnaLog, FileThatCannotBeWrittenKeepsTheUnitsEvents)
{
    link.sequences["LNA?"] = {LnaAnswer({Record("Power on", "101500", "031424")}), "*"};
    // The path lies inside a folder that does not exist, so the file cannot be opened for writing.
    const std::string path = folder.file("no-such-folder/events.txt");
    Download(path, &TDetailOrna::BtnNewDataFileClick);
    EXPECT_EQ(link.Count("CAA="), 0) << "the unit's log is not cleared";
    EXPECT_FALSE(FileExists(path));
    EXPECT_EQ(screen->Label3.FontColor, Colours::Red);
    ASSERT_FALSE(dialogs.messages.empty());
    // The message to the operator says that the file cannot be written.
    EXPECT_NE(dialogs.LastText().find("Cannot write"), std::string::npos);
    EXPECT_EQ(screen->MemoLog.Lines.size(), 1u) << "the events are still on the screen";
    EXPECT_TRUE(screen->BtnChooseFilename.Visible) << "another file can be chosen";
    EXPECT_TRUE(screen->BtnStatus.Enabled);
}

} // namespace
} // namespace kestro::test
