/*
 * Drives the switch-configuration editor TSwitchConfig against a DeviceTable through its controls'
 * event handlers, as an operator would, and checks both the records it writes and what its
 * controls show. The fixture replaces the editor's hooks with recorders that append a name to
 * calls, so the order of polling stops, restarts and redraws can be compared. Switch 1 edits
 * record 41 and switch 2 edits record 43. Each switch's ten boxes and its redundant-modem panel
 * take addresses in hundreds above the switch's own, and the tests follow those numbers into the
 * table.
 */
#include <gtest/gtest.h>

#include "support/support6.h"
#include "system/switch_config.h"

using namespace kestro;

namespace {

struct SwitchConfig : ::testing::Test {
    DeviceTable table;
    // Built on table, so every edit the editor makes is read back directly from the table's
    // records.
    TSwitchConfig sc{table};
    std::vector<std::string> calls;

    void SetUp() override
    {
        // Each hook pushes a fixed label; the captured pointer refers to a string literal, so it
        // stays valid for the whole test.
        auto note = [this](const char* what) { return [this, what] { calls.push_back(what); }; };
        sc.Hooks.StopPolling = note("stop");
        sc.Hooks.StartPolling = note("start");
        sc.Hooks.RedrawSummary = note("redraw");
        sc.Hooks.RecomputeSystemActive = note("recompute");
        sc.Hooks.GoToState = [this](PollState s) { calls.push_back(std::string("state ") + PollStateName(s)); };
        sc.Hooks.ShowSummary = [this](bool on) { calls.push_back(on ? "show summary" : "hide summary"); };
    }

    // Selects the item with exactly this text, leading space included, then runs the change
    // handler; a negative index from Select fails the helper.
    void ChooseAddress(const char* item)
    {
        ASSERT_GE(sc.SwitchAddrList.Select(item), 0) << item;
        sc.SwitchAddrList.OnChange();
    }
    // The editor reads, corrects and stores the value in OnExit, so setting Text alone would
    // change nothing in the table.
    static void Type(ui::Edit& box, const std::string& text)
    {
        box.Text = text;
        box.OnExit();
    }
};

} // namespace

TEST_F(SwitchConfig, EnterShowsTheSwitchRecord)
{
    // Record 43's empty Modem1Addr is why the list shows " Disable" and the details stay hidden.
    table[43].EndId = "Sw2";
    table[43].DelayMs = "80";
    table[43].TimeoutSec = "4";
    ASSERT_TRUE(sc.Enter(2));
    EXPECT_EQ(calls, (std::vector<std::string>{"stop", "hide summary"}));
    EXPECT_TRUE(sc.ConfigureSwitch.Visible);
    EXPECT_EQ(sc.ConfigureSwitch.Caption, "Edit Mode - Switch #2");
    EXPECT_EQ(sc.SwitchID.Text, "Sw2");
    EXPECT_EQ(sc.SwDlay.Text, "80");
    EXPECT_EQ(sc.SwTout.Text, "4");
    EXPECT_EQ(sc.SwitchAddrList.Items,
              (std::vector<std::string>{" Disable", " 0000  RS-232", " 1000", " 3000", " 5000", " 7000"}));
    EXPECT_EQ(sc.SwitchAddrList.Text(), " Disable");
    EXPECT_FALSE(sc.SwitchDetails.Visible);
    EXPECT_EQ(sc.BtnExitSwEdit.Caption, "&Exit Edit");
    // Every named control in the layout must be reachable through Find.
    for (const auto& p : sc.Layout())
        if (!p.control.empty()) { // empty: a spacer
            EXPECT_NE(sc.Find(p.control), nullptr) << p.control;
        }

    // A stored address selects its list item, with 0000 mapped to the RS-232 label, and any set
    // address shows the details.
    const std::pair<const char*, const char*> stored[] = {{"0000", " 0000  RS-232"}, {"5000", " 5000"}, {"7000", " 7000"}};
    for (const auto& [addr, item] : stored) {
        table[41].Modem1Addr = addr;
        ASSERT_TRUE(sc.Enter(1));
        EXPECT_EQ(sc.SwitchAddrList.Text(), item);
        EXPECT_TRUE(sc.SwitchDetails.Visible);
    }
    // Only switches 1 and 2 exist.
    EXPECT_FALSE(sc.Enter(0));
    EXPECT_FALSE(sc.Enter(3));
}

TEST_F(SwitchConfig, Switch2At3000DictatesTheModemAddresses)
{
    ASSERT_TRUE(sc.Enter(2));
    ChooseAddress(" 3000");
    EXPECT_EQ(table[43].Modem1Addr, "3000");
    EXPECT_TRUE(sc.SwitchDetails.Visible);
    for (int k = 1; k <= 10; ++k) {
        // Box k shows the switch address plus 100k: at 3000, box 10 is 4000 and the redundant
        // panel is 4100.
        EXPECT_EQ(sc.PanM(k).Caption, AddressToText(3000 + 100 * k)) << k;
        EXPECT_EQ(sc.PanM(k).Color, Colours::Green) << k;
    }
    EXPECT_EQ(sc.PanM(10).Caption, "4000");
    EXPECT_EQ(sc.RedMod.Caption, "4100");

    // Box k of switch 2 is link 10+k, whose local record is 2n-1: link 13 is record 25; Lime marks
    // a box in use.
    sc.PanM(3).OnClick(); // link 13
    EXPECT_EQ(table[25].Modem1Addr, "3300");
    EXPECT_EQ(sc.PanM(3).Color, Colours::Lime);

    sc.RedMod.OnClick();
    EXPECT_EQ(table[44].Modem1Addr, "4100");
    EXPECT_EQ(table[44].EndColour, Colours::Green);
    EXPECT_EQ(sc.RedMod.Color, Colours::Lime);
}

TEST_F(SwitchConfig, Rs232AddressDictatesTheLowestAddresses)
{
    ASSERT_TRUE(sc.Enter(1));
    // At 0000, the boxes run from 0100 to 1000 and the redundant panel is 1100.
    ChooseAddress(" 0000  RS-232");
    EXPECT_EQ(table[41].Modem1Addr, "0000");
    EXPECT_EQ(sc.PanM(1).Caption, "0100");
    EXPECT_EQ(sc.PanM(10).Caption, "1000");
    EXPECT_EQ(sc.RedMod.Caption, "1100");
}

TEST_F(SwitchConfig, DisablingM3ClearsTheWholeLink)
{
    table[41].Modem1Addr = "1000";
    // Records 5 and 6 are link 3's two ends; 1300, which is 1000+300, lights box 3.
    for (int n : {5, 6})
        for (Unit u : AllUnits) table[n].Addr(u) = "000" + std::to_string(static_cast<int>(u));
    table[5].Modem1Addr = "1300";
    ASSERT_TRUE(sc.Enter(1));
    EXPECT_EQ(sc.PanM(3).Color, Colours::Lime);
    sc.PanM(3).OnClick();
    for (int n : {5, 6})
        for (Unit u : AllUnits) EXPECT_TRUE(table[n].Addr(u).empty()) << n;
    EXPECT_EQ(sc.PanM(3).Color, Colours::Green);
}

TEST_F(SwitchConfig, ChangingTheAddressMovesTheModemsInUse)
{
    table[41].Modem1Addr = "1000";
    table[1].Modem1Addr = "1100";
    table[19].Modem1Addr = "2000";
    table[42].Modem1Addr = "2100";
    ASSERT_TRUE(sc.Enter(1));
    // Addresses in use keep their offset: 1100 becomes 5100, link 10's 2000 becomes 6000, and the
    // redundant 2100 becomes 6100, while link 2's unset record 3 stays empty.
    ChooseAddress(" 5000");
    EXPECT_EQ(table[1].Modem1Addr, "5100");
    EXPECT_EQ(table[19].Modem1Addr, "6000");
    EXPECT_TRUE(table[3].Modem1Addr.empty());
    EXPECT_EQ(table[42].Modem1Addr, "6100");
}

TEST_F(SwitchConfig, DisableClearsTheSwitchAndItsRedundantModem)
{
    table[43].Modem1Addr = "7000";
    table[43].EndColour = Colours::Red;
    table[44].Modem1Addr = "8100";
    table[44].Trans1Addr = "8102";
    table[21].Modem1Addr = "7100";
    ASSERT_TRUE(sc.Enter(2));
    // Clears record 43 and all of its redundant record 44 and greys record 43, but leaves link
    // 11's record 21 alone.
    ChooseAddress(" Disable");
    EXPECT_TRUE(table[43].Modem1Addr.empty());
    EXPECT_EQ(table[43].EndColour, Colours::Gray);
    EXPECT_TRUE(table[44].Modem1Addr.empty());
    EXPECT_TRUE(table[44].Trans1Addr.empty());
    EXPECT_EQ(table[21].Modem1Addr, "7100");
    EXPECT_FALSE(sc.SwitchDetails.Visible);
    sc.PanM(1).OnClick(); // no address: the boxes do nothing
    EXPECT_EQ(table[21].Modem1Addr, "7100");
}

TEST_F(SwitchConfig, RedundantModemOff)
{
    table[41].Modem1Addr = "1000";
    table[42].Modem1Addr = "2100";
    table[42].EndColour = Colours::Green;
    ASSERT_TRUE(sc.Enter(1));
    EXPECT_EQ(sc.RedMod.Color, Colours::Lime);
    // Clicking a lit redundant panel empties record 42 and greys it.
    sc.RedMod.OnClick();
    EXPECT_TRUE(table[42].Modem1Addr.empty());
    EXPECT_EQ(table[42].EndColour, Colours::Gray);
    EXPECT_EQ(sc.RedMod.Color, Colours::Green);
}

TEST_F(SwitchConfig, IdDelayAndTimeoutCorrection)
{
    ASSERT_TRUE(sc.Enter(1));
    Type(sc.SwitchID, "Switch number one");
    // Only the first 12 characters are kept.
    EXPECT_EQ(table[41].EndId, "Switch numbe");

    struct Case { ui::Edit* box; const char* typed; const char* stored; const char* label; };
    // Delays under 50 or unreadable become 50, and spaces are dropped; timeouts under 1 become 1;
    // a corrected value sets Label104, and an accepted one clears it.
    const Case cases[] = {
        {&sc.SwDlay, "20", "50", "Value was corrected"},
        {&sc.SwDlay, " 1 50", "150", ""},
        {&sc.SwDlay, "abc", "50", "Value was corrected"},
        {&sc.SwTout, "0", "1", "Value was corrected"},
        {&sc.SwTout, "-3", "1", "Value was corrected"},
        {&sc.SwTout, "6", "6", ""},
    };
    for (const auto& c : cases) {
        Type(*c.box, c.typed);
        EXPECT_EQ(c.box == &sc.SwDlay ? table[41].DelayMs : table[41].TimeoutSec, c.stored) << c.typed;
        EXPECT_EQ(c.box->Text, c.stored) << c.typed;
        EXPECT_EQ(sc.Label104.Caption, c.label) << c.typed;
    }
}

TEST_F(SwitchConfig, ExitRecoloursEveryRecordAndRestartsPolling)
{
    table[7].Trans1Addr = "0001";
    table[7].UnitColour.fill(Colours::Red);
    table[9].EndColour = Colours::Red;
    ASSERT_TRUE(sc.Enter(1));
    ChooseAddress(" 1000");
    // Keeps only the hooks that the exit calls.
    calls.clear();
    sc.BtnExitSwEdit.OnClick();
    EXPECT_EQ(calls, (std::vector<std::string>{"recompute", "redraw", "state SUMSTATUSA", "show summary", "start"}));
    EXPECT_FALSE(sc.ConfigureSwitch.Visible);
    // Record 7, which has only a transceiver address, and record 41 turn Green; record 9, with no
    // address, turns Gray; every unit colour becomes Silver.
    EXPECT_EQ(table[7].EndColour, Colours::Green);
    EXPECT_EQ(table[41].EndColour, Colours::Green);
    EXPECT_EQ(table[9].EndColour, Colours::Gray);
    for (int n = 1; n <= RecordCount; ++n)
        for (Unit u : AllUnits) EXPECT_EQ(table[n].ColourOf(u), Colours::Silver) << n;
}
