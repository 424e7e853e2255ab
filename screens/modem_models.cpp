/*
 * Maps each modem identity code to the screen that shows it and, for the 450 family, to its
 * description. kScreens holds one row per model, and every lookup by detail kind or by code goes
 * through a linear search of that table.
 */
#include "screens/modem_models.h"

#include "protocol/modem_models.h"
#include "screens/modem450/modem410.h"
#include "screens/modem450/modem450.h"
#include "screens/modem710/modem710.h"

namespace kestro {

namespace {

const ModemScreenModel kScreens[] = {
    {710, nullptr, &MakeScreen<TDetail710>},
    {450, &Qrv450, &MakeScreen<TDetail450T>},
    {451, &Qrv450T, &MakeScreen<TDetail450T>},
    {410, &Qrv410, &MakeScreen<TDetailModem>},
    {5120, &Duv5120, &MakeScreen<TDetailModem>},
};

// Returns the first row whose code matches, or nullptr when no row has it.
const ModemScreenModel* ScreenModel(int code)
{
    for (const auto& s : kScreens)
        if (s.code == code) return &s;
    return nullptr;
}

} // namespace

std::span<const ModemScreenModel> ModemScreenModels() { return kScreens; }

// A detail kind becomes a model, the model's code becomes a row, and the row gives its maker. The
// result is nullptr if any of the three is missing.
ScreenMaker ModemScreenFor(DetailKind kind)
{
    const ModemModel* model = ModemModelOfKind(kind);
    const ModemScreenModel* screen = model ? ScreenModel(model->code) : nullptr;
    return screen ? screen->make : nullptr;
}

// The result is nullptr both for an unknown code and for a row with no description, such as 710's.
const Model450* Model450ByCode(int code)
{
    const ModemScreenModel* screen = ScreenModel(code);
    return screen && screen->description ? &screen->description() : nullptr;
}

} // namespace kestro
