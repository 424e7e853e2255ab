#pragma once
// The detail screen of one ZEL Ku-band transceiver: its identity, settings and
// alarms read in a loop, and its configuration edited one parameter at a time.
//
// The main window creates it when "RET?" identifies a ZEL unit, shows it with
// IDialogs::ShowModal and destroys it when it has closed. It runs on the same
// StepScreen engine as the ORNA screen, with two views: Status and Configuration.
#include <deque>
#include <string>
#include <vector>

#include "screens/common/params.h"
#include "screens/transceiver/converter_ranges.h"
#include "screens/common/step_engine.h"

namespace kestro {

namespace zel {

// The HPA type named by "RET?" position 2.
std::string HpaType(char digit);

} // namespace zel

class TDetailZel : public StepScreen, public ConverterRanges {
public:
    // role: e.g. "Transceiver 1, Local"; address: four digits, e.g. "1302".
    TDetailZel(ILink& link, ui::IDialogs& dialogs, const std::string& role, const std::string& address,
               UnitSite site = {});

    // ---- Frame --------------------------------------------------------------------------
    ui::GroupBox StatusBox, ConfigBox;

    // ---- Status ---------------------------------------------------------------------------
    ui::GroupBox StaUnitGrp, SettingsGrp, StaHpaGrp, StaLnaGrp, AlarmsGrp, NumbersGrp, KeyGrp;
    ui::GroupBox PsuGrp, RefGrp, AgcGrp, UpAlmGrp, DnAlmGrp, HpaAlmGrp;
    ui::Panel StaCID, StaRET2;
    ui::Panel StaUFQ, StaUAT, StaDFQ, StaDAT, StaAGC, StaREF, StaUMU;
    ui::Panel StaAMP, StaKFE, StaLCS, StaLFL;
    ui::Panel StaSFS, CLS;
    // alarm details, by group: P/supplies 1-4, reference 21-26, AGC 31-33,
    // up-converter 41-44, down-converter 51-54, HPA 61-65
    ui::Panel Det1, Det2, Det3, Det4;
    ui::Panel Det21, Det22, Det23, Det24, Det25, Det26;
    ui::Panel Det31, Det32, Det33;
    ui::Panel Det41, Det42, Det43, Det44;
    ui::Panel Det51, Det52, Det53, Det54;
    ui::Panel Det61, Det62, Det63, Det64, Det65;
    // assembly, serial and firmware numbers and versions of the four boards
    ui::Panel a1, a2, a3, a4, s1, s2, s3, s4, f1, f2, f3, f4, v1, v2, v3, v4;
    ui::Panel KeyOn, KeyOff, KeyFault, KeyNA;

    // ---- Configuration ----------------------------------------------------------------------
    ui::GroupBox UpConfBox, DnConfBox, UnitBox, HpaConfBox, LnaConfBox;
    ui::Panel RET, RET2;
    ui::Edit UFQ, DFQ, UAT, DAT, REF, CID;
    ui::ComboBox UMU, AGC, AMP, KFE, LCS, LFL, LOK;
    ui::Label LblLOK;
    ui::Button BtnCalLNA, BtnSendMsg;
    ui::Label Label22;

    // ---- Handlers -----------------------------------------------------------------------------------
    void FormActivate() override;
    void StepMachine() override;
    void ClearStatus() override;
    void SetEditEnables(bool busy) override;

    void BtnStatusClick() override;
    void BtnConfigClick() override;
    void BtnCalLNAClick();

    // ---- State the tests and the status display read ---------------------------------------------
    int AgcMode = 0; // "RCS?" position 61
    std::string HpaType;

    std::vector<ui::Place> Layout() const override;

    // Step numbers of the views.
    static constexpr int OpenStep = 400, StatusStep = 410, ConfigStep = 450, ConfigWait = 452;
    static constexpr int CalibrateStep = 581;

private:
    friend struct ZelTables;
    void EditAccepted() override;
    void RestoreSaved(const std::string& mnemonic) override;

    // What the screen makes of typed values.
    Entry ConverterEntry(const ParamRow<TDetailZel>& row, const std::string& typed) const;
    Entry RefEntry(const ParamRow<TDetailZel>& row, const std::string& typed) const;

    void Step400();
    void Step410();
    void Step450();
    void Step451();
    void Step69();

    Go OnRET(const std::string& r);
    Go OnCID(const std::string& r);
    Go OnANM(const std::string& r);
    Go OnSNM(const std::string& r);
    Go OnFRW(const std::string& r);
    Go OnREF(const std::string& r);
    Go OnCLS(const std::string& r);
    Go OnRCS(const std::string& r);
    Go OnCFS(const std::string& r);
    Go OnCES(const std::string& r);
    Go OnCRS(const std::string& r);
    Go OnCAS(const std::string& r);
    Go OnCUS(const std::string& r);
    Go OnCDS(const std::string& r);
    Go OnCHS(const std::string& r);
    Go AfterCHS(const std::string& r);
    Go OnUIF(const std::string& r);
    Go OnDIF(const std::string& r);
    Go OnLOK(const std::string& r);
    Go AfterLOK(const std::string& r);
    Go OnCAL(const std::string& r);
    Go NoCAL(const std::string& r);

    void WireConfiguration();
    // Colours a group of alarm details from one answer; true when any shows a fault.
    bool ShowDetails(const std::string& r, std::initializer_list<ui::Panel*> cells);
    bool LockOn() const;

    std::deque<ui::Label> captions_; // plain caption labels of the form
};

} // namespace kestro
