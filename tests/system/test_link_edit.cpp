/*
 * Drives the link editor through its fixture the way an operator would, by setting box text and
 * firing OnExit or OnClick, then checks both the boxes and the DeviceTable records they write to.
 * The editor's hooks are replaced by recorders that append a name to calls, so tests can assert
 * the order in which Enter, Exit and Close stop polling, recompute, redraw, reset counters and
 * change state. In these tests record 1, 3 or 5 is the local end of a link and the following
 * record is its distant end. Records 41 to 44 are reached only through their switch rules, and the
 * boxes stop reacting once the editor is closed.
 */
#include <gtest/gtest.h>

#include "system/link_edit.h"

using namespace kestro;

namespace {

// Each test gets a fresh table and editor. ed is built from table and sees later changes made to
// it, so table is declared first; members are constructed in declaration order.
struct LinkEdit : ::testing::Test {
    DeviceTable table;
    TLinkEdit ed{table};
    // Names appended by the hook recorders, in call order. Tests clear it just before the step
    // whose calls they check.
    std::vector<std::string> calls;

    void SetUp() override
    {
        // note is a factory: each call yields a closure that pushes its own fixed label, so every
        // hook records a distinct name. what points at a string literal, which lives for the whole
        // program.
        auto note = [this](const char* what) { return [this, what] { calls.push_back(what); }; };
        ed.Hooks.StopPolling = note("stop");
        ed.Hooks.StartPolling = note("start");
        ed.Hooks.RedrawSummary = note("redraw");
        ed.Hooks.RecomputeSystemActive = note("recompute");
        ed.Hooks.ResetCounters = note("reset");
        // The state hook records its target by name, such as "state SUMSTATUS1", so a test can
        // tell a return to one link from a return to the whole summary.
        ed.Hooks.GoToState = [this](PollState s) { calls.push_back(std::string("state ") + PollStateName(s)); };
    }

    // What the operator does: type into a box and leave it.
    static void Type(ui::Edit& box, const std::string& text)
    {
        box.Text = text;
        // Setting Text by itself does nothing visible; the editor acts on the text when OnExit
        // fires, as it would when focus leaves the box.
        box.OnExit();
    }
    static void Click(ui::Control& c) { c.OnClick(); }

    void UseNewSpec(int localRecord)
    {
        // An ASSERT inside a void helper ends only this helper, so the calling test keeps running
        // after a failure here.
        ASSERT_TRUE(ed.Enter(localRecord));
        // The scheme button toggles, so it is clicked only when the record is not already on the
        // new spec. Clicking it a second time would switch the record back to "50".
        if (!table[localRecord].NewSpec()) Click(ed.BtnAddrScheme);
        ASSERT_EQ(table[localRecord].AddrSpec, "52");
    }
};

} // namespace

TEST_F(LinkEdit, EnterShowsTheLinkAndStopsPolling)
{
    // Record 5 is link 3's local end and record 6 its distant end; each box is checked against the
    // record field it shows.
    table[5].EndId = "Paris";
    table[5].DelayMs = "120";
    table[5].EndText = "call Bob 555";
    table[6].EndId = "Rome";
    table[6].TimeoutSec = "7";
    table[6].EndText = "Log";
    table[5].Modem2Addr = "0011";

    // Enter stops polling and nothing else, then fills every box from records 5 and 6.
    ASSERT_TRUE(ed.Enter(5));
    EXPECT_EQ(calls, (std::vector<std::string>{"stop"}));
    EXPECT_TRUE(ed.EditMode());
    EXPECT_TRUE(ed.GroupLinkEdit.Visible);
    EXPECT_EQ(ed.GroupLinkEdit.Caption, "Link Edit Mode");
    EXPECT_EQ(ed.LblEditTitle.Caption, "Link 3, Edit Mode");
    EXPECT_EQ(ed.LinkIDL.Text, "Paris");
    EXPECT_EQ(ed.TdelayL.Text, "120");
    EXPECT_EQ(ed.LkInfo.Text, "call Bob 555");
    EXPECT_EQ(ed.LinkID.Text, "Rome");
    EXPECT_EQ(ed.TimOut.Text, "7");
    // Checked because record 6's EndText is "Log", which is the same value the checkbox writes.
    EXPECT_TRUE(ed.ChkAutoLog.Checked);
    EXPECT_EQ(ed.ChkAutoLog.Caption, "Auto Logging of this link (enabled when checked)");
    EXPECT_EQ(ed.LblAddrSpec.Caption, "Using original Address Spec");
    EXPECT_EQ(ed.BtnAddrScheme.Caption, "Change to New A&ddress scheme");
    EXPECT_EQ(ed.LblHelp1.Caption, "To activate a device, enter an address, 0-9999, and click on <Enter>");
    EXPECT_EQ(ed.LblHelp2.Caption, "To de-activate a device, remove the address completely");
    EXPECT_EQ(ed.AddrMod2L.Text, "0011");
    // Aqua marks a unit with an address and Silver an empty one: Modem2 has 0011 here, while
    // Modem1 has no address.
    EXPECT_EQ(ed.AddrMod2L.Color, Colours::Aqua);
    EXPECT_EQ(ed.AddrMod1L.Color, Colours::Silver);
    EXPECT_FALSE(ed.AddrMod1L.ReadOnly);
    EXPECT_TRUE(ed.BtnExitLedit.Enabled);
    EXPECT_EQ(ed.BtnExitLedit.Caption, "E&xit Edit Mode");
    EXPECT_EQ(ed.BtnCloseLedit.Caption, "C&lose");
    // Every named Layout entry must resolve through Find, which keeps the layout and the control
    // names in step.
    for (const auto& p : ed.Layout())
        if (!p.control.empty()) { // empty: a spacer
            EXPECT_NE(ed.Find(p.control), nullptr) << p.control;
        }

    EXPECT_FALSE(ed.Enter(6));  // a distant record
    EXPECT_FALSE(ed.Enter(41)); // a switch
    EXPECT_FALSE(ed.Enter(42)); // a redundant modem while its switch is off
    EXPECT_FALSE(ed.Enter(0));
}

TEST_F(LinkEdit, AddressBoxesFollowTheAddressRule)
{
    ASSERT_TRUE(ed.Enter(1));
    // Typed text is stored as four digits: "12" pads to "0012", "1 2" is stored as "0102", text
    // with no digits stores "0000", and 9999 is kept as it is.
    const std::pair<const char*, const char*> cases[] = {{"12", "0012"}, {"1 2", "0102"}, {"abc", "0000"}, {"9999", "9999"}};
    for (const auto& [typed, stored] : cases) {
        Type(ed.AddrMod1L, typed);
        EXPECT_EQ(table[1].Modem1Addr, stored) << typed;
        EXPECT_EQ(ed.AddrMod1L.Text, stored);
        EXPECT_EQ(ed.AddrMod1L.Color, Colours::Aqua);
        EXPECT_EQ(table[1].ColourOf(Unit::Modem1), Colours::Aqua);
    }
    // Distant boxes write to the distant record, so AddrRFT2 sets record 2's Trans2Addr.
    Type(ed.AddrRFT2, "7");
    EXPECT_EQ(table[2].Trans2Addr, "0007");

    // An empty box clears the address, which is how a device is de-activated, and it turns both
    // the box and the record's unit Silver.
    Type(ed.AddrMod1L, "");
    EXPECT_TRUE(table[1].Modem1Addr.empty());
    EXPECT_EQ(ed.AddrMod1L.Color, Colours::Silver);
    EXPECT_EQ(table[1].ColourOf(Unit::Modem1), Colours::Silver);
}

TEST_F(LinkEdit, NewSpecDerivesTheOtherSevenAddresses)
{
    UseNewSpec(1);
    EXPECT_EQ(ed.LblAddrSpec.Caption, "Using new Addressing Spec");
    EXPECT_EQ(ed.BtnAddrScheme.Caption, "Change to Original A&ddr scheme");
    EXPECT_EQ(ed.LblHelp1.Caption, "To activate a Local Modem1 or Transceiver1, enter an address, 0-9999, and click on <Enter>");

    // The base Modem1 address 100 fixes the other seven by adding 1 to 7, in the order below:
    // local Modem2, Transceiver1 and Transceiver2, then distant Modem1 to Transceiver2.
    Type(ed.AddrMod1L, "100");
    EXPECT_EQ(table[1].Modem1Addr, "0100");
    const std::pair<ui::Edit*, const char*> derived[] = {
        {&ed.AddrMod2L, "0101"}, {&ed.AddrRFT1L, "0102"}, {&ed.AddrRFT2L, "0103"}, {&ed.AddrMod1, "0104"},
        {&ed.AddrMod2, "0105"}, {&ed.AddrRFT1, "0106"}, {&ed.AddrRFT2, "0107"},
    };
    for (const auto& [box, addr] : derived) {
        EXPECT_EQ(box->Text, addr) << box->Name;
        // Derived boxes are read-only and Silver until clicked. A click toggles that unit on or
        // off at its derived address.
        EXPECT_TRUE(box->ReadOnly) << box->Name;
        EXPECT_EQ(box->Color, Colours::Silver) << box->Name;
    }
    EXPECT_EQ(ed.LblHelp1.Caption, "To deactivate Modem1, clear the address, and click on <Enter>");
    EXPECT_EQ(ed.LblHelp2.Caption, "Click in a box to activate/deactivate other devices");

    Click(ed.AddrMod1); // the box showing 0104
    EXPECT_EQ(table[2].Modem1Addr, "0104");
    EXPECT_EQ(ed.AddrMod1.Color, Colours::Aqua);
    EXPECT_EQ(table[2].ColourOf(Unit::Modem1), Colours::Aqua);
    Click(ed.AddrRFT1L);
    EXPECT_EQ(table[1].Trans1Addr, "0102");
    // A second click on the same box clears the unit again, but the derived address stays on show.
    Click(ed.AddrMod1);
    EXPECT_TRUE(table[2].Modem1Addr.empty());
    EXPECT_EQ(ed.AddrMod1.Color, Colours::Silver);
    EXPECT_EQ(ed.AddrMod1.Text, "0104");

    // Typing into a derived box does nothing: it is read-only.
    Type(ed.AddrMod2L, "5555");
    EXPECT_TRUE(table[1].Modem2Addr.empty());

    // A new base address drops the units derived from the old one.
    Click(ed.AddrMod1);
    Type(ed.AddrMod1L, "0200");
    EXPECT_TRUE(table[1].Trans1Addr.empty());
    EXPECT_TRUE(table[2].Modem1Addr.empty());
    // With the new base 0200, the distant Modem1 box shows 0204 and is still unset.
    EXPECT_EQ(ed.AddrMod1.Text, "0204");
}

TEST_F(LinkEdit, NewSpecNeverDerivesAddressesBeyond9999)
{
    UseNewSpec(1);
    // 9996 + 1 = 9997 still fits, but 9996 + 4 and 9996 + 7 pass 9999. Those boxes stay empty, and
    // clicking them sets nothing.
    Type(ed.AddrMod1L, "9996");
    EXPECT_EQ(ed.AddrMod1.Text, "");
    EXPECT_EQ(ed.AddrMod2L.Text, "9997");
    EXPECT_EQ(ed.AddrRFT2.Text, "");
    Click(ed.AddrRFT2);
    EXPECT_TRUE(table[2].Trans2Addr.empty());
}

TEST_F(LinkEdit, NewSpecWithOnlyATransceiver)
{
    UseNewSpec(3);
    // With no Modem1, the typed Transceiver1 address becomes the base and stays editable. Only
    // Transceiver2 is derived from it, as base + 1 = 0301.
    Type(ed.AddrRFT1L, "300");
    EXPECT_EQ(table[3].Trans1Addr, "0300");
    EXPECT_FALSE(ed.AddrRFT1L.ReadOnly);
    EXPECT_EQ(ed.AddrRFT2L.Text, "0301");
    EXPECT_EQ(ed.LblHelp1.Caption, "To deactivate Transceiver1, clear the address, and click on <Enter>");
    EXPECT_EQ(ed.LblHelp2.Caption, "Click to activate/deactivate Transceiver2");
    Click(ed.AddrRFT2L);
    EXPECT_EQ(table[3].Trans2Addr, "0301");
    Click(ed.AddrMod1); // nothing to derive a distant modem from
    EXPECT_TRUE(table[4].Modem1Addr.empty());

    // Clearing the base also clears the Transceiver2 unit derived from it.
    Type(ed.AddrRFT1L, "");
    EXPECT_TRUE(table[3].Trans1Addr.empty());
    EXPECT_TRUE(table[3].Trans2Addr.empty());
}

TEST_F(LinkEdit, NewSpecWithNothingClearsTheLink)
{
    table[1].AddrSpec = "52";
    table[1].Modem2Addr = "0001";
    table[2].Modem1Addr = "0002";
    table[2].Trans2Addr = "0003";
    // A record already on the new spec that has no base address loses every unit on both ends when
    // entered, including units set directly in the table.
    ASSERT_TRUE(ed.Enter(1));
    for (Unit u : AllUnits) {
        EXPECT_TRUE(table[1].Addr(u).empty());
        EXPECT_TRUE(table[2].Addr(u).empty());
    }
    EXPECT_TRUE(ed.AddrMod2L.Text.empty());
    EXPECT_TRUE(ed.AddrRFT2.Text.empty());
}

TEST_F(LinkEdit, SchemeButtonTogglesAndClearsTheLocalAddresses)
{
    table[1].Modem1Addr = "0001";
    table[1].Trans1Addr = "0002";
    table[2].Modem1Addr = "0003";
    ASSERT_TRUE(ed.Enter(1));
    Click(ed.BtnAddrScheme);
    EXPECT_EQ(table[1].AddrSpec, "52");
    EXPECT_TRUE(table[1].Modem1Addr.empty());
    EXPECT_TRUE(table[1].Trans1Addr.empty());
    Type(ed.AddrMod1L, "0010");
    // Each switch of scheme empties the local record's addresses, so the 0010 typed under the new
    // spec is gone after switching back to "50".
    Click(ed.BtnAddrScheme);
    EXPECT_EQ(table[1].AddrSpec, "50");
    EXPECT_TRUE(table[1].Modem1Addr.empty());
    // Back on the original spec, the local boxes are editable again.
    EXPECT_FALSE(ed.AddrMod2L.ReadOnly);
}

TEST_F(LinkEdit, DelayAndTimeoutEntries)
{
    table[1].DelayMs = "100";
    table[2].TimeoutSec = "3";
    ASSERT_TRUE(ed.Enter(1));
    // Each case gives the typed text, what the box shows after OnExit, what the record holds and
    // the error label text. An empty error means the label was cleared.
    struct Case { ui::Edit* box; const char* typed; const char* shown; const char* stored; const char* error; };
    // Cases run in order, each starting from the previous case's value. 49 is refused and the
    // earlier 100 comes back; spaces inside digits are dropped, so " 2 00" stores 200; a fraction
    // is invalid. Time-outs of 0 or below are corrected back to the last good value.
    const Case cases[] = {
        {&ed.TdelayL, "49", "100", "100", "Time delay entry was corrected"},
        {&ed.TdelayL, "50", "50", "50", ""},
        {&ed.TdelayL, "abc", "50", "50", "Time delay entry was invalid: abc"},
        {&ed.TdelayL, " 2 00", "200", "200", ""},
        {&ed.TdelayL, "12.5", "200", "200", "Time delay entry was invalid: 12.5"},
        {&ed.TimOut, "0", "3", "3", "Timeout entry was corrected"},
        {&ed.TimOut, "-4", "3", "3", "Timeout entry was corrected"},
        {&ed.TimOut, "x", "3", "3", "Timeout entry was invalid: x"},
        {&ed.TimOut, "9", "9", "9", ""},
    };
    for (const auto& c : cases) {
        Type(*c.box, c.typed);
        EXPECT_EQ(c.box->Text, c.shown) << c.typed;
        // The delay belongs to the local record and the time-out to the distant one.
        EXPECT_EQ(c.box == &ed.TdelayL ? table[1].DelayMs : table[2].TimeoutSec, c.stored) << c.typed;
        EXPECT_EQ(ed.LblLerr.Caption, c.error) << c.typed;
    }
    EXPECT_EQ(ed.LblLerr.FontColor, Colours::Red);
}

TEST_F(LinkEdit, TextBoxesAndAutoLog)
{
    ASSERT_TRUE(ed.Enter(1));
    // EndId keeps only its first 12 characters.
    Type(ed.LinkIDL, "A very long link identifier");
    EXPECT_EQ(table[1].EndId, "A very long ");
    Type(ed.LinkID, "Far");
    EXPECT_EQ(table[2].EndId, "Far");
    // EndText drops CR and LF and keeps at most 250 characters, so 11 visible characters plus 300
    // dots come out as 250.
    Type(ed.LkInfo, "Bob\r\n555 1234" + std::string(300, '.'));
    EXPECT_EQ(table[1].EndText.size(), 250u);
    EXPECT_EQ(table[1].EndText.substr(0, 12), "Bob555 1234.");

    // Checked is set before the click, and the handler writes either "Log" or an empty string to
    // the distant end's EndText.
    ed.ChkAutoLog.Checked = true;
    Click(ed.ChkAutoLog);
    EXPECT_EQ(table[2].EndText, "Log");
    ed.ChkAutoLog.Checked = false;
    Click(ed.ChkAutoLog);
    EXPECT_EQ(table[2].EndText, "");
}

TEST_F(LinkEdit, SwitchOnLocksModem1ToTheSwitchAddress)
{
    // A Modem1 address on record 41 turns switch 1 on. Link 3's local Modem1 is then locked to the
    // address shown, 1300.
    table[41].Modem1Addr = "1000";
    ASSERT_TRUE(ed.Enter(5)); // link 3: M3 of switch 1
    EXPECT_TRUE(ed.AddrMod1L.ReadOnly);
    EXPECT_EQ(ed.AddrMod1L.Text, "1300");
    EXPECT_EQ(ed.AddrMod1L.Color, Colours::Silver);
    EXPECT_EQ(ed.LblHelp1.Caption, "Switch is on. Click on Modem 1 to enable/disable. Other devices: type/delete entry");
    // Typing is ignored because the box is read-only; clicks toggle the unit at the locked address
    // instead.
    Type(ed.AddrMod1L, "0001");
    EXPECT_TRUE(table[5].Modem1Addr.empty());
    Click(ed.AddrMod1L);
    EXPECT_EQ(table[5].Modem1Addr, "1300");
    EXPECT_EQ(ed.AddrMod1L.Color, Colours::Aqua);
    Click(ed.AddrMod1L);
    EXPECT_TRUE(table[5].Modem1Addr.empty());

    // Under the new addressing scheme the switch screen alone sets Modem 1.
    Click(ed.BtnAddrScheme);
    EXPECT_TRUE(ed.AddrMod1L.ReadOnly);
    EXPECT_EQ(ed.LblHelp1.Caption, "Switch System - activate Local modem1 via Switch Edit Screen");
    EXPECT_EQ(ed.LblHelp2.Caption, "To activate Local Transceiver1, enter an address, 0-9999, and click on <Enter>");
    // Modem1 is set through the table, and Enter is called again to refresh the help text and the
    // derivation from 1300, which puts 1304 in the distant Modem1 box.
    table[5].Modem1Addr = "1300";
    ed.Enter(5);
    EXPECT_EQ(ed.LblHelp1.Caption, "Switch System - deactivate Local Modem1 via Switch Edit Screen");
    EXPECT_EQ(ed.AddrMod1.Text, "1304");
}

TEST_F(LinkEdit, RedundantModemShowsOnlyTheLocalColumn)
{
    table[43].Modem1Addr = "3000";
    table[44].Modem1Addr = "4100";
    // With record 43 given a Modem1 address, Enter on record 44 succeeds and shows only the local
    // column.
    ASSERT_TRUE(ed.Enter(44));
    EXPECT_EQ(ed.LblEditTitle.Caption, "Redundant Modem, Switch 2, Edit Mode");
    EXPECT_FALSE(ed.AddrMod1.Visible);
    EXPECT_FALSE(ed.TimOut.Visible);
    EXPECT_FALSE(ed.ChkAutoLog.Visible);
    EXPECT_TRUE(ed.AddrMod1L.ReadOnly);
    EXPECT_EQ(ed.AddrMod1L.Text, "4100");
    Type(ed.AddrMod2L, "4101");
    EXPECT_EQ(table[44].Modem2Addr, "4101");
    // Clicks and typing in the hidden distant boxes must leave record 43 equal to a fresh record
    // holding only its Modem1 address and a time-out of 2.
    Click(ed.AddrMod1);
    Type(ed.LinkID, "x");
    EXPECT_EQ(table[43], [] { DeviceRecord r; r.Modem1Addr = "3000"; r.TimeoutSec = "2"; return r; }());

    calls.clear();
    Click(ed.BtnExitLedit);
    EXPECT_EQ(calls.back(), "state SUMSTATUSA"); // not a link end: back to the whole summary
}

TEST_F(LinkEdit, ExitRecoloursAndReturnsToTheLinkOrTheSummary)
{
    ASSERT_TRUE(ed.Enter(1));
    Type(ed.AddrMod1L, "0001");
    Type(ed.AddrRFT2, "0002");
    // EndColour is set to red by hand to show that Exit recomputes it rather than keeping it.
    table[1].EndColour = Colours::Red;
    calls.clear();
    Click(ed.BtnExitLedit);
    // Exit restarts polling, then recomputes, redraws and resets counters, and finally moves to
    // the link's own summary state.
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "recompute", "redraw", "reset", "state SUMSTATUS1"}));
    EXPECT_FALSE(ed.EditMode());
    EXPECT_FALSE(ed.GroupLinkEdit.Visible);
    EXPECT_EQ(table[1].EndColour, Colours::Green);
    EXPECT_EQ(table[1].ColourOf(Unit::Modem1), Colours::Aqua);
    EXPECT_EQ(table[1].ColourOf(Unit::Modem2), Colours::Silver);
    EXPECT_EQ(table[2].EndColour, Colours::Gray); // a Transceiver 2 alone does not make an end active
    EXPECT_EQ(table[2].ColourOf(Unit::Trans2), Colours::Aqua);

    // An end left without units goes back to the whole summary.
    ASSERT_TRUE(ed.Enter(1));
    Type(ed.AddrMod1L, "");
    calls.clear();
    Click(ed.BtnExitLedit);
    EXPECT_EQ(calls.back(), "state SUMSTATUSA");
}

TEST_F(LinkEdit, CloseRestartsPollingAndCleansUpOnlyWhenEditing)
{
    // Close without a prior Enter only restarts polling and returns to the summary.
    Click(ed.BtnCloseLedit);
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "state SUMSTATUSA"}));

    ASSERT_TRUE(ed.Enter(1));
    Type(ed.AddrMod1L, "0001");
    calls.clear();
    Click(ed.BtnCloseLedit);
    // After an edit, Close runs the same clean-up as Exit but returns to the whole summary, even
    // though end 1 is active.
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "recompute", "redraw", "reset", "state SUMSTATUSA"}));
    EXPECT_FALSE(ed.EditMode());
    EXPECT_EQ(table[1].EndColour, Colours::Green);

    // Boxes are dead once the editor is closed.
    Type(ed.AddrMod1L, "0099");
    EXPECT_EQ(table[1].Modem1Addr, "0001");
}
