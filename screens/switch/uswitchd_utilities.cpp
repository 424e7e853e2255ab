// The switch screen's Utilities view (unit clock, configuration memories) and
// Log view (events to a file).
#include <cstdio>

#include "screens/switch/uswitchd.h"
#include "support/clock.h"
#include "support/files.h"
#include "support/folder.h"
#include "support/support6.h"

namespace kestro {

namespace {

// Where an event came from, by the second character of its record.
std::string EventSource(char c)
{
    // '1' to '9' name modems 1 to 9 and 'A' names modem 10. Any other character gives an empty
    // string, which EventLine turns into an "unexpected" line.
    if (c == '0') return "Switch";
    if (c == 'R') return "R. Modem";
    if (c >= '1' && c <= '9') return "Modem " + std::string(1, c);
    if (c == 'A') return "Modem 10";
    return {};
}

} // namespace

// ---- Utilities ----------------------------------------------------------------------------------------

void TDetailSwitch::ClearUtilityNotes()
{
    // Clears the three utility note labels, so an old message never stands beside a new action.
    for (auto* l : {&Label80, &Label89, &Label54}) l->Caption.clear();
}

// Hides the confirm/cancel pair and the preview together, closing any memory dialogue left open.
void TDetailSwitch::HideMemoryDialogue()
{
    BtnCancelLoad.Visible = BtnProceedLoad.Visible = false;
    MemPreview.Visible = false;
}

// Loading is allowed in local mode because it starts by only reading a location. Storing and
// setting the clock need remote mode.
void TDetailSwitch::Step500()
{
    Instruction.Caption.clear();
    OpenView(View::Utilities);
    BtnLoadMem.Enabled = true;
    BtnStoreMem.Enabled = BtnSetTimeDate.Enabled = Remote;
    NextStep(501);
}

// When AskFirst returns true the click stops here, and the lambda given to it calls this method
// again. The clock setting therefore starts only on a call where AskFirst returns false.
void TDetailSwitch::BtnSetTimeDateClick()
{
    if (!Remote) return;
    if (AskFirst("DAY=", BtnSetTimeDate, [this] { BtnSetTimeDateClick(); })) return;
    ClearUtilityNotes();
    UnitClk.StartSetting();
    RequestStep(531);
}

// ---- Configuration memories ---------------------------------------------------------------------------

std::string TDetailSwitch::Location() const { return Range(MemConfigListBox.Text(), 2, 2); }

// Load and store both begin by reading the chosen location, so its contents are seen before
// anything is overwritten or loaded. StoreMemory records which path the later steps take.
void TDetailSwitch::BtnLoadMemClick()
{
    if (MemConfigListBox.ItemIndex < 0) return;
    StoreMemory = false;
    HideMemoryDialogue();
    Note(Label90, "Reading location...", Colours::Blue);
    RequestStep(MemReadStep);
}

// The store is confirmed here, before the read, so BtnProceedLoadClick asks again only on the load
// path.
void TDetailSwitch::BtnStoreMemClick()
{
    if (MemConfigListBox.ItemIndex < 0 || !Remote) return;
    if (AskFirst("CST=" + Location(), BtnStoreMem, [this] { BtnStoreMemClick(); })) return;
    StoreMemory = true;
    HideMemoryDialogue();
    Note(Label90, "Reading location...", Colours::Blue);
    RequestStep(MemReadStep);
}

// The confirm/cancel buttons are hidden before the remote check, so a press in local mode only
// closes them.
void TDetailSwitch::BtnProceedLoadClick()
{
    if (!StoreMemory && Remote && AskFirst("CLD=" + Location(), BtnProceedLoad, [this] { BtnProceedLoadClick(); })) return;
    BtnCancelLoad.Visible = BtnProceedLoad.Visible = false;
    if (!Remote) return;
    if (StoreMemory) Note(Label90, "Storing...", Colours::Blue);
    RequestStep(StoreMemory ? MemStoreStep : MemLoadStep);
}

void TDetailSwitch::BtnCancelLoadClick()
{
    HideMemoryDialogue();
    Label90.Caption.clear();
}

std::string TDetailSwitch::MakeMemRead() { return "CST?" + Location(); }

// Reads the reply by fixed positions: 2 is the mode, 3 to 12 the active digits, 13 bridge or
// backup, 14 to 15 the traffic modem, 16 to 17 and 18 to 19 the holdoffs. A '1' at positions 3 and
// 5 lists "M1, M3".
Go TDetailSwitch::OnMemRead(const std::string& r)
{
    // "=" mode, ten active digits, bridge/backup digit, traffic modem, back-up and restore hold-offs.
    const std::string loc = Location();
    auto& lines = MemPreview.Lines;
    lines.clear();
    lines.push_back("Content of Config Store #" + loc);
    lines.push_back(std::string("Operating mode : ") + (At(r, 2) == '1' ? "Automatic" : "Manual") + " Operation");
    std::string active;
    for (int i = 1; i <= 10; ++i)
        if (At(r, 2 + i) == '1') active += (active.empty() ? "M" : ", M") + std::to_string(i);
    lines.push_back("Active modems : " + (active.empty() ? std::string("none") : active));
    int err = 0;
    const int tm = TextToWhole(Range(r, 14, 15), err);
    lines.push_back(std::string("Redundant modem : ") + (At(r, 13) == '1' ? "Backing up" : "Bridging")
                    + " traffic modem " + std::to_string(tm));
    lines.push_back("Back-up Holdoff Time : " + std::to_string(TextToWhole(Range(r, 16, 17), err)) + " sec");
    lines.push_back("Restore Holdoff Time : " + std::to_string(TextToWhole(Range(r, 18, 19), err)) + " sec");
    MemPreview.Visible = true;
    // In local mode only the preview is shown; the proceed and cancel buttons stay hidden.
    if (!Remote) {
        Note(Label90, "Contents of location " + loc + " shown. Note: Local mode.", Colours::Blue);
        return Go::Default();
    }
    // The button's caption and the note tell the operator whether proceeding overwrites the
    // location or loads from it.
    if (StoreMemory) {
        Note(Label90, "Warning! Location " + loc + " contains data. Overwrite?", Colours::Red);
        BtnProceedLoad.Caption = "Over&Write";
    } else {
        Note(Label90, "Config present in memory location " + loc + ". Confirm load.", Colours::Blue);
        BtnProceedLoad.Caption = "Confir&m";
    }
    BtnProceedLoad.Visible = BtnCancelLoad.Visible = true;
    return Go::Default();
}

// A reply of replies::NotPermitted means the location is empty; any other reply shows positions 2
// to 22 in red.
Go TDetailSwitch::NoMemRead(const std::string& r)
{
    const std::string loc = Location();
    if (r != replies::NotPermitted) {
        Note(Label90, "Location " + loc + ":" + Range(r, 2, 22), Colours::Red);
        return Go::Default();
    }
    // "*": nothing is stored there.
    if (!StoreMemory) {
        Note(Label90, "No config is stored in memory " + loc, Colours::Blue);
        return Go::Default();
    }
    // Storing into an empty location needs no overwrite warning, so in remote mode it goes
    // straight to MemStoreStep.
    if (!Remote) return Go::Default();
    Note(Label90, "Storing...", Colours::Blue);
    return Go::To(MemStoreStep);
}

std::string TDetailSwitch::MakeMemLoad() { return "CLD=" + Location(); }

Go TDetailSwitch::OnMemLoad(const std::string&)
{
    Note(Label90, "Modem re-configured using memory location " + Location(), Colours::Blue);
    // Give the switch time to apply the stored configuration before it is asked anything.
    DelayMs = 1500;
    configStale_ = true;
    return Go::Default();
}

Go TDetailSwitch::NoMemLoad(const std::string&)
{
    Note(Label90, "Problem with memory load.", Colours::Red);
    return Go::Default();
}

std::string TDetailSwitch::MakeMemStore() { return "CST=" + Location(); }

Go TDetailSwitch::OnMemStore(const std::string&)
{
    Note(Label90, "Current config now stored in memory " + Location(), Colours::Blue);
    return Go::Default();
}

Go TDetailSwitch::NoMemStore(const std::string&)
{
    Note(Label90, "Problem with memory store", Colours::Red);
    return Go::Default();
}

// Starts a pause of 30 passes, run by the step after MemPauseStep.
void TDetailSwitch::Step567()
{
    PauseSteps = 30;
    Step = MemPauseStep + 1;
}

void TDetailSwitch::Step568()
{
    // Starting from 30, the pre-decrement reaches 0 on the 30th pass, which then clears the note
    // and returns to step 501.
    if (--PauseSteps > 0) return;
    Label90.Caption.clear();
    NextStep(501);
}

// ---- Log ------------------------------------------------------------------------------------------------

std::string TDetailSwitch::EventLine(const std::string& address, const std::string& record)
{
    // An empty record, or one whose kind is '0', gives an empty line. Otherwise the kind is at
    // position 1, the source at 2, the code at 3, the date at 4 to 9 and the time at 10 to 15.
    if (record.empty() || At(record, 1) == '0') return {};
    const char kind = At(record, 1);
    const std::string source = EventSource(At(record, 2));
    std::string what;
    // A kind other than 'F' or 'C', or an unknown source, gives "unexpected" followed by positions
    // 1 to 3 of the record.
    if (kind == 'F' && !source.empty()) what = source + " fault " + Range(record, 3, 3);
    else if (kind == 'C' && !source.empty()) what = source + " fault cleared " + Range(record, 3, 3);
    else what = "unexpected: " + Range(record, 1, 3);
    return address + "  " + DateText(Range(record, 4, 9)) + "  " + TimeText(Range(record, 10, 15)) + "  " + what;
}

void TDetailSwitch::Step600()
{
    OpenLogView();
    // The switch hands out its events only to a remote operator.
    BtnChooseFilename.Visible = Remote;
    Note(Label19,
         Remote ? "Choose a data file name so that Switch event data can be retained"
                : "Unit must be in remote mode to download log",
         Remote ? Colours::Blue : Colours::Red);
    Label3.Caption.clear();
    NextStep(601);
}

Go TDetailSwitch::OnNUElog(const std::string& r)
{
    int err = 0;
    // The unread count sits at positions 2 to 3 of the reply.
    UnreadEvents = TextToWhole(Range(r, 2, 3), err);
    return ShowUnreadCount("Number of unread Log events: " + std::to_string(UnreadEvents));
}

Go TDetailSwitch::NoNUElog(const std::string& r)
{
    return NoUnreadCount(r);
}

Go TDetailSwitch::OnRNE(const std::string& r)
{
    // Each record is turned into a line by EventLine, prefixed with this screen's address.
    AddRecords(r, 15, [this](const std::string& record) { return EventLine(Address(), record); });
    return Go::Default();
}

void TDetailSwitch::Step611()
{
    MemoLog.Visible = true;
    std::string error;
    // Whether the write succeeds or fails, the lines stay in MemoLog, which is made visible first.
    // The failure path relies on that.
    if (StoreLines(DataFileName(), MemoLog.Lines, WriteMode == 1, error)) {
        Note(Label3, "Reading log completed", Colours::Blue);
        Label19.Caption = "Event data stored in " + DataFileName();
        Label19.FontColor = Colours::Blue;
    } else {
        // The events read are gone from the unit: keep them in sight.
        Note(Label3, "Event data could not be stored; the events are shown below", Colours::Red);
        ReportFileError(error);
    }
    // Both outcomes end the same way: the file button is hidden, the view buttons are enabled and
    // the machine goes to step 605.
    BtnChooseFilename.Visible = false;
    NlogLines.Caption.clear();
    EnableViewButtons(true, true, true, false);
    NextStep(605);
}

} // namespace kestro
