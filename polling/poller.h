#pragma once
// The poller: the summary cycle on its 50 ms timer, one step per tick, with
// identification of a unit before its detail screen opens and the link logs
// (the automatic log and the configuration-change entry), each a table of
// steps on the step runner the detail screens use too. It owns the station
// table, the polling state and the transaction engine; what it learns goes to
// its watchers, and what a window would show goes to its view. The main window
// is one view; the headless runner has none.
#include <array>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "polling/poll_state.h"
#include "polling/poll_watch.h"
#include "polling/sampler.h"
#include "protocol/identification.h"
#include "protocol/transaction.h"
#include "serial/link.h"
#include "steps/step_runner.h"
#include "support/clock.h"
#include "support/freshness.h"
#include "system/device_table.h"
#include "system/setup_files.h"
#include "ui/controls.h"
#include "ui/services.h"

namespace kestro {

// What a detail screen needs to open.
struct DetailRequest {
    DetailKind kind = DetailKind::None;
    std::string unitName;
    std::string address;
    std::string identity;
    bool pair = false;
    // Where the unit stands: its end's ID, timing and position.
    std::string linkId;
    std::string delayMs = "50";
    std::string timeoutSec = "2";
    bool distantEnd = false;
    int deviceNumber = 0; // the unit's device record
    // A screen that changed the unit's configuration says so here.
    std::function<void()> configChanged;
    // Every change the screen sent, once its answer is known.
    std::function<void(const ChangeRecord&)> changeMade;
    // A modem screen hands every reply its read steps read here (the sampling's).
    std::function<void(const std::string& mnemonic, const std::string& reply)> replyRead;
    // The screen asks before every change it sends ([Editing] ConfirmEveryChange).
    bool confirmEveryChange = false;
    // Opens the Trends window on the unit (the window's owner sets it).
    std::function<void()> showTrend;
    // The frame's line about the rest of the station (the window's owner sets it).
    std::function<StationNews()> stationNews;
    // KeepWatching: the screen offers the line between two of its commands
    // (Poller::LineGap); empty when the rest of the station is not watched.
    std::function<bool(bool mayStart)> lineGap;
};

// What the poller shows. Every call comes from the tick; the defaults show nothing.
class PollView {
public:
    virtual ~PollView() = default;
    virtual void ShowTime(const std::string&) {}
    virtual void ShowCountdown(int) {}
    // A change of view waits for the line.
    virtual void ShowWaiting(bool) {}
    // The view may take the line for a tick of its own (true: the tick is spent).
    virtual bool TakeLine() { return false; }
    // The view waits for the line (a screen to open): the next tick, not a reply, takes it up.
    virtual bool WantsLine() const { return false; }
    virtual void EnableFrame(bool) {}
    virtual void ShowSummary() {}
    virtual void ShowOneLink(int, bool) {}
    virtual void OneLinkShown(bool) {}
    // Opens the editor of Edit or ConfSw; false when it cannot.
    virtual bool EnterEditor(PollState) { return false; }
    virtual void Redraw() {}
    virtual void UnitRecoloured() {}
    virtual void ClearCaptions() {}
    virtual void UnitCaption(bool, Unit, const std::string&) {}
    virtual void UnitOnline(bool, Unit, bool) {}
    virtual void OnlineKey(bool) {}
    virtual void Communicating(bool, const std::string& = {}) {}
    // Opens the screen; false (having said why) when there is none for the model.
    virtual bool OpenDetail(const DetailRequest&, bool) { return false; }
    virtual void CaptureChanged() {}
    virtual void ShowLoggingNotice(bool) {}
    virtual void AutoLogTimes(bool, const std::string&) {}
};

using PollGo = BasicGo<CycleStep>;

// Seconds since an epoch that begins at a midnight (whole days of 86400 s).
long long SecondsOf(const DateTime& t);

class Poller : public StepRunner<CycleStep> {
public:
    Poller(ILink& link, ui::IDialogs& dialogs);
    void SetView(PollView* view) { view_ = view ? view : &silent_; }

    // The station as the operator describes it, and the automatic-log settings.
    DeviceTable Table;
    SystemSetup Setup;

    TransactionEngine Engine;
    PollIterator Iter;
    ui::Timer Timer1;
    PollState State = PollState::None;
    PollState Pending = PollState::None; // applied by the next tick with the line free
    int RequestedDevice = 0;
    int LinkRecord = 1;
    std::array<int, 4> UnitResults{-1, -1, -1, -1};
    bool RestartRequest = false;
    std::string UnitName; // chosen by the last double click on a unit
    bool DistantUnit = false;
    bool PairFlag = false;
    int TxoAttempts = 0;
    // Set by a modem screen that changed the unit's configuration.
    bool DetailConfigChanged = false;
    bool LoggingInProgress = false;
    long long LastAutoLog = -1; // seconds since an epoch; -1 = never

    // The link-quality sampling, consulted between two ends of the cycle.
    Sampler Sampling;

    // Told of every poll, round and port change; not owned.
    std::vector<IPollWatcher*> Watchers;

    void Tick();

    // The next unit is asked as soon as its reply has been read, not on the next
    // tick; the wait after a reply is the delay gate's ticks of 50 ms, spent at
    // once. Off, the tick paces every step.
    bool LineSpeed = false;
    // The detail screens opened from here ask before every change ([Editing] ConfirmEveryChange).
    bool ConfirmEveryChange = false;
    // With LineSpeed the owner calls Hurry when a message has arrived, and asks
    // Wake to call WakeUp after the given milliseconds (a delay being spent).
    void Hurry();

    // While the One Link view or a unit's screen is open, the rest of the
    // station is polled in the gaps of that polling, one fault query at a time,
    // with at most a fifth of the line's time (the narrowed polling slows by
    // at most a quarter). Off, nothing but the narrowed polling is sent.
    bool KeepWatching = false;
    // What a unit's screen calls on each tick its line is free between its own
    // commands: true while the tick is the background's (its command sent or its
    // reply awaited). `mayStart`: a new query may go (no edit, pause or re-read
    // of the screen's in hand). Empty when KeepWatching is off.
    std::function<bool(bool mayStart)> LineGap(const std::string& shownAddress);
    // The background's command is on the line.
    bool Watching() const { return watchEngine_.Busy; }
    // The rest of the station is being polled in the background now.
    bool WatchingInBackground() const;
    std::function<void(int ms)> Wake;
    void WakeUp();
    // An operator's request, taken up by the next tick with the line free.
    void Request(PollState state, int record)
    {
        RequestedDevice = record;
        Pending = state;
    }
    // Loads "SetFname.txt" and the set-up it names; what is wrong is told.
    void LoadStation();
    void PortOpened();
    void PortLost();
    // How much of the station is polled now; watchers hear of each change from the tick.
    PollScope Scope() const;
    // Seconds since the polling last covered the whole station; 0 while it does.
    long long NarrowedSeconds() const;

    // What the polling last learnt of a unit, for the icons' tooltips and marks.
    struct UnitSeen {
        long long askedMs = -1;    // when its last poll ended (MsOf the clock); -1: never polled
        long long answeredMs = -1; // when it last answered; -1: never
        DateTime answeredAt;       // the same, as the clock read it
        int result = 0;            // the poll result code
        std::string reply;
    };
    const UnitSeen& Seen(int record, Unit u) const { return seen_[static_cast<std::size_t>(record)][static_cast<std::size_t>(u)]; }
    // Not asked within max(3 x the last complete round, 60 s): what its icon shows may be old.
    bool Stale(int record, Unit u) const { return Stale(record, u, MsOf(Clock().Now())); }
    bool Stale(int record, Unit u, long long nowMs) const;
    void RecomputeSystemActive() { systemActive_ = Table.SystemActive(); }
    bool SystemActive() const { return systemActive_; }
    // A command in flight, an automatic log under way, or another screen's command.
    bool LineBusy() const;
    bool CurrentIsDistant() const { return Engine.CurrentDevice % 2 == 0 && Engine.CurrentDevice <= 40; }
    // An editor starts afresh: nothing awaited, no delay left.
    void ResetCounters();
    // The detail screen asked for is open; its closing comes back through DetailClosed.
    void DetailOpened(DetailKind kind);
    void DetailClosed(bool modem);
    // A screen of a unit has the line while the tick rests (a detail screen, the switch's):
    // the polling covers that unit alone, and the watchers hear so at once.
    void UnitScreen(bool open);

private:
    using Command = CommandStep<Poller, CycleStep>;
    using Action = ActionStep<Poller, CycleStep>;

    // The tick (poller.cpp)
    void ApplyPending();
    void EnterState();
    void EnterSummary();
    void EnterOneLink();
    void SendStep(const std::string& command, CycleStep reply) override;
    std::string ReadStep(const std::string& mnemonic) override { return Engine.ReadReply(mnemonic); }
    void Send(const std::string& command, CycleStep next) { SendStep(command, next); }
    DeviceRecord& Current() { return Table[Engine.CurrentDevice]; }
    bool LinkLogged(int record) const;

    // The summary cycle (poller_cycle.cpp)
    static std::span<const Command> CycleCommands();
    void PollStep();
    void RunCycleStep();
    bool DelayGate();
    bool SpendDelayAtOnce();
    void AfterStep();
    bool BeginEnd();
    bool SampleOrBeginEnd();
    void AdvanceDevice();
    bool AskUnit();
    bool AskTrans1Status();
    bool AskTrans1Online();
    PollGo OnModemFault(const std::string& r);
    PollGo OnOnline(const std::string& r);
    PollGo OnTransceiverStatus(const std::string& r);
    PollGo OnSwitchFault(const std::string& r);
    // The one place the cycle chooses what it asks next, once a unit has answered
    // (or not): its online read, the next unit of the end, or the next end.
    CycleStep NextAfter(Unit u, bool onlineRead) const;
    CycleStep NextWhenNoModem2() const;
    void SetCaption(Unit u, const std::string& text) { view_->UnitCaption(CurrentIsDistant(), u, text); }
    void SetOnline(Unit u, bool on);
    bool AnyOnline() const;
    void UnitResult(Unit u, int result, const std::string& reply);
    // A modem's answered fault word on the printed report, under its own end's ID.
    void PrintModemFaults(const std::string& reply, Unit u, const std::string& endId);
    void RecordResult(int record, Unit u, const std::string& address, int result, const std::string& reply,
                      const std::array<int, 4>& results);

    // The background watch (poller_watch.cpp)
    bool WatchGap(bool mayStart);
    bool WatchSend();
    bool WatchRead();
    bool WatchSkips(int record, Unit u) const;
    void WatchBegin();
    PollGo ConfigChangeFound(CycleStep returnStep, int logUnit);

    // The sampling's turn between two ends (poller_sample.cpp)
    bool SampleNow();
    void ReadSample();
    // What a detail screen reads, sampled while sampling is on; empty when off (and
    // for a unit that keeps no readings, the sampler lets its replies pass).
    std::function<void(const std::string&, const std::string&)> SampleTap(const std::string& identityAnswer);

    // Identification (poller_ident.cpp)
    static std::span<const Command> IdentCommands();
    static std::span<const Action> IdentActions();
    void StartIdentification();
    void IdentStep();
    std::string IdentityQuery() { return Modem() ? "EID?" : "RET?"; }
    PollGo OnIdentity(const std::string& r);
    void OpenIdentified(const std::string& answer);
    void NotAnswered();
    void TurnOnRf();
    bool CountTxo();
    PollGo OnTxo(const std::string& r);
    bool BeforeFaultAfterDetail();
    PollGo OnFaultAfterDetail(const std::string& r);
    PollGo FaultAfterDetail(bool changed);
    void BackToView();
    void ReturnToOneLink();
    void AskTurnOnRf();
    bool Modem() const { return State == PollState::DetMod; }

    // Automatic and link logging (poller_autolog.cpp)
    static std::span<const Command> LogCommands();
    static std::span<const Action> LogActions();
    static std::span<const Command> ChangeEntry();
    bool RunLogStep();
    void TestAutoLogTrigger();
    bool AutoLogDue(long long& seconds) const;
    void NoteAutoLogOwed(long long fromSeconds, long long toSeconds);
    void LogBegin();
    void NextLogLink();
    void LogUnit();
    void LogOpen();
    PollGo OnIdentityText(const std::string& r);
    PollGo OnConfiguration(const std::string& r);
    PollGo OnFaults(const std::string& r);
    PollGo OnEvents(const std::string& r) { return OnLogBatch(r, true); }
    PollGo OnStatistics(const std::string& r) { return OnLogBatch(r, false); }
    PollGo OnLogBatch(const std::string& r, bool events);
    bool ChangeOpen();
    PollGo OnChange(const std::string& r);
    void LogDone();
    void NextLogUnit();
    bool OpenLinkLog(const std::string& address, int logUnit, bool& created);
    void AppendLog(const std::string& text);
    std::string LogPath() const;
    std::string Stamp() const;

    ILink& link_;
    ui::IDialogs& dialogs_;
    PollView silent_;
    PollView* view_ = &silent_;
    bool systemActive_ = false;
    std::array<bool, 8> online_{}; // the online markers shown, local end first
    bool delayRunning_ = false;
    bool unitScreen_ = false; // a unit's screen is open
    void ReportScope();
    PollScope toldScope_ = PollScope::Station; // the scope the watchers were last told
    long long narrowedSinceMs_ = -1;           // when the polling left the whole station; -1: it has not
    std::array<std::array<UnitSeen, 4>, RecordCount + 1> seen_{};
    long long pollingSinceMs_ = -1; // the port opened
    long long roundStartMs_ = -1, lastRoundMs_ = -1;     // LineSpeed: a unit's delay is being waited out; the ticks leave it

    // automatic log run state
    int logLink_ = -1; // local record 1, 3, ..., 39
    int logUnit_ = 1;  // 1 local Modem 1, 2 local Modem 2, 3 distant Modem 1, 4 distant Modem 2
    int logRounds_ = 0;
    std::string logAddress_;
    CycleStep returnStep_ = CycleStep::NextEnd; // where the configuration-change entry goes back to
    int resumeDevice_ = 0;                        // the end being polled when the log began
    bool repollResumed_ = false;                  // that end was left half polled: poll it afresh
    bool logWriteReported_ = false; // one message per log run or change entry that cannot be written
    bool changeAfterDetail_ = false;

    // background watch state
    TransactionEngine watchEngine_;
    int watchRecord_ = 0;          // the record asked last; 0: a round begins
    int watchUnit_ = -1;           // its unit asked last
    int watchUnitsAsked_ = 0;      // this round
    std::string watchMnemonic_;
    std::string watchSkipAddress_; // the unit a screen shows (polled by the screen)
    long long watchSentMs_ = -1;
    long long watchCreditMs_ = 0;  // line time the background may still take
    long long watchCreditAtMs_ = -1;
    struct OwedChange {
        int record, logUnit;
        std::string address;
    };
    std::vector<OwedChange> watchChanges_; // changes the background found on logged links
    int watchResumeDevice_ = -1;           // the end the cycle goes on from after such an entry
    long long screenOpenedSec_ = -1;       // when a unit's screen took the line
    long long owedAutoLogSec_ = -1;        // an automatic log that fell due meanwhile; -1: none
    DetailKind detailKind_ = DetailKind::None; // the model of the detail screen last opened
};

} // namespace kestro
