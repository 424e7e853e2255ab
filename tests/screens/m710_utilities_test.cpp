// The 710 screen's Logs and Utilities views: log counts, downloads into a data
// file and the clearing of the unit's log; the clock, buffer centring,
// memories and switchover.
#include <algorithm>
#include <deque>

#include "support/files.h"
#include "tests/screens/m710_fixture.h"

namespace kestro::test {
namespace {

using M710Logs = M710Fixture;
using M710Utilities = M710Fixture;

// Five event entries (one of them empty) and the answer that ends the log.
const std::string EventBatch = "=5" "F12140324101500," "C12140324101600," "I42140324101700," "000000000000000,"
                               "F57140324101800,";
// One statistics entry of 26 characters, followed by four zero-filled slots of the same length.
// The append test below shows that these slots yield no lines.
const std::string StatsBatch = "=1" "12345678901234140324101500," + std::string(26, '0') + "," +
                               std::string(26, '0') + "," + std::string(26, '0') + "," + std::string(26, '0') + ",";

// Shared helpers for the log tests: opening the Logs view and downloading a log into a named file.
class LogFixture : public M710Fixture {
protected:
    // The view switch is queued first. Waiting for PendingState to empty and then for step 6 with
    // the screen idle means the log counts have been read.
    void ShowLogs()
    {
        screen->BtnViewLogClick();
        ASSERT_TRUE(RunUntil([&] { return screen->PendingState.empty(); }));
        ASSERT_TRUE(RunUntil([&] { return screen->Step == 6 && !screen->Busy; }));
    }
    // The file name is queued for the file box before the read button is pressed, because the
    // press asks for the file at once.
    void Download(bool statistics, const std::string& file, bool append = false)
    {
        dialogs.files.push_back(file);
        if (statistics) screen->BtnReadStatsLogClick();
        else screen->BtnReadEvLogClick();
        // Unless appending, an existing file is overwritten when the box offers it; otherwise a
        // new file is made.
        if (append) screen->LogFiles.BtnAppendDataFile.OnClick();
        else if (screen->LogFiles.BoxExistDataFile.Visible) screen->LogFiles.BtnExistDataFile.OnClick();
        else screen->LogFiles.BtnNewDataFile.OnClick();
        screen->BtnReadModemLogClick();
        ASSERT_TRUE(RunUntil([&] { return screen->Step == 6 && !screen->Busy; }));
    }
};

using M710LogFiles = LogFixture;

TEST_F(M710LogFiles, CountsEnableTheReadButtons)
{
    // A statistics count of zero leaves its read button disabled while the events button stays
    // enabled.
    link.answers["NUS?"] = "=000";
    OpenAndPoll();
    ShowLogs();
    EXPECT_EQ(screen->NlogLines.Caption, "12 Events Log lines to read");
    EXPECT_EQ(screen->NLogStats.Caption, "0 Statistics Log lines to read");
    EXPECT_TRUE(screen->BtnReadEvLog.Enabled);
    EXPECT_FALSE(screen->BtnReadStatsLog.Enabled);
    EXPECT_EQ(screen->Label19.Caption, "Select Log to download; data will be saved to disk");

    // Reopening the view re-reads the counts. A refused count shows "Not permitted" and disables
    // its button.
    link.answers["NUE?"] = "*";
    ShowLogs();
    EXPECT_EQ(screen->NlogLines.Caption, "Not permitted");
    EXPECT_FALSE(screen->BtnReadEvLog.Enabled);
}

TEST_F(M710LogFiles, EventsAreStoredThenClearedInTheUnit)
{
    link.sequences["RNE?"] = {EventBatch, "*"};
    OpenAndPoll();
    ShowLogs();
    const std::string file = folder.file("events.txt");
    Download(false, file);
    // Two RNE? requests: one for the batch and one answered by the refusal that ends the download.
    EXPECT_EQ(link.Count("RNE?"), 2);
    // The unit's events log is cleared once, after the file is written.
    EXPECT_EQ(link.Count("CAE="), 1);
    const std::string text = folder.read("events.txt");
    // Five entries give four lines because the empty slot is skipped. Each line ends in CR LF.
    EXPECT_EQ(text, "0001  14 Mar 2024  10:15:00  Unit fault, PSU fault, 12V\r\n"
                    "0001  14 Mar 2024  10:16:00  Unit clear, PSU fault, 12V\r\n"
                    "0001  14 Mar 2024  10:17:00  Log cleared\r\n"
                    "0001  14 Mar 2024  10:18:00  Open Network fault, IDR Rx BWA1\r\n");
    EXPECT_EQ(screen->Label3.Caption, "Reading Events Log completed");

    // Statistics after events: only the statistics lines, appended after a blank line.
    link.sequences["RNS?"] = {StatsBatch, "*"};
    Download(true, file, true);
    EXPECT_EQ(link.Count("CAS="), 1);
    const std::string after = folder.read("events.txt");
    // The appended part is a line holding a single space, then the one statistics line.
    EXPECT_EQ(after.substr(text.size()), " \r\n0001  14 Mar 2024  10:15:00  1234 5678 901 234\r\n");
    EXPECT_EQ(screen->Label3.Caption, "Reading Statistics Log completed");
}

TEST_F(M710LogFiles, LocalUnitKeepsItsLogAndAFailedFileKeepsTheUnitsLog)
{
    link.answers["LRS?"] = "=0";
    link.sequences["RNE?"] = {EventBatch, "*"};
    OpenAndPoll();
    ShowLogs();
    Download(false, folder.file("local.txt"));
    // A local unit's log is downloaded but never cleared.
    EXPECT_EQ(link.Count("CAE="), 0);
    EXPECT_FALSE(folder.read("local.txt").empty());

    link.answers["LRS?"] = "=1";
    link.sequences["RNE?"] = {EventBatch, "*"};
    ShowLogs();
    // A path in a missing folder makes the file write fail. The clear is then withheld and the
    // label turns red, starting with "Log not cleared: ".
    Download(false, folder.file("no/such/folder/x.txt"));
    EXPECT_EQ(link.Count("CAE="), 0);
    EXPECT_EQ(screen->Label3.FontColor, Colours::Red);
    EXPECT_EQ(screen->Label3.Caption.rfind("Log not cleared: ", 0), 0u);
}

TEST_F(M710LogFiles, ACancelledFileBoxLetsTheOperatorChooseAgain)
{
    OpenAndPoll();
    ShowLogs();
    // An empty file list stands for a cancelled box. Both read buttons stay enabled and no
    // file-choice box opens.
    dialogs.files.clear(); // the box is cancelled
    screen->BtnReadEvLogClick();
    EXPECT_TRUE(screen->BtnReadEvLog.Enabled && screen->BtnReadStatsLog.Enabled);
    EXPECT_FALSE(screen->LogFiles.BoxNewDataFile.Visible || screen->LogFiles.BoxExistDataFile.Visible);
}

TEST_F(M710LogFiles, RefusedClearIsShownWithTheUnitsReason)
{
    // The refused clear is reported with the unit's own reason, after the file has already been
    // written.
    link.answers["CAE="] = "*";
    link.sequences["RNE?"] = {EventBatch, "*"};
    OpenAndPoll();
    ShowLogs();
    Download(false, folder.file("e.txt"));
    EXPECT_EQ(screen->Label3.Caption, "Log: Not permitted");
    EXPECT_EQ(screen->Label3.FontColor, Colours::Red);
    EXPECT_FALSE(folder.read("e.txt").empty()) << "the file was written before the clear";
}

// An answer of empty slots still counts as read and the next batch is asked
// for; the download ends at an answer without entries, or after 400 rounds
// with a unit that never says it has no more.
TEST_F(M710LogFiles, ADownloadEndsOnAnAnswerWithoutEntriesOrAfter400Rounds)
{
    const std::string empty = std::string(15, '0') + ",";
    // Five zero-filled slots. Each one counts as read but produces no line.
    const std::string emptySlots = "=5" + empty + empty + empty + empty + empty;
    struct Case {
        const char* unit;
        std::deque<std::string> batches; // then `always`, for as long as it is asked
        std::string always;
        int asked;
        std::size_t lines;
    };
    const Case cases[] = {
        {"answers without entries at once", {}, "=", 1, 0},
        {"answers empty slots, then an entry", {emptySlots, "=1" "C12140324101600,"}, "=", 3, 1},
        {"refuses after one entry", {"=1" "C12140324101600,"}, "*", 2, 1},
        {"answers empty slots for ever", {}, emptySlots, 400, 0},
    };
    OpenAndPoll();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        // The queued batches are answered first, and then `always` for every later RNE?. All cases
        // share one screen.
        link.sequences["RNE?"] = c.batches;
        link.answers["RNE?"] = c.always;
        ShowLogs();
        // RNE? counts accumulate across cases, so only this case's requests are counted.
        const int before = link.Count("RNE?");
        Download(false, folder.file("e.txt"));
        EXPECT_EQ(link.Count("RNE?") - before, c.asked);
        // The clear count is cumulative: case k, counting from 1, expects k CAE= requests. The
        // refusing case and the 400-round case still clear once each.
        EXPECT_EQ(link.Count("CAE="), &c - cases + 1) << "the unit's log is cleared once the file holds it";
        const std::string text = folder.read("e.txt");
        // Each written line ends in a newline, so counting newlines gives the line count.
        EXPECT_EQ(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')), c.lines) << text;
    }
}

// ---- Utilities ---------------------------------------------------------------------------------------------

class UtilityFixture : public M710Fixture {
protected:
    // The view has settled once TIM? was the last command and the screen is idle, meaning the
    // unit's clock has been read.
    void ShowUtilities()
    {
        screen->BtnUtilitiesClick();
        ASSERT_TRUE(RunUntil([&] { return screen->PendingState.empty(); }));
        ASSERT_TRUE(RunUntil([&] { return screen->StateName == "UTILITIES" && link.Last() == "TIM?" && !screen->Busy; }));
    }
};

using M710Tools = UtilityFixture;

TEST_F(M710Tools, ClockIsReadAndSetWithTheOffsetCarriedOverMidnight)
{
    // At 23:30 an offset of +2 hours gives 01:30 on the next day.
    clock.now = {2024, 3, 14, 23, 30, 0, 0};
    OpenAndPoll();
    ShowUtilities();
    auto& s = *screen;
    EXPECT_EQ(s.Label66.Caption, "14 Mar 2024 10:15:00");
    EXPECT_TRUE(s.BtnSetModTime.Enabled);
    EXPECT_TRUE(s.BtnForceSwitch.Enabled);
    s.OffsetListBox.Select("+2");
    Tick();
    EXPECT_EQ(s.BtnSetModTime.Caption, "Set Offset &Time + Date");
    EXPECT_TRUE(s.Label79.Visible);
    s.BtnSetModTimeClick();
    EXPECT_EQ(s.Label89.Caption, "Setting date...");
    // The date goes out first: 15 Mar 2024 as DAY=150324, in day, month, year order.
    ASSERT_TRUE(RunUntil([&] { return link.Count("DAY=150324") == 1 && !s.Busy; }));
    ASSERT_TRUE(RunUntil([&] { return link.Last().rfind("TIM=", 0) == 0 && !s.Busy; }));
    // The time follows as TIM= with hours and minutes 0130.
    EXPECT_EQ(link.Last().substr(0, 8), "TIM=0130");
    EXPECT_EQ(s.Label89.Caption, "Date set OK");
    EXPECT_EQ(s.Label80.Caption, "Time set OK");
    // The panel goes on reading the unit's clock.
    const int reads = link.Count("TIM?");
    ASSERT_TRUE(RunUntil([&] { return link.Count("TIM?") > reads; }));

    // A quarter of -3/4 at 00:10 is 23:25 of the day before.
    clock.now = {2024, 3, 14, 0, 10, 0, 0};
    s.OffsetListBox.Select(" 0");
    // Here 00:10 less three quarters of an hour gives 23:25 on 13 Mar. That sends DAY=130324, then
    // TIM=2325.
    s.OffsetPart.ItemIndex = 6;
    s.BtnSetModTimeClick();
    ASSERT_TRUE(RunUntil([&] { return link.Count("DAY=130324") == 1 && !s.Busy; }));
    ASSERT_TRUE(RunUntil([&] { return link.Last().rfind("TIM=2325", 0) == 0; }));
}

TEST_F(M710Tools, DateAndTimeAreTakenAtOneInstantAcrossMidnight)
{
    OpenAndPoll();
    ShowUtilities();
    // With settings not answered automatically, DAY= waits for the reply sent by hand below.
    link.acceptSettings = false; // "DAY=" is answered by hand
    // The press is taken after the cycle's "RED?" is answered, a few ticks before midnight.
    clock.now = {2024, 3, 14, 23, 59, 59, 700};
    screen->BtnSetModTimeClick();
    ASSERT_TRUE(RunUntil([&] { return link.Last().rfind("DAY=", 0) == 0; }, 20));
    EXPECT_EQ(link.Last(), "DAY=140324");
    // The unit answers after midnight; the time still belongs to the date sent.
    Tick(8);
    link.Reply("0001", "DAY", "=140324");
    ASSERT_TRUE(RunUntil([&] { return link.Last().rfind("TIM=", 0) == 0; }, 20));
    EXPECT_EQ(link.Last(), "TIM=235959");
}

// Buffer centring pressed while the clock is being set waits until the time is
// set too: the unit is never left with its date set and not its time.
TEST_F(M710Tools, CentringPressedWhileTheClockIsSetWaitsForTheTime)
{
    OpenAndPoll();
    ShowUtilities();
    const std::size_t from = link.sent.size();
    // Centring is pressed from the send hook at the moment DAY= goes out, in the middle of setting
    // the clock.
    link.onSend = [&](const std::string& command) {
        if (command.rfind("DAY=", 0) == 0) screen->DoCenterBuffClick();
    };
    screen->BtnSetModTimeClick();
    ASSERT_TRUE(RunUntil([&] { return link.Count("RCB=") == 1 && !screen->Busy; }));
    link.onSend = nullptr;
    std::vector<std::string> actions;
    // A command with "=" as its fifth character is a setting. Its first four characters give the
    // order of the actions.
    for (const auto& command : SentSince(from))
        if (At(command, 4) == '=') actions.push_back(command.substr(0, 4));
    EXPECT_EQ(actions, (std::vector<std::string>{"DAY=", "TIM=", "RCB="}));
}

TEST_F(M710Tools, LocalOffLineUnitCannotCentreSwitchOrLoad)
{
    // A local, off-line unit gets its warning labels. Centring, memory load and switchover are
    // disabled.
    link.answers["LRS?"] = "=0";
    link.answers["RED?"] = "=0";
    OpenAndPoll();
    ShowUtilities();
    auto& s = *screen;
    EXPECT_TRUE(s.Label60.Visible);
    EXPECT_TRUE(s.Label56.Visible);
    EXPECT_FALSE(s.DoCenterBuff.Enabled);
    EXPECT_FALSE(s.BtnLoadMem.Enabled);
    EXPECT_FALSE(s.BtnForceSwitch.Enabled);
    EXPECT_TRUE(s.Label61.Visible);
    // The Utilities view adds no RED? read of its own for this unit.
    EXPECT_EQ(link.Count("RED?"), 1); // only the status loop's
}

TEST_F(M710Tools, BufferCentring)
{
    OpenAndPoll();
    ShowUtilities();
    screen->DoCenterBuffClick();
    EXPECT_EQ(screen->Label57.Caption, "Centering buffer...");
    ASSERT_TRUE(RunUntil([&] { return link.Count("RCB=") == 1 && !screen->Busy; }));
    EXPECT_EQ(screen->Label57.Caption, "Buffer centered OK");
    // A refused centring shows the unit's reason in red. Both centrings are still recorded: one
    // accepted, one refused.
    link.answers["RCB="] = "*";
    screen->DoCenterBuffClick();
    ASSERT_TRUE(RunUntil([&] { return link.Count("RCB=") == 2 && !screen->Busy; }));
    EXPECT_EQ(screen->Label57.Caption, "Not permitted");
    EXPECT_EQ(screen->Label57.FontColor, Colours::Red);
    // Both centrings are in the record of changes with what the unit said.
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0].setting, "Buffer centring");
    EXPECT_EQ(told[0].result, ChangeResult::Accepted);
    EXPECT_EQ(told[1].result, ChangeResult::Refused);
    EXPECT_EQ(told[1].reason, "Not permitted");
}

TEST_F(M710Tools, SwitchoverAnswers)
{
    struct Case {
        const char* answer; // nullptr: no answer
        int device;
        const char* shown;
        Colour colour;
    };
    // Device 3 and device 4 are both tried. With device 4, no answer is still shown as
    // acknowledged; with device 3 it is shown as No comms.
    const Case cases[] = {
        {"=", 3, "Switchover command acknowledged", Colours::Blue},
        {"*", 3, "Not permitted", Colours::Red},
        {nullptr, 3, "No comms", Colours::Red},
        {"*", 4, "Not permitted", Colours::Red},
        {nullptr, 4, "Switchover command acknowledged", Colours::Blue},
    };
    for (const auto& c : cases) {
        link.answers = M710Answers();
        // With no answer configured for FSW=, settings are left unanswered so the switchover times
        // out.
        if (c.answer) link.answers["FSW="] = c.answer;
        else link.acceptSettings = false;
        OpenAndPoll(Site("1710213100", c.device));
        ShowUtilities();
        screen->BtnForceSwitchClick();
        ASSERT_TRUE(RunUntil([&] { return screen->StateName == "UTILITIES" && link.Count("FSW=") == 1 &&
                                          screen->PendingState.empty() && !screen->Busy; }));
        EXPECT_EQ(screen->Label64.Caption, c.shown) << (c.answer ? c.answer : "none") << c.device;
        EXPECT_EQ(screen->Label64.FontColor, c.colour);
        // Not answered is a time-out: its notice stays while the Utilities view reads on.
        if (!c.answer) {
            // The time-out notice must still be red after two more RED? reads by the Utilities
            // view.
            const int reds = link.Count("RED?");
            ASSERT_TRUE(RunUntil([&] { return link.Count("RED?") >= reds + 2; }));
            EXPECT_EQ(screen->Label54.Caption, "Communications were timed out, check system set-up") << c.device;
            EXPECT_EQ(screen->Label54.FontColor, Colours::Red);
        }
        // The record says what the unit did, not what a distant unit's screen assumes.
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].setting, "Switchover");
        EXPECT_EQ(told[0].command, "FSW=");
        // The record follows the unit's answer: no answer, "=" accepted, anything else refused.
        // This holds whatever the screen showed.
        EXPECT_EQ(told[0].result, !c.answer ? ChangeResult::NoAnswer
                                  : *c.answer == '=' ? ChangeResult::Accepted
                                                     : ChangeResult::Refused);
        // The record, the sent list and automatic answers are reset for the next case.
        told.clear();
        link.sent.clear();
        link.acceptSettings = true;
    }
}

TEST_F(M710Tools, MemoryLoadPreviewsThenLoads)
{
    link.answers["MGC?4"] = "=" + M710Body();
    link.answers["DNI?4"] = "=" + M710Dni();
    link.capture = true;
    OpenAndPoll();
    ShowUtilities();
    auto& s = *screen;
    s.MemConfigListBox.ItemIndex = 4;
    s.BtnLoadMemClick();
    ASSERT_TRUE(RunUntil([&] { return s.BtnProceedLoad.Visible; }));
    EXPECT_EQ(s.Label90.Caption, "Config present in memory location 4. Confirm load.");
    EXPECT_EQ(s.BtnProceedLoad.Caption, "  Confir&m");
    EXPECT_EQ(s.LoadPreview.Caption, "Memory location 4 preview");
    EXPECT_EQ(s.MemoTX.Lines.at(2), " 70.0000 MHz");
    EXPECT_EQ(s.MemoTX.Lines.at(3), "Mode   V.35 : None");
    EXPECT_EQ(s.MemoTX.Lines.at(9), "Power - 10.0 dBm");
    EXPECT_EQ(s.MemoRX.Lines.back(), "Eb/No Alarm @  4.0 dB");
    EXPECT_EQ(s.MemoUn.Lines.back(), "Normal Operation");
    EXPECT_EQ(s.MemoPC.Lines.at(3), "Target EbNo:  6.0 dB");
    EXPECT_TRUE(s.DNIPreview.Visible);
    EXPECT_EQ(s.GridDNI.Cell(2, 1), "10");
    EXPECT_EQ(s.Label4.Caption, " Drop type:   E1-CAS");
    // Confirming sends CLD=4. The label then reports the reconfiguration once the view is back in
    // Utilities.
    s.BtnProceedLoadClick();
    ASSERT_TRUE(RunUntil([&] { return s.StateName == "UTILITIES" && s.PendingState.empty(); }));
    EXPECT_EQ(link.Count("CLD=4"), 1);
    EXPECT_EQ(s.Label90.Caption, "Unit re-configured using memory location 4");
    // Only the load is recorded; the preview's MGC?/DNI? reads are not.
    ASSERT_EQ(told.size(), 1u) << "the preview's reads change nothing";
    EXPECT_EQ(told[0].setting, "Configuration loaded from memory");
    EXPECT_EQ(told[0].to, "memory 4");
    EXPECT_EQ(told[0].result, ChangeResult::Accepted);
    int delays = 0;
    for (const auto& [tag, text] : link.captured) delays += tag == "[delay]";
    EXPECT_EQ(delays, 51);
}

TEST_F(M710Tools, EmptyMemory)
{
    // A refused memory read means the location is empty. The label turns purple and no load
    // command is sent.
    link.answers["MGC?2"] = "*";
    link.answers["DNI?2"] = "*";
    OpenAndPoll();
    ShowUtilities();
    auto& s = *screen;
    s.MemConfigListBox.ItemIndex = 2;
    s.BtnLoadMemClick();
    ASSERT_TRUE(RunUntil([&] { return s.Label90.Caption.size() > 0 && s.Step == 8; }));
    EXPECT_EQ(s.Label90.Caption, "No config is stored in memory 2");
    EXPECT_EQ(s.Label90.FontColor, Colours::Purple);
    ASSERT_TRUE(RunUntil([&] { return s.StateName == "UTILITIES"; }, 20));
    EXPECT_EQ(link.Count("CLD=2"), 0);

    // Storing into an empty location stores at once.
    s.BtnStoreMemClick();
    ASSERT_TRUE(RunUntil([&] { return link.Count("CST=2") == 1 && !s.Busy && s.Step == 8; }));
    EXPECT_EQ(s.Label90.Caption, "Current config now stored in memory 2");
}

TEST_F(M710Tools, OccupiedMemoryAsksBeforeOverwriting)
{
    link.answers["MGC?0"] = "=" + M710Body();
    // Memory 0 holds data, so storing asks before overwriting. The unit's "?" answer to the store
    // shows as "Problem with memory store".
    link.answers["CST=0"] = "?";
    OpenAndPoll();
    ShowUtilities();
    auto& s = *screen;
    s.BtnStoreMemClick();
    ASSERT_TRUE(RunUntil([&] { return s.BtnProceedLoad.Visible; }));
    EXPECT_EQ(s.Label90.Caption, "Warning! Location 0 contains data. Overwrite?");
    EXPECT_EQ(s.BtnProceedLoad.Caption, " Over&Write");
    EXPECT_EQ(link.Count("CST=0"), 0);
    s.BtnProceedLoadClick();
    ASSERT_TRUE(RunUntil([&] { return link.Count("CST=0") == 1 && !s.Busy && s.Step == 8; }));
    EXPECT_EQ(s.Label90.Caption, "Problem with memory store");

    // Cancel goes back without a word to the unit.
    s.BtnStoreMemClick();
    ASSERT_TRUE(RunUntil([&] { return s.BtnProceedLoad.Visible; }));
    const auto sent = link.sent.size();
    // Cancelling sends nothing to the unit and hides the preview.
    s.BtnCancelLoadClick();
    ASSERT_TRUE(RunUntil([&] { return s.StateName == "UTILITIES"; }));
    EXPECT_EQ(link.Count("CST=0"), 1);
    EXPECT_FALSE(s.LoadPreview.Visible);
    // The panel goes back to reading the unit's clock, and only reading.
    ASSERT_TRUE(RunUntil([&] { return link.Count("TIM?") > 0 && link.sent.size() > sent + 1; }));
    // Every command after the cancel has "?" as its fifth character, so all are queries.
    for (const auto& command : SentSince(sent)) EXPECT_EQ(At(command, 4), '?') << "cancel sent " << command;
}

TEST_F(M710Tools, MemoryQueryThatKeepsFailingIsGivenUp)
{
    // An invalid-args answer is retried. Exactly three MGC?5 requests are sent, even after 200
    // more ticks, and the unit's answer text is shown.
    link.answers["MGC?5"] = "?";
    OpenAndPoll();
    ShowUtilities();
    screen->MemConfigListBox.ItemIndex = 5;
    screen->BtnLoadMemClick();
    ASSERT_TRUE(RunUntil([&] { return link.Count("MGC?5") > 0; }));
    ASSERT_TRUE(RunUntil([&] { return screen->StateName == "UTILITIES"; }));
    Tick(200);
    EXPECT_EQ(link.Count("MGC?5"), 3);
    EXPECT_EQ(screen->Label90.Caption, "Invalid args");
}

TEST_F(M710Tools, InstalledOptionsBox)
{
    OpenAndPoll();
    ShowUtilities();
    // The installed-options box opens from the Utilities view and closes when the status view is
    // chosen.
    screen->BtnFactoryClick();
    EXPECT_TRUE(screen->BoxFactOptions.Visible);
    EXPECT_EQ(screen->OptFramg.Text(), " IBS and IDR");
    screen->BtnStatusModClick();
    Tick(3);
    EXPECT_FALSE(screen->BoxFactOptions.Visible);
}

} // namespace
} // namespace kestro::test
