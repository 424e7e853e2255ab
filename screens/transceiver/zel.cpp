// The ZEL screen: its controls, the frame's buttons, the view steps and the
// read sequence that drives it.
#include "screens/transceiver/zel.h"

#include "screens/transceiver/zel_tables.h"
#include "support/support6.h"

namespace kestro {

// Registers each control under its own name with KCONTROL, so that Layout can place it by that
// same name. The detail cells come from ZelTables::Details() as pointers to members, and that
// table also drives the caption labels and the layout. The caption labels live in the deque
// captions_, because emplace_back on a deque keeps references to earlier elements valid while Add
// holds them.
TDetailZel::TDetailZel(ILink& link, ui::IDialogs& dialogs, const std::string& role, const std::string& address,
                       UnitSite site)
    : StepScreen(link, dialogs, role, address, std::move(site), 6)
{
    Caption = "Detail of one Transceiver";
    Maximised = true;
    StretchRow = 0;
    // The edit exchange comes back to ConfigWait (452), the same step that Step451 and AfterLOK go
    // to while the Configuration view is showing.
    edit_.restStep = ConfigWait;

    KCONTROL(StatusBox);
    KCONTROL(ConfigBox);
    // Only two views are set, Status and Configuration; the other four slots stay empty.
    SetViews(&StatusBox, &ConfigBox, nullptr, nullptr, nullptr, nullptr);

    // Status
    KCONTROL(StaUnitGrp); KCONTROL(SettingsGrp); KCONTROL(StaHpaGrp); KCONTROL(StaLnaGrp);
    KCONTROL(AlarmsGrp); KCONTROL(NumbersGrp); KCONTROL(KeyGrp);
    KCONTROL(PsuGrp); KCONTROL(RefGrp); KCONTROL(AgcGrp); KCONTROL(UpAlmGrp); KCONTROL(DnAlmGrp);
    KCONTROL(HpaAlmGrp);
    KCONTROL(StaCID); KCONTROL(StaRET2);
    KCONTROL(StaUFQ); KCONTROL(StaUAT); KCONTROL(StaDFQ); KCONTROL(StaDAT); KCONTROL(StaAGC);
    KCONTROL(StaREF); KCONTROL(StaUMU); KCONTROL(StaAMP); KCONTROL(StaKFE); KCONTROL(StaLCS); KCONTROL(StaLFL);
    KCONTROL(StaSFS); KCONTROL(CLS);
    // Each detail panel is reached through its pointer to member and registered under the name in
    // its row, for example Det1 as "Det1".
    for (const auto& d : ZelTables::Details()) Add(this->*d.cell, d.name);
    KCONTROL(a1); KCONTROL(a2); KCONTROL(a3); KCONTROL(a4);
    KCONTROL(s1); KCONTROL(s2); KCONTROL(s3); KCONTROL(s4);
    KCONTROL(f1); KCONTROL(f2); KCONTROL(f3); KCONTROL(f4);
    KCONTROL(v1); KCONTROL(v2); KCONTROL(v3); KCONTROL(v4);
    KCONTROL(KeyOn); KCONTROL(KeyOff); KCONTROL(KeyFault); KCONTROL(KeyNA);

    // Configuration
    KCONTROL(RET); KCONTROL(RET2);
    KCONTROL(UpConfBox); KCONTROL(DnConfBox); KCONTROL(UnitBox); KCONTROL(HpaConfBox); KCONTROL(LnaConfBox);
    KCONTROL(UFQ); KCONTROL(UAT); KCONTROL(UMU);
    KCONTROL(DFQ); KCONTROL(DAT);
    KCONTROL(REF); KCONTROL(CID); KCONTROL(AGC);
    KCONTROL(AMP); KCONTROL(KFE);
    KCONTROL(LCS); KCONTROL(LFL); KCONTROL(BtnCalLNA); KCONTROL(Label22);
    KCONTROL(LblLOK); KCONTROL(LOK); KCONTROL(BtnSendMsg);

    for (const auto& c : ZelTables::Captions()) {
        // The label is built in place in the deque and never moved, so the reference passed to Add
        // stays valid.
        auto& l = captions_.emplace_back();
        l.Caption = c.text;
        Add(l, c.name);
    }
    for (const auto& d : ZelTables::Details()) {
        // Rows with an empty caption (Det21 and Det22) get no label; Layout gives those cells two
        // columns instead.
        if (!*d.caption) continue;
        auto& l = captions_.emplace_back();
        l.Caption = d.caption;
        // The label's name is "Cap" plus the detail's name, for example "CapDet1" with the text
        // "-7V". Layout and OnCRS look the label up by this name.
        Add(l, (std::string("Cap") + d.name).c_str());
    }

    StaUnitGrp.Caption = "Unit";
    SettingsGrp.Caption = "Settings";
    StaHpaGrp.Caption = "HPA";
    StaLnaGrp.Caption = "LNA";
    AlarmsGrp.Caption = "Alarms";
    NumbersGrp.Caption = "Numbers";
    KeyGrp.Caption = "Key";
    PsuGrp.Caption = "P/supplies";
    RefGrp.Caption = "Reference";
    AgcGrp.Caption = "AGC";
    UpAlmGrp.Caption = "Up Converter";
    DnAlmGrp.Caption = "Down Converter";
    HpaAlmGrp.Caption = "HPA";
    KeyOn.Color = Colours::Lime;
    KeyOff.Color = Colours::Green;
    KeyFault.Color = Colours::Red;
    KeyNA.Color = Colours::Gray;
    // Indicators are small cells; their captions stand beside them.
    for (auto* cell : {&StaAMP, &StaKFE, &StaLCS, &StaLFL, &StaSFS, &CLS, &KeyOn, &KeyOff, &KeyFault, &KeyNA})
        cell->Caption = "     ";
    // Blank captions give every detail cell a width even before any reply has coloured it.
    for (const auto& d : ZelTables::Details()) (this->*d.cell).Caption = "     ";
    // Det21 and Det22 carry words, not just a colour.
    Det21.Caption = Det22.Caption = "            ";
    // Value fields start white so that they stand out from the grey "NA" that NotAvailable sets.
    for (auto* field : {&StaCID, &StaRET2, &StaUFQ, &StaUAT, &StaDFQ, &StaDAT, &StaREF, &RET, &RET2, &a1, &a2,
                        &a3, &a4, &s1, &s2, &s3, &s4, &f1, &f2, &f3, &f4, &v1, &v2, &v3, &v4})
        field->Color = Colours::White;

    UpConfBox.Caption = "Up";
    DnConfBox.Caption = "Down";
    UnitBox.Caption = "Unit";
    HpaConfBox.Caption = "High Power Amplifier";
    LnaConfBox.Caption = "Low Noise Amplifier";
    LblLOK.Caption = "Lock Mode";
    BtnCalLNA.Caption = "Ca&librate ";
    BtnSendMsg.Caption = "Se&nd Message"; // Alt+S is "Read &Status"
    // 24 characters is as many as OnCID takes from a reply (positions 2 to 25), and the same as
    // the CID row's fieldWidth.
    CID.MaxLength = 24;
    // Both views stay hidden until a view step shows one of them.
    StatusBox.Visible = ConfigBox.Visible = false;

    BtnCalLNA.OnClick = [this] { BtnCalLNAClick(); };
    // Marks the button as one that acts on the unit, so the calibration goes through AskFirst in
    // BtnCalLNAClick.
    BtnCalLNA.ActsOnUnit = true;
    // Nothing is bound to it on this unit's screen.
    BtnSendMsg.OnClick = [] {};
    // Must run after every control has been registered, because the parameter table wires its
    // edits and lists by member.
    WireConfiguration();
}

// ---- Opening and the frame's buttons -------------------------------------------------------------

void TDetailZel::FormActivate()
{
    // Labels and Instruction are reset on each activation, so a screen that is shown again starts
    // without old messages.
    for (auto* l : {&Label18, &Label22, &Label68, &Label69, &Instruction}) l->FontColor = Colours::Blue;
    for (auto* l : {&Instruction, &Label54, &Label22}) l->Caption.clear();
    Caption = "Detail of one Transceiver";
    // Clearing the ranges makes AfterCHS send the first full pass through steps 53 to 61, which
    // read the ranges and the lock mode again.
    UpLow = UpHigh = DownLow = DownHigh = 0;
    UpAttMax = DownAttMax = 0;
    AgcMode = 0;
    // Opening starts at OpenStep (400), which Step400 handles through BeginOpening.
    StartOpening(OpenStep);
}

void TDetailZel::BtnStatusClick()
{
    // Clears any instruction left over from the Configuration view before the status loop starts.
    Instruction.Caption.clear();
    RequestStep(StatusStep);
}

void TDetailZel::BtnConfigClick()
{
    // With the lock mode on, the locked boxes are disabled before the view appears, so they are
    // never usable for a moment.
    if (LockOn()) SetEditEnables(true);
    RequestStep(ConfigStep);
    // Asking for Configuration while it is already showing sets ReRead. Step450 then sets the
    // enables again, and OnRCS clears the flag when the re-read reaches it.
    if (ConfigBox.Visible) ReRead = true;
}

void TDetailZel::BtnCalLNAClick()
{
    // AskFirst is given this method again as its callback. When it returns true the click ends
    // here, and the calibration only goes ahead on the later call.
    if (AskFirst("CAL=", BtnCalLNA, [this] { BtnCalLNAClick(); })) return;
    Label22.Caption = "Calibrating LNA current...";
    Label22.FontColor = Colours::Blue;
    // CalibrateStep (581) sends "CAL=" from the read sequence; OnCAL or NoCAL report the result in
    // Label22.
    RequestStep(CalibrateStep);
}

void TDetailZel::ClearStatus()
{
    StatusBox.Visible = false;
    for (auto* p : {&StaCID, &StaREF, &StaUFQ, &StaUAT, &StaDFQ, &StaDAT}) p->Caption.clear();
    // BtnFace leaves the summary cell uncoloured until the next "CFS?" answer.
    StaSFS.Color = Colours::BtnFace;
}

bool TDetailZel::LockOn() const
{
    // The list items carry a leading space, so the text compared here is " On", as in kOffOn.
    return LOK.Text() == " On";
}

// ---- The step machine ------------------------------------------------------------------------------

void TDetailZel::StepMachine()
{
    // When capture is on, each step number is written to the capture before it runs.
    if (link_.CaptureOn()) link_.WriteCapture(std::to_string(Step), "[pn]");
    CountDownInstruction();
    // Order matters: a step in the action table is handled there and never reaches the edit
    // exchange or the read table. The read sequence only sees steps that neither of the first two
    // took.
    if (RunActionStep(*this, ZelTables::Actions())) return;
    if (RunEditExchange()) return;
    RunCommandStep(*this, ZelTables::ReadSequence());
}

void TDetailZel::Step400()
{
    BeginOpening();
}

void TDetailZel::Step410()
{
    // The status loop starts at step 23 ("RCS?") rather than 1, so identity, numbers and reference
    // are not read again on each pass.
    StatusLoopView(23);
}

void TDetailZel::Step450()
{
    // Unless ReRead is set, the enables are left as they were.
    ConfigurationView();
    // Not while the lock mode holds the settings.
    if (ReRead) SetEditEnables(Busy || LockOn());
}

void TDetailZel::Step451()
{
    if (ConfigBox.Visible) Instruction.Caption = "Click on a box to change the information";
    // The view buttons come back only when the last reply was an answer, so a silent unit leaves
    // them off.
    if (IsAnswer(LastReply)) EnableViewButtons(true, true, false, false);
    // With the lock mode off, the boxes open again unless an exchange is busy.
    if (LOK.Text() == " Off") SetEditEnables(Busy);
    NextStep(ConfigWait);
}

// Reached through AfterLOK when the Configuration view is not showing, at the end of the first
// full pass. It hands on to the status loop at 23.
void TDetailZel::Step69()
{
    if (ConfigBox.Visible) Instruction.Caption = "Click on a box to change the information";
    EnableViewButtons(false, true, false, false);
    SetEditEnables(Busy || LockOn());
    NextStep(23);
}

void TDetailZel::EditAccepted()
{
    // After an accepted change the screen idles in Configuration if that view is showing;
    // otherwise it goes back to the status loop at 23.
    NextStep(ConfigBox.Visible ? steps::ConfigIdle : 23);
}

Go TDetailZel::OnCAL(const std::string&)
{
    Label22.Caption = "Calibration point set";
    Label22.FontColor = Colours::Blue;
    return Go::Default();
}

Go TDetailZel::NoCAL(const std::string& r)
{
    // Shows up to 30 characters of the refusal after its leading "=".
    Label22.Caption = "Cal prob: " + Range(r, 2, 31);
    Label22.FontColor = Colours::Red;
    return Go::Default();
}

// ---- Tables --------------------------------------------------------------------------------------------

std::span<const ActionStep<TDetailZel>> ZelTables::Actions()
{
    // Maps view and idle steps to methods; StepMachine looks here before the command table.
    static const ActionStep<S> rows[] = {
        {S::OpenStep, &S::Step400},
        {S::StatusStep, &S::Step410},
        {S::ConfigStep, &S::Step450},
        {steps::ConfigIdle, &S::Step451},
        {69, &S::Step69},
    };
    return rows;
}

// Chain of the first full pass: 1 to 41 read identity, settings and alarms. Then AfterCHS goes to
// 53 while UpLow is 0: factory mode on, UIF and DIF, factory mode off, then LOK. AfterLOK then
// goes to ConfigWait or 69. If "FAC=E " gets no answer the sequence goes straight to 59, skipping
// the two range reads. Calibration (581) ends at ConfigIdle either way.
std::span<const CommandStep<TDetailZel>> ZelTables::ReadSequence()
{
    // Each row: send step, command, next after an answer, next otherwise, handlers.
    static const CommandStep<S> rows[] = {
        {1, "RET?", Go::Read(3), Go::To(3), &S::OnRET},
        {3, "CID?", Go::Read(5), Go::To(5), &S::OnCID},
        {5, "ANM?", Go::To(7), Go::To(7), &S::OnANM},
        {7, "SNM?", Go::To(11), Go::To(11), &S::OnSNM},
        {11, "FRW?", Go::To(17), Go::To(17), &S::OnFRW},
        {17, "REF?", Go::To(21), Go::To(21), &S::OnREF},
        {21, "CLS?", Go::To(23), Go::To(23), &S::OnCLS},
        {23, "RCS?", Go::Read(29), Go::To(29), &S::OnRCS},
        {29, "CFS?", Go::To(31), Go::To(31), &S::OnCFS},
        {31, "CES?", Go::To(33), Go::To(33), &S::OnCES},
        {33, "CRS?", Go::To(35), Go::To(35), &S::OnCRS},
        {35, "CAS?", Go::To(37), Go::To(37), &S::OnCAS},
        {37, "CUS?", Go::To(39), Go::To(39), &S::OnCUS},
        {39, "CDS?", Go::To(41), Go::To(41), &S::OnCDS},
        {41, "CHS?", Go::Default(), Go::Default(), &S::OnCHS, &S::AfterCHS},
        // The permitted ranges can only be read in factory mode.
        {53, "FAC=E ", Go::To(55), Go::Direct(59)},
        {55, "UIF?", Go::To(57), Go::To(57), &S::OnUIF},
        {57, "DIF?", Go::To(59), Go::To(59), &S::OnDIF},
        {59, "FAC=D ", Go::To(61), Go::To(61)},
        {61, "LOK?", Go::Default(), Go::Default(), &S::OnLOK, &S::AfterLOK},
        {S::CalibrateStep, "CAL=", Go::To(steps::ConfigIdle), Go::To(steps::ConfigIdle), &S::OnCAL, &S::NoCAL},
    };
    // The span refers to the static array, so it stays valid after the call.
    return rows;
}

std::span<const ZelTables::Detail> ZelTables::Details()
{
    // Each group's rows must be adjacent: Layout restarts its row count whenever the group name
    // changes, so a group split in two would place cells on top of each other.
    static const Detail rows[] = {
        {&S::Det1, "Det1", "-7V", "PsuGrp"},
        {&S::Det2, "Det2", "+7V", "PsuGrp"},
        {&S::Det3, "Det3", "+12V", "PsuGrp"},
        {&S::Det4, "Det4", "+17V", "PsuGrp"},
        {&S::Det21, "Det21", "", "RefGrp"}, // shows its own words
        {&S::Det22, "Det22", "", "RefGrp"},
        {&S::Det23, "Det23", "72M Lock", "RefGrp"},
        {&S::Det24, "Det24", "Lock", "RefGrp"},
        {&S::Det25, "Det25", "Phase N", "RefGrp"},
        {&S::Det26, "Det26", "Range", "RefGrp"},
        {&S::Det31, "Det31", "Loop Conv", "AgcGrp"},
        {&S::Det32, "Det32", "Excess Pwr", "AgcGrp"},
        {&S::Det33, "Det33", "Insuff Pwr", "AgcGrp"},
        {&S::Det41, "Det41", "Over Temp", "UpAlmGrp"},
        {&S::Det42, "Det42", "S-band Lock", "UpAlmGrp"},
        {&S::Det43, "Det43", "Ku-band Lock", "UpAlmGrp"},
        {&S::Det44, "Det44", "Comms", "UpAlmGrp"},
        {&S::Det51, "Det51", "Over Temp", "DnAlmGrp"},
        {&S::Det52, "Det52", "L-band Lock", "DnAlmGrp"},
        {&S::Det53, "Det53", "Ku-band Lock", "DnAlmGrp"},
        {&S::Det54, "Det54", "Comms", "DnAlmGrp"},
        {&S::Det61, "Det61", "Over Temp", "HpaAlmGrp"},
        {&S::Det62, "Det62", "9.75V", "HpaAlmGrp"},
        {&S::Det63, "Det63", "-5V", "HpaAlmGrp"},
        {&S::Det64, "Det64", "Bias V", "HpaAlmGrp"},
        {&S::Det65, "Det65", "Comms", "HpaAlmGrp"},
    };
    // Shared by the constructor, Layout and nothing else in these files; its order sets the
    // on-screen order within each group.
    return rows;
}

} // namespace kestro
