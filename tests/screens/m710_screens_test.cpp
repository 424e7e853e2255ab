// The 710 screen as real widgets: every view built from the layout without
// complaints, nothing squeezed below its natural size, and, when
// KESTRO_SCREENSHOTS names a folder, a picture of each view saved there as
// 710-<view>.png.
#include <QApplication>

#include "tests/screens/m710_fixture.h"
#include "tests/screens/widget_check.h"

namespace kestro::test {
namespace {

// Each test builds the screen on live widgets; SetUp primes the link's answers so every view has
// readings, log entries and a stored memory to show.
class M710Screens : public OnWidgets<M710Fixture> {
protected:
    void SetUp() override
    {
        M710Fixture::SetUp();
        SetUpWidgets("710");
        // Overrides the fault answer, so the status picture shows this fault word.
        link.answers["FLT?"] = "=007500";
        // One batch of log entries, then a refusal. The refusal ends the events download that the
        // logs view is pictured after.
        link.sequences["RNE?"] = {"=3" "I41140324063000," "F27140324101502," "C27140324101547," +
                                      std::string(15, '0') + "," + std::string(15, '0') + ",",
                                  "*"};
        link.answers["MGC?3"] = "=" + M710Body();
        link.answers["DNI?3"] = "=" + M710Dni();
    }

    void Build()
    {
        screen = std::make_unique<TDetail710>(link, dialogs, "Modem 1, Local end", "1100", AsOpenedFromTheStation(Site(), "Modem 1 of link 1"));
        Show();
    }
};

TEST_F(M710Screens, EveryViewLaysOutCleanly)
{
    Build();
    // Any layout complaint gathered while building fails the test here, with every complaint
    // joined into the message.
    EXPECT_TRUE(LayoutWarnings().isEmpty()) << LayoutWarnings().join("\n").toStdString();

    // PLI? is the last reading of the first status read. The status view is therefore pictured
    // only after every reading has been shown.
    ASSERT_TRUE(Run([&] { return link.Count("PLI?") >= 1 && !screen->Busy; }));
    Check("status");
    screen->BtnFactoryClick();
    window->binder().Push();
    Check("status-options");
    screen->BtnFactoryHide.OnClick();

    screen->BtnConfigModClick();
    ASSERT_TRUE(Run([&] { return screen->StateName == "CONFIG" && screen->Step == TDetail710::ConfigIdle && !screen->Busy; }));
    screen->BtnDNIClick();
    window->binder().Push();
    Check("configuration");
    // The boxes that take turns with the Clocks and Unit boxes.
    screen->BtnBkwdClick();
    screen->BtnSwopAUPCunitClick();
    window->binder().Push();
    Check("configuration-bkwd-aupc");
    screen->BtnBkwdClick();
    screen->BtnSwopAUPCunitClick();

    screen->BtnUtilitiesClick();
    ASSERT_TRUE(Run([&] { return screen->StateName == "UTILITIES" && screen->Label66.Caption.find(':') != std::string::npos; }));
    screen->OffsetListBox.Select("+1");
    // Memory 3 is the one primed in SetUp. The picture is taken once its confirm button shows.
    screen->MemConfigListBox.ItemIndex = 3;
    screen->BtnLoadMemClick();
    ASSERT_TRUE(Run([&] { return screen->BtnProceedLoad.Visible; }));
    Check("utilities");

    screen->BtnCancelLoadClick();
    screen->BtnViewLogClick();
    ASSERT_TRUE(Run([&] { return screen->StateName == "READLOG" && screen->Step == 6 && !screen->Busy; }));
    // The file box will hand back this path. Choosing a new data file then lets the read run to
    // the end of the primed events.
    dialogs.files = {folder.file("events.txt")};
    screen->BtnReadEvLogClick();
    screen->LogFiles.BtnNewDataFile.OnClick();
    screen->BtnReadModemLogClick();
    ASSERT_TRUE(Run([&] { return screen->Label3.Caption == "Reading Events Log completed" && screen->Step == 6; }));
    Check("logs");
}

} // namespace
} // namespace kestro::test
