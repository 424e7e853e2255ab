#pragma once
// The switch configuration of the main window: a 1:N switch's address, ID and
// timing, and which of its ten traffic modems (M1..M10, the local Modem 1 of the
// links it serves) and its redundant modem are in use. The switch dictates those
// modems' addresses: switch address + 100 x k, the redundant modem + 1100.
#include <array>
#include <string>

#include "system/device_table.h"
#include "system/edit_hooks.h"
#include "ui/screen.h"

namespace kestro {

class TSwitchConfig : public ui::Screen {
public:
    explicit TSwitchConfig(DeviceTable& table);

    EditHooks Hooks;

    // Opens the configuration of switch 1 or 2; false for any other number.
    bool Enter(int switchNumber);
    int SwitchNumber() const { return switch_; }

    // The address list: " Disable", " 0000  RS-232", " 1000", " 3000", " 5000", " 7000".
    static const std::array<const char*, 6> AddressItems;

    ui::GroupBox ConfigureSwitch;   // captioned "Edit Mode - Switch #n"
    ui::Label LblSwitchAddr;
    ui::ComboBox SwitchAddrList;
    ui::Label LblSwitchID, LblSwDlay, LblSwTout;
    ui::Edit SwitchID, SwDlay, SwTout;
    ui::Label Label104;             // "Value was corrected"
    ui::Panel SwitchDetails;        // the dictated modems, shown while an address is chosen
    std::array<ui::Label, 10> LblM;     // "M1" .. "M10", named LblM1 .. LblM10
    ui::Panel PanM1, PanM2, PanM3, PanM4, PanM5, PanM6, PanM7, PanM8, PanM9, PanM10;
    ui::Label LblRedMod;
    ui::Panel RedMod;
    ui::Button BtnExitSwEdit;       // "&Exit Edit"

    void SwitchAddrListChange();
    void PanMClick(int k); // k = 1..10
    void RedModClick();
    void SwitchIDExit();
    void SwDlayExit();
    void SwToutExit();
    void BtnExitSwEditClick();

    ui::Panel& PanM(int k); // k = 1..10

    std::vector<ui::Place> Layout() const override;

private:
    DeviceRecord& SwitchRec() { return table_[SwitchRecord(switch_)]; }
    DeviceRecord& RedundantRec() { return table_[RedundantRecord(switch_)]; }
    DeviceRecord& TrafficModemLink(int k) { return table_[LocalRecord(FirstLink() + k - 1)]; }
    int FirstLink() const { return switch_ == 2 ? LinksPerSwitch + 1 : 1; }
    bool AddressChosen() const { return SwitchAddrList.ItemIndex > 0; }
    void ShowModems();

    DeviceTable& table_;
    int switch_ = 1;
};

} // namespace kestro
