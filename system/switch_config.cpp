/*
 * Provides the edit screen for one of the two switches. It is entered through Enter, which stops
 * polling and hides the summary, and left through BtnExitSwEditClick, which restores both. Each
 * control writes straight into the shared DeviceTable as it changes or loses focus. The switch
 * record's Modem1Addr is the base from which DictatedAddress derives each link modem's and the
 * redundant modem's address. The modem panels toggle those records on and off and are redrawn by
 * ShowModems after every change.
 */
#include "system/switch_config.h"

#include "support/support6.h"
#include "support/text.h"

namespace kestro {

namespace {

constexpr int MinDelayMs = 50;
constexpr int MinTimeoutSec = 1;

// Green marks a modem with no address, Lime one that has an address.
Colour ModemColour(const std::string& addr) { return addr.empty() ? Colours::Green : Colours::Lime; }

} // namespace

// Item 0 stands for no address. For the others, Mid(item, 2, 4) is the stored address, so " 1000"
// gives "1000" and " 0000  RS-232" gives "0000".
const std::array<const char*, 6> TSwitchConfig::AddressItems{" Disable", " 0000  RS-232", " 1000", " 3000", " 5000", " 7000"};

TSwitchConfig::TSwitchConfig(DeviceTable& table) : table_(table)
{
    Caption = "Switch Configuration";

    KCONTROL(ConfigureSwitch).Visible = false;
    KCONTROL(LblSwitchAddr).Caption = "Switch address";
    KCONTROL(SwitchAddrList);
    for (const char* item : AddressItems) SwitchAddrList.Items.push_back(item);
    SwitchAddrList.OnChange = [this] { SwitchAddrListChange(); };
    KCONTROL(LblSwitchID).Caption = "Switch ID";
    KCONTROL(SwitchID).MaxLength = static_cast<int>(EndIdLen);
    SwitchID.OnExit = [this] { SwitchIDExit(); };
    KCONTROL(LblSwDlay).Caption = "Time delay (ms)";
    KCONTROL(SwDlay).MaxLength = 4;
    SwDlay.OnExit = [this] { SwDlayExit(); };
    KCONTROL(LblSwTout).Caption = "Timeout (sec)";
    KCONTROL(SwTout).MaxLength = 2;
    SwTout.OnExit = [this] { SwToutExit(); };
    KCONTROL(Label104).FontColor = Colours::Red;

    KCONTROL(SwitchDetails).Visible = false;
    for (int k = 1; k <= LinksPerSwitch; ++k) {
        const std::string name = "LblM" + std::to_string(k);
        // Each label is registered under "LblM1".."LblMn", the names Layout places.
        Add(LblM[static_cast<std::size_t>(k - 1)], name.c_str()).Caption = "M" + std::to_string(k);
    }
    KCONTROL(PanM1);
    KCONTROL(PanM2);
    KCONTROL(PanM3);
    KCONTROL(PanM4);
    KCONTROL(PanM5);
    KCONTROL(PanM6);
    KCONTROL(PanM7);
    KCONTROL(PanM8);
    KCONTROL(PanM9);
    KCONTROL(PanM10);
    for (int k = 1; k <= LinksPerSwitch; ++k) {
        PanM(k).OnClick = [this, k] { PanMClick(k); };
        PanM(k).MinWidth = 64;
        PanM(k).MinHeight = 36;
    }
    RedMod.MinWidth = 64;
    RedMod.MinHeight = 36;
    KCONTROL(LblRedMod).Caption = "Redundant";
    KCONTROL(RedMod).OnClick = [this] { RedModClick(); };
    KCONTROL(BtnExitSwEdit).Caption = "&Exit Edit";
    BtnExitSwEdit.OnClick = [this] { BtnExitSwEditClick(); };
}

ui::Panel& TSwitchConfig::PanM(int k)
{
    // Maps panel number k (1-based) to its member, so loops can address PanM1..PanM10 by number.
    static constexpr ui::Panel TSwitchConfig::*panels[] = {
        &TSwitchConfig::PanM1, &TSwitchConfig::PanM2, &TSwitchConfig::PanM3, &TSwitchConfig::PanM4,
        &TSwitchConfig::PanM5, &TSwitchConfig::PanM6, &TSwitchConfig::PanM7, &TSwitchConfig::PanM8,
        &TSwitchConfig::PanM9, &TSwitchConfig::PanM10,
    };
    // An out-of-range k falls back to PanM1 instead of indexing outside the table.
    if (k < 1 || k > LinksPerSwitch) k = 1;
    return this->*panels[k - 1];
}

bool TSwitchConfig::Enter(int switchNumber)
{
    // Any other number is refused before polling stops or anything changes.
    if (switchNumber != 1 && switchNumber != 2) return false;
    switch_ = switchNumber;
    // Polling is stopped before the dialog starts editing records the polling also reads.
    EditHooks::Call(Hooks.StopPolling);
    if (Hooks.ShowSummary) Hooks.ShowSummary(false);
    ConfigureSwitch.Caption = "Edit Mode - Switch #" + std::to_string(switch_);

    const DeviceRecord& sw = SwitchRec();
    SwitchID.Text = sw.EndId;
    SwDlay.Text = sw.DelayMs;
    SwTout.Text = sw.TimeoutSec;
    Label104.Caption.clear();

    // The stored address picks its list item; an address the list does not
    // offer (a hand-edited file) leaves the list without a choice.
    SwitchAddrList.ItemIndex = -1;
    // An empty address selects " Disable"; the loop below looks only at non-empty addresses, so
    // the two never both match.
    if (sw.Modem1Addr.empty()) SwitchAddrList.ItemIndex = 0;
    for (std::size_t i = 1; i < AddressItems.size(); ++i)
        if (!sw.Modem1Addr.empty() && Mid(AddressItems[i], 2, 4) == sw.Modem1Addr) SwitchAddrList.ItemIndex = static_cast<int>(i);

    ShowModems();
    ConfigureSwitch.Visible = true;
    return true;
}

void TSwitchConfig::ShowModems()
{
    // The modem panels appear only once the switch has an address to derive theirs from.
    SwitchDetails.Visible = AddressChosen();
    const std::string& addr = SwitchRec().Modem1Addr;
    for (int k = 1; k <= LinksPerSwitch; ++k) {
        // Each panel shows the address its modem would get, whether or not the modem is in use;
        // the colour tells which.
        PanM(k).Caption = DictatedAddress(addr, k);
        PanM(k).Color = ModemColour(TrafficModemLink(k).Modem1Addr);
    }
    RedMod.Caption = DictatedAddress(addr, RedundantPosition);
    RedMod.Color = ModemColour(RedundantRec().Modem1Addr);
}

void TSwitchConfig::SwitchAddrListChange()
{
    DeviceRecord& sw = SwitchRec();
    if (!AddressChosen()) {
        // Removing the switch address also clears the redundant modem's addresses.
        sw.Modem1Addr.clear();
        sw.EndColour = Colours::Gray;
        RedundantRec().ClearAddresses();
        ShowModems();
        return;
    }
    sw.Modem1Addr = Mid(SwitchAddrList.Text(), 2, 4);
    // The modems in use follow the switch to its new address.
    for (int k = 1; k <= LinksPerSwitch; ++k) {
        std::string& m1 = TrafficModemLink(k).Modem1Addr;
        // Only modems already in use are readdressed; unused ones stay empty.
        if (!m1.empty()) m1 = DictatedAddress(sw.Modem1Addr, k);
    }
    std::string& red = RedundantRec().Modem1Addr;
    if (!red.empty()) red = DictatedAddress(sw.Modem1Addr, RedundantPosition);
    ShowModems();
}

void TSwitchConfig::PanMClick(int k)
{
    // The click is ignored unless the screen is open, the switch has an address, and k is a real
    // panel.
    if (!ConfigureSwitch.Visible || !AddressChosen() || k < 1 || k > LinksPerSwitch) return;
    // Panel k is link FirstLink()+k-1, so panel 3 is two links past the switch's first.
    const int link = FirstLink() + k - 1;
    DeviceRecord& local = table_[LocalRecord(link)];
    if (local.Modem1Addr.empty()) {
        local.Modem1Addr = DictatedAddress(SwitchRec().Modem1Addr, k);
    } else {
        // Turning a link off clears both its local and its distant record.
        local.ClearAddresses();
        table_[DistantRecord(link)].ClearAddresses();
    }
    ShowModems();
}

void TSwitchConfig::RedModClick()
{
    if (!ConfigureSwitch.Visible || !AddressChosen()) return;
    DeviceRecord& red = RedundantRec();
    if (red.Modem1Addr.empty()) {
        red.Modem1Addr = DictatedAddress(SwitchRec().Modem1Addr, RedundantPosition);
        red.EndColour = Colours::Green;
    } else {
        red.ClearAddresses();
        red.EndColour = Colours::Gray;
    }
    ShowModems();
}

void TSwitchConfig::SwitchIDExit()
{
    if (!ConfigureSwitch.Visible) return;
    // The ID is cut to EndIdLen and written back to the box, so the box shows exactly what is
    // stored.
    SwitchRec().EndId = FieldText(SwitchID.Text, EndIdLen);
    SwitchID.Text = SwitchRec().EndId;
}

void TSwitchConfig::SwDlayExit()
{
    if (!ConfigureSwitch.Visible) return;
    int err = 0;
    int value = TextToWhole(CleanNumberText(SwDlay.Text), err);
    Label104.Caption.clear();
    // An unreadable value or one below 50 ms is stored as 50, and a note is shown; "30" becomes
    // "50". The note is cleared first, so a valid entry removes an earlier note.
    if (err != 0 || value < MinDelayMs) {
        value = MinDelayMs;
        Label104.Caption = "Value was corrected";
    }
    SwitchRec().DelayMs = std::to_string(value);
    SwDlay.Text = SwitchRec().DelayMs;
}

void TSwitchConfig::SwToutExit()
{
    if (!ConfigureSwitch.Visible) return;
    int err = 0;
    int value = TextToWhole(CleanNumberText(SwTout.Text), err);
    Label104.Caption.clear();
    // The same rule with a minimum of 1 second; "0" becomes "1". This field shares Label104 with
    // the delay.
    if (err != 0 || value < MinTimeoutSec) {
        value = MinTimeoutSec;
        Label104.Caption = "Value was corrected";
    }
    SwitchRec().TimeoutSec = std::to_string(value);
    SwTout.Text = SwitchRec().TimeoutSec;
}

void TSwitchConfig::BtnExitSwEditClick()
{
    // The active state is recomputed before the colours below, which depend on r.Active().
    EditHooks::Call(Hooks.RecomputeSystemActive);
    for (int n = 1; n <= RecordCount; ++n) {
        DeviceRecord& r = table_[n];
        // The edit colours are replaced by the summary's: green for an active end, grey otherwise,
        // and silver for every unit.
        r.EndColour = r.Active() ? Colours::Green : Colours::Gray;
        r.UnitColour.fill(Colours::Silver);
    }
    EditHooks::Call(Hooks.RedrawSummary);
    if (Hooks.GoToState) Hooks.GoToState(PollState::Summary);
    ConfigureSwitch.Visible = false;
    if (Hooks.ShowSummary) Hooks.ShowSummary(true);
    // Polling restarts only after the table is final and the state is back to Summary.
    EditHooks::Call(Hooks.StartPolling);
}

std::vector<ui::Place> TSwitchConfig::Layout() const
{
    const char* g = "ConfigureSwitch";
    const char* d = "SwitchDetails";
    std::vector<ui::Place> places{
        {"ConfigureSwitch", "", 0, 0},
        {"LblSwitchAddr", g, 0, 0},
        {"SwitchAddrList", g, 0, 1},
        {"LblSwitchID", g, 1, 0},
        {"SwitchID", g, 1, 1},
        {"LblSwDlay", g, 2, 0},
        {"SwDlay", g, 2, 1},
        {"LblSwTout", g, 3, 0},
        {"SwTout", g, 3, 1},
        {"Label104", g, 4, 0, 1, 2},
        {"SwitchDetails", g, 5, 0, 1, 2},
    };
    for (int k = 1; k <= LinksPerSwitch; ++k) {
        // Labels take row 0 and panels row 1, one column per link, with the redundant modem in the
        // column after the last link.
        places.push_back({"LblM" + std::to_string(k), d, 0, k - 1});
        places.push_back({"PanM" + std::to_string(k), d, 1, k - 1});
    }
    places.push_back({"LblRedMod", d, 0, LinksPerSwitch});
    places.push_back({"RedMod", d, 1, LinksPerSwitch});
    places.push_back({"BtnExitSwEdit", g, 6, 0});
    places.push_back({"", g, 7, 2, 1, 1, ui::Place::Fill, 1, 1}); // keeps the form together at the top left
    return places;
}

} // namespace kestro
