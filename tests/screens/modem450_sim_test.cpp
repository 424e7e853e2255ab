// End to end: the 450-family and 410 screens over the real serial layer,
// against the demo station's simulated modems behind a pseudo-terminal.
#include "screens/modem450/modem410.h"
#include "screens/modem450/modem450.h"
#include "support/files.h"
#include "tests/screens/sim_line.h"

namespace kestro::test {
namespace {

using Modem450OnSimulator = OnSimulator<TDetail450T>;

// Only the link, identity, distant-end and pair fields are set here; unlike the fixture's Site, no
// configChanged or changeMade callbacks are wired, so nothing outside the screen hears of changes
// made on the simulator.
UnitSite SiteOf(const std::string& linkId, const std::string& identity, bool distant = false, bool pair = false)
{
    UnitSite site;
    site.linkId = linkId;
    site.identity = identity;
    site.distantEnd = distant;
    site.pair = pair;
    return site;
}

// Walks the views of one simulated unit in the order a user would: status, configuration with a
// write and a read-back, the event log saved to a new file, then the utilities' clock, a memory
// store and load, and a switchover. Every click waits first on StateName and Step, so no click
// lands on a read that is still running.
TEST_F(Modem450OnSimulator, AllViewsOfASimulated450T)
{
    screen = std::make_unique<TDetail450T>(*comms, dialogs, "Modem 1, Local end", "1200",
                                           SiteOf("LAGOS-2", "5450110000", false, true));
    screen->FormActivate();
    auto& s = *screen;
    // PLI? is among the last queries of a status round, so waiting for StaPLI to be filled waits
    // out one whole first pass.
    ASSERT_TRUE(RunUntil([&] { return s.StateName == "STATUS2" && !s.StaPLI.Caption.empty(); }));
    // The caption is the site's link name followed by the variant text that the identity decodes
    // to.
    EXPECT_EQ(s.Caption, "Detail of Modem 1, Local end, link: LAGOS-2       QRV-450T, 70 MHz IF band, Turbo Codec installed");
    EXPECT_EQ(s.CircuitID2.Caption.rfind("LAGOS-KANO 1M DATA", 0), 0u) << s.CircuitID2.Caption;
    EXPECT_EQ(s.UnitFault.Caption, "OK");
    EXPECT_EQ(s.Redundancy.Caption, "On line");
    // Label54 stays empty while no request has timed out.
    EXPECT_EQ(s.Label54.Caption, "") << "no time-outs";

    // Configuration: read, and a change the unit takes.
    s.BtnConfigModClick();
    ASSERT_TRUE(RunUntil([&] { return s.StateName == "CONFIG" && s.Step == TDetail450T::CfgIdle && !s.Busy; }));
    // Frequencies show as eight characters with four decimals and a leading pad, so "65.5" entered
    // below reads back as " 65.5000".
    EXPECT_EQ(s.TxFreq.Text, " 64.0000");
    EXPECT_FALSE(s.Locked);
    // OnEnter followed by OnExit acts like the user leaving the edit; the write goes out on exit
    // and the state moves to SETCONFIG.
    s.TxFreq.OnEnter();
    s.TxFreq.Text = "65.5";
    s.TxFreq.OnExit();
    ASSERT_TRUE(RunUntil([&] { return s.StateName == "SETCONFIG" && s.Step == TDetail450T::CfgIdle && !s.Busy; }));
    // Reading again shows the value the unit now holds, not just what was typed into the edit.
    s.BtnConfigModClick();
    ASSERT_TRUE(RunUntil([&] { return s.StateName == "CONFIG" && s.Step == TDetail450T::CfgIdle && !s.Busy; }));
    EXPECT_EQ(s.TxFreq.Text, " 65.5000") << "read back from the unit";

    // Logs: the events into a new file, the unit's log cleared.
    s.BtnViewLogClick();
    ASSERT_TRUE(RunUntil([&] { return s.StateName == "READLOG" && s.Step == TDetail450T::LogIdle; }));
    ASSERT_TRUE(s.BtnReadEvLog.Enabled) << s.NlogLines.Caption;
    const std::string path = folder.file("m450-events.txt");
    // The faked file dialog returns this path when the new data file is chosen.
    dialogs.files = {path};
    // Chooses the events log, then a new file, and only then reads, so the read has both a source
    // and a destination.
    s.BtnReadEvLogClick();
    s.BtnNewDataFileClick();
    s.BtnReadLogClick();
    ASSERT_TRUE(RunUntil([&] { return s.Label3.Caption == "Reading Events Log completed" && s.Step == TDetail450T::LogIdle; }));
    std::string content, error;
    ASSERT_TRUE(ReadFile(path, content, error)) << error;
    // The log written to the file must carry a line with the unit's address and the simulated
    // event date.
    EXPECT_NE(content.find("1200  05 Mar 2024"), std::string::npos) << content;
    EXPECT_EQ(s.Label19.Caption, "Event Log data stored in " + path);

    // Utilities: the clock is read and set; a memory stored and loaded; a switchover.
    s.BtnUtilitiesClick();
    ASSERT_TRUE(RunUntil([&] { return s.Label66.Caption.find(':') != std::string::npos; }));
    s.BtnSetModTimeClick();
    ASSERT_TRUE(RunUntil([&] { return s.Label80.Caption == "Time set OK"; }));
    EXPECT_EQ(s.Label89.Caption, "Date set OK");
    // ItemIndex 5 picks memory location 5, as the confirmation text checks.
    s.MemConfigListBox.ItemIndex = 5;
    s.BtnStoreMemClick();
    ASSERT_TRUE(RunUntil([&] { return s.Label90.Caption == "Current config now stored in memory 5"; }));
    // The store has to finish and the screen return to UTILITIES before a load may start.
    ASSERT_TRUE(RunUntil([&] { return s.StateName == "UTILITIES"; }));
    s.BtnLoadMemClick();
    ASSERT_TRUE(RunUntil([&] { return s.StateName == "LOADSTMEM" && s.Step == TDetail450T::MemOperator; }));
    // The load preview lists the stored Tx frequency on its third line: the 65.5 MHz written
    // earlier.
    EXPECT_EQ(s.MemoTX.Lines[2], " 65.5000 MHz");
    s.BtnProceedLoadClick();
    ASSERT_TRUE(RunUntil([&] { return s.Label90.Caption == "Unit re-configured using memory location 5"; }));
    // Switchover is only offered once BtnForceSwitch is enabled again after the load.
    ASSERT_TRUE(RunUntil([&] { return s.StateName == "UTILITIES" && s.BtnForceSwitch.Enabled; }));
    s.BtnForceSwitchClick();
    ASSERT_TRUE(RunUntil([&] { return !s.Label64.Caption.empty(); }));
    EXPECT_EQ(s.Label64.Caption, "Switchover command acknowledged");
}

// A distant-end, receive-only unit: the transmit box stays hidden and a receive-frequency change
// runs with no time-out and exactly one dialog.
TEST_F(Modem450OnSimulator, ASimulated450RIsReadAndConfigured)
{
    screen = std::make_unique<TDetail450T>(*comms, dialogs, "Modem 1, Distant end", "1504",
                                           SiteOf("NAIROBI-1", "0450120000", true));
    screen->FormActivate();
    auto& s = *screen;
    ASSERT_TRUE(RunUntil([&] { return s.StateName == "STATUS2" && !s.TXO.Caption.empty(); }));
    EXPECT_FALSE(s.TxBox.Visible);
    s.BtnConfigModClick();
    ASSERT_TRUE(RunUntil([&] { return s.StateName == "CONFIG" && s.Step == TDetail450T::CfgIdle && !s.Busy; }));
    EXPECT_EQ(s.RxFreq.Text, " 70.0000");
    EXPECT_NE(s.BoxLNB.ItemIndex, -1);
    EXPECT_FALSE(s.Locked);
    // The single queued Yes answers the one dialog that the change raises.
    dialogs.answers = {ui::Answer::Yes};
    s.RxFreq.OnEnter();
    s.RxFreq.Text = "71";
    s.RxFreq.OnExit();
    ASSERT_TRUE(RunUntil([&] { return s.StateName == "SETCONFIG" && s.Step == TDetail450T::CfgIdle && !s.Busy; }));
    EXPECT_EQ(s.Label54.Caption, "");
    EXPECT_EQ(dialogs.messages.size(), 1u);
}

// After changes accepted and declined in any order, the configuration the
// screen shows is what a fresh read of the simulated unit shows.
TEST_F(Modem450OnSimulator, TheScreenShowsWhatTheUnitHoldsAfterAnyChanges)
{
    // Opens the distant end at address 1204 on the same link as the first test.
    screen = std::make_unique<TDetail450T>(*comms, dialogs, "Modem 1, Distant end", "1204",
                                           SiteOf("LAGOS-2", "5450110000", true));
    screen->FormActivate();
    auto& s = *screen;
    ASSERT_TRUE(RunUntil([&] { return s.StateName == "STATUS2" && !s.TXO.Caption.empty(); }));
    s.BtnConfigModClick();
    // Each change opens a dialog, so idle also waits for no pending confirmation and no open
    // message box. Only then does the next change start.
    const auto idle = [&] {
        return RunUntil([&] {
            return Contains(s.StateName, "CONFIG") && s.Step == TDetail450T::CfgIdle && !s.Busy && !s.ConfirmPending
                   && !dialogs.MessageOpen();
        });
    };
    ASSERT_TRUE(idle());
    ASSERT_FALSE(s.Locked);
    // Joins every field touched below, plus the five masks as a run of 1s and 0s, into one string
    // that can be compared before and after a fresh read.
    const auto shown = [&] {
        std::string v = s.TxFreq.Text + "|" + s.RxSweep.Text + "|" + s.ConfAPPc.Text + "|" + s.TxFECtype.Text() + "|"
                        + s.TxMod.Text() + "|" + s.TxFECrate.Text() + "|" + s.TxDataRate.Text + "|"
                        + s.ConfAPPa.Text() + s.ConfAPPd.Text() + "|";
        for (auto* m : {&s.MaskTxAIS, &s.MaskRxAGC, &s.MaskBuffer, &s.MaskRxAIS, &s.MaskEbNo}) v += m->Checked ? '1' : '0';
        return v;
    };
    // The answer is queued before the pick, so the dialog raised inside OnChange finds it.
    const auto choose = [&](ui::ComboBox& list, int index, ui::Answer answer) {
        dialogs.answers = {answer};
        list.OnEnter();
        list.ItemIndex = index;
        list.OnChange();
    };
    // The box is flipped before OnClick, just as a real click changes Checked before its handler
    // runs.
    const auto click = [&](ui::CheckBox& box, ui::Answer answer) {
        dialogs.answers = {answer};
        box.Checked = !box.Checked;
        box.OnClick();
    };
    // Accepting two toggles leaves RxAIS as it started, which the final comparison then confirms
    // against the unit.
    click(s.MaskRxAIS, ui::Answer::Yes);
    ASSERT_TRUE(idle());
    click(s.MaskRxAIS, ui::Answer::Yes); // ticked back
    ASSERT_TRUE(idle());
    // Entering and leaving with no edit is one more step that must leave the shown configuration
    // equal to the unit's.
    s.RxSweep.OnEnter();
    s.RxSweep.OnExit();
    // A declined pick must fall back to what the unit holds.
    choose(s.ConfAPPd, 9, ui::Answer::No);
    ASSERT_TRUE(idle());
    choose(s.ConfAPPa, 1, ui::Answer::Yes);
    ASSERT_TRUE(idle());
    choose(s.TxFECtype, 4, ui::Answer::No); // a Turbo coding declined
    ASSERT_TRUE(idle());
    const std::string before = shown();
    s.BtnConfigModClick();
    ASSERT_TRUE(RunUntil([&] { return s.StateName == "CONFIG" && s.Step == TDetail450T::CfgIdle && !s.Busy; }));
    EXPECT_EQ(before, shown());
    // The accepted ConfAPPa pick, index 1, must survive the re-read.
    EXPECT_EQ(s.ConfAPPa.Text(), " Generate TX alarm");
}

// Both addresses use the other screen class. Address 1400 opens as one of a pair and must report a
// model name different from that of 1300.
TEST_F(Modem450OnSimulator, ASimulated410And5120)
{
    for (const char* address : {"1300", "1400"}) {
        auto modem = std::make_unique<TDetailModem>(*comms, dialogs, "Modem 1, Local end", address,
                                                    SiteOf("LAGOS", "", false, std::string(address) == "1400"));
        auto* s = modem.get();
        screen = std::move(modem);
        screen->FormActivate();
        ASSERT_TRUE(RunUntil([&] { return s->StateName == "STATUS2" && !s->TXO.Caption.empty(); })) << address;
        EXPECT_EQ(s->ModelNo.Caption, std::string(address) == "1300" ? "QRV-410" : "DUV-5120");
        s->BtnConfigModClick();
        // On this screen a configuration read ends in SETCONFIG rather than CONFIG.
        ASSERT_TRUE(RunUntil([&] { return s->StateName == "SETCONFIG" && s->Step == TDetail450T::CfgIdle && !s->Busy; }));
        EXPECT_FALSE(s->Locked) << address;
        s->TxDataRate.OnEnter();
        s->TxDataRate.Text = "256";
        s->TxDataRate.OnExit();
        // StepRequest must also be back at 0, so the write started by OnExit has been fully
        // handled before the refusal text is checked.
        ASSERT_TRUE(RunUntil([&] { return s->Step == TDetail450T::CfgIdle && !s->Busy && s->StepRequest == 0; }));
        EXPECT_NE(s->Label54.Caption, "Command was not accepted, re-reading from unit...") << address;
        s->BtnConfigModClick();
        ASSERT_TRUE(RunUntil([&] { return s->StateName == "SETCONFIG" && s->Step == TDetail450T::CfgIdle && !s->Busy; }));
        // Data rates read back with three decimals and a leading pad: "256" becomes " 256.000".
        EXPECT_EQ(s->TxDataRate.Text, " 256.000") << address;
    }
}

} // namespace
} // namespace kestro::test
