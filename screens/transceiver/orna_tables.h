#pragma once
// The ORNA screen's tables: reply layouts, configuration fields, status
// indicators and the form's captions. Internal to screens/transceiver.
#include <span>

#include "screens/common/params.h"
#include "screens/transceiver/orna.h"

namespace kestro {

struct OrnaTables {
    using S = TDetailOrna;

    // Any control of the screen as a plain control, for tables of mixed kinds.
    template <auto Member> static ui::Control& Get(S& s) { return s.*Member; }

    // ---- Steps ------------------------------------------------------------------------------
    static std::span<const ActionStep<S>> Actions();
    static std::span<const CommandStep<S>> ReadSequence();
    static std::span<const CommandStep<S>> UtilitySteps();
    static std::span<const CommandStep<S>> LogSteps();

    // ---- Status indicators -------------------------------------------------------------------
    // One character per alarm of "CAS?".
    struct Alarm {
        ui::Panel S::*cell;
        const char* name;
        const char* caption;
        int position;
    };
    static std::span<const Alarm> Alarms();

    // On/off states of "CCS?" positions 25 to 32.
    enum class Converter { None, Up, Down };
    struct OnOff {
        int position;
        ui::Panel S::*cell;
        const char* setting;   // the configuration list's setting; nullptr: none
        Converter needs;       // the list is set only when this converter is fitted
    };
    static std::span<const OnOff> OnOffStates();

    // Maintenance telemetry of "CMS?": where each value stands in the answer, its
    // kind and unit are the telemetry table's (OrnaTelemetry), row for row.
    struct Measure {
        ui::Panel S::*label;
        const char* name;
        const char* caption;
        ui::Panel S::*colourFrom; // the alarm indicator whose colour a measured value takes
    };
    static std::span<const Measure> Measures();

    // ---- Configuration ------------------------------------------------------------------------
    // The settings the Configuration view edits.
    static const ParamTable<S>& Params();

    enum class Enable { PairOnly, UpSlope, DownSlope, UpManual, DownManual, Unlocked, NotBusy, NotBusyLocal, Local };
    struct EnableRule {
        ui::Control& (*control)(S&);
        Enable rule;
    };
    static std::span<const EnableRule> EnableRules();
    // Caption labels greyed with the control beside them.
    struct CaptionOf {
        ui::Label S::*label;
        ui::Control& (*control)(S&);
    };
    static std::span<const CaptionOf> CaptionsOf();

    // ---- Form ----------------------------------------------------------------------------------
    // Caption labels that carry no behaviour, created from this table.
    using Caption = FormCaption;
    static std::span<const Caption> Captions();
};

} // namespace kestro
