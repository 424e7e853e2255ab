#pragma once
// The switch screen's tables: its steps, the interface colours, the supply
// alarms, the configuration fields and the form's captions. Internal to
// screens/switch.
#include <span>

#include "screens/common/params.h"
#include "polling/fault_words.h"
#include "screens/switch/uswitchd.h"

namespace kestro {

struct SwitchTables {
    using S = TDetailSwitch;

    static std::span<const ActionStep<S>> Actions();
    static std::span<const CommandStep<S>> ReadSequence();
    static std::span<const CommandStep<S>> UtilitySteps();
    static std::span<const CommandStep<S>> LogSteps();

    // What an interface code of "AMQ?" shows.
    struct Interface {
        Colour installed, valid, active;
        const char* act; // the Act button's caption
        bool enabled;
    };
    // The row for a code; codes outside the table show as unexpected.
    static const Interface& InterfaceFor(int code);

    // A "1" at `position` of "FLT?" turns the named supply red with `text`.
    using SupplyAlarm = SwitchSupplyAlarm;
    static std::span<const SupplyAlarm> SupplyAlarms();

    // The settings the Configuration view edits one at a time, and the check-box
    // groups, whose boxes add up to one value.
    static const ParamTable<S>& Params();
    struct MaskGroup {
        ui::CheckBox S::*first; // adds 1
        ui::CheckBox S::*second; // adds 2
        const char* mnemonic;
        int reread;
    };
    static std::span<const MaskGroup> MaskGroups();
    // The redundant modem's two lists, sent together as one "BBU=".
    static std::span<const ListItem> BridgeModes();
    static std::span<const ListItem> TrafficModems();

    using Caption = FormCaption;
    static std::span<const Caption> Captions();
};

} // namespace kestro
