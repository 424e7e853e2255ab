// The comms dialog and link layer: "comms.txt", the capture file's exact lines,
// and a real pseudo-terminal carrying a command out and a reply back.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <pty.h>
#include <string>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "serial/comms.h"
#include "serial/port_problem.h"
#include "support/clock.h"
#include "tests/common/guards.h"
#include "tests/common/scripted_dialogs.h"
#include "tests/common/temp_folder.h"

namespace kestro {
namespace {

TEST(CaptureRendering, LineEndsAndFactoryModeTexts)
{
    struct Case { std::string in, out; };
    // RenderCaptureText shows carriage returns as "[cr]" and line feeds as "[lf]", but only up to
    // six returns and four line feeds per text. "FAC=E " and "FAC=D ", each with its blank, become
    // fixed phrases, and the other FAC texts here read as "accepted".
    const Case cases[] = {
        {"<0001/FLT?\r", "<0001/FLT?[cr]"},
        {">0001/FLT=0000\r\n", ">0001/FLT=0000[cr][lf]"},
        {"a\nb\nc\nd\ne\nf", "a[lf]b[lf]c[lf]d[lf]e\nf"},           // only the first four line feeds
        {"\r\r\r\r\r\r\r", "[cr][cr][cr][cr][cr][cr]\r"},             // only the first six returns
        {"<0001/FAC=E \r", "Factory mode enabled"},
        {"<0001/FAC=D \r", "Factory mode disabled"},
        {">0001/FAC=1234\r\n", "Factory mode message accepted"},
        {"<0001/FAC=Ex\r", "Factory mode message accepted"},         // no blank after E
        {"SUMSTATUSA", "SUMSTATUSA"},
    };
    for (const auto& c : cases) EXPECT_EQ(RenderCaptureText(c.in), c.out) << c.in;
}

class CommsTest : public ::testing::Test {
protected:
    test::TempFolder folder;
    test::ScriptedDialogs dialogs;
    FakeClock clock;
    ScopedClock useClock{clock};
    // The fake clock is set so that every capture line carries the time tag "14:02:31".
    void SetUp() override { clock.Set(14, 2, 31); }
};

TEST_F(CommsTest, CommsFileChoosesPortAndBaud)
{
    struct Case { const char* file; std::string port, baud; bool openEnabled; };
    // comms.txt holds "port,baud" lines. The last line wins and a CRLF ending is accepted; a baud
    // not in the list, 9601, leaves no baud chosen and the open button disabled, and a missing or
    // empty file keeps port 1 at 9600.
    const Case cases[] = {
        {nullptr, "1", "9600", true},                      // no file: the defaults
        {"3,19200\n", "3", "19200", true},
        {"1,9600\n2,4800\n", "2", "4800", true},           // the last line wins
        {"1,9600\r\n4,57600\r\n", "4", "57600", true},     // written on another system
        {"2,9601\n", "2", "", false},                      // not an item: no baud chosen
        {"", "1", "9600", true},                           // empty file keeps the defaults
    };
    for (const auto& c : cases) {
        // The file is removed first, so a file left by the previous row does not carry over.
        std::remove(folder.file("comms.txt").c_str());
        if (c.file) folder.write("comms.txt", c.file);
        TSerialComms comms(dialogs);
        comms.LoadCommsFile();
        comms.FormActivate();
        EXPECT_EQ(comms.PortText(), c.port) << (c.file ? c.file : "(none)");
        EXPECT_EQ(comms.BaudText(), c.baud) << (c.file ? c.file : "(none)");
        EXPECT_EQ(comms.BtnOpenComPort.Enabled, c.openEnabled) << (c.file ? c.file : "(none)");
    }
}

TEST_F(CommsTest, ProceedRewritesCommsFileOnlyWhenChanged)
{
    // The trailing words survive the first OK because nothing changed; only a changed choice
    // rewrites the file, and then as plain "2,19200".
    folder.write("comms.txt", "2,4800 kept as written\n");
    TSerialComms comms(dialogs);
    comms.LoadCommsFile();
    comms.BtnOKClick();
    EXPECT_EQ(folder.read("comms.txt"), "2,4800 kept as written\n");
    EXPECT_EQ(comms.Result, ui::ModalResult::OK);

    comms.BaudRateBox.Select("19200");
    comms.BtnOKClick();
    EXPECT_EQ(folder.read("comms.txt"), "2,19200\n");
}

TEST_F(CommsTest, ACommsFileThatCannotBeWrittenIsReportedKeptAndTriedAgain)
{
    const std::string path = folder.file("comms.txt");
    // The two rows block the write in two ways: a read-only file, and a folder at the path plus
    // ".tmp", where the new file goes. For the second, the message is checked only up to the point
    // where the system's own reason follows.
    struct Case {
        const char* what;
        std::function<void()> block, unblock;
        std::string says;
    } cases[] = {
        {"a read-only file", [&] { ::chmod(path.c_str(), 0444); }, [&] { ::chmod(path.c_str(), 0644); },
         "Cannot write \"" + path + "\": the file is read-only. The previous file is unchanged."},
        {"a folder where the new file goes", [&] { QDir().mkpath(QString::fromStdString(path + ".tmp/x")); },
         [&] { QDir(QString::fromStdString(path + ".tmp")).removeRecursively(); },
         "Cannot write \"" + path + "\": "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.messages.clear();
        folder.write("comms.txt", "2,4800\n");
        c.block();
        TSerialComms comms(dialogs);
        comms.LoadCommsFile();
        comms.BaudRateBox.Select("19200");
        comms.BtnOKClick();
        EXPECT_EQ(comms.Result, ui::ModalResult::OK) << "the dialog closes all the same";
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].title, "Comms Settings");
        EXPECT_EQ(dialogs.messages[0].icon, ui::Icon::Error);
        // An rfind from position 0 that returns 0 means the text starts with the expected words.
        EXPECT_EQ(dialogs.messages[0].text.rfind(c.says, 0), 0u) << dialogs.messages[0].text;
        EXPECT_NE(dialogs.messages[0].text.find("The previous file is unchanged."), std::string::npos);
        EXPECT_EQ(folder.read("comms.txt"), "2,4800\n");

        // Once the file can be written, the next Proceed writes the choice.
        c.unblock();
        // The same dialog still holds the changed baud, so a second OK tries the write again; it
        // succeeds without a new message.
        comms.BtnOKClick();
        EXPECT_EQ(dialogs.messages.size(), 1u) << dialogs.LastText();
        EXPECT_EQ(folder.read("comms.txt"), "2,19200\n");
    }
}

TEST_F(CommsTest, CaptureLinesCarryTimeTagAndSuppressRepeats)
{
    TSerialComms comms(dialogs);
    comms.ToggleCaptureFile("CaptureM.txt");
    ASSERT_TRUE(comms.CaptureOn());
    // Repeats of the same step under the same tag give one line, while texts with line ends are
    // written every time; an empty text or an empty tag writes no line, and the file begins with
    // "[start]".
    comms.WriteCapture("17", "[Pno]");
    comms.WriteCapture("17", "[Pno]");   // the same step on many ticks: one line
    comms.WriteCapture("17", "[Pno]");
    comms.WriteCapture("18", "[Pno]");
    comms.WriteCapture(">0001/FLT=0000\r\n", "[ in]");
    comms.WriteCapture(">0001/FLT=0000\r\n", "[ in]"); // line ends: always written again
    comms.WriteCapture("", "[Pno]");
    comms.WriteCapture("x", "");
    comms.ToggleCaptureFile("CaptureM.txt");
    EXPECT_FALSE(comms.CaptureOn());
    EXPECT_EQ(folder.read("CaptureM.txt"),
              "[start]\n"
              "14:02:31 [Pno]17\n"
              "14:02:31 [Pno]18\n"
              "14:02:31 [ in]>0001/FLT=0000[cr][lf]\n"
              "14:02:31 [ in]>0001/FLT=0000[cr][lf]\n");

    // Turning it on again appends; opening the dialog turns it off.
    comms.ToggleCaptureFile("CaptureM.txt");
    comms.WriteCapture("SUMSTATUSA", "[New]");
    // Opening the dialog turns capture off. The file was reopened for appending, so a second
    // "[start]" follows the first run's lines.
    comms.FormActivate();
    EXPECT_FALSE(comms.CaptureOn());
    EXPECT_NE(folder.read("CaptureM.txt").find("[start]\n14:02:31 [New]SUMSTATUSA\n"), std::string::npos);
}

TEST_F(CommsTest, CaptureFileThatCannotBeOpenedIsReportedAndStaysOff)
{
    ::mkdir(folder.file("CaptureM.txt").c_str(), 0755); // a folder where the file should be
    TSerialComms comms(dialogs);
    // A folder at the file's path makes the open fail: capture stays off, and one message says the
    // file cannot be opened.
    comms.ToggleCaptureFile("CaptureM.txt");
    EXPECT_FALSE(comms.CaptureOn());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.LastText().find("cannot be opened"), std::string::npos);
}

// ---- On a real pseudo-terminal -------------------------------------------------------

class PtyPeer {
public:
    // The pair works like this: the code under test opens the slave by its name, and the test
    // reads and writes the master. Raw mode keeps bytes such as "\r" unchanged, and the
    // non-blocking master lets ReadAvailable return when nothing is waiting.
    PtyPeer()
    {
        EXPECT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
        termios t {};
        ::tcgetattr(slave, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(slave, TCSANOW, &t);
        ::fcntl(master, F_SETFL, O_NONBLOCK);
    }
    // Either end may already be closed and set to -1, as the vanished-port test does with master.
    ~PtyPeer()
    {
        if (master >= 0) ::close(master);
        if (slave >= 0) ::close(slave);
    }
    std::string ReadAvailable()
    {
        std::string out;
        char buf[256];
        ssize_t n;
        while ((n = ::read(master, buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
        return out;
    }
    void Write(const std::string& s) { ASSERT_EQ(::write(master, s.data(), s.size()), static_cast<ssize_t>(s.size())); }
    int master = -1, slave = -1;
    char name[128] = {};
};

// Pending Qt events are processed in 10 ms slices until done holds or ms milliseconds pass. done
// is checked once more at the end, so a condition met in the last slice still counts.
template <class F> bool PumpUntil(F done, int ms = 3000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ::usleep(1000);
    }
    return done();
}

TEST_F(CommsTest, OpensThePortThroughTheDialogAndCarriesTraffic)
{
    PtyPeer peer;
    // KESTRO_COM2 maps the dialog's port 2 to the slave device, as LblDevice shows.
    const test::ScopedEnv com2("KESTRO_COM2", peer.name);
    TSerialComms comms(dialogs);
    comms.LoadCommsFile();
    comms.CommPortBox.Select("2");
    comms.CommPortBoxChange();
    EXPECT_EQ(comms.LblDevice.Caption, std::string("Com2 is ") + peer.name);
    comms.FormActivate();
    comms.BtnOpenComPortClick();
    EXPECT_EQ(comms.Label7.Caption, "Opening port...");
    // Opening takes timer ticks; two are enough for a device that exists.
    comms.Timer1Timer();
    comms.Timer1Timer();
    ASSERT_TRUE(comms.Serial1.Active());
    EXPECT_EQ(comms.Label7.Caption, "Port open on Com2, at 9600 baud");
    EXPECT_TRUE(comms.BtnOK.Visible);

    comms.ToggleCaptureFile("CaptureM.txt");
    comms.SendString("<0001/FLT?");
    std::string sent;
    // SendString adds "\r", so 11 bytes is "<0001/FLT?" plus that return.
    ASSERT_TRUE(PumpUntil([&] { sent += peer.ReadAvailable(); return sent.size() >= 11; }));
    EXPECT_EQ(sent, "<0001/FLT?\r");

    // The "noise" before '>' falls outside any frame, so only the framed reply reaches RxText.
    peer.Write("noise>0001/FLT=0000\r\n");
    ASSERT_TRUE(PumpUntil([&] { return !comms.RxText().empty(); }));
    EXPECT_EQ(comms.RxText(), ">0001/FLT=0000\r\n");
    comms.SendString("<0001/EID?");
    EXPECT_EQ(comms.RxText(), "") << "a send clears the last message";
    comms.ToggleCaptureFile("CaptureM.txt");
    EXPECT_EQ(folder.read("CaptureM.txt"),
              "[start]\n"
              "14:02:31 [out]<0001/FLT?[cr]\n"
              "14:02:31 [ in]>0001/FLT=0000[cr][lf]\n"
              "14:02:31 [out]<0001/EID?[cr]\n");

    // The same port again while open is refused by the dialog's own check.
    comms.BtnOpenComPortClick();
    comms.Timer1Timer();
    EXPECT_EQ(comms.Label7.Caption, "That Port is already open. Select again.");
}

TEST_F(CommsTest, APortThatDoesNotExistFailsAfterTwentyTicks)
{
    // The path does not exist. The dialog keeps trying for twenty ticks without reporting and
    // gives up on the twenty-first.
    const test::ScopedEnv com5("KESTRO_COM5", folder.path() + "no-such-device");
    TSerialComms comms(dialogs);
    comms.CommPortBox.Select("5");
    comms.FormActivate();
    comms.BtnOpenComPortClick();
    for (int i = 0; i < 20; ++i) {
        EXPECT_NE(comms.Label7.Caption, "Port failed to open. Select again.") << "tick " << i;
        comms.Timer1Timer();
    }
    comms.Timer1Timer();
    EXPECT_EQ(comms.Label7.Caption, "Port failed to open. Select again.");
    EXPECT_FALSE(comms.BtnOK.Visible);
}

// PortOpenProblem turns an errno into advice. EACCES and EPERM name the given user and group in a
// usermod line, ENOENT and ENOTTY point at the device choice, and EBUSY and EWOULDBLOCK point at
// another program; EIO falls back to strerror's text.
TEST(PortOpenProblem, SaysWhatTheOperatorCanDo)
{
    struct Case {
        int err;
        std::string text;
    };
    const Case cases[] = {
        {EACCES, "Permission denied on /dev/ttyUSB0: your user is not allowed to use serial ports. Ask the "
                 "administrator to add you to the 'dialout' group (sudo usermod -aG dialout ann), then log out and "
                 "in again."},
        {EPERM, "Permission denied on /dev/ttyUSB0: your user is not allowed to use serial ports. Ask the "
                "administrator to add you to the 'dialout' group (sudo usermod -aG dialout ann), then log out and "
                "in again."},
        {ENOENT, "There is no device /dev/ttyUSB0: check that the serial adapter is plugged in, or choose another port."},
        {EBUSY, "/dev/ttyUSB0 is in use by another program: close that program (or the other Kestro), then open the "
                "port again."},
        {EWOULDBLOCK, "/dev/ttyUSB0 is in use by another program: close that program (or the other Kestro), then open "
                      "the port again."},
        {ENOTTY, "/dev/ttyUSB0 is not a serial port: name the right device in KESTRO_COMn or \"ports.txt\"."},
        {EIO, "/dev/ttyUSB0: " + std::string(std::strerror(EIO)) + "."}, // anything else: the system's words
    };
    for (const auto& c : cases) EXPECT_EQ(serial::PortOpenProblem("/dev/ttyUSB0", c.err, "ann", "dialout"), c.text);
    // The group that owns the device is the one to join (uucp on some systems).
    EXPECT_NE(serial::PortOpenProblem("/dev/ttyS0", EACCES, "bob", "uucp").find("'uucp' group (sudo usermod -aG uucp bob)"),
              std::string::npos);
}

TEST_F(CommsTest, APortRefusedForPermissionSaysHowToGetAccess)
{
    const test::ScopedEnv com4("KESTRO_COM4", "/dev/ttyUSB0");
    TSerialComms comms(dialogs);
    comms.CommPortBox.Select("4");
    comms.FormActivate();
    EXPECT_EQ(comms.LblDevice.Caption, "Com4 is /dev/ttyUSB0");
    std::string opened;
    // The OpenDevice stub makes the open fail with EACCES without a real device, setting errno and
    // returning -1; recording the path shows that the mapped device was the one tried.
    comms.Serial1.OpenDevice = [&](const std::string& path, int) {
        opened = path;
        errno = EACCES;
        return -1;
    };
    comms.BtnOpenComPortClick();
    // 21 ticks are twenty tries plus the tick that reports the failure, as in the missing-device
    // test.
    for (int i = 0; i < 21; ++i) comms.Timer1Timer();
    EXPECT_EQ(opened, "/dev/ttyUSB0");
    EXPECT_EQ(comms.Label7.Caption, "Port failed to open. Select again.");
    // Only the start is checked, up to the group name, because the group to join comes from the
    // device's owner.
    EXPECT_EQ(comms.LblDevice.Caption.rfind("Com4: Permission denied on /dev/ttyUSB0: your user is not allowed to use "
                                            "serial ports. Ask the administrator to add you to the '",
                                            0),
              0u)
        << comms.LblDevice.Caption;
    EXPECT_NE(comms.LblDevice.Caption.find("then log out and in again."), std::string::npos);
    EXPECT_EQ(comms.LblDevice.FontColor, Colours::Red);
    EXPECT_TRUE(comms.LblDevice.WordWrap) << "a long explanation must not widen the dialog";
    EXPECT_FALSE(comms.BtnOK.Visible);

    // Choosing another port starts afresh.
    comms.CommPortBox.Select("5");
    // Choosing another port turns the device label from red back to grey.
    comms.CommPortBoxChange();
    EXPECT_EQ(comms.LblDevice.FontColor, Colours::Gray);
}

TEST_F(CommsTest, AVanishedPortIsReportedOnceAndCanBeReopened)
{
    // The peer is on the heap so that it can be replaced by a new one for the reopen.
    auto peer = std::make_unique<PtyPeer>();
    test::ScopedEnv com6("KESTRO_COM6", peer->name);
    TSerialComms comms(dialogs);
    int lost = 0;
    comms.OnPortLost = [&] { ++lost; };
    comms.CommPortBox.Select("6");
    comms.FormActivate();
    comms.BtnOpenComPortClick();
    comms.Timer1Timer();
    comms.Timer1Timer();
    ASSERT_TRUE(comms.Serial1.Active());

    ::close(peer->master);
    peer->master = -1;
    // With the master closed, the port stops working under the open comms. The extra 200 ms of
    // pumping shows that OnPortLost fires once and only one message is shown.
    EXPECT_TRUE(PumpUntil([&] { return lost > 0; }));
    PumpUntil([] { return false; }, 200);
    EXPECT_EQ(lost, 1);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.LastText().find("has stopped working"), std::string::npos);

    peer = std::make_unique<PtyPeer>();
    // KESTRO_COM6 now names the new peer's slave, so the reopen goes to a working device.
    com6.Set(peer->name);
    comms.CommPortBoxChange(); // choosing again closes the old port
    comms.BtnOpenComPortClick();
    comms.Timer1Timer();
    comms.Timer1Timer();
    EXPECT_TRUE(comms.Serial1.Active());
    // A successful reopen clears the lost state.
    EXPECT_FALSE(comms.PortLost());
}

} // namespace
} // namespace kestro
