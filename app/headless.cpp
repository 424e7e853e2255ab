#include "app/headless.h"
#include "app/trend_recording.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "app/alarm_journal.h"
#include "polling/poller.h"
#include "serial/comms.h"
#include "serial/port_problem.h"
#include "support/folder.h"
#include "support/options.h"
#include "support/support6.h"
#include "system/setup_files.h"

namespace kestro {

void StreamDialogs::Message(const ui::MessageSpec& box, std::function<void(ui::Answer)> done)
{
    ++messages;
    std::fprintf(out_, "kestro: %s: %s\n", box.title.c_str(), box.text.c_str());
    std::fflush(out_);
    if (!done) return;
    switch (box.buttons) {
    case ui::Buttons::OK: done(ui::Answer::OK); break;
    case ui::Buttons::OKCancel: done(ui::Answer::Cancel); break;
    case ui::Buttons::YesNo: done(ui::Answer::No); break;
    }
}

void StreamDialogs::ChooseFile(const ui::FileSpec&, std::function<void(std::string)> done)
{
    if (done) done({});
}

void StreamDialogs::ShowModal(ui::Screen& screen, std::function<void(ui::ModalResult)> done)
{
    // The automatic log's notice is the one screen the polling shows by itself;
    // it is only a notice, and the log runs without it.
    (void)screen;
    if (done) done(ui::ModalResult::Cancel);
}

TimerRunner::TimerRunner(ui::Screen& screen, QObject* parent) : TimerRunner(screen.Timers(), parent) {}

TimerRunner::TimerRunner(const std::vector<ui::Timer*>& timers, QObject* parent) : QObject(parent)
{
    for (ui::Timer* t : timers) {
        auto* q = new QTimer(this);
        q->setTimerType(Qt::PreciseTimer);
        q->setInterval(t->Interval);
        connect(q, &QTimer::timeout, this, [t] {
            if (t->Enabled && t->OnTimer) t->OnTimer();
        });
        q->start();
        timers_.push_back(q);
    }
}

void TimerRunner::Stop()
{
    for (QTimer* q : timers_) q->stop();
}

Northbound::Northbound(Poller& p) : poller(p), status(p.Table), server(status)
{
    poller.Watchers.push_back(&status);
    status.Sampling = &poller.Sampling;
}

Northbound::~Northbound() { std::erase(poller.Watchers, &status); }

std::unique_ptr<Northbound> StartNorthbound(Poller& poller, const std::optional<ListenAddress>& listen, std::FILE* log,
                                            std::string& error)
{
    if (!listen) return nullptr;
    auto nb = std::make_unique<Northbound>(poller);
    nb->server.log = log; // refusals, at a bounded rate
    if (!nb->server.Listen(*listen, error)) return nullptr;
    const QByteArray where = listen->address.toString().toUtf8() + ":" + QByteArray::number(nb->server.Port());
    if (!IsLoopback(listen->address))
        std::fprintf(log, "kestro: warning: the northbound interface on %s can be reached from other hosts\n",
                     where.constData());
    std::fprintf(log, "kestro: serving /metrics and /status.json on %s\n", where.constData());
    return nb;
}

namespace {

int signalPipe[2] = {-1, -1};

void OnSignal(int)
{
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(signalPipe[1], &c, 1);
}

bool CatchStopSignals()
{
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    return ::sigaction(SIGTERM, &sa, nullptr) == 0 && ::sigaction(SIGINT, &sa, nullptr) == 0;
}

} // namespace

void ConnectJournal(StationStatus& status, const AlarmJournal& journal)
{
    status.ActiveAlarms = [&journal] { return journal.ActiveCount(); };
    status.UnacknowledgedAlarms = [&journal] { return journal.UnacknowledgedCount(); };
    status.Changes = [&journal](ChangeResult r) { return journal.ChangeCount(r); };
    status.MoreMetrics.push_back([&journal] { return journal.Metrics(); });
    struct StateCode {
        AlarmState state;
        int result;
    };
    static constexpr StateCode codes[] = {{AlarmState::Normal, ResultOK},
                                          {AlarmState::Fault, ResultFault},
                                          {AlarmState::NoComms, ResultNoComms},
                                          {AlarmState::Refused, ResultRefused},
                                          {AlarmState::Unreadable, ResultUnreadable}};
    // Oldest first, so each unit ends with its latest entry.
    for (const AlarmEntry& e : journal.Entries()) {
        if (e.source < 0 || e.source >= AlarmJournal::PortSource) continue;
        for (const StateCode& c : codes)
            if (c.state == e.state)
                status.Remember(e.source / 4 + 1, static_cast<Unit>(e.source % 4), e.address, c.result,
                                AlarmJournal::EntryTimeMs(e));
    }
}

void ConnectLineSpeed(Poller& poller, TSerialComms& comms, QObject* context)
{
    auto delivered = comms.Serial1.OnMessage;
    comms.Serial1.OnMessage = [delivered, &poller](const std::string& message) {
        if (delivered) delivered(message);
        poller.Hurry();
    };
    poller.Wake = [&poller, context](int ms) { QTimer::singleShot(ms, Qt::PreciseTimer, context, [&poller] { poller.WakeUp(); }); };
}

int RunHeadless(const std::optional<ListenAddress>& listen)
{
    StreamDialogs dialogs(stderr);
    TSerialComms comms(dialogs);
    // The poller alone: no window, so nothing is drawn and no screen opens.
    Poller poller(comms, dialogs);
    poller.Timer1.OnTimer = [&poller] { poller.Tick(); };
    // The options the window's Options dialog keeps.
    const OptionsRead options = ReadOptions();
    if (!options.problem.empty()) std::fprintf(stderr, "kestro: %s\n", options.problem.c_str());
    poller.LineSpeed = options.options.Polling.LineSpeed;
    // Read as the window reads it; headless polling is never narrowed (no view, no
    // screen), so the whole station is always polled and it changes nothing here.
    poller.KeepWatching = options.options.Polling.KeepWatching;
    QObject wakeContext;
    ConnectLineSpeed(poller, comms, &wakeContext);
    TrendRecording recording(poller.Sampling, dialogs);
    recording.Apply(options.options.Trends);

    // The alarm journal keeps its record as it does under the window.
    AlarmJournal journal(poller.Table, dialogs);
    journal.Load();
    poller.Watchers.push_back(&journal);
    struct Unwatch { // nothing may tell the journal of a poll once it is gone
        Poller& poller;
        ~Unwatch() { poller.Watchers.clear(); }
    } unwatch{poller};

    std::string error;
    const std::unique_ptr<Northbound> northbound = StartNorthbound(poller, listen, stderr, error);
    if (listen && !northbound) {
        std::fprintf(stderr, "kestro: %s\n", error.c_str());
        return 1;
    }
    if (northbound) ConnectJournal(northbound->status, journal);
    // Every entry is also a line of the service's log; under systemd the line
    // carries its priority, so "journalctl -p err" shows the alarms alone.
    const bool toJournal = std::getenv("JOURNAL_STREAM") != nullptr;
    journal.OnEntry = [toJournal](const AlarmEntry& e) {
        std::fprintf(stderr, "%s\n", AlarmLogLine(e, toJournal).c_str());
    };

    if (!CatchStopSignals()) {
        std::fprintf(stderr, "kestro: cannot catch SIGTERM and SIGINT\n");
        return 1;
    }
    int exitCode = 0;
    QSocketNotifier stop(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&stop, &QSocketNotifier::activated, [&] {
        char c;
        while (::read(signalPipe[0], &c, 1) > 0) {}
        QCoreApplication::quit();
    });

    // As the window starts: the set-up and the comms settings, then the port at once.
    Printing().active = false;
    poller.LoadStation();
    comms.LoadCommsFile();
    if (comms.PortText().empty() || comms.BaudText().empty()) {
        // A port of no number would be reported as "Com ()": say which file is wrong, and how.
        std::fprintf(stderr,
                     "kestro: \"%s\" names no port and speed Kestro knows: it should hold one line such as "
                     "\"1,9600\" (the port's number, then its baud rate)\n",
                     ProgramFile("comms.txt").c_str());
        return 1;
    }
    comms.Serial1.SetBaudrate(TextToInteger(comms.BaudText()));
    comms.Serial1.SetPort(TextToInteger(comms.PortText()));
    comms.Serial1.SetActive(true);
    if (!comms.Serial1.Active()) {
        // The same words the start box gives.
        const int err = comms.Serial1.ErrorCode();
        std::fprintf(stderr, "kestro: the port Com%s (%s) did not open: %s\n", comms.PortText().c_str(),
                     comms.Serial1.DevicePath().c_str(),
                     err ? serial::PortOpenProblem(comms.Serial1.DevicePath(), err).c_str() : "unknown error");
        return 1;
    }
    poller.PortOpened();
    std::fprintf(stderr, "kestro: polling on Com%s, %s baud%s\n", comms.PortText().c_str(), comms.BaudText().c_str(),
                 poller.LineSpeed ? ", at the speed of the line (LineSpeed)" : "");
    if (poller.Sampling.On())
        std::fprintf(stderr, "kestro: sampling the modems' link quality every %d min into \"%s\"\n",
                     options.options.Trends.IntervalMinutes, recording.Store()->Path().c_str());
    int units = 0;
    for (int rec = 1; rec <= RecordCount; ++rec)
        if (poller.Table.EndActive(rec))
            for (Unit u : AllUnits) units += poller.Table[rec].Enabled(u) ? 1 : 0;
    if (!poller.SystemActive())
        std::fprintf(stderr, "kestro: warning: the set-up \"%s\" has no active end: there is nothing to poll\n",
                     SetupDiskName(poller.Setup.FileName).c_str());
    else if (units == 0)
        std::fprintf(stderr, "kestro: warning: the set-up \"%s\" names no unit in its active ends: there is nothing "
                     "to poll (kestro_configured_units is 0)\n",
                     SetupDiskName(poller.Setup.FileName).c_str());
    comms.OnPortLost = [&] {
        poller.PortLost();
        // Nobody can open it again from here: stop, and let a supervisor start us again.
        exitCode = 3;
        QCoreApplication::quit();
    };

    TimerRunner timers(std::vector<ui::Timer*>{&poller.Timer1});
    QCoreApplication::exec();

    timers.Stop();
    poller.Timer1.Enabled = false;
    if (comms.CaptureOn()) comms.ToggleCaptureFile("CaptureM.txt");
    comms.Serial1.SetActive(false);
    std::fprintf(stderr, "kestro: stopped%s\n", exitCode ? " (port lost)" : "");
    return exitCode;
}

} // namespace kestro
