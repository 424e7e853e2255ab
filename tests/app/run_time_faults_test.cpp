// What a night of polling does to the program's port and files: the adapter
// pulled while the summary polls or a link is logged, hostile bytes between the
// replies, and a disk that fills up under the link log, the capture file and the
// set-up file. Real pseudo-terminals and real files throughout.
#include "tests/app/main_window_fixture.h"
#include "tests/app/watched_comms.h"
#include "tests/common/guards.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <atomic>
#include <iostream>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <linux/capability.h>
#include <poll.h>
#include <pty.h>
#include <optional>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

#include "app/detail_screens.h"
#include "screens/common/step_engine.h"
#include "sim/simulator_port.h"
#include "support/files.h"
#include "support/support6.h"
#include "system/setup_files.h"

namespace kestro {
namespace {

using test::DiskFullPast;
using test::WithoutOverridingPermissions;

// An empty text also counts as ending on a whole line, so a file left empty passes. Otherwise the
// last character must be a newline, which shows that no line was cut partway.
bool EndsOnAWholeLine(const std::string& text) { return text.empty() || text.back() == '\n'; }

// Counts the messages whose text contains `part`, one per message however often it occurs there.
// The tests use it to check that a failure was reported once, not once per failed write.
int MessagesContaining(const test::ScriptedDialogs& d, const std::string& part)
{
    int n = 0;
    for (const auto& m : d.messages) n += m.text.find(part) != std::string::npos ? 1 : 0;
    return n;
}

// ---- The disk fills up ----------------------------------------------------------------------

class FullDiskLinkLog : public test::MainWindowTest {
protected:
    // Sets up link 1: end 1 has the modem 0001 named LAGOS-1, end 2 has a text, and automatic
    // logging is on at the first interval and offset indexes. The clock starts one second before
    // 12:10, so the first log falls due almost at once.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        top->Table[1].Modem1Addr = "0001";
        top->Table[1].EndId = "LAGOS-1";
        top->Table[2].EndText = "Log";
        top->Setup.AutoLog.On = true;
        top->Setup.AutoLog.IntervalIndex = 0; // every ten minutes
        top->Setup.AutoLog.OffsetIndex = 0;
        Modem("0001", "=000000");
        clock.now = {2026, 12, 12, 12, 9, 59, 0};
    }
    // Ticks until the cycle reaches the log step, then until the log is no longer in progress.
    // Each loop stops after 4000 ticks, so a log that never starts or never ends fails the later
    // checks instead of hanging the test.
    void RunOneLog()
    {
        for (int i = 0; i < 4000 && top->Poll.Step < CycleStep::LogStart; ++i) Tick();
        for (int i = 0; i < 4000 && top->Poll.LoggingInProgress; ++i) Tick();
    }
};

TEST_F(FullDiskLinkLog, LinesThatDoNotFitLeaveNoTornLineAndTheNextLogIsWhole)
{
    // This earlier log is the base from which DiskFullPast below allows ten more bytes.
    const std::string kept = "Link ID : LAGOS-1   Local Modem 1\n Auto Log at 12/12/2026 12:00:00\nUnit: OK\n";
    folder.write("0001.txt", kept);
    Start();
    {
        // Room for ten more bytes: the log's first line (33 characters) is cut inside.
        DiskFullPast full(kept.size() + 10);
        RunOneLog();
        // Still full: a configuration change entered afterwards is told of in its turn.
        units["0001"]["MGC"] = "=" + std::string(82, 'A');
        units["0001"]["FLT"] = "=000001";
        // Ticks, at most 400 times, until "<0001/MGC?" is the last command sent. The earlier fault
        // reply is then restored, and two more ticks run while the disk is still full.
        for (int i = 0; i < 400 && link.LastSent() != "<0001/MGC?"; ++i) Tick();
        units["0001"]["FLT"] = "=000000";
        Tick(2);
    }
    const std::string after = folder.read("0001.txt");
    // The first kept.size() bytes must be the earlier log unchanged; anything after them is what
    // fitted of the later writes.
    EXPECT_EQ(after.substr(0, kept.size()), kept) << "what was written before is intact";
    EXPECT_TRUE(EndsOnAWholeLine(after)) << after;
    // Exactly two messages may name the file: one for the log that did not fit and one for the
    // later entry, not one per failed line.
    EXPECT_EQ(MessagesContaining(dialogs, "0001.txt"), 2) << "one message for the whole log, one for the entry";
    EXPECT_NE(dialogs.LastText().find("largest size"), std::string::npos) << dialogs.LastText();

    // Polling went on, and the next log, with room again, is written whole.
    const std::size_t sent = link.sent.size();
    // Comparing link.sent before and after ten ticks shows that polling went on sending commands
    // after the write failures.
    Tick(10);
    EXPECT_GT(link.sent.size(), sent);
    // Advances until the clock's minute reaches 20, the next ten-minute log time, capped at 20000
    // ticks.
    for (int i = 0; i < 20000 && clock.now.minute < 20; ++i) Tick();
    RunOneLog();
    const std::string later = folder.read("0001.txt");
    // The 12:20 log must be present whole, from its time line through the TX line. The next check
    // shows it was appended after what the file already held.
    EXPECT_NE(later.find(" Auto Log at 12/12/2026 12:20:00\nUnit: OK\nTX  : Tx traffic OK\n"), std::string::npos)
        << later;
    EXPECT_EQ(later.substr(0, after.size()), after);
}

TEST_F(FullDiskLinkLog, ALogLeftEmptyByAFullDiskGetsItsHeadingOnceThereIsRoom)
{
    Start();
    {
        DiskFullPast full(0); // not even the heading fits: the file is made, and left empty
        RunOneLog();
    }
    // The file exists but holds nothing: creating it succeeded while every byte written failed.
    ASSERT_TRUE(folder.exists("0001.txt"));
    EXPECT_EQ(folder.read("0001.txt"), "");
    for (int i = 0; i < 20000 && clock.now.minute < 20; ++i) Tick();
    RunOneLog();
    const std::string later = folder.read("0001.txt");
    // rfind(..., 0) == 0 tests that the file begins with the heading. So the heading is written at
    // the first log with room, even though the file already existed.
    EXPECT_EQ(later.rfind("Link ID : LAGOS-1   Local Modem 1\n Auto Log at 12/12/2026 12:20:00\n", 0), 0u) << later;
}

TEST(FullDisk, CaptureStopsOnAWholeLineWithOneMessage)
{
    test::TempFolder folder;
    test::ScriptedDialogs dialogs;
    FakeClock clock;
    ScopedClock useClock{clock};
    // The fake clock fixes the time carried by capture lines. OnCaptureStopped counts each time
    // capture is turned off.
    clock.Set(3, 0, 0);
    TSerialComms comms(dialogs);
    int stopped = 0;
    comms.OnCaptureStopped = [&] { ++stopped; };
    comms.ToggleCaptureFile("CaptureM.txt");
    comms.WriteCapture("<0001/FLT?\r", "[out]");
    // What the first write left in the file is the base from which ten more bytes are allowed.
    const std::string kept = folder.read("CaptureM.txt");
    {
        DiskFullPast full(kept.size() + 10);
        comms.WriteCapture(">0001/FLT=0000000\r\n", "[ in]");
        comms.WriteCapture("<0002/FLT?\r", "[out]");
    }
    // The reply does not fit in ten bytes, so none of it stays and the next outgoing line is not
    // written either. The file ends as it was before, with capture off after one stop callback and
    // one message.
    EXPECT_EQ(folder.read("CaptureM.txt"), kept);
    EXPECT_FALSE(comms.CaptureOn());
    EXPECT_EQ(stopped, 1);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.LastText().find("Capture has been turned off"), std::string::npos);
}

TEST(FullDisk, APrintedLineThatDoesNotFitLeavesNoPartOfIt)
{
    test::TempFolder folder;
    const test::ScopedPrinting restored;
    // Printing is reset to a default PrintState for this test, while the ScopedPrinting object
    // lives for the test's scope.
    Printing() = PrintState{};
    folder.write("PrintLog.txt", "earlier");
    {
        DiskFullPast full(10);
        PrintLine("a line longer than the room left");
    }
    PrintLine("next");
    // The separator comes before "next" and nothing follows it. Nothing of the long line appears
    // between "earlier" and the separator.
    EXPECT_EQ(folder.read("PrintLog.txt"), "earlier\r\nnext");
}

TEST(FullDisk, ASetUpSaveThatDoesNotFitLeavesThePreviousFile)
{
    test::TempFolder folder;
    DeviceTable table;
    AutoLogSettings alog;
    table[1].Modem1Addr = "0001";
    std::string error;
    // A first save with room; its bytes are read back as `before` for the later comparison.
    ASSERT_TRUE(SaveSetup(DefaultSetupFile, table, alog, error)) << error;
    const std::string path = SetupFilePath(DefaultSetupFile);
    std::string before;
    ASSERT_TRUE(ReadFile(path, before, error));

    table[1].Modem1Addr = "0002";
    table[3].Modem1Addr = "0003";
    {
        // Only half the earlier file's size is allowed, so the new save, which carries more
        // addresses, cannot be written in full.
        DiskFullPast full(before.size() / 2);
        EXPECT_FALSE(SaveSetup(DefaultSetupFile, table, alog, error));
    }
    EXPECT_NE(error.find("The previous file is unchanged"), std::string::npos) << error;
    std::string after;
    ASSERT_TRUE(ReadFile(path, after, error));
    EXPECT_EQ(after, before);
    // The save writes through a ".tmp" file beside the set-up file, and after the failure that
    // file must not remain.
    EXPECT_FALSE(FileExists(path + ".tmp")) << "no half-written file is left beside it";
}

TEST(ReadOnlyFolder, FilesThereAreKeptAndWhatCannotBeWrittenSaysSo)
{
    test::TempFolder folder;
    test::ScriptedDialogs dialogs;
    FakeClock clock;
    ScopedClock useClock{clock};
    clock.now = {2026, 12, 12, 3, 0, 0, 0};
    DeviceTable table;
    AutoLogSettings alog;
    table[1].Modem1Addr = "0001";
    std::string error;
    ASSERT_TRUE(SaveSetup(DefaultSetupFile, table, alog, error)) << error;
    const std::string setup = folder.read(" SysSetup.txt");
    folder.write("0001.txt", "kept\n");
    ::chmod(folder.path().c_str(), 0555);
    // Held in an optional so it can be ended before the folder's mode is put back at the end of
    // the test.
    std::optional<WithoutOverridingPermissions> asOperator(std::in_place);

    // The set-up file is replaced through a new file beside it: refused, the old one kept.
    table[1].Modem1Addr = "0002";
    EXPECT_FALSE(SaveSetup(DefaultSetupFile, table, alog, error));
    EXPECT_NE(error.find("permission denied. The previous file is unchanged"), std::string::npos) << error;
    EXPECT_EQ(folder.read(" SysSetup.txt"), setup);
    // A link log that exists still takes its lines; a new one cannot be made.
    EXPECT_TRUE(AppendToFile(folder.file("0001.txt"), "more\n", error)) << error;
    EXPECT_FALSE(AppendToFile(folder.file("0002.txt"), "new\n", error));
    EXPECT_NE(error.find("permission denied"), std::string::npos) << error;
    // A capture file that cannot be made says so once and stays off.
    TSerialComms comms(dialogs);
    comms.ToggleCaptureFile("CaptureM.txt");
    EXPECT_FALSE(comms.CaptureOn());
    EXPECT_EQ(dialogs.messages.size(), 1u);
    EXPECT_FALSE(folder.exists("CaptureM.txt"));
    EXPECT_FALSE(folder.exists("0002.txt"));
    asOperator.reset();
    ::chmod(folder.path().c_str(), 0755);
    EXPECT_EQ(folder.read("0001.txt"), "kept\nmore\n");
}

// ---- The port at run time -------------------------------------------------------------------

// The main window over the real serial layer: COM8 is a pseudo-terminal, the
// ticks advance a fake clock, and each tick first lets the serial thread deliver
// whatever the line still owes.
class PortAtRunTime : public ::testing::Test {
protected:
    test::TempFolder folder;
    test::ScriptedDialogs dialogs;
    FakeClock clock;
    ScopedClock useClock{clock};
    // Holds the environment variable that OpenFromComms sets to the device path before the dialog
    // opens COM8.
    test::ScopedEnv com8{"KESTRO_COM8"};
    test::WatchedComms comms{dialogs};
    std::unique_ptr<TTopModule> top;

    // Starts the clock at 12:00:30 and builds the main window over the watched comms, which are
    // passed as both of its first two arguments. Link 1 gets four unit addresses, and the set of
    // active units is then recomputed.
    void SetUp() override
    {
        clock.now = {2026, 12, 12, 12, 0, 30, 0};
        top = std::make_unique<TTopModule>(comms, comms, dialogs, "kestro");
        top->FormActivate();
        auto& rec = top->Table[1];
        rec.Modem1Addr = "1100";
        rec.Modem2Addr = "1101";
        rec.Trans1Addr = "1102";
        rec.Trans2Addr = "1103";
        top->RecomputeSystemActive();
    }
    void TearDown() override
    {
        // The window is destroyed before the serial port is closed.
        top.reset();
        comms.Serial1.SetActive(false);
    }

    // The operator opens COM8 (now at `device`) from the comms dialog.
    void OpenFromComms(const std::string& device)
    {
        // Points COM8 at the given device, then works the dialog as an operator would: open it,
        // choose port 8, open the port, and run its timer twice. The port must then be active;
        // Label7's caption is shown if it is not.
        com8.Set(device);
        top->BtnIOparam.OnClick();
        comms.CommPortBox.Select("8");
        comms.CommPortBoxChange();
        comms.BtnOpenComPortClick();
        comms.Timer1Timer();
        comms.Timer1Timer();
        ASSERT_TRUE(comms.Serial1.Active()) << comms.Label7.Caption;
        dialogs.CloseModal(ui::ModalResult::OK);
        // An empty count source leaves nothing to wait on for a plain device. The overload below
        // then installs the simulator's counts.
        comms.Watch(std::function<test::WatchedComms::LineCounts()>{});
    }
    // ... with the simulated station there, whose counts the ticks wait on.
    void OpenFromComms(const sim::SimulatorPort& line)
    {
        OpenFromComms(line.slavePath());
        comms.Watch(line);
    }
    void Tick()
    {
        // Noise may come in first: the answer of the unit asked, or a line with nothing more to give.
        comms.WaitUntil([&] {
            return !top->Engine.Busy || comms.RxText().rfind(">" + top->Engine.CurrentAddress, 0) == 0
                || comms.LineSettled();
        });
        // Each tick advances the fake clock by 50 ms, then runs the window's timer once.
        clock.Advance(50);
        top->Timer1Timer();
    }
    bool TickUntil(const std::function<bool()>& done, int limit = 3000)
    {
        // Stops early once done() holds and returns its final value. The caller therefore sees
        // false only when the limit, 3000 ticks by default, ran out first.
        for (int i = 0; i < limit && !done(); ++i) Tick();
        return done();
    }
    bool AllShow(Colour c)
    {
        // True only if every unit of record 1 shows colour c.
        for (Unit u : kestro::AllUnits)
            if (top->Table[1].ColourOf(u) != c) return false;
        return true;
    }
};

TEST_F(PortAtRunTime, ThePortVanishesWhilePollingAndPollingResumesWhenReopened)
{
    sim::SimulatorPort line{sim::Station::Default()};
    std::string error;
    ASSERT_TRUE(line.Start({.baud = 0}, &error)) << error;
    OpenFromComms(line);
    ASSERT_TRUE(TickUntil([&] { return AllShow(Colours::Lime); }));

    line.Stop(); // the adapter is pulled
    // Waits up to 200 ticks for the comms to report the port lost once the simulator stops.
    ASSERT_TRUE(TickUntil([&] { return comms.PortLost(); }, 200));
    EXPECT_TRUE(TickUntil([&] { return AllShow(Colours::Blue); })) << "the units show that they went silent";
    // Two hundred more ticks against the lost port must not add a second message.
    for (int i = 0; i < 200; ++i) Tick();
    EXPECT_EQ(dialogs.messages.size(), 1u) << "one message, however many commands fail";
    EXPECT_NE(dialogs.LastText().find("has stopped working"), std::string::npos);
    EXPECT_EQ(top->LblPortState.Caption, "Port lost: choose <Comms> to open it again");

    // A new simulator stands for the adapter plugged back in. Reopening it clears the port
    // caption, and polling turns the units lime again with no new message.
    sim::SimulatorPort back{sim::Station::Default()};
    ASSERT_TRUE(back.Start({.baud = 0}, &error)) << error;
    OpenFromComms(back);
    EXPECT_EQ(top->LblPortState.Caption, "");
    EXPECT_TRUE(TickUntil([&] { return AllShow(Colours::Lime); }));
    EXPECT_GE(back.CommandsReceived(), 4);
    EXPECT_EQ(dialogs.messages.size(), 1u);
}

TEST_F(PortAtRunTime, ThePortVanishesDuringAnAutomaticLogWhichEndsAndKeepsItsLines)
{
    top->Table[1].EndId = "LAGOS-1";
    top->Table[2].EndText = "Log";
    top->Setup.AutoLog.On = true;
    top->Setup.AutoLog.IntervalIndex = 0;
    top->Setup.AutoLog.OffsetIndex = 0;
    folder.write("1100.txt", "Link ID : LAGOS-1   Local Modem 1\n");
    clock.now = {2026, 12, 12, 12, 9, 59, 0};
    sim::SimulatorPort line{sim::Station::Default()};
    std::string error;
    ASSERT_TRUE(line.Start({.baud = 0}, &error)) << error;
    OpenFromComms(line);
    // The log should start within 4000 ticks. The next wait makes sure at least one unit line is
    // in the file before the line is lost.
    ASSERT_TRUE(TickUntil([&] { return top->Poll.LoggingInProgress; }, 4000));
    ASSERT_TRUE(TickUntil([&] { return folder.read("1100.txt").find("Unit: ") != std::string::npos; }));
    const std::string before = folder.read("1100.txt");

    line.Stop();
    // Allows up to 6000 ticks for the log to end once the line is gone.
    EXPECT_TRUE(TickUntil([&] { return !top->Poll.LoggingInProgress; }, 6000)) << "the log gives up, it does not hang";
    const std::string after = folder.read("1100.txt");
    // The lines written before the loss stay unchanged, and whatever followed them ends on a
    // newline.
    EXPECT_EQ(after.substr(0, before.size()), before);
    EXPECT_TRUE(EndsOnAWholeLine(after));
    EXPECT_EQ(MessagesContaining(dialogs, "has stopped working"), 1);

    sim::SimulatorPort back{sim::Station::Default()};
    ASSERT_TRUE(back.Start({.baud = 0}, &error)) << error;
    OpenFromComms(back);
    EXPECT_TRUE(TickUntil([&] { return AllShow(Colours::Lime); }));
}

TEST_F(PortAtRunTime, ThePortVanishesUnderAnOpenDetailScreen)
{
    // Installs the factory that opens detail screens, and gives record SwitchRecord(1) an address
    // so Switch1 is polled too.
    top->MakeDetailScreen = MakeDetailScreen(comms, dialogs);
    top->Table[SwitchRecord(1)].Modem1Addr = "1000";
    top->RecomputeSystemActive();
    sim::SimulatorPort line{sim::Station::Default()};
    std::string error;
    ASSERT_TRUE(line.Start({.baud = 0}, &error)) << error;
    OpenFromComms(line);
    ASSERT_TRUE(TickUntil([&] { return top->Switch1.Color == Colours::Lime; }));

    top->Switch1.OnDblClick();
    ASSERT_TRUE(TickUntil([&] { return top->DetailScreen() != nullptr; }, 100));
    // The detail screen must be a StepScreen so that its timers can be driven here.
    auto* screen = dynamic_cast<StepScreen*>(top->DetailScreen().get());
    ASSERT_NE(screen, nullptr);
    // Ticks the detail screen instead of the main window: waits on the serial side, advances 50 ms
    // and runs Timer2. The modal box's timer runs only while it is enabled.
    auto tickScreen = [&] {
        comms.WaitUntil();
        clock.Advance(50);
        screen->Timer2Timer();
        if (screen->TimerModalBox.Enabled) screen->TimerModalBoxTimer();
    };
    for (int i = 0; i < 200 && screen->StatusColour != Colours::Lime; ++i) tickScreen();
    ASSERT_EQ(screen->StatusColour, Colours::Lime) << "the screen talks to the switch";

    line.Stop();
    // Within 400 screen ticks after the loss, the only message must be the one saying the port
    // stopped working.
    for (int i = 0; i < 400; ++i) tickScreen();
    EXPECT_EQ(MessagesContaining(dialogs, "has stopped working"), 1);
    EXPECT_EQ(dialogs.messages.size(), 1u) << dialogs.LastText();
    EXPECT_NE(screen->StatusColour, Colours::Lime) << "the screen shows that the switch no longer answers";

    // The operator closes the screen and opens the port again from the main window.
    dialogs.CloseModal(ui::ModalResult::OK);
    EXPECT_EQ(top->DetailScreen(), nullptr);
    // Switch1 is set back to gray, so the final wait shows that polling turned it lime again after
    // reopening.
    top->Switch1.Color = Colours::Gray;
    sim::SimulatorPort back{sim::Station::Default()};
    ASSERT_TRUE(back.Start({.baud = 0}, &error)) << error;
    OpenFromComms(back);
    EXPECT_TRUE(TickUntil([&] { return AllShow(Colours::Lime) && top->Switch1.Color == Colours::Lime; }));
}

// A line that answers through the station but puts hostile bytes before each reply.
class NoisyLine {
public:
    // The three kinds of noise are 200 random bytes, a '>' followed by 6000 'A's and no end, or 64
    // NUL bytes.
    enum class Junk { RandomBytes, EndlessLine, Nuls };

    // Opens a pseudo-terminal pair and sets the slave to raw mode so bytes pass unchanged. The
    // slave's name is kept as the path the program opens, and a thread starts answering on the
    // master. If openpty fails, the path stays empty and no thread starts, which the test checks
    // through path().
    explicit NoisyLine(Junk junk) : station_(sim::Station::Default()), junk_(junk)
    {
        char name[256] = {};
        if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0) return;
        termios t {};
        ::tcgetattr(slave_, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(slave_, TCSANOW, &t);
        path_ = name;
        thread_ = std::thread([this] { Run(); });
    }
    // Stops and joins the thread before closing the descriptors it reads and writes.
    ~NoisyLine()
    {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (master_ >= 0) ::close(master_);
        if (slave_ >= 0) ::close(slave_);
    }
    const std::string& path() const { return path_; }

private:
    std::string JunkBytes()
    {
        std::string j;
        switch (junk_) {
        case Junk::RandomBytes:
            // The random bytes come from rng_, seeded with 13, so each run sends the same noise.
            for (int i = 0; i < 200; ++i) j += static_cast<char>(rng_() & 0xFF);
            break;
        case Junk::EndlessLine: // a babbling unit: a start character and no end, far past any message
            j = ">" + std::string(6000, 'A');
            break;
        case Junk::Nuls:
            j = std::string(64, '\0');
            break;
        }
        return j;
    }
    // Polls the master with a 20 ms timeout, so stop_ is checked at least that often. Bytes read
    // are split into commands, and each command is answered with noise followed by the station's
    // reply.
    void Run()
    {
        sim::FrameSplitter split;
        char buf[512];
        while (!stop_) {
            pollfd p{master_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            const ssize_t n = ::read(master_, buf, sizeof buf);
            if (n <= 0) continue;
            for (const auto& cmd : split.Feed(std::string(buf, static_cast<std::size_t>(n)))) {
                const std::string out = JunkBytes() + station_.Exchange(cmd).bytes;
                std::size_t done = 0;
                // Writes in a loop because a write may take only part of the bytes. When a write
                // takes nothing, the loop sleeps 1 ms and retries, and it gives up once stop_ is
                // set.
                while (done < out.size() && !stop_) {
                    const ssize_t w = ::write(master_, out.data() + done, out.size() - done);
                    if (w > 0) done += static_cast<std::size_t>(w);
                    else ::usleep(1000);
                }
            }
        }
    }

    sim::Station station_;
    Junk junk_;
    std::mt19937 rng_{13};
    // -1 marks a descriptor that was never opened; the destructor closes only those at 0 or above.
    int master_ = -1, slave_ = -1;
    std::string path_;
    std::thread thread_;
    // Atomic because the destructor sets it on the test's thread while Run reads it on the line's
    // thread.
    std::atomic<bool> stop_{false};
};

TEST_F(PortAtRunTime, NoiseBetweenRepliesNeitherStopsPollingNorColoursAUnitWrongly)
{
    // Each kind of noise gets a fresh line and its own capture, and failures are traced by the
    // enum's value.
    for (auto junk : {NoisyLine::Junk::RandomBytes, NoisyLine::Junk::EndlessLine, NoisyLine::Junk::Nuls}) {
        SCOPED_TRACE(static_cast<int>(junk));
        NoisyLine line(junk);
        ASSERT_FALSE(line.path().empty());
        for (Unit u : kestro::AllUnits) top->Table[1].ColourOf(u) = Colours::Gray;
        OpenFromComms(line.path());
        comms.ToggleCaptureFile("CaptureM.txt");
        // Three whole rounds through the noise: every unit answered and read as healthy.
        for (int round = 0; round < 3; ++round) {
            // Every unit starts each round gray and may only stay gray or turn lime. Any other
            // colour ends the round early and fails the check after it.
            for (Unit u : kestro::AllUnits) top->Table[1].ColourOf(u) = Colours::Gray;
            bool wrong = false;
            for (int i = 0; i < 600 && !wrong && !AllShow(Colours::Lime); ++i) {
                Tick();
                for (Unit u : kestro::AllUnits)
                    wrong = wrong || (top->Table[1].ColourOf(u) != Colours::Gray && top->Table[1].ColourOf(u) != Colours::Lime);
            }
            EXPECT_TRUE(AllShow(Colours::Lime)) << "round " << round;
        }
        EXPECT_TRUE(dialogs.messages.empty()) << dialogs.LastText();
        // On failure the capture file is printed to show what the line carried.
        if (HasFailure()) std::cout << folder.read("CaptureM.txt"); // what the line carried
        // The second toggle turns capture off, and the port is closed before the next kind of
        // noise opens its own line.
        comms.ToggleCaptureFile("CaptureM.txt");
        comms.Serial1.SetActive(false);
    }
}

} // namespace
} // namespace kestro
