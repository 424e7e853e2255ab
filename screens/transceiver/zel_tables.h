#pragma once
// The ZEL screen's tables: steps, configuration fields and the form's captions.
// Internal to screens/transceiver.
#include <span>

#include "screens/common/params.h"
#include "screens/transceiver/zel.h"

namespace kestro {

struct ZelTables {
    using S = TDetailZel;

    static std::span<const ActionStep<S>> Actions();
    static std::span<const CommandStep<S>> ReadSequence();

    // The settings the Configuration view edits.
    static const ParamTable<S>& Params();

    // Caption labels that carry no behaviour, created from this table.
    struct Caption {
        const char* name;
        const char* text;
        const char* parent;
        int row, col, colSpan;
    };
    static std::span<const Caption> Captions();

    // An alarm detail indicator and its caption.
    struct Detail {
        ui::Panel S::*cell;
        const char* name;
        const char* caption;
        const char* group;
    };
    static std::span<const Detail> Details();
};

} // namespace kestro
