// The automatic log and the configuration-change entry, down to the link log's lines.
#include "tests/app/main_window_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace kestro {
namespace {

// Builds the request a log file box gets: save to a new file or append to one. Each choice in the
// file-box test passes the same request, so only the chosen name differs between them.
ui::FileSpec LogFileSpec()
{
    ui::FileSpec request{"Choose a filename for storing Log data", "Text Files (*.txt)", "txt", ""};
    request.use = ui::FileUse::SaveOrAppend;
    return request;
}

// Sets up link 1's local modem 1 at "0001", with identity and configuration answers, automatic
// logging due every ten minutes, and the clock one second short of 12:10. Every test here starts
// from that point.
class AutoLogTest : public test::MainWindowTest {
protected:
    // Counts the RNE? questions asked of "0001". The answer wrappers use it to give entries on the
    // first round and the refusal "*" after that, and a test can set it to skip the entries.
    int rneRounds = 0;
    // The auto log's two "Glbl:" lines split where the A's turn to B's. The auto log expects 51 of
    // the 55 B's; the configuration-change entry keeps all 55.
    const std::string mgc = "=" + std::string(27, 'A') + std::string(55, 'B'); // 83 characters

    void SetUp() override
    {
        MainWindowTest::SetUp();
        top->Table[1].Modem1Addr = "0001";
        top->Table[1].EndId = "LAGOS-1";
        // Record 2 is link 1's distant end. Its "Log" marks the whole link as logged, which makes
        // both of its modems' link logs count.
        top->Table[2].EndText = "Log";
        top->Setup.AutoLog.On = true;
        top->Setup.AutoLog.IntervalIndex = 0; // 10 minutes
        // With no offset, the log falls due on the tens of minutes: 12:10, then 12:20, as the
        // first test expects.
        top->Setup.AutoLog.OffsetIndex = 0;
        Modem("0001", "=000000");
        units["0001"]["CID"] = "=QRV-710 SN 0042";
        units["0001"]["MGC"] = mgc;
        // Every other question still reaches the fixture's own answer. The first RNE? gets "=5"
        // and five comma-separated slots: three entries and two all-zero slots. Each later RNE?
        // gets "*", which ends the reading.
        link.answer = [this, old = link.answer](const std::string& address, const std::string& command) -> std::string {
            if (address == "0001" && command == "RNE?")
                return rneRounds++ == 0 ? "=5F12050301140322,C12050301141000,I42050301150000,000000000000000,000000000000000"
                                        : "*";
            return old(address, command);
        };
        // One second before the due minute, so the first ticks carry the clock into 12:10:00 and
        // the log starts there.
        clock.now = {2026, 12, 12, 12, 9, 59, 0};
        Start();
    }
};

TEST_F(AutoLogTest, LogsAtTheFixedMinuteIntoTheModemsLinkLog)
{
    // Ticks until the log has ended, the file exists and the cycle is back before LogStart. The
    // cap of 200 ends a failing run instead of hanging it.
    for (int i = 0; i < 200 && !(top->Poll.LoggingInProgress == false && folder.exists("0001.txt") && top->Poll.Step < CycleStep::LogStart); ++i) Tick();
    ASSERT_TRUE(folder.exists("0001.txt"));
    // The header is followed by the due time, the identity, the two global lines and the status
    // lines, then one "LogE:" line for each entry in the RNE? answer. The two all-zero slots write
    // nothing.
    EXPECT_EQ(folder.read("0001.txt"),
              "Link ID : LAGOS-1   Local Modem 1\n"
              " Auto Log at 12/12/2026 12:10:00\n"
              "CID : QRV-710 SN 0042\n"
              "Glbl: " + std::string(27, 'A') + "\n"
              "Glbl: " + std::string(51, 'B') + "\n"
              "Unit: OK\n"
              "TX  : Tx traffic OK\n"
              "RX  : Rx traffic OK\n"
              "ONet: OK\n"
              "LogE: 05 Mar 2001  14:03:22  Unit fault, PSU fault, 12V\n"
              "LogE: 05 Mar 2001  14:10:00  Unit clear, PSU fault, 12V\n"
              "LogE: 05 Mar 2001  15:00:00  Log cleared\n");
    // The logging notice is the only modal screen opened, so it is index 0.
    ASSERT_EQ(dialogs.modalScreens.size(), 1u) << "the logging notice was shown";
    EXPECT_TRUE(dialogs.modalScreens[0]->CloseRequested) << "and closed when the log ended";

    // Never twice in one minute; again at the next ten minutes, without a second header.
    const std::string once = folder.read("0001.txt");
    while (clock.now.minute == 10) Tick();
    // The clock stays in minute 10 after the log, and the file is unchanged.
    EXPECT_EQ(folder.read("0001.txt"), once);
    // A later RNE? is answered "*" at once, so the 12:20 log has no event lines.
    rneRounds = 1;
    // Ticks past 12:20 into minute 21, with a cap so a failing run ends.
    for (int i = 0; i < 20000 && clock.now.minute < 21; ++i) Tick();
    const std::string twice = folder.read("0001.txt");
    EXPECT_NE(twice.find(" Auto Log at 12/12/2026 12:20:00\n"), std::string::npos);
    // Searching from position 1 skips the header at the start, so a second "Link ID" anywhere else
    // would be found.
    EXPECT_EQ(twice.find("Link ID", 1), std::string::npos);
    EXPECT_EQ(twice.find("Stat:"), std::string::npos) << "this unit refuses RNS?: no statistics lines";
}

TEST_F(AutoLogTest, AnEventAnswerCutShortWritesOnlyItsWholeEntries)
{
    // The second entry breaks off inside its date: it is no entry, and nothing of it is written.
    link.answer = [this, old = link.answer](const std::string& address, const std::string& command) -> std::string {
        // The answer stops partway into the second entry's date. Only the first entry is whole.
        if (address == "0001" && command == "RNE?") return rneRounds++ == 0 ? "=5F12050301140322,C120503" : "*";
        return old(address, command);
    };
    // First waits for the cycle to reach LogStart, then waits for logging to end. Both waits are
    // capped.
    for (int i = 0; i < 200 && top->Poll.Step < CycleStep::LogStart; ++i) Tick();
    for (int i = 0; i < 400 && top->Poll.LoggingInProgress; ++i) Tick();
    ASSERT_FALSE(top->Poll.LoggingInProgress);
    const std::string log = folder.read("0001.txt");
    EXPECT_NE(log.find("LogE: 05 Mar 2001  14:03:22  Unit fault, PSU fault, 12V\n"), std::string::npos) << log;
    // find and rfind agree only when "LogE:" appears once. Together with the check above, that
    // means exactly one event line.
    EXPECT_EQ(log.find("LogE:"), log.rfind("LogE:")) << "one event line only:\n" << log;
}

TEST_F(AutoLogTest, AnAnswerOfEmptySlotsIsReadAndTheNextAnswerStillLogged)
{
    // Five empty slots are entries read, not the end of the log: the entry after them is kept.
    link.answer = [this, old = link.answer](const std::string& address, const std::string& command) -> std::string {
        if (address == "0001" && command == "RNE?") {
            const std::string empty = "000000000000000,";
            const int round = rneRounds++;
            // Round 0 holds five all-zero slots, round 1 holds one entry, and round 2 is the
            // refusal that ends the reading.
            if (round == 0) return "=5" + empty + empty + empty + empty + empty;
            return round == 1 ? "=1C12050301141000," : "*";
        }
        return old(address, command);
    };
    for (int i = 0; i < 200 && top->Poll.Step < CycleStep::LogStart; ++i) Tick();
    for (int i = 0; i < 400 && top->Poll.LoggingInProgress; ++i) Tick();
    ASSERT_FALSE(top->Poll.LoggingInProgress);
    const std::string log = folder.read("0001.txt");
    EXPECT_NE(log.find("LogE: 05 Mar 2001  14:10:00  Unit clear, PSU fault, 12V\n"), std::string::npos) << log;
    // Three RNE? questions were asked: the empty slots did not stop the reading, only the "*" did.
    EXPECT_EQ(rneRounds, 3) << "asked until the refusal";
}

// The link logs of the logged modems and the capture file while capture is on
// are what the main window tells the file boxes to refuse.
TEST_F(AutoLogTest, TheLinkLogsAndTheCaptureFileInUseAreRefusedByTheFileBoxes)
{
    // Modem 2 of link 1's local end, so both of that end's modems are logged.
    top->Table[1].Modem2Addr = "0011";
    top->Table[2].Modem1Addr = "0002";
    // Record 5 belongs to link 3, whose ends are not marked "Log", so neither of its units is in
    // the list.
    top->Table[5].Modem1Addr = "0005"; // link 3, not logged
    top->Table[5].Trans1Addr = "0006";
    FilesInUse now = top->ProgramFilesInUse();
    // The order is record 1's modems 1 and 2, then record 2's modem 1. Link 1's distant end is
    // logged with its local end.
    EXPECT_EQ(now.linkLogs, (std::vector<std::string>{"0001", "0011", "0002"}));
    EXPECT_FALSE(now.captureOn);
    // Capture on adds the capture file to the list of files in use.
    link.captureOn = true;
    EXPECT_TRUE(top->ProgramFilesInUse().captureOn);

    // The link log already exists on disk, as it would after a log.
    folder.write("0001.txt", "Link ID : LAGOS-1   Local Modem 1\n");
    // The scripted file box refuses whatever this list names, as the real box would.
    dialogs.filesInUse = top->ProgramFilesInUse();
    std::vector<std::string> chosen;
    // Each name is chosen in turn through the same request. A refused choice reaches the callback
    // as an empty path.
    for (const char* name : {"0001.txt", "CaptureM.txt", "0005.txt"}) {
        dialogs.files = {folder.file(name)};
        dialogs.ChooseFile(LogFileSpec(), [&](std::string path) { chosen.push_back(path); });
    }
    // Two names were refused: "0001.txt" and "CaptureM.txt". Each refusal opens a message saying
    // why, and the message text starts with the name.
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[0].text.rfind("\"0001.txt\" is the link log of modem 0001", 0), 0u);
    EXPECT_EQ(dialogs.messages[1].text.rfind("\"CaptureM.txt\" is the capture file", 0), 0u);
    // "0005.txt" is accepted, because record 5's link is not logged.
    EXPECT_EQ(chosen, (std::vector<std::string>{"", "", folder.file("0005.txt")})) << "a modem not logged has no link log";
}

TEST_F(AutoLogTest, AConfigurationChangeOnALoggedLinkIsEntered)
{
    // Automatic logging is off, so the only writing to the file is the change entry.
    top->Setup.AutoLog.On = false;
    clock.now = {2026, 12, 12, 12, 10, 0, 0};
    // This fault answer makes the poll ask MGC? next and write a "Change of configuration" entry.
    units["0001"]["FLT"] = "=000001";
    // Waits until three commands have gone out. The second of them is the configuration question.
    TickUntilSent(3);
    EXPECT_EQ(link.sent[1], "<0001/MGC?");
    // Two more ticks: one for the MGC? answer and one for writing the entry.
    Tick(2);
    const std::string log = folder.read("0001.txt");
    EXPECT_EQ(log, "Link ID : LAGOS-1   Local Modem 1\n"
                   " Change of configuration  12/12/2026 12:10:00\n"
                   "Glbl: " + std::string(27, 'A') + "\n"
                   "Glbl: " + std::string(55, 'B') + "\n");
}

TEST_F(AutoLogTest, AReadOnlyLinkLogIsMadeWritableAndLogged)
{
    // Capture is on, so the read-only note reaches the captured lines that the test checks below.
    link.captureOn = true;
    folder.write("0001.txt", "kept\n");
    ::chmod(folder.file("0001.txt").c_str(), 0444);
    for (int i = 0; i < 200 && top->Poll.Step < CycleStep::LogStart; ++i) Tick();
    for (int i = 0; i < 400 && top->Poll.LoggingInProgress; ++i) Tick();
    ASSERT_FALSE(top->Poll.LoggingInProgress);
    struct stat st {};
    ASSERT_EQ(::stat(folder.file("0001.txt").c_str(), &st), 0);
    EXPECT_NE(st.st_mode & 0200, 0u) << "made writable again";
    // The old text is kept, and the entry follows straight after it with no "Link ID" line before
    // it.
    EXPECT_EQ(folder.read("0001.txt").rfind("kept\n Auto Log at 12/12/2026 12:10:00\nUnit: OK\n", 0), 0u)
        << folder.read("0001.txt");
    // The capture records an "[ALog]" line naming the read-only file.
    EXPECT_NE(std::find(link.captured.begin(), link.captured.end(),
                        std::pair<std::string, std::string>{"[ALog]", "file is ReadOnly: 0001.txt"}),
              link.captured.end());
}

TEST_F(AutoLogTest, AReadOnlyLinkLogThatStaysReadOnlyIsSkipped)
{
    // A file whose permissions nobody, the superuser included, can change: the
    // unit's link log stands for one on a file system mounted read-only.
    link.captureOn = true;
    // A link to "/proc/self/stat": chmod cannot make it writable, so the unit must be skipped.
    ASSERT_EQ(::symlink("/proc/self/stat", folder.file("0001.txt").c_str()), 0);
    for (int i = 0; i < 200 && top->Poll.Step < CycleStep::LogStart; ++i) Tick();
    ASSERT_TRUE(top->Poll.LoggingInProgress);
    // Commands sent after this point belong to the log of the skipped unit. Only polls of it may
    // appear among them.
    const std::size_t before = link.sent.size();
    for (int i = 0; i < 400 && top->Poll.LoggingInProgress; ++i) Tick();
    ASSERT_FALSE(top->Poll.LoggingInProgress) << "the log ended";
    for (std::size_t i = before; i < link.sent.size(); ++i)
        EXPECT_EQ(link.sent[i], "<0001/FLT?") << "nothing but polling asks the skipped unit";
    EXPECT_NE(std::find(link.captured.begin(), link.captured.end(),
                        std::pair<std::string, std::string>{"[ALog]", "file is ReadOnly: 0001.txt"}),
              link.captured.end());
    // Skipping the unit opens no message box.
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.LastText();
    TickUntilSent(link.sent.size() + 2);
    EXPECT_EQ(link.LastSent(), "<0001/FLT?") << "polling goes on";
}

TEST_F(AutoLogTest, AUnitThatNeverEndsItsLogsIsLeftAfterTwoHundredRounds)
{
    // Every answer holds an entry, so the unit never says it has no more.
    const std::string event = "F12050301140322";            // unit fault, PSU 12V, 05/03/01 14:03:22
    const std::string stats = "12345678901234050301140322"; // figures, 05/03/01 14:03:22
    // Each RNE? answer holds one entry and four all-zero slots. Each RNS? answer holds one figures
    // entry and four all-zero slots. No answer is ever the refusal "*".
    link.answer = [&, old = link.answer](const std::string& address, const std::string& command) -> std::string {
        const std::string none = "," + std::string(15, '0');
        if (address == "0001" && command == "RNE?") return "=5" + event + none + none + none + none;
        if (address == "0001" && command == "RNS?")
            return "=5" + stats + "," + std::string(26, '0') + "," + std::string(26, '0') + ","
                   + std::string(26, '0') + "," + std::string(26, '0');
        return old(address, command);
    };
    for (int i = 0; i < 200 && top->Poll.Step < CycleStep::LogStart; ++i) Tick();
    // The cap of 4000 ticks leaves room for 200 rounds of both questions.
    for (int i = 0; i < 4000 && top->Poll.LoggingInProgress; ++i) Tick();
    ASSERT_FALSE(top->Poll.LoggingInProgress) << "the log ended";
    // Exactly 200 of each question: the log gives up on this unit after 200 rounds.
    EXPECT_EQ(std::count(link.sent.begin(), link.sent.end(), "<0001/RNE?"), 200);
    EXPECT_EQ(std::count(link.sent.begin(), link.sent.end(), "<0001/RNS?"), 200);
    const std::string log = folder.read("0001.txt");
    std::size_t events = 0, figures = 0;
    // Counts each occurrence of the line; ++at steps past the match just found.
    for (std::size_t at = 0; (at = log.find("LogE: 05 Mar 2001  14:03:22  Unit fault, PSU fault, 12V\n", at)) != std::string::npos; ++at)
        ++events;
    for (std::size_t at = 0; (at = log.find("Stat: 05 Mar 2001  14:03:22  1234 5678 901 234\n", at)) != std::string::npos; ++at)
        ++figures;
    // One event line and one figures line for each of the 200 answers.
    EXPECT_EQ(events, 200u);
    EXPECT_EQ(figures, 200u);
    TickUntilSent(link.sent.size() + 1);
    EXPECT_EQ(link.LastSent(), "<0001/FLT?") << "polling goes on";
}

TEST_F(AutoLogTest, PollingResumesAtTheEndItWasPollingWhenTheLogBegan)
{
    // Off while polling starts, so no log begins before record 5 is reached.
    top->Setup.AutoLog.On = false;
    for (const char* a : {"0003", "0005", "0006"}) Modem(a, "=000000");
    top->Table[3].Modem1Addr = "0003";
    top->Table[5].Modem1Addr = "0005";
    top->Table[5].Modem2Addr = "0006";
    Start();
    // Ticks until record 5's modem 1 has just been polled, with its modem 2 still to come.
    for (int i = 0; i < 400 && link.LastSent() != "<0005/FLT?"; ++i) Tick();
    ASSERT_EQ(link.LastSent(), "<0005/FLT?");
    clock.now = {2026, 12, 12, 12, 10, 0, 0};
    // The clock is already at the due minute, so switching logging on starts a log straight away.
    top->Setup.AutoLog.On = true;
    for (int i = 0; i < 20 && !top->Poll.LoggingInProgress; ++i) Tick();
    ASSERT_TRUE(top->Poll.LoggingInProgress) << "the log began with record 5 half polled";
    for (int i = 0; i < 400 && top->Poll.LoggingInProgress; ++i) Tick();
    const std::size_t logged = link.sent.size();
    TickUntilSent(logged + 3);
    // After the log, polling resumes at record 5's first modem, then its second, then record 1.
    EXPECT_EQ(std::vector<std::string>(link.sent.begin() + static_cast<long>(logged), link.sent.end()),
              (std::vector<std::string>{"<0005/FLT?", "<0006/FLT?", "<0001/FLT?"}))
        << "record 5 polled afresh, not skipped for a round";
}

// The same fixture, under its own name, for the tests about what waits on a running log.
class AutoLogGateTest : public AutoLogTest {};

TEST_F(AutoLogGateTest, AnOperatorRequestWaitsUntilTheLogHasEnded)
{
    for (int i = 0; i < 200 && top->Poll.Step < CycleStep::LogStart; ++i) Tick();
    ASSERT_TRUE(top->Poll.LoggingInProgress);
    // An operator request made while the log is running.
    top->LocalDblClick(1);
    Tick(2);
    // The cycle stays on Summary, and the key-pressed notice shows that the request waits.
    EXPECT_EQ(top->Poll.State, PollState::Summary) << "the log is not abandoned";
    EXPECT_TRUE(top->KeyPressedBox.Visible);
    for (int i = 0; i < 400 && top->Poll.LoggingInProgress; ++i) Tick();
    EXPECT_FALSE(top->Poll.LoggingInProgress);
    // The logging notice is closed when the log ends.
    EXPECT_TRUE(notice.CloseRequested);
    Tick(2);
    // Once the log is over, the waiting request opens the link.
    EXPECT_EQ(top->Poll.State, PollState::OneLink);
}

TEST_F(AutoLogGateTest, TheNoticeCannotBeClosedWhileTheLogRuns)
{
    for (int i = 0; i < 200 && top->Poll.Step < CycleStep::LogStart; ++i) Tick();
    ASSERT_TRUE(notice.OnCloseQuery);
    // Closing is refused while the log is running.
    EXPECT_FALSE(notice.OnCloseQuery());
}


} // namespace
} // namespace kestro

