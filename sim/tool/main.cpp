// kestro-sim: a simulated station on a pseudo-terminal (or a serial device) that
// Kestro, a terminal program or a second computer can talk to.
#include "sim/simulator_port.h"
#include "sim/station.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const kUsage =
    "Usage: kestro-sim [options]\n"
    "  --station FILE        station description (JSON); default: the built-in demo station\n"
    "  --link PATH           also make PATH a symbolic link to the pseudo-terminal\n"
    "  --device PATH         answer on this serial device instead of a pseudo-terminal\n"
    "  --baud N              pace replies at N baud, ten bits a character (default 9600; 0 = unpaced)\n"
    "  --turnaround MS       wait MS milliseconds before each reply (default 10)\n"
    "  --seed N              seed for every random choice (default: the station file's)\n"
    "  --control-fifo PATH   also read control commands from this named pipe (created if missing)\n"
    "  --exit-on-eof         stop when standard input ends (by default it keeps running)\n"
    "  --exit-with-parent    stop when the process that started it ends\n"
    "  --print-station       print the built-in station file and exit\n"
    "  --living              the readings move (drift, rain fades) as if the station\n"
    "                        file said \"living\": true\n"
    "The first line on standard output is the line to open. Control commands are read\n"
    "line by line from standard input (and the control pipe); \"help\" lists them, \"quit\" stops.\n";

// Self-pipe for signals: the handler writes one byte to the write end and the main loop polls the
// read end. A signal therefore ends the loop between commands instead of interrupting one. Both
// ends stay -1 until main creates them with pipe2.
int g_signalPipe[2] = {-1, -1};

// Only write is called here, a call permitted inside signal handlers. Only the byte's arrival
// matters, never its value. The pipe is non-blocking, so when it is full the write fails instead
// of stalling the handler.
void OnSignal(int)
{
    const char c = 's';
    [[maybe_unused]] auto n = ::write(g_signalPipe[1], &c, 1);
}

// strtol sets errno only on failure, which is why errno is reset first. The text must be base 10,
// read to its very end and inside [min, max]. With 0..100, "42" gives 42, while "", "4x" and "101"
// are all rejected.
bool ParseInt(const char* text, long min, long max, long& out)
{
    char* end = nullptr;
    errno = 0;
    out = std::strtol(text, &end, 10);
    return errno == 0 && end && *end == '\0' && end != text && out >= min && out <= max;
}

struct Options {
    std::string station, link, device, fifo;
    long baud = 9600, turnaround = 10;
    std::optional<long> seed;
    bool exitOnEof = false, exitWithParent = false, printStation = false, living = false;
};

// Walks the arguments once; an option that takes a value consumes the next argument through value,
// so "--baud 300" moves i past "300". Parsing stops at the first bad option and leaves its message
// in error. The text "help" in error is a marker that main turns into the usage and exit status 0.
// A repeated option overwrites the earlier one.
bool ParseArgs(int argc, char** argv, Options& o, std::string& error)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        auto number = [&](long min, long max, long& out) {
            std::string v;
            if (!value(v)) return false;
            if (!ParseInt(v.c_str(), min, max, out)) {
                error = a + " takes a whole number from " + std::to_string(min) + " to " + std::to_string(max);
                return false;
            }
            return true;
        };
        // The seed goes through n because Options keeps it optional, so leaving it out stays
        // distinct from giving 0.
        long n = 0;
        if (a == "--station") { if (!value(o.station)) return false; }
        else if (a == "--link") { if (!value(o.link)) return false; }
        else if (a == "--device") { if (!value(o.device)) return false; }
        else if (a == "--control-fifo") { if (!value(o.fifo)) return false; }
        else if (a == "--baud") { if (!number(0, 4000000, o.baud)) return false; }
        else if (a == "--turnaround") { if (!number(0, 60000, o.turnaround)) return false; }
        else if (a == "--seed") { if (!number(0, LONG_MAX, n)) return false; o.seed = n; }
        else if (a == "--exit-on-eof") o.exitOnEof = true;
        else if (a == "--exit-with-parent") o.exitWithParent = true;
        else if (a == "--print-station") o.printStation = true;
        else if (a == "--living") o.living = true;
        else if (a == "--help" || a == "-h") { error = "help"; return false; }
        else { error = "unknown option " + a; return false; }
    }
    return true;
}

// Whole lines out of a byte stream.
struct LineReader {
    std::string buffer;
    // Appends the chunk and returns every complete line, without its newline and one trailing
    // carriage return. For example, "a\r\nb" returns {"a"} and keeps "b" for the next call.
    std::vector<std::string> Feed(const char* data, std::size_t n)
    {
        buffer.append(data, n);
        std::vector<std::string> lines;
        std::size_t pos;
        while ((pos = buffer.find('\n')) != std::string::npos) {
            std::string line = buffer.substr(0, pos);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
            buffer.erase(0, pos + 1);
        }
        // A tail that grows past 64 KiB without a newline is dropped whole, which caps memory;
        // those bytes never become a line.
        if (buffer.size() > 65536) buffer.clear();
        return lines;
    }
};

// Empty replies print nothing. endl flushes each reply so that a reader on a pipe sees it at once.
void Say(const std::string& text)
{
    if (text.empty()) return;
    std::cout << text << std::endl;
}

} // namespace

int main(int argc, char** argv)
{
    Options opt;
    std::string error;
    if (!ParseArgs(argc, argv, opt, error)) {
        if (error == "help") {
            std::cout << kUsage;
            return 0;
        }
        std::cerr << "kestro-sim: " << error << "\n" << kUsage;
        return 2;
    }
    if (opt.printStation) {
        std::cout << kestro::sim::Station::DefaultJson();
        return 0;
    }
    // PR_SET_PDEATHSIG only covers a parent that dies after this call. The getppid check catches a
    // parent that died earlier and left this process reparented to pid 1.
    if (opt.exitWithParent) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() == 1) return 0; // the parent is already gone
    }

    std::optional<kestro::sim::Station> station;
    if (opt.station.empty()) station = kestro::sim::Station::Default();
    else station = kestro::sim::Station::FromFile(opt.station, &error);
    if (!station) {
        std::cerr << "kestro-sim: " << error << "\n";
        return 1;
    }
    if (opt.seed) station->SetSeed(static_cast<std::uint64_t>(*opt.seed));
    if (opt.living) station->SetLiving(true);
    // Name and unit count are copied now because the station is moved into the port below and is
    // not read again.
    const auto unitCount = station->Units().size();
    const std::string name = station->Name();

    // Created only after the station has loaded, so earlier failures need no cleanup. Non-blocking
    // keeps OnSignal's write from ever waiting.
    if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::cerr << "kestro-sim: " << std::strerror(errno) << "\n";
        return 1;
    }
    // sa_flags stays zero, so there is no SA_RESTART and a caught signal makes poll fail with
    // EINTR. The loop then polls again and finds the byte. SIGPIPE is ignored below so a write to
    // a closed peer returns an error instead of ending the process.
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    ::sigemptyset(&sa.sa_mask);
    for (int s : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(s, &sa, nullptr);
    ::signal(SIGPIPE, SIG_IGN);

    kestro::sim::SimulatorPort port(std::move(*station));
    const kestro::sim::PortOptions po{static_cast<int>(opt.baud), static_cast<int>(opt.turnaround)};
    const bool started = opt.device.empty() ? port.Start(po, &error) : port.StartOnDevice(opt.device, po, &error);
    if (!started) {
        std::cerr << "kestro-sim: " << error << "\n";
        return 1;
    }

    // Records that this run created the link, so error paths and shutdown remove only a link made
    // here.
    bool linked = false;
    if (!opt.link.empty()) {
        struct stat st {};
        // An existing symbolic link at the path is replaced; any other kind of file stops startup
        // rather than being deleted.
        if (::lstat(opt.link.c_str(), &st) == 0) {
            if (!S_ISLNK(st.st_mode)) {
                std::cerr << "kestro-sim: " << opt.link << " exists and is not a symbolic link; not replacing it\n";
                return 1;
            }
            ::unlink(opt.link.c_str());
        }
        if (::symlink(port.slavePath().c_str(), opt.link.c_str()) != 0) {
            std::cerr << "kestro-sim: cannot link " << opt.link << ": " << std::strerror(errno) << "\n";
            return 1;
        }
        linked = true;
    }

    int fifo = -1;
    bool fifoCreated = false;
    if (!opt.fifo.empty()) {
        struct stat st {};
        // A missing path gets a new pipe, readable and writable by the owner only. An existing
        // path must already be a named pipe. fifoCreated ensures that only a pipe made here is
        // unlinked at exit.
        if (::lstat(opt.fifo.c_str(), &st) != 0) {
            if (::mkfifo(opt.fifo.c_str(), 0600) != 0) {
                std::cerr << "kestro-sim: cannot make the control pipe " << opt.fifo << ": " << std::strerror(errno) << "\n";
                if (linked) ::unlink(opt.link.c_str());
                return 1;
            }
            fifoCreated = true;
        } else if (!S_ISFIFO(st.st_mode)) {
            std::cerr << "kestro-sim: " << opt.fifo << " exists and is not a named pipe\n";
            if (linked) ::unlink(opt.link.c_str());
            return 1;
        }
        // Opened for writing too, so the pipe never reports an end when a writer leaves.
        fifo = ::open(opt.fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    }

    // Written and flushed before anything else goes to stdout, so a launcher can read the device
    // path as soon as the port is ready. Status messages go to stderr to keep stdout for this line
    // and the replies.
    std::cout << port.slavePath() << std::endl;
    std::cerr << "kestro-sim: " << (name.empty() ? "station" : name) << ", " << unitCount << " units on "
              << port.slavePath() << " at " << opt.baud << " baud" << (linked ? " (linked as " + opt.link + ")" : "")
              << (fifo >= 0 ? ", control pipe " + opt.fifo : "") << "\n";

    bool stdinOpen = true;
    bool quit = false;
    LineReader stdinLines, fifoLines;
    while (!quit) {
        // Index 0 is the signal pipe, 1 is stdin and 2 is the control pipe. poll ignores entries
        // with a negative fd, so a closed stdin (-1) or an absent control pipe (fifo -1) drops out
        // without rebuilding the array.
        pollfd fds[3] = {{g_signalPipe[0], POLLIN, 0}, {stdinOpen ? 0 : -1, POLLIN, 0}, {fifo, POLLIN, 0}};
        if (::poll(fds, 3, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        // A signal byte ends the loop before any pending command input is read.
        if (fds[0].revents & POLLIN) break;
        for (int k : {1, 2}) {
            if (!(fds[k].revents & (POLLIN | POLLHUP))) continue;
            char buf[4096];
            const ssize_t n = ::read(fds[k].fd, buf, sizeof buf);
            // On stdin, end of file or any error other than EAGAIN closes it for good. The control
            // pipe is held open for writing, so it never reports an end, and its empty reads are
            // simply skipped.
            if (n <= 0) {
                if (k == 1 && (n == 0 || errno != EAGAIN)) {
                    stdinOpen = false;
                    if (opt.exitOnEof) quit = true;
                }
                continue;
            }
            // Each source has its own LineReader, so partial lines from stdin and the control pipe
            // never mix.
            for (const auto& line : (k == 1 ? stdinLines : fifoLines).Feed(buf, static_cast<std::size_t>(n))) {
                const auto first = line.find_first_not_of(" \t");
                const std::string cmd = first == std::string::npos ? "" : line.substr(first);
                // quit or exit drops the remaining lines of this read, and the while condition
                // then ends the loop.
                if (cmd == "quit" || cmd == "exit") {
                    quit = true;
                    break;
                }
                Say(port.station().Control(cmd));
            }
        }
    }

    port.Stop();
    if (linked) {
        char target[PATH_MAX] = {};
        // The link is removed only if it still points at this run's device, so a link that another
        // instance replaced in the meantime survives.
        const ssize_t n = ::readlink(opt.link.c_str(), target, sizeof target - 1);
        if (n > 0 && port.slavePath() == std::string(target, static_cast<std::size_t>(n))) ::unlink(opt.link.c_str());
    }
    if (fifo >= 0) ::close(fifo);
    if (fifoCreated) ::unlink(opt.fifo.c_str());
    std::cerr << "kestro-sim: stopped\n";
    return 0;
}
