// The switch screen's Configuration view and its Act buttons: one parameter at
// a time, read back from the unit when it is refused. The switch takes orders
// only in remote mode, so every change but the one that brings it there is
// ignored in local mode.
#include "screens/common/entry.h"
#include "screens/switch/uswitchd.h"
#include "screens/switch/uswitchd_tables.h"
#include "support/support6.h"

namespace kestro {

using T = SwitchTables;

namespace {

// One prompt serves both holdoff rows, and HoldoffEntry shows it again as the note when the typed
// text is not a number.
const char* const HoldoffPrompt = "Enter an integer value for Holdoff Time, between 2 and 99";

// Formats n modulo 100 as two zero-padded digits. Adding 100 before the second modulo keeps
// negative input in 0..99, so 7 gives "07" and -3 gives "97".
std::string TwoDigits(int n)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", ((n % 100) + 100) % 100);
    return buf;
}

} // namespace

namespace {

// Each item pairs the text shown in the list, which starts with a space, with the value sent to
// the unit.
constexpr ListItem kSwitchMasks[] = {{" None masked", "0"}, {" Mask PSU-A fault", "1"}, {" Mask PSU-B fault ", "2"}};
constexpr ListItem kOperatingModes[] = {{" Manual Operation", "0"}, {" Automatic Operation", "1"}};
constexpr ListItem kControlModes[] = {{" Local Mode", "0"}, {" Remote Mode", "1"}};
constexpr ListItem kBridgeModes[] = {{" Bridging", "0"}, {" Backing up", "1"}};
// Traffic modem values are always two digits, so " 3" sends "03" and BBU= always carries three
// characters after the "=".
constexpr ListItem kTrafficModems[] = {{" 1", "01"}, {" 2", "02"}, {" 3", "03"}, {" 4", "04"}, {" 5", "05"},
                                       {" 6", "06"}, {" 7", "07"}, {" 8", "08"}, {" 9", "09"}, {" 10", "10"}};

// Paint callback for the Switch ID row: the panel shows the text as given, on white, and the third
// argument is not used.
void PaintOnWhite(ui::Panel& status, const std::string& shown, const std::string&)
{
    status.Caption = shown;
    status.Color = Colours::White;
}

} // namespace

// Every row gates acceptance on InRemote except LRS, which has no .takes. The holdoff rows route
// typed text through HoldoffEntry for checking and clamping.
const ParamTable<TDetailSwitch>& SwitchTables::Params()
{
    using K = ParamKind;
    // Static rows outlive each call, so the table built over them below can refer to them for the
    // program's lifetime.
    static const ParamRow<S> rows[] = {
        {.mnemonic = "SID", .kind = K::Text, .edit = &S::SID, .fieldWidth = 24, .status = &S::StaSID, .paint = PaintOnWhite,
         .prompt = "Enter Switch ID, up to 24 chars, including )(*+-., 0 to 9, A to Z (ALL CAPITALS)", .reread = 21,
         .takes = &S::InRemote, .query = "SID", .name = "Switch ID"},
        {.mnemonic = "BKH", .kind = K::Whole, .edit = &S::BKH, .status = &S::StaBKH, .prompt = HoldoffPrompt,
         .reread = 41, .takes = &S::InRemote, .entry = &S::HoldoffEntry, .query = "BKH",
         .name = "Backup Holdoff Delay Time (sec)"},
        {.mnemonic = "RSH", .kind = K::Whole, .edit = &S::RSH, .status = &S::StaRSH, .prompt = HoldoffPrompt,
         .reread = 45, .takes = &S::InRemote, .entry = &S::HoldoffEntry, .query = "RSH",
         .name = "Restore Holdoff Delay Time (sec)"},
        {.mnemonic = "SAM", .kind = K::List, .list = &S::SAM, .items = kSwitchMasks, .reread = 29, .takes = &S::InRemote,
         .query = "SAM", .name = "Alarm mask"},
        {.mnemonic = "OPM", .kind = K::List, .list = &S::OPM, .items = kOperatingModes, .reread = 37,
         .takes = &S::InRemote, .query = "OPM", .name = "Auto/Manual state"},
        // The change that brings the switch into remote mode is the one it takes in local mode.
        {.mnemonic = "LRS", .kind = K::List, .list = &S::LRS, .items = kControlModes, .reread = 87, .query = "LRS",
         .name = "Local/Remote state"},
    };
    // Built on the first call only; every later call returns this same table.
    static const ParamTable<S> table{rows};
    return table;
}

// Both spans view the file's own arrays, so BridgeChange's indexes into kBridgeModes and
// kTrafficModems match the items these lists show.
std::span<const ListItem> SwitchTables::BridgeModes() { return kBridgeModes; }
std::span<const ListItem> SwitchTables::TrafficModems() { return kTrafficModems; }

// Each group ties two check boxes to one mnemonic and its reread value, which MaskClick passes to
// ArmEdit.
std::span<const T::MaskGroup> SwitchTables::MaskGroups()
{
    static const MaskGroup rows[] = {
        {&S::MAM1, &S::MAM2, "MAM", 25},
        {&S::AAM1, &S::AAM2, "AAM", 33},
    };
    return rows;
}

// The parameter table fills its lists, wires its rows and declares them held. The mask groups and
// the bridge/backup pair are outside the table, so they are declared here with every status panel
// that belongs to them.
void TDetailSwitch::WireConfiguration()
{
    T::Params().ListItems(*this);
    T::Params().Wire(*this);
    T::Params().DeclareHeld(*this);
    HeldConfig().Declare("MAM", "MAM", {&MAM1, &MAM2, &StaMAM1, &StaMAM2});
    HeldConfig().Declare("AAM", "AAM", {&AAM1, &AAM2, &StaAAM1, &StaAAM2, &StaAAM3});
    HeldConfig().Declare("BBU", "BBU", {&BBU, &BBUtm, &StaBBU});
    // Both lists remember which one was entered last, so BridgeChange and RestoreSaved reset that
    // list. A change to either one sends both values together.
    for (ui::ComboBox* list : {&BBU, &BBUtm}) {
        list->OnEnter = [this, list] {
            EnterList(*list, true);
            enteredBbu_ = list;
        };
        list->OnChange = [this] { BridgeChange(); };
        list->ActsOnUnit = true;
    }
    // All four boxes go through MaskClick, which finds their group by comparing addresses.
    for (ui::CheckBox* box : {&MAM1, &MAM2, &AAM1, &AAM2}) {
        box->ActsOnUnit = true;
        box->OnEnter = [this] { Instruction.Caption = "Check boxes of desired alarms to be masked"; };
        box->OnClick = [this, box] { MaskClick(*box); };
    }
}

// Rejects text that is not a number and clamps numbers to 2..99. For example, "150" becomes 99
// with a note, giving field " 99", status "99" and value "99". "1" becomes 2, sent as "02".
Entry TDetailSwitch::HoldoffEntry(const ParamRow<TDetailSwitch>&, const std::string& typed) const
{
    Entry e;
    int err = 0;
    int n = TextToWhole(typed, err);
    if (err != 0) {
        // Not a number: nothing is sent, and the operator is told what is wanted.
        e.ok = false;
        e.note = HoldoffPrompt;
        return e;
    }
    // Zero and negative numbers also fall here and become 2.
    if (n <= 1) {
        n = 2;
        e.note = "Note: value has been corrected to lowest permitted";
    } else if (n >= 100) {
        n = 99;
        e.note = "Note: value has been corrected to highest permitted";
    }
    e.field = " " + std::to_string(n);
    e.status = std::to_string(n);
    e.value = TwoDigits(n);
    return e;
}

// Uses the list entered last, or BBU when neither list has been entered yet.
void TDetailSwitch::BridgeChange()
{
    ui::ComboBox& list = enteredBbu_ ? *enteredBbu_ : BBU;
    if (list.ItemIndex < 0) return;
    // In local mode nothing is sent. When Paint returns false, the list goes back to SavedIndex.
    if (!Remote) {
        if (!HeldConfig().Paint("BBU")) list.ItemIndex = SavedIndex;
        return;
    }
    // The command needs a selection in both lists, so it waits until both have one.
    if (BBU.ItemIndex < 0 || BBUtm.ItemIndex < 0) return;
    // For example, "Backing up" (value "1") with traffic modem 3 (value "03") gives "BBU=103".
    const std::string command = std::string("BBU=") + kBridgeModes[BBU.ItemIndex].wire + kTrafficModems[BBUtm.ItemIndex].wire;
    ArmEdit(command, 79, "Bridge/Backup mode to" + BBU.Text() + " TM#" + BBUtm.Text(), true);
}

// Boxes outside every group are ignored. In local mode the click is undone when Paint returns
// false.
void TDetailSwitch::MaskClick(ui::CheckBox& box)
{
    for (const auto& g : T::MaskGroups()) {
        ui::CheckBox& first = this->*g.first;
        ui::CheckBox& second = this->*g.second;
        if (&box != &first && &box != &second) continue;
        if (!Remote) {
            if (!HeldConfig().Paint(g.mnemonic)) box.Checked = !box.Checked;
            return;
        }
        // The first box adds 1 and the second adds 2. Only the first checked gives "MAM=1"; both
        // checked give "MAM=3".
        const int sum = (first.Checked ? 1 : 0) + (second.Checked ? 2 : 0);
        ArmEdit(std::string(g.mnemonic) + "=" + std::to_string(sum), g.reread, "", false);
        return;
    }
}

// n is the 1-based interface number. Out-of-range numbers and clicks in local mode do nothing.
void TDetailSwitch::ActClick(int n)
{
    if (n < 1 || n > 10 || !Remote) return;
    const std::string caption = Act[n - 1].Caption;
    // Only "A" and "D" captions act; a "U" caption or any other text is ignored.
    if (caption != "A" && caption != "D") return;
    // The command carries every interface: without a whole "ACT?" answer the
    // others' states are unknown, and guessing would switch modems off.
    if (LastAct.size() != 10) return;
    std::string digits = LastAct;
    // For example, LastAct "1100000000" with interface 3 showing "A" gives "ACT=1110000000". Only
    // that one digit changes.
    digits[static_cast<std::size_t>(n - 1)] = caption == "A" ? '1' : '0';
    ArmEdit("ACT=" + digits, 73, "", false);
}

// When Paint returns false, the entered BBU list goes back to SavedIndex, then the table restores
// the row that has this mnemonic.
void TDetailSwitch::RestoreSaved(const std::string& mnemonic)
{
    if (HeldConfig().Paint(mnemonic)) return;
    if (mnemonic == "BBU" && enteredBbu_) enteredBbu_->ItemIndex = SavedIndex;
    T::Params().Restore(*this, mnemonic);
}

// Everything except LRS needs remote mode and an idle link.
void TDetailSwitch::SetEditEnables(bool busy)
{
    const bool editable = !busy && Remote;
    for (ui::Control* c : std::initializer_list<ui::Control*>{&SID, &BKH, &RSH, &MAM1, &MAM2, &AAM1, &AAM2, &SAM, &OPM})
        c->Enabled = editable;
    // LRS stays usable in local mode, because changing it is how the switch gets into remote mode.
    LRS.Enabled = !busy;
    // The bridge/backup lists are editable only with OPM at index 0, which is " Manual Operation"
    // in kOperatingModes.
    BBU.Enabled = BBUtm.Enabled = editable && OPM.ItemIndex == 0;
    // List text colours, and then the captions' colours, follow whether their control ended up
    // enabled.
    for (ui::ComboBox* l : {&SAM, &OPM, &LRS, &BBU, &BBUtm}) l->FontColor = DisabledTextColour(!l->Enabled);
    const struct {
        ui::Label* label;
        const ui::Control* control;
    } captions[] = {
        {&LblSID, &SID}, {&LblBKH, &BKH}, {&LblRSH, &RSH}, {&LblOPM, &OPM},
        {&LblLRS, &LRS}, {&LblBBU, &BBU}, {&LblBBUtm, &BBUtm},
    };
    for (const auto& c : captions) c.label->FontColor = DisabledTextColour(!c.control->Enabled);
}

} // namespace kestro
