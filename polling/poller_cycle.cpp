// The summary cycle: each end's units asked for their faults (and, in the One
// Link view, which unit of a pair is online), one step per tick.
#include "polling/poller.h"

#include <utility>

#include "polling/fault_words.h"
#include "support/clock.h"
#include "support/freshness.h"
#include "support/support6.h"
#include "support/text.h"

namespace kestro {

namespace {

// Result code -> colour.
constexpr Colour kPalette[9] = {Colours::Gray, Colours::Lime,    Colours::Yellow, Colours::Red,  Colours::Blue,
                                Colours::Fuchsia, Colours::Purple, Colours::White,  Colours::Green};

Colour PaletteColour(int result) { return result >= 0 && result < 9 ? kPalette[result] : Colours::Gray; }

std::size_t MarkerIndex(bool distant, Unit u) { return (distant ? 4u : 0u) + static_cast<std::size_t>(u); }

} // namespace

// Each row: send step, command, next after an answer and after anything else,
// the handlers of the reply, what runs before the send; the reply is read at
// the step after the send.
std::span<const Poller::Command> Poller::CycleCommands()
{
    using S = CycleStep;
    using P = Poller;
    static const Command rows[] = {
        {S::NextEnd, "FLT?", {}, {}, &P::OnModemFault, &P::OnModemFault, nullptr, &P::SampleOrBeginEnd},
        {S::AskModem1Online, "RED?", {}, {}, &P::OnOnline, &P::OnOnline, nullptr, &P::AskUnit},
        {S::AskModem2Fault, "FLT?", {}, {}, &P::OnModemFault, &P::OnModemFault, nullptr, &P::AskUnit},
        {S::AskModem2Online, "RED?", {}, {}, &P::OnOnline, &P::OnOnline, nullptr, &P::AskUnit},
        {S::AskTrans1Status, "SFS?", {}, {}, &P::OnTransceiverStatus, &P::OnTransceiverStatus, nullptr,
         &P::AskTrans1Status},
        {S::AskTrans1Online, "ONL?", {}, {}, &P::OnOnline, &P::OnOnline, nullptr, &P::AskTrans1Online},
        {S::AskTrans2Status, "SFS?", {}, {}, &P::OnTransceiverStatus, &P::OnTransceiverStatus, nullptr, &P::AskUnit},
        {S::AskTrans2Online, "ONL?", {}, {}, &P::OnOnline, &P::OnOnline, nullptr, &P::AskUnit},
        {S::AskSwitchFault, "FLT?", {}, {}, &P::OnSwitchFault, &P::OnSwitchFault, nullptr, &P::AskUnit},
    };
    return rows;
}

namespace {

// The unit each step of the cycle asks or reads: its fault (or status) steps
// and its online steps. A switch answers for its end as its Modem 1.
struct UnitSteps {
    Unit unit;
    CycleStep askFault, readFault, askOnline, readOnline;
};
using S = CycleStep;
constexpr UnitSteps kUnitSteps[] = {
    {Unit::Modem1, S::NextEnd, S::ReadModem1Fault, S::AskModem1Online, S::ReadModem1Online},
    {Unit::Modem2, S::AskModem2Fault, S::ReadModem2Fault, S::AskModem2Online, S::ReadModem2Online},
    {Unit::Trans1, S::AskTrans1Status, S::ReadTrans1Status, S::AskTrans1Online, S::ReadTrans1Online},
    {Unit::Trans2, S::AskTrans2Status, S::ReadTrans2Status, S::AskTrans2Online, S::ReadTrans2Online},
    {Unit::Modem1, S::AskSwitchFault, S::ReadSwitchFault, S::AskSwitchFault, S::ReadSwitchFault},
};

Unit UnitOfStep(CycleStep step)
{
    for (const UnitSteps& u : kUnitSteps)
        if (step == u.askFault || step == u.readFault || step == u.askOnline || step == u.readOnline) return u.unit;
    return Unit::Modem1;
}

} // namespace

void Poller::PollStep()
{
    const DateTime now = Clock().Now();
    view_->ShowTime("Time: " + Clock().LongTime(now.hour, now.minute, now.second));
    if (link_.CaptureOn()) link_.WriteCapture(std::to_string(StepNumber(Step)), "[pn ]");
    if (DelayGate()) return;
    // KeepWatching: between two ends of the One Link view, the rest of the station's turn.
    if (Step == CycleStep::NextEnd && State == PollState::OneLink && KeepWatching && !Engine.Busy
        && WatchGap(true))
        return;
    RunSteps([this] { RunCycleStep(); });
    AfterStep();
}

// One step of the cycle, of the automatic log or of a configuration-change entry.
void Poller::RunCycleStep()
{
    if (Step == CycleStep::ReadSample) {
        ReadSample();
        return;
    }
    if (RunCommandStep(*this, CycleCommands())) return;
    if (Step >= CycleStep::LogStart && !RunLogStep()) Step = CycleStep::NextEnd;
}

// The unit's message delay is spent before each send of the cycle.
bool Poller::DelayGate()
{
    // Only before a send of the cycle: its send steps are the odd ones below 100.
    const int step = StepNumber(Step);
    if (step % 2 != 1 || step >= 100 || Engine.MessageDelay <= 54) return false;
    Engine.MessageDelay -= Timer1.Interval;
    if (link_.CaptureOn()) link_.WriteCapture(std::to_string(Engine.MessageDelay), "[Del]");
    return true;
}

// LineSpeed: the steps a reply makes possible run now, up to the next command
// sent (or a delay to wait out, or something only the tick does).
void Poller::Hurry()
{
    if (!LineSpeed || !Timer1.Enabled || delayRunning_) return;
    for (int guard = 0; guard < 8; ++guard) {
        if (Pending != PollState::None || view_->WantsLine()) return; // the tick applies these
        if (State != PollState::Summary && State != PollState::OneLink) return;
        const int n = StepNumber(Step);
        if (n == 0 || n >= 100) return; // entering a state, idle, a log: the tick's
        if (n % 2 == 1) {
            if (LineBusy() || SpendDelayAtOnce()) return;
        } else if (!Engine.Busy) {
            return;
        }
        const CycleStep before = Step;
        PollStep();
        if (Step == before || Engine.Busy) return; // still waiting, or the next command has gone
    }
}

// The ticks the delay gate would spend, spent in one wait of as many 50 ms;
// true while the next command must wait.
bool Poller::SpendDelayAtOnce()
{
    if (Engine.MessageDelay <= 54) return false;
    if (!Wake) return true; // nobody to wake the poller: the ticks spend it
    int ticks = 0;
    while (Engine.MessageDelay > 54) {
        Engine.MessageDelay -= Timer1.Interval;
        ++ticks;
    }
    if (link_.CaptureOn()) link_.WriteCapture(std::to_string(Engine.MessageDelay), "[Del]");
    delayRunning_ = true;
    Wake(ticks * Timer1.Interval);
    return true;
}

void Poller::WakeUp()
{
    if (!delayRunning_) return;
    delayRunning_ = false;
    Hurry();
}

void Poller::AfterStep()
{
    view_->OnlineKey(AnyOnline());
    if (RestartRequest && !Engine.Busy && Step < CycleStep::LogStart) {
        RestartRequest = false;
        if (IsValidRecord(Engine.CurrentDevice)) Current().PollMark = " ";
        if (State == PollState::Summary) Engine.CurrentDevice = 0; // a new round from record 1
        Step = CycleStep::NextEnd;
    }
    if (Step == CycleStep::NextEnd) {
        if (IsValidRecord(Engine.CurrentDevice)) Current().PollMark = " ";
        view_->Redraw();
    }
    view_->AutoLogTimes(Setup.AutoLog.On, Setup.AutoLog.On ? "Logging every" + Setup.AutoLog.IntervalText()
                                                                 + ", offset by" + Setup.AutoLog.OffsetText()
                                                           : std::string());
    TestAutoLogTrigger();
}

// Between two ends the sampling may take the line for one of its readings; the
// next end begins once it has none due.
bool Poller::SampleOrBeginEnd()
{
    if (watchResumeDevice_ >= 0) Engine.CurrentDevice = std::exchange(watchResumeDevice_, -1);
    if (!watchChanges_.empty()) {
        // A change the background found on a logged link is entered first.
        const OwedChange owed = watchChanges_.front();
        watchChanges_.erase(watchChanges_.begin());
        watchResumeDevice_ = Engine.CurrentDevice;
        Engine.CurrentDevice = owed.record;
        logUnit_ = owed.logUnit;
        logAddress_ = owed.address;
        returnStep_ = CycleStep::NextEnd;
        changeAfterDetail_ = false;
        Step = CycleStep::ChangeOpen;
        return false;
    }
    if (SampleNow()) return false; // sent: its reply is read at ReadSample
    return BeginEnd();
}

// An end begins: the next record is marked and its Modem 1 asked for its
// faults (a switch's for its own); an end without Modem 1 begins with its transceivers.
bool Poller::BeginEnd()
{
    view_->ClearCaptions();
    UnitResults = {-1, -1, -1, -1};
    if (!std::exchange(repollResumed_, false) || !IsValidRecord(Engine.CurrentDevice)
        || !Table.EndActive(Engine.CurrentDevice))
        AdvanceDevice();
    if (!IsValidRecord(Engine.CurrentDevice)) return false;
    Current().PollMark = ">";
    view_->Redraw();
    if (!Current().Enabled(Unit::Modem1)) {
        Step = CycleStep::AskTrans1Status;
        return false;
    }
    if (IsSwitchRecord(Engine.CurrentDevice)) {
        Follow(PollGo::Run(CycleStep::AskSwitchFault));
        return false;
    }
    return AskUnit();
}

void Poller::AdvanceDevice()
{
    if (!systemActive_) {
        if (IsValidRecord(Engine.CurrentDevice)) Current().EndColour = Colours::Gray;
        Engine.CurrentDevice = 0;
        return;
    }
    if (State == PollState::OneLink) {
        const int local = LinkRecord;
        const int distant = local + 1;
        Engine.CurrentDevice = (Engine.CurrentDevice == local && Table.EndActive(distant)) ? distant : local;
        return;
    }
    Iter.Current = Engine.CurrentDevice;
    Iter.Advance(Table);
    if (Iter.WrappedAround) {
        Iter.WrappedAround = false;
        // The first full round after printing was switched on is over, unless that
        // round has yet to begin: a wrap while the restart waits ends nothing.
        if (!RestartRequest) Printing().firstRound = false;
        const long long now = MsOf(Clock().Now());
        if (roundStartMs_ >= 0) lastRoundMs_ = now - roundStartMs_;
        roundStartMs_ = now;
        for (IPollWatcher* w : Watchers) w->RoundDone();
    }
    Engine.CurrentDevice = Iter.Current;
}

// Before each ask of the cycle: the unit is addressed and its caption shows ">".
bool Poller::AskUnit()
{
    const Unit u = UnitOfStep(Step);
    Engine.CurrentAddress = Current().Addr(u);
    SetCaption(u, ">");
    return true;
}

bool Poller::AskTrans1Status()
{
    if (Current().Enabled(Unit::Trans1)) return AskUnit();
    Step = CycleStep::NextEnd;
    return false;
}

bool Poller::AskTrans1Online()
{
    // An end with Transceiver 2 but no Transceiver 1 goes on to poll Transceiver 2.
    if (Current().Enabled(Unit::Trans1)) return AskUnit();
    Step = CycleStep::AskTrans2Status;
    return false;
}

PollGo Poller::OnModemFault(const std::string& r)
{
    const Unit u = UnitOfStep(Step);
    const bool first = u == Unit::Modem1;
    bool changed = false;
    UnitResult(u, ModemFaultResult(r, changed), r);
    PrintModemFaults(r, u, Current().EndId);
    const CycleStep next = NextAfter(u, false);
    const int modemBase = CurrentIsDistant() ? 3 : 1; // link-log unit numbers: 1, 2 local; 3, 4 distant
    if (changed) return ConfigChangeFound(next, modemBase + (first ? 0 : 1));
    return PollGo::To(next);
}

PollGo Poller::OnOnline(const std::string& r)
{
    const Unit u = UnitOfStep(Step);
    SetOnline(u, Mid(r, 1, 2) == "=1");
    return PollGo::To(NextAfter(u, true));
}

PollGo Poller::OnTransceiverStatus(const std::string& r)
{
    const Unit u = UnitOfStep(Step);
    UnitResult(u, TransceiverStatusResult(r), r);
    return PollGo::To(NextAfter(u, false));
}

PollGo Poller::OnSwitchFault(const std::string& r)
{
    UnitResult(Unit::Modem1, SwitchFaultResult(r), r);
    return PollGo::To(NextAfter(Unit::Modem1, false));
}

void Poller::SetOnline(Unit u, bool on)
{
    const bool distant = CurrentIsDistant();
    online_[MarkerIndex(distant, u)] = on;
    view_->UnitOnline(distant, u, on);
}

bool Poller::AnyOnline() const
{
    for (bool on : online_)
        if (on) return true;
    return false;
}

void Poller::UnitResult(Unit u, int result, const std::string& reply)
{
    if (result == ResultWaiting || !IsValidRecord(Engine.CurrentDevice)) return;
    UnitResults[static_cast<std::size_t>(u)] = result;
    RecordResult(Engine.CurrentDevice, u, Engine.CurrentAddress, result, reply, UnitResults);
}

// What a poll found, wherever it was asked: the unit's and its end's colours
// (the end's from `results`, its units' results this pass), what was seen and
// the watchers.
void Poller::RecordResult(int record, Unit u, const std::string& address, int result, const std::string& reply,
                          const std::array<int, 4>& results)
{
    UnitSeen& seen = seen_[static_cast<std::size_t>(record)][static_cast<std::size_t>(u)];
    const DateTime at = Clock().Now();
    seen.askedMs = MsOf(at);
    if (result != ResultNoComms) {
        seen.answeredMs = seen.askedMs;
        seen.answeredAt = at;
    }
    seen.result = result;
    seen.reply = reply;
    DeviceRecord& rec = Table[record];
    rec.ColourOf(u) = PaletteColour(result);
    Colour end = Colours::Lime;
    struct Rule { int result; Colour colour; };
    static constexpr Rule rules[] = {{ResultFault, Colours::Red}, {ResultNoComms, Colours::Blue},
                                     {ResultRefused, Colours::Fuchsia}, {ResultUnreadable, Colours::Purple}};
    for (const Rule& r : rules)
        for (int got : results)
            if (got == r.result) end = r.colour;
    rec.EndColour = end;
    view_->UnitRecoloured();
    if (!Watchers.empty()) {
        const UnitPoll poll{record, u, address, result, reply};
        for (IPollWatcher* w : Watchers) w->UnitPolled(poll);
    }
}

CycleStep Poller::NextWhenNoModem2() const
{
    const DeviceRecord& rec = Table[Engine.CurrentDevice];
    if (rec.Enabled(Unit::Trans1)) return CycleStep::AskTrans1Status;
    if (rec.Enabled(Unit::Trans2)) return CycleStep::AskTrans1Online;
    return CycleStep::NextEnd;
}

// The whole summary polls faults only; the One Link view also asks a unit of a
// pair that answered whether it is the online one.
CycleStep Poller::NextAfter(Unit u, bool onlineRead) const
{
    using S = CycleStep;
    if (IsSwitchRecord(Engine.CurrentDevice)) return S::NextEnd; // a switch is one unit
    const DeviceRecord& rec = Table[Engine.CurrentDevice];
    const bool askOnline = !onlineRead && State != PollState::Summary
                           && UnitResults[static_cast<std::size_t>(u)] != ResultNoComms;
    switch (u) {
    case Unit::Modem1:
        if (onlineRead) return S::AskModem2Fault;
        if (!rec.Enabled(Unit::Modem2)) return NextWhenNoModem2();
        return askOnline ? S::AskModem1Online : S::AskModem2Fault;
    case Unit::Modem2: return askOnline ? S::AskModem2Online : NextWhenNoModem2();
    case Unit::Trans1:
        if (onlineRead) return S::AskTrans2Status;
        if (!rec.Enabled(Unit::Trans2)) return S::NextEnd;
        return askOnline ? S::AskTrans1Online : S::AskTrans2Status;
    case Unit::Trans2: return askOnline ? S::AskTrans2Online : S::NextEnd;
    }
    return S::NextEnd;
}

PollGo Poller::ConfigChangeFound(CycleStep returnStep, int logUnit)
{
    if (!LinkLogged(Engine.CurrentDevice)) return PollGo::To(returnStep);
    returnStep_ = returnStep;
    logUnit_ = logUnit;
    logAddress_ = Engine.CurrentAddress;
    changeAfterDetail_ = false;
    return PollGo::To(CycleStep::ChangeOpen);
}

void Poller::PrintModemFaults(const std::string& reply, Unit u, const std::string& endId)
{
    if (At(reply, 1) != '=') return;
    // Every modem gets its line, the 710 (six characters after "=") as its own
    // screen prints it, and each under its own end's ID: a distant unit's line
    // under the local end's ID would read as the local unit clearing at once.
    const long summaryLength = reply.size() == 7 ? 6 : 5;
    PrintStatusLine(Range(reply, 2, 1 + summaryLength), u == Unit::Modem1 ? "Mod1" : "Mod2", endId);
}

} // namespace kestro
