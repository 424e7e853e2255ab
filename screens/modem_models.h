#pragma once
// The screens' half of the modem registry (the other half, the identity codes
// and kinds, is protocol/modem_models.h): for each model its description, where
// its screen has one, and the screen that shows it. The main window's detail
// factory, the fuzz target and the tests all make a modem's screen through it.
#include <memory>
#include <span>
#include <string>
#include <utility>

#include "protocol/identification.h"
#include "screens/common/step_engine.h"
#include "screens/common/unit_site.h"

namespace kestro {

struct Model450;

using ScreenMaker = std::unique_ptr<StepScreen> (*)(ILink& link, ui::IDialogs& dialogs, const std::string& role,
                                                    const std::string& address, UnitSite site);

// The maker of screen S, for the registry and the other screens' factories.
template <class S>
std::unique_ptr<StepScreen> MakeScreen(ILink& link, ui::IDialogs& dialogs, const std::string& role,
                                       const std::string& address, UnitSite site)
{
    return std::make_unique<S>(link, dialogs, role, address, std::move(site));
}

struct ModemScreenModel {
    int code;                          // as in protocol/modem_models.h
    const Model450& (*description)();  // the 450 family's; nullptr: a screen of its own kind
    ScreenMaker make;
};

std::span<const ModemScreenModel> ModemScreenModels();
// The screen of a modem's detail kind; nullptr when the kind is no modem's.
ScreenMaker ModemScreenFor(DetailKind kind);

} // namespace kestro
