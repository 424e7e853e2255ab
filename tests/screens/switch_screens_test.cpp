// The switch screen as real widgets: every view built from the layout without
// complaints, nothing squeezed below its natural size, and, when
// KESTRO_SCREENSHOTS names a folder, a picture of each view saved there as
// switch-<view>.png.
#include <QApplication>

#include "tests/screens/switch_fixture.h"
#include "tests/screens/widget_check.h"

namespace kestro::test {
namespace {

class SwitchScreens : public OnWidgets<SwitchFixture> {
protected:
    void SetUp() override
    {
        SwitchFixture::SetUp();
        SetUpWidgets("switch");
        // A supply alarm and every kind of interface, so that every colour shows.
        link.answers["FLT?"] = "=0000001000000";
        link.answers["AMQ?"] = "=3333321000";
        link.answers["ACT?"] = "=1111000000";
        link.answers["CST?1"] = "=111110000000010510";
        const std::string empty = std::string(15, '0') + ",";
        link.sequences["RNE?"] = {"=3F32140324101502,C32140324101547,FR1140324111111," + empty + empty, "*"};
    }

    void Build()
    {
        screen = std::make_unique<TDetailSwitch>(link, dialogs, "switch 1", "1000", AsOpenedFromTheStation(Site(), "switch 1", false));
        Show();
    }
};

TEST_F(SwitchScreens, EveryViewLaysOutCleanly)
{
    Build();
    EXPECT_TRUE(LayoutWarnings().isEmpty()) << LayoutWarnings().join("\n").toStdString();

    ASSERT_TRUE(Run([&] { return link.Count("LRS?") >= 2 && !screen->Busy; }));
    Check("status");

    screen->BtnConfigClick();
    ASSERT_TRUE(Run([&] { return screen->Step == TDetailSwitch::ConfigWait && !screen->Busy; }));
    Check("configuration");

    screen->BtnUtilitiesClick();
    ASSERT_TRUE(Run([&] { return screen->Label66.Caption.find(':') != std::string::npos && !screen->Busy; }));
    screen->MemConfigListBox.ItemIndex = 1;
    screen->BtnLoadMemClick();
    ASSERT_TRUE(Run([&] { return screen->BtnProceedLoad.Visible && !screen->Busy; }));
    Check("utilities");

    screen->BtnViewLogClick();
    ASSERT_TRUE(Run([&] { return screen->Step == 0 && !screen->Busy; }));
    StartLogDownload(folder.file("events.txt"));
    ASSERT_TRUE(Run([&] { return screen->Step == 605 && !screen->Busy; }));
    Check("log");
}

} // namespace
} // namespace kestro::test
