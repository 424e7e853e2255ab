// Where the ZEL screen's controls stand. Status values stand beside their
// captions; indicators are small coloured cells with the caption after them.
#include "screens/transceiver/zel.h"
#include "screens/transceiver/zel_tables.h"

namespace kestro {

// Each row gives name, text, parent, row, column and column span. The constructor makes a label
// from each row, and Layout places it one row high.
std::span<const ZelTables::Caption> ZelTables::Captions()
{
    static const Caption rows[] = {
        // Unit
        {"CapCID", "Circuit ID:", "StaUnitGrp", 0, 0, 1},
        // Settings
        {"CapUFQ", "Up Freq:", "SettingsGrp", 0, 0, 1},
        {"CapUAT", "Up Atten:", "SettingsGrp", 0, 2, 1},
        {"CapDFQ", "Down Freq:", "SettingsGrp", 1, 0, 1},
        {"CapDAT", "Down Atten:", "SettingsGrp", 1, 2, 1},
        {"CapAGC", "AGC:", "SettingsGrp", 2, 0, 1},
        {"CapREF", "Ref Osc Adjust:", "SettingsGrp", 2, 2, 1},
        {"CapUMU", "RF output:", "SettingsGrp", 3, 0, 1},
        {"CapAMP", "Power", "StaHpaGrp", 0, 1, 1},
        {"CapKFE", "Flt Enable", "StaHpaGrp", 1, 1, 1},
        {"CapLCS", "Power", "StaLnaGrp", 0, 1, 1},
        {"CapLFL", "Flt Enable", "StaLnaGrp", 1, 1, 1},
        // Alarms
        {"CapSFS", "Summary Fault Status", "AlarmsGrp", 0, 1, 2},
        {"CapCLS", "LNA", "AlarmsGrp", 0, 4, 1},
        // Numbers
        {"CapAsm", "Assembly #", "NumbersGrp", 0, 1, 1},
        {"CapSer", "Serial #", "NumbersGrp", 0, 2, 1},
        {"CapFrw", "Firmware #", "NumbersGrp", 0, 3, 1},
        {"CapVer", "Firmware Version", "NumbersGrp", 0, 4, 1},
        {"CapMC", "M+C :", "NumbersGrp", 1, 0, 1},
        {"CapUpConv", "Up Conv :", "NumbersGrp", 2, 0, 1},
        {"CapDnConv", "Dn Conv :", "NumbersGrp", 3, 0, 1},
        {"CapHPA", "HPA : ", "NumbersGrp", 4, 0, 1},
        // Key: one row, so that the status view fits a 1280x800 screen
        {"CapKeyOn", "On/OK", "KeyGrp", 0, 1, 1},
        {"CapKeyOff", "Off", "KeyGrp", 0, 3, 1},
        {"CapKeyFault", "Fault", "KeyGrp", 0, 5, 1},
        {"CapKeyNA", "Not available", "KeyGrp", 0, 7, 1},
        // Configuration
        {"TxFreqLbl", "Frequency", "UpConfBox", 0, 0, 1},
        {"Label10", "MHz", "UpConfBox", 0, 2, 1},
        {"TxUATLbl", "Attenuation", "UpConfBox", 1, 0, 1},
        {"TxUATLbl2", "dB", "UpConfBox", 1, 2, 1},
        {"LblUMU", "Output", "UpConfBox", 2, 0, 1},
        {"RxFreqLbl", "Frequency", "DnConfBox", 0, 0, 1},
        {"Label11", "MHz", "DnConfBox", 0, 2, 1},
        {"RxUATLbl", "Attenuation", "DnConfBox", 1, 0, 1},
        {"RxUATLbl2", "dB", "DnConfBox", 1, 2, 1},
        {"LblREF", "Reference Oscillator Adjust", "UnitBox", 0, 0, 1},
        {"LblCID", "Circuit ID", "UnitBox", 1, 0, 1},
        {"LblAGC", "AGC", "UnitBox", 2, 0, 1},
        {"LblAMP", "HPA Power", "HpaConfBox", 0, 0, 1},
        {"LblKFE", "HPA Fault Logic", "HpaConfBox", 1, 0, 1},
        {"LblLCS", "LNA Power", "LnaConfBox", 0, 0, 1},
        {"LblLFL", "LNA Fault Logic", "LnaConfBox", 1, 0, 1},
    };
    // A span over the static array, valid for the whole program.
    return rows;
}

// Places are matched to controls by name, so every name here must be one registered in the
// constructor.
std::vector<ui::Place> TDetailZel::Layout() const
{
    using P = ui::Place;
    // Fields are name, parent, row, column, row span, column span and alignment. AlarmsGrp, for
    // example, spans three rows in column 1 beside the three groups stacked in column 0.
    std::vector<P> p = {
        // ---- Status
        {"StaUnitGrp", "StatusBox", 0, 0},
        {"AlarmsGrp", "StatusBox", 0, 1, 3, 1},
        {"SettingsGrp", "StatusBox", 1, 0},
        {"KeyGrp", "StatusBox", 2, 0},
        {"NumbersGrp", "StatusBox", 3, 0, 1, 2},

        {"StaCID", "StaUnitGrp", 0, 1},
        {"StaRET2", "StaUnitGrp", 1, 0, 1, 2},

        {"StaUFQ", "SettingsGrp", 0, 1},
        {"StaUAT", "SettingsGrp", 0, 3},
        {"StaDFQ", "SettingsGrp", 1, 1},
        {"StaDAT", "SettingsGrp", 1, 3},
        {"StaAGC", "SettingsGrp", 2, 1},
        {"StaREF", "SettingsGrp", 2, 3},
        {"StaUMU", "SettingsGrp", 3, 1},
        {"StaHpaGrp", "SettingsGrp", 4, 0, 1, 2},
        {"StaLnaGrp", "SettingsGrp", 4, 2, 1, 2},
        {"StaAMP", "StaHpaGrp", 0, 0, 1, 1, P::Centre},
        {"StaKFE", "StaHpaGrp", 1, 0, 1, 1, P::Centre},
        {"StaLCS", "StaLnaGrp", 0, 0, 1, 1, P::Centre},
        {"StaLFL", "StaLnaGrp", 1, 0, 1, 1, P::Centre},

        {"StaSFS", "AlarmsGrp", 0, 0, 1, 1, P::Centre},
        {"CLS", "AlarmsGrp", 0, 3, 1, 1, P::Centre},
        // Three groups abreast, two rows: the status view fits a 1280x800 screen.
        {"PsuGrp", "AlarmsGrp", 1, 0, 1, 2, P::Top},
        {"RefGrp", "AlarmsGrp", 1, 2, 1, 2, P::Top},
        {"AgcGrp", "AlarmsGrp", 1, 4, 1, 2, P::Top},
        {"UpAlmGrp", "AlarmsGrp", 2, 0, 1, 2, P::Top},
        {"DnAlmGrp", "AlarmsGrp", 2, 2, 1, 2, P::Top},
        {"HpaAlmGrp", "AlarmsGrp", 2, 4, 1, 2, P::Top},

        {"a1", "NumbersGrp", 1, 1}, {"s1", "NumbersGrp", 1, 2}, {"f1", "NumbersGrp", 1, 3}, {"v1", "NumbersGrp", 1, 4},
        {"a2", "NumbersGrp", 2, 1}, {"s2", "NumbersGrp", 2, 2}, {"f2", "NumbersGrp", 2, 3}, {"v2", "NumbersGrp", 2, 4},
        {"a3", "NumbersGrp", 3, 1}, {"s3", "NumbersGrp", 3, 2}, {"f3", "NumbersGrp", 3, 3}, {"v3", "NumbersGrp", 3, 4},
        {"a4", "NumbersGrp", 4, 1}, {"s4", "NumbersGrp", 4, 2}, {"f4", "NumbersGrp", 4, 3}, {"v4", "NumbersGrp", 4, 4},

        {"KeyOn", "KeyGrp", 0, 0, 1, 1, P::Centre},
        {"KeyOff", "KeyGrp", 0, 2, 1, 1, P::Centre},
        {"KeyFault", "KeyGrp", 0, 4, 1, 1, P::Centre},
        {"KeyNA", "KeyGrp", 0, 6, 1, 1, P::Centre},

        // ---- Configuration
        {"RET", "ConfigBox", 0, 0, 1, 2, P::Centre},
        {"RET2", "ConfigBox", 0, 2, 1, 2, P::Centre},
        {"UpConfBox", "ConfigBox", 1, 0, 1, 2},
        {"DnConfBox", "ConfigBox", 1, 2, 1, 2, P::Top},
        {"UnitBox", "ConfigBox", 2, 0, 1, 2},
        {"HpaConfBox", "ConfigBox", 2, 2, 1, 2, P::Top},
        {"LnaConfBox", "ConfigBox", 3, 0, 1, 2},
        // The lock mode stands outside the boxes it locks.
        {"LblLOK", "ConfigBox", 3, 2, 1, 1, P::Centre},
        {"LOK", "ConfigBox", 3, 3, 1, 1, P::Centre},
        {"BtnSendMsg", "ConfigBox", 4, 0, 1, 2, P::Centre},

        {"UFQ", "UpConfBox", 0, 1}, {"UAT", "UpConfBox", 1, 1}, {"UMU", "UpConfBox", 2, 1},
        {"DFQ", "DnConfBox", 0, 1}, {"DAT", "DnConfBox", 1, 1},
        {"REF", "UnitBox", 0, 1}, {"CID", "UnitBox", 1, 1}, {"AGC", "UnitBox", 2, 1},
        {"AMP", "HpaConfBox", 0, 1}, {"KFE", "HpaConfBox", 1, 1},
        {"LCS", "LnaConfBox", 0, 1}, {"LFL", "LnaConfBox", 1, 1},
        {"BtnCalLNA", "LnaConfBox", 2, 0, 1, 1, P::Centre}, {"Label22", "LnaConfBox", 2, 1},
    };
    // Caption labels are always one row high; only their column span varies.
    for (const auto& c : ZelTables::Captions()) p.push_back({c.name, c.parent, c.row, c.col, 1, c.colSpan});
    std::string group;
    int row = 0;
    // The rows of each group are numbered from 0 as the table is walked. For example, PsuGrp gets
    // Det1 to Det4 in rows 0 to 3, and the count restarts at 0 for RefGrp.
    for (const auto& d : ZelTables::Details()) {
        if (group != d.group) {
            group = d.group;
            row = 0;
        }
        if (*d.caption) {
            // A captioned cell sits centred in column 0, with its "Cap" label beside it in column
            // 1.
            p.push_back({d.name, d.group, row, 0, 1, 1, P::Centre});
            p.push_back({std::string("Cap") + d.name, d.group, row, 1});
        } else {
            // Det21 and Det22 have no label and span both columns so that their words fit.
            p.push_back({d.name, d.group, row, 0, 1, 2});
        }
        ++row;
    }
    for (auto& v : ViewLayout()) p.push_back(v);
    // The view and frame places come last, after the screen's own controls.
    for (auto& f : FrameLayout(1)) p.push_back(f);
    return p;
}

} // namespace kestro
