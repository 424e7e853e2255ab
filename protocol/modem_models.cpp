/*
 * A constant registry of modem models, with lookups by identity code, model code and detail kind.
 * Each lookup scans the table in order and returns the first match, or nullptr. UseModemModel
 * passes a model's receive fault set to SetCurrentModemModel.
 */
#include "protocol/modem_models.h"

namespace kestro {

namespace {

// The 450 family: the thousands digit is the options fitted; from 2 on the unit is a 450T.
constexpr int k450Codes[] = {450, 1450};
// These codes get the 450 screen kind but the model code 451.
constexpr int k450TCodes[] = {2450, 3450, 4450, 5450, 6450, 7450};
constexpr int k410Codes[] = {410};
constexpr int k5120Codes[] = {5120};
constexpr int k710Codes[] = {710, 1710, 2710};

// Order matters to ModemModelOfKind. The 450 comes before the 450T and the 410 before the 5120, so
// Modem450 gives the 450 and Modem410 the 410.
constexpr ModemModel kModels[] = {
    {710, "710", DetailKind::Modem710, k710Codes, 7, true, RxFaultCodes::Extended},
    {450, "450", DetailKind::Modem450, k450Codes, 6},
    {451, "450T", DetailKind::Modem450, k450TCodes, 6, true},
    {410, "410", DetailKind::Modem410, k410Codes, 5},
    {5120, "5120", DetailKind::Modem410, k5120Codes, 5},
};

} // namespace

std::span<const ModemModel> ModemModels() { return kModels; }

const ModemModel* ModemModelByIdentity(int identityCode)
{
    for (const auto& m : kModels)
        for (const int c : m.identityCodes)
            if (c == identityCode) return &m;
    return nullptr;
}

const ModemModel* ModemModelByCode(int code)
{
    for (const auto& m : kModels)
        if (m.code == code) return &m;
    return nullptr;
}

void UseModemModel(int code)
{
    const ModemModel* m = ModemModelByCode(code);
    // Code 0 or an unknown code falls back to the common fault set.
    SetCurrentModemModel(code, m ? m->rxFaultCodes : RxFaultCodes::Common);
}

const ModemModel* ModemModelOfKind(DetailKind kind)
{
    for (const auto& m : kModels)
        if (m.kind == kind) return &m;
    return nullptr;
}

} // namespace kestro
