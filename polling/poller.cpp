// The poller's tick: the pending state, entering a state, and the steps of the
// state entered.
#include "polling/poller.h"

#include <algorithm>

#include "support/clock.h"
#include "support/freshness.h"
#include "support/support6.h"
#include "support/text.h"

namespace kestro {

Poller::Poller(ILink& link, ui::IDialogs& dialogs) : Engine(link, Table), link_(link), dialogs_(dialogs), watchEngine_(link, Table)
{
    // The tick is 50 ms and stays off until the port opens; the engine can switch it back on
    // through EnableTimer.
    Timer1.Interval = 50;
    Timer1.Enabled = false;
    Engine.EnableTimer = [this] { Timer1.Enabled = true; };
}

// Order: a background query left by a closed screen is read first, then the line's turn is
// checked, then the view may spend the tick, and only then is a pending state applied and stepped.
void Poller::Tick()
{
    if (link_.CaptureOn()) link_.WriteCapture(std::to_string(StepNumber(Step)), "[Pno]");
    if (Engine.WaitingCountdown != 0) {
        view_->ShowCountdown(Engine.WaitingCountdown);
        // Example: 120 ms left shows 120, then 70, then 20, then 0 (clamped from -30).
        Engine.WaitingCountdown -= Timer1.Interval;
        if (Engine.WaitingCountdown < 0) Engine.WaitingCountdown = 0;
    }
    if (watchEngine_.Busy) { // the background's query, left by a screen that has gone
        WatchRead();
        ReportScope();
        return;
    }
    if (!Engine.Busy && !Engine.MayWrite()) {
        // Another sender's reply is awaited (a screen's command): the tick waits for its turn.
        ReportScope();
        return;
    }
    if (view_->TakeLine()) return;
    ApplyPending();
    if (Step != CycleStep::Enter) {
        if (State == PollState::Summary || State == PollState::OneLink) {
            if (!delayRunning_) PollStep();
        }
        else if (State == PollState::DetMod || State == PollState::DetTra) IdentStep();
    }
    // A state ApplyPending has just set is entered in this same tick, the step runners having been
    // skipped for it.
    if (Step == CycleStep::Enter) EnterState();
    ReportScope();
}

void Poller::ReportScope()
{
    if (const PollScope now = Scope(); now != toldScope_) {
        toldScope_ = now;
        // The start of narrowed polling survives changes between Link, Unit and AutoLog; only a
        // return to Station clears it.
        if (now == PollScope::Station) narrowedSinceMs_ = -1;
        else if (narrowedSinceMs_ < 0) narrowedSinceMs_ = MsOf(Clock().Now());
        for (IPollWatcher* w : Watchers) w->ScopeChanged(now);
    }
}

long long Poller::NarrowedSeconds() const
{
    if (narrowedSinceMs_ < 0) return 0;
    const long long ms = MsOf(Clock().Now()) - narrowedSinceMs_;
    // Whole seconds: 2500 ms gives 2; a clock that went back gives 0.
    return ms > 0 ? ms / 1000 : 0;
}

PollScope Poller::Scope() const
{
    // The automatic log outranks an open unit screen, which outranks the state.
    if (LoggingInProgress) return PollScope::AutoLog;
    if (unitScreen_) return PollScope::Unit;
    switch (State) {
    case PollState::None:
    case PollState::Summary: return PollScope::Station;
    case PollState::OneLink:
    case PollState::Edit:
    case PollState::ConfSw: return PollScope::Link;
    case PollState::DetMod:
    case PollState::DetTra: return PollScope::Unit;
    }
    return PollScope::Station;
}

void Poller::ApplyPending()
{
    if (Pending == PollState::None) {
        view_->ShowWaiting(false);
        return;
    }
    if (Engine.Busy || LoggingInProgress) {
        // A change of view never abandons a command in flight, nor an automatic log under way.
        view_->ShowWaiting(true);
        return;
    }
    // The previous device's poll mark is cleared only when it names a valid record; the summary
    // leaves CurrentDevice at 0.
    if (IsValidRecord(Engine.CurrentDevice)) Current().PollMark = " ";
    Engine.CurrentDevice = RequestedDevice;
    State = Pending;
    Pending = PollState::None;
    delayRunning_ = false;
    if (link_.CaptureOn()) link_.WriteCapture(PollStateName(State), "[New]");
    view_->ShowWaiting(false);
    Step = CycleStep::Enter;
}

void Poller::EnterState()
{
    switch (State) {
    case PollState::Summary: EnterSummary(); break;
    case PollState::OneLink: EnterOneLink(); break;
    case PollState::Edit:
    case PollState::ConfSw:
        Step = CycleStep::Idle; // idle until the editor hands back
        // An editor that cannot open sends the polling back to the summary on a later tick.
        if (!view_->EnterEditor(State)) Request(PollState::Summary, 0);
        break;
    case PollState::DetMod:
    case PollState::DetTra: StartIdentification(); break;
    case PollState::None: break;
    }
}

void Poller::EnterSummary()
{
    view_->EnableFrame(true);
    view_->ShowSummary();
    Engine.CurrentDevice = 0;
    roundStartMs_ = MsOf(Clock().Now()); // a round from record 1 begins
    // The polling start is kept if already set, so it marks the first start rather than each
    // summary.
    if (pollingSinceMs_ < 0) pollingSinceMs_ = roundStartMs_;
    Step = CycleStep::NextEnd;
}

void Poller::EnterOneLink()
{
    view_->EnableFrame(true);
    Engine.CurrentDevice = RequestedDevice;
    LinkRecord = RequestedDevice;
    if (!IsLocalRecord(LinkRecord)) { // only links have a One Link view
        Pending = PollState::Summary;
        Step = CycleStep::Idle;
        return;
    }
    const bool active = Table.EndActive(LinkRecord);
    online_.fill(false);
    view_->ShowOneLink(LinkRecord, active);
    if (active) {
        Step = CycleStep::NextEnd;
        // The background watch starts skipping no unit.
        watchSkipAddress_.clear();
        WatchBegin();
    } else {
        Pending = PollState::Edit; // an unconfigured link opens straight into editing
        Step = CycleStep::Idle;
    }
}

void Poller::SendStep(const std::string& command, CycleStep reply)
{
    int sent = StepNumber(Step);
    if (!Engine.SendCommand(command, sent)) return; // not the polling's turn: the step runs again
    LastMnemonic = Mid(command, 1, 3);
    Step = reply;
}

bool Poller::LinkLogged(int record) const
{
    return IsLinkRecord(record) && Table[DistantRecord(LinkOfRecord(record))].EndText == "Log";
}

bool Poller::LineBusy() const
{
    return Engine.Busy || watchEngine_.Busy || LoggingInProgress || link_.CommandOutstanding();
}

void Poller::LoadStation()
{
    Setup.FileName = ReadSetFname();
    // A failed load shows the error, and a damaged one keeps what it read and shows the first
    // problem; either way the system-active flag is recomputed.
    const SetupLoadResult loaded = LoadSetup(Setup.FileName, Table, Setup.AutoLog);
    if (loaded.failed)
        dialogs_.Message({"System Setup", loaded.error, ui::Buttons::OK, ui::Icon::Error});
    else if (loaded.damaged())
        dialogs_.Message({"System Setup",
                          "The set-up file \"" + SetupDiskName(Setup.FileName)
                              + "\" was damaged; what could be read has been loaded and the rest set to defaults:\n"
                              + loaded.problems.front(),
                          ui::Buttons::OK, ui::Icon::Warning});
    RecomputeSystemActive();
}

bool Poller::Stale(int record, Unit u, long long now) const
{
    if (!IsValidRecord(record) || pollingSinceMs_ < 0) return false;
    // Example: a last round of 30 s gives a 90 s limit; with no complete round yet (-1) the limit
    // is 60 s.
    const long long limit = std::max(60000LL, 3 * lastRoundMs_);
    const long long asked = Seen(record, u).askedMs;
    // A unit never asked is measured from the port's opening, so it turns stale only after a full
    // limit of polling.
    return now - (asked >= 0 ? asked : pollingSinceMs_) > limit;
}

void Poller::PortOpened()
{
    // Both round and polling start anew; the summary is entered by the next tick with the line
    // free.
    pollingSinceMs_ = roundStartMs_ = MsOf(Clock().Now());
    Pending = PollState::Summary;
    Timer1.Enabled = true;
    for (IPollWatcher* w : Watchers) w->PortState(true);
}

void Poller::PortLost()
{
    for (IPollWatcher* w : Watchers) w->PortState(false);
}

void Poller::ResetCounters()
{
    Step = CycleStep::Enter;
    Engine.WaitingCountdown = 0;
    Engine.MessageDelay = 0;
    delayRunning_ = false;
}

void Poller::DetailOpened(DetailKind kind)
{
    DetailConfigChanged = false;
    detailKind_ = kind;
    delayRunning_ = false;
    // The tick stops while the screen has the line; DetailClosed starts it again.
    Timer1.Enabled = false;
    Step = CycleStep::Idle;
    UnitScreen(true);
}

void Poller::UnitScreen(bool open)
{
    const long long now = SecondsOf(Clock().Now());
    // Only the transition records the time, so a repeated open keeps the first; on closing, the
    // span the screen held the line goes to NoteAutoLogOwed.
    if (open && !unitScreen_) screenOpenedSec_ = now;
    if (!open && unitScreen_) NoteAutoLogOwed(screenOpenedSec_, now);
    unitScreen_ = open;
    // Watchers hear of the new scope now, not at the next tick.
    ReportScope();
}

void Poller::DetailClosed(bool modem)
{
    UnitScreen(false);
    if (modem) {
        // The fault word is read once more before the view comes back.
        State = PollState::DetMod;
        // Set directly rather than through Pending, so the state is not entered afresh and the
        // after-detail step runs next.
        Step = CycleStep::AfterDetail;
    } else {
        Request(PollState::OneLink, LinkRecord);
    }
    Timer1.Enabled = true;
}

} // namespace kestro
