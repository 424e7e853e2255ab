#pragma once
// The Link Edit Mode of the main window: the addresses, timing, IDs and link
// information of one link (local and distant end), or of the redundant modem
// behind a switch (local column only). Edits change the device table at once;
// nothing is written to disk until the operator saves the set-up.
#include <array>
#include <string>

#include "system/device_table.h"
#include "system/edit_hooks.h"
#include "ui/screen.h"

namespace kestro {

class TLinkEdit : public ui::Screen {
public:
    explicit TLinkEdit(DeviceTable& table);

    EditHooks Hooks;

    // Opens the editor for the link whose local record is given (1, 3, ..., 39),
    // or for a redundant modem (42, 44) while its switch is on. False (and nothing
    // changes) for any other record.
    bool Enter(int localRecord);
    bool EditMode() const { return editMode_; }
    int LocalRecordNumber() const { return local_; }

    ui::GroupBox GroupLinkEdit;     // "Link Edit Mode"
    ui::Label LblEditTitle;         // "Link N, Edit Mode"
    ui::Label LblAddrSpec;          // which addressing scheme the link uses
    ui::Button BtnAddrScheme;
    ui::Label LblLocalHead, LblDistantHead;
    ui::Label LblRowMod1, LblRowMod2, LblRowRFT1, LblRowRFT2, LblRowLinkId, LblRowDelay, LblRowTimeout, LblRowLkInfo;

    ui::Edit AddrMod1L, AddrMod2L, AddrRFT1L, AddrRFT2L, LinkIDL, TdelayL, TimOutL, LkInfo;
    ui::Edit AddrMod1, AddrMod2, AddrRFT1, AddrRFT2, LinkID, Tdelay, TimOut;

    ui::CheckBox ChkAutoLog;        // "Auto Logging of this link (enabled when checked)"
    ui::Label LblHelp1, LblHelp2;   // what the operator can do with the boxes
    ui::Label LblLerr;              // the error line
    ui::Button BtnExitLedit;        // "E&xit Edit Mode"
    ui::Button BtnCloseLedit;       // "C&lose"

    // Address boxes: leaving one stores what was typed; clicking a read-only one
    // toggles its unit on or off.
    void AddrMod1LExit() { AddrExit(0); }
    void AddrMod2LExit() { AddrExit(1); }
    void AddrRFT1LExit() { AddrExit(2); }
    void AddrRFT2LExit() { AddrExit(3); }
    void AddrMod1Exit() { AddrExit(4); }
    void AddrMod2Exit() { AddrExit(5); }
    void AddrRFT1Exit() { AddrExit(6); }
    void AddrRFT2Exit() { AddrExit(7); }
    void AddrMod1LClick() { AddrClick(0); }
    void AddrMod2LClick() { AddrClick(1); }
    void AddrRFT1LClick() { AddrClick(2); }
    void AddrRFT2LClick() { AddrClick(3); }
    void AddrMod1Click() { AddrClick(4); }
    void AddrMod2Click() { AddrClick(5); }
    void AddrRFT1Click() { AddrClick(6); }
    void AddrRFT2Click() { AddrClick(7); }

    void LinkIDLExit();
    void LinkIDExit();
    void LkInfoExit();
    void TdelayLExit();
    void TdelayExit();
    void TimOutLExit();
    void TimOutExit();
    void ChkAutoLogClick();
    void BtnAddrSchemeClick();
    void BtnExitLeditClick();
    void BtnCloseLeditClick();

    std::vector<ui::Place> Layout() const override;

private:
    struct AddrBox {
        ui::Edit TLinkEdit::*box;
        bool distant;
        Unit unit;
        int offset; // from the local Modem 1 under the new addressing scheme
    };
    static const std::array<AddrBox, 8> AddrBoxes;

    DeviceRecord& Local() { return table_[local_]; }
    DeviceRecord* Distant() { return distant_ ? &table_[distant_] : nullptr; }
    DeviceRecord* RecordOf(const AddrBox& b) { return b.distant ? Distant() : &Local(); }
    int SwitchNumber() const { return SwitchOfRecord(local_); }
    bool SwitchLocksModem1() const;
    std::string SwitchDictatedModem1() const;

    void AddrExit(int i);
    void AddrClick(int i);
    void DelayExit(ui::Edit& box, DeviceRecord& rec);
    void TimeoutExit(ui::Edit& box, DeviceRecord& rec);
    void FillBoxes();
    void LeaveCleanUp();

    DeviceTable& table_;
    int local_ = 1;
    int distant_ = 2; // 0 for a redundant modem
    bool editMode_ = false;
    std::array<bool, 8> toggles_{};            // the box is read-only and a click toggles it
    std::array<std::string, 8> toggleAddr_{};  // what a click stores (empty: a click can only clear)
};

} // namespace kestro
