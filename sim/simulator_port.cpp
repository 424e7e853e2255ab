/*
 * Runs a simulated station behind a serial line, either the master side of a fresh pseudo-terminal
 * or a real serial device set to raw mode. Start or StartOnDevice opens the line and hands over to
 * StartThread, which creates a wake pipe and launches Run on its own thread. Run reads bytes, cuts
 * them into command lines with FrameSplitter, asks the shared Station for each reply, and writes
 * the replies at ten bits per character. Stop writes one byte into the wake pipe so Run's ppoll
 * returns, joins the thread, then closes every descriptor. Only the thread updates the counters,
 * and other threads may read them at any time.
 */
#include "sim/simulator_port.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace kestro::sim {

namespace {

using SteadyClock = std::chrono::steady_clock;

// Reads errno at the moment of the call, so it must run before any other call can change errno.
std::string Errno(const std::string& what) { return what + ": " + std::strerror(errno); }

// Sets the descriptor to -1 after closing it, so a second call from an error path or from Stop
// closes nothing.
void CloseFd(int& fd)
{
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// Any rate that is not in the table, 0 included, gives 0, and MakeRaw takes that to mean the speed
// stays as it is.
speed_t SpeedOf(int baud)
{
    struct { int baud; speed_t speed; } table[] = {
        {1200, B1200},   {2400, B2400},   {4800, B4800},     {9600, B9600},     {19200, B19200},
        {38400, B38400}, {57600, B57600}, {115200, B115200}, {230400, B230400},
    };
    for (const auto& t : table)
        if (t.baud == baud) return t.speed;
    return 0;
}

bool MakeRaw(int fd, int baud, std::string& error)
{
    termios t{};
    if (::tcgetattr(fd, &t) != 0) {
        error = Errno("cannot read the line settings");
        return false;
    }
    ::cfmakeraw(&t);
    // cfmakeraw already chose eight data bits, and the next line clears hardware flow control, the
    // second stop bit and parity, which gives 8N1.
    t.c_cflag |= CLOCAL | CREAD;
    t.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS | CSTOPB | PARENB);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    if (const speed_t s = SpeedOf(baud)) ::cfsetspeed(&t, s);
    if (::tcsetattr(fd, TCSANOW, &t) != 0) {
        error = Errno("cannot set the line to raw mode");
        return false;
    }
    return true;
}

} // namespace

SimulatorPort::SimulatorPort(Station station) : station_(std::make_shared<Station>(std::move(station))) {}
SimulatorPort::SimulatorPort(std::shared_ptr<Station> station) : station_(std::move(station)) {}
SimulatorPort::~SimulatorPort() { Stop(); }

bool SimulatorPort::Start(const PortOptions& options, std::string* error)
{
    std::string e;
    if (running_) {
        if (error) *error = "the simulator already runs";
        return false;
    }
    fd_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0 || ::grantpt(fd_) != 0 || ::unlockpt(fd_) != 0) {
        if (error) *error = Errno("no pseudo-terminal available");
        CloseFd(fd_);
        return false;
    }
    char name[256] = {};
    if (::ptsname_r(fd_, name, sizeof name) != 0) {
        if (error) *error = Errno("cannot name the pseudo-terminal");
        CloseFd(fd_);
        return false;
    }
    path_ = name;
    // Raw mode is set on the slave side because its settings are what a program opening path_
    // gets, with no echo and no line editing of commands.
    slaveFd_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slaveFd_ < 0 || !MakeRaw(slaveFd_, options.baud, e)) {
        if (error) *error = slaveFd_ < 0 ? Errno("cannot open " + path_) : e;
        CloseFd(slaveFd_);
        CloseFd(fd_);
        return false;
    }
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
    // The master was just made non-blocking so that Run's reads and writes return EAGAIN instead
    // of stalling the loop. If StartThread fails it has already closed both descriptors, and the
    // message takes errno from the failed pipe2.
    if (!StartThread(options)) {
        if (error) *error = Errno("cannot start the simulator thread");
        return false;
    }
    return true;
}

bool SimulatorPort::StartOnDevice(const std::string& device, const PortOptions& options, std::string* error)
{
    std::string e;
    if (running_) {
        if (error) *error = "the simulator already runs";
        return false;
    }
    // A baud of 0 or less means no pacing and needs no table entry. Any other rate must be one the
    // device can be set to, so 14400 is refused here, while Start accepts it and leaves the speed
    // unchanged.
    if (options.baud > 0 && SpeedOf(options.baud) == 0) {
        if (error) *error = "a serial device runs at 1200 to 230400 baud, not " + std::to_string(options.baud);
        return false;
    }
    fd_ = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        if (error) *error = Errno("cannot open " + device);
        return false;
    }
    if (!::isatty(fd_) || !MakeRaw(fd_, options.baud, e)) {
        if (error) *error = ::isatty(fd_) ? e : device + " is not a serial device";
        CloseFd(fd_);
        return false;
    }
    ::tcflush(fd_, TCIOFLUSH);
    path_ = device;
    if (!StartThread(options)) {
        if (error) *error = Errno("cannot start the simulator thread");
        return false;
    }
    return true;
}

bool SimulatorPort::StartThread(const PortOptions& options)
{
    int p[2];
    // Run's ppoll may wait with no timeout, so it needs this pipe to be woken. The pipe is
    // non-blocking so that Stop's one-byte write cannot hang. On failure this also closes the line
    // descriptors the caller opened.
    if (::pipe2(p, O_NONBLOCK | O_CLOEXEC) != 0) {
        CloseFd(slaveFd_);
        CloseFd(fd_);
        return false;
    }
    wakeRead_ = p[0];
    wakeWrite_ = p[1];
    options_ = options;
    options_.baud = std::max(0, options.baud);
    options_.turnaroundMs = std::max(0, options.turnaroundMs);
    stop_ = false;
    commands_ = 0;
    settled_ = 0;
    replies_ = 0;
    running_ = true;
    thread_ = std::thread([this] { Run(); });
    return true;
}

void SimulatorPort::Stop()
{
    if (!running_) return;
    stop_ = true;
    const char c = 'x';
    // Setting stop_ alone would not end a ppoll that has no timeout; the byte on the pipe wakes
    // it.
    [[maybe_unused]] auto n = ::write(wakeWrite_, &c, 1);
    // The join comes before any close, so the thread never uses a descriptor that is closed or
    // reused.
    if (thread_.joinable()) thread_.join();
    CloseFd(wakeRead_);
    CloseFd(wakeWrite_);
    CloseFd(slaveFd_);
    CloseFd(fd_);
    running_ = false;
}

void SimulatorPort::Run()
{
    struct Pending {
        std::string bytes;
        SteadyClock::time_point start;
    };
    constexpr std::size_t kMaxPending = 64;
    // At 9600 baud a character takes 10/9600 s, about 1.04 ms. At baud 0 charTime is zero and each
    // reply is written whole.
    const auto charTime = options_.baud > 0
                              ? std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(10.0 / options_.baud))
                              : SteadyClock::duration::zero();

    FrameSplitter splitter;
    std::deque<Pending> queue;
    std::string current;
    std::size_t sent = 0;
    bool active = false;
    bool writeBlocked = false;
    // t0 is when the current reply's first character is due, lineFree is when the previous reply's
    // last character left, and inFree is when the last bytes read finished arriving.
    SteadyClock::time_point t0{}, lineFree{}, inFree{};

    while (!stop_) {
        auto now = SteadyClock::now();
        // Example: a reply due at 100 ms while the line is busy until 130 ms gets t0 = 130 ms.
        if (!active && !queue.empty() && queue.front().start <= now) {
            current = std::move(queue.front().bytes);
            // A reply waits for the one before it to leave the line.
            t0 = std::max(queue.front().start, lineFree);
            queue.pop_front();
            sent = 0;
            active = true;
        }
        if (active) {
            std::size_t due = current.size();
            if (charTime.count() > 0) {
                const auto elapsed = now - t0;
                // The count due is the number of whole character times since t0, capped at the
                // reply's length. At 9600 baud, 5 ms after t0 gives 4 (5 / 1.04, truncated).
                // Before t0 nothing is due.
                due = elapsed.count() <= 0 ? 0 : std::min<std::size_t>(current.size(), static_cast<std::size_t>(elapsed / charTime));
            }
            if (due > sent) {
                const ssize_t n = ::write(fd_, current.data() + sent, due - sent);
                if (n > 0) {
                    sent += static_cast<std::size_t>(n);
                    writeBlocked = false;
                } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                    writeBlocked = true;
                } else if (n < 0 && errno != EINTR) {
                    // The line is gone (device unplugged): nothing to send to.
                    sent = current.size();
                }
            }
            if (sent >= current.size()) {
                // lineFree is the reply's ideal end, t0 plus its length in character times, and
                // not when the write happened. The next reply therefore keeps the line's pace even
                // if writes lagged.
                lineFree = t0 + charTime * static_cast<long>(current.size());
                active = false;
                ++replies_;
                ++settled_;
                continue;
            }
        }

        // Sleep until the next character is due, the next reply may start, or
        // something arrives.
        int timeoutMs = -1;
        SteadyClock::time_point wake{};
        bool timed = false;
        // The next wake-up is when character sent+1 falls due, or else when the front of the queue
        // may start. With neither, or while a write is blocked, ppoll waits with no timeout.
        if (active && !writeBlocked) {
            wake = t0 + charTime * static_cast<long>(sent + 1);
            timed = true;
        } else if (!active && !queue.empty()) {
            wake = queue.front().start;
            timed = true;
        }
        timespec ts{};
        // ppoll takes a timespec, so character times of about a millisecond are not rounded to
        // whole milliseconds. A wake time already past becomes a zero wait, and timeoutMs only
        // marks that a timeout applies.
        if (timed) {
            auto left = wake - SteadyClock::now();
            if (left.count() < 0) left = SteadyClock::duration::zero();
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
            ts.tv_sec = static_cast<time_t>(ns / 1000000000);
            ts.tv_nsec = static_cast<long>(ns % 1000000000);
            timeoutMs = 0;
        }
        // POLLOUT is asked for only while a write is blocked; otherwise a writable line would wake
        // the loop at once.
        pollfd fds[2] = {{fd_, static_cast<short>(POLLIN | (writeBlocked ? POLLOUT : 0)), 0}, {wakeRead_, POLLIN, 0}};
        const int r = ::ppoll(fds, 2, timeoutMs < 0 ? nullptr : &ts, nullptr);
        if (r < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (fds[1].revents & POLLIN) break;
        if (fds[0].revents & POLLOUT) writeBlocked = false;
        if (fds[0].revents & POLLIN) {
            char buf[4096];
            const ssize_t n = ::read(fd_, buf, sizeof buf);
            if (n > 0) {
                // A command takes as long to arrive as a reply takes to leave: the
                // program writes it at once, the line would carry it at ten bits a
                // character, so its carriage return is in only after that.
                const auto now = SteadyClock::now();
                // inFree moves on by n character times from whichever is later, now or the end of
                // the previous arrival. For example, 20 bytes read at 9600 baud count as arrived
                // about 20.8 ms later. Every line cut from this chunk gets that same time.
                inFree = std::max(inFree, now) + charTime * static_cast<long>(n);
                const auto received = inFree;
                for (const auto& line : splitter.Feed(std::string(buf, static_cast<std::size_t>(n)))) {
                    ++commands_;
                    Reply reply = station_->Exchange(line);
                    // The station gave no answer (a malformed frame, an unknown or silent unit, or
                    // no carrier), so the command settles at once.
                    if (reply.bytes.empty()) {
                        ++settled_;
                        continue;
                    }
                    if (queue.size() >= kMaxPending) {
                        queue.pop_front();
                        ++settled_;
                    }
                    // With a 50 ms turnaround and a 20 ms reply delay, the first character may go
                    // 70 ms after the command's arrival time.
                    const auto start = received + std::chrono::milliseconds(options_.turnaroundMs + reply.delayMs);
                    queue.push_back({std::move(reply.bytes), start});
                }
            }
        } else if (fds[0].revents & (POLLHUP | POLLERR)) {
            // Nobody on the other side of a device: do not spin.
            ::usleep(20000);
        }
    }
}

} // namespace kestro::sim
