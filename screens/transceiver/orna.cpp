// The ORNA screen: its controls, the frame's buttons, the view steps and the
// step tables that drive it.
#include "screens/transceiver/orna.h"

#include "screens/transceiver/orna_tables.h"
#include "support/support6.h"

namespace kestro {

// A function-local static, so one file name is shared by every TDetailOrna and kept from one
// opening to the next.
std::string& TDetailOrna::DataFileName()
{
    static std::string name;
    return name;
}

// Edits end at ConfigWait, and sentInstruction_ is the text set for the time a change is on its
// way.
TDetailOrna::TDetailOrna(ILink& link, ui::IDialogs& dialogs, const std::string& role, const std::string& address,
                         UnitSite site)
    : EventLogScreen(link, dialogs, role, address, std::move(site), 6)
{
    SetUnitClock(&UnitClk);
    Caption = "Detail of one Transceiver";
    Maximised = true;
    StretchRow = 0;
    sentInstruction_ = "Distant modem re-configuration sent, please wait...";
    edit_.restStep = ConfigWait;

    KCONTROL(StatusBox);
    KCONTROL(ConfigBox);
    KCONTROL(UtilitiesBox);
    KCONTROL(LogBox);
    KCONTROL(BtnUtilities);
    KCONTROL(BtnViewLog);
    // Registers the four view boxes and the two view buttons; OpenView and the Step handlers
    // choose among them.
    SetViews(&StatusBox, &ConfigBox, &UtilitiesBox, &LogBox, &BtnUtilities, &BtnViewLog);

    // Status
    KCONTROL(StaUnitGrp); KCONTROL(StaUpGrp); KCONTROL(StaDnGrp); KCONTROL(LNAstaGrp);
    KCONTROL(StaAlarmGrp); KCONTROL(RedunBox); KCONTROL(KeyGrp); KCONTROL(Maintenance); KCONTROL(BtnMaint);
    KCONTROL(StaRET); KCONTROL(StaCID); KCONTROL(StaREF); KCONTROL(StaTNA); KCONTROL(StaMUT);
    KCONTROL(StaSFS); KCONTROL(StaONL); KCONTROL(StaCLD); KCONTROL(StaAFR); KCONTROL(StaEXT);
    KCONTROL(StaUFQ); KCONTROL(StaUAT); KCONTROL(StaUGO); KCONTROL(StaUSM); KCONTROL(StaUSA);
    KCONTROL(StaXMT); KCONTROL(StaAMP); KCONTROL(StaUMU);
    KCONTROL(StaDFQ); KCONTROL(StaDAT); KCONTROL(StaDGO); KCONTROL(StaDSM); KCONTROL(StaDSA);
    KCONTROL(StaRCV); KCONTROL(StaDMU);
    KCONTROL(StaLCW); KCONTROL(StaLCS); KCONTROL(StaLFL);
    // Alarm cells and measure labels are registered from their tables through member pointers, so
    // a row added there gets its control here as well.
    for (const auto& a : OrnaTables::Alarms()) Add(this->*a.cell, a.name);
    KCONTROL(StaRedMo); KCONTROL(StaTXsw); KCONTROL(StaRXsw); KCONTROL(Mp5Vr); KCONTROL(M12Vr);
    for (const auto& m : OrnaTables::Measures()) Add(this->*m.label, m.name);
    KCONTROL(KeyOn); KCONTROL(KeyOff); KCONTROL(KeyFault); KCONTROL(KeyNA);

    // Configuration
    KCONTROL(RET);
    KCONTROL(UpConfBox); KCONTROL(DnConfBox); KCONTROL(UnitBox); KCONTROL(LNAconfGrp); KCONTROL(BtnSendMsg);
    KCONTROL(TxFreqLbl); KCONTROL(UFQ); KCONTROL(Label10);
    KCONTROL(TxUATLbl); KCONTROL(UAT); KCONTROL(TxUATLbl2);
    KCONTROL(Label60); KCONTROL(UGO); KCONTROL(Label58); KCONTROL(USM); KCONTROL(Label6); KCONTROL(USA);
    KCONTROL(LblUpMUT); KCONTROL(UMU); KCONTROL(LblAMP); KCONTROL(AMP);
    KCONTROL(RxFreqLbl); KCONTROL(DFQ); KCONTROL(Label11);
    KCONTROL(RxUATLbl); KCONTROL(DAT); KCONTROL(RxUATLbl2);
    KCONTROL(Label62); KCONTROL(DGO); KCONTROL(Label83); KCONTROL(DSM); KCONTROL(Label4); KCONTROL(DSA);
    KCONTROL(LblDnMUT); KCONTROL(DMU);
    KCONTROL(LblREF); KCONTROL(REF); KCONTROL(LblCID); KCONTROL(CID); KCONTROL(Label44); KCONTROL(CLD);
    KCONTROL(Label43); KCONTROL(AFR); KCONTROL(LblXRF); KCONTROL(XRF); KCONTROL(LblMUT); KCONTROL(MUT);
    KCONTROL(LblLCW); KCONTROL(LCW); KCONTROL(LblLCS); KCONTROL(LCS); KCONTROL(LblLFL); KCONTROL(LFL);

    // Utilities
    KCONTROL(ClockBox); KCONTROL(RedSwBox); KCONTROL(UtilLNAbox);
    KCONTROL(LblUnitClock); KCONTROL(Label66); KCONTROL(LblPcClock); KCONTROL(Label71);
    KCONTROL(Label78); KCONTROL(Label79); KCONTROL(LblOffset); KCONTROL(OffsetListBox);
    KCONTROL(LblPart); KCONTROL(OffsetPart); KCONTROL(BtnSetTimeDate); KCONTROL(Label89); KCONTROL(Label80);
    KCONTROL(Label63); KCONTROL(Label61); KCONTROL(BtnForceSwitch); KCONTROL(Label64);
    KCONTROL(Label57); KCONTROL(Label20); KCONTROL(BtnAutoManual); KCONTROL(Label30);
    KCONTROL(BtnCalLNA); KCONTROL(Label22);

    // Log
    AddLogControls();

    // Each table caption becomes a label in captions_. Alarm and measure captions are named "Cap"
    // plus the control's name, for example "CapSta24V", which is how Layout finds them.
    for (const auto& c : OrnaTables::Captions()) {
        auto& l = captions_.emplace_back();
        l.Caption = c.text;
        Add(l, c.name);
    }
    for (const auto& a : OrnaTables::Alarms()) {
        auto& l = captions_.emplace_back();
        l.Caption = a.caption;
        Add(l, (std::string("Cap") + a.name).c_str());
    }
    for (const auto& m : OrnaTables::Measures()) {
        auto& l = captions_.emplace_back();
        l.Caption = m.caption;
        Add(l, (std::string("Cap") + m.name).c_str());
    }

    // Captions and items
    StaUnitGrp.Caption = "Unit";
    StaUpGrp.Caption = "Up Converter";
    StaDnGrp.Caption = "Down Converter";
    LNAstaGrp.Caption = "Low Noise Amplifier";
    StaAlarmGrp.Caption = "Alarms";
    RedunBox.Caption = "Redundancy Box";
    KeyGrp.Caption = "Key";
    Maintenance.Caption = "Maintenance";
    BtnMaint.Caption = "Show &Maint";
    KeyOn.Color = Colours::Lime;
    KeyOff.Color = Colours::Green;
    KeyFault.Color = Colours::Red;
    KeyNA.Color = Colours::Gray;
    // Indicators are small cells; their captions stand beside them.
    for (auto* cell : {&StaSFS, &StaCLD, &StaAFR, &StaEXT, &StaXMT, &StaAMP, &StaUMU, &StaRCV, &StaDMU, &StaLCS,
                       &StaLFL, &StaTXsw, &StaRXsw, &KeyOn, &KeyOff, &KeyFault, &KeyNA})
        cell->Caption = "     ";
    for (const auto& a : OrnaTables::Alarms()) (this->*a.cell).Caption = "     ";
    // Value fields get a white background, setting them apart from the indicator cells above.
    for (auto* field : {&StaRET, &StaCID, &StaREF, &StaTNA, &StaUFQ, &StaUAT, &StaUGO, &StaUSM, &StaUSA, &StaDFQ,
                        &StaDAT, &StaDGO, &StaDSM, &StaDSA, &StaLCW, &StaRedMo, &Mp5Vr, &M12Vr, &RET})
        field->Color = Colours::White;

    UpConfBox.Caption = "Up Converter";
    DnConfBox.Caption = "Down Converter";
    UnitBox.Caption = "Unit";
    LNAconfGrp.Caption = "Low Noise Amplifier";
    BtnSendMsg.Caption = "Se&nd Message"; // Alt+S is "Read &Status"
    TxFreqLbl.Caption = RxFreqLbl.Caption = "Frequency";
    Label10.Caption = Label11.Caption = "MHz";
    TxUATLbl.Caption = RxUATLbl.Caption = "Attenuation";
    TxUATLbl2.Caption = RxUATLbl2.Caption = "dB";
    Label60.Caption = Label62.Caption = "Gain Offset";
    Label58.Caption = Label83.Caption = "Slope Mode";
    Label6.Caption = Label4.Caption = "Slope Adjust";
    LblUpMUT.Caption = LblDnMUT.Caption = "Mute";
    LblAMP.Caption = "Amplifier";
    LblREF.Caption = "Reference Oscillator Adjust";
    LblCID.Caption = "Circuit ID";
    Label44.Caption = "Cold Start";
    Label43.Caption = "Auto Fault Recovery";
    LblXRF.Caption = "Ext Ref Fault Logic";
    LblMUT.Caption = "Mute Mode";
    LblLCW.Caption = "Current Alarm Window";
    LblLCS.Caption = "Current Source";
    LblLFL.Caption = "Fault Logic";
    CID.MaxLength = 24;

    ClockBox.Caption = "Unit Clock";
    RedSwBox.Caption = "Redundancy";
    UtilLNAbox.Caption = "LNA Current";
    LblUnitClock.Caption = "Unit time and date:";
    LblPcClock.Caption = "Computer time and date:";
    LblOffset.Caption = "Offset (hours):";
    LblPart.Caption = "Part hour:";
    UnitClk.Prepare();
    BtnForceSwitch.Caption = "Force &1:1 Switch";
    BtnAutoManual.Caption = "Auto/Manual S&witch";
    BtnCalLNA.Caption = "Calibrate LN&A Current"; // Alt+L is the Log view's
    Label63.Caption = "Press the button below to force a switchover of the units in a 1:1 pair or 1:N system";
    Label61.Caption = "Switching may only be done from the On-Line unit in a 1:1 system";
    Label20.Caption = "Control of the Redundancy Box may only be done from the On-Line unit in a 1:1 system";

    CaptionLogControls("&Read Transceiver Events", "Now read the transceiver and store the event information to file");
    // Every view box starts hidden; the Step handlers open the one that is wanted.
    for (auto* box : {&StatusBox, &ConfigBox, &UtilitiesBox, &LogBox, &Maintenance, &BoxNewDataFile,
                      &BoxExistDataFile, &LoadDataBox})
        box->Visible = false;

    // Handlers
    BtnMaint.OnClick = [this] { BtnMaintClick(); };
    // The Send Message button is wired to BtnCaptureFileClick.
    BtnSendMsg.OnClick = [this] { BtnCaptureFileClick(); };
    BtnSetTimeDate.OnClick = [this] { BtnSetTimeDateClick(); };
    BtnForceSwitch.OnClick = [this] { BtnForceSwitchClick(); };
    BtnAutoManual.OnClick = [this] { BtnAutoManualClick(); };
    BtnCalLNA.OnClick = [this] { BtnCalLNAClick(); };
    for (ui::Button* b : {&BtnSetTimeDate, &BtnForceSwitch, &BtnAutoManual, &BtnCalLNA}) b->ActsOnUnit = true;
    // Changing the clock offset clears stale notes, just as opening the Utilities view does.
    OffsetListBox.OnChange = [this] { ClearUtilityNotes(); };
    OffsetPart.OnChange = [this] { ClearUtilityNotes(); };
    // Wiring comes after every control is registered and captioned.
    WireConfiguration();
}

// ---- Opening and the frame's buttons -------------------------------------------------------------

void TDetailOrna::FormActivate()
{
    // Runs on each opening. It resets the blue notes, forgets the slopes and offset, copies the
    // distant end and pair from the site, and zeroes the converter ranges until the unit reports
    // them. StartOpening(OpenStep) then runs Step400 through the Actions table.
    for (auto* l : {&Label18, &Label19, &Label30, &Label64, &Label66, &Label68, &Label69, &Label71, &Label79,
                    &Instruction})
        l->FontColor = Colours::Blue;
    for (auto* l : {&Instruction, &Label54, &Label66, &Label71, &Label79}) l->Caption.clear();
    UpSlopeKnown = DownSlopeKnown = false;
    UnitClk.NoOffset();
    DistantEnd = Site().distantEnd;
    Caption = "Detail of one Transceiver";
    Pair = Site().pair;
    UpLow = UpHigh = DownLow = DownHigh = 0;
    UpAttMax = DownAttMax = 0;
    Automatic = false;
    StaMUT.Visible = false;
    StartOpening(OpenStep);
}

void TDetailOrna::BtnStatusClick()
{
    Instruction.Caption.clear();
    RequestStep(StatusStep);
}

void TDetailOrna::BtnConfigClick()
{
    // Pressing Configuration while that view is already shown sets ReRead as well.
    RequestStep(ConfigStep);
    if (ConfigBox.Visible) ReRead = true;
}

void TDetailOrna::BtnViewLogClick() { RequestStep(LogStep); }

void TDetailOrna::BtnUtilitiesClick()
{
    ClearUtilityNotes();
    RequestStep(UtilitiesStep);
}

void TDetailOrna::BtnMaintClick()
{
    // Toggles the maintenance panel and keeps its button caption in step with it.
    Maintenance.Visible = !Maintenance.Visible;
    BtnMaint.Caption = Maintenance.Visible ? "Hide &Maint" : "Show &Maint";
}

// Hides the status view, clears the value fields' text and turns every indicator and alarm cell
// back to BtnFace.
void TDetailOrna::ClearStatus()
{
    StatusBox.Visible = false;
    for (auto* p : {&StaCID, &StaRET, &StaREF, &StaUFQ, &StaUAT, &StaUGO, &StaUSM, &StaUSA, &StaDFQ, &StaDAT,
                    &StaDGO, &StaDSM, &StaDSA, &StaLCW, &StaTNA})
        p->Caption.clear();
    for (auto* p : {&StaSFS, &StaONL, &StaXMT, &StaUMU, &StaRCV, &StaDMU, &StaAMP, &StaCLD, &StaAFR, &StaEXT,
                    &StaLFL, &StaLCS})
        p->Color = Colours::BtnFace;
    for (const auto& a : OrnaTables::Alarms()) (this->*a.cell).Color = Colours::BtnFace;
}

// ---- The step machine ------------------------------------------------------------------------------

void TDetailOrna::StepMachine()
{
    // Runs on every tick. The clock and the instruction countdown are refreshed first, then the
    // handlers are tried in order: action steps, a pending edit exchange, and the read, utility
    // and log tables. The first that takes the current step ends the tick.
    UnitClk.Refresh();
    CountDownInstruction();
    if (RunActionStep(*this, OrnaTables::Actions())) return;
    if (RunEditExchange()) return;
    if (RunCommandStep(*this, OrnaTables::ReadSequence())) return;
    if (RunCommandStep(*this, OrnaTables::UtilitySteps())) return;
    RunCommandStep(*this, OrnaTables::LogSteps());
}

std::string TDetailOrna::ConfigInstruction() const
{
    // Full editing is offered unless the unit is one of a pair and off-line.
    return !Pair || OnLine ? "Click on a box to change the information"
                           : "Only limited re-configuration is permitted on the off-line unit";
}

void TDetailOrna::Step400()
{
    ClearUtilityNotes();
    Maintenance.Visible = false;
    BtnMaint.Caption = "Show &Maint";
    BeginOpening();
}

void TDetailOrna::Step410()
{
    // The status view's loop comes back to step 23, the CCS? read.
    StatusLoopView(23);
}

void TDetailOrna::Step450()
{
    // Edit enables are set at once, so controls follow the current Busy state when the view opens.
    ConfigurationView();
    SetEditEnables(Busy);
}

void TDetailOrna::Step451()
{
    if (ConfigBox.Visible) Instruction.Caption = ConfigInstruction();
    // The view buttons are enabled only when LastReply is an answer; after that the machine waits
    // at ConfigWait.
    if (IsAnswer(LastReply)) EnableViewButtons(true, true, true, true);
    SetEditEnables(Busy);
    NextStep(ConfigWait);
}

// Step 69 follows both MUT rows and returns to step 23, re-reading the status loop from CCS?.
void TDetailOrna::Step69()
{
    if (ConfigBox.Visible) Instruction.Caption = ConfigInstruction();
    if (IsAnswer(LastReply)) EnableViewButtons(false, true, true, true);
    SetEditEnables(Busy);
    NextStep(23);
}

void TDetailOrna::EditAccepted()
{
    // Characters 1 to 3 of the pending command, so "UFQ=..." gives "UFQ".
    const std::string mnemonic = Mid(PendingCommand, 1, 3);
    // A MUT index of 0 means the converter stays unmuted, so no re-read is needed for it.
    if ((mnemonic == "UFQ" || mnemonic == "DFQ") && MUT.ItemIndex != 0) {
        // Unless it is known to stay unmuted, the unit mutes a converter whose
        // frequency it has just changed: its mute is read from it, now or, when
        // the answer came after another view was taken, on coming back.
        if (ConfigBox.Visible) {
            NextStep(ReReadStep);
            return;
        }
        ReRead = true;
    }
    // With the Configuration view shown, edits go back to ConfigIdle; otherwise the status loop
    // resumes at step 23.
    if (ConfigBox.Visible) {
        SetEditEnables(Busy);
        NextStep(steps::ConfigIdle);
    } else {
        NextStep(23);
    }
}

// ---- Tables --------------------------------------------------------------------------------------------

std::span<const ActionStep<TDetailOrna>> OrnaTables::Actions()
{
    // Maps the view and idle steps to their handlers. RunActionStep tries these rows before the
    // command tables.
    static const ActionStep<S> rows[] = {
        {S::OpenStep, &S::Step400},
        {S::StatusStep, &S::Step410},
        {S::ConfigStep, &S::Step450},
        {steps::ConfigIdle, &S::Step451},
        {69, &S::Step69},
        {S::UtilitiesStep, &S::Step500},
        {S::LogStep, &S::Step600},
    };
    return rows;
}

std::span<const CommandStep<TDetailOrna>> OrnaTables::ReadSequence()
{
    // Each row: send step, command, next after an answer, next otherwise, handlers.
    static const CommandStep<S> rows[] = {
        {1, "RET?", Go::Read(3), Go::To(3), &S::OnRET},
        {3, "CID?", Go::Read(11), Go::To(11), &S::OnCID},
        {11, "RSN?", Go::Read(13), Go::To(13), &S::OnRSN},
        {13, "USM?", Go::Read(15), Go::Read(15), &S::OnUSM},
        {15, "DSM?", Go::Read(17), Go::Read(17), &S::OnDSM},
        {17, "CUS?", Go::Read(21), Go::To(21), &S::OnCUS},
        {21, "CLS?", Go::Read(23), Go::Read(23), &S::OnCLS, &S::NoCLS},
        {23, "CCS?", Go::Read(25), Go::To(25), &S::OnCCS},
        {25, "CAS?", Go::To(27), Go::To(27), &S::OnCAS},
        {27, "SFS?", Go::To(29), Go::To(29), &S::OnSFS},
        {29, "TNA?", Go::Default(), Go::Default(), &S::OnTNA, &S::AfterTNA},
        {31, "RRS?", Go::To(33), Go::To(33), &S::OnRRS},
        {33, "RAM?", Go::To(41), Go::To(41), &S::OnRAM},
        {41, "CMS?", Go::Default(), Go::Default(), &S::OnCMS, &S::AfterCMS},
        {45, "UGO?", Go::To(47), Go::To(47), &S::OnUGO},
        {47, "DGO?", Go::To(51), Go::To(51), &S::OnDGO},
        {51, "XRF?", Go::To(53), Go::To(53), &S::OnXRF},
        // The permitted ranges can only be read in factory mode.
        {53, "FAC=E ", Go::To(55), Go::Direct(59)},
        {55, "UIF?", Go::To(57), Go::To(57), &S::OnUIF},
        {57, "DIF?", Go::To(59), Go::To(59), &S::OnDIF},
        {59, "FAC=D ", Go::To(65), Go::To(65)},
        {65, "MUT?", Go::To(69), Go::To(69), &S::OnMUT, &S::NoMUT},
        {67, "MUT=0", Go::To(69), Go::To(69), &S::OnMUT0, &S::NoMUT},
    };
    return rows;
}

std::span<const CommandStep<TDetailOrna>> OrnaTables::UtilitySteps()
{
    // Clock reads loop between 501 and 503, and any failure returns to 501. Rows with a null
    // command build theirs through their Make handler: the date at 531, then the time at 533, and
    // RAM at 571.
    static const CommandStep<S> rows[] = {
        {501, "DAY?", Go::To(503), Go::To(501), &S::ClockOnDAY, &S::ClockNoDAY},
        {503, "TIM?", Go::Default(), Go::To(501), &S::OnTIM, &S::ClockNoTIM},
        {511, "ONL?", Go::Default(), Go::To(501), &S::OnONL, &S::NoONL},
        {515, "RAM?", Go::To(501), Go::To(501), &S::OnRAMutil, &S::NoRAMutil},
        {531, nullptr, Go::To(533), Go::To(533), &S::ClockOnSetDate, &S::ClockNoSetDate, &S::ClockMakeSetDate, &S::ClockBeforeSetDate},
        {533, nullptr, Go::To(501), Go::To(501), &S::ClockOnSetTime, &S::ClockNoSetTime, &S::ClockMakeSetTime, &S::ClockBeforeSetTime},
        {561, "RTG=", Go::To(501), Go::To(501), &S::OnRTG, &S::NoRTG},
        {571, nullptr, Go::To(501), Go::To(501), &S::OnRAMset, &S::NoRAMset, &S::MakeRAM},
        {581, "CAL=", Go::To(501), Go::To(501), &S::OnCAL, &S::NoCAL},
    };
    return rows;
}

std::span<const CommandStep<TDetailOrna>> OrnaTables::LogSteps()
{
    // LNA? repeats at 603 while it is answered and moves to 611 otherwise. CAA= runs
    // StoreEventFile before it is sent.
    static const CommandStep<S> rows[] = {
        {601, "TNA?", Go::To(0), Go::To(0), &S::OnTNAlog, &S::NoTNAlog},
        {603, "LNA?", Go::To(603), Go::To(611), &S::OnLNA},
        // The events are in the file before the unit is told to forget them.
        {611, "CAA=", Go::Default(), Go::Default(), &S::OnCAA, &S::NoCAA, nullptr, &S::StoreEventFile},
    };
    return rows;
}

std::span<const OrnaTables::Alarm> OrnaTables::Alarms()
{
    // Each row gives the alarm cell, its control name, the caption for its "Cap" label and a
    // number; the numbers run from 2 to 19 in row order.
    static const Alarm rows[] = {
        {&S::Sta24V, "Sta24V", "24V", 2},
        {&S::Sta20V, "Sta20V", "20V", 3},
        {&S::Sta12V, "Sta12V", "12V", 4},
        {&S::Sta10V, "Sta10V", "10V", 5},
        {&S::StaP5V, "StaP5V", "5V", 6},
        {&S::StaM5V, "StaM5V", "-5V", 7},
        {&S::StaUSYN, "StaUSYN", "Up Syn Lock", 8},
        {&S::StaUIFL, "StaUIFL", "Up IFLO Lock", 9},
        {&S::StaDSYN, "StaDSYN", "Down Syn Lock", 10},
        {&S::StaDIFL, "StaDIFL", "Down IFLO Lock", 11},
        {&S::StaREFV, "StaREFV", "Ref Lock", 12},
        {&S::StaLNAC, "StaLNAC", "LNA Current", 13},
        {&S::StaFANC, "StaFANC", "Fan Current", 14},
        {&S::StaTwarn, "StaTwarn", "Thermal Warning", 15},
        {&S::StaTshut, "StaTshut", "Thermal Shutdown", 16},
        {&S::StaIIC, "StaIIC", "IIC Bus", 17},
        {&S::StaEEPROM, "StaEEPROM", "EEprom", 18},
        {&S::StaBattery, "StaBattery", "Batt V", 19},
    };
    return rows;
}

std::span<const OrnaTables::OnOff> OrnaTables::OnOffStates()
{
    // Rows with a null mnemonic have a status cell but no matching setting.
    static const OnOff rows[] = {
        {25, &S::StaXMT, nullptr, Converter::None},
        {26, &S::StaAMP, "AMP", Converter::Up},
        {27, &S::StaUMU, "UMU", Converter::Up},
        {28, &S::StaRCV, nullptr, Converter::None},
        {29, &S::StaDMU, "DMU", Converter::Down},
        {30, &S::StaCLD, "CLD", Converter::None},
        {31, &S::StaAFR, "AFR", Converter::None},
        {32, &S::StaEXT, nullptr, Converter::None},
    };
    return rows;
}

std::span<const OrnaTables::Measure> OrnaTables::Measures()
{
    // The last field links a measure to its alarm cell. The two temperatures and the output power
    // have none.
    static const Measure rows[] = {
        {&S::M24Vs, "M24Vs", "24V supply", &S::Sta24V},
        {&S::M20Vs, "M20Vs", "20V supply", &S::Sta20V},
        {&S::M12Vs, "M12Vs", "12V supply", &S::Sta12V},
        {&S::M10Vs, "M10Vs", "10V supply", &S::Sta10V},
        {&S::Mp5Vs, "Mp5Vs", "+5V supply", &S::StaP5V},
        {&S::Mm5Vs, "Mm5Vs", "-5V supply", &S::StaM5V},
        {&S::Vusyn, "Vusyn", "Up Syn tuning", &S::StaUSYN},
        {&S::VifloU, "VifloU", "Up IFLO tuning", &S::StaUIFL},
        {&S::Vdsyn, "Vdsyn", "Down Syn tuning", &S::StaDSYN},
        {&S::VifloD, "VifloD", "Down IFLO tuning", &S::StaDIFL},
        {&S::Vrefl, "Vrefl", "10MHz Ref tuning", &S::StaREFV},
        {&S::Mlnac, "Mlnac", "LNA current", &S::StaLNAC},
        {&S::Mfanc, "Mfanc", "Fan current", &S::StaFANC},
        {&S::MtempU, "MtempU", "Up Conv temp", nullptr},
        {&S::Mpowr2, "Mpowr2", "RF output power", nullptr},
        {&S::MtempD, "MtempD", "Down Conv temp", nullptr},
    };
    return rows;
}

} // namespace kestro
