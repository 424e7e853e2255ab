// The modem screens the program opens after identification: the 450 family's
// screen with the identity it was given, the 410 and 5120 screen, and both close
// through their own close so a reply in flight is awaited.
#include <gtest/gtest.h>

#include "app/detail_screens.h"
#include "protocol/identification.h"
#include "protocol/modem_models.h"
#include "screens/modem450/modem410.h"
#include "screens/modem450/modem450.h"
#include "screens/modem710/modem710.h"
#include "screens/modem_models.h"
#include "sim/unit.h"
#include "support/support6.h"
#include "tests/common/guards.h"
#include "tests/common/scripted_dialogs.h"
#include "tests/common/recording_link.h"

namespace kestro {
namespace {

// What identification hands the factory for a modem that answered `eid`.
DetailRequest RequestFor(const std::string& eid)
{
    DetailRequest req;
    req.kind = ModemKindFor(eid);
    req.unitName = "Modem 1, Local end";
    req.address = "1200";
    req.identity = eid.substr(1);
    req.linkId = "LAGOS-2";
    return req;
}

TEST(ModemDetailFactory, IdentificationOpensThe450And410Screens)
{
    test::RecordingLink link;
    test::ScriptedDialogs dialogs;
    const DetailFactory make = MakeDetailScreen(link, dialogs);
    struct Case {
        const char* eid;
        bool is410;
    } cases[] = {{"=5450110000", false}, {"=7450220000", false}, {"=0410100000", true}, {"=5120100000", true}};
    for (const auto& c : cases) {
        DetailRequest req = RequestFor(c.eid);
        // The option to ask before every change reaches the screen, on or off.
        req.confirmEveryChange = c.is410;
        auto screen = make(req);
        ASSERT_NE(screen, nullptr) << c.eid;
        EXPECT_EQ(dynamic_cast<TDetailModem*>(screen.get()) != nullptr, c.is410) << c.eid;
        auto* modem = dynamic_cast<TDetail450T*>(screen.get());
        ASSERT_NE(modem, nullptr) << c.eid;
        EXPECT_EQ(modem->Site().identity, req.identity);
        EXPECT_EQ(modem->Site().confirmEveryChange, req.confirmEveryChange);
        ASSERT_TRUE(screen->OnCloseQuery);
        EXPECT_FALSE(screen->OnCloseQuery()) << "the screen closes itself once the line is idle";
        EXPECT_EQ(modem->PendingState, "EXITMODAL");
    }
}

// Each model's identity codes, as the units give them, open the screen of its
// family, and that screen runs as the model: the 450 family's from the
// identity, the 410's as a 410 until its own "EID?" answers.
TEST(ModemDetailFactory, EveryIdentityCodeOpensItsModelsScreen)
{
    test::RecordingLink link;
    test::ScriptedDialogs dialogs;
    const DetailFactory make = MakeDetailScreen(link, dialogs);
    struct Case {
        const char* eid;
        DetailKind kind;
        int model; // as the screen runs it once open; 0: no screen
    } cases[] = {
        {"=0450110000", DetailKind::Modem450, 450}, {"=1450110000", DetailKind::Modem450, 450},
        {"=2450110000", DetailKind::Modem450, 451}, {"=3450110000", DetailKind::Modem450, 451},
        {"=4450210000", DetailKind::Modem450, 451}, {"=5450110000", DetailKind::Modem450, 451},
        {"=6450120000", DetailKind::Modem450, 451}, {"=7450110000", DetailKind::Modem450, 451},
        {"=0410100000", DetailKind::Modem410, 410}, {"=5120100000", DetailKind::Modem410, 410},
        {"=0710100000", DetailKind::Modem710, 0},   {"=1710100000", DetailKind::Modem710, 0},
        {"=2710100000", DetailKind::Modem710, 0},   {"=8450110000", DetailKind::None, 0},
        {"=0451100000", DetailKind::None, 0},       {"=ABCD100000", DetailKind::None, 0},
    };
    for (const auto& c : cases) {
        const DetailRequest req = RequestFor(c.eid);
        EXPECT_EQ(req.kind, c.kind) << c.eid;
        auto screen = make(req);
        EXPECT_EQ(screen != nullptr, c.kind != DetailKind::None) << c.eid;
        if (c.kind == DetailKind::Modem710) {
            EXPECT_NE(dynamic_cast<TDetail710*>(screen.get()), nullptr) << c.eid;
        }
        if (c.model == 0) continue;
        auto* modem = dynamic_cast<TDetail450T*>(screen.get());
        ASSERT_NE(modem, nullptr) << c.eid;
        modem->FormActivate();
        EXPECT_EQ(modem->ModelCode, c.model) << c.eid;
        modem->BtnCloseDetailClick();
    }
}

// The simulator builds each model the registry lists under the registry's
// name, and the program identifies the simulated unit as that model: the
// registry, identification and the simulated station agree on every model.
TEST(ModemDetailFactory, EverySimulatedModemIsIdentifiedAsItsModel)
{
    for (const auto& m : ModemModels()) {
        sim::detail::Unit unit;
        ASSERT_TRUE(sim::detail::MakeUnit(m.name, 1, unit)) << m.name;
        int err = 0;
        const int code = TextToWhole(unit.identity.substr(0, 4), err);
        ASSERT_EQ(err, 0) << m.name << " " << unit.identity;
        EXPECT_EQ(ModemModelByIdentity(code), &m) << m.name << " " << unit.identity;
        EXPECT_EQ(ModemKindFor("=" + unit.identity), m.kind) << m.name;
    }
}

// The screens' half of the registry names only registered models, and each
// family description is the registered model of its code: what a description
// reads from the registry (its fault word, uplink power control) is its own.
TEST(ModemDetailFactory, EveryScreenModelIsRegisteredUnderItsCode)
{
    for (const ModemScreenModel& s : ModemScreenModels()) {
        const ModemModel* registered = ModemModelByCode(s.code);
        ASSERT_NE(registered, nullptr) << s.code;
        if (!s.description) continue;
        EXPECT_EQ(s.description().code, s.code);
        EXPECT_EQ(&s.description().Registered(), registered) << s.code;
    }
}

// A modem's receive fault code 3 means one thing on the 710 and another on every
// other model; the screen that became active last decides how it reads.
TEST(ModemDetailFactory, EachModelReadsReceiveFaultsInItsOwnSet)
{
    const test::ScopedModemModel restore;
    const struct { int code; const char* rx3; } cases[] = {
        {710, "Demux"},
        {450, "Frame sync lost (PAXEL or RS)"},
        {451, "Frame sync lost (PAXEL or RS)"},
        {410, "Frame sync lost (PAXEL or RS)"},
        {5120, "Frame sync lost (PAXEL or RS)"},
        {0, "Frame sync lost (PAXEL or RS)"},
    };
    for (const auto& c : cases) {
        UseModemModel(c.code);
        EXPECT_EQ(CurrentModemModel(), c.code);
        EXPECT_EQ(RxFaultText("3").text, c.rx3) << c.code;
    }
}

} // namespace
} // namespace kestro
