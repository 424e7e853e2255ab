// The 450 and 410 screens as real widgets: every view built from the layout
// without complaints and nothing squeezed, with pictures of each view when
// KESTRO_SCREENSHOTS names a folder.
#include "screens/modem450/modem410.h"
#include "tests/screens/modem450_fixture.h"
#include "tests/screens/widget_check.h"

namespace kestro::test {
namespace {

class Modem450Screens : public OnWidgets<Modem450Fixture> {
protected:
    bool modem410 = false;
    void Make(UnitSite site) override
    {
        if (modem410) {
            site.identity.clear();
            screen = std::make_unique<TDetailModem>(link, dialogs, "Modem 1, Local end", "1300", std::move(site));
        } else {
            screen = std::make_unique<TDetail450T>(link, dialogs, "Modem 1, Local end", "1200", std::move(site));
        }
    }
    // Views that grew while shown take a few rounds of events to lay out again.
    void Settle()
    {
        for (int i = 0; i < 3; ++i) {
            window->binder().Push();
            QApplication::processEvents();
        }
    }
    void Views(const char* name, UnitSite site)
    {
        SetUpWidgets(name);
        link.sequences["RNE?"] = {"=2F12050301140322,I42050301140500,", "*"};
        link.answers["CST?4"] = link.answers["MGC?"];
        Make(AsOpenedFromTheStation(std::move(site), "Modem 1 of link 1"));
        Show();
        EXPECT_TRUE(LayoutWarnings().isEmpty()) << LayoutWarnings().join("\n").toStdString();
        auto& s = *screen;
        ASSERT_TRUE(Run([&] { return s.StateName == "STATUS2" && link.Count("TXO?") >= 2 && !s.Busy; }));
        Settle();
        Check("status");

        s.BtnConfigModClick();
        ASSERT_TRUE(Run([&] { return Contains(s.StateName, "CONFIG") && s.Step == TDetail450T::CfgIdle && !s.Busy; }));
        Settle();
        Check("configuration");
        if (s.BtnSwopAUPCunit.Visible) {
            // The gap between the Receive box and what stands to its right.
            const auto gap = [&](const char* right) {
                const QWidget* rx = window->binder().widget("RxBox");
                return window->binder().widget(right)->mapTo(window.get(), QPoint(0, 0)).x()
                       - rx->mapTo(window.get(), QPoint(rx->width(), 0)).x();
            };
            const int unitGap = gap("UnitBox");
            s.BtnSwopAUPCunitClick();
            window->binder().Push();
            Settle();
            Check("configuration-aupc");
            // The AUPC parameters take the Unit box's place, so the window does not
            // widen by a whole column and the Transmit and Receive boxes stay put.
            EXPECT_EQ(gap("AUPCdisplaybox"), unitGap);
            s.BtnSwopAUPCunitClick();
        }

        s.BtnUtilitiesClick();
        ASSERT_TRUE(Run([&] { return s.Label66.Caption.find(':') != std::string::npos && !s.Busy; }));
        s.MemConfigListBox.ItemIndex = 4;
        s.BtnLoadMemClick();
        ASSERT_TRUE(Run([&] { return s.StateName == "LOADSTMEM" && s.Step == TDetail450T::MemOperator; }));
        Settle();
        Check("utilities");
        s.BtnCancelLoadClick();

        s.BtnViewLogClick();
        ASSERT_TRUE(Run([&] { return s.StateName == "READLOG" && (s.Step == TDetail450T::LogIdle || s.Step == 3) && !s.Busy; }));
        dialogs.files = {folder.file("log.txt")};
        if (modem410) s.BtnChooseFilenameClick();
        else s.BtnReadEvLogClick();
        s.BtnNewDataFileClick();
        s.BtnReadLogClick();
        ASSERT_TRUE(Run([&] { return Contains(s.Label3.Caption, "completed") && !s.Busy; }));
        Settle();
        Check("logs");
    }
};

TEST_F(Modem450Screens, A450TWithTurboAndCim)
{
    link.answers["RED?"] = "=1";
    Views("m450t", Site("7450110000"));
}

TEST_F(Modem450Screens, A450R)
{
    std::string cfg = Config450();
    cfg[58] = ' ';
    link.answers["MGC?"] = "=" + cfg;
    Views("m450r", Site("2450120000"));
}

TEST_F(Modem450Screens, A410)
{
    modem410 = true;
    link.answers["EID?"] = "=0410100000";
    link.answers["FLT?"] = "=0000";
    link.answers["MGC?"] = "=" + Config410();
    Views("m410", Site(""));
}

} // namespace
} // namespace kestro::test
