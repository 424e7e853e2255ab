#include "serial/tserial.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <iterator>
#include <system_error>

#include "serial/portname.h"
#include "serial/termios2.h"
#include "ui/services.h"

namespace kestro::serial {

namespace {

using namespace std::chrono_literals;

// The thread's longest unbroken wait: modem lines, the transmit queue and the
// flags are looked at least this often.
constexpr int PollMs = 100;
// Closing waits for the thread in these steps, at most this many times.
constexpr auto CloseStep = 75ms;
constexpr int CloseSteps = 100;

// The speeds the port accepts. Those without a B-constant go through termios2.
struct BaudEntry {
    int baud;
    speed_t code; // B0: no constant, set the speed directly
};
constexpr BaudEntry Bauds[] = {
    {110, B110},     {300, B300},       {600, B600},       {1200, B1200},     {2400, B2400},
    {4800, B4800},   {9600, B9600},     {14400, B0},       {19200, B19200},   {38400, B38400},
    {56000, B0},     {57600, B57600},   {115200, B115200}, {128000, B0},      {256000, B0},
};

const BaudEntry* FindBaud(int baud)
{
    for (const auto& e : Bauds)
        if (e.baud == baud) return &e;
    return nullptr;
}

struct ParityEntry {
    eParity parity;
    tcflag_t cflag;
};
constexpr ParityEntry Parities[] = {
    {paNone, 0},
    {PaOdd, PARENB | PARODD},
    {paEven, PARENB},
    {paMark, PARENB | CMSPAR | PARODD},
    {paSpace, PARENB | CMSPAR},
};

// The modem input lines in the order their changes are reported.
struct LineEntry {
    int bit;
    int signal;
};
constexpr LineEntry Lines[] = {
    {TIOCM_CTS, SignalCTS},
    {TIOCM_DSR, SignalDSR},
    {TIOCM_CD, SignalRLSD},
};

// Modem-control changes are best effort: a pty has no such lines.
void SetModemBits(int fd, int bits, bool on)
{
    (void)ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &bits);
}

void Drain(int fd)
{
    char buf[64];
    while (::read(fd, buf, sizeof buf) > 0) {
    }
}

} // namespace

// ---------------------------------------------------------------- TEventThread

TEventThread::TEventThread(TSerial& serial) : serial_(serial), link_(serial.link_) {}

TEventThread::~TEventThread()
{
    {
        std::lock_guard lk(link_->mutex);
        link_->terminated = true;
    }
    link_->changed.notify_all();
    serial_.WakeThread();
    if (thread_.joinable()) thread_.join();
}

void TEventThread::Resume()
{
    if (!thread_.joinable())
        thread_ = std::thread([this] { Execute(); });
    link_->changed.notify_all();
}

void TEventThread::Execute()
{
    std::uint64_t session = 0;
    for (;;) {
        int fd = -1;
        std::uint64_t gen = 0;
        {
            std::unique_lock lk(link_->mutex);
            // A close that gave up waiting left its handle to us; we are done with it now.
            for (int orphan : link_->orphans) ::close(orphan);
            link_->orphans.clear();
            if (link_->terminated) {
                link_->waiting = false;
                link_->changed.notify_all();
                return;
            }
            if (!link_->active || link_->closing) {
                link_->waiting = false;
                link_->changed.notify_all();
                link_->changed.wait_for(lk, std::chrono::milliseconds(PollMs),
                                        [&] { return link_->terminated || (link_->active && !link_->closing); });
                continue;
            }
            link_->waiting = true;
            fd = link_->fd;
            gen = link_->generation;
        }
        if (gen != session) {
            session = gen;
            StartSession(fd);
        }
        if (sessionFailed_) {
            // The device is gone: nothing to wait on until the owner closes it.
            std::unique_lock lk(link_->mutex);
            link_->changed.wait_for(lk, std::chrono::milliseconds(PollMs), [&] { return link_->Stopped(gen); });
            continue;
        }
        WaitForEvents(fd, gen);
    }
}

void TEventThread::StartSession(int fd)
{
    assembler_.Reset();
    sessionFailed_ = false;
    rxSeen_ = 0;
    // Changes count from the state at open, as the port reports none before that.
    int status = 0;
    modemLines_ = ioctl(fd, TIOCMGET, &status) == 0;
    for (std::size_t i = 0; i < std::size(Lines); ++i) lineState_[i] = modemLines_ && (status & Lines[i].bit);
    ringState_ = modemLines_ && (status & TIOCM_RNG);
    serial_icounter_struct count{};
    counters_ = ioctl(fd, TIOCGICOUNT, &count) == 0;
    breaks_ = count.brk;
    rings_ = count.rng;
}

void TEventThread::WaitForEvents(int fd, std::uint64_t gen)
{
    const eOpModes mode = serial_.rxEventMode_;
    // poll() keeps reporting bytes nobody reads; only ask for them when they
    // will be read, and otherwise look at the queue on each timeout.
    const bool wantInput = mode == rxMessage ? serial_.messageWanted_.load() : rxSeen_ == 0;
    pollfd fds[2] = {
        {fd, static_cast<short>(wantInput ? POLLIN : 0), 0},
        {serial_.wake_[0], POLLIN, 0},
    };
    const int n = ::poll(fds, 2, PollMs);
    if (n < 0) {
        if (errno != EINTR) Fail(gen, errno);
        return;
    }
    if (fds[1].revents & POLLIN) Drain(serial_.wake_[0]);
    {
        std::lock_guard lk(link_->mutex);
        if (link_->Stopped(gen)) return;
    }
    CheckModemEvents(fd, gen);

    const bool gone = fds[0].revents & (POLLHUP | POLLERR | POLLNVAL);
    int error = 0;
    if (mode == rxMessage) {
        // Bytes that arrived before the line went are still delivered.
        if (serial_.messageWanted_ && (fds[0].revents & POLLIN || gone)) error = ReadMessages(fd, gen);
    } else {
        CheckRxData(fd, gen);
    }
    if (gone || error) Fail(gen, error ? error : (fds[0].revents & POLLNVAL) ? EBADF : EIO);
}

void TEventThread::CheckModemEvents(int fd, std::uint64_t gen)
{
    TSerial* s = &serial_;
    int status = 0;
    const bool haveStatus = modemLines_ && ioctl(fd, TIOCMGET, &status) == 0;
    if (haveStatus) {
        for (std::size_t i = 0; i < std::size(Lines); ++i) {
            const bool state = status & Lines[i].bit;
            if (state == lineState_[i]) continue;
            lineState_[i] = state;
            const int signal = Lines[i].signal;
            Deliver(gen, [s, signal, state] {
                if (s->OnSignalChange) s->OnSignalChange(signal, state);
            });
        }
    }
    if (serial_.txPending_) {
        int queued = 0;
        if (ioctl(fd, TIOCOUTQ, &queued) != 0 || queued == 0) {
            serial_.txPending_ = false;
            Deliver(gen, [s] {
                if (s->OnTxEmpty) s->OnTxEmpty();
            });
        }
    }
    bool brk = false;
    bool ring = false;
    serial_icounter_struct count{};
    if (counters_ && ioctl(fd, TIOCGICOUNT, &count) == 0) {
        brk = count.brk != breaks_;
        ring = count.rng != rings_;
        breaks_ = count.brk;
        rings_ = count.rng;
    } else if (haveStatus) {
        const bool now = status & TIOCM_RNG;
        ring = now && !ringState_;
        ringState_ = now;
    }
    if (brk)
        Deliver(gen, [s] {
            if (s->OnBreak) s->OnBreak();
        });
    if (ring)
        Deliver(gen, [s] {
            if (s->OnRing) s->OnRing();
        });
}

void TEventThread::CheckRxData(int fd, std::uint64_t gen)
{
    int waiting = 0;
    if (ioctl(fd, FIONREAD, &waiting) != 0) waiting = 0;
    if (waiting > rxSeen_) {
        TSerial* s = &serial_;
        Deliver(gen, [s] {
            if (s->OnRxData) s->OnRxData();
        });
        if (ioctl(fd, FIONREAD, &waiting) != 0) waiting = 0;
    }
    rxSeen_ = waiting;
}

int TEventThread::ReadMessages(int fd, std::uint64_t gen)
{
    TSerial* s = &serial_;
    char buf[256];
    for (;;) {
        {
            std::lock_guard lk(link_->mutex);
            if (link_->Stopped(gen)) return 0;
        }
        const ssize_t n = ::read(fd, buf, sizeof buf);
        // Raw mode returns 0 when nothing is waiting (no minimum count, no
        // time); a line that has gone shows up as POLLHUP instead.
        if (n == 0) return 0;
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno == EAGAIN ? 0 : errno;
        }
        assembler_.SetFrame(serial_.messageStartChar_, serial_.messageEndChar_, serial_.messageAppendCount_);
        for (ssize_t i = 0; i < n; ++i) {
            if (!assembler_.Feed(buf[i])) continue;
            // Nothing is assembled while the handler runs.
            if (!Deliver(gen, [s, message = assembler_.Message()] {
                    if (s->OnMessage) s->OnMessage(message);
                }))
                return 0;
        }
    }
}

void TEventThread::Fail(std::uint64_t gen, int code)
{
    {
        std::lock_guard lk(link_->mutex);
        if (link_->Stopped(gen)) return;
    }
    sessionFailed_ = true;
    serial_.failed_ = true;
    TSerial* s = &serial_;
    Deliver(gen, [s, code] { s->ReportError(code); });
}

bool TEventThread::Deliver(std::uint64_t gen, std::function<void()> handler)
{
    auto link = link_;
    auto done = std::make_shared<bool>(false); // guarded by link->mutex
    {
        std::lock_guard lk(link->mutex);
        if (link->Stopped(gen)) return false;
    }
    TSerial* s = &serial_;
    // Queued, not blocking: a close running in the main thread must be able to
    // release this wait, which a blocking call would deadlock against.
    QMetaObject::invokeMethod(
        serial_.receiver_.get(),
        [link, gen, done, s, handler = std::move(handler)] {
            {
                std::lock_guard lk(link->mutex);
                if (link->Stopped(gen)) return; // handed over before a close: stale
            }
            s->messageWanted_ = static_cast<bool>(s->OnMessage);
            handler();
            std::lock_guard lk(link->mutex);
            *done = true;
            link->changed.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lk(link->mutex);
    link->changed.wait(lk, [&] { return *done || link->Stopped(gen); });
    return *done;
}

// --------------------------------------------------------------------- TSerial

TSerial::TSerial() : link_(std::make_shared<TPortLink>())
{
    if (::pipe2(wake_, O_NONBLOCK | O_CLOEXEC) != 0) wake_[0] = wake_[1] = -1;
    receiver_ = std::make_unique<QObject>();
    if (auto* app = QCoreApplication::instance(); app && app->thread() != QThread::currentThread())
        receiver_->moveToThread(app->thread());
    thread_ = std::make_unique<TEventThread>(*this);
}

TSerial::~TSerial()
{
    Close();
    thread_.reset();
    receiver_.reset();
    for (int orphan : link_->orphans) ::close(orphan);
    link_->orphans.clear();
    for (int fd : wake_)
        if (fd >= 0) ::close(fd);
}

void TSerial::WakeThread()
{
    if (wake_[1] >= 0) {
        const char byte = 0;
        (void)!::write(wake_[1], &byte, 1); // a full pipe already wakes it
    }
}

void TSerial::ReopenIfActive()
{
    if (Active()) SetActive(true);
}

void TSerial::SetPort(int value)
{
    if (value == port_) return;
    port_ = value;
    ReopenIfActive();
}

void TSerial::SetBaudrate(int value)
{
    if (!FindBaud(value)) {
        ShowError("Baudrate is not valid");
        return;
    }
    if (value == baudrate_) return;
    baudrate_ = value;
    ReopenIfActive();
}

void TSerial::SetParity(eParity value)
{
    if (value == parity_) return;
    parity_ = value;
    ReopenIfActive();
}

void TSerial::SetDataBits(eDataBits value)
{
    if (value == dataBits_) return;
    dataBits_ = value;
    ReopenIfActive();
}

void TSerial::SetStopBits(eStopBits value)
{
    if (value == stopBits_) return;
    stopBits_ = value;
    ReopenIfActive();
}

void TSerial::SetFlowMode(eFlowControl value)
{
    if (value == flowMode_) return;
    flowMode_ = value;
    ReopenIfActive();
}

void TSerial::SetCheckParity(bool value)
{
    if (value == checkParity_) return;
    checkParity_ = value;
    ReopenIfActive();
}

// The queue sizes are requested at open, so assigning one always reopens.
void TSerial::SetRxQueueSize(std::uint16_t value)
{
    rxQueueSize_ = value;
    ReopenIfActive();
}

void TSerial::SetTxQueueSize(std::uint16_t value)
{
    txQueueSize_ = value;
    ReopenIfActive();
}

std::string TSerial::DeviceName() const
{
    return PortName(port_);
}

std::string TSerial::DevicePath() const
{
    return ResolvePortDevice(port_);
}

void TSerial::SetActive(bool value)
{
    if (Active()) Close();
    if (value) Open();
}

void TSerial::Open()
{
    const std::string path = DevicePath();
    const int flags = O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
    const int fd = OpenDevice ? OpenDevice(path, flags) : ::open(path.c_str(), flags);
    if (fd < 0) {
        ReportError(errno);
        return;
    }
    // As root TIOCEXCL does not keep a second opener out; the lock does, for
    // every program that takes it.
    if (!::isatty(fd) || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int code = errno;
        ::close(fd);
        ReportError(code);
        return;
    }
    (void)ioctl(fd, TIOCEXCL);
    // The Linux tty layer has fixed queues: RxQueueSize and TxQueueSize have nothing to set here.
    fd_ = fd;
    failed_ = false;
    txPending_ = false;
    messageWanted_ = static_cast<bool>(OnMessage);
    ApplyLineSettings();
    SetModemBits(fd, TIOCM_DTR, true);
    SetModemBits(fd, TIOCM_RTS, true);
    {
        std::lock_guard lk(link_->mutex);
        link_->fd = fd;
        link_->active = true;
        ++link_->generation;
    }
    thread_->Resume();
}

void TSerial::Close()
{
    if (fd_ < 0) return;
    const int fd = fd_;
    // Unsent output would otherwise hold the close up for as long as the
    // driver's closing wait when flow control has stopped the line.
    (void)tcflush(fd, TCOFLUSH);
    SetModemBits(fd, TIOCM_DTR, false);
    SetModemBits(fd, TIOCM_RTS, false);
    fd_ = -1;
    txPending_ = false;
    bool threadDone = false;
    {
        std::unique_lock lk(link_->mutex);
        link_->active = false;
        link_->closing = true;
        link_->changed.notify_all(); // releases a hand-over in progress
        lk.unlock();
        WakeThread();
        lk.lock();
        for (int i = 0; i < CloseSteps && link_->waiting; ++i)
            link_->changed.wait_for(lk, CloseStep, [&] { return !link_->waiting; });
        threadDone = !link_->waiting;
        link_->closing = false;
        link_->fd = -1;
        // The thread still holds the handle: closing it now could let a new
        // open reuse the number under the thread, so the thread closes it.
        if (!threadDone) link_->orphans.push_back(fd);
    }
    if (threadDone) {
        (void)ioctl(fd, TIOCNXCL);
        ::close(fd);
    }
}

void TSerial::ApplyLineSettings()
{
    termios t{};
    if (tcgetattr(fd_, &t) != 0) {
        ReportError(errno);
        return;
    }
    cfmakeraw(&t);
    t.c_cflag &= ~(CSIZE | CSTOPB | PARENB | PARODD | CMSPAR | CRTSCTS);
    // The port ignores carrier for opening and reading: a device line is not a modem call.
    t.c_cflag |= CLOCAL | CREAD;
    t.c_cflag |= dataBits_ == d8bit ? CS8 : CS7;
    if (stopBits_ == st2bit) t.c_cflag |= CSTOPB;
    for (const auto& p : Parities)
        if (p.parity == parity_) t.c_cflag |= p.cflag;
    t.c_iflag &= ~(INPCK | IGNPAR | PARMRK | ISTRIP | IXON | IXOFF | IXANY);
    if (checkParity_) t.c_iflag |= INPCK;
    switch (flowMode_) {
    case fcRTS_CTS: t.c_cflag |= CRTSCTS; break;
    case fcXON_XOF: t.c_iflag |= IXON | IXOFF; break;
    case fcDTR_DSR: // Linux termios has no DTR/DSR handshake: the line runs without one.
    case fcNone: break;
    }
    t.c_cc[VSTART] = 17;
    t.c_cc[VSTOP] = 19;
    // Reads return at once with whatever is waiting.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    const BaudEntry* baud = FindBaud(baudrate_);
    const bool direct = !baud || baud->code == B0;
    const speed_t code = direct ? B38400 : baud->code;
    cfsetispeed(&t, code);
    cfsetospeed(&t, code);
    if (tcsetattr(fd_, TCSANOW, &t) != 0) {
        ReportError(errno);
        return;
    }
    if (direct) {
        if (const int code2 = SetArbitrarySpeed(fd_, baudrate_)) ReportError(code2);
    }
}

void TSerial::WriteString(const std::string& text)
{
    if (fd_ < 0) {
        ReportError(EBADF);
        return;
    }
    const long perChar = 20000 / std::max(baudrate_, 1);
    const auto allowance = std::chrono::milliseconds(std::max(500L, static_cast<long>(text.size()) * perChar));
    const auto deadline = std::chrono::steady_clock::now() + allowance;
    std::size_t sent = 0;
    while (sent < text.size()) {
        const ssize_t n = ::write(fd_, text.data() + sent, text.size() - sent);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) {
            ReportError(errno);
            return;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            ReportError(ETIMEDOUT); // not retried
            return;
        }
        pollfd p{fd_, POLLOUT, 0};
        const int r = ::poll(&p, 1, static_cast<int>(left.count()));
        if (r < 0 && errno != EINTR) {
            ReportError(errno);
            return;
        }
        if (r > 0 && !(p.revents & POLLOUT) && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) {
            ReportError(EIO);
            return;
        }
    }
    if (OnTxEmpty) {
        txPending_ = true;
        WakeThread();
    }
}

std::string TSerial::ReadString()
{
    std::string text;
    if (fd_ < 0) {
        ReportError(EBADF);
        return text;
    }
    const std::size_t limit = static_cast<std::size_t>(rxQueueSize_) + 1;
    char buf[256];
    while (text.size() < limit) {
        const ssize_t n = ::read(fd_, buf, std::min(sizeof buf, limit - text.size()));
        if (n > 0) {
            text.append(buf, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) ReportError(errno);
        break;
    }
    return text;
}

// Reads never block on this platform (the thread polls, then reads what is
// there), so there is never a read in progress to abort; queued input stays.
void TSerial::AbortReads() {}

void TSerial::SetLine(int line, bool state)
{
    if (fd_ < 0) return;
    if (line == 0) SetModemBits(fd_, TIOCM_RTS, state);
    else if (line == 1) SetModemBits(fd_, TIOCM_DTR, state);
}

int TSerial::RxWaiting() const
{
    int n = 0;
    if (fd_ < 0 || ioctl(fd_, FIONREAD, &n) != 0) return 0;
    return n;
}

int TSerial::TxWaiting() const
{
    int n = 0;
    if (fd_ < 0 || ioctl(fd_, TIOCOUTQ, &n) != 0) return 0;
    return n;
}

void TSerial::ReportError(int code)
{
    errorCode_ = code;
    switch (notifyErrors_) {
    case neDialog: ShowError(std::system_category().message(code)); break;
    case neEvent:
        if (OnError) OnError();
        break;
    case neNone: break;
    }
}

void TSerial::ShowError(const std::string& text)
{
    if (!dialogs_) return;
    ui::MessageSpec box;
    box.title = "Error";
    box.text = text;
    box.buttons = ui::Buttons::OK;
    box.icon = ui::Icon::Error;
    dialogs_->Message(box);
}

} // namespace kestro::serial
