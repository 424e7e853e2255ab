// End to end: the switch screen over the real serial layer, against the demo
// station's simulated switch 1000 behind a pseudo-terminal.

#include "screens/switch/uswitchd.h"
#include "tests/screens/sim_line.h"
#include "support/files.h"

namespace kestro::test {
namespace {

// The screen keeps its data file from one opening to the next: each test starts without one.
class SwitchOnSimulator : public OnSimulator<TDetailSwitch> {
protected:
    void SetUp() override
    {
        OnSimulator::SetUp();
        TDetailSwitch::DataFileName().clear();
    }
};

TEST_F(SwitchOnSimulator, ReadsChangesAndDrainsASimulatedSwitch)
{
    port.station().Control("event 1000 F32");
    port.station().Control("fault 1000 6 1"); // answer position 7
    screen = std::make_unique<TDetailSwitch>(*comms, dialogs, "switch 1", "1000");
    screen->FormActivate();
    auto& s = *screen;

    // The first pass, then the status loop in remote mode.
    ASSERT_TRUE(RunUntil([&] { return s.Remote && s.Step == 71 && !s.Busy; }));
    EXPECT_EQ(s.Caption, "Detail of a Vantrel Redundancy Switch, ULX-110, s/n 0001, software rev 2.05");
    EXPECT_EQ(s.StaLRS.Caption, " Remote Mode");
    EXPECT_EQ(s.StaOPM.Caption, " Automatic Operation");
    EXPECT_EQ(s.Act[0].Caption, "D");
    EXPECT_EQ(s.Act[6].Caption, "A");
    EXPECT_EQ(s.Act[7].Caption, "U");
    EXPECT_EQ(s.StaPSUa.Caption, "+12V PSU-A under");
    EXPECT_EQ(s.StaPSUa.Color, Colours::Red);
    EXPECT_EQ(s.StaNUE.Caption, "1");
    EXPECT_EQ(s.Label54.Caption, "") << "no time-outs";

    // Activate interface 7 from the Status view; the loop shows it active.
    s.ActClick(7);
    ASSERT_TRUE(RunUntil([&] { return s.Act[6].Caption == "D"; }));
    EXPECT_EQ(s.TMIact[6].Color, Colours::Lime);

    // Configuration: a hold-off the unit takes, then manual operation and a bridge change.
    s.BtnConfigClick();
    ASSERT_TRUE(RunToIdle(TDetailSwitch::ConfigWait));
    s.BKH.OnEnter();
    s.BKH.Text = "150";
    s.BKH.OnExit();
    EXPECT_EQ(s.Label54.Caption, "Note: value has been corrected to highest permitted");
    ASSERT_TRUE(RunToIdle(TDetailSwitch::ConfigWait));
    s.OPM.OnEnter();
    s.OPM.ItemIndex = 0;
    s.OPM.OnChange();
    ASSERT_TRUE(RunUntil([&] { return s.BBU.Enabled && s.Step == TDetailSwitch::ConfigWait && !s.Busy; }));
    s.BBUtm.OnEnter();
    s.BBUtm.ItemIndex = 2;
    s.BBUtm.OnChange();
    ASSERT_TRUE(RunUntil([&] { return !dialogs.messages.empty(); }));
    EXPECT_EQ(dialogs.LastText(), "Change Bridge/Backup mode to Bridging TM# 3. Comms may be affected.");
    ASSERT_TRUE(RunToIdle(TDetailSwitch::ConfigWait));
    s.BtnStatusClick();
    ASSERT_TRUE(RunUntil([&] { return s.StaBBU.Caption == " Bridging TM #3"; }));
    ASSERT_TRUE(RunUntil([&] { return s.StaBKH.Caption == "99" && !s.Busy; }));
    EXPECT_EQ(s.StaOPM.Caption, " Manual Operation");

    // Utilities: the clock, then the factory memory at location 1 is shown.
    s.BtnUtilitiesClick();
    ASSERT_TRUE(RunUntil([&] { return s.Label66.Caption.find(':') != std::string::npos; }));
    s.MemConfigListBox.ItemIndex = 1;
    s.BtnLoadMemClick();
    ASSERT_TRUE(RunUntil([&] { return s.BtnProceedLoad.Visible; }));
    EXPECT_EQ(s.Label90.Caption, "Config present in memory location 1. Confirm load.");
    EXPECT_EQ(s.MemPreview.Lines.at(1), "Operating mode : Automatic Operation");
    s.BtnProceedLoadClick();
    ASSERT_TRUE(RunUntil([&] { return s.Label90.Caption == "Modem re-configured using memory location 1"; }));

    // Log: the event into a new file.
    s.BtnViewLogClick();
    ASSERT_TRUE(RunToIdle(0));
    EXPECT_EQ(s.NlogLines.Caption, "Number of unread Log events: 1");
    const std::string path = folder.file("switch-events.txt");
    dialogs.files = {path};
    s.BtnChooseFilenameClick();
    s.BtnNewDataFileClick();
    s.BtnReadUnitLogClick();
    ASSERT_TRUE(RunToIdle(605));
    EXPECT_EQ(s.Label3.Caption, "Reading log completed");
    std::string content, error;
    ASSERT_TRUE(ReadFile(path, content, error)) << error;
    EXPECT_NE(content.find("Modem 3 fault 2"), std::string::npos) << content;

    // The loaded memory put the switch back into automatic operation.
    s.BtnStatusClick();
    ASSERT_TRUE(RunUntil([&] { return s.StaOPM.Caption == " Automatic Operation"; }));

    s.BtnCloseDetailClick();
    ASSERT_TRUE(RunUntil([&] { return s.CloseRequested; }, 200));
    EXPECT_EQ(s.Result, ui::ModalResult::OK);
}

} // namespace
} // namespace kestro::test
