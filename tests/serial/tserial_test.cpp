// TSerial on a real pseudo-terminal pair: the component opens the slave side as
// its "COM3", the test plays the device on the master side.
#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "serial/tserial.h"
#include "tests/common/scripted_dialogs.h"

namespace kestro::serial {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Sets one variable for a test and puts the old value back.
class EnvVar {
public:
    explicit EnvVar(const char* name) : name_(name)
    {
        if (const char* v = std::getenv(name)) old_ = v, had_ = true;
    }
    ~EnvVar() { had_ ? setenv(name_, old_.c_str(), 1) : unsetenv(name_); }
    void Set(const std::string& value) { setenv(name_, value.c_str(), 1); }

private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

// The device end of a pseudo-terminal pair. Only the component holds the slave.
class Pty {
public:
    Pty()
    {
        char name[256] = {};
        int slave = -1;
        if (openpty(&master_, &slave, name, nullptr, nullptr) != 0) return;
        ::close(slave);
        fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
        path_ = name;
    }
    ~Pty() { CloseMaster(); }
    const std::string& path() const { return path_; }

    // The line settings as the slave side holds them (a pty's master reads its slave's).
    termios Settings() const
    {
        termios t{};
        (void)tcgetattr(master_, &t);
        return t;
    }
    // What a program that had the port before leaves behind: the settings stay
    // with the line after that program closes it.
    bool LeaveSettings(tcflag_t cflagOn, tcflag_t iflagOn)
    {
        const int fd = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd < 0) return false;
        termios t{};
        bool ok = tcgetattr(fd, &t) == 0;
        t.c_cflag = (t.c_cflag & ~CSIZE) | cflagOn;
        t.c_iflag |= iflagOn;
        ok = ok && tcsetattr(fd, TCSANOW, &t) == 0;
        ::close(fd);
        return ok;
    }

    void CloseMaster()
    {
        if (master_ >= 0) ::close(master_);
        master_ = -1;
    }
    void Send(const std::string& bytes)
    {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
            if (n > 0) done += static_cast<std::size_t>(n);
            else {
                pollfd p{master_, POLLOUT, 0};
                ::poll(&p, 1, 100);
            }
        }
    }
    // Whatever the component sent, collected until `count` bytes or the deadline.
    std::string Receive(std::size_t count, std::chrono::milliseconds limit = 2000ms)
    {
        std::string got;
        const auto deadline = Clock::now() + limit;
        while (got.size() < count && Clock::now() < deadline) {
            pollfd p{master_, POLLIN, 0};
            if (::poll(&p, 1, 10) <= 0) continue;
            char buf[256];
            const ssize_t n = ::read(master_, buf, sizeof buf);
            if (n > 0) got.append(buf, static_cast<std::size_t>(n));
        }
        return got;
    }

private:
    int master_ = -1;
    std::string path_;
};

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 3000ms)
{
    const auto deadline = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() > deadline) return false;
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

void PumpFor(std::chrono::milliseconds span)
{
    PumpUntil([] { return false; }, span);
}

std::chrono::milliseconds ProcessCpuTime()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return std::chrono::milliseconds(ts.tv_sec * 1000 + ts.tv_nsec / 1000000);
}

template <class F>
std::chrono::milliseconds Timed(F f)
{
    const auto t0 = Clock::now();
    f();
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0);
}

// Configured the way the program's link layer uses it.
class SerialPort : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(pty.path().empty()) << "no pseudo-terminal available";
        com3.Set(pty.path());
        serial.SetPort(3);
        serial.SetDataBits(d8bit);
        serial.SetRxEventMode(rxMessage);
        serial.SetMessageStartChar('>');
        serial.SetMessageEndChar('\n');
        serial.SetNotifyErrors(neEvent);
        serial.OnMessage = [this](const std::string& m) {
            if (QThread::currentThread() != QCoreApplication::instance()->thread()) offMainThread = true;
            messages.push_back(m);
        };
        serial.OnError = [this] { ++errors; };
    }

    void OpenPort()
    {
        serial.SetActive(true);
        ASSERT_TRUE(serial.Active()) << std::system_category().message(serial.ErrorCode());
    }

    EnvVar com3{"KESTRO_COM3"};
    EnvVar com4{"KESTRO_COM4"};
    Pty pty;
    TSerial serial;
    std::vector<std::string> messages;
    int errors = 0;
    bool offMainThread = false;
};

TEST_F(SerialPort, WholeMessagesArriveInOrderInTheMainThread)
{
    OpenPort();
    pty.Send("xy>0001/FLT=0");
    PumpFor(50ms);
    EXPECT_TRUE(messages.empty()) << "a partial message was delivered";

    std::string burst = "000\r\nnoise\n";
    std::vector<std::string> expected = {">0001/FLT=0000\r\n"};
    for (int i = 0; i < 40; ++i) {
        const std::string m = ">" + std::to_string(1000 + i) + "/EID=710\r\n";
        burst += "\n\r" + m;
        expected.push_back(m);
    }
    pty.Send(burst);

    EXPECT_TRUE(PumpUntil([&] { return messages.size() >= expected.size(); }));
    EXPECT_EQ(messages, expected);
    EXPECT_FALSE(offMainThread);
    EXPECT_EQ(errors, 0) << std::system_category().message(serial.ErrorCode());
}

TEST_F(SerialPort, WriteStringReachesTheDeviceAndTxEmptyFollows)
{
    int txEmpty = 0;
    serial.OnTxEmpty = [&] { ++txEmpty; };
    OpenPort();
    serial.WriteString("<0001/FLT?\r");
    EXPECT_EQ(pty.Receive(11), "<0001/FLT?\r");
    EXPECT_TRUE(PumpUntil([&] { return txEmpty == 1; }));
    PumpFor(150ms);
    EXPECT_EQ(txEmpty, 1);
    EXPECT_EQ(errors, 0);
}

TEST_F(SerialPort, WriteThatCannotFinishInTimeIsReportedNotRetried)
{
    serial.SetBaudrate(115200); // no per-character allowance: half a second in all
    OpenPort();
    // Nobody reads the device end, so the line fills up.
    const auto took = Timed([&] { serial.WriteString(std::string(1 << 20, 'x')); });
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(serial.ErrorCode(), ETIMEDOUT);
    EXPECT_GE(took, 450ms);
    EXPECT_LT(took, 3000ms);
    EXPECT_TRUE(serial.Active());
}

TEST_F(SerialPort, PortIsOpenedExclusively)
{
    OpenPort();

    TSerial second;
    int secondErrors = 0;
    second.SetNotifyErrors(neEvent);
    second.OnError = [&] { ++secondErrors; };
    second.SetPort(3);
    second.SetActive(true);
    EXPECT_FALSE(second.Active());
    EXPECT_EQ(second.ErrorCode(), EWOULDBLOCK);
    EXPECT_EQ(secondErrors, 1);

    // Another process is kept out as well.
    const std::string path = pty.path();
    const pid_t child = fork();
    if (child == 0) {
        const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        _exit(fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) != 0 ? 0 : 1);
    }
    int status = -1;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "another process could lock the port";

    // The owner is unaffected; once it lets go the second one gets the port.
    pty.Send(">0001/FLT=0\n");
    EXPECT_TRUE(PumpUntil([&] { return messages.size() == 1; }));
    serial.SetActive(false);
    second.SetActive(true);
    EXPECT_TRUE(second.Active());
}

TEST_F(SerialPort, ClosingReleasesTheWaitingThreadPromptly)
{
    OpenPort();
    std::this_thread::sleep_for(30ms); // the thread is blocked waiting for port events
    EXPECT_LT(Timed([&] { serial.SetActive(false); }), 1000ms);
    EXPECT_FALSE(serial.Active());

    // Now with a message handed over and its handler not yet run: closing must
    // not wait for the main thread it is running in, and the message is stale.
    OpenPort();
    pty.Send(">0001/FLT=0\n");
    const auto deadline = Clock::now() + 2s;
    while (serial.RxWaiting() > 0 && Clock::now() < deadline) std::this_thread::sleep_for(1ms);
    std::this_thread::sleep_for(20ms);
    EXPECT_LT(Timed([&] { serial.SetActive(false); }), 1000ms);
    PumpFor(100ms);
    EXPECT_TRUE(messages.empty());
}

TEST_F(SerialPort, HandlerMayClosePortWhileThreadWaitsForIt)
{
    serial.OnMessage = [&](const std::string& m) {
        messages.push_back(m);
        serial.SetActive(false);
    };
    OpenPort();
    pty.Send(">1\n>2\n");
    EXPECT_TRUE(PumpUntil([&] { return !serial.Active(); }));
    PumpFor(100ms);
    EXPECT_EQ(messages, std::vector<std::string>{">1\n"});
}

TEST_F(SerialPort, VanishedPortIsReportedOnceWithoutBusyLoop)
{
    OpenPort();
    pty.CloseMaster();
    ASSERT_TRUE(PumpUntil([&] { return errors == 1; }));
    EXPECT_TRUE(serial.Failed());
    EXPECT_TRUE(serial.Active()) << "the owner decides when to close";
    EXPECT_EQ(serial.ErrorCode(), EIO);

    const auto cpu0 = ProcessCpuTime();
    std::this_thread::sleep_for(300ms);
    // A spinning thread would burn the whole 300 ms; half of it leaves room for a busy machine.
    EXPECT_LT(ProcessCpuTime() - cpu0, 150ms) << "the thread spins on the dead port";
    PumpFor(100ms);
    EXPECT_EQ(errors, 1);

    EXPECT_LT(Timed([&] { serial.SetActive(false); }), 1000ms);

    // The device is back (on a fresh pty): opening works again.
    Pty again;
    com3.Set(again.path());
    OpenPort();
    EXPECT_FALSE(serial.Failed());
    again.Send(">0001/FLT=0\r\n");
    EXPECT_TRUE(PumpUntil([&] { return messages.size() == 1; }));
    EXPECT_EQ(errors, 1);
}

TEST_F(SerialPort, NormalModeRaisesRxDataOncePerArrival)
{
    serial.SetRxEventMode(rxNormal);
    std::string text;
    serial.OnRxData = [&] { text += serial.ReadString(); };
    OpenPort();
    pty.Send("abc");
    EXPECT_TRUE(PumpUntil([&] { return text == "abc"; }));

    // A handler that leaves the bytes queued hears of new arrivals only.
    int raised = 0;
    serial.OnRxData = [&] { ++raised; };
    pty.Send("x");
    EXPECT_TRUE(PumpUntil([&] { return raised == 1; }));
    PumpFor(250ms);
    EXPECT_EQ(raised, 1);
    pty.Send("y");
    EXPECT_TRUE(PumpUntil([&] { return raised == 2; }));
    EXPECT_EQ(serial.RxWaiting(), 2);
    EXPECT_EQ(serial.ReadString(), "xy");
    EXPECT_TRUE(messages.empty());
}

TEST_F(SerialPort, BaudrateOutsideTheListIsRefused)
{
    test::ScriptedDialogs dialogs;
    serial.SetDialogs(&dialogs);
    serial.SetBaudrate(9601);
    EXPECT_EQ(serial.Baudrate(), 9600);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Baudrate is not valid");
    EXPECT_EQ(dialogs.messages[0].icon, ui::Icon::Error);
    EXPECT_EQ(dialogs.messages[0].buttons, ui::Buttons::OK);
}

TEST_F(SerialPort, EveryListedBaudrateOpens)
{
    OpenPort();
    for (int baud : {110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 56000, 57600, 115200, 128000,
                     256000}) {
        serial.SetBaudrate(baud);
        EXPECT_EQ(serial.Baudrate(), baud);
        EXPECT_TRUE(serial.Active()) << baud;
        EXPECT_EQ(errors, 0) << baud << ": " << std::system_category().message(serial.ErrorCode());
    }
    // The settings reached the line (the standard speeds are visible through termios).
    serial.SetBaudrate(19200);
    const int fd = ::open(pty.path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    termios t{};
    ASSERT_EQ(tcgetattr(fd, &t), 0);
    ::close(fd);
    EXPECT_EQ(cfgetospeed(&t), B19200);
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO), 0u);
}

// A port an earlier program left with hardware handshake, parity, two stop bits
// and software flow control would send nothing over a cable that does not drive
// CTS, or mangle every character: opening puts the line back to 8N1 without any.
TEST_F(SerialPort, OpeningClearsTheLineSettingsAnEarlierProgramLeft)
{
    // A Linux pseudo-terminal keeps everything here but the parity enable and
    // the character size (it forces no parity and 8 bits): the kind of parity
    // left (odd, mark/space) and its input handling stand for it.
    const tcflag_t leftC = CRTSCTS | PARENB | PARODD | CMSPAR | CSTOPB | CS7;
    const tcflag_t leftI = IXON | IXOFF | IXANY | INPCK | ISTRIP | PARMRK;
    ASSERT_TRUE(pty.LeaveSettings(leftC, leftI));
    const termios before = pty.Settings();
    ASSERT_EQ(before.c_cflag & (CRTSCTS | PARODD | CMSPAR | CSTOPB), CRTSCTS | PARODD | CMSPAR | CSTOPB)
        << "the pseudo-terminal did not keep what was left on it";
    ASSERT_EQ(before.c_iflag & leftI, leftI);

    OpenPort();
    const termios t = pty.Settings();
    struct Flag {
        const char* name;
        tcflag_t termios::*field;
        tcflag_t bits;
    };
    const Flag offs[] = {
        {"RTS/CTS flow control", &termios::c_cflag, CRTSCTS},
        {"parity", &termios::c_cflag, PARENB | PARODD | CMSPAR},
        {"two stop bits", &termios::c_cflag, CSTOPB},
        {"XON/XOFF flow control", &termios::c_iflag, IXON | IXOFF | IXANY},
        {"stripping the eighth bit", &termios::c_iflag, ISTRIP},
        {"parity marks", &termios::c_iflag, PARMRK},
    };
    for (const Flag& f : offs) EXPECT_EQ(t.*f.field & f.bits, 0u) << f.name << " is still on";
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(t.c_cflag & (CLOCAL | CREAD), static_cast<tcflag_t>(CLOCAL | CREAD));

    // And the line carries bytes both ways.
    serial.WriteString("<0001/FLT?\r");
    EXPECT_EQ(pty.Receive(11), "<0001/FLT?\r");
    pty.Send(">0001/FLT=0\n");
    EXPECT_TRUE(PumpUntil([&] { return messages.size() == 1; }));
    EXPECT_EQ(errors, 0);
}

TEST_F(SerialPort, OpenFailureFollowsNotifyErrors)
{
    struct Case {
        eNotifyErr mode;
        std::size_t boxes;
        int events;
    };
    for (const Case& c : {Case{neDialog, 1, 0}, Case{neEvent, 0, 1}, Case{neNone, 0, 0}}) {
        test::ScriptedDialogs dialogs;
        serial.SetDialogs(&dialogs);
        serial.SetNotifyErrors(c.mode);
        errors = 0;
        com3.Set("/nonexistent/tty");
        serial.SetActive(true);
        EXPECT_FALSE(serial.Active());
        EXPECT_EQ(serial.ErrorCode(), ENOENT);
        EXPECT_EQ(errors, c.events);
        ASSERT_EQ(dialogs.messages.size(), c.boxes);
        if (c.boxes) {
            EXPECT_EQ(dialogs.messages[0].text, std::system_category().message(ENOENT));
            EXPECT_EQ(dialogs.messages[0].icon, ui::Icon::Error);
        }
    }
    // Something that is not a terminal is not taken for a port.
    com3.Set("/dev/null");
    serial.SetActive(true);
    EXPECT_FALSE(serial.Active());
    EXPECT_EQ(serial.ErrorCode(), ENOTTY);
}

// Which setters reopen an open port: the port is reopened when a write after
// the change reaches the device the port name now resolves to.
struct ReopenCase {
    const char* name;
    std::function<void(TSerial&)> change;
    bool reopens;
};

class SerialReopen : public SerialPort, public ::testing::WithParamInterface<ReopenCase> {};

TEST_P(SerialReopen, OnlyWhereTheRulesSay)
{
    OpenPort();
    Pty other;
    com3.Set(other.path());
    com4.Set(other.path());
    GetParam().change(serial);
    EXPECT_TRUE(serial.Active());
    serial.WriteString("probe");
    Pty& reached = GetParam().reopens ? other : pty;
    Pty& untouched = GetParam().reopens ? pty : other;
    EXPECT_EQ(reached.Receive(5), "probe");
    EXPECT_EQ(untouched.Receive(1, 50ms), "");
}

const ReopenCase reopenCases[] = {
    {"SamePort", [](TSerial& s) { s.SetPort(3); }, false},
    {"SameBaudrate", [](TSerial& s) { s.SetBaudrate(9600); }, false},
    {"SameParity", [](TSerial& s) { s.SetParity(paNone); }, false},
    {"SameDataBits", [](TSerial& s) { s.SetDataBits(d8bit); }, false},
    {"SameStopBits", [](TSerial& s) { s.SetStopBits(st1bit); }, false},
    {"SameFlowMode", [](TSerial& s) { s.SetFlowMode(fcNone); }, false},
    {"SameCheckParity", [](TSerial& s) { s.SetCheckParity(true); }, false},
    {"MessageSettings", [](TSerial& s) { s.SetMessageEndChar('\r'); s.SetRxEventMode(rxNormal); }, false},
    {"SameRxQueueSize", [](TSerial& s) { s.SetRxQueueSize(1024); }, true},
    {"SameTxQueueSize", [](TSerial& s) { s.SetTxQueueSize(1024); }, true},
    {"OtherPort", [](TSerial& s) { s.SetPort(4); }, true},
    {"OtherBaudrate", [](TSerial& s) { s.SetBaudrate(19200); }, true},
    {"OtherParity", [](TSerial& s) { s.SetParity(paMark); }, true},
    {"OtherDataBits", [](TSerial& s) { s.SetDataBits(d7bit); }, true},
    {"OtherStopBits", [](TSerial& s) { s.SetStopBits(st2bit); }, true},
    {"OtherFlowMode", [](TSerial& s) { s.SetFlowMode(fcDTR_DSR); }, true},
    {"OtherCheckParity", [](TSerial& s) { s.SetCheckParity(false); }, true},
    {"ActiveAgain", [](TSerial& s) { s.SetActive(true); }, true},
};

INSTANTIATE_TEST_SUITE_P(Setters, SerialReopen, ::testing::ValuesIn(reopenCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kestro::serial
