// The switch screen's Utilities view (clock, configuration memories) and Log
// view (events to a file).
#include "support/files.h"
#include "tests/screens/switch_fixture.h"

namespace kestro::test {
namespace {

using S = TDetailSwitch;

// A stored configuration: automatic, modems 1-3 active, backing up TM 2, 05 s and 10 s.
const std::string Stored = "=111100000001020510";

// Adds helpers for opening the Utilities view and choosing a memory location.
class SwitchUtilities : public SwitchFixture {
protected:
    // The wait ends only when the box is shown, TIM? is the latest command and the screen is idle,
    // so the clock labels hold the switch's time before a test looks at them.
    void ShowUtilities()
    {
        screen->BtnUtilitiesClick();
        ASSERT_TRUE(RunUntil([&] { return screen->UtilitiesBox.Visible && link.Last() == "TIM?" && !screen->Busy; }));
    }
    // The index is set directly without a click, and the location number equals the index: 3 leads
    // to CST?3.
    void ChooseLocation(int n) { screen->MemConfigListBox.ItemIndex = n; }
};

TEST_F(SwitchUtilities, TheClockIsReadAndSetDayFirst)
{
    OpenAndRead();
    ShowUtilities();
    auto& s = *screen;
    // The switch clock is shown as time first, then day, month name and four-digit year.
    EXPECT_EQ(s.Label66.Caption, "10:15:00 14 Mar 2024");
    EXPECT_TRUE(s.BtnSetTimeDate.Enabled);
    EXPECT_TRUE(s.BtnStoreMem.Enabled);
    // With the "+1" offset chosen, the TIM= sent below starts at 11, one hour after the 10:15
    // shown.
    s.OffsetListBox.ItemIndex = 22; // "+1"
    const std::size_t before = Sent();
    s.BtnSetTimeDateClick();
    ASSERT_TRUE(RunUntil([&] { return s.Label80.Caption == "Time set OK" && !s.Busy; }));
    const auto sent = SentSince(before);
    ASSERT_GE(sent.size(), 2u);
    // DAY= is found by its prefix because other commands may be sent before it.
    auto at = std::find_if(sent.begin(), sent.end(), [](const std::string& c) { return c.rfind("DAY=", 0) == 0; });
    ASSERT_NE(at, sent.end());
    // The date is sent day first as DDMMYY: 14 March 2024 becomes 140324.
    EXPECT_EQ(*at, "DAY=140324");
    ASSERT_NE(at + 1, sent.end());
    // TIM= must follow DAY= directly, and only its hour is checked.
    EXPECT_EQ((at + 1)->substr(0, 6), "TIM=11");
    EXPECT_EQ(s.Label89.Caption, "Date set OK");
}

TEST_F(SwitchUtilities, LoadingAMemoryShowsItAndAsksBeforeLoading)
{
    link.answers["CST?3"] = Stored;
    OpenAndRead();
    ShowUtilities();
    auto& s = *screen;
    ChooseLocation(3);
    s.BtnLoadMemClick();
    // The note is set during the click itself, before any step runs.
    EXPECT_EQ(s.Label90.Caption, "Reading location...");
    ASSERT_TRUE(RunUntil([&] { return s.BtnProceedLoad.Visible; }));
    // The preview comes from exactly one CST?3 read.
    EXPECT_EQ(link.Count("CST?3"), 1);
    EXPECT_EQ(s.Label90.Caption, "Config present in memory location 3. Confirm load.");
    // The '&' marks the Alt key letter of the button.
    EXPECT_EQ(s.BtnProceedLoad.Caption, "Confir&m");
    EXPECT_TRUE(s.BtnCancelLoad.Visible);
    ASSERT_TRUE(s.MemPreview.Visible);
    const std::vector<std::string> preview = {
        "Content of Config Store #3",
        "Operating mode : Automatic Operation",
        "Active modems : M1, M2, M3",
        "Redundant modem : Backing up traffic modem 2",
        "Back-up Holdoff Time : 5 sec",
        "Restore Holdoff Time : 10 sec",
    };
    // Each line of the preview is one field of the stored string, in the order the switch gives
    // them.
    EXPECT_EQ(s.MemPreview.Lines, preview);
    EXPECT_EQ(link.Count("CLD=3"), 0) << "nothing loads before the operator confirms";

    // Only Proceed sends CLD=3.
    s.BtnProceedLoadClick();
    ASSERT_TRUE(RunUntil([&] { return link.Count("CLD=3") == 1 && !s.Busy; }));
    EXPECT_EQ(s.Label90.Caption, "Modem re-configured using memory location 3");
    EXPECT_GE(s.DelayMs, 1450) << "the switch is given time to apply it";
    const std::size_t before = Sent();
    // The note stays for the pause and 30 steps, then the clock loop comes back.
    Tick(40);
    EXPECT_EQ(Sent(), before);
    EXPECT_EQ(s.Label90.Caption, "Modem re-configured using memory location 3");
    // Within 100 more steps the clock loop comes back with DAY?, and the note is cleared.
    ASSERT_TRUE(RunUntil([&] { return Sent() > before; }, 100));
    EXPECT_EQ(link.Last(), "DAY?");
    EXPECT_EQ(s.Label90.Caption, "");
}

// The answer to CST?3, the button pressed and the mode together decide the note, whether a
// dialogue is shown, and whether a store goes out unasked.
TEST_F(SwitchUtilities, MemoryAnswersLeadToTheRightNoteAndStep)
{
    struct Case {
        bool store;
        bool remote;
        std::string answer; // to "CST?3"
        std::string note;
        bool dialogue;
        std::string then; // a command sent without asking, "" for none
    };
    // A store over an empty location ("*") sends CST=3 at once with no dialogue, and a store over
    // data asks first. A load from an empty location only reports it. In local mode a load shows
    // the contents and offers no dialogue. "?" is reported as invalid args.
    const Case cases[] = {
        {false, true, "*", "No config is stored in memory 3", false, ""},
        {true, true, Stored, "Warning! Location 3 contains data. Overwrite?", true, ""},
        {true, true, "*", "Current config now stored in memory 3", false, "CST=3"},
        {false, false, Stored, "Contents of location 3 shown. Note: Local mode.", false, ""},
        {false, true, "?", "Location 3:Invalid args", false, ""},
    };
    for (const auto& c : cases) {
        link.sent.clear();
        // The answers are reset so that a CST?3 answer from an earlier case cannot carry over.
        link.answers = SwitchAnswers();
        link.answers["LRS?"] = c.remote ? "=1" : "=0";
        link.answers["CST?3"] = c.answer;
        Open();
        // Waiting for the first LRS? fixes the mode before the Utilities view is opened.
        ASSERT_TRUE(RunUntil([&] { return link.Count("LRS?") == 1 && !screen->Busy; }));
        ShowUtilities();
        auto& s = *screen;
        // Storing and setting the clock are only enabled in remote mode.
        EXPECT_EQ(s.BtnStoreMem.Enabled, c.remote);
        EXPECT_EQ(s.BtnSetTimeDate.Enabled, c.remote);
        ChooseLocation(3);
        if (c.store) s.BtnStoreMemClick();
        else s.BtnLoadMemClick();
        // The wait ends when the single CST?3 has been answered and handled.
        ASSERT_TRUE(RunUntil([&] { return link.Count("CST?3") == 1 && !s.Busy; }));
        if (!c.then.empty()) {
            // Where a command goes out unasked, the wait goes on until it too has been answered.
            ASSERT_TRUE(RunUntil([&] { return link.Count(c.then) == 1 && !s.Busy; }));
        }
        EXPECT_EQ(s.Label90.Caption, c.note) << c.answer;
        EXPECT_EQ(s.BtnProceedLoad.Visible, c.dialogue) << c.note;
        EXPECT_EQ(s.BtnCancelLoad.Visible, c.dialogue) << c.note;
        if (c.dialogue) {
            EXPECT_EQ(s.BtnProceedLoad.Caption, "Over&Write");
        }
        // No case loads a location.
        EXPECT_EQ(link.Count("CLD=3"), 0);
        // A store is sent only in the case that expects one.
        if (c.then.empty()) {
            EXPECT_EQ(link.Count("CST=3"), 0) << c.note;
        }
    }
}

TEST_F(SwitchUtilities, OverwritingAndFailedMemoryCommands)
{
    link.answers["CST?3"] = Stored;
    // The load itself is answered "?" so that its failure can be checked.
    link.answers["CLD=3"] = "?";
    OpenAndRead();
    ShowUtilities();
    auto& s = *screen;
    ChooseLocation(3);
    s.BtnStoreMemClick();
    ASSERT_TRUE(RunUntil([&] { return s.BtnProceedLoad.Visible; }));
    // The dialogue hides during the click, before CST=3 is sent.
    s.BtnProceedLoadClick();
    EXPECT_FALSE(s.BtnProceedLoad.Visible);
    ASSERT_TRUE(RunUntil([&] { return link.Count("CST=3") == 1 && !s.Busy; }));
    EXPECT_EQ(s.Label90.Caption, "Current config now stored in memory 3");

    // The test waits for the clock loop to return before the next click, so the screen is back in
    // its loop.
    ASSERT_TRUE(RunUntil([&] { return link.Last() == "DAY?"; }));
    s.BtnLoadMemClick();
    ASSERT_TRUE(RunUntil([&] { return s.BtnProceedLoad.Visible; }));
    s.BtnProceedLoadClick();
    ASSERT_TRUE(RunUntil([&] { return link.Count("CLD=3") == 1 && !s.Busy; }));
    // A "?" to CLD=3 gives this note and not the location's invalid-args text.
    EXPECT_EQ(s.Label90.Caption, "Problem with memory load.");

    // Cancel closes the dialogue without a command.
    ASSERT_TRUE(RunUntil([&] { return link.Last() == "DAY?"; }));
    s.BtnLoadMemClick();
    ASSERT_TRUE(RunUntil([&] { return s.BtnProceedLoad.Visible; }));
    // Cancel hides the preview and clears the note during the click.
    s.BtnCancelLoadClick();
    EXPECT_FALSE(s.MemPreview.Visible);
    EXPECT_EQ(s.Label90.Caption, "");
    Tick(20);
    // Twenty steps later the count of CLD=3 is still the single failed load from above.
    EXPECT_EQ(link.Count("CLD=3"), 1);
}

TEST(SwitchEventLine, RecordsBecomeReadableLines)
{
    struct Case {
        std::string record, line;
    };
    // A record holds the event type (F fault, C cleared), the modem (a digit, 'A' for 10, 'R' for
    // the redundant modem, '0' for the switch), the fault number, then DDMMYYhhmmss. Any other
    // type or modem gives "unexpected:" and the first three characters. All zeros, or an empty
    // record, gives no line.
    const Case cases[] = {
        {"F32140324101502", "1000  14 Mar 2024  10:15:02  Modem 3 fault 2"},
        {"C32140324101547", "1000  14 Mar 2024  10:15:47  Modem 3 fault cleared 2"},
        {"FA1140324101547", "1000  14 Mar 2024  10:15:47  Modem 10 fault 1"},
        {"FR4140324101547", "1000  14 Mar 2024  10:15:47  R. Modem fault 4"},
        {"F01140324101547", "1000  14 Mar 2024  10:15:47  Switch fault 1"},
        {"I43140324101547", "1000  14 Mar 2024  10:15:47  unexpected: I43"},
        {"FZ1140324101547", "1000  14 Mar 2024  10:15:47  unexpected: FZ1"},
        {"000000000000000", ""},
        {"", ""},
    };
    // The first argument is placed unchanged at the start of every line.
    for (const auto& c : cases) EXPECT_EQ(S::EventLine("1000", c.record), c.line) << c.record;
}

class SwitchLog : public SwitchFixture {};

TEST_F(SwitchLog, EventsAreReadIntoTheChosenFile)
{
    const std::string empty = std::string(15, '0') + ",";
    // The first RNE? answer holds three records and two empty ones. The second answer is "*", and
    // reading ends there, so RNE? is sent twice.
    link.sequences["RNE?"] = {"=3F32140324101502,C32140324101547,F01140324111111," + empty + empty, "*"};
    OpenAndRead();
    auto& s = *screen;
    s.BtnViewLogClick();
    ASSERT_TRUE(RunToIdle(0));
    EXPECT_EQ(s.NlogLines.Caption, "Number of unread Log events: 3");
    EXPECT_EQ(s.Label19.Caption, "Choose a data file name so that Switch event data can be retained");
    EXPECT_TRUE(s.BtnChooseFilename.Visible);
    const std::string path = folder.file("switch-events.txt");
    // The file dialog gives this path when it is asked.
    dialogs.files = {path};
    s.BtnChooseFilenameClick();
    // A path that does not exist yet brings up the new-file box. An existing one brings up
    // BoxExistDataFile, as the next test shows.
    EXPECT_TRUE(s.BoxNewDataFile.Visible);
    s.BtnNewDataFileClick();
    s.BtnReadUnitLogClick();
    ASSERT_TRUE(RunToIdle(605));
    EXPECT_EQ(s.Label3.Caption, "Reading log completed");
    EXPECT_EQ(s.Label19.Caption, "Event data stored in " + path);
    std::string content, error;
    ASSERT_TRUE(ReadFile(path, content, error)) << error;
    // Empty records add no line, and each written line ends in CRLF.
    EXPECT_EQ(content,
              "1000  14 Mar 2024  10:15:02  Modem 3 fault 2\r\n"
              "1000  14 Mar 2024  10:15:47  Modem 3 fault cleared 2\r\n"
              "1000  14 Mar 2024  11:11:11  Switch fault 1\r\n");
    EXPECT_EQ(link.Count("RNE?"), 2);
    // After the read, the Status button comes back and View Log is switched off.
    EXPECT_TRUE(s.BtnStatus.Enabled);
    EXPECT_FALSE(s.BtnViewLog.Enabled);
}

TEST_F(SwitchLog, AppendingKeepsWhatTheFileHeld)
{
    const std::string path = folder.file("switch-events.txt");
    std::string error;
    // The file already holds text before the log is read.
    ASSERT_TRUE(WriteFileAtomically(path, "earlier\n", error)) << error;
    const std::string empty = std::string(15, '0') + ",";
    link.sequences["RNE?"] = {"=1F32140324101502," + empty + empty + empty + empty, "*"};
    OpenAndRead();
    auto& s = *screen;
    s.BtnViewLogClick();
    ASSERT_TRUE(RunToIdle(0));
    dialogs.files = {path};
    s.BtnChooseFilenameClick();
    EXPECT_TRUE(s.BoxExistDataFile.Visible);
    s.BtnAppendDataFileClick();
    s.BtnReadUnitLogClick();
    ASSERT_TRUE(RunToIdle(605));
    std::string content;
    ASSERT_TRUE(ReadFile(path, content, error)) << error;
    // The earlier text stays byte for byte, and the new lines follow it.
    EXPECT_EQ(content, "earlier\n1000  14 Mar 2024  10:15:02  Modem 3 fault 2\r\n");
}

TEST_F(SwitchLog, InLocalModeTheLogIsNotOffered)
{
    link.answers["LRS?"] = "=0";
    Open();
    ASSERT_TRUE(RunUntil([&] { return link.Count("LRS?") == 1 && !screen->Busy; }));
    screen->BtnViewLogClick();
    ASSERT_TRUE(RunToIdle(0));
    EXPECT_EQ(screen->Label19.Caption, "Unit must be in remote mode to download log");
    EXPECT_FALSE(screen->BtnChooseFilename.Visible);
    dialogs.files = {folder.file("x.txt")};
    screen->BtnChooseFilenameClick();
    // The dialog's list is untouched, so the dialog was never opened.
    EXPECT_EQ(dialogs.files.size(), 1u) << "no file is chosen";
}

} // namespace
} // namespace kestro::test
