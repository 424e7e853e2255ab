// The ORNA screen's Utilities view (unit clock, 1:1 switchover, redundancy
// controller mode, LNA calibration) and Log view (events to a file).
#include <cstdio>

#include "screens/transceiver/orna.h"
#include "screens/transceiver/orna_entry.h"
#include "support/clock.h"
#include "support/files.h"
#include "support/folder.h"
#include "support/support6.h"

namespace kestro {

// ---- Utilities ----------------------------------------------------------------------------------------

void TDetailOrna::ClearUtilityNotes()
{
    // Clears the notes left by earlier utility actions before a new one starts.
    for (auto* l : {&Label80, &Label89, &Label64, &Label30, &Label22, &Label54}) l->Caption.clear();
}

void TDetailOrna::ApplyOnLineRules()
{
    // Switching and the redundancy box are controlled from the on-line unit only.
    BtnForceSwitch.Enabled = BtnAutoManual.Enabled = OnLine;
    // The on-line labels (rows 0 and 4 of the switchover box) and the off-line labels (rows 1 and
    // 5) are always shown opposite to each other.
    Label63.Visible = Label57.Visible = OnLine;
    Label61.Visible = Label20.Visible = !OnLine;
}

void TDetailOrna::Step500()
{
    Instruction.Caption.clear();
    OpenView(View::Utilities);
    ApplyOnLineRules();
    NextStep(501);
}

Go TDetailOrna::OnTIM(const std::string& r)
{
    UnitClk.OnTime(r);
    // A unit of a pair goes on to step 511. A single unit returns to step 501.
    return Go::To(Pair ? 511 : 501);
}

Go TDetailOrna::OnONL(const std::string& r)
{
    OnLine = At(r, 2) == '1';
    ApplyOnLineRules();
    // Only an on-line unit goes on to step 515.
    return Go::To(OnLine ? 515 : 501);
}

Go TDetailOrna::NoONL(const std::string& r)
{
    // Characters 2–22 of the failure reply are shown as the reason.
    Note(Label64, "Online prob:" + Range(r, 2, 22), Colours::Red);
    return Go::Default();
}

Go TDetailOrna::OnRAMutil(const std::string& r)
{
    // Only '1' counts as Automatic here. The button offers the opposite mode.
    Automatic = At(r, 2) == '1';
    BtnAutoManual.Caption = Automatic ? "Change to Manual mo&de" : "Change to Auto mo&de";
    StaRedMo.Caption = Automatic ? "Automatic mode" : "Manual mode";
    Label57.Caption = std::string("The redundancy controller is in ") + (Automatic ? "Automatic" : "Manual") + " mode";
    return Go::Default();
}

Go TDetailOrna::NoRAMutil(const std::string& r)
{
    Note(Label30, "Red Auto/Man prob:" + Range(r, 2, 22), Colours::Red);
    return Go::Default();
}

Go TDetailOrna::OnRTG(const std::string&)
{
    Note(Label64, "Switchover acknowledged", Colours::Blue);
    return Go::Default();
}

Go TDetailOrna::NoRTG(const std::string& r)
{
    Note(Label64, "Switchover prob:" + Range(r, 2, 22), Colours::Red);
    return Go::Default();
}

// Requests the mode opposite to the current one: Automatic sends "RAM=0".
std::string TDetailOrna::MakeRAM() { return Automatic ? "RAM=0" : "RAM=1"; }

Go TDetailOrna::OnRAMset(const std::string&)
{
    Note(Label30, "Redundancy mode change accepted", Colours::Blue);
    return Go::Default();
}

Go TDetailOrna::NoRAMset(const std::string& r)
{
    Note(Label30, "Red change prob:" + Range(r, 2, 22), Colours::Red);
    return Go::Default();
}

Go TDetailOrna::OnCAL(const std::string&)
{
    Note(Label22, "Calibration point set", Colours::Blue);
    return Go::Default();
}

Go TDetailOrna::NoCAL(const std::string& r)
{
    Note(Label22, "Cal prob: " + Range(r, 2, 31), Colours::Red);
    return Go::Default();
}

void TDetailOrna::BtnSetTimeDateClick()
{
    // When AskFirst returns true, the handler stops. The lambda re-enters this same handler, so
    // the work below runs only on a call where AskFirst returns false. The other three buttons
    // follow the same pattern.
    if (AskFirst("DAY=", BtnSetTimeDate, [this] { BtnSetTimeDateClick(); })) return;
    ClearUtilityNotes();
    // The clock setting is started before step 531 is requested.
    UnitClk.StartSetting();
    RequestStep(531);
}

void TDetailOrna::BtnForceSwitchClick()
{
    if (AskFirst("RTG=", BtnForceSwitch, [this] { BtnForceSwitchClick(); })) return;
    ClearUtilityNotes();
    Note(Label64, "Switching...", Colours::Blue);
    RequestStep(561);
}

void TDetailOrna::BtnAutoManualClick()
{
    if (AskFirst("RAM=", BtnAutoManual, [this] { BtnAutoManualClick(); })) return;
    ClearUtilityNotes();
    Note(Label30, "Switching...", Colours::Blue);
    RequestStep(571);
}

void TDetailOrna::BtnCalLNAClick()
{
    if (AskFirst("CAL=", BtnCalLNA, [this] { BtnCalLNAClick(); })) return;
    ClearUtilityNotes();
    Note(Label22, "Calibrating LNA current...", Colours::Blue);
    RequestStep(581);
}

// ---- Log ------------------------------------------------------------------------------------------------

void TDetailOrna::Step600()
{
    OpenLogView();
    BtnChooseFilename.Visible = true;
    Note(Label19, "Choose a data file name so that transceiver event data can be retained", Colours::Blue);
    Label3.Caption.clear();
    NextStep(601);
}

Go TDetailOrna::OnTNAlog(const std::string& r)
{
    UnreadEvents = TextToInteger(Range(r, 2, 3));
    return ShowUnreadCount("Number of unread stored events: " + std::to_string(UnreadEvents));
}

Go TDetailOrna::NoTNAlog(const std::string& r)
{
    return NoUnreadCount(r);
}

Go TDetailOrna::OnLNA(const std::string& r)
{
    // The reply is split into 27-character records. Each one becomes a line carrying this unit's
    // address, and unused records give empty lines.
    AddRecords(r, 27, [this](const std::string& record) { return orna::LogRecordLine(Address(), record); });
    return Go::Default();
}

bool TDetailOrna::StoreEventFile()
{
    MemoLog.Visible = true;
    std::string error;
    // The file name and the memo's lines are passed to StoreLines, together with whether WriteMode
    // is 1. On success nothing else here runs.
    if (StoreLines(DataFileName(), MemoLog.Lines, WriteMode == 1, error)) return true;
    // The unit keeps its events: they exist nowhere else.
    Note(Label3, "Event data could not be stored; the unit's log was not cleared", Colours::Red);
    ReportFileError(error);
    // The view buttons are re-enabled and step 605 is set, the same as the CAA handlers do through
    // AfterCAA.
    EnableViewButtons(true, true, true, false);
    NextStep(605);
    return false;
}

Go TDetailOrna::OnCAA(const std::string&)
{
    Note(Label3, "Reading log completed", Colours::Blue);
    // A successful clear and a failed clear both end in AfterCAA, so the file name is reported
    // either way.
    return AfterCAA();
}

Go TDetailOrna::NoCAA(const std::string& r)
{
    Note(Label3, "Clearing log:" + Range(r, 2, 22), Colours::Red);
    return AfterCAA();
}

Go TDetailOrna::AfterCAA()
{
    Label19.Caption = "Event data stored in " + DataFileName();
    BtnChooseFilename.Visible = false;
    NlogLines.Caption.clear();
    NextStep(605);
    EnableViewButtons(true, true, true, false);
    // Step 605 has already been set above. The Stay result is returned instead of a jump.
    return Go::Stay();
}

} // namespace kestro
