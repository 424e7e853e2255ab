// Where the switch screen's controls stand. The ten interfaces are columns;
// status values stand beside their captions.
#include "screens/switch/uswitchd.h"
#include "screens/switch/uswitchd_tables.h"

namespace kestro {

// Each row gives name, text, parent group, row, column and column span. Layout adds a row span of
// 1 to each.
std::span<const SwitchTables::Caption> SwitchTables::Captions()
{
    // Column 0 of TmiGrp holds the row titles, and interface n's number sits in column n. This
    // matches the TMI cells Layout puts at column i+1. Act numbers fill rows 0 and 2, with the
    // buttons in rows 1 and 3 beneath them, and the key in column 5. In SystemGrp the captions
    // take columns 0 and 2, and Layout puts the values in columns 1 and 3.
    static const Caption rows[] = {
        // Interfaces: one column each, a row per panel kind.
        {"CapTmiNo", "Interface", "TmiGrp", 0, 0, 1},
        {"CapTmi1", "1", "TmiGrp", 0, 1, 1}, {"CapTmi2", "2", "TmiGrp", 0, 2, 1},
        {"CapTmi3", "3", "TmiGrp", 0, 3, 1}, {"CapTmi4", "4", "TmiGrp", 0, 4, 1},
        {"CapTmi5", "5", "TmiGrp", 0, 5, 1}, {"CapTmi6", "6", "TmiGrp", 0, 6, 1},
        {"CapTmi7", "7", "TmiGrp", 0, 7, 1}, {"CapTmi8", "8", "TmiGrp", 0, 8, 1},
        {"CapTmi9", "9", "TmiGrp", 0, 9, 1}, {"CapTmi10", "10", "TmiGrp", 0, 10, 1},
        {"CapTmiIns", "Installed", "TmiGrp", 1, 0, 1},
        {"CapTmiCom", "Valid Configuration", "TmiGrp", 2, 0, 1},
        {"CapTmiAct", "Active", "TmiGrp", 3, 0, 1},
        // Act buttons in two rows of five under their interface numbers, the key beside them.
        {"CapAct1", "1", "ActGrp", 0, 0, 1}, {"CapAct2", "2", "ActGrp", 0, 1, 1},
        {"CapAct3", "3", "ActGrp", 0, 2, 1}, {"CapAct4", "4", "ActGrp", 0, 3, 1},
        {"CapAct5", "5", "ActGrp", 0, 4, 1}, {"CapAct6", "6", "ActGrp", 2, 0, 1},
        {"CapAct7", "7", "ActGrp", 2, 1, 1}, {"CapAct8", "8", "ActGrp", 2, 2, 1},
        {"CapAct9", "9", "ActGrp", 2, 3, 1}, {"CapAct10", "10", "ActGrp", 2, 4, 1},
        {"CapActA", "A = Activate a Modem", "ActGrp", 0, 5, 1},
        {"CapActD", "D = Deactivate a Modem that is currently active", "ActGrp", 1, 5, 1},
        {"CapActU", "U = Modem is Unable to be activated", "ActGrp", 2, 5, 1},
        // Masks
        {"CapMaskModem", "Modem:", "MaskGrp", 0, 0, 1},
        {"CapMaskSwitch", "Switch:", "MaskGrp", 1, 0, 1},
        {"CapMaskAudio", "Audio:", "MaskGrp", 2, 0, 1},
        // System: two values a row
        {"CapSID", "Switch ID:", "SystemGrp", 0, 0, 1},
        {"CapOPM", "Operation:", "SystemGrp", 1, 0, 1},
        {"CapLRS", "Control:", "SystemGrp", 1, 2, 1},
        {"CapBKH", "Backup Holdoff (sec):", "SystemGrp", 2, 0, 1},
        {"CapRSH", "Restore Holdoff (sec):", "SystemGrp", 2, 2, 1},
        {"CapRMC", "Redundant Modem:", "SystemGrp", 3, 0, 1},
        {"CapBBU", "Bridge/Backup:", "SystemGrp", 3, 2, 1},
        {"CapPSU", "Power Supplies:", "SystemGrp", 4, 0, 1},
        {"CapNUE", "Number of Unread Alarms:", "SystemGrp", 5, 0, 1},
    };
    // A span over the static array, valid for every caller.
    return rows;
}

// The list starts with fixed places for the four views' groups, status values and configuration
// controls. Generated places for the ten interfaces follow, then the table's captions, then the
// shared view, clock, log and frame layouts.
std::vector<ui::Place> TDetailSwitch::Layout() const
{
    using P = ui::Place;
    // Places give name, parent, row, column and then optional row span, column span and alignment.
    // StaSID spans columns 1 to 3, so the Switch ID takes the whole row right of its caption. The
    // mask status cells sit in columns 1 to 3 beside the captions in column 0.
    std::vector<P> p = {
        // ---- Status
        {"TmiGrp", "StatusBox", 0, 0},
        {"ActGrp", "StatusBox", 1, 0},
        {"MaskGrp", "StatusBox", 2, 0},
        {"SystemGrp", "StatusBox", 3, 0},

        {"StaMAM0", "MaskGrp", 0, 1}, {"StaMAM1", "MaskGrp", 0, 2}, {"StaMAM2", "MaskGrp", 0, 3},
        {"StaSAM1", "MaskGrp", 1, 1}, {"StaSAM2", "MaskGrp", 1, 2},
        {"StaAAM1", "MaskGrp", 2, 1}, {"StaAAM2", "MaskGrp", 2, 2}, {"StaAAM3", "MaskGrp", 2, 3},

        {"StaSID", "SystemGrp", 0, 1, 1, 3},
        {"StaOPM", "SystemGrp", 1, 1}, {"StaLRS", "SystemGrp", 1, 3},
        {"StaBKH", "SystemGrp", 2, 1}, {"StaRSH", "SystemGrp", 2, 3},
        {"StaRMC", "SystemGrp", 3, 1}, {"StaBBU", "SystemGrp", 3, 3},
        {"StaPSUa", "SystemGrp", 4, 1}, {"StaPSUb", "SystemGrp", 4, 3},
        {"StaNUE", "SystemGrp", 5, 1},

        // ---- Configuration
        {"IdGrp", "ConfigBox", 0, 0, 1, 2},
        {"HoldGrp", "ConfigBox", 1, 0},
        {"ModeGrp", "ConfigBox", 1, 1},
        {"MamGrp", "ConfigBox", 2, 0},
        {"AamGrp", "ConfigBox", 2, 1},
        {"SamGrp", "ConfigBox", 3, 0},
        {"RedGrp", "ConfigBox", 3, 1},
        {"LblSID", "IdGrp", 0, 0}, {"SID", "IdGrp", 0, 1},
        {"LblBKH", "HoldGrp", 0, 0}, {"BKH", "HoldGrp", 0, 1},
        {"LblRSH", "HoldGrp", 1, 0}, {"RSH", "HoldGrp", 1, 1},
        {"LblOPM", "ModeGrp", 0, 0}, {"OPM", "ModeGrp", 0, 1},
        {"LblLRS", "ModeGrp", 1, 0}, {"LRS", "ModeGrp", 1, 1},
        {"MAM1", "MamGrp", 0, 0}, {"MAM2", "MamGrp", 0, 1},
        {"AAM1", "AamGrp", 0, 0}, {"AAM2", "AamGrp", 0, 1},
        {"SAM", "SamGrp", 0, 0},
        {"LblBBU", "RedGrp", 0, 0}, {"BBU", "RedGrp", 0, 1},
        {"LblBBUtm", "RedGrp", 1, 0}, {"BBUtm", "RedGrp", 1, 1},

        // ---- Utilities
        {"ClockBox", "UtilitiesBox", 0, 0, 1, 1, P::Top},
        {"MemBox", "UtilitiesBox", 0, 1, 1, 1, P::Top},
        {"MemConfigListBox", "MemBox", 0, 0, 1, 2, P::Centre},
        {"LblMem", "MemBox", 1, 0, 1, 2},
        {"BtnLoadMem", "MemBox", 2, 0, 1, 1, P::Centre}, {"BtnStoreMem", "MemBox", 2, 1, 1, 1, P::Centre},
        {"Label90", "MemBox", 3, 0, 1, 2},
        {"BtnProceedLoad", "MemBox", 4, 0, 1, 1, P::Centre}, {"BtnCancelLoad", "MemBox", 4, 1, 1, 1, P::Centre},
        {"MemPreview", "MemBox", 5, 0, 1, 2},

        // ---- Log
        {"NlogLines", "LogBox", 0, 0},
    };
    // One pass per interface. For example, i=6 names "7": TMI7ins/com/act go to rows 1 to 3 of
    // column 7, and Act7 goes to row 3, column 1 (6 % 5), just under CapAct7 at row 2, column 1.
    for (int i = 0; i < 10; ++i) {
        const std::string n = std::to_string(i + 1);
        p.push_back({"TMI" + n + "ins", "TmiGrp", 1, i + 1, 1, 1, P::Centre});
        p.push_back({"TMI" + n + "com", "TmiGrp", 2, i + 1, 1, 1, P::Centre});
        p.push_back({"TMI" + n + "act", "TmiGrp", 3, i + 1, 1, 1, P::Centre});
        p.push_back({"Act" + n, "ActGrp", i < 5 ? 1 : 3, i % 5, 1, 1, P::Centre});
    }
    // Captions are appended after the fixed places, each one row high and as wide as its table row
    // says.
    for (const auto& c : SwitchTables::Captions()) p.push_back({c.name, c.parent, c.row, c.col, 1, c.colSpan});
    for (auto& v : ViewLayout()) p.push_back(v);
    for (auto& c : UnitClock::Layout("ClockBox")) p.push_back(c);
    for (auto& l : LogLayout(1)) p.push_back(l);
    for (auto& f : FrameLayout(1)) p.push_back(f);
    return p;
}

} // namespace kestro
