#pragma once
// The detail screen of one ULX 1:N redundancy switch: the state of its ten
// traffic modem interfaces and of its redundant modem read in a loop, the
// modems activated and deactivated from the Status view, its alarm masks,
// operating mode and hold-off delays edited one at a time, its clock and
// configuration memories, and the download of its event log to a file.
//
// The main window creates it on a double click on a switch icon, shows it with
// IDialogs::ShowModal and destroys it when it has closed. Everything runs from
// Timer2Timer, one step per tick, through the StepScreen engine. The switch
// takes orders only in remote mode; in local mode the screen reads and shows.
#include <deque>
#include <string>
#include <vector>

#include "screens/common/event_log_screen.h"
#include "screens/common/params.h"
#include "screens/common/unit_clock.h"

namespace kestro {

class TDetailSwitch : public EventLogScreen {
public:
    // role: e.g. "switch 1"; address: four digits, e.g. "1000".
    TDetailSwitch(ILink& link, ui::IDialogs& dialogs, const std::string& role, const std::string& address,
                  UnitSite site = {});

    // ---- Frame --------------------------------------------------------------------------
    ui::Button BtnViewLog, BtnUtilities;
    ui::GroupBox StatusBox, ConfigBox, UtilitiesBox, LogBox;

    // ---- Status -------------------------------------------------------------------------
    ui::GroupBox TmiGrp, ActGrp, MaskGrp, SystemGrp;
    ui::Panel TMIins[10], TMIcom[10], TMIact[10];
    ui::Button Act[10];
    ui::Panel StaMAM0, StaMAM1, StaMAM2, StaSAM1, StaSAM2, StaAAM1, StaAAM2, StaAAM3;
    ui::Panel StaOPM, StaBKH, StaRSH, StaNUE, StaLRS, StaSID, StaRMC, StaBBU, StaPSUa, StaPSUb;

    // ---- Configuration ------------------------------------------------------------------
    ui::GroupBox IdGrp, HoldGrp, MamGrp, SamGrp, AamGrp, ModeGrp, RedGrp;
    ui::Edit SID, BKH, RSH;
    ui::CheckBox MAM1, MAM2, AAM1, AAM2;
    ui::ComboBox SAM, OPM, LRS, BBU, BBUtm;
    ui::Label LblSID, LblBKH, LblRSH, LblOPM, LblLRS, LblBBU, LblBBUtm;

    // ---- Utilities ----------------------------------------------------------------------
    ui::GroupBox ClockBox, MemBox;
    ui::Label LblUnitClock, LblPcClock, Label78, Label66, Label71, Label79, LblOffset, LblPart;
    ui::ComboBox OffsetListBox, OffsetPart;
    ui::Button BtnSetTimeDate;
    ui::Label Label89, Label80;
    // The unit's clock, its offsets and its setting; the switch keeps its date day first.
    UnitClock UnitClk{{Label66, Label71, Label78, Label79, Label89, Label80, OffsetListBox, OffsetPart, BtnSetTimeDate},
                      DateOrder::DayMonthYear};
    ui::Label LblMem, Label90;
    ui::ComboBox MemConfigListBox;
    ui::Button BtnLoadMem, BtnStoreMem, BtnProceedLoad, BtnCancelLoad;
    ui::Memo MemPreview;

    // ---- Log ----------------------------------------------------------------------------

    // ---- Handlers -----------------------------------------------------------------------
    void FormActivate() override;
    void StepMachine() override;
    void ClearStatus() override;
    void SetEditEnables(bool busy) override;
    void ClearUtilityNotes();

    void BtnStatusClick() override;
    void BtnConfigClick() override;
    void BtnViewLogClick() override;
    void BtnUtilitiesClick() override;
    void ActClick(int n); // 1..10
    void BtnSetTimeDateClick();
    void BtnLoadMemClick();
    void BtnStoreMemClick();
    void BtnProceedLoadClick();
    void BtnCancelLoadClick();
    void BridgeChange(); // either list of the bridge/backup mode
    void MaskClick(ui::CheckBox& box);

    // ---- State the tests and the display read -------------------------------------------
    bool Remote = false;
    std::string LastAct;     // the ten digits of the last "ACT?" answer
    bool StoreMemory = false; // the memory dialogue stores (else it loads)
    int PauseSteps = 0;
    static std::string& DataFileName();

    std::vector<ui::Place> Layout() const override;

    static constexpr int OpenStep = 400, StatusStep = 410, ConfigStep = 450, ConfigWait = 452;
    static constexpr int UtilitiesStep = 500, LogStep = 600, ErrorStep = 110;
    static constexpr int MemReadStep = 561, MemLoadStep = 563, MemStoreStep = 565, MemPauseStep = 567;

    // One 15-character event record as a memo line; empty for an empty record.
    static std::string EventLine(const std::string& address, const std::string& record);

private:
    friend struct SwitchTables;
    void EditAccepted() override;
    void RestoreSaved(const std::string& mnemonic) override;

    // The switch takes orders only in remote mode.
    bool InRemote() const { return Remote; }
    Entry HoldoffEntry(const ParamRow<TDetailSwitch>& row, const std::string& typed) const;

    void Step400();
    void Step410();
    void Step450();
    void Step451();
    void Step110();
    void Step500();
    void Step567();
    void Step568();
    void Step600();
    void Step611();

    Go OnEID(const std::string& r);
    Go OnESN(const std::string& r);
    Go OnSNO(const std::string& r);
    Go OnSWR(const std::string& r);
    Go OnSID(const std::string& r);
    Go OnMAM(const std::string& r);
    Go OnSAM(const std::string& r);
    Go OnAAM(const std::string& r);
    Go OnOPM(const std::string& r);
    Go OnBKH(const std::string& r);
    Go OnRSH(const std::string& r);
    Go OnAMQ(const std::string& r);
    Go OnACT(const std::string& r);
    Go OnFLT(const std::string& r);
    Go OnBBU(const std::string& r);
    Go OnNUE(const std::string& r);
    Go OnLRS(const std::string& r);

    std::string MakeMemRead();
    Go OnMemRead(const std::string& r);
    Go NoMemRead(const std::string& r);
    std::string MakeMemLoad();
    Go OnMemLoad(const std::string& r);
    Go NoMemLoad(const std::string& r);
    std::string MakeMemStore();
    Go OnMemStore(const std::string& r);
    Go NoMemStore(const std::string& r);

    Go OnNUElog(const std::string& r);
    Go NoNUElog(const std::string& r);
    Go OnRNE(const std::string& r);
    std::string& EventFileName() override { return DataFileName(); }
    bool LogFileChoiceAllowed() const override { return Remote; }

    void WireConfiguration();
    void ShowMask(char digit, ui::CheckBox& first, ui::CheckBox& second, ui::Panel& firstLabel,
                  ui::Panel& secondLabel);
    std::string Location() const; // the chosen memory location's digit
    void HideMemoryDialogue();

    void EnableActButtons();

    std::deque<ui::Label> captions_;
    int interfaceCodes_[10] = {};
    bool configStale_ = false; // a memory was loaded: the settings shown are the old ones
    ui::ComboBox* enteredBbu_ = nullptr;
};

} // namespace kestro
