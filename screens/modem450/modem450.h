#pragma once
// The detail screen of one modem of the 450 family (450, 450T, 450R and their
// Reed-Solomon, Turbo and CIM options): status read in a loop, configuration
// read in one query and edited one setting at a time, the event and
// statistics logs downloaded to a file, the unit's clock, buffer centring,
// configuration memories and switchover.
//
// Which model it is comes from its description (modem450_model.h): what the
// model has, its settings' places and overlay, its steps and its texts. A
// model with true exceptions besides derives from this screen and overrides
// the virtual members below.
//
// Modes run on the StepScreen engine: "STATUS1" (first read), "STATUS2" (the
// loop), "CONFIG" and "SETCONFIG", "READLOG", "UTILITIES", "LOADSTMEM",
// "SWITCHOVER" and "EXITMODAL".
#include <deque>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "screens/common/config_memory.h"
#include "screens/common/event_log_screen.h"
#include "screens/common/modem_log.h"
#include "screens/common/modem_utilities.h"
#include "screens/common/params.h"
#include "screens/common/unit_clock.h"
#include "screens/modem450/modem450_model.h"
#include "screens/modem450/modem450_tables.h"

namespace kestro {

class TDetail450T : public EventLogScreen {
public:
    // role: e.g. "Modem 1, Local end"; address: four digits; the site's identity
    // is the "EID?" text after "=".
    TDetail450T(ILink& link, ui::IDialogs& dialogs, const std::string& role, const std::string& address,
                UnitSite site = {});

    // ---- Frame -----------------------------------------------------------------------------
    ui::Button& BtnStatusMod = BtnStatus;
    ui::Button& BtnConfigMod = BtnConfig;
    ui::Button BtnViewLog, BtnUtilities;
    ui::GroupBox StatusBox, ConfigBox, UtilitiesBox, LogBox;

    // ---- Status ------------------------------------------------------------------------------
    ui::GroupBox StaUnitGrp, StaFaultGrp, StaRxGrp, AUPCbox;
    ui::Panel CircuitID2, SerialNo, SwareRev, LocRemState, NrLogEvents, NrLogStats;
    ui::Panel UnitFault, RXfault, TXfault, EbNo, FreqOffset, BER, BufferFill, Redundancy, AGC, TXO, Temperature;
    ui::Panel StaREB, StaPLI;

    // ---- Configuration ---------------------------------------------------------------------------
    ui::GroupBox TxBox, BoxTXdetail, RxBox, BoxRXdetail, UnitBox, MaskBox, AUPCdisplaybox, BoxCIM, BoxRXO;
    ui::Edit TxFreq, TxDataRate, TxPowLev, RxFreq, RxDataRate, RxSweep, EbNoAlarmPt, PAXELslaveAdd, ConfAPPc;
    ui::Edit CircuitID, IPaddress;
    ui::ComboBox TxFECtype, TxFECrate, TxMod, TxSpectrum, TxScrambler, TxClkSrc, TxCarrier;
    ui::ComboBox RxFECtype, RxFECrate, RxMod, RxSpectrum, RxDescrambler, RxClkMode, RxBuffer;
    ui::ComboBox InterfaceType, FramingMode, TestMode, IFimpedance, ODUcomms, ssi, ConfLRS;
    ui::ComboBox ConfAUP, ConfAPPa, ConfAPPb, ConfAPPd, BoxLNB;
    ui::CheckBox MaskTxAIS, MaskRxAGC, MaskBuffer, MaskRxAIS, MaskEbNo;
    ui::Button BtnSwopAUPCunit, BtnSendToUnit;

    // ---- Utilities ---------------------------------------------------------------------------------
    ui::GroupBox CenterBuffBox, SwitchBox, DateTimeBox, MemoryBox, LoadPreviewBox;
    ui::Button DoCenterBuff, BtnForceSwitch, BtnSetModTime, BtnLoadMem, BtnStoreMem, BtnProceedLoad, BtnCancelLoad;
    ui::Label Label57, Label58, Label60, Label63, Label64, Label66, Label71, Label78, Label79, Label80, Label89, Label90;
    ui::ComboBox OffsetListBox, OffsetPart, MemConfigListBox;
    ui::Memo MemoTX, MemoRX, MemoUn, MemoPC;
    UnitClock UnitClk{{Label66, Label71, Label78, Label79, Label89, Label80, OffsetListBox, OffsetPart, BtnSetModTime},
                      DateOrder::DayMonthYear};

    // ---- Logs -------------------------------------------------------------------------------------------
    ui::Label NLogStats; // NlogLines comes with the log controls
    ui::Button BtnReadEvLog, BtnReadStatsLog;

    // ---- State ---------------------------------------------------------------------------------------------
    ModemVariant Variant;
    const Model450* Model; // the model's description
    int ModelCode = 450;
    bool Distant = false, Remote = true, OnLine = false, StatsLog = false, Framing = false, NoComms = false;
    bool FaultMarker = false;
    bool Locked = true;      // the configuration may not be edited now
    double SoftwareRevision = 0;
    int FreqLow = 52, FreqHigh = 88;
    bool ConfigRead = false;  // the last "MGC?" was answered
    bool WasLocal = false;
    std::string LblValue;
    std::vector<FecEntry> Fec; // the FEC type lists' entries and codes
    RateLimits TxLimits, RxLimits;
    std::string RateNote; // what the data-rate limits changed in the boxes
    // The Log view's download, with the model's texts.
    ModemLogDownload Logs{{NlogLines, NLogStats, Label19, Label3, BtnReadEvLog, BtnReadStatsLog, MemoLog}, Model->log};
    // The Utilities view's cycle of reads; buffer centring and the clock's setting run from it.
    UtilityCycle Cycle{*this,
                       {.first = Model->utilFirstStep, .time = 5, .redundancy = 7, .pause = UtilPause,
                        .setClock = UtilSetDate, .centre = UtilCentre},
                       UnitClk,
                       {Label90, Label80, Label89, Label64, Label57},
                       OnLine,
                       [this] { return Remote || Distant; },
                       [this] { UtilityEnableRule(); }};
    // The configuration memories: a mode of the Utilities view.
    ConfigMemory Memories{*this,
                          link_,
                          {MemConfigListBox, Label90, BtnStoreMem, BtnProceedLoad, BtnCancelLoad, LoadPreviewBox},
                          {.clearNotes = [this] { ClearUtilityLines(); },
                           .fillPreview = [this](const std::string& stored) { FillPreview(stored); },
                           .loaded = [this] { MarkConfigChanged(); }}};
    // The Utilities view's one-off actions; buffer centring runs from the Utilities cycle.
    BufferCentring Centring{*this, DoCenterBuff, Label57, [this] { ClearUtilityLines(); }, [this] { Cycle.PressCentre(); }};
    ModemSwitchover Switchover{*this, BtnForceSwitch, Label64, [this] { ClearUtilityLines(); }, MemIdle};

    // ---- Handlers --------------------------------------------------------------------------------------------
    void FormActivate() override;
    void BtnStatusModClick() { RequestMode("STATUS1"); }
    void BtnConfigModClick() { RequestMode("CONFIG"); }
    void BtnViewLogClick() override { RequestMode("READLOG"); }
    void BtnUtilitiesClick() override;
    void BtnSwopAUPCunitClick();
    // Leaves the box being edited, which sends (or asks about) its change.
    void BtnSendToUnitClick();
    void BtnReadEvLogClick() { ChooseLogFile(false); }
    void BtnReadStatsLogClick() { ChooseLogFile(true); }
    void BtnReadLogClick();
    void DoCenterBuffClick() { Centring.Press(); }
    void BtnSetModTimeClick() { Cycle.PressSetClock(BtnSetModTime); }
    void BtnLoadMemClick() { Memories.Press(false); }
    void BtnStoreMemClick() { Memories.Press(true); }
    void BtnProceedLoadClick() { Memories.Proceed(); }
    void BtnCancelLoadClick() { Memories.Cancel(); }
    void BtnForceSwitchClick() { Switchover.Press(); }
    void ClearUtilityLines() { Cycle.ClearNotes(); }

    // Lock rule: the configuration's controls enabled or not.
    virtual void ApplyLock(bool lockRequest);
    bool LockRequest = true; // the request of the lock rule's last run
    void SetEditEnables(bool busy) override { ApplyLock(busy); }
    void ClearStatus() override;
    // Data-rate limits of one side from its lists, with the side effects on them.
    virtual void ApplyRateLimits();
    // A failed entry: red with white text, the unit's value in its tool tip; it is
    // kept in the held configuration's failed entries until corrected.
    void EntryRefused(ui::Edit& box, const std::string& mnemonic) override;
    void EntryTaken(ui::Edit& box) override;
    bool BufferSelectable() const;
    bool FramingOn() const;
    bool StatsOn() const;
    bool FramingSelectable() const;
    // The unit is under remote control (a distant one reached as a slave too): the
    // sweep width and the Eb/No alarm point are changed only then, even at a distant end.
    bool RemoteSet() const;

    std::vector<ui::Place> Layout() const override;

    // Steps of the Configuration machine.
    static constexpr int CfgCID = 1, CfgMGC = 3, CfgLNB = 5, CfgLBL = 7, CfgLRS = 9, CfgShow = 11, CfgAccepted = 13,
                         CfgIdle = 15, CfgESA = 21, CfgPause = 190;

protected:
    using Row = ParamRow<TDetail450T>;
    friend struct Modem450Tables;
    // A model's own tables (its steps, its overlay's entries) name the family's handlers.
    template <class M> friend struct ModelTables;
    // A model of the family with exceptions of its own.
    TDetail450T(ILink& link, ui::IDialogs& dialogs, const std::string& role, const std::string& address,
                UnitSite site, const Model450& model);

    // ---- From the model's description ------------------------------------------------------------
    std::span<const CommandStep<TDetail450T>> FirstRead() const;
    std::span<const CommandStep<TDetail450T>> StatusLoop() const;
    std::span<const CommandStep<TDetail450T>> UtilityRows() const;
    const ParamTable<TDetail450T>& Params() const { return ModelParams(*Model); }
    const ConfigMemoryModel& Memory() const;
    // Where each setting stands in the model's configuration text.
    std::span<const FieldPlace> ConfigLayout() const { return Model->layout; }
    const PreviewTexts& Preview() const;
    int RateCommandWidth() const { return Model->rateCommandWidth; }
    // The controls of the family's settings the model does not have: hidden, and never sending.
    void DropAbsentSettings();

    // ---- What a model may do differently --------------------------------------------------------------
    virtual void OpenScreen();                                  // the opening
    virtual void ConfigEntry();
    void ConfigSteps();
    std::span<const CommandStep<TDetail450T>> ConfigReadSteps() const;
    // The configuration read asks the unit's local/remote state.
    bool ReadsLocalRemote() const;
    virtual void FillConfiguration(const std::string& text);
    virtual void LogEntry();
    virtual void LogSteps();
    virtual void UtilityEnableRule();
    virtual void ShowInstructionMessages();
    std::string CircuitIdField(const std::string& typed) const;
    void FillPreview(const std::string& stored);
    std::string ItemAt(const char* mnemonic, const std::string& wire) const;

    // ---- Status handlers (rows point at them) ---------------------------------------------------------
    Go OnLRS(const std::string& r);
    Go NoLRS(const std::string& r);
    Go OnCID(const std::string& r);
    Go OnSWR(const std::string& r);
    Go OnESN(const std::string& r);
    Go OnSNO(const std::string& r);
    virtual Go OnEID(const std::string& r);
    virtual Go NoEID(const std::string& r);
    Go OnNUE(const std::string& r);
    Go NoNUE(const std::string& r);
    Go OnNUS(const std::string& r);
    Go NoNUS(const std::string& r);
    Go OnFLT(const std::string& r);
    Go NoFLT(const std::string& r);
    Go OnEBN(const std::string& r);
    Go NoEBN(const std::string& r);
    Go OnRFO(const std::string& r);
    Go NoRFO(const std::string& r);
    Go OnBER(const std::string& r);
    Go NoBER(const std::string& r);
    Go OnBFS(const std::string& r);
    Go NoBFS(const std::string& r);
    Go OnRED(const std::string& r);
    Go NoRED(const std::string& r);
    Go OnAGC(const std::string& r);
    Go NoAGC(const std::string& r);
    Go OnTXO(const std::string& r);
    Go NoTXO(const std::string& r);
    Go OnREB(const std::string& r);
    Go NoREB(const std::string& r);
    Go OnPLI(const std::string& r);
    Go NoPLI(const std::string& r);
    Go AfterTXO(const std::string& r);
    Go EndFirstRead(const std::string& r);
    void StatusEntry();
    void StatusLoopSteps();
    // The unit's local/remote answer: held, and its list shows it.
    void HoldLocalRemote(const std::string& r);
    void LocalRemoteAnswer(const std::string& r);
    void LocalRemoteRefusal(const std::string& r);
    void RedAfter();

    // ---- Configuration ----------------------------------------------------------------------------------
    void WireConfiguration();
    void ModeChanged(const std::string& mode) override;
    virtual Go OnCfgCID(const std::string& r);
    virtual Go NoCfgCID(const std::string& r);
    virtual Go OnMGC(const std::string& r);
    virtual Go NoMGC(const std::string& r);
    Go OnLNB(const std::string& r);
    Go OnLBL(const std::string& r);
    Go OnCfgLRS(const std::string& r);
    Go NoCfgLRS(const std::string& r);
    Go OnESA(const std::string& r);
    void EditAccepted() override;
    // Every control painted back from what the unit holds, whatever the mnemonic.
    void RestoreSaved(const std::string& mnemonic) override;
    void EditRefused(const std::string& mnemonic) override;
    // Every control from what the unit holds and the change in hand, under the lock rule.
    void ShowHeld() override;
    // The settings of the configuration text, the values read apart, how a 5120's
    // rate fits its place and how a wire value reads, declared once in the held
    // configuration (StepScreen::HeldConfig()).
    void DeclareHeld();
    // How a setting's control shows a wire value of it ("70.0000", " Rate 1/2").
    std::string DisplayOf(const std::string& mnemonic, const std::string& wire) const;
    // What a setting's box would show of the held value, with its unit ("70.0000 MHz").
    std::string ShownWithUnit(const std::string& mnemonic) const;
    // Every control from what the unit holds; `withChangeInHand`: plus the change
    // still being asked, sent or answered.
    void PaintHeld(bool withChangeInHand);
    // The AUPC target the unit holds, as its box shows it; empty when not known.
    std::string HeldTarget() const;
    int ReReadStepFor(const std::string& mnemonic) const override;
    void ChangeFecType(bool tx);
    void ChangeFecRate(bool tx);
    void ChangeModulation(bool tx);
    void SendAPP(bool fromTarget); // fromTarget: the target box was left, else a list changed
    void MaskClick();
    void ChangeLRS();
    void ChangeFraming();
    void ChangeLNB();
    int FecCodeOf(const ui::ComboBox& list) const;
    int FecPositionOf(int code) const;
    Limits TxRateLimits() const { return {TxLimits.min, TxLimits.max}; }
    Limits RxRateLimits() const { return {RxLimits.min, RxLimits.max}; }
    Limits FreqLimits() const { return {double(FreqLow), double(FreqHigh)}; }
    Entry PowerEntry(const Row& row, const std::string& typed) const;
    Entry CircuitIdEntryOf(const Row& row, const std::string& typed) const;
    Entry IpEntry(const Row& row, const std::string& typed) const;
    Entry TargetEntry(const Row& row, const std::string& typed) const;
    std::string MaskText() const;
    // The masks of a mask text named, for the record of changes: "Tx AIS, Buffer", "none".
    std::string MaskWords(const std::string& mask) const;
    void SetAllEditColours(Colour back, Colour font);
    void ClearConfiguration();
    // The fault word: each code decoded and coloured by its severity; `changedAt`
    // is the position of the configuration-changed character.
    void ShowFaults(const std::string& codes, int changedAt);
    void BuildFecLists();
    virtual void ApplyRevision();
    // The data-rate boxes: the prompt on entering, the command's width.
    virtual void EnterDataRate(bool tx);
    Entry DataRateEntry(const Row& row, const std::string& typed) const;
    bool UnframedShown() const;

    // ---- Logs, utilities, memories, switchover ------------------------------------------------------
    void ChooseLogFile(bool statistics);
    virtual Go OnLogNUE(const std::string& r);
    Go OnLogNUS(const std::string& r);
    Go OnLogBatch(const std::string& r);
    void SaveDownload();
    std::string MakeClear() { return Logs.ClearCommand(); }
    int FaultRefusals = 0; // "FLT?" refused in a row
    Go OnLogCleared(const std::string& r);
    Go NoLogCleared(const std::string& r);
    void LogCounted();
    std::string& EventFileName() override;

    void UtilitiesEntry();
    void UtilitiesSteps();
    Go OnUtilLRS(const std::string& r);
    Go NoUtilLRS(const std::string& r);
    Go OnUtilDAY(const std::string& r);
    Go NoUtilDAY(const std::string& r);
    Go OnUtilTIM(const std::string& r);
    Go NoUtilTIM(const std::string& r);
    Go OnUtilRED(const std::string& r);
    Go OnRCB(const std::string& r) { return Centring.Answer(r); }

    std::deque<ui::Label> captions_;
    ui::Edit* editing_ = nullptr; // the box entered and not yet left
    std::string editingFrom_;     // its text when entered, or as last repainted
    // Repaints around the box being typed in: it keeps the operator's text (the
    // entry is read when the box is left); a box only entered takes the new
    // value as its own.
    void KeepingTyped(const std::function<void()>& paint);
    ui::Label& Cap(const char* name) const;
    std::string captionTail_; // the model part of the window caption
    const Model450* madeAs_;  // the description the screen was made with

public:
    // Steps of the other modes, for tests.
    static constexpr int LogIdle = 7, LogEvents = 11, LogStats = 21, LogSave = 31, LogClear = 33;
    static constexpr int UtilPause = 60, UtilCentre = 41, UtilSetDate = 43, UtilSetTime = 45;
    static constexpr int MemOperator = MemorySteps{}.operatorWait, MemIdle = MemorySteps{}.idle;
};

} // namespace kestro
