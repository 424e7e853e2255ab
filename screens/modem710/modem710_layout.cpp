// Where the 710 screen's controls stand. Each view is a panel of group boxes;
// a setting stands beside its caption.
#include "screens/modem710/modem710.h"
#include "screens/modem710/modem710_tables.h"

namespace kestro {

using T = M710Tables;

// Settings gives one row for each configuration control that Layout places from a table. Each row
// holds an accessor that returns the control as a ui::Control&, the control's name, and an
// optional plain caption. It also holds an optional caption label already on the form, the group
// box that holds it, and a row and column within that box. The array is static, so it is built on
// the first call and the returned span stays valid afterwards.
std::span<const T::Setting> M710Tables::Settings()
{
    // Within each group the rows count up from 0, and the UnitGroup settings use rows 0-5. Layout
    // relies on this, because it puts AlarmMasks, PaxelBox and the clocks and backward boxes into
    // UnitGroup at rows 6, 7 and 8. Rows that share a row number differ by column, such as the
    // five alarm masks on two lines or the Tx and Rx backward alarms. Every row sets at most one
    // of caption and labelName, so column col*2 never takes two caption labels.
    static const Setting rows[] = {
        // Transmit
        {&Get<&S::TFQ>, "TFQ", nullptr, "TxFreqLbl", "TxGroup", 0, 0},
        {&Get<&S::TDR>, "TDR", nullptr, "LblTDR", "TxGroup", 1, 0},
        {&Get<&S::TDRlist>, "TDRlist", "Framed rate", nullptr, "TxGroup", 2, 0},
        {&Get<&S::TFT>, "TFT", "FEC type", nullptr, "TxGroup", 3, 0},
        {&Get<&S::TCR>, "TCR", "FEC rate", nullptr, "TxGroup", 4, 0},
        {&Get<&S::TMD>, "TMD", "Modulation", nullptr, "TxGroup", 5, 0},
        {&Get<&S::TRS>, "TRS", "Reed-Solomon", nullptr, "TxGroup", 6, 0},
        {&Get<&S::TIT>, "TIT", "Interface", nullptr, "TxGroup", 7, 0},
        {&Get<&S::TIP>, "TIP", "Impedance", nullptr, "TxGroup", 8, 0},
        {&Get<&S::TFM>, "TFM", "Framing", nullptr, "TxGroup", 9, 0},
        {&Get<&S::TSI>, "TSI", "Spectrum", nullptr, "TxGroup", 10, 0},
        {&Get<&S::TSC>, "TSC", "Scrambler", nullptr, "TxGroup", 11, 0},
        {&Get<&S::TPL>, "TPL", nullptr, "TxPowLevLbl", "TxGroup", 12, 0},
        {&Get<&S::TXO>, "TXO", "Carrier", nullptr, "TxGroup", 13, 0},
        {&Get<&S::TTC>, "TTC", "Ternary code", nullptr, "TxGroup", 14, 0},
        {&Get<&S::TET>, "TET", "ESC type", nullptr, "TxGroup", 15, 0},
        {&Get<&S::TVL1>, "TVL1", "Audio volume 1", nullptr, "TxGroup", 16, 0},
        {&Get<&S::TVL2>, "TVL2", "Audio volume 2", nullptr, "TxGroup", 17, 0},
        // Receive
        {&Get<&S::RFQ>, "RFQ", nullptr, "Label25", "RxGroup", 0, 0},
        {&Get<&S::RDR>, "RDR", nullptr, "LblRDR", "RxGroup", 1, 0},
        {&Get<&S::RDRlist>, "RDRlist", "Framed rate", nullptr, "RxGroup", 2, 0},
        {&Get<&S::RFT>, "RFT", "FEC type", nullptr, "RxGroup", 3, 0},
        {&Get<&S::RCR>, "RCR", "FEC rate", nullptr, "RxGroup", 4, 0},
        {&Get<&S::RMD>, "RMD", "Modulation", nullptr, "RxGroup", 5, 0},
        {&Get<&S::RRS>, "RRS", "Reed-Solomon", nullptr, "RxGroup", 6, 0},
        {&Get<&S::RIT>, "RIT", "Interface", nullptr, "RxGroup", 7, 0},
        {&Get<&S::RIP>, "RIP", "Impedance", nullptr, "RxGroup", 8, 0},
        {&Get<&S::RFM>, "RFM", "Framing", nullptr, "RxGroup", 9, 0},
        {&Get<&S::RSI>, "RSI", "Spectrum", nullptr, "RxGroup", 10, 0},
        {&Get<&S::RDS>, "RDS", "De-scrambler", nullptr, "RxGroup", 11, 0},
        {&Get<&S::RSW>, "RSW", nullptr, "Label32", "RxGroup", 12, 0},
        {&Get<&S::EBA>, "EBA", nullptr, "Label36", "RxGroup", 13, 0},
        {&Get<&S::RBS>, "RBS", nullptr, "LblRBS", "RxGroup", 14, 0},
        {&Get<&S::RTC>, "RTC", "Ternary code", nullptr, "RxGroup", 15, 0},
        {&Get<&S::RET>, "RET", "ESC type", nullptr, "RxGroup", 16, 0},
        {&Get<&S::RVL1>, "RVL1", "Audio volume 1", nullptr, "RxGroup", 17, 0},
        {&Get<&S::RVL2>, "RVL2", "Audio volume 2", nullptr, "RxGroup", 18, 0},
        // Unit
        {&Get<&S::CID>, "CID", nullptr, "LblCID", "UnitGroup", 0, 0},
        {&Get<&S::LRS>, "LRS", nullptr, "LblLRS", "UnitGroup", 1, 0},
        {&Get<&S::TST>, "TST", "Test mode", nullptr, "UnitGroup", 2, 0},
        {&Get<&S::SSI>, "SSI", "Statistics interval", nullptr, "UnitGroup", 3, 0},
        {&Get<&S::LNB>, "LNB", "LNB power", nullptr, "UnitGroup", 4, 0},
        {&Get<&S::ODU>, "ODU", "ODU comms", nullptr, "UnitGroup", 5, 0},
        {&Get<&S::MaskTxAIS>, "MaskTxAIS", nullptr, nullptr, "AlarmMasks", 0, 0},
        {&Get<&S::MaskRxAIS>, "MaskRxAIS", nullptr, nullptr, "AlarmMasks", 0, 1},
        {&Get<&S::MaskBuffer>, "MaskBuffer", nullptr, nullptr, "AlarmMasks", 0, 2},
        {&Get<&S::MaskRxAGC>, "MaskRxAGC", nullptr, nullptr, "AlarmMasks", 1, 0},
        {&Get<&S::MaskEbNo>, "MaskEbNo", nullptr, nullptr, "AlarmMasks", 1, 1},
        {&Get<&S::EFM>, "EFM", "Mode", nullptr, "PaxelBox", 0, 0},
        {&Get<&S::ESA>, "ESA", nullptr, "LblESA", "PaxelBox", 1, 0},
        {&Get<&S::TCK>, "TCK", "Tx clock", nullptr, "ClocksBox", 0, 0},
        {&Get<&S::RCK>, "RCK", "Rx clock", nullptr, "ClocksBox", 1, 0},
        {&Get<&S::TBA1>, "TBA1", "Tx 1", nullptr, "BkwdBox", 0, 0},
        {&Get<&S::TBA2>, "TBA2", "Tx 2", nullptr, "BkwdBox", 1, 0},
        {&Get<&S::TBA3>, "TBA3", "Tx 3", nullptr, "BkwdBox", 2, 0},
        {&Get<&S::TBA4>, "TBA4", "Tx 4", nullptr, "BkwdBox", 3, 0},
        {&Get<&S::RBA1>, "RBA1", "Rx 1", nullptr, "BkwdBox", 0, 1},
        {&Get<&S::RBA2>, "RBA2", "Rx 2", nullptr, "BkwdBox", 1, 1},
        {&Get<&S::RBA3>, "RBA3", "Rx 3", nullptr, "BkwdBox", 2, 1},
        {&Get<&S::RBA4>, "RBA4", "Rx 4", nullptr, "BkwdBox", 3, 1},
        {&Get<&S::REF>, "REF", nullptr, "Label20", "ExtRefBox", 0, 0},
        {&Get<&S::REF2>, "REF2", "Type", nullptr, "ExtRefBox", 1, 0},
        // AUPC
        {&Get<&S::AUP>, "AUP", "AUPC", nullptr, "AupcBox", 0, 0},
        {&Get<&S::ConfAPPc>, "ConfAPPc", nullptr, "LblConfAPPc", "AupcBox", 1, 0},
        {&Get<&S::ConfAPPd>, "ConfAPPd", "Max increase", nullptr, "AupcBox", 2, 0},
        {&Get<&S::ConfAPPa>, "ConfAPPa", "At max power", nullptr, "AupcBox", 3, 0},
        {&Get<&S::ConfAPPb>, "ConfAPPb", "On demod unlock", nullptr, "AupcBox", 4, 0},
    };
    // The static array converts to a span over all its rows, and the span stays valid after the
    // call returns because the array has static storage.
    return rows;
}

// Layout first lists the fixed places: the four view panels, the group boxes, and the controls
// that no table row covers. It then appends places built from StatusFields and Settings, and
// finally the frame's own places. As the entries use them, a place holds the name, the parent's
// name, a row and a column, and then an optional row span, column span and alignment. For example,
// RxGroup at (0,1) spanning 4 rows fills the height of ConfigPanel beside TxGroup, ExtRefBox and
// the three buttons.
std::vector<ui::Place> TDetail710::Layout() const
{
    using P = ui::Place;
    // The four view panels all take row 0, column 0 of the frame and span every one of its span
    // columns, so they lie on top of one another in the same cell.
    const int span = FrameColumns();
    // Two pairs of controls share a cell. UnitGroup and AupcBox both take (0,2) of ConfigPanel,
    // and ClocksBox and BkwdBox both take (8,0) of UnitGroup. The UnitGroup boxes start at row 6
    // so that they fall below the six settings Settings gives that group.
    std::vector<P> p = {
        {"StatusPanel", "", 0, 0, 1, span, P::Top},
        {"ConfigPanel", "", 0, 0, 1, span, P::Top},
        {"UtilitiesPanel", "", 0, 0, 1, span, P::Top},
        {"LogPanel", "", 0, 0, 1, span},

        // ---- Status
        {"StaUnitGrp", "StatusPanel", 0, 0},
        {"StaFaultGrp", "StatusPanel", 0, 1},
        {"StaRxGrp", "StatusPanel", 1, 0},
        {"StaTxGrp", "StatusPanel", 1, 1, 1, 1, P::Top},

        // ---- Configuration
        // The external reference stands under the transmit settings and the buttons under
        // the Unit box: in the Unit box they made the view taller than the screen, and the
        // button that hides the AUPC box went out of sight with the Unit box it swaps with.
        {"TxGroup", "ConfigPanel", 0, 0, 1, 1, P::Top},
        {"ExtRefBox", "ConfigPanel", 1, 0, 3, 1, P::Top},
        {"RxGroup", "ConfigPanel", 0, 1, 4, 1, P::Top},
        {"UnitGroup", "ConfigPanel", 0, 2, 1, 1, P::Top},
        {"AupcBox", "ConfigPanel", 0, 2, 1, 1, P::Top},
        {"BtnBkwd", "ConfigPanel", 1, 2, 1, 1, P::Centre},
        {"BtnSwopAUPCunit", "ConfigPanel", 2, 2, 1, 1, P::Centre},
        {"BtnDNI", "ConfigPanel", 3, 2, 1, 1, P::Centre},
        {"DNIbox", "ConfigPanel", 0, 3, 4, 1, P::Top},
        {"AlarmMasks", "UnitGroup", 6, 0, 1, 2},
        {"PaxelBox", "UnitGroup", 7, 0, 1, 2},
        // The clocks and the backward alarms take turns in one place.
        {"ClocksBox", "UnitGroup", 8, 0, 1, 2},
        {"BkwdBox", "UnitGroup", 8, 0, 1, 2},

        // ---- Drop and insert
        {"GridLegend", "DNIbox", 0, 0, 2, 1},
        {"DropChanBox", "DNIbox", 0, 1, 1, 3},
        {"InsertChanBox", "DNIbox", 1, 1, 1, 3},
        {"GridDrop", "DropChanBox", 0, 0, 1, 2},
        {"BtnDup", "DropChanBox", 1, 0},
        {"BtnDdn", "DropChanBox", 1, 1},
        {"GridInsert", "InsertChanBox", 0, 0, 1, 2},
        {"BtnIup", "InsertChanBox", 1, 0},
        {"BtnIdn", "InsertChanBox", 1, 1},
        {"CapDTY", "DNIbox", 2, 0}, {"DTY", "DNIbox", 2, 1, 1, 3},
        {"CapITY", "DNIbox", 3, 0}, {"ITY", "DNIbox", 3, 1, 1, 3},
        {"CapDNIloop", "DNIbox", 4, 0}, {"DNIloop", "DNIbox", 4, 1, 1, 3},
        {"tx_DNI_alarm_box", "DNIbox", 5, 0, 1, 4},
        {"rx_DNI_alarm_box", "DNIbox", 6, 0, 1, 4},
        {"BtnSendDNI", "DNIbox", 7, 1, 1, 1, P::Centre},
        {"BtnHideDNI", "DNIbox", 7, 2, 1, 1, P::Centre},
        {"Label87", "DNIbox", 8, 0, 1, 4},

        // ---- Logs
        {"NlogLines", "LogPanel", 0, 0},
        {"BtnReadEvLog", "LogPanel", 0, 1, 1, 1, P::Centre},
        {"NLogStats", "LogPanel", 1, 0},
        {"BtnReadStatsLog", "LogPanel", 1, 1, 1, 1, P::Centre},
        {"Label19", "LogPanel", 2, 0, 1, 2},
        {"BoxNewDataFile", "LogPanel", 3, 0, 1, 2},
        {"BoxExistDataFile", "LogPanel", 4, 0, 1, 2},
        {"LoadDataBox", "LogPanel", 5, 0, 1, 2},
        {"Label3", "LogPanel", 6, 0, 1, 2},
        {"MemoLog", "LogPanel", 7, 0, 1, 2},
        {"LblNewDataFile", "BoxNewDataFile", 0, 0}, {"BtnNewDataFile", "BoxNewDataFile", 0, 1},
        {"LblExistDataFile", "BoxExistDataFile", 0, 0}, {"BtnExistDataFile", "BoxExistDataFile", 0, 1},
        {"BtnAppendDataFile", "BoxExistDataFile", 0, 2},
        {"LblLoadData", "LoadDataBox", 0, 0}, {"BtnReadModemLog", "LoadDataBox", 0, 1},

        // ---- Utilities
        // The remote-mode notice under the options button, beside the clock, rather than
        // on a line of its own: with the options and both previews up the view outgrew the screen.
        {"ClockBox", "UtilitiesPanel", 0, 0, 3, 1, P::Top},
        {"BufferBox", "UtilitiesPanel", 0, 1, 1, 1, P::Top},
        {"SwitchBox", "UtilitiesPanel", 1, 1, 2, 1, P::Top},
        {"MemBox", "UtilitiesPanel", 0, 2, 1, 1, P::Top},
        {"BtnFactory", "UtilitiesPanel", 1, 2, 1, 1, P::Centre},
        {"Label60", "UtilitiesPanel", 2, 2},
        {"BoxFactOptions", "UtilitiesPanel", 3, 0, 1, 3},
        {"LoadPreview", "UtilitiesPanel", 4, 0, 1, 3},
        {"DNIPreview", "UtilitiesPanel", 5, 0, 1, 3},
        {"CapUnitClock", "ClockBox", 0, 0}, {"Label66", "ClockBox", 0, 1},
        {"CapPcClock", "ClockBox", 1, 0}, {"Label71", "ClockBox", 1, 1},
        {"Label78", "ClockBox", 2, 0}, {"Label79", "ClockBox", 2, 1},
        {"CapOffset", "ClockBox", 3, 0}, {"OffsetListBox", "ClockBox", 3, 1},
        {"CapPart", "ClockBox", 4, 0}, {"OffsetPart", "ClockBox", 4, 1},
        {"BtnSetModTime", "ClockBox", 5, 0, 1, 2, P::Centre},
        {"Label89", "ClockBox", 6, 0, 1, 2},
        {"Label80", "ClockBox", 7, 0, 1, 2},
        {"Label58", "BufferBox", 0, 0}, {"Label56", "BufferBox", 1, 0},
        {"DoCenterBuff", "BufferBox", 2, 0, 1, 1, P::Centre}, {"Label57", "BufferBox", 3, 0},
        {"Label63", "SwitchBox", 0, 0}, {"Label61", "SwitchBox", 1, 0},
        {"BtnForceSwitch", "SwitchBox", 2, 0, 1, 1, P::Centre}, {"Label64", "SwitchBox", 3, 0},
        {"CapMemory", "MemBox", 0, 0}, {"MemConfigListBox", "MemBox", 0, 1},
        {"BtnLoadMem", "MemBox", 1, 0}, {"BtnStoreMem", "MemBox", 1, 1},
        {"BtnProceedLoad", "MemBox", 2, 0}, {"BtnCancelLoad", "MemBox", 2, 1},
        {"Label90", "MemBox", 3, 0, 1, 2},
        {"CapOptTurbo", "BoxFactOptions", 0, 0}, {"OptTurbo", "BoxFactOptions", 0, 1},
        {"CapOptDrate", "BoxFactOptions", 0, 2}, {"OptDrate", "BoxFactOptions", 0, 3},
        {"CapOptModul", "BoxFactOptions", 0, 4}, {"OptModul", "BoxFactOptions", 0, 5},
        {"CapOptFramg", "BoxFactOptions", 1, 0}, {"OptFramg", "BoxFactOptions", 1, 1},
        {"CapOptDInAM", "BoxFactOptions", 1, 2}, {"OptDInAM", "BoxFactOptions", 1, 3},
        {"BtnFactoryHide", "BoxFactOptions", 1, 5, 1, 1, P::Centre},
        {"MemoTX", "LoadPreview", 0, 0}, {"MemoRX", "LoadPreview", 0, 1},
        {"MemoUn", "LoadPreview", 0, 2}, {"MemoPC", "LoadPreview", 0, 3},
        {"GridDNI", "DNIPreview", 0, 0, 1, 3},
        {"Label4", "DNIPreview", 1, 0}, {"Label41", "DNIPreview", 1, 1}, {"Label102", "DNIPreview", 1, 2},
    };
    // Each status field becomes two places in its group: the caption label "Cap" plus the field's
    // name at column col*2, and the value panel at col*2+1. For example, EbNo (StaRxGrp, row 0,
    // col 0) gives CapEbNo at (0,0) and EbNo at (0,1). Every field has col 0, so each status group
    // is a two-column list of captions and values.
    for (const auto& f : T::StatusFields()) {
        p.push_back({std::string("Cap") + f.name, f.group, f.row, f.col * 2});
        p.push_back({f.name, f.group, f.row, f.col * 2 + 1});
    }
    for (const auto& s : T::Settings()) {
        // Whether a setting has a caption decides its column. A captioned control moves to the odd
        // column after its caption, and an uncaptioned one keeps col as it is. For example,
        // MaskRxAIS has neither a caption nor a label and stays at (0,1) of AlarmMasks. RBA1 has
        // the caption "Rx 1" at col 1, so CapRBA1 lands at (0,2) and RBA1 at (0,3), beside CapTBA1
        // and TBA1 at (0,0) and (0,1).
        const bool captioned = s.caption || s.labelName;
        // A plain caption is placed under the name "Cap" plus the setting's name, the same naming
        // that the status captions use.
        if (s.caption) p.push_back({std::string("Cap") + s.name, s.group, s.row, s.col * 2});
        // A caption label that belongs to the form is placed under its own name in the same even
        // column.
        if (s.labelName) p.push_back({s.labelName, s.group, s.row, s.col * 2});
        p.push_back({s.name, s.group, s.row, captioned ? s.col * 2 + 1 : s.col});
    }
    // The frame's places go last, after every view place.
    for (auto& f : FrameLayout(1)) p.push_back(f);
    return p;
}

} // namespace kestro
