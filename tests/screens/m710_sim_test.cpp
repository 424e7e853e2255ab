// End to end: the 710 screen over the real serial layer, against a simulated
// 710 of the demo station behind a pseudo-terminal.

#include "screens/modem710/modem710.h"
#include "tests/screens/sim_line.h"
#include "support/files.h"

namespace kestro::test {
namespace {

// The screen keeps its data file from one opening to the next: each test starts without one.
class M710OnSimulator : public OnSimulator<TDetail710> {
protected:
    void SetUp() override
    {
        OnSimulator::SetUp();
        TDetail710::DataFileName().clear();
    }
};

TEST_F(M710OnSimulator, AllFourViewsAgainstASimulated710)
{
    UnitSite site;
    site.linkId = "LAGOS-1";
    site.pair = true; // 1100 and 1101 are the local pair of link 1
    site.identity = "1710231100";
    site.deviceNumber = 1;
    int changes = 0;
    site.configChanged = [&changes] { ++changes; };
    screen = std::make_unique<TDetail710>(*comms, dialogs, "Modem 1, Local end", "1100", site);
    screen->FormActivate();
    auto& s = *screen;

    // Status: the first read, then the loop.
    ASSERT_TRUE(RunUntil([&] { return s.StateName == "STATUS2" && !s.StaPLI.Caption.empty(); }));
    EXPECT_EQ(s.CircuitID2.Caption, "LAGOS-ABUJA E1 TRUNK 1        ");
    EXPECT_EQ(s.StaLRS.Caption, "REMOTE");
    EXPECT_EQ(s.Redundancy.Caption, "On line");
    EXPECT_EQ(s.UnitFault.Caption, "OK");
    EXPECT_EQ(s.TXOsta.Caption, "On");
    EXPECT_EQ(s.Label54.Caption, "") << "no time-outs";

    // Configuration: a frequency change, read back from the unit.
    s.BtnConfigModClick();
    ASSERT_TRUE(RunUntil([&] { return s.StateName == "CONFIG" && s.Step == TDetail710::ConfigIdle && !s.Busy; }));
    EXPECT_EQ(s.TFQ.Text, " 62.0000");
    EXPECT_FALSE(s.Locked);
    s.TFQ.OnEnter();
    s.TFQ.Text = "63.5";
    s.TFQ.OnExit();
    ASSERT_TRUE(RunUntil([&] { return s.StateName == "SETCONFIG" && s.Step == TDetail710::ConfigIdle && !s.Busy; }));
    s.TFT.OnEnter();
    s.TFT.ItemIndex = 2;
    s.TFT.OnChange();
    ASSERT_TRUE(RunUntil([&] { return s.Step == TDetail710::ConfigIdle && !s.Busy && s.StepRequest == 0 &&
                                      s.HeldConfig().Text().size() > 20 && s.HeldConfig().Text()[17] == '2'; }));
    EXPECT_EQ(s.TFQ.Text, " 63.5000");
    EXPECT_EQ(s.TFT.Text(), " Viterbi + Reed-Sol");
    // The unit reports the change in its fault word; the status loop passes it on.
    s.BtnStatusModClick();
    ASSERT_TRUE(RunUntil([&] { return changes > 0; }));

    // Logs: the events into a new file; the unit's log is cleared.
    s.BtnViewLogClick();
    ASSERT_TRUE(RunUntil([&] { return s.StateName == "READLOG" && s.Step == 6 && !s.Busy; }));
    ASSERT_TRUE(s.BtnReadEvLog.Enabled) << s.NlogLines.Caption;
    const std::string path = folder.file("710-events.txt");
    dialogs.files = {path};
    s.BtnReadEvLogClick();
    ASSERT_TRUE(s.LogFiles.BoxNewDataFile.Visible);
    s.LogFiles.BtnNewDataFile.OnClick();
    s.BtnReadModemLogClick();
    ASSERT_TRUE(RunUntil([&] { return s.Label3.Caption == "Reading Events Log completed"; }));
    std::string content, error;
    ASSERT_TRUE(ReadFile(path, content, error)) << error;
    EXPECT_NE(content.find("1100  04 Mar 2024  10:15:02  RX traffic fault, Demodulator unlocked"), std::string::npos)
        << content;
    ASSERT_TRUE(RunUntil([&] { return s.Step == 6 && !s.Busy; }));
    EXPECT_EQ(s.NlogLines.Caption, "1 Events Log lines to read"); // the unit logged the clearing itself

    // Utilities: the clock, a memory stored and loaded back, a switchover.
    s.BtnUtilitiesClick();
    ASSERT_TRUE(RunUntil([&] { return s.Label66.Caption.find(':') != std::string::npos; }));
    s.BtnSetModTimeClick();
    ASSERT_TRUE(RunUntil([&] { return s.Label80.Caption == "Time set OK"; }));
    EXPECT_EQ(s.Label89.Caption, "Date set OK");

    s.MemConfigListBox.ItemIndex = 6;
    s.BtnStoreMemClick();
    ASSERT_TRUE(RunUntil([&] { return s.Label90.Caption == "Current config now stored in memory 6"; }));
    ASSERT_TRUE(RunUntil([&] { return s.StateName == "UTILITIES"; }));
    s.BtnLoadMemClick();
    ASSERT_TRUE(RunUntil([&] { return s.BtnProceedLoad.Visible; }));
    EXPECT_EQ(s.Label90.Caption, "Config present in memory location 6. Confirm load.");
    EXPECT_EQ(s.MemoTX.Lines.at(2), " 63.5000 MHz");
    s.BtnProceedLoadClick();
    ASSERT_TRUE(RunUntil([&] { return s.Label90.Caption == "Unit re-configured using memory location 6"; }, 3000));
    ASSERT_TRUE(RunUntil([&] { return s.StateName == "UTILITIES" && s.BtnForceSwitch.Enabled; }));

    s.BtnForceSwitchClick();
    ASSERT_TRUE(RunUntil([&] { return s.Label64.Caption == "Switchover command acknowledged"; }));
    // The partner is on line now: this unit may no longer switch.
    ASSERT_TRUE(RunUntil([&] { return !s.OnLine && !s.BtnForceSwitch.Enabled; }));

    s.BtnCloseDetailClick();
    ASSERT_TRUE(RunUntil([&] { return s.CloseRequested; }, 200));
    EXPECT_EQ(s.Result, ui::ModalResult::OK);
}

} // namespace
} // namespace kestro::test
