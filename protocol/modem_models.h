#pragma once
// Every modem model Kestro knows, in one table: the identity codes its "EID?"
// answer starts with, the detail screen it gets, and what the main window
// reads in its fault word. The screens' half of the registry
// (screens/modem_models.h) adds each model's description and screen; a model
// added here and there touches no switch statement.
#include <span>

#include "protocol/identification.h"
#include "support/support6.h"

namespace kestro {

struct ModemModel {
    int code;               // the model as the screens and the decoders know it: 710, 450, 451, 410, 5120
    const char* name;       // "710", "450T": as stations and the simulator name it
    DetailKind kind;        // the detail screen
    std::span<const int> identityCodes; // the number the identity text starts with
    int configChangedAt;    // where the fault word marks a configuration changed at the unit
    bool uplinkPowerControl = false; // reads its distant end's Eb/No and its power increase
    RxFaultCodes rxFaultCodes = RxFaultCodes::Common; // how its receive fault codes read
};

std::span<const ModemModel> ModemModels();
// The model whose identity codes hold `identityCode`; nullptr: none.
const ModemModel* ModemModelByIdentity(int identityCode);
// The model with this code; nullptr: none.
const ModemModel* ModemModelByCode(int code);
// The first model of a kind (the kind's own), nullptr: not a modem's kind.
const ModemModel* ModemModelOfKind(DetailKind kind);
// The decoders read receive fault texts as this model's from now on (0 or a code
// the registry does not know: the common set).
void UseModemModel(int code);

} // namespace kestro
