// The modem screens the program opens after identification: the 450 family's
// screen with the identity it was given, the 410 and 5120 screen, and both close
// through their own close so a reply in flight is awaited.
#include <gtest/gtest.h>

#include "app/detail_screens.h"
#include "protocol/identification.h"
#include "screens/modem450/modem410.h"
#include "screens/modem450/modem450.h"
#include "tests/common/scripted_dialogs.h"
#include "tests/common/recording_link.h"

namespace kestro {
namespace {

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
        DetailRequest req;
        req.kind = ModemKindFor(c.eid);
        req.unitName = "Modem 1, Local end";
        req.address = "1200";
        req.identity = std::string(c.eid).substr(1);
        req.linkId = "LAGOS-2";
        auto screen = make(req);
        ASSERT_NE(screen, nullptr) << c.eid;
        EXPECT_EQ(dynamic_cast<TDetailModem*>(screen.get()) != nullptr, c.is410) << c.eid;
        auto* modem = dynamic_cast<TDetail450T*>(screen.get());
        ASSERT_NE(modem, nullptr) << c.eid;
        EXPECT_EQ(modem->Site().identity, req.identity);
        ASSERT_TRUE(screen->OnCloseQuery);
        EXPECT_FALSE(screen->OnCloseQuery()) << "the screen closes itself once the line is idle";
        EXPECT_EQ(modem->PendingState, "EXITMODAL");
    }
}

} // namespace
} // namespace kestro
