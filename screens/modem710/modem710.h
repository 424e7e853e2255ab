#pragma once
// The detail screen of one QRV-710 modem: its status read in a loop, its whole
// configuration read and changed one setting at a time, its event and
// statistics logs saved to a file, and its utilities (clock, buffer centring,
// configuration memories, 1:1 switchover, drop-and-insert timeslots).
//
// The main window creates it when "EID?" names a 710 (codes 710, 1710, 2710),
// shows it with IDialogs::ShowModal and destroys it when it has closed. All of
// it runs from Timer2Timer, one step per tick, on the StepScreen engine; the
// current view is a mode ("STATUS1", "STATUS2", "CONFIG", "SETCONFIG",
// "READLOG", "UTILITIES", "LOADSTMEM", "SWITCHOVER", "EXITMODAL").
#include <deque>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "screens/common/config_memory.h"
#include "screens/common/modem_log.h"
#include "screens/common/modem_utilities.h"
#include "screens/common/params.h"
#include "screens/common/unit_clock.h"

namespace kestro {

struct M710Tables;

class TDetail710 : public StepScreen {
public:
    // role: e.g. "Modem 1, Local end"; address: four digits; the site carries
    // the identity text that tells the installed options.
    TDetail710(ILink& link, ui::IDialogs& dialogs, const std::string& role, const std::string& address,
               UnitSite site = {});

    // ---- Frame ------------------------------------------------------------------------------
    // BtnStatus and BtnConfig of the engine are this form's BtnStatusMod and BtnConfigMod.
    ui::Button BtnViewLog, BtnUtilities;
    ui::GroupBox StatusPanel, ConfigPanel, LogPanel, UtilitiesPanel;
    ui::Label Label60; // "The Modem is not in REMOTE mode"

    // ---- Status -------------------------------------------------------------------------------
    ui::GroupBox StaUnitGrp, StaFaultGrp, StaRxGrp, StaTxGrp;
    ui::Panel CircuitID2, SwareRev, SerialNo, StaLRS, NrLogEvents, NrLogStats, Redundancy, TMP;
    ui::Panel UnitFault, TXfault, RXfault, ONfault;
    ui::Panel EbNo, FreqOffset, BER, BufferFill, RSL, StaREB;
    ui::Panel TXOsta, StaPLI;

    // ---- Configuration ----------------------------------------------------------------------------
    ui::GroupBox TxGroup, RxGroup, UnitGroup, AlarmMasks, PaxelBox, ClocksBox, ExtRefBox, BkwdBox, AupcBox;
    ui::Button BtnBkwd, BtnSwopAUPCunit, BtnDNI;
    ui::Edit TFQ, TDR, TPL, RFQ, RDR, RSW, EBA, RBS, CID, ESA, ConfAPPc, REF;
    ui::ComboBox TDRlist, TFT, TCR, TMD, TIT, TFM, TSI, TSC, TXO, TRS, TVL1, TVL2, TTC, TET;
    ui::ComboBox RDRlist, RFT, RCR, RMD, RIT, RFM, RSI, RDS, RRS, RVL1, RVL2, RTC, RET;
    ui::ComboBox TST, ODU, SSI, EFM, TCK, RCK, REF2, TIP, RIP, LNB, LRS;
    ui::ComboBox TBA1, TBA2, TBA3, TBA4, RBA1, RBA2, RBA3, RBA4;
    ui::ComboBox AUP, ConfAPPd, ConfAPPa, ConfAPPb;
    ui::CheckBox MaskTxAIS, MaskRxAGC, MaskBuffer, MaskRxAIS, MaskEbNo;
    // Captions that show an entry's state (red while refused).
    ui::Label TxFreqLbl, Label25, LblTDR, LblRDR, TxPowLevLbl, Label36, Label32, LblRBS, LblESA, Label20, LblConfAPPc;
    ui::Label LblCID, LblLRS;

    // ---- Drop and insert -------------------------------------------------------------------------------
    ui::GroupBox DNIbox, DropChanBox, InsertChanBox;
    ui::Grid GridLegend, GridDrop, GridInsert;
    ui::Button BtnDup, BtnDdn, BtnIup, BtnIdn, BtnSendDNI, BtnHideDNI;
    ui::ComboBox DTY, ITY, DNIloop;
    ui::CheckBox tx_DNI_alarm_box, rx_DNI_alarm_box;
    ui::Label Label87;

    // ---- Logs ---------------------------------------------------------------------------------------------
    ui::Label NlogLines, NLogStats, Label19, Label3;
    ui::Button BtnReadEvLog, BtnReadStatsLog;
    ModemLogControls LogFiles;
    ModemLogDownload Logs{{NlogLines, NLogStats, Label19, Label3, BtnReadEvLog, BtnReadStatsLog, LogFiles.MemoLog}};

    // ---- Utilities -------------------------------------------------------------------------------------------
    ui::GroupBox ClockBox, BufferBox, MemBox, SwitchBox;
    ui::Label Label66, Label71, Label78, Label79, Label89, Label80, Label57, Label64, Label90;
    ui::Label Label56, Label58, Label61, Label63;
    ui::ComboBox OffsetListBox, OffsetPart, MemConfigListBox;
    ui::Button BtnSetModTime, DoCenterBuff, BtnLoadMem, BtnStoreMem, BtnProceedLoad, BtnCancelLoad, BtnForceSwitch;
    ui::GroupBox LoadPreview, DNIPreview;
    ui::Memo MemoTX, MemoRX, MemoUn, MemoPC;
    ui::Grid GridDNI;
    ui::Label Label4, Label41, Label102;
    ui::Button BtnFactory, BtnFactoryHide;
    ui::GroupBox BoxFactOptions;
    ui::ComboBox OptTurbo, OptDrate, OptModul, OptFramg, OptDInAM;
    UnitClock UnitClk{{Label66, Label71, Label78, Label79, Label89, Label80, OffsetListBox, OffsetPart, BtnSetModTime},
                      DateOrder::DayMonthYear};
    // The Utilities view's cycle of reads; buffer centring and the clock's setting run from it.
    // The 710 says it is on line with exactly "=1".
    UtilityCycle Cycle{*this,
                       {.first = 1, .time = 5, .redundancy = 15, .pause = 45, .setClock = 31, .centre = 25, .exactOnLine = true},
                       UnitClk,
                       {Label90, Label80, Label89, Label64, Label57},
                       OnLine,
                       [this] { return Remote || DistantEnd; },
                       [this] { ApplyUtilityEnables(); }};
    BufferCentring Centring{*this, DoCenterBuff, Label57, [this] { ClearUtilityNotes(); }, [this] { Cycle.PressCentre(); }};
    // The 1:1 switchover: a mode of the Utilities view, resting on step 2 once answered.
    ModemSwitchover Switchover{*this, BtnForceSwitch, Label64, [this] { ClearUtilityNotes(); }, 2};
    // The configuration memories, a mode of the Utilities view; a location's
    // D+I set is asked for first and shown beside its preview.
    ConfigMemory Memories{*this,
                          link_,
                          {MemConfigListBox, Label90, BtnStoreMem, BtnProceedLoad, BtnCancelLoad, LoadPreview, &DNIPreview},
                          {.clearNotes = [this] { ClearUtilityNotes(); },
                           .fillPreview = [this](const std::string& stored) { FillPreview(stored); },
                           .firstAnswer = [this](const std::string& r) { DniAnswer(r); }}};
    static const ConfigMemoryModel& Memory();

    // ---- Handlers -------------------------------------------------------------------------------------------
    void FormActivate() override;
    void ClearStatus() override;
    void SetEditEnables(bool busy) override;
    void BtnStatusModClick() { RequestMode("STATUS1"); }
    void BtnConfigModClick() { RequestMode("CONFIG"); }
    void BtnViewLogClick() override { RequestMode("READLOG"); }
    void BtnUtilitiesClick() override;
    void BtnStatusClick() override { BtnStatusModClick(); }
    void BtnConfigClick() override { BtnConfigModClick(); }
    void BtnBkwdClick();
    void BtnSwopAUPCunitClick();
    void BtnDNIClick() { DNIbox.Visible = true; }
    void BtnHideDNIClick() { DNIbox.Visible = false; }
    void AlarmMaskEnter();
    void AlarmMaskExit();
    void REFexit();
    // Choosing the reference's type: as leaving its box, except beside a refused frequency.
    void RefTypeChange();
    void BtnDupClick() { StepTimeslot(GridDrop, DTY, +1); }
    void BtnDdnClick() { StepTimeslot(GridDrop, DTY, -1); }
    void BtnIupClick() { StepTimeslot(GridInsert, ITY, +1); }
    void BtnIdnClick() { StepTimeslot(GridInsert, ITY, -1); }
    void BtnSendDNIclick();
    void tx_DNI_alarm_boxExit();
    void rx_DNI_alarm_boxExit();
    void BtnReadEvLogClick() { ChooseLog(false); }
    void BtnReadStatsLogClick() { ChooseLog(true); }
    void BtnReadModemLogClick();
    void BtnSetModTimeClick() { Cycle.PressSetClock(BtnSetModTime); }
    void DoCenterBuffClick() { Centring.Press(); }
    void OffsetListBoxEnter() { ClearUtilityNotes(); }
    void BtnLoadMemClick() { Memories.Press(false); }
    void BtnStoreMemClick() { Memories.Press(true); }
    void BtnProceedLoadClick() { Memories.Proceed(); }
    void BtnCancelLoadClick() { Memories.Cancel(); }
    void BtnForceSwitchClick() { Switchover.Press(); }
    void BtnFactoryClick();
    void BtnFactoryHideClick() { BoxFactOptions.Visible = false; }

    // ---- State the tests and the views read -------------------------------------------------------------------
    int OptTurboDigit = 0, OptRateDigit = 0, OptModDigit = 0, OptFrameDigit = 0, OptDniDigit = 0;
    bool DandI = false, Audio = false;
    bool DistantEnd = false, Remote = true, WasLocal = false, OnLine = false;
    double SoftwareRevision = 0;
    double TxMinRate = 4.8, TxMaxRate = 2048, RxMinRate = 4.8, RxMaxRate = 2048;
    // The buffer size's step and least value, set by the receive framing.
    int RbsStep = 2, RbsMinimum = 16;
    bool ConfigReadFailed = false;
    bool Locked = true;
    // The data file, kept from one opening of the screen to the next.
    static std::string& DataFileName();

    std::vector<ui::Place> Layout() const override;

    // Items the rules name: PAXEL framing in both framing lists, the slave mode in EFM.
    static constexpr int PaxelFraming = 4, PaxelSlave = 2;
    // The coding types the memory preview writes with their Reed-Solomon setting.
    static constexpr int ViterbiReedSolomon = 2, SequentialReedSolomon = 4, TcmReedSolomon = 6;

    // Step numbers of the configuration view.
    static constexpr int ConfigIdle = 100, ChangeSend = 103, ChangeReply = 104, PauseStep = 190, ReReadStep220 = 220;

private:
    friend struct M710Tables;
    void ModeChanged(const std::string& mode) override;
    void CommandSent(const std::string& command) override;
    void EditAccepted() override;
    void RestoreSaved(const std::string& mnemonic) override;
    int ReReadStepFor(const std::string& mnemonic) const override;

    // Modes.
    void Status1Entry();
    void Status1Steps();
    void Status2Steps();
    void ConfigEntry();
    void ConfigSteps();
    void LogEntry();
    void LogSteps();
    void UtilitiesEntry();
    void UtilitiesSteps();

    // Status replies.
    Go OnLRS(const std::string& r);
    Go OnCID2(const std::string& r);
    Go OnSWR(const std::string& r);
    Go OnSNO(const std::string& r);
    Go OnNUE(const std::string& r);
    Go OnNUS(const std::string& r);
    Go OnFLT(const std::string& r);
    Go OnEBN(const std::string& r);
    Go OnRFO(const std::string& r);
    Go OnBER(const std::string& r);
    Go OnBFS(const std::string& r);
    Go OnRED(const std::string& r);
    Go OnRSL(const std::string& r);
    Go OnTMP(const std::string& r);
    Go OnTXO(const std::string& r);
    Go OnREB(const std::string& r);
    Go OnPLI(const std::string& r);
    void Step21();

    // Configuration replies and steps.
    Go OnCfgCID(const std::string& r);
    Go OnCfgREF(const std::string& r);
    Go OnCfgLRS(const std::string& r);
    Go NoCfgLRS(const std::string& r);
    Go OnCfgDNI(const std::string& r);
    Go NoCfgDNI(const std::string& r);
    Go OnMGC(const std::string& r);
    Go NoMGC(const std::string& r);
    Go OnDRL(const std::string& r);
    Go OnESA(const std::string& r);
    Go NoESA(const std::string& r);
    void Step90();
    void Step91();
    void Step99();
    void Step100() {}
    void PanelAdvice();
    // What the unit holds is HeldConfig(): the "MGC?" body as its text (each
    // setting at its place), and the circuit ID, the reference ("REF?": the
    // frequency's nine characters, then "U" or "B"), the Local/Remote digit,
    // the LNB power digit (no query reads it: what the unit took from here) and
    // the "DNI?" text as values of their own. Declared once, from the rows.
    void DeclareSettings();
    // What an accepted command moves besides its own place: a D+I type's
    // character in the D+I text, the other ESC type once one is set.
    static void Reported(HeldConfiguration::Values& v, const std::string& command);
    // Paints the view from what the unit holds and the change in flight; a typed
    // value that failed its check stays in its box.
    void ShowHeld() override;
    void Paint(const HeldConfiguration::Values& shown);
    void FillPanel(const std::string& body);
    void FillDandI(const std::string& text, const std::string& body);
    void FillRateLists(const std::string& body);
    // What a configuration body holds at a row's place.
    static std::string ValueAt(const ParamRow<TDetail710>& row, const std::string& body);
    // The item a row's list shows for a body (-1: none), and its text.
    static int ItemFor(const ParamRow<TDetail710>& row, const std::string& body);
    static std::string ItemShown(ui::ComboBox TDetail710::*list, const std::string& body);
    // The wire value of a list's chosen item.
    std::string ChosenWire(ui::ComboBox TDetail710::*list) const;
    // The items a data-rate list holds now, and the wire value of its choice.
    std::span<const ListItem> RateItemsOf(const ui::ComboBox& list) const;
    std::string RateWire(const ui::ComboBox& list) const;
    void SetBufferStep();
    // Leaving an edit box of the rows, and choosing in a list of the rows.
    void LeaveRowBox(ui::Edit& box, const ParamRow<TDetail710>& row, const std::function<void()>& exit);
    void ChangeRowList(ui::ComboBox& list, const ParamRow<TDetail710>& row);
    // A row's setting as the unit holds it (the old value in the record of
    // changes; by mnemonic, HeldConfig().Shown()), and as a command for it goes out.
    std::string HeldShown(const ParamRow<TDetail710>& row) const;
    std::string HeldShown(const std::string& mnemonic) const;
    std::string SentWords(const ParamRow<TDetail710>& row, const std::string& command) const;
    void ClearConfiguration();
    void SelectOptions();
    void SetCaptionColours(bool locked);
    // A setting's plain caption is shown with it.
    void SyncCaptions();

    // Setting rules and command builders for the rows.
    bool Unlocked() const { return !Locked; }
    bool TstEnabled() const;
    bool TrsEnabled() const;
    bool RrsEnabled() const;
    bool RbsEnabled() const;
    bool AupEnabled() const;
    bool TxFecEnabled() const { return !Locked; }
    bool TmdEnabled() const;
    bool TcrEnabled() const;
    bool RmdEnabled() const;
    bool RcrEnabled() const;
    bool FramingEnabled() const;
    bool EsaEnabled() const;
    bool EfmEnabled() const;
    bool LrsEnabled() const { return !lockRequested_; }
    bool TdrEnabled() const;
    bool RdrEnabled() const;
    bool TdrListEnabled() const;
    bool RdrListEnabled() const;
    Limits TxRateLimits() const { return {TxMinRate, TxMaxRate}; }
    Limits RxRateLimits() const { return {RxMinRate, RxMaxRate}; }
    Entry TplEntry(const ParamRow<TDetail710>& row, const std::string& typed) const;
    Entry FreqEntry(const ParamRow<TDetail710>& row, const std::string& typed) const;
    Entry CidEntry(const ParamRow<TDetail710>& row, const std::string& typed) const;
    Entry RbsEntry(const ParamRow<TDetail710>& row, const std::string& typed) const;
    // What the unit holds for a row's box, as the box shows it.
    std::string HeldField(const ParamRow<TDetail710>& row) const;
    std::string BoxText(const ParamRow<TDetail710>& row, const std::string& body) const;
    // A typed value failed its check (HeldConfig() keeps it), and the hint names
    // what the unit holds; corrected; every failed entry forgotten.
    void FailEntry(ui::Edit& box, const std::string& held);
    void CorrectEntry(ui::Edit& box);
    void ForgetFailedEntries();
    void AlarmBoxExit(ui::CheckBox& box, const char* description);
    std::string AppCommand(const ParamRow<TDetail710>& row, const std::string& value) const;
    std::string TvlCommand(const ParamRow<TDetail710>& row, const std::string& value) const;
    std::string RvlCommand(const ParamRow<TDetail710>& row, const std::string& value) const;
    std::string TbaCommand(const ParamRow<TDetail710>& row, const std::string& value) const;
    std::string RbaCommand(const ParamRow<TDetail710>& row, const std::string& value) const;
    std::string RfmCommand(const ParamRow<TDetail710>& row, const std::string& value) const;
    std::string LrsCommand(const ParamRow<TDetail710>& row, const std::string& value) const;
    std::string RateListCommand(const ParamRow<TDetail710>& row, const std::string& value) const;
    std::string DniCommand(const ParamRow<TDetail710>& row, const std::string& value) const;
    std::string TvlShown() const { return TVL1.Text() + "," + TVL2.Text(); }
    std::string RvlShown() const { return RVL1.Text() + "," + RVL2.Text(); }
    std::string NothingShown() const { return {}; }
    std::string TdrShown() const { return TDR.Text; }
    std::string RdrShown() const { return RDR.Text; }
    std::string DniShown() const { return "D+I configuration"; }
    void EnterAnyList(ui::ComboBox& list);
    void EnterAnyEdit(ui::Edit& box);
    // A change made outside the rows (masks, D+I, alarms, the reference); the
    // panel is locked for it unless it is a mask or a D+I change. `held`: the
    // setting as the unit holds it, for the record of changes.
    void SendChange(const std::string& command, const std::string& description, bool lock, const std::string& held);
    std::string MaskText() const;
    static std::string MaskText(const std::string& body);
    std::string BuildDniText() const;
    void StepTimeslot(ui::Grid& grid, const ui::ComboBox& type, int by);

    // Logs.
    Go OnLogNUE(const std::string& r);
    Go OnLogNUS(const std::string& r);
    void LogCounted();
    Go OnLogBatch(const std::string& r);
    void StoreLog();
    Go OnLogCleared(const std::string& r);
    Go NoLogCleared(const std::string& r);
    void ChooseLog(bool statistics);

    // Utilities.
    void ApplyUtilityEnables();
    void ClearUtilityNotes() { Cycle.ClearNotes(); }
    Go OnUtilLRS(const std::string& r);
    Go OnUtilDAY(const std::string& r) { return Cycle.OnDate(r); }
    Go NoUtilDAY(const std::string& r) { return Cycle.NoDate(r); }
    Go OnUtilTIM(const std::string& r) { return Cycle.OnTime(r); }
    Go NoUtilTIM(const std::string& r) { return Cycle.NoTime(r); }
    Go OnUtilRED(const std::string& r) { return Cycle.OnRedundancy(r); }
    Go OnRCB(const std::string& r) { return Centring.Answer(r); }
    void FillPreview(const std::string& body);
    void DniAnswer(const std::string& reply);
    // A D+I list's item for what a D+I text holds at its place.
    static std::string DniItemShown(ui::ComboBox TDetail710::*list, const std::string& text);

    ui::Edit* enteredEdit_ = nullptr;
    bool lockRequested_ = true;
    std::span<const ListItem> txRateItems_, rxRateItems_;
    std::deque<ui::Label> captions_;
};

} // namespace kestro
