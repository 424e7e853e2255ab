// Where the ORNA screen's controls stand. Status values stand beside their
// captions; indicators are small coloured cells with the caption after them.
#include "screens/transceiver/orna.h"
#include "screens/transceiver/orna_tables.h"

namespace kestro {

// Each row gives the control name, the caption text, the parent group, the grid row, the grid
// column and the column span. Layout uses every column except the text. A status caption sits
// before its value (CapREF at column 0, StaREF at column 1), but after an indicator cell (StaSFS
// at column 0, CapSFS at column 1).
std::span<const OrnaTables::Caption> OrnaTables::Captions()
{
    // The static array is built once. The span returned below points into it, so the span stays
    // valid for as long as the program runs.
    static const Caption rows[] = {
        // Unit
        {"CapRET", "Type:", "StaUnitGrp", 0, 0, 1},
        {"CapCID", "Circuit ID:", "StaUnitGrp", 1, 0, 1},
        {"CapREF", "Ref Osc Adjust:", "StaUnitGrp", 2, 0, 1},
        {"CapTNA", "Unread events:", "StaUnitGrp", 2, 2, 1},
        {"CapONL", "Traffic:", "StaUnitGrp", 3, 0, 1},
        {"CapSFS", "Summary Fault", "StaUnitGrp", 4, 1, 1},
        {"CapCLD", "Cold Start", "StaUnitGrp", 4, 3, 1},
        {"CapAFR", "Auto Fault Recovery", "StaUnitGrp", 5, 1, 1},
        {"CapEXT", "Ext Ref Present", "StaUnitGrp", 5, 3, 1},
        // Up converter
        {"CapUFQ", "Frequency:", "StaUpGrp", 0, 0, 1},
        {"CapUAT", "Attenuation:", "StaUpGrp", 0, 2, 1},
        {"CapUGO", "Gain Offset:", "StaUpGrp", 1, 0, 1},
        {"CapUSM", "Slope Mode:", "StaUpGrp", 1, 2, 1},
        {"CapUSA", "Slope Adjust:", "StaUpGrp", 2, 0, 1},
        {"CapXMT", "Transmitter", "StaUpGrp", 3, 1, 1},
        {"CapAMP", "Amplifier", "StaUpGrp", 3, 3, 1},
        {"CapUMU", "Up Mute", "StaUpGrp", 4, 1, 1},
        // Down converter
        {"CapDFQ", "Frequency:", "StaDnGrp", 0, 0, 1},
        {"CapDAT", "Attenuation:", "StaDnGrp", 0, 2, 1},
        {"CapDGO", "Gain Offset:", "StaDnGrp", 1, 0, 1},
        {"CapDSM", "Slope Mode:", "StaDnGrp", 1, 2, 1},
        {"CapDSA", "Slope Adjust:", "StaDnGrp", 2, 0, 1},
        {"CapRCV", "Receiver", "StaDnGrp", 3, 1, 1},
        {"CapDMU", "Down Mute", "StaDnGrp", 3, 3, 1},
        // LNA
        {"CapLCW", "Alarm Window:", "LNAstaGrp", 0, 0, 1},
        {"CapLCS", "Current Source", "LNAstaGrp", 1, 1, 1},
        {"CapLFL", "Fault Logic", "LNAstaGrp", 2, 1, 1},
        // Redundancy controller
        {"CapTXsw", "TX Switch", "RedunBox", 1, 1, 1},
        {"CapRXsw", "RX Switch", "RedunBox", 2, 1, 1},
        {"CapMp5Vr", "5V supply:", "RedunBox", 3, 0, 1},
        {"CapM12Vr", "12V supply:", "RedunBox", 4, 0, 1},
        // Key
        {"CapKeyOn", "On/OK", "KeyGrp", 0, 1, 1},
        {"CapKeyOff", "Off", "KeyGrp", 1, 1, 1},
        {"CapKeyFault", "Fault", "KeyGrp", 2, 1, 1},
        {"CapKeyNA", "Not available", "KeyGrp", 3, 1, 1},
    };
    return rows;
}

std::vector<ui::Place> TDetailOrna::Layout() const
{
    using P = ui::Place;
    std::vector<P> p = {
        // ---- Status
        {"StaUnitGrp", "StatusBox", 0, 0},
        {"StaAlarmGrp", "StatusBox", 0, 1, 2, 1},
        {"KeyGrp", "StatusBox", 0, 2},
        {"StaUpGrp", "StatusBox", 1, 0},
        {"RedunBox", "StatusBox", 1, 2},
        {"StaDnGrp", "StatusBox", 2, 0},
        {"LNAstaGrp", "StatusBox", 2, 1},
        {"BtnMaint", "StatusBox", 2, 2, 1, 1, P::Centre},
        {"Maintenance", "StatusBox", 3, 0, 1, 3},

        {"StaRET", "StaUnitGrp", 0, 1, 1, 3},
        {"StaCID", "StaUnitGrp", 1, 1, 1, 3},
        {"StaREF", "StaUnitGrp", 2, 1},
        {"StaTNA", "StaUnitGrp", 2, 3},
        {"StaONL", "StaUnitGrp", 3, 1},
        {"StaMUT", "StaUnitGrp", 3, 2, 1, 2},
        {"StaSFS", "StaUnitGrp", 4, 0, 1, 1, P::Centre},
        {"StaCLD", "StaUnitGrp", 4, 2, 1, 1, P::Centre},
        {"StaAFR", "StaUnitGrp", 5, 0, 1, 1, P::Centre},
        {"StaEXT", "StaUnitGrp", 5, 2, 1, 1, P::Centre},

        {"StaUFQ", "StaUpGrp", 0, 1},
        {"StaUAT", "StaUpGrp", 0, 3},
        {"StaUGO", "StaUpGrp", 1, 1},
        {"StaUSM", "StaUpGrp", 1, 3},
        {"StaUSA", "StaUpGrp", 2, 1},
        {"StaXMT", "StaUpGrp", 3, 0, 1, 1, P::Centre},
        {"StaAMP", "StaUpGrp", 3, 2, 1, 1, P::Centre},
        {"StaUMU", "StaUpGrp", 4, 0, 1, 1, P::Centre},

        {"StaDFQ", "StaDnGrp", 0, 1},
        {"StaDAT", "StaDnGrp", 0, 3},
        {"StaDGO", "StaDnGrp", 1, 1},
        {"StaDSM", "StaDnGrp", 1, 3},
        {"StaDSA", "StaDnGrp", 2, 1},
        {"StaRCV", "StaDnGrp", 3, 0, 1, 1, P::Centre},
        {"StaDMU", "StaDnGrp", 3, 2, 1, 1, P::Centre},

        {"StaLCW", "LNAstaGrp", 0, 1},
        {"StaLCS", "LNAstaGrp", 1, 0, 1, 1, P::Centre},
        {"StaLFL", "LNAstaGrp", 2, 0, 1, 1, P::Centre},

        {"StaRedMo", "RedunBox", 0, 0, 1, 2},
        {"StaTXsw", "RedunBox", 1, 0, 1, 1, P::Centre},
        {"StaRXsw", "RedunBox", 2, 0, 1, 1, P::Centre},
        {"Mp5Vr", "RedunBox", 3, 1},
        {"M12Vr", "RedunBox", 4, 1},

        {"KeyOn", "KeyGrp", 0, 0, 1, 1, P::Centre},
        {"KeyOff", "KeyGrp", 1, 0, 1, 1, P::Centre},
        {"KeyFault", "KeyGrp", 2, 0, 1, 1, P::Centre},
        {"KeyNA", "KeyGrp", 3, 0, 1, 1, P::Centre},

        // ---- Configuration
        {"RET", "ConfigBox", 0, 0, 1, 2, P::Centre},
        {"UpConfBox", "ConfigBox", 1, 0},
        {"DnConfBox", "ConfigBox", 1, 1, 1, 1, P::Top},
        {"UnitBox", "ConfigBox", 2, 0},
        {"LNAconfGrp", "ConfigBox", 2, 1, 1, 1, P::Top},
        {"BtnSendMsg", "ConfigBox", 3, 1, 1, 1, P::Centre},

        {"TxFreqLbl", "UpConfBox", 0, 0}, {"UFQ", "UpConfBox", 0, 1}, {"Label10", "UpConfBox", 0, 2},
        {"TxUATLbl", "UpConfBox", 1, 0}, {"UAT", "UpConfBox", 1, 1}, {"TxUATLbl2", "UpConfBox", 1, 2},
        {"Label60", "UpConfBox", 2, 0}, {"UGO", "UpConfBox", 2, 1},
        {"Label58", "UpConfBox", 3, 0}, {"USM", "UpConfBox", 3, 1},
        {"Label6", "UpConfBox", 4, 0}, {"USA", "UpConfBox", 4, 1},
        {"LblUpMUT", "UpConfBox", 5, 0}, {"UMU", "UpConfBox", 5, 1},
        {"LblAMP", "UpConfBox", 6, 0}, {"AMP", "UpConfBox", 6, 1},

        {"RxFreqLbl", "DnConfBox", 0, 0}, {"DFQ", "DnConfBox", 0, 1}, {"Label11", "DnConfBox", 0, 2},
        {"RxUATLbl", "DnConfBox", 1, 0}, {"DAT", "DnConfBox", 1, 1}, {"RxUATLbl2", "DnConfBox", 1, 2},
        {"Label62", "DnConfBox", 2, 0}, {"DGO", "DnConfBox", 2, 1},
        {"Label83", "DnConfBox", 3, 0}, {"DSM", "DnConfBox", 3, 1},
        {"Label4", "DnConfBox", 4, 0}, {"DSA", "DnConfBox", 4, 1},
        {"LblDnMUT", "DnConfBox", 5, 0}, {"DMU", "DnConfBox", 5, 1},

        {"LblREF", "UnitBox", 0, 0}, {"REF", "UnitBox", 0, 1},
        {"LblCID", "UnitBox", 1, 0}, {"CID", "UnitBox", 1, 1},
        {"Label44", "UnitBox", 2, 0}, {"CLD", "UnitBox", 2, 1},
        {"Label43", "UnitBox", 3, 0}, {"AFR", "UnitBox", 3, 1},
        {"LblXRF", "UnitBox", 4, 0}, {"XRF", "UnitBox", 4, 1},
        {"LblMUT", "UnitBox", 5, 0}, {"MUT", "UnitBox", 5, 1},

        {"LblLCW", "LNAconfGrp", 0, 0}, {"LCW", "LNAconfGrp", 0, 1},
        {"LblLCS", "LNAconfGrp", 1, 0}, {"LCS", "LNAconfGrp", 1, 1},
        {"LblLFL", "LNAconfGrp", 2, 0}, {"LFL", "LNAconfGrp", 2, 1},

        // ---- Utilities
        {"ClockBox", "UtilitiesBox", 0, 0, 2, 1},
        {"RedSwBox", "UtilitiesBox", 0, 1},
        {"UtilLNAbox", "UtilitiesBox", 1, 1},
        {"Label63", "RedSwBox", 0, 0}, {"Label61", "RedSwBox", 1, 0},
        {"BtnForceSwitch", "RedSwBox", 2, 0, 1, 1, P::Centre}, {"Label64", "RedSwBox", 3, 0},
        {"Label57", "RedSwBox", 4, 0}, {"Label20", "RedSwBox", 5, 0},
        {"BtnAutoManual", "RedSwBox", 6, 0, 1, 1, P::Centre}, {"Label30", "RedSwBox", 7, 0},
        {"BtnCalLNA", "UtilLNAbox", 0, 0, 1, 1, P::Centre}, {"Label22", "UtilLNAbox", 1, 0},

        // ---- Log
        {"NlogLines", "LogBox", 0, 0},
    };
    // Each caption table row becomes a placement with a row span of 1 and the column span from the
    // table.
    for (const auto& c : OrnaTables::Captions()) p.push_back({c.name, c.parent, c.row, c.col, 1, c.colSpan});
    int i = 0;
    for (const auto& a : OrnaTables::Alarms()) {
        // Alarms fill columns of 9 rows, and each alarm takes two grid columns: the indicator,
        // then its caption. The caption's name is "Cap" plus the alarm's name. For example, the
        // alarm at i=10 goes to row 1, with its cell in column 2 and its caption in column 3.
        const int row = i % 9, col = (i / 9) * 2;
        p.push_back({a.name, "StaAlarmGrp", row, col, 1, 1, P::Centre});
        p.push_back({std::string("Cap") + a.name, "StaAlarmGrp", row, col + 1});
        ++i;
    }
    i = 0;
    for (const auto& m : OrnaTables::Measures()) {
        // Measures fill columns of 4 rows, with the caption first and the value second, the
        // reverse of the alarm order. For example, i=5 goes to row 1, with the caption in column 2
        // and the value in column 3.
        const int row = i % 4, col = (i / 4) * 2;
        p.push_back({std::string("Cap") + m.name, "Maintenance", row, col});
        p.push_back({m.name, "Maintenance", row, col + 1});
        ++i;
    }
    // Shared placements are appended last, after everything specific to this screen.
    for (auto& s : SharedLayout()) p.push_back(s);
    return p;
}

} // namespace kestro
