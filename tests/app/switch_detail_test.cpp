// A double click on a switch icon opens the switch's detail screen at once,
// with the main window hidden and its polling stopped until the screen closes.
#include "system/device_table.h"
#include "tests/app/main_window_fixture.h"

namespace kestro {
namespace {

using test::MainWindowTest;

// SetUp gives switch record 1 an address, a delay and a time-out, scripts the reply unit 1000
// makes to FLT, starts the polling on SUMSTATUSA and ticks three times, so the polling is under
// way before each test double-clicks. Switch 2 gets no address, and the test at 217 relies on
// that.
class SwitchDetailTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        auto& sw = top->Table[SwitchRecord(1)];
        sw.Modem1Addr = "1000";
        sw.DelayMs = "100";
        sw.TimeoutSec = "3";
        // The late-answer test at 193 clears this entry and then answers by hand through
        // link.Reply.
        units["1000"]["FLT"] = "=0000000000000";
        Start("SUMSTATUSA");
        Tick(3);
    }
};

TEST_F(SwitchDetailTest, ADoubleClickOpensTheSwitchScreenModally)
{
    // With no command outstanding, the screen opens at once. The request carries the address,
    // delay and time-out set in SetUp, the screen goes to dialogs as a modal screen, and the timer
    // and the window are turned off while it is up.
    top->Switch1.OnDblClick();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].kind, DetailKind::Switch);
    EXPECT_EQ(opened[0].unitName, "switch 1");
    EXPECT_EQ(opened[0].address, "1000");
    EXPECT_EQ(opened[0].delayMs, "100");
    EXPECT_EQ(opened[0].timeoutSec, "3");
    ASSERT_EQ(dialogs.modalScreens.size(), 1u);
    EXPECT_EQ(dialogs.modalScreens[0], top->DetailScreen().get());
    EXPECT_FALSE(top->Timer1.Enabled);
    EXPECT_FALSE(top->FormVisible);

    // This is set before the close so that the check at 188 shows the capture button's caption is
    // taken from the link's state when the screen closes.
    link.captureOn = true; // the operator turned capture on inside the screen
    dialogs.CloseModal(ui::ModalResult::OK);
    EXPECT_EQ(top->DetailScreen(), nullptr);
    EXPECT_TRUE(top->FormVisible);
    EXPECT_TRUE(top->Timer1.Enabled);
    // Closing the screen leaves a summary pending. The three ticks at 189 are what turn it into
    // the current state.
    EXPECT_EQ(top->Poll.Pending, PollState::Summary);
    EXPECT_EQ(top->BtnCaptureFile.Caption, CaptureButtonCaption(true));
    Tick(3);
    EXPECT_EQ(top->Poll.State, PollState::Summary);
}

TEST_F(SwitchDetailTest, TheScreenWaitsForTheCommandInFlight)
{
    // The polled switch answers late: its reply must still reach the summary.
    units["1000"]["FLT"] = "";
    // After these two ticks the switch's FLT command has been sent, and it stays unanswered
    // because of the cleared script.
    Tick(2);
    ASSERT_TRUE(top->Engine.Busy);
    ASSERT_TRUE(link.CommandOutstanding());
    top->Switch1.OnDblClick();
    EXPECT_TRUE(opened.empty());
    // The box shows that the click was taken and held, and the tick after it must still not open
    // the screen.
    EXPECT_TRUE(top->KeyPressedBox.Visible);
    Tick();
    EXPECT_TRUE(opened.empty()) << "opened while the switch's reply was still awaited";

    // The order is one tick to take the reply into the summary (Switch1 turns Lime), then one more
    // tick before the held double click opens the screen.
    link.Reply("1000", "FLT=0000000000000");
    Tick();
    EXPECT_FALSE(link.CommandOutstanding());
    EXPECT_EQ(top->Switch1.Color, Colours::Lime) << "the late answer was lost";
    EXPECT_TRUE(opened.empty());
    Tick();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].kind, DetailKind::Switch);
    EXPECT_FALSE(top->Timer1.Enabled);
}

TEST_F(SwitchDetailTest, ASwitchWithoutAnAddressIgnoresTheDoubleClick)
{
    const std::size_t sent = link.sent.size();
    // Both the icon and its label are tried. Neither may open a screen, show a message, stop the
    // timer or send a command, which is why the count of sent commands is taken beforehand.
    top->Switch2.OnDblClick();
    top->Switch2Lbl.OnDblClick();
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(dialogs.modalScreens.empty());
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(top->Timer1.Enabled);
    EXPECT_TRUE(top->FormVisible);
    EXPECT_EQ(link.sent.size(), sent);
}

TEST_F(SwitchDetailTest, WithoutASwitchScreenTheOperatorIsTold)
{
    // A factory that returns no screen makes the label's double click give exactly one message,
    // and the polling and the window are left as they were.
    top->MakeDetailScreen = [](const DetailRequest&) { return std::unique_ptr<ui::Screen>(); };
    top->Switch1Lbl.OnDblClick();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "This version of Kestro has no detail screen for the 1:N switch.");
    EXPECT_TRUE(top->Timer1.Enabled);
    EXPECT_TRUE(top->FormVisible);
}

} // namespace
} // namespace kestro
