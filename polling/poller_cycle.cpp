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

void Poller::PollStep()
{
    const DateTime now = Clock().Now();
    view_->ShowTime("Time: " + Clock().LongTime(now.hour, now.minute, now.second));
    if (link_.CaptureOn()) link_.WriteCapture(std::to_string(StepNumber(Step)), "[pn ]");
    if (DelayGate()) return;

    using S = CycleStep;
    switch (Step) {
    case S::NextEnd:
        if (!SampleNow()) BeginEnd();
        break;
    case S::ReadSample: ReadSample(); break;
    case S::ReadModem1Fault: ReadModemFault(Unit::Modem1); break;
    case S::AskModem1Online: AskOnline(Unit::Modem1, S::ReadModem1Online); break;
    case S::ReadModem1Online: ReadOnline(Unit::Modem1); break;
    case S::AskModem2Fault: AskFault(Unit::Modem2, S::ReadModem2Fault); break;
    case S::ReadModem2Fault: ReadModemFault(Unit::Modem2); break;
    case S::AskModem2Online: AskOnline(Unit::Modem2, S::ReadModem2Online); break;
    case S::ReadModem2Online: ReadOnline(Unit::Modem2); break;
    case S::AskTrans1Status:
        if (Current().Enabled(Unit::Trans1)) AskFault(Unit::Trans1, S::ReadTrans1Status);
        else Step = S::NextEnd;
        break;
    case S::ReadTrans1Status: ReadTransceiverStatus(Unit::Trans1); break;
    case S::AskTrans1Online: AskTrans1Online(); break;
    case S::ReadTrans1Online: ReadOnline(Unit::Trans1); break;
    case S::AskTrans2Status: AskFault(Unit::Trans2, S::ReadTrans2Status); break;
    case S::ReadTrans2Status: ReadTransceiverStatus(Unit::Trans2); break;
    case S::AskTrans2Online: AskOnline(Unit::Trans2, S::ReadTrans2Online); break;
    case S::ReadTrans2Online: ReadOnline(Unit::Trans2); break;
    case S::ReadSwitchFault: ReadSwitchFault(); break;
    default:
        if (Step >= S::LogStart) AutoLogStep();
        break;
    }
    AfterStep();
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

void Poller::BeginEnd()
{
    view_->ClearCaptions();
    UnitResults = {-1, -1, -1, -1};
    if (!std::exchange(repollResumed_, false) || !IsValidRecord(Engine.CurrentDevice)
        || !Table.EndActive(Engine.CurrentDevice))
        AdvanceDevice();
    if (!IsValidRecord(Engine.CurrentDevice)) return;
    Current().PollMark = ">";
    view_->Redraw();
    if (!Current().Enabled(Unit::Modem1)) {
        Step = CycleStep::AskTrans1Status;
        return;
    }
    AskFault(Unit::Modem1, IsSwitchRecord(Engine.CurrentDevice) ? CycleStep::ReadSwitchFault
                                                                 : CycleStep::ReadModem1Fault);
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

// "FLT?" to a modem or switch, "SFS?" to a transceiver.
void Poller::AskFault(Unit u, CycleStep next)
{
    const bool transceiver = u == Unit::Trans1 || u == Unit::Trans2;
    Engine.CurrentAddress = Current().Addr(u);
    SetCaption(u, ">");
    Send(transceiver ? "SFS?" : "FLT?", next);
}

// "RED?" to a modem, "ONL?" to a transceiver.
void Poller::AskOnline(Unit u, CycleStep next)
{
    SetCaption(u, ">");
    Engine.CurrentAddress = Current().Addr(u);
    Send(u == Unit::Modem1 || u == Unit::Modem2 ? "RED?" : "ONL?", next);
}

void Poller::AskTrans1Online()
{
    // An end with Transceiver 2 but no Transceiver 1 goes on to poll Transceiver 2.
    if (!Current().Enabled(Unit::Trans1)) {
        Step = CycleStep::AskTrans2Status;
        return;
    }
    AskOnline(Unit::Trans1, CycleStep::ReadTrans1Online);
}

void Poller::ReadModemFault(Unit u)
{
    const std::string r = Read("FLT");
    if (r == CountedOut) return;
    const bool first = u == Unit::Modem1;
    bool changed = false;
    UnitResult(u, ModemFaultResult(r, changed), r);
    if (At(r, 1) == '=') {
        // Every modem gets its line, the 710 (six characters after "=") as its own
        // screen prints it, and each under its own end's ID: a distant unit's line
        // under the local end's ID would read as the local unit clearing at once.
        const long summaryLength = r.size() == 7 ? 6 : 5;
        PrintStatusLine(Range(r, 2, 1 + summaryLength), first ? "Mod1" : "Mod2", Current().EndId);
    }
    const CycleStep next = first ? NextAfterModem1() : NextAfterModem2();
    const int modemBase = CurrentIsDistant() ? 3 : 1; // link-log unit numbers: 1, 2 local; 3, 4 distant
    if (changed) ConfigChangeFound(next, modemBase + (first ? 0 : 1));
    else Step = next;
}

void Poller::ReadOnline(Unit u)
{
    const bool modem = u == Unit::Modem1 || u == Unit::Modem2;
    const std::string r = Read(modem ? "RED" : "ONL");
    if (r == CountedOut) return;
    SetOnline(u, Mid(r, 1, 2) == "=1");
    switch (u) {
    case Unit::Modem1: Step = CycleStep::AskModem2Fault; break;
    case Unit::Modem2: Step = NextWhenNoModem2(); break;
    case Unit::Trans1: Step = CycleStep::AskTrans2Status; break;
    case Unit::Trans2: Step = CycleStep::NextEnd; break;
    }
}

void Poller::ReadTransceiverStatus(Unit u)
{
    const std::string r = Read("SFS");
    if (r == CountedOut) return;
    UnitResult(u, TransceiverStatusResult(r), r);
    Step = u == Unit::Trans1 ? NextAfterTrans1() : NextAfterTrans2();
}

void Poller::ReadSwitchFault()
{
    const std::string r = Read("FLT");
    if (r == CountedOut) return;
    UnitResult(Unit::Modem1, SwitchFaultResult(r), r);
    Step = CycleStep::NextEnd;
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
    UnitSeen& seen = seen_[static_cast<std::size_t>(Engine.CurrentDevice)][static_cast<std::size_t>(u)];
    const DateTime at = Clock().Now();
    seen.askedMs = MsOf(at);
    if (result != ResultNoComms) {
        seen.answeredMs = seen.askedMs;
        seen.answeredAt = at;
    }
    seen.result = result;
    seen.reply = reply;
    DeviceRecord& rec = Current();
    rec.ColourOf(u) = PaletteColour(result);
    Colour end = Colours::Lime;
    struct Rule { int result; Colour colour; };
    static constexpr Rule rules[] = {{ResultFault, Colours::Red}, {ResultNoComms, Colours::Blue},
                                     {ResultRefused, Colours::Fuchsia}, {ResultUnreadable, Colours::Purple}};
    for (const Rule& r : rules)
        for (int got : UnitResults)
            if (got == r.result) end = r.colour;
    rec.EndColour = end;
    view_->UnitRecoloured();
    if (!Watchers.empty()) {
        const UnitPoll poll{Engine.CurrentDevice, u, Engine.CurrentAddress, result, reply};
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

CycleStep Poller::NextAfterModem1() const
{
    if (!Table[Engine.CurrentDevice].Enabled(Unit::Modem2)) return NextWhenNoModem2();
    return (State == PollState::Summary || UnitResults[0] == ResultNoComms) ? CycleStep::AskModem2Fault
                                                                           : CycleStep::AskModem1Online;
}

CycleStep Poller::NextAfterModem2() const
{
    if (State == PollState::Summary || UnitResults[1] == ResultNoComms) return NextWhenNoModem2();
    return CycleStep::AskModem2Online;
}

CycleStep Poller::NextAfterTrans1() const
{
    if (!Table[Engine.CurrentDevice].Enabled(Unit::Trans2)) return CycleStep::NextEnd;
    return (State == PollState::Summary || UnitResults[2] == ResultNoComms) ? CycleStep::AskTrans2Status
                                                                           : CycleStep::AskTrans1Online;
}

CycleStep Poller::NextAfterTrans2() const
{
    return (State == PollState::Summary || UnitResults[3] == ResultNoComms) ? CycleStep::NextEnd
                                                                           : CycleStep::AskTrans2Online;
}

void Poller::ConfigChangeFound(CycleStep returnStep, int logUnit)
{
    if (!LinkLogged(Engine.CurrentDevice)) {
        Step = returnStep;
        return;
    }
    returnStep_ = returnStep;
    logUnit_ = logUnit;
    logAddress_ = Engine.CurrentAddress;
    changeAfterDetail_ = false;
    Step = CycleStep::ChangeOpen;
}

} // namespace kestro
