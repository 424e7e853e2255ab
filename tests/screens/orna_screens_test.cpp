// The ORNA screen as real widgets: every view built from the layout without
// complaints, nothing squeezed below its natural size, and, when
// KESTRO_SCREENSHOTS names a folder, a picture of each view saved there as
// orna-<view>.png.
#include <QApplication>

#include "tests/screens/orna_fixture.h"
#include "tests/screens/widget_check.h"

namespace kestro::test {
namespace {

class OrnaScreens : public OnWidgets<OrnaFixture> {
protected:
    void SetUp() override
    {
        OrnaFixture::SetUp();
        SetUpWidgets("orna");
        // A pair's on-line unit with a few alarms, so that every kind of field shows.
        link.answers["CAS?"] = "=00000000000001000X";
        link.answers["TNA?"] = "=03";
        const auto record = [](std::string text, const std::string& hhmmss) {
            text.resize(13, ' ');
            return text + " " + hhmmss + " 031424,";
        };
        const std::string empty = "0" + std::string(26, ' ') + ",";
        link.sequences["LNA?"] = {"=5" + record("Power on", "063000") + record("Fan fault", "101502")
                                      + record("Fan fault clr", "101547") + empty + empty,
                                  "*"};
    }

    void Build()
    {
        screen = std::make_unique<TDetailOrna>(link, dialogs, "Transceiver 1, Local", "1102", AsOpenedFromTheStation(Site(false, true), "Transceiver 1 of link 1"));
        Show();
    }
};

TEST_F(OrnaScreens, EveryViewLaysOutCleanly)
{
    Build();
    EXPECT_TRUE(LayoutWarnings().isEmpty()) << LayoutWarnings().join("\n").toStdString();

    ASSERT_TRUE(Run([&] { return link.Count("CMS?") >= 2 && screen->Step == 23; }));
    screen->BtnMaintClick();
    window->binder().Push();
    Check("status");

    screen->BtnConfigClick();
    ASSERT_TRUE(Run([&] { return screen->Step == TDetailOrna::ConfigWait && !screen->Busy; }));
    Check("configuration");

    screen->BtnUtilitiesClick();
    ASSERT_TRUE(Run([&] { return !screen->Label57.Caption.empty() && !screen->Busy; }))
        << "step " << screen->Step << " after " << link.Last();
    screen->OffsetListBox.ItemIndex = 22; // "+1"
    screen->OffsetPart.ItemIndex = 1;     // "+1/2"
    screen->BtnSetTimeDateClick();
    ASSERT_TRUE(Run([&] { return screen->Label80.Caption == "Time set OK" && !screen->Busy; }));
    ASSERT_TRUE(Run([&] { return screen->Label66.Caption.find(':') != std::string::npos && !screen->Busy; }));
    EXPECT_TRUE(screen->Label79.Visible);
    Check("utilities");

    screen->BtnViewLogClick();
    ASSERT_TRUE(Run([&] { return screen->Step == 0 && !screen->Busy; }));
    StartLogDownload(folder.file("events.txt"));
    ASSERT_TRUE(Run([&] { return screen->Step == 605 && !screen->Busy; }));
    Check("log");
}

} // namespace
} // namespace kestro::test
