// The ZEL screen as real widgets: both views built from the layout without
// complaints, nothing squeezed below its natural size, and, when
// KESTRO_SCREENSHOTS names a folder, a picture of each view saved there as
// zel-<view>.png.
#include <QApplication>

#include "tests/screens/zel_fixture.h"
#include "tests/screens/widget_check.h"

namespace kestro::test {
namespace {

class ZelScreens : public OnWidgets<ZelFixture> {
protected:
    void SetUp() override
    {
        ZelFixture::SetUp();
        SetUpWidgets("zel");
        // A few alarms, so that every kind of indicator shows.
        link.answers["CRS?"] = "=010222";
        link.answers["CDS?"] = "=0010";
        link.answers["CHS?"] = "=0000X";
    }

    void Build()
    {
        screen = std::make_unique<TDetailZel>(link, dialogs, "Transceiver 1, Local", "1302", AsOpenedFromTheStation(Site(), "Transceiver 1 of link 1", false));
        Show();
    }
};

TEST_F(ZelScreens, BothViewsLayOutCleanly)
{
    Build();
    EXPECT_TRUE(LayoutWarnings().isEmpty()) << LayoutWarnings().join("\n").toStdString();

    ASSERT_TRUE(Run([&] { return link.Count("CHS?") >= 2 && screen->Step == 23; }));
    Check("status");

    screen->BtnConfigClick();
    ASSERT_TRUE(Run([&] { return screen->Step == TDetailZel::ConfigWait && !screen->Busy; }));
    Check("configuration");
}

} // namespace
} // namespace kestro::test
