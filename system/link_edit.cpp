/*
 * Edits one link's local and distant records, or a redundant modem's record, directly in the
 * shared DeviceTable. Enter checks the record, stops polling, loads the text fields and calls
 * FillBoxes. FillBoxes rebuilds every address box from the current records and addressing scheme:
 * its text, read-only state and colour, plus toggles_ and toggleAddr_, which decide what a click
 * on the box does. Each exit or click handler writes one field, and address handlers call
 * FillBoxes again so derived addresses follow. Leaving recolours the records by configuration,
 * runs the host's hooks and sends polling back to OneLink or Summary.
 */
#include "system/link_edit.h"

#include "support/support6.h"

namespace kestro {

namespace {

// Entries below these minimums are refused and the box shows the stored value again; typing a
// delay of 30 leaves the stored "50" and reports a correction.
constexpr int MinDelayMs = 50;
constexpr int MinTimeoutSec = 1;

// An empty address is a disabled unit and is shown silver; any address is shown aqua.
Colour AddressColour(const std::string& addr) { return addr.empty() ? Colours::Silver : Colours::Aqua; }

} // namespace

// The index here is the index the box's handlers pass and the index into toggles_ and toggleAddr_.
// Entries 0..3 are the local column and 4..7 the distant column. Under the new scheme a local
// Modem 1 of "1000" offers "1001" to "1007" to the other seven boxes. A base of "9998" gives an
// empty offer from offset 2 on, so those boxes can only be cleared.
const std::array<TLinkEdit::AddrBox, 8> TLinkEdit::AddrBoxes{{
    {&TLinkEdit::AddrMod1L, false, Unit::Modem1, 0},
    {&TLinkEdit::AddrMod2L, false, Unit::Modem2, 1},
    {&TLinkEdit::AddrRFT1L, false, Unit::Trans1, 2},
    {&TLinkEdit::AddrRFT2L, false, Unit::Trans2, 3},
    {&TLinkEdit::AddrMod1, true, Unit::Modem1, 4},
    {&TLinkEdit::AddrMod2, true, Unit::Modem2, 5},
    {&TLinkEdit::AddrRFT1, true, Unit::Trans1, 6},
    {&TLinkEdit::AddrRFT2, true, Unit::Trans2, 7},
}};

TLinkEdit::TLinkEdit(DeviceTable& table) : table_(table)
{
    Caption = "Link Edit Mode";

    KCONTROL(GroupLinkEdit).Caption = "Link Edit Mode";
    GroupLinkEdit.Visible = false;
    KCONTROL(LblEditTitle).Bold = true;
    KCONTROL(LblAddrSpec);
    KCONTROL(BtnAddrScheme).OnClick = [this] { BtnAddrSchemeClick(); };
    KCONTROL(LblLocalHead).Caption = "Local End";
    KCONTROL(LblDistantHead).Caption = "Distant End";
    KCONTROL(LblRowMod1).Caption = "Modem 1";
    KCONTROL(LblRowMod2).Caption = "Modem 2";
    KCONTROL(LblRowRFT1).Caption = "Transceiver 1";
    KCONTROL(LblRowRFT2).Caption = "Transceiver 2";
    KCONTROL(LblRowLinkId).Caption = "Link ID";
    KCONTROL(LblRowDelay).Caption = "Time delay (ms)";
    KCONTROL(LblRowTimeout).Caption = "Timeout (sec)";
    KCONTROL(LblRowLkInfo).Caption = "Link information";

    KCONTROL(AddrMod1L);
    KCONTROL(AddrMod2L);
    KCONTROL(AddrRFT1L);
    KCONTROL(AddrRFT2L);
    KCONTROL(LinkIDL).MaxLength = static_cast<int>(EndIdLen);
    KCONTROL(TdelayL).MaxLength = 4;
    KCONTROL(TimOutL).MaxLength = 2;
    KCONTROL(LkInfo).MaxLength = static_cast<int>(EndTextLen);
    KCONTROL(AddrMod1);
    KCONTROL(AddrMod2);
    KCONTROL(AddrRFT1);
    KCONTROL(AddrRFT2);
    KCONTROL(LinkID).MaxLength = static_cast<int>(EndIdLen);
    KCONTROL(Tdelay).MaxLength = 4;
    KCONTROL(TimOut).MaxLength = 2;
    // Each address box gets the four-character limit and handlers that capture its table index, so
    // AddrExit and AddrClick know its record and unit.
    for (std::size_t i = 0; i < AddrBoxes.size(); ++i) {
        ui::Edit& box = this->*AddrBoxes[i].box;
        box.MaxLength = static_cast<int>(AddrLen);
        box.OnExit = [this, i] { AddrExit(static_cast<int>(i)); };
        box.OnClick = [this, i] { AddrClick(static_cast<int>(i)); };
    }
    LinkIDL.OnExit = [this] { LinkIDLExit(); };
    LinkID.OnExit = [this] { LinkIDExit(); };
    LkInfo.OnExit = [this] { LkInfoExit(); };
    LkInfo.MinWidth = 560; // contacts and telephone numbers: room to read them
    for (ui::Edit* e : {&LinkIDL, &LinkID}) e->MinWidth = 200;
    TdelayL.OnExit = [this] { TdelayLExit(); };
    Tdelay.OnExit = [this] { TdelayExit(); };
    TimOutL.OnExit = [this] { TimOutLExit(); };
    TimOut.OnExit = [this] { TimOutExit(); };

    KCONTROL(ChkAutoLog).Caption = "Auto Logging of this link (enabled when checked)";
    ChkAutoLog.OnClick = [this] { ChkAutoLogClick(); };
    KCONTROL(LblHelp1).FontColor = Colours::Blue;
    KCONTROL(LblHelp2).FontColor = Colours::Blue;
    KCONTROL(LblLerr).FontColor = Colours::Red;
    KCONTROL(BtnExitLedit).Caption = "E&xit Edit Mode";
    BtnExitLedit.OnClick = [this] { BtnExitLeditClick(); };
    KCONTROL(BtnCloseLedit).Caption = "C&lose"; // Alt+C is the frame's Comms
    BtnCloseLedit.OnClick = [this] { BtnCloseLeditClick(); };
}

bool TLinkEdit::Enter(int localRecord)
{
    const bool redundant = IsRedundantRecord(localRecord);
    // Only an odd local record 1..39 is accepted, or a redundant record 42 or 44 while its switch
    // is on; anything else returns before polling stops or any state changes.
    if (!IsLocalRecord(localRecord) && !(redundant && table_.SwitchOn(SwitchOfRecord(localRecord)))) return false;

    EditHooks::Call(Hooks.StopPolling);
    editMode_ = true;
    BtnExitLedit.Enabled = true;
    BtnCloseLedit.Enabled = true;

    local_ = localRecord;
    // A redundant modem has no distant end: distant_ of 0 makes Distant() return null, and every
    // distant handler tests for that.
    distant_ = redundant ? 0 : localRecord + 1;
    LblEditTitle.Caption = redundant
        ? "Redundant Modem, Switch " + std::to_string(SwitchOfRecord(local_)) + ", Edit Mode"
        : "Link " + std::to_string(LinkOfRecord(local_)) + ", Edit Mode";

    const DeviceRecord& l = Local();
    LinkIDL.Text = l.EndId;
    TdelayL.Text = l.DelayMs;
    TimOutL.Text = l.TimeoutSec;
    LkInfo.Text = l.EndText;

    const bool hasDistant = distant_ != 0;
    // The whole distant column is hidden for a redundant modem, so its boxes can take no input.
    for (ui::Control* c : std::initializer_list<ui::Control*>{&LblDistantHead, &AddrMod1, &AddrMod2, &AddrRFT1, &AddrRFT2,
                                                               &LinkID, &Tdelay, &TimOut, &ChkAutoLog})
        c->Visible = hasDistant;
    if (const DeviceRecord* d = Distant()) {
        LinkID.Text = d->EndId;
        Tdelay.Text = d->DelayMs;
        TimOut.Text = d->TimeoutSec;
        // The check box mirrors the distant text being exactly "Log", the same test LinkLogged
        // makes.
        ChkAutoLog.Checked = d->EndText == "Log";
    } else {
        ChkAutoLog.Checked = false;
    }
    LblLerr.Caption.clear();
    // FillBoxes reads both records, so it must run after local_ and distant_ are set.
    FillBoxes();
    GroupLinkEdit.Visible = true;
    return true;
}

bool TLinkEdit::SwitchLocksModem1() const
{
    // The switch decides the Modem 1 of every link it serves, and always that of
    // its redundant modem.
    return IsRedundantRecord(local_) || table_.SwitchOn(SwitchNumber());
}

std::string TLinkEdit::SwitchDictatedModem1() const
{
    const int sw = SwitchNumber();
    if (!table_.SwitchOn(sw)) return {};
    // A redundant modem takes position 11, so a switch whose Modem 1 is "2000" dictates "3100" for
    // it.
    const int position = IsRedundantRecord(local_) ? RedundantPosition : PositionInSwitch(LinkOfRecord(local_));
    return DictatedAddress(table_[SwitchRecord(sw)].Modem1Addr, position);
}

void TLinkEdit::FillBoxes()
{
    DeviceRecord& l = Local();
    DeviceRecord* d = Distant();
    const bool lockM1 = SwitchLocksModem1();
    const bool switchOn = table_.SwitchOn(SwitchNumber());

    // Flags and offers are rebuilt from scratch, so only the branches below grant click-toggling,
    // and no offer from an earlier scheme survives.
    toggles_.fill(false);
    toggleAddr_.fill(std::string());
    for (const AddrBox& b : AddrBoxes) {
        ui::Edit& box = this->*b.box;
        const DeviceRecord* rec = b.distant ? d : &l;
        // Each box first shows its stored address. Read-only is cleared here so each branch sets
        // it afresh.
        box.Text = rec ? rec->Addr(b.unit) : std::string();
        box.ReadOnly = false;
    }

    if (!l.NewSpec()) {
        LblAddrSpec.Caption = "Using original Address Spec";
        BtnAddrScheme.Caption = "Change to New A&ddress scheme";
        // Under the original scheme every box is typed. Only a switch-locked local Modem 1 becomes
        // click-only, toggling between empty and the switch's dictated address.
        if (lockM1) {
            AddrMod1L.ReadOnly = true;
            toggles_[0] = true;
            toggleAddr_[0] = SwitchDictatedModem1();
            // An empty locked Modem 1 shows the address a click would store, while the record
            // stays empty.
            if (l.Modem1Addr.empty()) AddrMod1L.Text = toggleAddr_[0];
            LblHelp1.Caption = "Switch is on. Click on Modem 1 to enable/disable. Other devices: type/delete entry";
            LblHelp2.Caption.clear();
        } else {
            LblHelp1.Caption = "To activate a device, enter an address, 0-9999, and click on <Enter>";
            LblHelp2.Caption = "To de-activate a device, remove the address completely";
        }
    } else {
        LblAddrSpec.Caption = "Using new Addressing Spec";
        BtnAddrScheme.Caption = "Change to Original A&ddr scheme";
        // Every box but the typed ones is read-only; a click on it can at least
        // disable a unit that holds an address.
        for (std::size_t i = 1; i < AddrBoxes.size(); ++i) {
            (this->*AddrBoxes[i].box).ReadOnly = true;
            toggles_[i] = true;
        }
        AddrMod1L.ReadOnly = lockM1;
        // With a local Modem 1 every other box offers base plus its offset. An empty unit's box
        // shows that offer until it is clicked.
        if (!l.Modem1Addr.empty()) {
            for (std::size_t i = 1; i < AddrBoxes.size(); ++i) {
                const AddrBox& b = AddrBoxes[i];
                const DeviceRecord* rec = b.distant ? d : &l;
                // The distant boxes of a redundant modem have no record and get no offer.
                if (!rec) continue;
                toggleAddr_[i] = OffsetAddress(l.Modem1Addr, b.offset);
                if (rec->Addr(b.unit).empty()) (this->*b.box).Text = toggleAddr_[i];
            }
            LblHelp1.Caption = switchOn ? "Switch System - deactivate Local Modem1 via Switch Edit Screen"
                                        : "To deactivate Modem1, clear the address, and click on <Enter>";
            LblHelp2.Caption = "Click in a box to activate/deactivate other devices";
        } else if (!l.Trans1Addr.empty()) {
            AddrRFT1L.ReadOnly = false;
            toggles_[2] = false;
            toggleAddr_[3] = OffsetAddress(l.Trans1Addr, 1);
            if (l.Trans2Addr.empty()) AddrRFT2L.Text = toggleAddr_[3];
            LblHelp1.Caption = "To deactivate Transceiver1, clear the address, and click on <Enter>";
            LblHelp2.Caption = "Click to activate/deactivate Transceiver2";
        } else {
            // Nothing to derive from: the link has no units at all.
            l.ClearAddresses();
            // Enter also calls FillBoxes, so just opening such a link under the new scheme runs
            // these clears on both records.
            if (d) d->ClearAddresses();
            for (const AddrBox& b : AddrBoxes) (this->*b.box).Text.clear();
            AddrRFT1L.ReadOnly = false;
            toggles_[2] = false;
            if (switchOn) {
                LblHelp1.Caption = "Switch System - activate Local modem1 via Switch Edit Screen";
                LblHelp2.Caption = "To activate Local Transceiver1, enter an address, 0-9999, and click on <Enter>";
            } else {
                LblHelp1.Caption = "To activate a Local Modem1 or Transceiver1, enter an address, 0-9999, and click on <Enter>";
                LblHelp2.Caption.clear();
            }
        }
    }

    // Colour follows the stored record, not the box text, so an offered address shown in an empty
    // unit's box stays silver.
    for (const AddrBox& b : AddrBoxes) {
        const DeviceRecord* rec = b.distant ? d : &l;
        (this->*b.box).Color = AddressColour(rec ? rec->Addr(b.unit) : std::string());
    }
}

void TLinkEdit::AddrExit(int i)
{
    if (!editMode_ || i < 0 || i >= static_cast<int>(AddrBoxes.size())) return;
    const AddrBox& b = AddrBoxes[static_cast<std::size_t>(i)];
    ui::Edit& box = this->*b.box;
    DeviceRecord* rec = RecordOf(b);
    // Read-only or hidden boxes are ignored, and so is a missing record. Unchanged text returns
    // before FillBoxes, so tabbing through the boxes rewrites nothing.
    if (!rec || box.ReadOnly || !box.Visible) return;
    std::string& field = rec->Addr(b.unit);
    if (box.Text == field) return;

    // An emptied box disables the unit. Any other text is normalised: " 12" becomes "0012" and
    // "abc" becomes "0000".
    const std::string text = box.Text.empty() ? std::string() : NormaliseAddress(box.Text);
    // The comparison uses the normalised text, so typing "12" over a stored "0012" clears no
    // derived units.
    const bool changed = text != field;
    field = text;
    box.Text = text;
    box.Color = AddressColour(text);
    rec->ColourOf(b.unit) = box.Color;

    DeviceRecord& l = Local();
    // Only under the new scheme does a change to a local base address drop what was derived from
    // it. Distant edits and original-scheme edits clear nothing else.
    if (l.NewSpec() && changed && !b.distant) {
        if (b.unit == Unit::Modem1) {
            // The derived units belonged to the old base address: they must be
            // clicked on again.
            l.Modem2Addr.clear();
            l.Trans1Addr.clear();
            l.Trans2Addr.clear();
            if (DeviceRecord* d = Distant()) d->ClearAddresses();
        } else if (b.unit == Unit::Trans1) {
            // Without Modem 1, Transceiver 2 was derived from Transceiver 1 plus one.
            l.Trans2Addr.clear();
        }
    }
    FillBoxes();
}

void TLinkEdit::AddrClick(int i)
{
    if (!editMode_ || i < 0 || i >= static_cast<int>(AddrBoxes.size())) return;
    const auto k = static_cast<std::size_t>(i);
    const AddrBox& b = AddrBoxes[k];
    DeviceRecord* rec = RecordOf(b);
    if (!rec || !toggles_[k] || !(this->*b.box).Visible) return;
    std::string& field = rec->Addr(b.unit);
    // A held address is cleared and an empty unit takes the offered address. With no offer, a
    // click on an empty unit changes nothing and skips FillBoxes.
    if (!field.empty()) field.clear();
    else if (!toggleAddr_[k].empty()) field = toggleAddr_[k];
    else return;
    rec->ColourOf(b.unit) = AddressColour(field);
    FillBoxes();
}

void TLinkEdit::LinkIDLExit()
{
    if (!editMode_) return;
    // The stored ID is cut to the field length with control characters dropped, and the box shows
    // what was stored.
    Local().EndId = FieldText(LinkIDL.Text, EndIdLen);
    LinkIDL.Text = Local().EndId;
}

void TLinkEdit::LinkIDExit()
{
    DeviceRecord* d = Distant();
    if (!editMode_ || !d) return;
    // The same rule applies to the distant ID. It does nothing when there is no distant record.
    d->EndId = FieldText(LinkID.Text, EndIdLen);
    LinkID.Text = d->EndId;
}

void TLinkEdit::LkInfoExit()
{
    if (!editMode_) return;
    // Link information keeps up to EndTextLen characters by the same rule.
    Local().EndText = FieldText(LkInfo.Text, EndTextLen);
    LkInfo.Text = Local().EndText;
}

// Shared by both delay boxes. On a read error or a value below the minimum the record is left
// unchanged and the box shows it again.
void TLinkEdit::DelayExit(ui::Edit& box, DeviceRecord& rec)
{
    const std::string cleaned = CleanNumberText(box.Text);
    box.Text = cleaned;
    int err = 0;
    const int value = ReadWhole(cleaned, err);
    if (err != 0) {
        box.Text = rec.DelayMs;
        // The message quotes the cleaned text, not the text as typed.
        LblLerr.Caption = "Time delay entry was invalid: " + cleaned;
    } else if (value < MinDelayMs) {
        box.Text = rec.DelayMs;
        LblLerr.Caption = "Time delay entry was corrected";
    } else {
        // The record stores the value read, written back as decimal text.
        rec.DelayMs = std::to_string(value);
        box.Text = rec.DelayMs;
        LblLerr.Caption.clear();
    }
}

// The same three outcomes as DelayExit, with a minimum of one second.
void TLinkEdit::TimeoutExit(ui::Edit& box, DeviceRecord& rec)
{
    const std::string cleaned = CleanNumberText(box.Text);
    box.Text = cleaned;
    int err = 0;
    const int value = ReadWhole(cleaned, err);
    if (err != 0) {
        box.Text = rec.TimeoutSec;
        LblLerr.Caption = "Timeout entry was invalid: " + cleaned;
    } else if (value < MinTimeoutSec) {
        box.Text = rec.TimeoutSec;
        LblLerr.Caption = "Timeout entry was corrected";
    } else {
        rec.TimeoutSec = std::to_string(value);
        box.Text = rec.TimeoutSec;
        LblLerr.Caption.clear();
    }
}

void TLinkEdit::TdelayLExit()
{
    if (editMode_) DelayExit(TdelayL, Local());
}

void TLinkEdit::TdelayExit()
{
    // The distant handlers test Distant(), so for a redundant modem they do nothing.
    if (DeviceRecord* d = Distant(); editMode_ && d) DelayExit(Tdelay, *d);
}

void TLinkEdit::TimOutLExit()
{
    if (editMode_) TimeoutExit(TimOutL, Local());
}

void TLinkEdit::TimOutExit()
{
    if (DeviceRecord* d = Distant(); editMode_ && d) TimeoutExit(TimOut, *d);
}

void TLinkEdit::ChkAutoLogClick()
{
    // Unchecking empties the distant record's text entirely, not just the word "Log".
    if (DeviceRecord* d = Distant(); editMode_ && d) d->EndText = ChkAutoLog.Checked ? "Log" : "";
}

void TLinkEdit::BtnAddrSchemeClick()
{
    if (!editMode_) return;
    DeviceRecord& l = Local();
    // Flipping the scheme clears only the local record's addresses and greys its units; distant
    // addresses stay as they were.
    l.AddrSpec = l.NewSpec() ? OriginalAddrSpec : NewAddrSpec;
    l.ClearAddresses();
    for (Unit u : AllUnits) l.ColourOf(u) = Colours::Silver;
    FillBoxes();
}

void TLinkEdit::LeaveCleanUp()
{
    // Configuration colours replace the colours set while editing. System activity is recomputed
    // before the summary is redrawn.
    table_.ColourRecordByConfig(local_);
    if (distant_) table_.ColourRecordByConfig(distant_);
    EditHooks::Call(Hooks.RecomputeSystemActive);
    EditHooks::Call(Hooks.RedrawSummary);
    GroupLinkEdit.Visible = false;
    EditHooks::Call(Hooks.ResetCounters);
}

void TLinkEdit::BtnExitLeditClick()
{
    EditHooks::Call(Hooks.StartPolling);
    editMode_ = false;
    LeaveCleanUp();
    // The one-link view is resumed only for an active link record 1..40. A redundant modem always
    // goes back to the summary.
    const bool backToLink = table_.EndActive(local_) && local_ <= 2 * LinkCount;
    if (Hooks.GoToState) Hooks.GoToState(backToLink ? PollState::OneLink : PollState::Summary);
}

void TLinkEdit::BtnCloseLeditClick()
{
    EditHooks::Call(Hooks.StartPolling);
    // Close restarts polling in any case but cleans up only while editing, so a second close does
    // not run the hooks again.
    if (editMode_) {
        editMode_ = false;
        LeaveCleanUp();
    }
    if (Hooks.GoToState) Hooks.GoToState(PollState::Summary);
}

std::vector<ui::Place> TLinkEdit::Layout() const
{
    const char* g = "GroupLinkEdit";
    // Each local box sits in LblLocalHead's column and each distant box in LblDistantHead's, one
    // row per row label.
    return {
        {"GroupLinkEdit", "", 0, 0},
        {"LblEditTitle", g, 0, 0, 1, 3},
        {"LblAddrSpec", g, 1, 0, 1, 2},
        {"BtnAddrScheme", g, 1, 2},
        {"LblLocalHead", g, 2, 1},
        {"LblDistantHead", g, 2, 2},
        {"LblRowMod1", g, 3, 0},
        {"AddrMod1L", g, 3, 1},
        {"AddrMod1", g, 3, 2},
        {"LblRowMod2", g, 4, 0},
        {"AddrMod2L", g, 4, 1},
        {"AddrMod2", g, 4, 2},
        {"LblRowRFT1", g, 5, 0},
        {"AddrRFT1L", g, 5, 1},
        {"AddrRFT1", g, 5, 2},
        {"LblRowRFT2", g, 6, 0},
        {"AddrRFT2L", g, 6, 1},
        {"AddrRFT2", g, 6, 2},
        {"LblRowLinkId", g, 7, 0},
        {"LinkIDL", g, 7, 1},
        {"LinkID", g, 7, 2},
        {"LblRowDelay", g, 8, 0},
        {"TdelayL", g, 8, 1},
        {"Tdelay", g, 8, 2},
        {"LblRowTimeout", g, 9, 0},
        {"TimOutL", g, 9, 1},
        {"TimOut", g, 9, 2},
        {"LblRowLkInfo", g, 10, 0},
        {"LkInfo", g, 10, 1, 1, 2},
        {"ChkAutoLog", g, 11, 0, 1, 3},
        {"LblHelp1", g, 12, 0, 1, 3},
        {"LblHelp2", g, 13, 0, 1, 3},
        {"LblLerr", g, 14, 0, 1, 3},
        {"BtnExitLedit", g, 15, 1},
        {"BtnCloseLedit", g, 15, 2},
        {"", g, 16, 3, 1, 1, ui::Place::Fill, 1, 1}, // keeps the form together at the top left
    };
}

} // namespace kestro
