// The switch screen: its controls, the frame's buttons, the view steps, the
// status read and the step tables that drive it.
#include "screens/switch/uswitchd.h"

#include "screens/switch/uswitchd_tables.h"
#include "support/support6.h"

namespace kestro {

namespace {

// A hexadecimal digit's value; -1 for any other character.
int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

} // namespace

// A function-local static is shared by every switch screen, so a chosen event file name outlives
// each screen. EventFileName hands out this same reference.
std::string& TDetailSwitch::DataFileName()
{
    static std::string name;
    return name;
}

// The base class receives the constant 7. The constructor registers every control by name, then
// sets captions and list items, then wires the handlers. WireConfiguration runs last, after all
// the lists are filled.
TDetailSwitch::TDetailSwitch(ILink& link, ui::IDialogs& dialogs, const std::string& role,
                             const std::string& address, UnitSite site)
    : EventLogScreen(link, dialogs, role, address, std::move(site), 7)
{
    SetUnitClock(&UnitClk);
    Caption = "Detail of a Vantrel Redundancy Switch";
    Maximised = true;
    StretchRow = 0;
    // Edits come to rest at ConfigWait (452), the same step Step451 moves to.
    edit_.restStep = ConfigWait;

    KCONTROL(StatusBox); KCONTROL(ConfigBox); KCONTROL(UtilitiesBox); KCONTROL(LogBox);
    KCONTROL(BtnUtilities); KCONTROL(BtnViewLog);
    SetViews(&StatusBox, &ConfigBox, &UtilitiesBox, &LogBox, &BtnUtilities, &BtnViewLog);

    // Status
    KCONTROL(TmiGrp); KCONTROL(ActGrp); KCONTROL(MaskGrp); KCONTROL(SystemGrp);
    // Builds ten sets of interface controls with 1-based names. For example, i = 0 gives "TMI1ins"
    // and a click calls ActClick(1). Each Act button starts disabled with "U" until an AMQ? answer
    // sets it.
    for (int i = 0; i < 10; ++i) {
        const std::string n = std::to_string(i + 1);
        Add(TMIins[i], ("TMI" + n + "ins").c_str());
        Add(TMIcom[i], ("TMI" + n + "com").c_str());
        Add(TMIact[i], ("TMI" + n + "act").c_str());
        Add(Act[i], ("Act" + n).c_str());
        Act[i].Caption = "U";
        Act[i].Enabled = false;
        Act[i].OnClick = [this, i] { ActClick(i + 1); };
        for (ui::Panel* p : {&TMIins[i], &TMIcom[i], &TMIact[i]}) p->Caption = "   ";
    }
    KCONTROL(StaMAM0); KCONTROL(StaMAM1); KCONTROL(StaMAM2); KCONTROL(StaSAM1); KCONTROL(StaSAM2);
    KCONTROL(StaAAM1); KCONTROL(StaAAM2); KCONTROL(StaAAM3);
    KCONTROL(StaOPM); KCONTROL(StaBKH); KCONTROL(StaRSH); KCONTROL(StaNUE); KCONTROL(StaLRS); KCONTROL(StaSID);
    KCONTROL(StaRMC); KCONTROL(StaBBU); KCONTROL(StaPSUa); KCONTROL(StaPSUb);

    // Configuration
    KCONTROL(IdGrp); KCONTROL(HoldGrp); KCONTROL(MamGrp); KCONTROL(SamGrp); KCONTROL(AamGrp);
    KCONTROL(ModeGrp); KCONTROL(RedGrp);
    KCONTROL(LblSID); KCONTROL(SID); KCONTROL(LblBKH); KCONTROL(BKH); KCONTROL(LblRSH); KCONTROL(RSH);
    KCONTROL(MAM1); KCONTROL(MAM2); KCONTROL(SAM); KCONTROL(AAM1); KCONTROL(AAM2);
    KCONTROL(LblOPM); KCONTROL(OPM); KCONTROL(LblLRS); KCONTROL(LRS);
    KCONTROL(LblBBU); KCONTROL(BBU); KCONTROL(LblBBUtm); KCONTROL(BBUtm);

    // Utilities
    KCONTROL(ClockBox); KCONTROL(MemBox);
    KCONTROL(LblUnitClock); KCONTROL(Label66); KCONTROL(LblPcClock); KCONTROL(Label71);
    KCONTROL(Label78); KCONTROL(Label79); KCONTROL(LblOffset); KCONTROL(OffsetListBox);
    KCONTROL(LblPart); KCONTROL(OffsetPart); KCONTROL(BtnSetTimeDate); KCONTROL(Label89); KCONTROL(Label80);
    KCONTROL(LblMem); KCONTROL(MemConfigListBox); KCONTROL(BtnLoadMem); KCONTROL(BtnStoreMem);
    KCONTROL(Label90); KCONTROL(BtnProceedLoad); KCONTROL(BtnCancelLoad); KCONTROL(MemPreview);

    // Log
    AddLogControls();

    // captions_ is a deque because emplace_back there never moves existing labels, so addresses
    // already passed to Add stay valid. A vector could reallocate.
    for (const auto& c : SwitchTables::Captions()) {
        auto& l = captions_.emplace_back();
        l.Caption = c.text;
        Add(l, c.name);
    }

    // Captions and items
    TmiGrp.Caption = "Traffic Modem Interfaces";
    ActGrp.Caption = "Activate/Deactivate Modems";
    MaskGrp.Caption = "Alarm Masks";
    SystemGrp.Caption = "System";
    StaMAM0.Caption = "Unit Fault";
    StaMAM1.Caption = "TX Traffic Fault";
    StaMAM2.Caption = "RX Traffic Fault";
    StaSAM1.Caption = "PSU  A";
    StaSAM2.Caption = "PSU  B";
    StaAAM1.Caption = "Switch Fault";
    StaAAM2.Caption = "Modem Fault";
    for (auto* p : {&StaOPM, &StaBKH, &StaRSH, &StaNUE, &StaLRS, &StaSID, &StaBBU, &StaRMC, &StaPSUa, &StaPSUb,
                    &StaAAM3})
        p->Color = Colours::White;
    // Room for the longest texts the unit's answers give them.
    for (auto* p : {&StaOPM, &StaLRS, &StaBBU, &StaRMC, &StaPSUa, &StaPSUb}) p->MinWidth = 170;
    StaAAM3.MinWidth = 150;

    IdGrp.Caption = "Switch";
    HoldGrp.Caption = "Holdoff Delays";
    MamGrp.Caption = "Modem Alarm Mask";
    SamGrp.Caption = "Switch Alarm Mask";
    AamGrp.Caption = "Audio Alarm Mask";
    ModeGrp.Caption = "Operation";
    RedGrp.Caption = "Redundant Modem";
    LblSID.Caption = "Switch ID";
    LblBKH.Caption = "Backup Holdoff Delay Time (sec)";
    LblRSH.Caption = "Restore Holdoff Delay Time (sec)";
    LblOPM.Caption = "Auto/Manual state";
    LblLRS.Caption = "Local/Remote state";
    LblBBU.Caption = "Bridge/Backup";
    LblBBUtm.Caption = "Traffic Modem #";
    // The 24-character limit matches the 24 characters OnSID takes from positions 2 to 25.
    SID.MaxLength = 24;
    BKH.MaxLength = RSH.MaxLength = 4;
    MAM1.Caption = "TX Faults";
    MAM2.Caption = "RX Faults";
    AAM1.Caption = "Switch Faults";
    AAM2.Caption = "Modem Faults";
    // Items are added in table order, so list indexes line up with the WireIndex lookups in OnBBU.
    for (const auto& item : SwitchTables::BridgeModes()) BBU.Items.push_back(item.text);
    for (const auto& item : SwitchTables::TrafficModems()) BBUtm.Items.push_back(item.text);

    ClockBox.Caption = "Unit Clock";
    MemBox.Caption = "Load and Store";
    LblUnitClock.Caption = "Unit time and date:";
    LblPcClock.Caption = "Computer time and date:";
    LblOffset.Caption = "Offset (hours):";
    LblPart.Caption = "Part hour:";
    UnitClk.Prepare();
    LblMem.Caption = "Select a memory location above, then click on a button below:";
    // Ten memory locations, " 0" to " 9". FormActivate selects the first.
    for (int i = 0; i <= 9; ++i) MemConfigListBox.Items.push_back(" " + std::to_string(i));
    BtnLoadMem.Caption = "Loa&d from memory";
    BtnStoreMem.Caption = "Sto&re to memory";
    BtnProceedLoad.Caption = "Confir&m";
    BtnCancelLoad.Caption = "Ca&ncel";

    CaptionLogControls("&Read Switch Events", "Now read the switch and store the event information to file");
    // Every view and file box starts hidden. A view appears only when its step opens it.
    for (auto* box : {&StatusBox, &ConfigBox, &UtilitiesBox, &LogBox, &BoxNewDataFile, &BoxExistDataFile,
                      &LoadDataBox})
        box->Visible = false;
    BtnProceedLoad.Visible = BtnCancelLoad.Visible = MemPreview.Visible = false;

    // Handlers
    BtnSetTimeDate.OnClick = [this] { BtnSetTimeDateClick(); };
    OffsetListBox.OnChange = [this] { ClearUtilityNotes(); };
    OffsetPart.OnChange = [this] { ClearUtilityNotes(); };
    BtnLoadMem.OnClick = [this] { BtnLoadMemClick(); };
    BtnStoreMem.OnClick = [this] { BtnStoreMemClick(); };
    BtnProceedLoad.OnClick = [this] { BtnProceedLoadClick(); };
    // Only the buttons that send orders are marked ActsOnUnit. Cancel's handler is wired
    // separately and is not marked.
    for (ui::Button* b : {&BtnSetTimeDate, &BtnLoadMem, &BtnStoreMem, &BtnProceedLoad}) b->ActsOnUnit = true;
    for (ui::Button& b : Act) b.ActsOnUnit = true; // each switches a link's traffic
    BtnCancelLoad.OnClick = [this] { BtnCancelLoadClick(); };
    WireConfiguration();
}

// ---- Opening and the frame's buttons -----------------------------------------------------------

void TDetailSwitch::FormActivate()
{
    // Runs on every activation. Caption is reset here because OnESN, OnSNO and OnSWR append to it,
    // and without the reset a reopened screen would repeat those parts. Remote stays false until
    // an LRS? answer says otherwise.
    for (auto* l : {&Label18, &Label19, &Label66, &Label68, &Label69, &Label71, &Label79, &Label90, &Instruction})
        l->FontColor = Colours::Blue;
    for (auto* l : {&Instruction, &Label54, &Label66, &Label71, &Label79, &Label90}) l->Caption.clear();
    UnitClk.NoOffset();
    MemConfigListBox.ItemIndex = 0;
    Caption = "Detail of a Vantrel Redundancy Switch";
    Remote = false;
    LastAct.clear();
    configStale_ = false;
    StartOpening(OpenStep);
}

void TDetailSwitch::BtnStatusClick()
{
    Instruction.Visible = false;
    RequestStep(StatusStep);
}

// A second press while the Configuration view is already visible also sets ReRead, asking for the
// settings afresh.
void TDetailSwitch::BtnConfigClick()
{
    Instruction.Visible = true;
    RequestStep(ConfigStep);
    if (ConfigBox.Visible) ReRead = true;
}

void TDetailSwitch::BtnViewLogClick() { RequestStep(LogStep); }

// Clears the utility notes and any pending load confirmation before asking for step 500.
void TDetailSwitch::BtnUtilitiesClick()
{
    Label90.Caption.clear();
    ClearUtilityNotes();
    HideMemoryDialogue();
    RequestStep(UtilitiesStep);
}

// Resets every status panel and all 30 interface panels to BtnFace, and blanks the text panels, so
// no stale reading shows.
void TDetailSwitch::ClearStatus()
{
    StatusBox.Visible = false;
    for (auto* p : {&StaOPM, &StaBKH, &StaRSH, &StaNUE, &StaLRS, &StaSID, &StaRMC, &StaBBU, &StaPSUa, &StaPSUb,
                    &StaAAM3})
        p->Caption.clear();
    for (auto* p : {&StaMAM0, &StaMAM1, &StaMAM2, &StaSAM1, &StaSAM2, &StaAAM1, &StaAAM2, &StaAAM3, &StaRMC,
                    &StaPSUa, &StaPSUb, &StaOPM, &StaLRS, &StaBBU})
        p->Color = Colours::BtnFace;
    for (int i = 0; i < 10; ++i)
        for (ui::Panel* p : {&TMIins[i], &TMIcom[i], &TMIact[i]}) p->Color = Colours::BtnFace;
}

// ---- The step machine ----------------------------------------------------------------------------

void TDetailSwitch::StepMachine()
{
    // On every tick the clock and the instruction countdown run. Then the action table, the edit
    // exchange and the three command tables are tried in that order, and the first one that
    // returns true ends the tick.
    UnitClk.Refresh();
    CountDownInstruction();
    if (RunActionStep(*this, SwitchTables::Actions())) return;
    if (RunEditExchange()) return;
    if (RunCommandStep(*this, SwitchTables::ReadSequence())) return;
    if (RunCommandStep(*this, SwitchTables::UtilitySteps())) return;
    RunCommandStep(*this, SwitchTables::LogSteps());
}

void TDetailSwitch::Step400()
{
    ClearUtilityNotes();
    BeginOpening();
}

// For example, with Remote true and configStale_ false, the loop starts at 71 (AMQ?) and skips the
// settings from 21 to 45. With configStale_ true it starts at 21 once, and the flag is then
// cleared.
void TDetailSwitch::Step410()
{
    OpenView(View::Status);
    // The remote loop reads no settings; after a memory load they must be read once.
    NextStep(Remote && !configStale_ ? 71 : 21);
    configStale_ = false;
}

// After a memory load the settings shown are old, so ReRead is set before the Configuration view
// opens.
void TDetailSwitch::Step450()
{
    if (configStale_) ReRead = true;
    configStale_ = false;
    ConfigurationView();
    SetEditEnables(Busy);
}

// All four view buttons are enabled only when the last reply was an answer. Either way the screen
// waits at ConfigWait.
void TDetailSwitch::Step451()
{
    if (ConfigBox.Visible) Instruction.Caption = "Click on a box to change the information";
    if (IsAnswer(LastReply)) EnableViewButtons(true, true, true, true);
    SetEditEnables(Busy);
    NextStep(ConfigWait);
}

// Positions 2 to 31 of the failed reply are shown. Going to step 21 makes any failed read restart
// the settings read rather than stop the loop.
void TDetailSwitch::Step110()
{
    // The unit's own words tell the operator most about what went wrong.
    StaSID.Caption = Range(LastReply, 2, 31);
    StaSID.Color = Colours::Yellow;
    NextStep(21);
}

// The mnemonic is the pending command's first three characters. Outside the Configuration view, an
// accepted ACT goes to 71 so the interfaces are read again. Any other accepted order goes to 21.
void TDetailSwitch::EditAccepted()
{
    const std::string mnemonic = Mid(PendingCommand, 1, 3);
    if (ConfigBox.Visible && (mnemonic == "LRS" || mnemonic == "OPM")) {
        // The mode decides which controls are open: take it from the unit.
        NextStep(ReReadStep);
        return;
    }
    if (ConfigBox.Visible) {
        Instruction.Caption = "Click on a box to change the information";
        SetEditEnables(Busy);
        NextStep(steps::ConfigIdle);
    } else {
        NextStep(mnemonic == "ACT" ? 71 : 21);
    }
}

// ---- Replies of the read sequence -------------------------------------------------------------------

Go TDetailSwitch::OnEID(const std::string& r)
{
    // The model digits are positions 3 to 5. The later handlers append the serial number and
    // software revision to this base.
    Caption = "Detail of a Vantrel Redundancy Switch, ULX-" + Range(r, 3, 5);
    return Go::Default();
}

// An ESN? answer goes to 7 and skips SNO?. Without an answer, SNO? is asked at 5 and its shorter
// serial (positions 2 to 5) is appended instead.
Go TDetailSwitch::OnESN(const std::string& r)
{
    Caption += ", s/n " + Range(r, 2, 12);
    return Go::Default();
}

Go TDetailSwitch::OnSNO(const std::string& r)
{
    Caption += ", s/n " + Range(r, 2, 5);
    return Go::Default();
}

Go TDetailSwitch::OnSWR(const std::string& r)
{
    Caption += ", software rev " + Range(r, 2, 5);
    return Go::Default();
}

// The SID is copied into the edit as well, so the Configuration view starts from the unit's value.
Go TDetailSwitch::OnSID(const std::string& r)
{
    StaSID.Caption = Range(r, 2, 25);
    StaSID.Color = Colours::White;
    SID.Text = StaSID.Caption;
    return Go::Default();
}

// Digit '0' masks neither, '1' the first only and '2' the second only. Any other digit masks both.
// A masked box is checked and its label turns gray; an unmasked label turns yellow. For example,
// '3' gives both checked and both gray.
void TDetailSwitch::ShowMask(char digit, ui::CheckBox& first, ui::CheckBox& second, ui::Panel& firstLabel,
                             ui::Panel& secondLabel)
{
    const bool none = digit == '0';
    const bool firstMasked = !none && digit != '2';
    const bool secondMasked = !none && digit != '1';
    first.Checked = firstMasked;
    second.Checked = secondMasked;
    firstLabel.Color = firstMasked ? Colours::Gray : Colours::Yellow;
    secondLabel.Color = secondMasked ? Colours::Gray : Colours::Yellow;
}

// StaMAM0 turns yellow on every answer, whatever the digit.
Go TDetailSwitch::OnMAM(const std::string& r)
{
    StaMAM0.Color = Colours::Yellow;
    ShowMask(At(r, 2), MAM1, MAM2, StaMAM1, StaMAM2);
    return Go::Default();
}

// For example, '0' makes both supplies yellow, '1' makes A gray and B yellow, and '2' makes A
// yellow and B gray. Any other digit grays both.
Go TDetailSwitch::OnSAM(const std::string& r)
{
    const char d = At(r, 2);
    SwitchTables::Params().Select(*this, "SAM", Mid(r, 2, 1));
    StaSAM1.Color = d != '1' ? Colours::Yellow : Colours::Gray;
    StaSAM2.Color = d == '0' || d == '1' ? Colours::Yellow : Colours::Gray;
    return Go::Default();
}

// ShowMask must run first, because the silenced test reads the Checked states it sets.
Go TDetailSwitch::OnAAM(const std::string& r)
{
    ShowMask(At(r, 2), AAM1, AAM2, StaAAM1, StaAAM2);
    const bool silenced = AAM1.Checked && AAM2.Checked;
    StaAAM3.Caption = silenced ? "Audio Alarm Disabled" : "Audio Alarm Enabled";
    StaAAM3.Color = silenced ? Colours::Yellow : Colours::Lime;
    return Go::Default();
}

// When no list item matches, the raw character is shown. Item 1 is lime and anything else,
// including no match, is yellow. The enables are applied again because the mode decides which
// controls open.
Go TDetailSwitch::OnOPM(const std::string& r)
{
    SwitchTables::Params().Select(*this, "OPM", Mid(r, 2, 1));
    StaOPM.Caption = OPM.ItemIndex >= 0 ? OPM.Text() : Range(r, 2, 2);
    StaOPM.Color = OPM.ItemIndex == 1 ? Colours::Lime : Colours::Yellow;
    SetEditEnables(Busy);
    return Go::Default();
}

// Parses the digits at positions 2 to 3. The edit gets a leading space, as RSH's does below.
Go TDetailSwitch::OnBKH(const std::string& r)
{
    int err = 0;
    const int n = TextToWhole(Range(r, 2, 3), err);
    StaBKH.Caption = std::to_string(n);
    BKH.Text = " " + std::to_string(n);
    return Go::Default();
}

Go TDetailSwitch::OnRSH(const std::string& r)
{
    int err = 0;
    const int n = TextToWhole(Range(r, 2, 3), err);
    StaRSH.Caption = std::to_string(n);
    RSH.Text = " " + std::to_string(n);
    return Go::Default();
}

// Positions 2 to 11 hold one hex digit per interface. For example, '3' maps to the active row. A
// non-hex character gives -1 and 'A' gives 10, and both show as unexpected.
Go TDetailSwitch::OnAMQ(const std::string& r)
{
    for (int i = 0; i < 10; ++i) {
        interfaceCodes_[i] = HexValue(At(r, 2 + i));
        const auto& row = SwitchTables::InterfaceFor(interfaceCodes_[i]);
        TMIins[i].Color = row.installed;
        TMIcom[i].Color = row.valid;
        TMIact[i].Color = row.active;
        Act[i].Caption = row.act;
    }
    EnableActButtons();
    return Go::Default();
}

// A button is enabled only in remote mode and for codes 2 and 3, whose rows are enabled. Both
// OnAMQ and OnLRS call this.
void TDetailSwitch::EnableActButtons()
{
    // Only a remote operator may switch modems in and out.
    for (int i = 0; i < 10; ++i) Act[i].Enabled = Remote && SwitchTables::InterfaceFor(interfaceCodes_[i]).enabled;
}

Go TDetailSwitch::OnACT(const std::string& r)
{
    LastAct = Range(r, 2, 11);
    return Go::Default();
}

// Comms are OK when position 2 is '0'. Both supplies are first set to OK. Then each supply alarm
// whose position holds '1' overwrites its panel, so when one supply has several alarms the table's
// last one is shown.
Go TDetailSwitch::OnFLT(const std::string& r)
{
    const bool comms = At(r, 2) == '0';
    StaRMC.Caption = comms ? "Comms OK" : "No Comms";
    StaRMC.Color = comms ? Colours::Lime : Colours::Red;
    StaPSUa.Caption = "PSU-A OK";
    StaPSUb.Caption = "PSU-B OK";
    StaPSUa.Color = StaPSUb.Color = Colours::Lime;
    for (const auto& a : SwitchTables::SupplyAlarms()) {
        if (At(r, a.position) != '1') continue;
        ui::Panel& p = a.psuA ? StaPSUa : StaPSUb;
        p.Caption = a.text;
        p.Color = Colours::Red;
    }
    return Go::Default();
}

// WireIndex gives -1 when nothing matches, and then the raw mode character is shown. The traffic
// modem number is parsed separately, so it is shown even if the list has no match. Mode 0 is lime
// and all others are red.
Go TDetailSwitch::OnBBU(const std::string& r)
{
    BBU.ItemIndex = WireIndex(SwitchTables::BridgeModes(), Mid(r, 2, 1));
    BBUtm.ItemIndex = WireIndex(SwitchTables::TrafficModems(), Range(r, 3, 4));
    int err = 0;
    const int tm = TextToWhole(Range(r, 3, 4), err);
    const std::string mode = BBU.ItemIndex >= 0 ? BBU.Text() : " " + Range(r, 2, 2);
    StaBBU.Caption = mode + " TM #" + std::to_string(tm);
    StaBBU.Color = BBU.ItemIndex == 0 ? Colours::Lime : Colours::Red;
    return Go::Default();
}

Go TDetailSwitch::OnNUE(const std::string& r)
{
    int err = 0;
    UnreadEvents = TextToWhole(Range(r, 2, 3), err);
    StaNUE.Caption = std::to_string(UnreadEvents);
    // The unit's store holds 99 events: warn before it starts losing them.
    StaNUE.Color = UnreadEvents < 87 ? Colours::White : Colours::Yellow;
    NlogLines.Caption = "Number of unread Log events: " + std::to_string(UnreadEvents);
    return Go::Default();
}

// As the last read, this handler overrides row 87's default. In the Configuration view it rests at
// ConfigIdle. Otherwise the loop restarts at 71 in remote mode, or at 21 in local mode, so
// settings are re-read on every local pass.
Go TDetailSwitch::OnLRS(const std::string& r)
{
    SwitchTables::Params().Select(*this, "LRS", Mid(r, 2, 1));
    Remote = At(r, 2) == '1';
    StaLRS.Caption = LRS.ItemIndex >= 0 ? LRS.Text() : Range(r, 2, 2);
    StaLRS.Color = Remote ? Colours::Lime : Colours::Yellow;
    EnableActButtons();
    // A re-read ends here.
    ReRead = false;
    if (ConfigBox.Visible) {
        SetEditEnables(Busy);
        return Go::To(steps::ConfigIdle);
    }
    EnableViewButtons(false, true, true, true);
    return Go::To(Remote ? 71 : 21);
}

// ---- Tables --------------------------------------------------------------------------------------------

std::span<const ActionStep<TDetailSwitch>> SwitchTables::Actions()
{
    // Maps step numbers to plain actions. MemPauseStep + 1 is step 568.
    static const ActionStep<S> rows[] = {
        {S::OpenStep, &S::Step400},
        {S::StatusStep, &S::Step410},
        {S::ConfigStep, &S::Step450},
        {steps::ConfigIdle, &S::Step451},
        {S::ErrorStep, &S::Step110},
        {S::UtilitiesStep, &S::Step500},
        {S::MemPauseStep, &S::Step567},
        {S::MemPauseStep + 1, &S::Step568},
        {S::LogStep, &S::Step600},
        {611, &S::Step611},
    };
    return rows;
}

std::span<const CommandStep<TDetailSwitch>> SwitchTables::ReadSequence()
{
    // Each row: send step, command, next after an answer, next otherwise, handler.
    // A refused or unanswered read shows the unit's words and starts again at 21.
    constexpr Go failed = Go::To(S::ErrorStep);
    // Unlike the other reads, an unanswered ESN? is not an error: it falls back to SNO? at 5.
    static const CommandStep<S> rows[] = {
        {1, "EID?", Go::To(3), failed, &S::OnEID},
        {3, "ESN?", Go::To(7), Go::To(5), &S::OnESN},
        {5, "SNO?", Go::To(7), Go::To(7), &S::OnSNO},
        {7, "SWR?", Go::To(21), failed, &S::OnSWR},
        {21, "SID?", Go::Read(25), failed, &S::OnSID},
        {25, "MAM?", Go::Read(29), failed, &S::OnMAM},
        {29, "SAM?", Go::Read(33), failed, &S::OnSAM},
        {33, "AAM?", Go::Read(37), failed, &S::OnAAM},
        {37, "OPM?", Go::Read(41), failed, &S::OnOPM},
        {41, "BKH?", Go::Read(45), failed, &S::OnBKH},
        {45, "RSH?", Go::Read(71), failed, &S::OnRSH},
        {71, "AMQ?", Go::To(73), failed, &S::OnAMQ},
        {73, "ACT?", Go::Read(75), failed, &S::OnACT},
        {75, "FLT?", Go::To(79), failed, &S::OnFLT},
        {79, "BBU?", Go::Read(83), failed, &S::OnBBU},
        {83, "NUE?", Go::To(87), failed, &S::OnNUE},
        {87, "LRS?", Go::Default(), failed, &S::OnLRS},
    };
    return rows;
}

std::span<const CommandStep<TDetailSwitch>> SwitchTables::UtilitySteps()
{
    // Steps 501 and 503 loop DAY? and TIM?, and an unanswered DAY? retries 501. Rows with a null
    // command are built by their Make hooks. Set-date leads to set-time and then back to 501. A
    // memory load or store goes on to the pause at 567.
    static const CommandStep<S> rows[] = {
        {501, "DAY?", Go::To(503), Go::To(501), &S::ClockOnDAY, &S::ClockNoDAY},
        {503, "TIM?", Go::To(501), Go::To(501), &S::ClockOnTIM, &S::ClockNoTIM},
        {531, nullptr, Go::To(533), Go::To(533), &S::ClockOnSetDate, &S::ClockNoSetDate, &S::ClockMakeSetDate, &S::ClockBeforeSetDate},
        {533, nullptr, Go::To(501), Go::To(501), &S::ClockOnSetTime, &S::ClockNoSetTime, &S::ClockMakeSetTime, &S::ClockBeforeSetTime},
        {S::MemReadStep, nullptr, Go::To(501), Go::To(501), &S::OnMemRead, &S::NoMemRead, &S::MakeMemRead},
        {S::MemLoadStep, nullptr, Go::To(S::MemPauseStep), Go::To(S::MemPauseStep), &S::OnMemLoad, &S::NoMemLoad,
         &S::MakeMemLoad},
        {S::MemStoreStep, nullptr, Go::To(S::MemPauseStep), Go::To(S::MemPauseStep), &S::OnMemStore,
         &S::NoMemStore, &S::MakeMemStore},
    };
    return rows;
}

std::span<const CommandStep<TDetailSwitch>> SwitchTables::LogSteps()
{
    // RNE? repeats at 603 for as long as the unit answers, and moves to 611 on the first other
    // reply.
    static const CommandStep<S> rows[] = {
        {601, "NUE?", Go::To(0), Go::To(0), &S::OnNUElog, &S::NoNUElog},
        {603, "RNE?", Go::To(603), Go::To(611), &S::OnRNE},
    };
    return rows;
}

// Each row gives the installed, valid and active colours, the Act caption and whether Act may be
// enabled, indexed by codes 0 to 3. Any other code, including -1, gets the unexpected row.
const SwitchTables::Interface& SwitchTables::InterfaceFor(int code)
{
    namespace C = Colours;
    static const Interface rows[] = {
        {C::Gray, C::Gray, C::Gray, "U", false},   // not installed
        {C::Lime, C::Red, C::Gray, "U", false},    // installed, configuration not valid
        {C::Lime, C::Lime, C::Gray, "A", true},    // ready to be activated
        {C::Lime, C::Lime, C::Lime, "D", true},    // active
    };
    // A code the table does not know is shown as unexpected and cannot be acted on.
    static const Interface unexpected = {C::Fuchsia, C::Fuchsia, C::Fuchsia, "U", false};
    return code >= 0 && code < 4 ? rows[code] : unexpected;
}

std::span<const SwitchTables::SupplyAlarm> SwitchTables::SupplyAlarms() { return SwitchSupplyAlarms(); }

} // namespace kestro
