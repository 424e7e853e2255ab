// End to end: the ZEL screen over the real serial layer, against a simulated
// ZEL of the demo station behind a pseudo-terminal.

#include "screens/transceiver/zel.h"
#include "tests/screens/sim_line.h"

namespace kestro::test {
namespace {

using ZelOnSimulator = OnSimulator<TDetailZel>;

TEST_F(ZelOnSimulator, ReadsAndConfiguresASimulatedZel)
{
    UnitSite site;
    site.linkId = "LAGOS-ACCRA";
    screen = std::make_unique<TDetailZel>(*comms, dialogs, "Transceiver 1, Local", "1302", site);
    screen->FormActivate();

    // The whole first pass, then one more pass of the status loop.
    ASSERT_TRUE(RunUntil([&] { return screen->LOK.ItemIndex >= 0 && screen->Step == 23; }));
    ASSERT_TRUE(RunUntil([&] { return screen->Step == 41; }));
    ASSERT_TRUE(RunUntil([&] { return screen->Step == 23; }));
    auto& s = *screen;
    EXPECT_EQ(s.Caption, "Detail of ZEL-2000A   Transceiver 1, Local, Link: LAGOS-ACCRA");
    EXPECT_EQ(s.StaRET2.Caption, "HPA type: VTRL-SSPA");
    EXPECT_EQ(s.RET.Caption, "ZEL-2000A KU-BAND TX");
    EXPECT_EQ(s.StaCID.Caption, "LAGOS-ACCRA 256K        ");
    EXPECT_EQ(s.a1.Caption.size(), 7u);
    EXPECT_EQ(s.s1.Caption.size(), 9u);
    EXPECT_EQ(s.v1.Caption, "01.02.03");
    EXPECT_EQ(s.StaUFQ.Caption, "14250.0 MHz");
    EXPECT_EQ(s.StaDFQ.Caption, "11700.0 MHz");
    EXPECT_EQ(s.StaUAT.Caption, " 10.0 dB");
    EXPECT_EQ(s.StaAGC.Caption, "On");
    EXPECT_EQ(s.StaUMU.Caption, "On");
    EXPECT_EQ(s.StaREF.Caption, "128");
    EXPECT_EQ(s.StaSFS.Color, Colours::Lime);
    EXPECT_EQ(s.Det21.Caption, "Internal");
    EXPECT_EQ(s.Det22.Caption, "Osc: Warm");
    EXPECT_FALSE(s.Det24.Visible);
    EXPECT_EQ(s.Det31.Color, Colours::Lime);
    EXPECT_EQ(s.UpLow, 14000);
    EXPECT_EQ(s.UpHigh, 14500);
    EXPECT_EQ(s.DownAttMax, 20);
    EXPECT_EQ(s.LOK.Text(), " Off");
    EXPECT_EQ(s.Label54.Caption, "") << "no time-outs";

    // A change the unit takes, read back by the status loop.
    s.BtnConfigClick();
    ASSERT_TRUE(RunToIdle(TDetailZel::ConfigWait));
    EXPECT_TRUE(s.UpConfBox.Enabled);
    s.UFQ.OnEnter();
    s.UFQ.Text = "14321.6";
    s.UFQ.OnExit();
    s.TimerModalBoxTimer(); // Yes
    ASSERT_TRUE(RunToIdle(TDetailZel::ConfigWait));
    EXPECT_EQ(dialogs.LastText(), "Change Up Frequency to 14321.0 MHz. Comms may be affected.");
    EXPECT_EQ(s.Instruction.Caption, "Click on a box to change the information");
    EXPECT_EQ(s.UFQ.Text, " 14321.0");

    // In lock mode the unit refuses a change of attenuation (sent here past the
    // disabled box); the screen reads the unit's value back.
    s.LOK.OnEnter();
    s.LOK.ItemIndex = 1;
    s.LOK.OnChange();
    s.TimerModalBoxTimer(); // Yes
    ASSERT_TRUE(RunToIdle(TDetailZel::ConfigWait));
    EXPECT_FALSE(s.UpConfBox.Enabled);
    s.UAT.OnEnter();
    s.UAT.Text = "15";
    s.UAT.OnExit();
    s.TimerModalBoxTimer(); // Yes
    ASSERT_TRUE(RunUntil([&] { return s.Instruction.Caption == "Command was not accepted; parameter re-read from unit..."; }));
    ASSERT_TRUE(RunToIdle(TDetailZel::ConfigWait));
    EXPECT_EQ(s.UAT.Text, " 10.0");

    s.BtnCalLNAClick();
    ASSERT_TRUE(RunUntil([&] { return s.Label22.Caption == "Calibration point set"; }));

    s.BtnStatusClick();
    ASSERT_TRUE(RunUntil([&] { return s.StatusBox.Visible && s.StaUFQ.Caption == "14321.0 MHz"; }));

    s.BtnCloseDetailClick();
    ASSERT_TRUE(RunUntil([&] { return s.CloseRequested; }, 200));
    EXPECT_EQ(s.Result, ui::ModalResult::OK);
}

} // namespace
} // namespace kestro::test
