// An ORNA transceiver's detail screen of the full station (the status loop it
// runs while open) on the simulator at 9600 baud, first alone, then with
// KeepWatching polling the rest of the station in its gaps: how many commands
// the screen's own loop sends a second either way (goal: with KeepWatching at
// least three quarters, the loop slowed by a third at most), how many the
// rest gets, and how long a round of the rest takes.
//
//   build/bench/keep_watching [seconds per run]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/detail_screens.h"
#include "app/headless.h"
#include "bench/station_line.h"
#include "polling/poller.h"
#include "screens/common/step_engine.h"
#include "serial/comms.h"
#include "support/folder.h"
#include "support/freshness.h"

using namespace kestro;

namespace {

class CountingLink : public ILink {
public:
    CountingLink(TSerialComms& inner, std::string shown) : inner_(inner), shown_("<" + std::move(shown)) {}
    void SendString(const std::string& c) override
    {
        if (c.rfind(shown_, 0) == 0) ++screen;
        else ++rest;
        inner_.SendString(c);
    }
    const std::string& RxText() const override { return inner_.RxText(); }
    bool CaptureOn() const override { return inner_.CaptureOn(); }
    void WriteCapture(const std::string& t, const std::string& g) override { inner_.WriteCapture(t, g); }
    void ToggleCaptureFile(const std::string& f) override { inner_.ToggleCaptureFile(f); }
    long screen = 0, rest = 0;

private:
    TSerialComms& inner_;
    std::string shown_;
};

// The outstanding flag lives on the link the exchanges send through.
struct Run {
    double screenPerSecond = 0, restPerSecond = 0, roundSeconds = 0;
    int rounds = 0;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(5, std::atoi(argv[1])) : 30;
    QTemporaryDir dir;
    SetProgramFolder(dir.path().toStdString());
    const bench::FullStation station = bench::MakeFullStation();
    QProcess sim;
    if (!bench::StartSimulatedStation(sim, dir, station, 10)) return 1;
    StreamDialogs dialogs(stderr);
    TSerialComms comms(dialogs);
    if (!bench::OpenStationPort(comms)) return 1;
    const DeviceRecord& shownRecord = station.table[1];
    const std::string shown = shownRecord.Trans1Addr;

    auto measure = [&](bool keepWatching) {
        CountingLink link(comms, shown);
        Poller poller(link, dialogs);
        poller.Table = station.table;
        poller.RecomputeSystemActive();
        poller.KeepWatching = keepWatching;
        struct Rounds : IPollWatcher {
            int n = 0;
            void RoundDone() override { ++n; }
        } rounds;
        poller.Watchers.push_back(&rounds);
        DetailRequest req;
        req.kind = DetailKind::Orna;
        req.unitName = "Transceiver 1, Local end";
        req.address = shown;
        req.linkId = shownRecord.EndId;
        req.delayMs = shownRecord.DelayMs;
        req.timeoutSec = shownRecord.TimeoutSec;
        req.deviceNumber = 1;
        req.lineGap = poller.LineGap(shown);
        poller.UnitScreen(true);
        std::unique_ptr<ui::Screen> screen = MakeDetailScreen(link, dialogs)(req);
        auto* steps = dynamic_cast<StepScreen*>(screen.get());
        if (screen->OnShow) screen->OnShow();
        QTimer timer;
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(50);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (steps->Timer2.Enabled) steps->Timer2Timer();
        });
        // The opening read is not the loop: counted from 3 s on.
        long screenStart = 0, restStart = 0;
        int roundsStart = 0;
        QElapsedTimer wall;
        QTimer::singleShot(3000, [&] {
            screenStart = link.screen;
            restStart = link.rest;
            roundsStart = rounds.n;
            wall.start();
        });
        QTimer::singleShot(3000 + seconds * 1000, [&] { QCoreApplication::quit(); });
        timer.start();
        app.exec();
        timer.stop();
        const double s = wall.elapsed() / 1000.0;
        Run r;
        r.screenPerSecond = (link.screen - screenStart) / s;
        r.restPerSecond = (link.rest - restStart) / s;
        r.rounds = rounds.n - roundsStart;
        r.roundSeconds = r.rounds > 0 ? s / r.rounds : 0;
        // Let a reply in flight end before the next run.
        for (int i = 0; i < 60 && link.CommandOutstanding(); ++i) {
            QThread::msleep(50);
            QCoreApplication::processEvents();
            steps->Timer2Timer();
        }
        steps->Timer2.Enabled = false;
        return r;
    };

    const Run alone = measure(false);
    const Run watching = measure(true);
    std::printf("ORNA screen's loop alone:           %.2f commands/s\n", alone.screenPerSecond);
    std::printf("with KeepWatching:                  %.2f commands/s   ratio %.3f (goal: at least 0.75)\n",
                watching.screenPerSecond, watching.screenPerSecond / alone.screenPerSecond);
    std::printf("rest of the station meanwhile:      %.2f commands/s, %d rounds of %.1f s each\n",
                watching.restPerSecond, watching.rounds, watching.roundSeconds);
    comms.Serial1.SetActive(false);
    sim.terminate();
    sim.waitForFinished(2000);
    return 0;
}
