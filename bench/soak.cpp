// A night (or a day) of polling on a bad line, compressed: the full station
// simulated in this process, the main window's polling on a fake clock ticked
// as fast as the machine allows, with line faults on the replies and unit
// faults raised and cleared at random, and an automatic log every hour on every
// other link. After every round it checks that every unit was polled and that
// every icon shows what its unit's state implies; at the end, that every link
// log has every entry it should, and that memory stayed flat after the first hour.
//
//   build/bench/soak [--hours H] [--seed N]        (H defaults to 24)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/topmodule.h"
#include "bench/full_station.h"
#include "serial/assembler.h"
#include "serial/comms.h"
#include "sim/station.h"
#include "support/clock.h"
#include "support/files.h"
#include "support/folder.h"

using namespace kestro;

namespace {

class CountingDialogs : public ui::IDialogs {
public:
    int messages = 0;
    void Message(const ui::MessageSpec& box, std::function<void(ui::Answer)> done) override
    {
        if (++messages <= 5) std::fprintf(stderr, "message: %s: %s\n", box.title.c_str(), box.text.c_str());
        if (done) done(ui::Answer::OK);
    }
    void ChooseFile(const ui::FileSpec&, std::function<void(std::string)> done) override { if (done) done({}); }
    void ShowHelp(int) override {}
    void ShowModal(ui::Screen&, std::function<void(ui::ModalResult)> done) override { if (done) done(ui::ModalResult::OK); }
};

// What the line did to one reply.
enum class LineFault { None, Silent, Garbled, WrongAddress };

// The line between the program and the station: each command reaches the
// station, and its reply comes back whole, not at all (10 %), hit in its
// address or mnemonic (5 %), or from another address (1 %). Replies go through
// the program's own message assembler, as the serial thread feeds it.
class BadLine : public ILink {
public:
    BadLine(sim::Station& station, std::uint64_t seed) : station_(station), rng_(seed)
    {
        assembler_.SetFrame('>', '\n', 0);
    }

    // Called with every command before the station hears it, and after, with
    // what the line did to its reply.
    std::function<void(const std::string& command)> BeforeCommand;
    std::function<void(const std::string& command, LineFault fault, bool answered)> OnCommand;

    void SendString(const std::string& command) override
    {
        rx_.clear();
        if (BeforeCommand) BeforeCommand(command);
        std::string bytes = station_.Exchange(command).bytes;
        const bool answered = !bytes.empty();
        LineFault fault = LineFault::None;
        const double roll = std::uniform_real_distribution<double>(0, 1)(rng_);
        const auto start = bytes.find('>');
        if (answered && start != std::string::npos && bytes.size() >= start + 10) {
            if (roll < 0.10) {
                fault = LineFault::Silent;
                bytes.clear();
            } else if (roll < 0.15) {
                // A line hit where a reader can see it: the reply no longer names the
                // unit or the command asked. A hit inside the value looks like a true
                // answer to any reader, as the units send no checksum.
                fault = LineFault::Garbled;
                const int k = std::uniform_int_distribution<int>(0, 6)(rng_);
                const std::size_t at = start + 1 + static_cast<std::size_t>(k < 4 ? k : k + 1);
                char& c = bytes[at];
                c = k < 4 ? static_cast<char>('0' + (c - '0' + 1 + static_cast<int>(rng_() % 9)) % 10)
                          : "#%&!~"[rng_() % 5];
            } else if (roll < 0.16) {
                fault = LineFault::WrongAddress;
                const int a = std::atoi(bytes.substr(start + 1, 4).c_str());
                bytes.replace(start + 1, 4, bench::Addr((a + 1 + static_cast<int>(rng_() % 50)) % 10000));
            }
        }
        for (char b : bytes)
            if (assembler_.Feed(b)) rx_ = assembler_.Message();
        if (OnCommand) OnCommand(command, fault, answered && fault == LineFault::None);
    }
    const std::string& RxText() const override { return rx_; }
    bool CaptureOn() const override { return false; }
    void WriteCapture(const std::string&, const std::string&) override {}
    void ToggleCaptureFile(const std::string&) override {}

private:
    sim::Station& station_;
    std::mt19937_64 rng_;
    serial::TMessageAssembler assembler_;
    std::string rx_;
};

double ResidentMB()
{
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

struct Where {
    int record;
    Unit unit;
    bool modem710, transceiver, sw;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    double hours = 24;
    std::uint64_t seed = 1;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--hours")) hours = std::atof(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--seed")) seed = std::strtoull(argv[i + 1], nullptr, 10);
    }
    if (hours <= 0) {
        std::fprintf(stderr, "usage: soak [--hours H] [--seed N]\n");
        return 2;
    }

    QTemporaryDir dir;
    if (std::getenv("SOAK_KEEP")) { // keeps the link logs for a look
        dir.setAutoRemove(false);
        std::fprintf(stderr, "link logs in %s\n", dir.path().toLocal8Bit().constData());
    }
    SetProgramFolder(dir.path().toStdString() + "/");
    FakeClock clock;
    clock.now = {2026, 12, 12, 0, 0, 30, 0};
    ScopedClock useClock(clock);

    const bench::FullStation full = bench::MakeFullStation();
    std::string error;
    auto station = sim::Station::FromJson(full.json, &error);
    if (!station) {
        std::fprintf(stderr, "station: %s\n", error.c_str());
        return 1;
    }
    station->SetSeed(seed);

    std::map<std::string, Where> where;
    int unitCount = 0;
    for (int n = 1; n <= RecordCount; ++n)
        for (Unit u : AllUnits)
            if (full.table[n].Enabled(u)) {
                const bool sw = n == SwitchRecord(1) || n == SwitchRecord(2);
                const bool tr = u == Unit::Trans1 || u == Unit::Trans2;
                where[full.table[n].Addr(u)] = {n, u, !sw && !tr, tr, sw};
                ++unitCount;
            }

    CountingDialogs dialogs;
    TSerialComms comms(dialogs); // never opened: the bad line carries the traffic
    BadLine line(*station, seed * 7919 + 1);
    TTopModule top(comms, line, dialogs, "soak");
    top.FormActivate();
    top.Table = full.table;
    // Every other link is logged, every hour on the hour.
    std::vector<std::string> logged;
    for (int link = 1; link <= LinkCount; link += 2) {
        top.Table[DistantRecord(link)].EndText = "Log";
        for (int rec : {LocalRecord(link), DistantRecord(link)})
            for (Unit u : {Unit::Modem1, Unit::Modem2}) logged.push_back(top.Table[rec].Addr(u));
    }
    top.Setup.AutoLog.On = true;
    top.Setup.AutoLog.IntervalIndex = 3; // 1 hour
    top.Setup.AutoLog.OffsetIndex = 0;
    top.RecomputeSystemActive();
    top.Poll.Pending = PollState::Summary;
    top.Timer1.Enabled = true;

    // What each icon must show: fixed when its unit's poll is answered or lost.
    std::map<std::string, Colour> expected;
    std::set<std::string> faulted, polledThisRound;
    long rounds = 0, stalls = 0, mismatches = 0, lineFaults[4] = {}, raised = 0, cleared = 0;
    int lastRecord = 0;
    long ticks = 0, lastPollTick = 0;
    std::mt19937_64 faults(seed * 104729 + 3);

    auto checkRound = [&] {
        ++rounds;
        if (static_cast<int>(polledThisRound.size()) != unitCount) {
            ++stalls;
            if (stalls <= 5)
                std::fprintf(stderr, "round %ld polled %zu of %d units\n", rounds, polledThisRound.size(), unitCount);
        }
        for (const auto& [address, w] : where) {
            const auto e = expected.find(address);
            if (e == expected.end()) continue;
            if (top.Table[w.record].ColourOf(w.unit) != e->second) {
                ++mismatches;
                if (mismatches <= 5)
                    std::fprintf(stderr, "round %ld: unit %s shows %s, expected %s\n", rounds, address.c_str(),
                                 ColourName(top.Table[w.record].ColourOf(w.unit)).c_str(), ColourName(e->second).c_str());
            }
        }
        polledThisRound.clear();
        // Between rounds, a few units develop a fault or recover.
        const int changes = static_cast<int>(faults() % 4);
        for (int c = 0; c < changes; ++c) {
            auto it = where.begin();
            std::advance(it, static_cast<long>(faults() % where.size()));
            const std::string& a = it->first;
            if (faulted.count(a)) {
                station->Control("clear " + a);
                faulted.erase(a);
                ++cleared;
            } else {
                const char* group = it->second.sw ? "comms" : it->second.transceiver ? "sfs" : "tx";
                station->Control("fault " + a + " " + group + " " + std::to_string(1 + faults() % 3));
                faulted.insert(a);
                ++raised;
            }
        }
    };

    // A poll of the summary (not one of the automatic log's reads): the unit it asks.
    auto polled = [&](const std::string& command) -> const Where* {
        if (top.Poll.LoggingInProgress || top.Poll.Step >= CycleStep::LogStart || command.size() < 9) return nullptr;
        const std::string mnemonic = command.substr(6, 3);
        if (mnemonic != "FLT" && mnemonic != "SFS") return nullptr;
        const auto w = where.find(command.substr(1, 4));
        return w == where.end() ? nullptr : &w->second;
    };
    // A round ends when polling goes back to a lower record; the station changes
    // only between rounds, before the next unit hears its question.
    line.BeforeCommand = [&](const std::string& command) {
        const Where* w = polled(command);
        if (!w) return;
        if (w->record < lastRecord) checkRound();
        lastRecord = w->record;
    };
    line.OnCommand = [&](const std::string& command, LineFault fault, bool answered) {
        ++lineFaults[static_cast<int>(fault)];
        if (!polled(command)) return;
        const std::string address = command.substr(1, 4);
        lastPollTick = ticks;
        polledThisRound.insert(address);
        expected[address] = !answered ? Colours::Blue : faulted.count(address) ? Colours::Red : Colours::Lime;
    };

    std::vector<std::string> logStamps; // one per automatic log run to its end
    std::string logBegun;
    bool wasLogging = false;
    const long ticksPerHour = 3600L * 1000 / 50;
    const long totalTicks = static_cast<long>(hours * ticksPerHour);
    double rssAfterFirstHour = -1, rssMax = 0;
    long longestGap = 0;
    QElapsedTimer wall;
    wall.start();
    for (ticks = 1; ticks <= totalTicks; ++ticks) {
        clock.Advance(50);
        top.Timer1Timer();
        if (top.Poll.LoggingInProgress && !wasLogging) logBegun = clock.DateTimeText(clock.now);
        if (!top.Poll.LoggingInProgress && wasLogging) {
            logStamps.push_back(logBegun); // a log still running at the end is not counted
            lastPollTick = ticks;          // the log is no pause in polling
        }
        wasLogging = top.Poll.LoggingInProgress;
        if (!top.Poll.LoggingInProgress) longestGap = std::max(longestGap, ticks - lastPollTick);
        if (ticks % ticksPerHour == 0) {
            const double rss = ResidentMB();
            if (ticks == ticksPerHour) rssAfterFirstHour = rss;
            if (rssAfterFirstHour >= 0) rssMax = std::max(rssMax, rss);
            std::printf("hour %ld: %ld rounds, %ld stalls, %ld colour mismatches, %.1f MB resident, %.1f s real\n",
                        ticks / ticksPerHour, rounds, stalls, mismatches, rss, wall.elapsed() / 1000.0);
            std::fflush(stdout);
        }
    }
    // Polling that stops between two rounds shows as a gap, not as a short round.
    if (longestGap > 5L * 60 * 20) ++stalls; // five minutes without a poll

    // Every automatic log wrote, for every modem of every logged link, its header
    // and its fault section.
    long lost = 0;
    for (const std::string& a : logged) {
        std::string text;
        std::string readError;
        if (!ReadFile(ProgramFile(a + ".txt"), text, readError)) {
            lost += static_cast<long>(logStamps.size());
            continue;
        }
        const std::vector<std::string> lines = SplitLines(text);
        for (const std::string& stamp : logStamps) {
            // Each modem's entry carries the time it was written: within the hour the log began.
            const std::string header = " Auto Log at " + stamp.substr(0, 14);
            std::size_t i = 0;
            while (i < lines.size() && lines[i].rfind(header, 0) != 0) ++i;
            bool faultsWritten = false;
            for (std::size_t j = i + 1; j < lines.size() && lines[j].rfind(" Auto Log at ", 0) != 0; ++j)
                faultsWritten = faultsWritten || lines[j].rfind("Unit: ", 0) == 0 || lines[j].rfind("FLT : ", 0) == 0;
            if (i == lines.size() || !faultsWritten) {
                ++lost;
                if (lost <= 5) std::fprintf(stderr, "%s.txt: the log of %s is missing or incomplete\n", a.c_str(), stamp.c_str());
            }
        }
        if (!text.empty() && text.back() != '\n') ++lost;
    }

    const double growth = rssAfterFirstHour < 0 ? 0 : rssMax - rssAfterFirstHour;
    const long replies = lineFaults[0] + lineFaults[1] + lineFaults[2] + lineFaults[3];
    std::printf("%ld commands: %.1f %% silent, %.1f %% garbled, %.1f %% wrong address; %ld unit faults raised, "
                "%ld cleared; %zu automatic logs; %d messages; longest pause in polling %.1f s; %.1f s real\n",
                replies, 100.0 * lineFaults[1] / replies, 100.0 * lineFaults[2] / replies,
                100.0 * lineFaults[3] / replies, raised, cleared, logStamps.size(), dialogs.messages,
                longestGap * 0.05, wall.elapsed() / 1000.0);
    std::printf("soak: %g simulated hours, %ld rounds, %ld stalls, %ld colour mismatches, %ld lost log lines, "
                "RSS growth %.1f MB\n",
                hours, rounds, stalls, mismatches, lost, growth);
    return stalls == 0 && mismatches == 0 && lost == 0 ? 0 : 1;
}
