#pragma once
// The 450 screen's form tables. Internal to screens/modem450.
#include <span>
#include <vector>

#include "screens/modem450/modem450.h"

namespace kestro {

struct Modem450Tables {
    using S = TDetail450T;
    // A place of the form: a caption label (created from this table) and the
    // control beside it, in their parent group at a grid cell. Either may be absent.
    struct Caption {
        const char* name;    // the caption label, nullptr: none
        const char* text;
        const char* control; // the control right of it, nullptr: none
        const char* parent;
        int row, col;
    };
    static std::span<const Caption> Captions();
    static std::span<const ParamRow<S>> Rows450();
    static std::span<const CommandStep<S>> FirstRead450();
    static std::span<const CommandStep<S>> Loop450();
    static std::span<const CommandStep<S>> UtilityCycle450();
    static std::span<const CommandStep<S>> UtilityActions(); // buffer centring and the clock
    static std::span<const CommandStep<S>> Log450();
    static std::span<const CommandStep<S>> Config450(); // the configuration read
    static std::span<const char* const> Reread450();    // settings after which it is read again
};

// Rows, each placed where a model's layout puts its setting.
std::vector<ParamRow<TDetail450T>> Placed(std::span<const ParamRow<TDetail450T>> rows,
                                          std::span<const FieldPlace> layout);

} // namespace kestro
