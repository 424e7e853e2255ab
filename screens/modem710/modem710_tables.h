#pragma once
// The 710 screen's tables: list items, the configuration rows, the step
// sequences of every view and the form's captions. Internal to screens/modem710.
#include <span>
#include <string>
#include <vector>

#include "screens/modem710/modem710.h"

namespace kestro {

struct M710Tables {
    using S = TDetail710;
    using Items = std::vector<std::string>;

    // ---- Lists of the Configuration view -------------------------------------------------------
    static const Items FecTypes, CodeRates, Modulations, Interfaces, TxFraming, RxFraming, Spectrum, OffOn,
        Carrier, ReedSolomon, Volumes, Ternary, EscTypes, TxClocks, RxClocks, RefTypes, Impedances, TestModes,
        OduStates, StatsIntervals, PaxelModes, TxBackward, Disabled, PowerIncrease, MaxAction, UnlockAction,
        LocalRemote, DniTypes;
    static const Items FramedRates, DropRatesT1, DropRatesE1Ccs, DropRatesE1Cas;

    // ---- Installed options (identity text digits) ---------------------------------------------------
    static const Items TurboOptions, RateOptions, ModulationOptions, FramingOptions, DniOptions;

    // ---- Settings --------------------------------------------------------------------------------------
    static std::span<const ParamRow<S>> Rows();

    // ---- Steps -------------------------------------------------------------------------------------------
    static std::span<const CommandStep<S>> Status1();
    static std::span<const CommandStep<S>> Status2();
    static std::span<const CommandStep<S>> ConfigReads();
    static std::span<const ActionStep<S>> ConfigActions();
    static std::span<const CommandStep<S>> LogSteps();
    static std::span<const ActionStep<S>> LogActions();
    static std::span<const CommandStep<S>> UtilitySteps();

    // ---- Status fields with a caption -------------------------------------------------------------------
    struct Field {
        ui::Panel S::*panel;
        const char* name;
        const char* caption;
        const char* group;
        int row, col;
    };
    static std::span<const Field> StatusFields();

    // ---- Configuration controls with a caption ------------------------------------------------------------
    struct Setting {
        ui::Control& (*control)(S&);
        const char* name;
        const char* caption;   // a plain caption label made for it; nullptr: none
        const char* labelName; // the form's own caption label beside it; nullptr: none
        const char* group;
        int row, col;
    };
    static std::span<const Setting> Settings();

    // ---- Check boxes the configuration body reports, one character each ----------------------------
    struct Tick {
        ui::CheckBox S::*box;
        const char* mnemonic; // the command that sets it (with its fellows)
        int position;         // in the configuration body, from 1; "1": ticked
    };
    static std::span<const Tick> Ticks();
    template <auto Member> static ui::Control& Get(S& s) { return s.*Member; }
};

} // namespace kestro
