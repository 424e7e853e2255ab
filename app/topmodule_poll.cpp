// The polling state machine of the main window: one step per 50 ms tick.
#include "app/topmodule.h"

#include <cctype>
#include <utility>

#include "support/clock.h"
#include "support/support6.h"
#include "support/text.h"

namespace kestro {

namespace {

// Result code -> colour.
constexpr Colour kPalette[9] = {Colours::Gray, Colours::Lime,    Colours::Yellow, Colours::Red,  Colours::Blue,
                                Colours::Fuchsia, Colours::Purple, Colours::White,  Colours::Green};

// Any result outside 0 to 8 shows gray, the same as code 0.
Colour PaletteColour(int result) { return result >= 0 && result < 9 ? kPalette[result] : Colours::Gray; }

// Every character from..to present and "0". A reply cut short is not "no fault".
bool AllZero(const std::string& text, long from, long to)
{
    // Range is 1-based and inclusive here: from 2 to 5 needs all four characters, so "=00" fails
    // as cut short.
    const std::string part = Range(text, from, to);
    return static_cast<long>(part.size()) == to - from + 1 && part.find_first_not_of('0') == std::string::npos;
}

// Returns -1 only for an "=" answer, which the caller then judges itself; every other reply maps
// to a fixed result.
int CommonResult(const std::string& reply)
{
    if (reply == CountedOut) return ResultWaiting;
    if (At(reply, 1) == 'T') return ResultNoComms;
    if (At(reply, 1) != '=') return ResultRefused;
    return -1;
}

// Dark backgrounds take white text so the IDs stay legible from across the room.
Colour TextColourOn(Colour background)
{
    return (background == Colours::Blue || background == Colours::Purple || background == Colours::Green
            || background == Colours::Gray || background == Colours::Navy || background == Colours::Black)
               ? Colours::White
               : Colours::Black;
}

} // namespace

int ModemFaultResult(const std::string& reply, bool& configChanged)
{
    // Stays false for every reply that is not an "=" answer.
    configChanged = false;
    if (const int r = CommonResult(reply); r >= 0) return r;
    // A seven-character answer is the 710 form, with faults in places 2 to 5 and the change mark
    // at 7; any other length has faults in 2 to 4 and the mark at 6, so a five-character "=0001"
    // reads OK because place 5 is never checked.
    if (reply.size() == 7) {
        configChanged = At(reply, 7) == '1';
        return AllZero(reply, 2, 5) ? ResultOK : ResultFault;
    }
    configChanged = At(reply, 6) == '1';
    return AllZero(reply, 2, 4) ? ResultOK : ResultFault;
}

int TransceiverStatusResult(const std::string& reply)
{
    if (const int r = CommonResult(reply); r >= 0) return r;
    const char c = At(reply, 2);
    // Only the second character counts: "0" is OK, any other digit is a fault, anything else is
    // unreadable.
    if (!std::isdigit(static_cast<unsigned char>(c))) return ResultUnreadable;
    return c == '0' ? ResultOK : ResultFault;
}

int SwitchFaultResult(const std::string& reply)
{
    if (const int r = CommonResult(reply); r >= 0) return r;
    // All thirteen places, 2 to 14, must be "0"; a shorter answer counts as a fault.
    return AllZero(reply, 2, 14) ? ResultOK : ResultFault;
}

// ---- Controls by end and unit -----------------------------------------------------------------

ui::Panel& TTopModule::UnitLabelOf(bool distant, Unit u)
{
    // The arrays follow the Unit order used as index (Modem 1, Modem 2, Transceiver 1, Transceiver
    // 2), and CaptionOf and MarkerOf keep the same order.
    ui::Panel* local[] = {&Lblmod1L, &Lblmod2L, &LblTr1L, &LblTr2L};
    ui::Panel* far[] = {&Lblmod1, &LblMod2, &LblTr1, &LblTr2};
    return *(distant ? far : local)[static_cast<int>(u)];
}

ui::Label& TTopModule::CaptionOf(bool distant, Unit u)
{
    ui::Label* local[] = {&CaptionM1L, &CaptionM2L, &CaptionT1L, &CaptionT2L};
    ui::Label* far[] = {&CaptionM1, &CaptionM2, &CaptionT1, &CaptionT2};
    return *(distant ? far : local)[static_cast<int>(u)];
}

ui::Label& TTopModule::MarkerOf(bool distant, Unit u)
{
    ui::Label* local[] = {&LblONLm1L, &LblONLm2L, &LblONLt1L, &LblONLt2L};
    ui::Label* far[] = {&LblONLm1, &LblONLm2, &LblONLt1, &LblONLt2};
    return *(distant ? far : local)[static_cast<int>(u)];
}

// The end is taken from the device being polled, so this writes to the distant controls only while
// a distant record is current.
void TTopModule::SetCaption(Unit u, const std::string& text) { CaptionOf(CurrentIsDistant(), u).Caption = text; }

void TTopModule::ClearCaptions()
{
    for (bool distant : {false, true})
        for (Unit u : AllUnits) CaptionOf(distant, u).Caption.clear();
}

void TTopModule::SetOnline(Unit u, bool on) { MarkerOf(CurrentIsDistant(), u).Visible = on; }

// Checks the markers of both ends; AfterStep shows the online key whenever any marker is up.
bool TTopModule::AnyOnline() const
{
    for (const ui::Label* m : {&LblONLm1L, &LblONLm2L, &LblONLt1L, &LblONLt2L, &LblONLm1, &LblONLm2, &LblONLt1, &LblONLt2})
        if (m->Visible) return true;
    return false;
}

void TTopModule::HideMarkers()
{
    for (bool distant : {false, true})
        for (Unit u : AllUnits) MarkerOf(distant, u).Visible = false;
    LblOnlineKey.Visible = false;
}

// ---- Drawing ----------------------------------------------------------------------------------------

void TTopModule::RedrawSummary()
{
    auto paint = [](ui::Panel& icon, ui::Label& mark, const DeviceRecord& rec) {
        icon.Color = rec.EndColour;
        icon.FontColor = TextColourOn(rec.EndColour);
        icon.Caption = rec.EndId;
        mark.Caption = rec.PollMark;
    };
    // Link n uses panel n-1 of each row, filled from its local and distant records.
    for (int n = 1; n <= LinkCount; ++n) {
        const auto i = static_cast<std::size_t>(n - 1);
        paint(Local[i], LocLbl[i], Table[LocalRecord(n)]);
        paint(Distant[i], DistLbl[i], Table[DistantRecord(n)]);
    }
    // Records 41 to 44 have fixed panels of their own outside the link rows.
    paint(Switch1, Switch1Lbl, Table[41]);
    paint(Modem42, Modem42Lbl, Table[42]);
    paint(Switch2, Switch2Lbl, Table[43]);
    paint(Modem44, Modem44Lbl, Table[44]);
    if (OneLink.Visible) RecolourOneLink();
}

void TTopModule::RecolourOneLink()
{
    // Only a local record has a One Link view; its distant end is the record after it.
    if (!IsLocalRecord(LinkRecord)) return;
    for (bool distant : {false, true}) {
        const DeviceRecord& rec = Table[LinkRecord + (distant ? 1 : 0)];
        for (Unit u : AllUnits) {
            ui::Panel& l = UnitLabelOf(distant, u);
            l.Color = rec.ColourOf(u);
            l.FontColor = TextColourOn(rec.ColourOf(u));
        }
    }
}

void TTopModule::ShowOneLinkTexts()
{
    const DeviceRecord& local = Table[LinkRecord];
    const DeviceRecord& distant = Table[LinkRecord + 1];
    OneLink.Caption = "Link " + std::to_string(LinkOfRecord(LinkRecord));
    for (bool far : {false, true}) {
        const DeviceRecord& rec = far ? distant : local;
        for (Unit u : AllUnits) {
            ui::Panel& l = UnitLabelOf(far, u);
            // A disabled unit shows no text and is disabled; an enabled one shows its address
            // after a space.
            l.Caption = rec.Enabled(u) ? " " + rec.Addr(u) : std::string();
            l.Enabled = rec.Enabled(u);
        }
    }
    LblIDL.Caption = local.EndId;
    LblID.Caption = distant.EndId;
    LblLinkInfo.Caption = local.EndText;
    // A distant record whose end text is "Log" marks the link as logged, the same test the
    // configuration-change entry and the automatic log use.
    LblLinkLog.Caption = distant.EndText == "Log" ? "Link Log enabled" : "Link Log disabled";
    RecolourOneLink();
}

// ---- The tick ----------------------------------------------------------------------------------------

void TTopModule::Timer1Timer()
{
    if (link_.CaptureOn()) link_.WriteCapture(std::to_string(Step), "[Pno]");
    // Counts the wait down by the tick interval on each tick, never below zero.
    if (Engine.WaitingCountdown != 0) {
        Label69.Caption = std::to_string(Engine.WaitingCountdown) + " msec";
        Engine.WaitingCountdown -= Timer1.Interval;
        if (Engine.WaitingCountdown < 0) Engine.WaitingCountdown = 0;
    }
    // A switch request waits for an idle line and then takes the whole tick: nothing else runs
    // once OpenSwitch has been called.
    if (PendingSwitch != 0) {
        if (LineBusy()) {
            KeyPressedBox.Visible = true;
        } else {
            const int sw = PendingSwitch;
            PendingSwitch = 0;
            KeyPressedBox.Visible = false;
            OpenSwitch(sw);
            return;
        }
    }
    // Order matters: a pending state taken up here sets Step to 0, so the current state's step is
    // skipped and EnterState runs in this same tick.
    ApplyPending();
    if (Step != 0) {
        if (StateName == "SUMSTATUSA" || StateName == "SUMSTATUS1") PollStep();
        else if (StateName == "DetMod" || StateName == "DetTra") IdentStep();
    }
    if (Step == 0) EnterState();
    if (Journal) RefreshAlarmCounts();
}

void TTopModule::ApplyPending()
{
    if (PendingState.empty()) {
        KeyPressedBox.Visible = false;
        return;
    }
    if (Engine.Busy || LoggingInProgress) {
        // A change of view never abandons a command in flight, nor an automatic log under way.
        KeyPressedBox.Visible = true;
        return;
    }
    // The old device loses its ">" mark before the view changes, so no stale marker stays on the
    // summary.
    if (IsValidRecord(Engine.CurrentDevice)) Table[Engine.CurrentDevice].PollMark = " ";
    Engine.CurrentDevice = RequestedDevice;
    StateName = PendingState;
    PendingState.clear();
    if (link_.CaptureOn()) link_.WriteCapture(StateName, "[New]");
    KeyPressedBox.Visible = false;
    Step = 0;
}

void TTopModule::EnterState()
{
    if (StateName == "SUMSTATUSA") {
        EnterSummary();
    } else if (StateName == "SUMSTATUS1") {
        EnterOneLink();
    } else if (StateName == "Edit") {
        // A non-zero Step keeps EnterState from running again on later ticks; if the editor
        // refuses the record, the summary is queued instead.
        Step = 99; // idle until the editor hands back
        EnableFrameForEditing(false);
        SummaryBox.Visible = false;
        OneLink.Visible = false;
        if (!LinkEdit.Enter(LinkRecord)) {
            PendingState = "SUMSTATUSA";
            RequestedDevice = 0;
        }
    } else if (StateName == "ConfSw") {
        Step = 99;
        EnableFrameForEditing(false);
        OneLink.Visible = false;
        if (!SwitchConfig.Enter(SwitchNumber)) {
            PendingState = "SUMSTATUSA";
            RequestedDevice = 0;
        }
    } else if (StateName == "DetMod" || StateName == "DetTra") {
        StartIdentification();
    }
}

// While an editor is open the comms dialog and the set-up dialog stay shut: both
// could pull the table or the port from under the edit.
void TTopModule::EnableFrameForEditing(bool enable)
{
    BtnIOparam.Enabled = enable;
    BtnSaveSystemSetup.Enabled = enable;
    // Alt+A is the address-scheme button's while a link is edited (and polling rests meanwhile).
    BtnAlarms.Enabled = enable;
}

void TTopModule::EnterSummary()
{
    EnableFrameForEditing(true);
    OneLink.Visible = false;
    LinkEdit.GroupLinkEdit.Visible = false;
    SummaryBox.Visible = true;
    BtnTogPrint.Enabled = true;
    for (Unit u : AllUnits) CaptionOf(true, u).Caption.clear();
    RedrawSummary();
    // Device 0 makes the next step 1 advance from the start of the table, the same new round that
    // AfterStep's restart begins.
    Engine.CurrentDevice = 0;
    Step = 1;
}

void TTopModule::EnterOneLink()
{
    EnableFrameForEditing(true);
    Engine.CurrentDevice = RequestedDevice;
    LinkRecord = RequestedDevice;
    if (!IsLocalRecord(LinkRecord)) { // only links have a One Link view
        PendingState = "SUMSTATUSA";
        Step = 99;
        return;
    }
    ClearCaptions();
    ShowOneLinkTexts();
    SummaryBox.Visible = false;
    OneLink.Visible = true;
    BtnTogPrint.Enabled = false;
    HideMarkers();
    // An end that is not active opens the editor instead of being polled.
    if (Table.EndActive(LinkRecord)) {
        LinkEdit.GroupLinkEdit.Visible = false;
        Step = 1;
    } else {
        PendingState = "Edit"; // an unconfigured link opens straight into editing
        Step = 99;
    }
}

// ---- Operator requests (applied by the next idle tick) -----------------------------------------------

void TTopModule::LocalDblClick(int localRecord)
{
    // Operator requests only record the wish; ApplyPending takes it up on a tick when no command
    // or automatic log is running.
    RequestedDevice = localRecord;
    PendingState = "SUMSTATUS1";
}

void TTopModule::BtnEditLinkClick(int localRecord)
{
    RequestedDevice = LinkRecord = localRecord;
    PendingState = "Edit";
}

void TTopModule::BtnEnterLeditClick()
{
    RequestedDevice = LinkRecord;
    PendingState = "Edit";
}

void TTopModule::BtnCloseLinkClick()
{
    RequestedDevice = 0;
    PendingState = "SUMSTATUSA";
}

void TTopModule::BtnEditSwClick(int sw)
{
    SwitchNumber = sw;
    RequestedDevice = 0;
    PendingState = "ConfSw";
}

void TTopModule::BtnEditRedClick(int sw)
{
    if (!Table.SwitchOn(sw)) return;
    RequestedDevice = LinkRecord = RedundantRecord(sw);
    PendingState = "Edit";
}

void TTopModule::UnitDblClick(bool distant, Unit u)
{
    if (!IsLocalRecord(LinkRecord) || !Table[LinkRecord + (distant ? 1 : 0)].Enabled(u)) return;
    const int i = static_cast<int>(u);
    const bool modem = u == Unit::Modem1 || u == Unit::Modem2;
    // The name tables put local units at 0 and 1 and distant ones at 2 and 3; a transceiver's Unit
    // index is lowered by 2, so a distant Transceiver 2 (index 3) takes entry 2 + 3 - 2 = 3.
    UnitName = modem ? ModemUnitNames[(distant ? 2 : 0) + i] : TransceiverUnitNames[(distant ? 2 : 0) + i - 2];
    RequestedDevice = LinkRecord;
    PendingState = modem ? "DetMod" : "DetTra";
}

void TTopModule::RedundantDblClick(int sw)
{
    const int rec = RedundantRecord(sw);
    if (!Table[rec].Enabled(Unit::Modem1)) return;
    // The state is entered afresh when the pending state is taken up, once the line is idle.
    UnitName = sw == 1 ? "Redundant Modem, Switch 1" : "Redundant Modem, Switch 2";
    RequestedDevice = LinkRecord = rec;
    PendingState = "DetMod";
}

// ---- The polling cycle --------------------------------------------------------------------------------

void TTopModule::AdvanceDevice()
{
    // With the system inactive, the current end is greyed and polling rests on device 0.
    if (!systemActive_) {
        if (IsValidRecord(Engine.CurrentDevice)) Table[Engine.CurrentDevice].EndColour = Colours::Gray;
        Engine.CurrentDevice = 0;
        return;
    }
    if (StateName == "SUMSTATUS1") {
        const int local = LinkRecord;
        const int distant = local + 1;
        // The One Link view alternates local and distant, visiting the distant end only while it
        // is active; from any other record it starts at the local end.
        Engine.CurrentDevice = (Engine.CurrentDevice == local && Table.EndActive(distant)) ? distant : local;
        return;
    }
    Iter.Current = Engine.CurrentDevice;
    Iter.Advance(Table);
    // The flag is cleared once read, so each wrap is reported to the watchers only once.
    if (Iter.WrappedAround) {
        Iter.WrappedAround = false;
        // The first full round after printing was switched on is over, unless that
        // round has yet to begin: a wrap while the restart waits ends nothing.
        if (!RestartRequest) Printing().firstRound = false;
        for (IPollWatcher* w : Watchers) w->RoundDone();
    }
    Engine.CurrentDevice = Iter.Current;
}

void TTopModule::UnitResult(Unit u, int result, const std::string& reply)
{
    // A reply still being waited for changes nothing, and neither does a result for an invalid
    // record.
    if (result == ResultWaiting || !IsValidRecord(Engine.CurrentDevice)) return;
    UnitResults[static_cast<std::size_t>(u)] = result;
    DeviceRecord& rec = Table[Engine.CurrentDevice];
    rec.ColourOf(u) = PaletteColour(result);
    Colour end = Colours::Lime;
    struct Rule { int result; Colour colour; };
    static constexpr Rule rules[] = {{ResultFault, Colours::Red}, {ResultNoComms, Colours::Blue},
                                     {ResultRefused, Colours::Fuchsia}, {ResultUnreadable, Colours::Purple}};
    // Rules are applied in order and a later match overwrites an earlier one, so unreadable beats
    // refused, refused beats no comms and no comms beats fault: results fault, no comms, -1, -1
    // turn the end blue. With no listed result it stays lime.
    for (const Rule& r : rules)
        for (int got : UnitResults)
            if (got == r.result) end = r.colour;
    rec.EndColour = end;
    if (OneLink.Visible) RecolourOneLink();
    if (!Watchers.empty()) {
        const UnitPoll poll{Engine.CurrentDevice, u, Engine.CurrentAddress, result, reply};
        for (IPollWatcher* w : Watchers) w->UnitPolled(poll);
    }
}

// Step numbers used by these helpers: 1 is the next device, 3 and 7 send RED? to Modems 1 and 2, 5
// sends FLT? to Modem 2, 15 and 19 send SFS? and 17 and 21 send ONL? to Transceivers 1 and 2.
int TTopModule::NextWhenNoModem2() const
{
    const DeviceRecord& rec = Table[Engine.CurrentDevice];
    if (rec.Enabled(Unit::Trans1)) return 15;
    // With only Transceiver 2 enabled, step 17 passes straight on to 19.
    if (rec.Enabled(Unit::Trans2)) return 17;
    return 1;
}

int TTopModule::NextAfterModem1() const
{
    if (!Table[Engine.CurrentDevice].Enabled(Unit::Modem2)) return NextWhenNoModem2();
    // Modem 1's online query (step 3) is skipped in the summary view or when Modem 1 gave no
    // comms, going straight to Modem 2's fault read.
    return (StateName == "SUMSTATUSA" || UnitResults[0] == ResultNoComms) ? 5 : 3;
}

int TTopModule::NextAfterModem2() const
{
    if (StateName == "SUMSTATUSA" || UnitResults[1] == ResultNoComms) return NextWhenNoModem2();
    return 7;
}

int TTopModule::NextAfterTrans1() const
{
    if (!Table[Engine.CurrentDevice].Enabled(Unit::Trans2)) return 1;
    return (StateName == "SUMSTATUSA" || UnitResults[2] == ResultNoComms) ? 19 : 17;
}

int TTopModule::NextAfterTrans2() const
{
    // Transceiver 2's online query is skipped in the same cases, which ends the record.
    return (StateName == "SUMSTATUSA" || UnitResults[3] == ResultNoComms) ? 1 : 21;
}

void TTopModule::ConfigChangeFound(int returnStep, int logUnit)
{
    const int rec = Engine.CurrentDevice;
    // Only a logged link writes an entry; otherwise polling goes on at returnStep as if no change
    // had been seen.
    const bool logged = IsLinkRecord(rec) && Table[DistantRecord(LinkOfRecord(rec))].EndText == "Log";
    if (!logged) {
        Step = returnStep;
        return;
    }
    returnStep_ = returnStep;
    logUnit_ = logUnit;
    logAddress_ = Engine.CurrentAddress;
    // False makes step 404 take the second configuration line up to character 83.
    changeAfterDetail_ = false;
    Step = 403;
}

void TTopModule::PollStep()
{
    const DateTime now = Clock().Now();
    Label106.Caption = "Time: " + Clock().LongTime(now.hour, now.minute, now.second);
    if (link_.CaptureOn()) link_.WriteCapture(std::to_string(Step), "[pn ]");

    // Odd steps below 100 are the sending steps; they wait while MessageDelay is above 54, taking
    // one interval off per tick. With 50 ms ticks a delay of 150 holds two ticks (150, then 100)
    // and sends at 50.
    if (Step % 2 == 1 && Step < 100 && Engine.MessageDelay > 54) {
        Engine.MessageDelay -= Timer1.Interval;
        if (link_.CaptureOn()) link_.WriteCapture(std::to_string(Engine.MessageDelay), "[Del]");
        return;
    }

    const bool distant = CurrentIsDistant();
    const int modemBase = distant ? 3 : 1; // link-log unit numbers: 1, 2 local; 3, 4 distant
    auto rec = [this]() -> DeviceRecord& { return Table[Engine.CurrentDevice]; };
    auto address = [&](Unit u) { Engine.CurrentAddress = rec().Addr(u); };

    switch (Step) {
    case 1:
        ClearCaptions();
        UnitResults = {-1, -1, -1, -1};
        // After an automatic log that interrupted a record mid-poll, that record is polled again
        // instead of the next one; std::exchange clears the flag either way.
        if (!std::exchange(repollResumed_, false) || !IsValidRecord(Engine.CurrentDevice)
            || !Table.EndActive(Engine.CurrentDevice))
            AdvanceDevice();
        // With no valid device, Step stays at 1 and the next tick tries again.
        if (!IsValidRecord(Engine.CurrentDevice)) break;
        rec().PollMark = ">";
        RedrawSummary();
        if (rec().Enabled(Unit::Modem1)) {
            address(Unit::Modem1);
            SetCaption(Unit::Modem1, ">");
            Send("FLT?");
            // Send has moved Step on to 2; a switch record is sent on to 52 instead and judged as
            // a switch.
            if (IsSwitchRecord(Engine.CurrentDevice)) Step = 52;
        } else {
            Step = 15;
        }
        break;
    case 2:
    case 6: {
        const std::string r = Engine.ReadReply("FLT");
        if (r == CountedOut) break;
        const Unit u = Step == 2 ? Unit::Modem1 : Unit::Modem2;
        bool changed = false;
        UnitResult(u, ModemFaultResult(r, changed), r);
        if (At(r, 1) == '=') {
            // Every modem gets its line, the 710 (six characters after "=") as its own
            // screen prints it, and each under its own end's ID: a distant unit's line
            // under the local end's ID would read as the local unit clearing at once.
            const long summaryLength = r.size() == 7 ? 6 : 5;
            PrintStatusLine(Range(r, 2, 1 + summaryLength), Step == 2 ? "Mod1" : "Mod2", rec().EndId);
        }
        const int next = Step == 2 ? NextAfterModem1() : NextAfterModem2();
        // A change mark first writes the configuration-change entry, which then returns to the
        // step chosen above; modemBase plus 0 or 1 gives the link-log unit number.
        if (changed) ConfigChangeFound(next, modemBase + (Step == 2 ? 0 : 1));
        else Step = next;
        break;
    }
    case 3:
    case 7: {
        const Unit u = Step == 3 ? Unit::Modem1 : Unit::Modem2;
        SetCaption(u, ">");
        address(u);
        Send("RED?");
        break;
    }
    case 4:
    case 8: {
        const std::string r = Engine.ReadReply("RED");
        if (r == CountedOut) break;
        // Only an answer beginning "=1" counts as online; anything else, no comms included, hides
        // the marker.
        SetOnline(Step == 4 ? Unit::Modem1 : Unit::Modem2, Mid(r, 1, 2) == "=1");
        // After Modem 1's online query, Modem 2's fault read follows at step 5; after Modem 2's
        // come the transceivers or the next record.
        if (Step == 4) Step = 5;
        else if (rec().Enabled(Unit::Trans1)) Step = 15;
        else if (rec().Enabled(Unit::Trans2)) Step = 17;
        else Step = 1;
        break;
    }
    case 5:
        address(Unit::Modem2);
        SetCaption(Unit::Modem2, ">");
        Send("FLT?");
        break;
    case 15:
        if (rec().Enabled(Unit::Trans1)) {
            SetCaption(Unit::Trans1, ">");
            address(Unit::Trans1);
            Send("SFS?");
        } else {
            Step = 1;
        }
        break;
    case 16:
    case 20: {
        const std::string r = Engine.ReadReply("SFS");
        if (r == CountedOut) break;
        UnitResult(Step == 16 ? Unit::Trans1 : Unit::Trans2, TransceiverStatusResult(r), r);
        Step = Step == 16 ? NextAfterTrans1() : NextAfterTrans2();
        break;
    }
    case 17:
        // An end with Transceiver 2 but no Transceiver 1 goes on to poll Transceiver 2.
        if (!rec().Enabled(Unit::Trans1)) {
            Step = 19;
            break;
        }
        SetCaption(Unit::Trans1, ">");
        address(Unit::Trans1);
        Send("ONL?");
        break;
    case 18:
    case 22: {
        const std::string r = Engine.ReadReply("ONL");
        if (r == CountedOut) break;
        SetOnline(Step == 18 ? Unit::Trans1 : Unit::Trans2, Mid(r, 1, 2) == "=1");
        Step = Step == 18 ? 19 : 1;
        break;
    }
    case 19:
        SetCaption(Unit::Trans2, ">");
        address(Unit::Trans2);
        Send("SFS?");
        break;
    case 21:
        SetCaption(Unit::Trans2, ">");
        address(Unit::Trans2);
        Send("ONL?");
        break;
    case 52: {
        const std::string r = Engine.ReadReply("FLT");
        if (r == CountedOut) break;
        UnitResult(Unit::Modem1, SwitchFaultResult(r), r);
        Step = 1;
        break;
    }
    default:
        // Steps from 200 up belong to the automatic log and the configuration-change entry.
        if (Step >= 200) AutoLogStep();
        break;
    }
    AfterStep();
}

void TTopModule::AfterStep()
{
    LblOnlineKey.Visible = AnyOnline();
    // A restart waits until no command is in flight and no log or entry is running.
    if (RestartRequest && !Engine.Busy && Step < 200) {
        RestartRequest = false;
        if (IsValidRecord(Engine.CurrentDevice)) Table[Engine.CurrentDevice].PollMark = " ";
        if (StateName == "SUMSTATUSA") Engine.CurrentDevice = 0; // a new round from record 1
        Step = 1;
    }
    // Step 1 means the record is finished: its ">" is cleared before the redraw, and step 1 then
    // puts the mark on the next record.
    if (Step == 1) {
        if (IsValidRecord(Engine.CurrentDevice)) Table[Engine.CurrentDevice].PollMark = " ";
        RedrawSummary();
    }
    ALtimes.Visible = Setup.AutoLog.On;
    if (Setup.AutoLog.On)
        Label107.Caption = "Logging every" + Setup.AutoLog.IntervalText() + ", offset by" + Setup.AutoLog.OffsetText();
    // Checked after every poll step; a log starts only when all of its conditions hold at once.
    TestAutoLogTrigger();
}

} // namespace kestro
