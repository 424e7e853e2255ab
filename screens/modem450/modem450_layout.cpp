// Where the 450 screen's controls stand: each value beside its caption, the
// groups of a view in a grid.
#include "screens/modem450/modem450.h"
#include "screens/modem450/modem450_internal.h"

namespace kestro {

// Returns the caption table that Layout reads. Each row gives a label's name (nullptr when the
// control has no label), the label's words, the control it stands beside, the group that holds
// both, and the grid row and column. A row may name a box, such as BoxTXdetail or MaskBox, as its
// control. That box then appears as a parent in later rows, so the groups nest: TxFECrate and
// TxMod sit in BoxTXdetail, and BoxTXdetail sits in row 3 of TxBox.
std::span<const Modem450Tables::Caption> Modem450Tables::Captions()
{
    // The array is static because the returned span points into it. A local array would be gone
    // once the function returned.
    static const Caption rows[] = {
        // ---- Status
        {"LblCircuitID2", "Circuit ID", "CircuitID2", "StaUnitGrp", 0, 0},
        {"LblSerialNo", "Serial Number", "SerialNo", "StaUnitGrp", 1, 0},
        {"LblSwareRev", "Software Revision", "SwareRev", "StaUnitGrp", 2, 0},
        {"LblLocRemState", "Local/Remote", "LocRemState", "StaUnitGrp", 3, 0},
        // Rows 4 to 6: a model's own unit fields.
        {"LblNrLogEvents", "Events Log, unread lines", "NrLogEvents", "StaUnitGrp", 7, 0},
        {"LblNrLogStats", "Statistics Log, unread lines", "NrLogStats", "StaUnitGrp", 8, 0},
        {"LblTemperature", "Temperature", "Temperature", "StaUnitGrp", 9, 0},
        {"LblUnitFault", "Unit", "UnitFault", "StaFaultGrp", 0, 0},
        // The fault groups in one order on every modem screen: unit, transmit, receive.
        {"LblTXfault", "Tx", "TXfault", "StaFaultGrp", 1, 0},
        {"LblRXfault", "Rx", "RXfault", "StaFaultGrp", 2, 0},
        {"LblEbNo", "Eb/No", "EbNo", "StaRxGrp", 0, 0},
        {"LblFreqOffset", "Freq Offset", "FreqOffset", "StaRxGrp", 1, 0},
        {"LblBER", "BER", "BER", "StaRxGrp", 2, 0},
        {"LblBufferFill", "Buffer Fill State", "BufferFill", "StaRxGrp", 3, 0},
        {"LblRedundancy", "Redundancy", "Redundancy", "StaRxGrp", 4, 0},
        {"LblAGC", "Coarse AGC", "AGC", "StaRxGrp", 5, 0},
        {"LblTXO", "Tx Carrier", "TXO", "StaRxGrp", 6, 0},
        {"LblStaREB", "Eb/No of Remote Demodulator", "StaREB", "AUPCbox", 0, 0},
        {"LblStaPLI", "Tx Power Level Increase", "StaPLI", "AUPCbox", 1, 0},

        // ---- Configuration: Transmit
        {"CfgTxFreq", "Frequency (MHz)", "TxFreq", "TxBox", 0, 0},
        {"CfgTxDataRate", "Data rate (kbps)", "TxDataRate", "TxBox", 1, 0},
        {"CfgTxFECtype", "FEC type", "TxFECtype", "TxBox", 2, 0},
        {nullptr, "", "BoxTXdetail", "TxBox", 3, 0},
        {"CfgTxFECrate", "FEC rate", "TxFECrate", "BoxTXdetail", 0, 0},
        {"CfgTxMod", "Modulation", "TxMod", "BoxTXdetail", 1, 0},
        {"CfgTxSpectrum", "Spectrum", "TxSpectrum", "TxBox", 4, 0},
        {"CfgTxScrambler", "Scrambler", "TxScrambler", "TxBox", 5, 0},
        {"CfgTxPowLev", "Power level (dBm)", "TxPowLev", "TxBox", 6, 0},
        {"CfgTxClkSrc", "Clock source", "TxClkSrc", "TxBox", 7, 0},
        {"CfgTxCarrier", "Carrier", "TxCarrier", "TxBox", 8, 0},
        // Receive
        {"CfgRxFreq", "Frequency (MHz)", "RxFreq", "RxBox", 0, 0},
        {"CfgRxDataRate", "Data rate (kbps)", "RxDataRate", "RxBox", 1, 0},
        {"CfgRxFECtype", "FEC type", "RxFECtype", "RxBox", 2, 0},
        {nullptr, "", "BoxRXdetail", "RxBox", 3, 0},
        {"CfgRxFECrate", "FEC rate", "RxFECrate", "BoxRXdetail", 0, 0},
        {"CfgRxMod", "Modulation", "RxMod", "BoxRXdetail", 1, 0},
        {"CfgRxSpectrum", "Spectrum", "RxSpectrum", "RxBox", 4, 0},
        {"CfgRxDescrambler", "De-scrambler", "RxDescrambler", "RxBox", 5, 0},
        {"CfgRxSweep", "Sweep width (+/- kHz)", "RxSweep", "RxBox", 6, 0},
        {"CfgRxClkMode", "Clock mode", "RxClkMode", "RxBox", 7, 0},
        {"CfgRxBuffer", "Buffer Size", "RxBuffer", "RxBox", 8, 0},
        {"CfgEbNoAlarmPt", "Eb/No alarm point (dB)", "EbNoAlarmPt", "RxBox", 9, 0},
        // Unit
        {"CfgInterfaceType", "Interface", "InterfaceType", "UnitBox", 0, 0},
        {"LblTestMode", "Test mode", "TestMode", "UnitBox", 1, 0},
        {"CfgIFimpedance", "IF impedance", "IFimpedance", "UnitBox", 2, 0},
        {"LblPAXEL", "PAXEL address", "PAXELslaveAdd", "UnitBox", 3, 0},
        {"CfgODUcomms", "ODU comms", "ODUcomms", "UnitBox", 4, 0},
        {"LblFraming", "Framing", "FramingMode", "UnitBox", 5, 0},
        {"CfgCircuitID", "Circuit ID", "CircuitID", "UnitBox", 6, 0},
        {"Cfgssi", "Stats Log Update Interval", "ssi", "UnitBox", 7, 0},
        {"CfgConfLRS", "Remote/Local state", "ConfLRS", "UnitBox", 8, 0},
        {nullptr, "", "MaskBox", "UnitBox", 9, 0},
        {nullptr, "", "MaskTxAIS", "MaskBox", 0, 0},
        {nullptr, "", "MaskRxAGC", "MaskBox", 0, 1},
        {nullptr, "", "MaskBuffer", "MaskBox", 0, 2},
        {nullptr, "", "MaskRxAIS", "MaskBox", 1, 0},
        {nullptr, "", "MaskEbNo", "MaskBox", 1, 1},
        // AUPC and CIM
        {"CfgConfAUP", "AUPC", "ConfAUP", "AUPCdisplaybox", 0, 0},
        {"CfgConfAPPa", "Action at max power", "ConfAPPa", "AUPCdisplaybox", 1, 0},
        {"CfgConfAPPb", "Action on remote demod unlock", "ConfAPPb", "AUPCdisplaybox", 2, 0},
        {"CfgConfAPPc", "Target Eb/No (dB)", "ConfAPPc", "AUPCdisplaybox", 3, 0},
        {"CfgConfAPPd", "Max power increase", "ConfAPPd", "AUPCdisplaybox", 4, 0},
        {nullptr, "", "BoxCIM", "AUPCdisplaybox", 5, 0},
        {"CfgIPaddress", "IP address", "IPaddress", "BoxCIM", 0, 0},
        {"CfgBoxLNB", "12V LNB Power", "BoxLNB", "BoxRXO", 0, 0},

        // ---- Utilities
        {nullptr, "", "Label60", "CenterBuffBox", 0, 0},
        {nullptr, "", "Label58", "CenterBuffBox", 1, 0},
        {nullptr, "", "DoCenterBuff", "CenterBuffBox", 2, 0},
        {nullptr, "", "Label57", "CenterBuffBox", 3, 0},
        {nullptr, "", "Label63", "SwitchBox", 0, 0},
        {nullptr, "", "BtnForceSwitch", "SwitchBox", 1, 0},
        {nullptr, "", "Label64", "SwitchBox", 2, 0},
        {"LblModemClock", "Modem:", "Label66", "DateTimeBox", 0, 0},
        {nullptr, "", "Label78", "DateTimeBox", 1, 0},
        {nullptr, "", "Label79", "DateTimeBox", 1, 1},
        {"LblComputerClock", "Computer:", "Label71", "DateTimeBox", 2, 0},
        {"LblOffsetHours", "Offset (hours)", "OffsetListBox", "DateTimeBox", 3, 0},
        {"LblOffsetPart", "Part hour", "OffsetPart", "DateTimeBox", 4, 0},
        {nullptr, "", "BtnSetModTime", "DateTimeBox", 5, 1},
        {nullptr, "", "Label89", "DateTimeBox", 6, 1},
        {nullptr, "", "Label80", "DateTimeBox", 7, 1},
        {"LblMemLocation", "Memory location", "MemConfigListBox", "MemoryBox", 0, 0},
        {nullptr, "", "BtnLoadMem", "MemoryBox", 1, 0},
        {nullptr, "", "BtnStoreMem", "MemoryBox", 1, 1},
        {nullptr, "", "BtnProceedLoad", "MemoryBox", 2, 0},
        {nullptr, "", "BtnCancelLoad", "MemoryBox", 2, 1},
        {nullptr, "", "Label90", "MemoryBox", 3, 0},
        {nullptr, "", "MemoTX", "LoadPreviewBox", 0, 0},
        {nullptr, "", "MemoRX", "LoadPreviewBox", 0, 1},
        {nullptr, "", "MemoUn", "LoadPreviewBox", 0, 2},
        {nullptr, "", "MemoPC", "LoadPreviewBox", 0, 3},
    };
    return rows;
}

// Builds the whole screen's list of places in four passes. First come the places ViewLayout gives,
// then the groups within each view. Then a label and control come from every caption row, and last
// the frame's places. In each Place, the two numbers after row and column are the row span and the
// column span. For example, StaUnitGrp spans rows 0 and 1 of column 0 in StatusBox, beside the
// three groups stacked in column 1.
std::vector<ui::Place> TDetail450T::Layout() const
{
    using P = ui::Place;
    // The shared places come first and the groups of this screen are appended after them.
    std::vector<P> p = ViewLayout();
    const std::vector<P> views = {
        {"StaUnitGrp", "StatusBox", 0, 0, 2, 1},
        {"StaFaultGrp", "StatusBox", 0, 1},
        {"StaRxGrp", "StatusBox", 1, 1},
        {"AUPCbox", "StatusBox", 2, 1},

        {"TxBox", "ConfigBox", 0, 0, 2, 1},
        {"RxBox", "ConfigBox", 0, 1, 2, 1},
        // The AUPC parameters take turns with the Unit box in its place: beside it they
        // widened the window past the screen.
        {"UnitBox", "ConfigBox", 0, 2},
        {"AUPCdisplaybox", "ConfigBox", 0, 2},
        {"BoxRXO", "ConfigBox", 1, 2},
        {"BtnSwopAUPCunit", "ConfigBox", 2, 2},
        {"BtnSendToUnit", "ConfigBox", 2, 3},

        {"CenterBuffBox", "UtilitiesBox", 0, 0},
        {"SwitchBox", "UtilitiesBox", 0, 1},
        {"DateTimeBox", "UtilitiesBox", 1, 0},
        {"MemoryBox", "UtilitiesBox", 1, 1},
        {"LoadPreviewBox", "UtilitiesBox", 2, 0, 1, 2},

        {"NlogLines", "LogBox", 0, 0, 1, 2},
        {"NLogStats", "LogBox", 1, 0, 1, 2},
        {"BtnReadEvLog", "LogBox", 2, 0},
        {"BtnReadStatsLog", "LogBox", 2, 1},
        {"BtnChooseFilename", "LogBox", 2, 2},
        {"Label19", "LogBox", 3, 0, 1, 3},
        {"BoxNewDataFile", "LogBox", 4, 0, 1, 3},
        {"LblNewDataFile", "BoxNewDataFile", 0, 0},
        {"BtnNewDataFile", "BoxNewDataFile", 1, 0},
        {"BoxExistDataFile", "LogBox", 5, 0, 1, 3},
        {"LblExistDataFile", "BoxExistDataFile", 0, 0, 1, 2},
        {"BtnExistDataFile", "BoxExistDataFile", 1, 0},
        {"BtnAppendDataFile", "BoxExistDataFile", 1, 1},
        {"LoadDataBox", "LogBox", 6, 0, 1, 3},
        {"LblLoadData", "LoadDataBox", 0, 0},
        {"BtnReadUnitLog", "LoadDataBox", 1, 0},
        {"Label3", "LogBox", 7, 0, 1, 3},
        {"MemoLog", "LogBox", 8, 0, 1, 3, P::Fill, 1},
    };
    // The groups go in before the captions, though nothing here depends on that order.
    p.insert(p.end(), views.begin(), views.end());
    // A labelled row yields two places: the label in the row's own cell and the control one column
    // to its right. For example, the CfgTxPowLev row puts the label at TxBox (6, 0) and TxPowLev
    // at (6, 1). A row without a label puts only its control, in its own cell unshifted, so
    // BtnSetModTime stands at DateTimeBox (5, 1). That is why nameless rows such as MaskRxAGC can
    // use columns 1 and 2 directly.
    for (const auto& c : Modem450Tables::Captions()) {
        if (c.name) p.push_back({c.name, c.parent, c.row, c.col});
        if (c.control) p.push_back({c.control, c.parent, c.row, c.col + (c.name ? 1 : 0)});
    }
    // The memories' result line runs under both buttons rather than wrap under one.
    for (auto& place : p)
        if (place.control == "Label90") place.colSpan = 2;
    // The frame's places are appended last. Two of them are renamed so that the frame's status and
    // configuration buttons are placed under this screen's own control names, BtnStatusMod and
    // BtnConfigMod. Every other frame place goes in unchanged.
    for (auto& place : FrameLayout(1)) {
        if (place.control == "BtnStatus") place.control = "BtnStatusMod";
        if (place.control == "BtnConfig") place.control = "BtnConfigMod";
        p.push_back(place);
    }
    return p;
}

} // namespace kestro
