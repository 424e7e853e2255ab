// End to end: the ORNA screen over the real serial layer, against a simulated
// ORNA of the demo station behind a pseudo-terminal.

#include "screens/transceiver/orna.h"
#include "tests/screens/sim_line.h"
#include "support/files.h"

namespace kestro::test {
namespace {

// The screen keeps its data file from one opening to the next: each test starts without one.
class OrnaOnSimulator : public OnSimulator<TDetailOrna> {
protected:
    void SetUp() override
    {
        OnSimulator::SetUp();
        TDetailOrna::DataFileName().clear();
    }
};

TEST_F(OrnaOnSimulator, ReadsAllViewsOfASimulatedOrna)
{
    UnitSite site;
    site.linkId = "LAGOS-ABUJA";
    site.pair = true; // 1102 and 1103 serve the local end of link 1
    screen = std::make_unique<TDetailOrna>(*comms, dialogs, "Transceiver 1, Local", "1102", site);
    screen->FormActivate();

    // The full first pass, then back to the status loop.
    ASSERT_TRUE(RunUntil([&] { return screen->UpHigh != 0 && screen->StaMUT.Visible && screen->Step == 23; }));
    auto& s = *screen;
    EXPECT_EQ(s.Caption, "Detail of ORNA   Transceiver 1, Local, Link: LAGOS-ABUJA");
    EXPECT_NE(s.StaRET.Caption.find("ORNA"), std::string::npos) << s.StaRET.Caption;
    EXPECT_NE(s.StaRET.Caption.find("s/n OR0114502"), std::string::npos) << s.StaRET.Caption;
    EXPECT_EQ(s.StaCID.Caption, "LAGOS-ABUJA E1 TRUNK 1  ");
    EXPECT_EQ(s.StaUFQ.Caption, "5935.0 MHz");
    EXPECT_EQ(s.StaDFQ.Caption, "3960.0 MHz");
    EXPECT_EQ(s.StaONL.Caption, "On Line");
    EXPECT_TRUE(s.RedunBox.Visible);
    EXPECT_EQ(s.StaTXsw.Color, Colours::Lime);
    EXPECT_EQ(s.StaSFS.Color, Colours::Lime);
    EXPECT_GT(s.UpHigh, s.UpLow);
    EXPECT_GT(s.UpAttMax, 0);
    EXPECT_NE(s.M24Vs.Caption, "");
    EXPECT_EQ(s.Label54.Caption, "") << "no time-outs";

    // Configuration: a change the unit takes, read back by the status loop.
    s.BtnConfigClick();
    ASSERT_TRUE(RunToIdle(TDetailOrna::ConfigWait));
    EXPECT_TRUE(s.ConfigBox.Visible);
    s.UAT.OnEnter();
    s.UAT.Text = "12.30";
    s.UAT.OnExit();
    s.TimerModalBoxTimer(); // Yes
    ASSERT_TRUE(RunToIdle(TDetailOrna::ConfigWait));
    EXPECT_EQ(s.Instruction.Caption, "Click on a box to change the information");
    s.BtnStatusClick();
    ASSERT_TRUE(RunUntil([&] { return s.StaUAT.Caption == "12.25 dB"; }));

    // Utilities: the unit's clock is read.
    s.BtnUtilitiesClick();
    ASSERT_TRUE(RunUntil([&] { return s.Label66.Caption.find(':') != std::string::npos; }));
    ASSERT_TRUE(RunUntil([&] { return !s.Label57.Caption.empty(); }));
    EXPECT_TRUE(s.UtilitiesBox.Visible);
    EXPECT_TRUE(s.BtnForceSwitch.Enabled);
    EXPECT_EQ(s.Label57.Caption, "The redundancy controller is in Automatic mode");

    // Log: the unit's events into a new file, then the unit's log is cleared.
    s.BtnViewLogClick();
    ASSERT_TRUE(RunToIdle(0));
    EXPECT_EQ(s.NlogLines.Caption.rfind("Number of unread stored events: ", 0), 0u) << s.NlogLines.Caption;
    const std::string path = folder.file("orna-events.txt");
    dialogs.files = {path};
    s.BtnChooseFilenameClick();
    s.BtnNewDataFileClick();
    s.BtnReadUnitLogClick();
    ASSERT_TRUE(RunToIdle(605));
    EXPECT_EQ(s.Label3.Caption, "Reading log completed");
    std::string content, error;
    ASSERT_TRUE(ReadFile(path, content, error)) << error;
    EXPECT_NE(content.find("1102  "), std::string::npos) << content;
    EXPECT_FALSE(s.MemoLog.Lines.empty());

    s.BtnViewLogClick();
    ASSERT_TRUE(RunToIdle(0));
    EXPECT_EQ(s.NlogLines.Caption, "Number of unread stored events: 0");

    s.BtnCloseDetailClick();
    ASSERT_TRUE(RunUntil([&] { return s.CloseRequested; }, 200));
    EXPECT_EQ(s.Result, ui::ModalResult::OK);
}

} // namespace
} // namespace kestro::test
