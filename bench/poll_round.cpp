// One whole polling round of a full station (44 records, 164 units) on the
// simulator at 9600 baud, delay 50 ms: wall time, ticks, the program's CPU time
// and peak memory, against the tick-bound ideal and the wire-time limit.
// With --scrape, the northbound interface serves the same polling and a client
// thread fetches /metrics ten times a second throughout. With --line-speed the
// poller asks the next unit as soon as a reply is in (the LineSpeed option), and
// the round is held against the wire-time limit, the units' turnarounds included.
// With --sample MINUTES every modem's link quality is sampled at that interval
// into Trends.sqlite, and each round's sampled commands are timed from their send
// to the next command's: the round should grow by no more than that time.
//
//   build/bench/poll_round [rounds] [--scrape] [--line-speed] [--sample MINUTES]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "app/headless.h"
#include "app/topmodule.h"
#include "bench/station_line.h"
#include "northbound/http_server.h"
#include "northbound/station_status.h"
#include "serial/comms.h"
#include "support/clock.h"
#include "support/folder.h"
#include "support/freshness.h"

using namespace kestro;

namespace {

// Counts the characters that cross the wire.
class CountingLink : public ILink {
public:
    // Wraps the real serial comms and passes every call on to it, adding counts of commands and of
    // the characters sent and received.
    explicit CountingLink(TSerialComms& inner) : inner_(inner) {}
    void SendString(const std::string& c) override
    {
        // Each command adds its length plus one character to the sent count.
        sent += c.size() + 1;
        ++commands;
        // Clearing the last counted reply means the next reply is counted even when its text
        // matches the one before.
        seen_.clear();
        inner_.SendString(c);
    }
    const std::string& RxText() const override
    {
        const std::string& rx = inner_.RxText();
        // The poller may read the same reply on several ticks, so a reply is counted only when its
        // text differs from the last one counted; a 7-character reply read on three ticks adds 7
        // once.
        if (!rx.empty() && rx != seen_) { received += rx.size(); seen_ = rx; }
        return rx;
    }
    bool CaptureOn() const override { return inner_.CaptureOn(); }
    void WriteCapture(const std::string& t, const std::string& g) override { inner_.WriteCapture(t, g); }
    void ToggleCaptureFile(const std::string& f) override { inner_.ToggleCaptureFile(f); }
    long sent = 0;
    long commands = 0;
    // mutable because RxText is const yet it updates the count.
    mutable long received = 0;

private:
    TSerialComms& inner_;
    mutable std::string seen_;
};

// Sums user and system time of the whole process, every thread included, in seconds.
double CpuSeconds()
{
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec + u.ru_stime.tv_usec / 1e6;
}

// RUSAGE_THREAD gives the calling thread's time only; Run calls this at its end, so it measures
// the scraper thread.
double ThreadCpuSeconds()
{
    rusage u {};
    getrusage(RUSAGE_THREAD, &u);
    return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec + u.ru_stime.tv_usec / 1e6;
}

// Fetches /metrics every 100 ms on a fresh connection, as a scraper without
// keep-alive does, and keeps each fetch's time and size.
struct Scraper {
    // The main thread sets stop while the client thread reads it, hence the atomic; the other
    // fields are read only after join.
    std::atomic<bool> stop{false};
    std::vector<double> ms;
    long failures = 0;
    std::size_t bytes = 0;
    double cpu = 0;

    void Run(quint16 port)
    {
        using Clock = std::chrono::steady_clock;
        auto next = Clock::now();
        while (!stop) {
            // next moves on by a fixed 100 ms from its previous value, not from the end of a
            // fetch, so fetches keep to ten a second; when a fetch takes longer, sleep_until
            // returns at once.
            next += std::chrono::milliseconds(100);
            const auto start = Clock::now();
            const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a {};
            a.sin_family = AF_INET;
            a.sin_port = htons(port);
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            std::string reply;
            if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
                // Connection: close lets the server end the connection after the reply, which
                // makes recv return 0.
                const char req[] = "GET /metrics HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n";
                ::send(fd, req, sizeof req - 1, 0);
                char buf[65536];
                long length = -1;
                // Reading stops when the connection ends or fails, or once the headers and
                // Content-Length bytes of body are in; with the header end at index 100 and a
                // length of 2000, it stops at 2104 bytes.
                for (;;) {
                    const auto n = ::recv(fd, buf, sizeof buf, 0);
                    if (n <= 0) break;
                    reply.append(buf, static_cast<std::size_t>(n));
                    const auto end = reply.find("\r\n\r\n");
                    if (end != std::string::npos && length < 0) {
                        const auto cl = reply.find("Content-Length: ");
                        // The number starts 16 characters after the match, the length of
                        // "Content-Length: ", and counts only when found inside the headers.
                        if (cl != std::string::npos && cl < end) length = std::atol(reply.c_str() + cl + 16);
                    }
                    if (end != std::string::npos && length >= 0 && reply.size() >= end + 4 + static_cast<std::size_t>(length))
                        break;
                }
            }
            ::close(fd);
            // Only a reply that starts with a 200 status counts as a scrape; bytes keeps the size
            // of the latest one.
            if (reply.rfind("HTTP/1.1 200", 0) == 0) {
                ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                bytes = reply.size();
            } else {
                ++failures;
            }
            std::this_thread::sleep_until(next);
        }
        cpu = ThreadCpuSeconds();
    }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int rounds = 1;
    bool scrape = false;
    bool lineSpeed = false;
    int sampleMinutes = 0;
    // Any argument that is not an option is taken as the round count, with at least 1; "--sample"
    // with no value after it falls through to that branch and gives 1 round.
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--scrape")) scrape = true;
        else if (!std::strcmp(argv[i], "--line-speed")) lineSpeed = true;
        else if (!std::strcmp(argv[i], "--sample") && i + 1 < argc) sampleMinutes = std::max(1, std::atoi(argv[++i]));
        else rounds = std::max(1, std::atoi(argv[i]));
    }
    QTemporaryDir dir;
    SetProgramFolder(dir.path().toStdString());

    const bench::FullStation station = bench::MakeFullStation();
    const DeviceTable& table = station.table;
    QProcess sim;
    // The same value goes to the simulator and into the turnaround term of the limit printed at
    // the end.
    constexpr int kTurnaroundMs = 10; // the simulator's default, said here so the limit can count it
    if (!bench::StartSimulatedStation(sim, dir, station, kTurnaroundMs)) return 1;

    StreamDialogs dialogs(stderr); // a message in a benchmark is worth seeing
    TSerialComms comms(dialogs);
    CountingLink link(comms);
    if (!bench::OpenStationPort(comms)) return 1;
    TTopModule top(comms, link, dialogs, "poll_round");
    top.Table = table;
    top.RecomputeSystemActive();
    top.Poll.Pending = PollState::Summary;
    top.Poll.LineSpeed = lineSpeed;
    ConnectLineSpeed(top.Poll, comms, &app);
    long samplesStored = 0;
    if (sampleMinutes > 0) {
        // The existing sample handler is copied into the new one by value and called after
        // counting; capturing top.Poll.Sampling.OnSamples itself would make the new handler call
        // itself.
        top.Recording().Apply(TrendsOptions{true, sampleMinutes, 400});
        auto store = top.Poll.Sampling.OnSamples;
        top.Poll.Sampling.OnSamples = [&samplesStored, store](std::vector<Sample> s) {
            samplesStored += static_cast<long>(s.size());
            store(std::move(s));
        };
    }
    // Each command's line time runs from its send to the next command's send.
    using Steady = std::chrono::steady_clock;
    // These track each command's line time, from its send to the next command's send, when it was
    // a sample read, both in total and at the start of the current round.
    Steady::time_point lastSend = Steady::now();
    bool lastWasSample = false;
    long seenCommands = 0;
    double sampleSeconds = 0, roundSampleSeconds = 0, totalSampleSeconds = 0;
    long sampleCommands = 0, roundSampleCommands = 0, totalSampleCommands = 0;

    StationStatus status(top.Table);
    NorthboundServer server(status);
    Scraper scraper;
    std::thread client;
    if (scrape) {
        std::string error;
        // The server listens and the status is added as a watcher only with --scrape; the client
        // thread is started after Listen, so Port() is already known.
        if (!server.Listen(ListenAddress{}, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        top.Watchers.push_back(&status);
        status.PortState(true);
        client = std::thread([&] { scraper.Run(server.Port()); });
    }

    // Counts the units the table has enabled, summed over every record and unit, and does not
    // assume 164.
    int units164 = 0;
    for (int n = 1; n <= RecordCount; ++n)
        for (Unit u : AllUnits) units164 += table[n].Enabled(u) ? 1 : 0;

    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(50);
    long ticks = 0, roundTicks = 0;
    QElapsedTimer sinceTick;
    double longestGap = 0;
    int done = 0, last = 0;
    QElapsedTimer wall;
    double cpuStart = 0, totalWall = 0, totalCpu = 0;
    long sentStart = 0, recvStart = 0, totalChars = 0, commandsStart = 0, totalCommands = 0;
    bool running = false;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // The gap is counted only once the first round has started, so the start-up ticks do not
        // enter it.
        if (running) longestGap = std::max(longestGap, sinceTick.nsecsElapsed() / 1e6);
        sinceTick.start();
        top.Timer1Timer();
        ++ticks;
        // A new command is seen as a change in the command count since the last tick, so line
        // times come in 50 ms steps; a sample read sent at 0 s and followed by a command seen at
        // 0.35 s adds 0.35 s.
        if (link.commands != seenCommands) {
            const auto now = Steady::now();
            if (lastWasSample) sampleSeconds += std::chrono::duration<double>(now - lastSend).count();
            lastSend = now;
            seenCommands = link.commands;
            lastWasSample = top.Poll.Step == CycleStep::ReadSample;
            sampleCommands += lastWasSample ? 1 : 0;
        }
        const int cur = top.Engine.CurrentDevice;
        // A round starts when the current record turns to 1; the first such turn only starts
        // measuring, so the partial round polled before it is never reported.
        if (cur == 1 && last != 1) { // a round begins at record 1
            if (running) {
                const double w = wall.elapsed() / 1000.0;
                const double cpu = CpuSeconds() - cpuStart;
                // Characters in both directions for this round, from the counts saved at its
                // start.
                const long chars = link.sent - sentStart + link.received - recvStart;
                std::printf("round %d: %.3f s wall, %ld ticks, %.3f s CPU (%.2f %% of one core), %ld characters\n",
                            done + 1, w, ticks - roundTicks, cpu, 100.0 * cpu / w, chars);
                if (sampleMinutes > 0) {
                    const double spent = sampleSeconds - roundSampleSeconds;
                    std::printf("  %ld sampled commands taking %.3f s of line: the round without them %.3f s\n",
                                sampleCommands - roundSampleCommands, spent, w - spent);
                    totalSampleSeconds += spent;
                    totalSampleCommands += sampleCommands - roundSampleCommands;
                }
                totalWall += w;
                totalCpu += cpu;
                totalChars += chars;
                totalCommands += link.commands - commandsStart;
                // Quits after the requested number of measured rounds; the return skips saving
                // counts for a round that will never be reported.
                if (++done == rounds) {
                    QCoreApplication::quit();
                    return;
                }
            }
            // Saves every counter at the round's start so the next report can subtract it.
            running = true;
            wall.start();
            cpuStart = CpuSeconds();
            roundTicks = ticks;
            sentStart = link.sent;
            recvStart = link.received;
            commandsStart = link.commands;
            roundSampleSeconds = sampleSeconds;
            roundSampleCommands = sampleCommands;
        }
        last = cur;
    });
    timer.start();
    app.exec();

    if (scrape) {
        scraper.stop = true;
        client.join();
        // CpuSeconds counts every thread, so the scraper thread's own time is taken out of the
        // program's.
        totalCpu -= scraper.cpu; // the client's own time is not the program's
    }
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    const double round = totalWall / rounds;
    // The ideal gives each unit two 50 ms ticks: 164 units give 16.4 s.
    const double ideal = units164 * 2 * 0.050;
    // Ten bits per character at 9600 baud: 15,000 characters a round give 15.625 s.
    const double wire = (totalChars / rounds) * 10.0 / 9600.0;
    // Each command adds one 10 ms turnaround: 400 commands a round add 4 s.
    const double turnarounds = (totalCommands / rounds) * kTurnaroundMs / 1000.0;
    std::printf("\nunits polled per round:        %d\n", units164);
    std::printf("round time (mean):             %.3f s\n", round);
    std::printf("tick-bound ideal (2 x 50 ms):  %.3f s   ratio %.3f\n", ideal, round / ideal);
    std::printf("wire-time limit (10 bits/ch):  %.3f s   ratio %.3f\n", wire, round / wire);
    std::printf("  with %ld turnarounds of %d ms: %.3f s   ratio %.3f%s\n", totalCommands / rounds, kTurnaroundMs,
                wire + turnarounds, round / (wire + turnarounds), lineSpeed ? " (goal: 1.5)" : "");
    std::printf("CPU while polling:             %.2f %% of one core\n", 100.0 * totalCpu / totalWall);
    if (sampleMinutes > 0) {
        std::printf("sampling every %d min:          %.1f sampled commands a round, %.3f s of their line time\n",
                    sampleMinutes, static_cast<double>(totalSampleCommands) / rounds, totalSampleSeconds / rounds);
        std::printf("round without them (mean):     %.3f s   (compare: the round with sampling off)\n",
                    round - totalSampleSeconds / rounds);
        std::printf("samples handed to the store:   %ld; interval reached %.1f s\n", samplesStored,
                    top.Poll.Sampling.IntervalReachedMs(MsOf(Clock().Now())) / 1000.0);
    }
    std::printf("peak resident memory:          %.1f MB\n", u.ru_maxrss / 1024.0);
    std::printf("longest gap between ticks:     %.1f ms\n", longestGap);
    if (scrape && !scraper.ms.empty()) {
        std::vector<double> v = scraper.ms;
        std::sort(v.begin(), v.end());
        double sum = 0;
        for (double x : v) sum += x;
        std::printf("scrapes of /metrics:           %zu (%ld failed), %zu bytes each\n", v.size(), scraper.failures,
                    scraper.bytes);
        std::printf("scrape time mean / p99 / max:  %.2f / %.2f / %.2f ms\n", sum / v.size(),
                    v[std::min(v.size() - 1, v.size() * 99 / 100)], v.back());
    }
    // Closes the serial port before ending the simulator, then waits up to 2 s for the simulator
    // to exit.
    comms.Serial1.SetActive(false);
    sim.terminate();
    sim.waitForFinished(2000);
    return 0;
}
