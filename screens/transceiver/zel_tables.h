#pragma once
// The ZEL screen's tables: steps, configuration fields and the form's captions.
// Internal to screens/transceiver.
#include <span>

#include "screens/transceiver/zel.h"

namespace kestro {

struct ZelTables {
    using S = TDetailZel;

    static std::span<const ActionStep<S>> Actions();
    static std::span<const CommandStep<S>> ReadSequence();

    enum class Rule { UpFreq, DownFreq, UpAtten, DownAtten, Ref, Cid };
    struct EditField {
        ui::Edit S::*box;
        const char* mnemonic;
        Rule rule;
        int width, decimals;
        const char* confirm; // after "Change "; nullptr: sent at once
        const char* unit;    // after the value in the question
        bool warn;
        int reread;
    };
    static std::span<const EditField> EditFields();

    enum class Show { Nothing, StateColour, OnOffText, ItemColour };
    struct ListField {
        ui::ComboBox S::*list;
        int tag; // 0: the list saves no index when entered
        const char* mnemonic;
        const char* confirm;
        bool warn;
        int reread;
        Show show;
        ui::Panel S::*status;
    };
    static std::span<const ListField> ListFields();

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
