// The switch screen's Configuration view and its Act buttons: one parameter at
// a time, read back from the unit when it is refused. The switch takes orders
// only in remote mode, so every change but the one that brings it there is
// ignored in local mode.
#include <cctype>

#include "screens/switch/uswitchd.h"
#include "screens/switch/uswitchd_tables.h"
#include "support/support6.h"

namespace kestro {

using T = SwitchTables;

namespace {

const char* const HoldoffPrompt = "Enter an integer value for Holdoff Time, between 2 and 99";

std::string TwoDigits(int n)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", ((n % 100) + 100) % 100);
    return buf;
}

} // namespace

std::span<const T::ListField> SwitchTables::ListFields()
{
    static const ListField rows[] = {
        {&S::SAM, "SAM", 29},
        {&S::OPM, "OPM", 37},
        {&S::LRS, "LRS", 87},
    };
    return rows;
}

std::span<const T::MaskGroup> SwitchTables::MaskGroups()
{
    static const MaskGroup rows[] = {
        {&S::MAM1, &S::MAM2, "MAM", 25},
        {&S::AAM1, &S::AAM2, "AAM", 33},
    };
    return rows;
}

void TDetailSwitch::WireConfiguration()
{
    SID.OnEnter = [this] {
        EnterEdit(SID, "Enter Switch ID, up to 24 chars, including )(*+-., 0 to 9, A to Z (ALL CAPITALS)");
    };
    for (ui::Edit* box : {&SID, &BKH, &RSH}) box->OnExit = [this, box] { EditExit(*box); };
    BKH.OnEnter = [this] { EnterEdit(BKH, HoldoffPrompt); };
    RSH.OnEnter = [this] { EnterEdit(RSH, HoldoffPrompt); };
    for (ui::ComboBox* list : {&SAM, &OPM, &LRS, &BBU, &BBUtm}) {
        list->OnEnter = [this, list] {
            EnterList(*list, true);
            if (list == &BBU || list == &BBUtm) enteredBbu_ = list;
        };
        list->OnChange = [this, list] { ListChange(*list); };
    }
    for (ui::CheckBox* box : {&MAM1, &MAM2, &AAM1, &AAM2}) {
        box->OnEnter = [this] { Instruction.Caption = "Check boxes of desired alarms to be masked"; };
        box->OnClick = [this, box] { MaskClick(*box); };
    }
}

void TDetailSwitch::EditExit(ui::Edit& box)
{
    if (box.Text == SavedText) return;
    if (!Remote) {
        box.Text = SavedText;
        return;
    }
    if (&box == &SID) {
        // The unit takes capitals only; a longer text would be cut by the unit anyway.
        std::string text = Mid(box.Text, 1, 24);
        for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        text.resize(24, ' ');
        box.Text = text;
        StaSID.Caption = text;
        StaSID.Color = Colours::White;
        ArmEdit("SID=" + text, 21, "", false);
        return;
    }
    const bool backup = &box == &BKH;
    int err = 0;
    int n = TextToWhole(box.Text, err);
    if (err != 0) {
        // Not a number: nothing is sent, and the operator is told what is wanted.
        box.Text = SavedText;
        Label54.Caption = HoldoffPrompt;
        Label54.FontColor = Colours::Black;
        return;
    }
    Label54.FontColor = Colours::Black;
    if (n <= 1) {
        n = 2;
        Label54.Caption = "Note: value has been corrected to lowest permitted";
    } else if (n >= 100) {
        n = 99;
        Label54.Caption = "Note: value has been corrected to highest permitted";
    } else {
        Label54.Caption.clear();
    }
    box.Text = " " + std::to_string(n);
    (backup ? StaBKH : StaRSH).Caption = std::to_string(n);
    ArmEdit(std::string(backup ? "BKH=" : "RSH=") + TwoDigits(n), backup ? 41 : 45, "", false);
}

void TDetailSwitch::ListChange(ui::ComboBox& list)
{
    if (list.ItemIndex < 0) return;
    // The change that brings the switch into remote mode is the one it takes in local mode.
    if (!Remote && &list != &LRS) {
        list.ItemIndex = SavedIndex;
        return;
    }
    if (&list == &BBU || &list == &BBUtm) {
        if (BBU.ItemIndex < 0 || BBUtm.ItemIndex < 0) return;
        const std::string command = "BBU=" + std::to_string(BBU.ItemIndex) + TwoDigits(BBUtm.ItemIndex + 1);
        ArmEdit(command, 79, "Bridge/Backup mode to" + BBU.Text() + " TM#" + BBUtm.Text(), true);
        return;
    }
    for (const auto& f : T::ListFields())
        if (&(this->*f.list) == &list) {
            ArmEdit(std::string(f.mnemonic) + "=" + std::to_string(list.ItemIndex), f.reread, "", false);
            return;
        }
}

void TDetailSwitch::MaskClick(ui::CheckBox& box)
{
    if (!Remote) {
        box.Checked = !box.Checked;
        return;
    }
    for (const auto& g : T::MaskGroups()) {
        ui::CheckBox& first = this->*g.first;
        ui::CheckBox& second = this->*g.second;
        if (&box != &first && &box != &second) continue;
        const int sum = (first.Checked ? 1 : 0) + (second.Checked ? 2 : 0);
        ArmEdit(std::string(g.mnemonic) + "=" + std::to_string(sum), g.reread, "", false);
        return;
    }
}

void TDetailSwitch::ActClick(int n)
{
    if (n < 1 || n > 10 || !Remote) return;
    const std::string caption = Act[n - 1].Caption;
    if (caption != "A" && caption != "D") return;
    // The command carries every interface: without a whole "ACT?" answer the
    // others' states are unknown, and guessing would switch modems off.
    if (LastAct.size() != 10) return;
    std::string digits = LastAct;
    digits[static_cast<std::size_t>(n - 1)] = caption == "A" ? '1' : '0';
    ArmEdit("ACT=" + digits, 73, "", false);
}

void TDetailSwitch::RestoreSaved(const std::string& mnemonic)
{
    if (mnemonic == "BBU" && enteredBbu_) enteredBbu_->ItemIndex = SavedIndex;
    if (mnemonic == "SID") SID.Text = SavedText;
    if (mnemonic == "BKH") BKH.Text = SavedText;
    if (mnemonic == "RSH") RSH.Text = SavedText;
}

void TDetailSwitch::SetEditEnables(bool busy)
{
    const bool editable = !busy && Remote;
    for (ui::Control* c : std::initializer_list<ui::Control*>{&SID, &BKH, &RSH, &MAM1, &MAM2, &AAM1, &AAM2, &SAM, &OPM})
        c->Enabled = editable;
    LRS.Enabled = !busy;
    BBU.Enabled = BBUtm.Enabled = editable && OPM.ItemIndex == 0;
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
