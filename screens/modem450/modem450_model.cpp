// The 450 family's own models, and a model's table from the family's rows.
#include "screens/modem450/modem450_model.h"

#include <map>
#include <memory>
#include <tuple>

#include "screens/modem450/modem450.h"
#include "screens/modem450/modem450_internal.h"

namespace kestro {

const Model450& Qrv450()
{
    static const Model450 m{.code = 450, .name = "QRV-450", .layout = Layout450()};
    return m;
}

// A coding the data rate no longer fits moves the unit's rate, and the forced
// rate or modulation of the last coding no longer holds.
std::span<const char* const> Modem450Tables::Reread450()
{
    static const char* const codings[] = {"TFT", "TCR", "TMD", "RFT", "RCR", "RMD"};
    return codings;
}

const Model450& Qrv450T()
{
    static const Model450 m{.code = 451,
                            .name = "QRV-450T",
                            .uncodedFec = true,
                            .localRemoteChoice = true,
                            .layout = Layout450()};
    return m;
}

const ModemModel& Model450::Registered() const
{
    // Every description of the family is registered (a test holds them to it).
    static const ModemModel unknown{0, "", DetailKind::Modem450, {}, 6};
    const ModemModel* m = ModemModelByCode(code);
    return m ? *m : unknown;
}

std::vector<ParamRow<TDetail450T>> Placed(std::span<const ParamRow<TDetail450T>> rows,
                                          std::span<const FieldPlace> layout)
{
    std::vector<ParamRow<TDetail450T>> placed(rows.begin(), rows.end());
    for (auto& r : placed)
        if (const FieldPlace* p = PlaceOf(layout, r.mnemonic)) {
            r.position = p->position;
            r.width = p->width;
        }
    return placed;
}

namespace {

bool Named(std::span<const char* const> names, std::string_view mnemonic)
{
    for (const char* n : names)
        if (mnemonic == n) return true;
    return false;
}

void Overlay(ParamRow<TDetail450T>& row, const RowOverlay& o)
{
    if (o.prompt) row.prompt = o.prompt;
    if (o.confirm) row.confirm = o.confirm;
    if (!o.items.empty()) row.items = o.items;
    if (o.min) row.min = *o.min;
    if (o.entry) row.entry = o.entry;
    if (o.enabled) row.enabled = o.enabled;
}

} // namespace

const ParamTable<TDetail450T>& ModelParams(const Model450& model)
{
    // Models with the same settings share one table: its rows outlive every
    // screen, whose controls hold them.
    struct Built {
        std::vector<ParamRow<TDetail450T>> rows;
        ParamTable<TDetail450T> table{rows};
    };
    using Key = std::tuple<const void*, const void*, const void*>;
    static std::map<Key, std::unique_ptr<Built>> built;
    const Key key{model.layout.data(), model.overlay.data(), model.absent.data()};
    auto& slot = built[key];
    if (!slot) {
        std::vector<ParamRow<TDetail450T>> rows;
        for (const auto& family : Modem450Tables::Rows450()) {
            if (Named(model.absent, family.mnemonic)) continue;
            ParamRow<TDetail450T> row = family;
            for (const auto& o : model.overlay)
                if (std::string_view(o.mnemonic) == row.mnemonic) Overlay(row, o);
            rows.push_back(row);
        }
        slot = std::make_unique<Built>();
        slot->rows = Placed(rows, model.layout);
        slot->table = ParamTable<TDetail450T>{slot->rows};
    }
    return slot->table;
}

} // namespace kestro
