// The 450 screen's Logs and Utilities views against a scripted unit: log
// downloads into files, the clock, buffer centring, memories and switchover.
#include "tests/screens/modem450_fixture.h"

namespace kestro::test {
namespace {

using Modem450Utilities = Modem450Fixture;

// Log records as the unit sends them: a count digit, then records each followed by a separator.
std::string Records(const std::vector<std::string>& records)
{
    // Builds the reply from "=" and the record count, then appends every record with a trailing
    // comma; three records give "=3" followed by three comma-ended records, and ten or more
    // records make the count two digits.
    std::string r = "=" + std::to_string(records.size());
    for (const auto& rec : records) r += rec + ",";
    return r;
}

// Gives the scripted unit two event records, one all-zero slot and one statistics record, with the
// count replies that announce them, so each test here can open the Logs view and download.
class Modem450Logs : public Modem450Fixture {
protected:
    void SetUp() override
    {
        // The base set-up runs first, so these entries are laid over whatever answers it installs.
        Modem450Fixture::SetUp();
        // "=02" and "=001" are the counts the view shows as 2 Events and 1 Statistics log lines.
        link.answers["NUE?"] = "=02";
        link.answers["NUS?"] = "=001";
        // The first RNE? gets all three records and the second gets "*", which ends the read; the
        // fifteen zeros are the empty slot that must not reach the file.
        link.sequences["RNE?"] = {Records({"F12050301140322", "I42050301140500", std::string(15, '0')}), "*"};
        link.sequences["RNS?"] = {Records({"12345678901234050301141000"}), "*"};
    }
    // Waits for the READLOG state at LogIdle, which is reached only after both counts have been
    // read.
    void ShowLogs()
    {
        screen->BtnViewLogClick();
        ASSERT_TRUE(RunUntil([&] { return screen->StateName == "READLOG" && screen->Step == TDetail450T::LogIdle; }));
    }
    // Picks the log, chooses new or append, then starts the read and waits until the view is idle
    // and not busy again.
    void Download(bool statistics, const std::string& file, bool append = false)
    {
        // The file name is queued before the log button is pressed, because that press opens the
        // file box, which takes its answer from this queue.
        dialogs.files.push_back(file);
        if (statistics) screen->BtnReadStatsLogClick();
        else screen->BtnReadEvLogClick();
        if (append) screen->BtnAppendDataFileClick();
        else screen->BtnNewDataFileClick();
        screen->BtnReadLogClick();
        ASSERT_TRUE(RunUntil([&] { return screen->Step == TDetail450T::LogIdle && !screen->Busy; }));
    }
};

TEST_F(Modem450Logs, CountsThenDownloadsEventsToTheFileAndClearsTheUnitsLog)
{
    OpenAndLoop();
    // Counting from here leaves out the commands sent while opening, so only the Logs traffic is
    // compared.
    const std::size_t from = link.sent.size();
    ShowLogs();
    EXPECT_EQ(screen->NlogLines.Caption, "2 Events Log lines to read");
    EXPECT_EQ(screen->NLogStats.Caption, "1 Statistics Log lines to read");
    EXPECT_EQ(screen->Label19.Caption, "Select Log to download; data will be saved to disk");
    EXPECT_TRUE(screen->BtnReadEvLog.Enabled && screen->BtnReadStatsLog.Enabled);
    Download(false, folder.file("events.txt"));
    // The counts are read, then two reads are made (the second answered "*"), the events log is
    // cleared with CAE=, and the counts are read again.
    EXPECT_EQ(SentSince(from), (std::vector<std::string>{"NUE?", "NUS?", "RNE?", "RNE?", "CAE=", "NUE?", "NUS?"}));
    const std::string saved = folder.read("events.txt");
    // rfind at position 0 returning 0 means the file begins with this text.
    EXPECT_EQ(saved.rfind("0001  05 Mar 2001  ", 0), 0u) << saved;
    EXPECT_NE(saved.find("Unit fault, PSU fault, 12V\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("Log cleared\r\n"), std::string::npos) << saved;
    // Three records were sent, but only two lines end, because the all-zero record is dropped.
    EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 2) << "the empty slot is skipped";
    EXPECT_EQ(screen->Label3.Caption, "Reading Events Log completed");
    EXPECT_EQ(screen->Label19.Caption, "Event Log data stored in " + folder.file("events.txt"));
}

TEST_F(Modem450Logs, StatisticsAfterEventsAreAppendedWithoutTheEventLinesAgain)
{
    OpenAndLoop();
    ShowLogs();
    Download(false, folder.file("log.txt"));
    Download(true, folder.file("log.txt"), true);
    const std::string saved = folder.read("log.txt");
    // Two event lines, a blank separator and one statistics line give four line ends.
    EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 4) << saved;
    EXPECT_NE(saved.find("\r\n \r\n0001  05 Mar 2001  "), std::string::npos) << "one blank line before the appended lines";
    EXPECT_NE(saved.find("1234 5678 901 234\r\n"), std::string::npos) << saved;
    // CAS= is sent once, after the statistics download; the event lines are not requested or
    // written again.
    EXPECT_EQ(link.Count("CAS="), 1);
    // The view keeps the two event lines and the one statistics line read during this visit.
    EXPECT_EQ(screen->MemoLog.Lines.size(), 3u) << "the view keeps what was read in this visit";
}

TEST_F(Modem450Logs, NothingIsClearedWhenTheFileCannotBeWrittenOrTheUnitIsLocal)
{
    OpenAndLoop();
    ShowLogs();
    // The folder does not exist, so writing fails and the unit's log must not be cleared.
    Download(false, folder.file("missing/folder/events.txt"));
    EXPECT_EQ(link.Count("CAE="), 0);
    EXPECT_EQ(screen->Label3.FontColor, Colours::Red);
    EXPECT_TRUE(screen->BtnStatusMod.Enabled) << "the operator is never stuck";

    // "=0" to LRS? makes the unit local; the second visit reopens the screen with it and a
    // single-record events log.
    link.answers["LRS?"] = "=0";
    link.sequences["RNE?"] = {Records({"F12050301140322"}), "*"};
    OpenAndLoop();
    ShowLogs();
    Download(false, folder.file("local.txt"));
    EXPECT_EQ(link.Count("CAE="), 0) << "a local unit's log is kept";
    EXPECT_EQ(screen->Label3.Caption, "Reading Events Log completed");
}

TEST_F(Modem450Logs, AUnitThatAnswersWithoutRecordsEndsTheDownload)
{
    // Removing the sequence leaves the plain "=" answer for every RNE?, so the very first read
    // returns no records.
    link.sequences.erase("RNE?");
    link.answers["RNE?"] = "=";
    OpenAndLoop();
    ShowLogs();
    Download(false, folder.file("e.txt"));
    // One read with no records ends the download, yet the clear is still sent once.
    EXPECT_EQ(link.Count("RNE?"), 1);
    EXPECT_EQ(link.Count("CAE="), 1);
}

// The log's file box refuses the program's own files, and asks nothing of an
// existing data file: the view's own choice (overwrite or append) does.
TEST_F(Modem450Logs, TheFileBoxRefusesProgramFilesAndLeavesAnExistingDataFileToTheViewsChoice)
{
    OpenAndLoop();
    ShowLogs();
    // SysSetup.txt is created so at least one refused name already exists; the loop then checks
    // that neither a new nor an existing file is created or changed.
    folder.write("SysSetup.txt", "set-up\n");
    for (const char* own : {"AlarmLog.csv", "SysSetup.txt", "SetFname.txt"}) {
        const bool existed = folder.exists(own);
        const std::string before = folder.read(own);
        dialogs.messages.clear();
        // Only one name is queued, so after refusing it the box has nothing more and is cancelled.
        dialogs.files = {folder.file(own)}; // then the box is cancelled
        screen->BtnReadEvLogClick();
        ASSERT_EQ(dialogs.messages.size(), 1u) << own;
        EXPECT_EQ(dialogs.messages[0].title, "Choose a filename for storing Log data");
        // The message must begin with the quoted file name followed by " is ".
        EXPECT_EQ(dialogs.messages[0].text.rfind("\"" + std::string(own) + "\" is ", 0), 0u) << dialogs.messages[0].text;
        EXPECT_FALSE(screen->BoxExistDataFile.Visible || screen->BoxNewDataFile.Visible) << own;
        EXPECT_TRUE(screen->BtnReadEvLog.Enabled) << "the operator may choose again";
        EXPECT_EQ(folder.exists(own), existed) << own;
        EXPECT_EQ(folder.read(own), before) << own;
    }

    folder.write("mine.txt", "kept\r\n");
    dialogs.messages.clear();
    Download(false, folder.file("mine.txt"), true);
    EXPECT_TRUE(dialogs.messages.empty()) << "no question in the file box: the view offered to append";
    // The existing line stays first, then a line holding one space, then the new records.
    EXPECT_EQ(folder.read("mine.txt").rfind("kept\r\n \r\n0001  05 Mar 2001  ", 0), 0u) << folder.read("mine.txt");
}

// A 450 download appended to a file a 710 began: one kind of line end throughout.
TEST_F(Modem450Logs, AppendedToAFileBegunByA710EveryLineEndsInCarriageReturnLineFeed)
{
    OpenAndLoop();
    ShowLogs();
    const std::string from710 = "0002  14 Mar 2024  10:15:00  Unit fault, PSU fault, 12V\r\n";
    folder.write("station.txt", from710);
    Download(false, folder.file("station.txt"), true);
    Download(true, folder.file("station.txt"), true);
    // Each appended download is preceded by a line of one space, and every line, old or new, ends
    // in CR LF.
    EXPECT_EQ(folder.read("station.txt"), from710 + " \r\n"
                                                    "0001  05 Mar 2001  14:03:22  Unit fault, PSU fault, 12V\r\n"
                                                    "0001  05 Mar 2001  14:05:00  Log cleared\r\n"
                                                    " \r\n"
                                                    "0001  05 Mar 2001  14:10:00  1234 5678 901 234\r\n");
}

// ---- Utilities -------------------------------------------------------------------------------------


TEST_F(Modem450Utilities, TheClockIsReadInACycleAndButtonsFollowRemoteAndOnLine)
{
    OpenAndLoop();
    const std::size_t from = link.sent.size();
    screen->BtnUtilitiesClick();
    ASSERT_TRUE(RunUntil([&] { return SentSince(from).size() >= 5; }));
    // One cycle is LRS?, DAY?, TIM?, RED?; the fifth command is the LRS? that begins the next
    // cycle.
    EXPECT_EQ(SentSince(from), (std::vector<std::string>{"LRS?", "DAY?", "TIM?", "RED?", "LRS?"}));
    EXPECT_TRUE(screen->DoCenterBuff.Enabled && screen->BtnLoadMem.Enabled && screen->BtnForceSwitch.Enabled);
    EXPECT_FALSE(screen->Label60.Visible);
    EXPECT_EQ(screen->BtnSetModTime.Caption, "Set &Time and Date");
    EXPECT_FALSE(screen->Label78.Visible);

    // With the unit local, the cycle skips RED? and every command button is disabled.
    link.answers["LRS?"] = "=0";
    OpenAndLoop();
    const std::size_t from2 = link.sent.size();
    screen->BtnUtilitiesClick();
    ASSERT_TRUE(RunUntil([&] { return SentSince(from2).size() >= 4; }));
    EXPECT_EQ(SentSince(from2), (std::vector<std::string>{"LRS?", "DAY?", "TIM?", "LRS?"})) << "no RED? when local";
    for (auto* b : {&screen->DoCenterBuff, &screen->BtnStoreMem, &screen->BtnLoadMem, &screen->BtnSetModTime,
                    &screen->BtnForceSwitch})
        EXPECT_FALSE(b->Enabled) << b->Name;
    EXPECT_TRUE(screen->Label60.Visible);
    EXPECT_EQ(screen->Label58.Caption, "Re-centering of the buffer is not allowed at this time");
}

TEST_F(Modem450Utilities, CentringAndSettingTheClockWithOffsetAndDayCarry)
{
    // Starting at 22:30:10 on 14 Dec 2026, any added offset of five hours or more passes midnight,
    // giving DAY=151226 on the unit.
    clock.now = {2026, 12, 14, 22, 30, 10, 0};
    OpenAndLoop();
    screen->BtnUtilitiesClick();
    // Three RED? replies mean the Utilities cycle has run three times before the buffer is
    // centred.
    ASSERT_TRUE(RunUntil([&] { return link.Count("RED?") >= 3; }));
    screen->DoCenterBuffClick();
    EXPECT_EQ(screen->Label57.Caption, "Centering buffer...");
    ASSERT_TRUE(RunUntil([&] { return screen->Label57.Caption == "Buffer centered OK"; }));
    EXPECT_EQ(link.Count("RCB="), 1);

    screen->OffsetListBox.Select("+5");
    screen->OffsetPart.ItemIndex = 0; // +3/4
    // The clock is set again just before the press, so the offset sum starts from 22:30:10.
    clock.now = {2026, 12, 14, 22, 30, 10, 0};
    screen->BtnSetModTimeClick();
    const std::size_t from = link.sent.size();
    ASSERT_TRUE(RunUntil([&] { return screen->Label80.Caption == "Time set OK"; }));
    const auto sent = SentSince(from);
    ASSERT_GE(sent.size(), 2u);
    const auto day = std::find(sent.begin(), sent.end(), "DAY=151226");
    ASSERT_NE(day, sent.end()) << "tomorrow's date with the carry";
    ASSERT_NE(day + 1, sent.end());
    // The time is sent right after the date, as the next command.
    EXPECT_EQ((day + 1)->substr(0, 4), "TIM=");
    EXPECT_EQ(screen->Label89.Caption, "Date set OK");
    EXPECT_EQ(screen->BtnSetModTime.Caption, "Set Offset &Time + Date");
    EXPECT_TRUE(screen->Label78.Visible);
}

TEST_F(Modem450Utilities, MemoriesPreviewLoadStoreAndEmptyLocations)
{
    // "*" marks location 3 as empty, while location 4 holds a full configuration.
    link.answers["CST?3"] = "*";
    link.answers["CST?4"] = "=" + Config450();
    OpenAndLoop();
    screen->BtnUtilitiesClick();
    ASSERT_TRUE(RunUntil([&] { return link.Count("RED?") >= 2; }));

    // An empty location cannot be loaded.
    screen->MemConfigListBox.ItemIndex = 3;
    screen->BtnLoadMemClick();
    ASSERT_TRUE(RunUntil([&] { return screen->Label90.Caption == "No config is stored in memory 3"; }));
    EXPECT_EQ(screen->Label90.FontColor, Colours::Purple);
    ASSERT_TRUE(RunUntil([&] { return screen->StateName == "UTILITIES"; }));

    // Storing into an empty location goes straight on.
    screen->BtnStoreMemClick();
    ASSERT_TRUE(RunUntil([&] { return screen->Label90.Caption == "Current config now stored in memory 3"; }));
    EXPECT_EQ(link.Count("CST=3"), 1);
    ASSERT_TRUE(RunUntil([&] { return screen->StateName == "UTILITIES"; }));

    // A stored configuration is shown before it is loaded.
    screen->MemConfigListBox.ItemIndex = 4;
    screen->BtnLoadMemClick();
    ASSERT_TRUE(RunUntil([&] { return screen->StateName == "LOADSTMEM" && screen->Step == TDetail450T::MemOperator; }));
    EXPECT_EQ(screen->Label90.Caption, "Config present in memory location 4. Confirm load.");
    EXPECT_EQ(screen->BtnProceedLoad.Caption, "  Confir&m");
    EXPECT_TRUE(screen->LoadPreviewBox.Visible);
    EXPECT_EQ(screen->LoadPreviewBox.Caption, "Memory location 4 contents");
    // The preview splits the stored configuration into Tx, Rx, unit and AUPC boxes; each box
    // starts with its heading and a blank line.
    EXPECT_EQ(screen->MemoTX.Lines, (std::vector<std::string>{"Tx", "", " 70.0000 MHz", " 64.000 kbps", " Viterbi coding",
                                                               " Rate 3/4", " QPSK", " Normal Spectrum ", "Scrambler On",
                                                               "Power - 5.0 dBm", " Internal Clock", "Carrier On"}));
    EXPECT_EQ(screen->MemoRX.Lines[9], "Sweep width +/- 5 kHz");
    EXPECT_EQ(screen->MemoRX.Lines[11], "Buffer: +/- 1024 bits");
    EXPECT_EQ(screen->MemoUn.Lines, (std::vector<std::string>{"Unit", "", " Unframed", "PAXEL slave address 12",
                                                               " V.35 DCE Interface", " 50 ohm Impedance",
                                                               "ODU Comms Enabled", "Normal Operation"}));
    EXPECT_EQ(screen->MemoPC.Lines, (std::vector<std::string>{"AUPC", "", "AUPC Enabled", "Target EbNo:  3.0 dB",
                                                               "Max increase:  5 dB", " No action on Pmax",
                                                               " Go to Maximum Power", "w/Unlock"}));
    // Twenty ticks without Confirm send no CLD=4: the load waits for the operator.
    Tick(20);
    EXPECT_EQ(link.Count("CLD=4"), 0) << "waits for the operator";
    screen->BtnProceedLoadClick();
    EXPECT_EQ(screen->Label90.Caption, "Loading...");
    ASSERT_TRUE(RunUntil([&] { return link.Count("CLD=4") == 1; }));
    Tick(40);
    // Forty ticks after the load is sent, the caption has not changed yet, because the reply is
    // examined only after fifty ticks.
    EXPECT_EQ(screen->Label90.Caption, "Loading...") << "the reply is looked at after 50 ticks";
    ASSERT_TRUE(RunUntil([&] { return screen->Label90.Caption == "Unit re-configured using memory location 4"; }));
    EXPECT_TRUE(configChanged);
    ASSERT_TRUE(RunUntil([&] { return screen->StateName == "UTILITIES"; }));
}

TEST_F(Modem450Utilities, AMemoryLoadThatIsRefusedOrUnansweredEnds)
{
    link.answers["CST?1"] = "=" + Config450();
    // "*" to CLD=1 refuses the load, so the caption turns red and no configuration change is
    // reported.
    link.answers["CLD=1"] = "*";
    OpenAndLoop();
    screen->BtnUtilitiesClick();
    ASSERT_TRUE(RunUntil([&] { return link.Count("RED?") >= 2; }));
    screen->MemConfigListBox.ItemIndex = 1;
    screen->BtnLoadMemClick();
    ASSERT_TRUE(RunUntil([&] { return screen->StateName == "LOADSTMEM" && screen->Step == TDetail450T::MemOperator; }));
    screen->BtnProceedLoadClick();
    // More than eight LRS? commands show that the Utilities cycle has resumed after the failed
    // load.
    ASSERT_TRUE(RunUntil([&] { return screen->StateName == "UTILITIES" && link.Count("LRS?") > 8; }));
    EXPECT_EQ(screen->Label90.FontColor, Colours::Red);
    EXPECT_FALSE(configChanged);
}

// A switchover is acknowledged only when it is; one not answered is noted as
// every time-out is.
TEST_F(Modem450Utilities, SwitchoverIsAcknowledgedOnlyWhenItIs)
{
    // Each case pairs a local or distant site and the FSW= reply (or none) with the caption and
    // colour expected; a distant unit that does not answer still counts as acknowledged.
    struct Case {
        bool distant;
        const char* answer; // nullptr: no reply
        const char* shown;
        Colour colour;
    } cases[] = {
        {false, "=", "Switchover command acknowledged", Colours::Blue},
        {false, nullptr, "No comms", Colours::Red},
        {true, "*", "Not permitted", Colours::Red},
        {true, nullptr, "Switchover command acknowledged", Colours::Blue}, // its link has most likely switched
    };
    for (const auto& c : cases) {
        // The answers are reset each time, so one case's FSW= entry cannot carry into the next.
        link.answers = Answers450();
        // The no-reply cases also stop the link from accepting settings, in addition to having no
        // FSW= entry.
        link.acceptSettings = c.answer != nullptr;
        if (c.answer) link.answers["FSW="] = c.answer;
        OpenAndLoop(Site("5450110000", c.distant));
        screen->BtnUtilitiesClick();
        ASSERT_TRUE(RunUntil([&] { return link.Count("RED?") >= 2; }));
        screen->BtnForceSwitchClick();
        ASSERT_TRUE(RunUntil([&] { return link.Count("FSW=") == 1; }));
        ASSERT_TRUE(RunUntil([&] { return screen->StateName == "UTILITIES"; }));
        EXPECT_EQ(screen->Label64.Caption, c.shown) << c.distant;
        EXPECT_EQ(screen->Label64.FontColor, c.colour) << c.distant;
        // A switchover not answered is a time-out like any other read's, noted in red.
        EXPECT_EQ(screen->Label54.Caption, c.answer ? "" : "Communications were timed out, check system set-up")
            << c.distant;
        if (!c.answer) {
            EXPECT_EQ(screen->Label54.FontColor, Colours::Red);
            // It stays while the Utilities view goes on reading, until the operator acts.
            const int reds = link.Count("RED?");
            // Two more RED? reads show the view is still cycling, and the notice must survive
            // them.
            ASSERT_TRUE(RunUntil([&] { return link.Count("RED?") >= reds + 2; }));
            EXPECT_EQ(screen->Label54.Caption, "Communications were timed out, check system set-up") << c.distant;
            // Only an operator action clears the time-out notice.
            screen->OperatorAction();
            EXPECT_EQ(screen->Label54.Caption, "") << c.distant;
        }
        // Clearing the sent list lets the next case's FSW= count start again from zero.
        link.sent.clear();
    }
}

} // namespace
} // namespace kestro::test
