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
    // A list's items, each with the character (or characters) the unit reports for it.
    using Items = std::span<const ListItem>;

    // ---- Lists of the Configuration view -------------------------------------------------------
    static const Items FecTypes, CodeRates, Modulations, Interfaces, TxFraming, RxFraming, Spectrum, OffOn,
        Carrier, ReedSolomon, Volumes, Ternary, EscTypes, TxClocks, RxClocks, RefTypes, Impedances, TestModes,
        OduStates, StatsIntervals, PaxelModes, TxBackward, Disabled, PowerIncrease, MaxAction, UnlockAction,
        LocalRemote, DniTypes;
    // The data-rate lists of a G.703 interface: the framed rates, or the drop
    // (insert) rates of each D+I type; a rate's wire value is the rate as "TDR="
    // sends it and the configuration reports it. DataRates holds every rate of them.
    static const Items FramedRates, DropRatesT1, DropRatesE1Ccs, DropRatesE1Cas, DataRates;

    // ---- Installed options (identity text digits) and the Utilities lists -------------------------
    static const Items TurboOptions, RateOptions, ModulationOptions, FramingOptions, DniOptions, MemoryLocations;

    // The texts of a list's first `count` items.
    static std::vector<std::string> Texts(Items items, std::size_t count = static_cast<std::size_t>(-1));
    // The item whose wire value is `wire`: its place, or -1; its text, or "".
    static int IndexOf(Items items, const std::string& wire);
    static std::string TextOf(Items items, const std::string& wire);

    // ---- Reply characters a list has no item for ----------------------------------------------------
    // The impedances take anything but "5" for 75 ohm, the volumes anything else for -6.
    struct Otherwise {
        ui::ComboBox S::*list;
        int item;
    };
    static std::span<const Otherwise> Otherwises();

    // ---- Settings --------------------------------------------------------------------------------------
    static std::span<const ParamRow<S>> Rows();
    static const ParamTable<S>& Params();
    // The row of a list or a box; every control the rows name has one.
    static const ParamRow<S>& RowOf(ui::ComboBox S::*list);
    static const ParamRow<S>& RowOf(ui::Edit S::*edit);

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

    // ---- The drop-and-insert text ("DNI?" after "=", and "DNI=") ----------------------------------------
    // Characters 1-24 the drop timeslots of channels 1-24, 26-49 the insert
    // timeslots; the three lists each have one character.
    static constexpr int DniLength = 51, DniChannels = 24, DropFrom = 1, InsertFrom = 26;
    struct DniPlace {
        ui::ComboBox S::*list;
        int position; // from 1
    };
    static std::span<const DniPlace> DniPlaces();
    static int DniPositionOf(ui::ComboBox S::*list);
    // A timeslot character ("0" none, "1"-"9", "A"-"V" for 10-31) as a grid cell
    // shows it ("na" for none), and back.
    static std::string TimeslotCell(char c);
    static char TimeslotChar(const std::string& cell);
    template <auto Member> static ui::Control& Get(S& s) { return s.*Member; }
};

} // namespace kestro
