#pragma once
// The detail screen of one ORNA C-band transceiver: its status read in a loop,
// its configuration edited one parameter at a time, its clock, redundancy and
// LNA utilities, and the download of its event log to a file.
//
// The main window creates it when "RET?" identifies an ORNA unit, shows it with
// IDialogs::ShowModal and destroys it when it has closed. Everything the screen
// does runs from Timer2Timer, one step per tick, through the StepScreen engine.
#include <deque>
#include <string>
#include <vector>

#include "screens/common/event_log_screen.h"
#include "screens/common/params.h"
#include "screens/transceiver/converter_ranges.h"
#include "screens/common/unit_clock.h"

namespace kestro {

class TDetailOrna : public EventLogScreen, public ConverterRanges {
public:
    // role: e.g. "Transceiver 2, Distant"; address: four digits, e.g. "0007".
    TDetailOrna(ILink& link, ui::IDialogs& dialogs, const std::string& role, const std::string& address,
                UnitSite site = {});

    // ---- Frame --------------------------------------------------------------------------
    ui::Button BtnViewLog, BtnUtilities;
    ui::GroupBox StatusBox, ConfigBox, UtilitiesBox, LogBox;

    // ---- Status ---------------------------------------------------------------------------
    ui::GroupBox StaUnitGrp, StaUpGrp, StaDnGrp, LNAstaGrp, StaAlarmGrp, RedunBox, Maintenance, KeyGrp;
    ui::Button BtnMaint;
    // values
    ui::Panel StaRET, StaCID, StaREF, StaTNA, StaMUT;
    ui::Panel StaUFQ, StaUAT, StaUGO, StaUSM, StaUSA;
    ui::Panel StaDFQ, StaDAT, StaDGO, StaDSM, StaDSA;
    ui::Panel StaLCW;
    // on/off and fault indicators
    ui::Panel StaSFS, StaONL, StaXMT, StaAMP, StaUMU, StaRCV, StaDMU, StaCLD, StaAFR, StaEXT, StaLCS, StaLFL;
    // alarms ("CAS?")
    ui::Panel Sta24V, Sta20V, Sta12V, Sta10V, StaP5V, StaM5V, StaUSYN, StaUIFL, StaDSYN, StaDIFL, StaREFV,
        StaLNAC, StaFANC, StaTwarn, StaTshut, StaIIC, StaEEPROM, StaBattery;
    // redundancy controller ("RRS?", "RAM?")
    ui::Panel StaRedMo, StaTXsw, StaRXsw, Mp5Vr, M12Vr;
    // maintenance telemetry ("CMS?")
    ui::Panel M24Vs, M20Vs, M12Vs, M10Vs, Mp5Vs, Mm5Vs, Vusyn, VifloU, Vdsyn, VifloD, Vrefl, Mlnac, Mfanc,
        MtempU, Mpowr2, MtempD;
    // key
    ui::Panel KeyOn, KeyOff, KeyFault, KeyNA;

    // ---- Configuration ----------------------------------------------------------------------
    ui::GroupBox UpConfBox, DnConfBox, UnitBox, LNAconfGrp;
    ui::Panel RET;
    ui::Edit UFQ, DFQ, UAT, DAT, REF, CID;
    ui::ComboBox UMU, DMU, AMP, CLD, LCW, LCS, LFL, USM, DSM, USA, DSA, UGO, DGO, XRF, AFR, MUT;
    ui::Label TxFreqLbl, RxFreqLbl, Label10, Label11, TxUATLbl, TxUATLbl2, RxUATLbl, RxUATLbl2;
    ui::Label Label60, Label62, Label58, Label83, Label6, Label4, Label43, Label44, LblDnMUT, LblMUT;
    ui::Label LblUpMUT, LblAMP, LblREF, LblCID, LblXRF, LblLCW, LblLCS, LblLFL;
    ui::Button BtnSendMsg;

    // ---- Utilities ------------------------------------------------------------------------------
    ui::GroupBox ClockBox, RedSwBox, UtilLNAbox;
    ui::Label LblUnitClock, LblPcClock, Label78, Label66, Label71, Label79, LblOffset, LblPart;
    ui::ComboBox OffsetListBox, OffsetPart;
    ui::Button BtnSetTimeDate, BtnForceSwitch, BtnAutoManual, BtnCalLNA;
    ui::Label Label89, Label80, Label63, Label61, Label57, Label20, Label64, Label30, Label22;
    // The unit's clock, its offsets and its setting; the unit keeps its date month first.
    UnitClock UnitClk{{Label66, Label71, Label78, Label79, Label89, Label80, OffsetListBox, OffsetPart, BtnSetTimeDate},
                      DateOrder::MonthDayYear};

    // ---- Handlers -----------------------------------------------------------------------------------
    void FormActivate() override;
    void StepMachine() override;
    void ClearStatus() override;
    void SetEditEnables(bool busy) override;
    void UpdateClockLabels();
    void ClearUtilityNotes();
    void ApplyOnLineRules();

    void BtnStatusClick() override;
    void BtnConfigClick() override;
    void BtnViewLogClick() override;
    void BtnUtilitiesClick() override;
    void BtnMaintClick();
    void BtnSetTimeDateClick();
    void BtnForceSwitchClick();
    void BtnAutoManualClick();
    void BtnCalLNAClick();

    // ---- State the tests and the status display read ---------------------------------------------
    bool DistantEnd = false, Pair = false, OnLine = false;
    bool UpSlopeKnown = false, DownSlopeKnown = false, Automatic = false;
    // The data file, kept from one opening of the screen to the next.
    static std::string& DataFileName();

    std::vector<ui::Place> Layout() const override;

    // Step numbers of the views.
    static constexpr int OpenStep = 400, StatusStep = 410, ConfigStep = 450, ConfigWait = 452;
    static constexpr int UtilitiesStep = 500, LogStep = 600;

private:
    friend struct OrnaTables;
    void EditAccepted() override;
    void RestoreSaved(const std::string& mnemonic) override;

    // What the screen makes of typed values.
    Entry FreqEntry(const ParamRow<TDetailOrna>& row, const std::string& typed) const;
    Entry AttenEntry(const ParamRow<TDetailOrna>& row, const std::string& typed) const;
    Entry RefEntry(const ParamRow<TDetailOrna>& row, const std::string& typed) const;

    // View and no-command steps.
    void Step400();
    void Step410();
    void Step450();
    void Step451();
    void Step69();
    void Step500();
    void Step600();

    // Replies of the read sequence.
    Go OnRET(const std::string& r);
    Go OnCID(const std::string& r);
    Go OnRSN(const std::string& r);
    Go OnUSM(const std::string& r);
    Go OnDSM(const std::string& r);
    Go OnCUS(const std::string& r);
    Go OnCLS(const std::string& r);
    Go NoCLS(const std::string& r);
    Go OnCCS(const std::string& r);
    Go OnCAS(const std::string& r);
    Go OnSFS(const std::string& r);
    Go OnTNA(const std::string& r);
    Go AfterTNA(const std::string& r);
    Go OnRRS(const std::string& r);
    Go OnRAM(const std::string& r);
    Go OnCMS(const std::string& r);
    Go AfterCMS(const std::string& r);
    Go OnUGO(const std::string& r);
    Go OnDGO(const std::string& r);
    Go OnXRF(const std::string& r);
    Go OnUIF(const std::string& r);
    Go OnDIF(const std::string& r);
    Go OnMUT(const std::string& r);
    Go OnMUT0(const std::string& r);
    Go NoMUT(const std::string& r);

    // Utilities.
    Go OnTIM(const std::string& r);
    Go OnONL(const std::string& r);
    Go NoONL(const std::string& r);
    Go OnRAMutil(const std::string& r);
    Go NoRAMutil(const std::string& r);
    Go OnRTG(const std::string& r);
    Go NoRTG(const std::string& r);
    std::string MakeRAM();
    Go OnRAMset(const std::string& r);
    Go NoRAMset(const std::string& r);
    Go OnCAL(const std::string& r);
    Go NoCAL(const std::string& r);

    // Log.
    Go OnTNAlog(const std::string& r);
    Go NoTNAlog(const std::string& r);
    Go OnLNA(const std::string& r);
    bool StoreEventFile();
    Go OnCAA(const std::string& r);
    Go NoCAA(const std::string& r);
    Go AfterCAA();
    std::string& EventFileName() override { return DataFileName(); }

    void WireConfiguration();
    void ShowMuteMode(bool enabled);
    void HideMuteMode();
    std::string ConfigInstruction() const;

    std::string retText_; // the "RET?" text, which the serial number is added to
    std::deque<ui::Label> captions_; // plain caption labels of the form
};

} // namespace kestro
