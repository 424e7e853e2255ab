// The switch screen's Configuration view and Act buttons: the commands each
// change builds, the hold-off limits, the bridge/backup question, refused
// changes read back, and changes ignored in local mode.
#include "tests/screens/switch_fixture.h"

namespace kestro::test {
namespace {

using S = TDetailSwitch;

// Each test starts on the Configuration view at the idle ConfigWait step, with the unit reporting
// manual operation so that every control, the bridge/backup lists included, is open.
class SwitchConfig : public SwitchFixture {
protected:
    void SetUp() override
    {
        SwitchFixture::SetUp();
        link.answers["OPM?"] = "=0"; // manual: every control is open
        OpenAndRead();
        ShowConfiguration();
    }
    // Runs a change through its exchange back to the idle step; the commands it sent.
    std::vector<std::string> Finish(std::size_t before)
    {
        // Waits for the change's first command before waiting for idle, so the idle check below is
        // not met by the state left over from before the change started.
        EXPECT_TRUE(RunUntil([&] { return Sent() > before; }, 200));
        EXPECT_TRUE(RunToIdle(S::ConfigWait));
        return SentSince(before);
    }
};

TEST_F(SwitchConfig, HoldoffsAreKeptWithinTwoToNinetyNine)
{
    // box is a pointer to an edit member, so one table covers both BKH and RSH; shown is the text
    // after correction, note the Label54 message, and command the first one sent.
    struct Case {
        ui::Edit S::*box;
        std::string typed, shown, note, command;
    };
    const std::string low = "Note: value has been corrected to lowest permitted";
    const std::string high = "Note: value has been corrected to highest permitted";
    // Typing 1 is raised to 2, shown as " 2" and sent as two digits, "BKH=02"; " 7" is taken as it
    // is and sent as "RSH=07".
    const Case cases[] = {
        {&S::BKH, "1", " 2", low, "BKH=02"},
        {&S::BKH, "150", " 99", high, "BKH=99"},
        {&S::BKH, "15", " 15", "", "BKH=15"},
        {&S::BKH, "99", " 99", "", "BKH=99"},
        {&S::RSH, "0", " 2", low, "RSH=02"},
        {&S::RSH, "100", " 99", high, "RSH=99"},
        {&S::RSH, " 7", " 7", "", "RSH=07"},
    };
    for (const auto& c : cases) {
        // Applies the member pointer to the screen under test.
        ui::Edit& box = (*screen).*c.box;
        const std::size_t before = Sent();
        Type(box, c.typed);
        EXPECT_EQ(box.Text, c.shown) << c.typed;
        EXPECT_EQ(screen->Label54.Caption, c.note) << c.typed;
        const auto sent = Finish(before);
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.front(), c.command) << c.typed;
        EXPECT_EQ(screen->Instruction.Caption, "Click on a box to change the information");
    }
    // Clamped hold-offs are sent straight away, with no dialog.
    EXPECT_TRUE(dialogs.messages.empty()) << "hold-offs are not confirmed";
}

TEST_F(SwitchConfig, AHoldoffThatIsNotANumberIsNotSent)
{
    const std::size_t before = Sent();
    Type(screen->BKH, "abc");
    // The box keeps " 5", the value read from the fixture's "BKH?" answer "=05".
    EXPECT_EQ(screen->BKH.Text, " 5");
    EXPECT_EQ(screen->Label54.Caption, "Enter an integer value for Holdoff Time, between 2 and 99");
    // Gives the screen 20 ticks to send; other traffic is allowed, only a BKH set command would
    // fail.
    Tick(20);
    for (const auto& c : SentSince(before)) EXPECT_NE(c.substr(0, 4), "BKH=");
}

TEST_F(SwitchConfig, ChangesBuildTheirCommands)
{
    struct Case {
        std::function<void()> change;
        std::string command;
    };
    auto& s = *screen;
    // The name is upper-cased and padded or cut to 24 characters. MAM starts at 1: checking MAM2
    // adds 2 to give 3, then unchecking MAM1 takes 1 away to give 2.
    const Case cases[] = {
        {[&] { Type(s.SID, "lagos east"); }, "SID=LAGOS EAST              "},
        {[&] { Type(s.SID, "A-VERY-LONG-SWITCH-NAME-THAT-GOES-ON"); }, "SID=A-VERY-LONG-SWITCH-NAME-"},
        {[&] { Click(s.MAM2); }, "MAM=3"},            // TX was masked already
        {[&] { Click(s.MAM1); }, "MAM=2"},
        {[&] { Click(s.AAM1); }, "AAM=1"},
        {[&] { Choose(s.SAM, 2); }, "SAM=2"},
        {[&] { Choose(s.OPM, 1); }, "OPM=1"},
    };
    for (const auto& c : cases) {
        const std::size_t before = Sent();
        c.change();
        const auto sent = Finish(before);
        ASSERT_FALSE(sent.empty()) << c.command;
        EXPECT_EQ(sent.front(), c.command);
    }
    // The status caption shows the last name sent, cut to 24 characters.
    EXPECT_EQ(s.StaSID.Caption, "A-VERY-LONG-SWITCH-NAME-");
    // None of these changes asks the operator first.
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(SwitchConfig, BridgeBackupIsAskedFirst)
{
    auto& s = *screen;
    const std::size_t before = Sent();
    Choose(s.BBU, 1);
    // The command goes out only after the question, so by the time anything is sent the dialog has
    // been shown.
    ASSERT_TRUE(RunUntil([&] { return Sent() > before; }, 10));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.LastText(), "Change Bridge/Backup mode to Backing up TM# 1. Comms may be affected.");
    EXPECT_EQ(dialogs.messages.back().title, "Confirm");
    EXPECT_EQ(dialogs.messages.back().buttons, ui::Buttons::YesNo);
    // The fixture's "=001" is bridging TM 1, so backing up TM 1 is sent as "BBU=101".
    EXPECT_EQ(SentSince(before), (std::vector<std::string>{"BBU=101"}));
    EXPECT_EQ(s.Instruction.Caption, "Re-configuration sent, please wait...");
    ASSERT_TRUE(RunToIdle(S::ConfigWait));

    // Declined: the list goes back and the unit's value is read.
    dialogs.answers = {ui::Answer::No};
    const std::size_t next = Sent();
    // Index 4 is TM# 5. Declining puts the list back to index 0 and reads "BBU?" instead of
    // sending a set command.
    Choose(s.BBUtm, 4);
    Tick(3);
    EXPECT_EQ(dialogs.LastText(), "Change Bridge/Backup mode to Backing up TM# 5. Comms may be affected.");
    EXPECT_EQ(s.Instruction.Caption, "Edit of parameter has been replaced with previous value");
    EXPECT_EQ(s.BBUtm.ItemIndex, 0);
    ASSERT_TRUE(RunToIdle(S::ConfigWait));
    EXPECT_EQ(SentSince(next), (std::vector<std::string>{"BBU?"}));
}

TEST_F(SwitchConfig, BridgeBackupIsOpenOnlyInManualOperation)
{
    EXPECT_TRUE(screen->BBU.Enabled);
    EXPECT_TRUE(screen->BBUtm.Enabled);
    link.answers["OPM?"] = "=1";
    screen->BtnConfigClick(); // re-read
    // Two reads: one from SetUp's opening read and one from this re-read.
    ASSERT_TRUE(RunUntil([&] { return link.Count("OPM?") == 2; }));
    ASSERT_TRUE(RunToIdle(S::ConfigWait));
    EXPECT_FALSE(screen->BBU.Enabled);
    EXPECT_FALSE(screen->BBUtm.Enabled);
    EXPECT_TRUE(screen->OPM.Enabled);
}

TEST_F(SwitchConfig, ARefusedChangeIsReadBackFromTheUnit)
{
    struct Case {
        std::function<void()> change;
        std::string refused, reread;
    };
    auto& s = *screen;
    const Case cases[] = {
        {[&] { Type(s.BKH, "20"); }, "BKH=", "BKH?"},
        {[&] { Type(s.RSH, "20"); }, "RSH=", "RSH?"},
        {[&] { Choose(s.SAM, 1); }, "SAM=", "SAM?"},
        {[&] { Click(s.AAM2); }, "AAM=", "AAM?"},
        {[&] { Type(s.SID, "X"); }, "SID=", "SID?"},
    };
    for (const auto& c : cases) {
        // A "*" answer is a refusal. The screen then sends the matching query as the second
        // command.
        link.answers[c.refused] = "*";
        const std::size_t before = Sent();
        c.change();
        const auto sent = Finish(before);
        ASSERT_EQ(sent.size(), 2u) << c.refused;
        EXPECT_EQ(sent[1], c.reread);
        EXPECT_EQ(s.Instruction.Caption, "Command was not accepted; parameter re-read from unit...")
            << "kept after the re-read until the operator acts";
    }
}

TEST_F(SwitchConfig, ReReadingReadsTheWholeConfigurationAgain)
{
    const std::size_t before = Sent();
    screen->BtnConfigClick();
    Tick();
    EXPECT_EQ(screen->Instruction.Caption, "Re-reading configuration...");
    ASSERT_TRUE(RunToIdle(S::ConfigWait));
    const auto sent = SentSince(before);
    ASSERT_FALSE(sent.empty());
    // The re-read sends "EID?" first and "LRS?" last.
    EXPECT_EQ(sent.front(), "EID?");
    EXPECT_EQ(sent.back(), "LRS?");
    EXPECT_EQ(screen->Instruction.Caption, "Click on a box to change the information");
}

class SwitchLocal : public SwitchFixture {};

// With LRS answering "=0", only the LRS list stays enabled. Edits to the other controls and Act
// clicks are reverted and send nothing.
TEST_F(SwitchLocal, InLocalModeOnlyTheModeItselfCanBeChanged)
{
    link.answers["LRS?"] = "=0";
    link.answers["OPM?"] = "=0";
    Open();
    ASSERT_TRUE(RunUntil([&] { return link.Count("LRS?") == 1 && !screen->Busy; }));
    ShowConfiguration();
    auto& s = *screen;
    EXPECT_FALSE(s.SID.Enabled);
    EXPECT_FALSE(s.BBU.Enabled);
    EXPECT_TRUE(s.LRS.Enabled);

    const std::size_t before = Sent();
    Type(s.BKH, "40");
    Choose(s.SAM, 2);
    Click(s.MAM2);
    screen->ActClick(1);
    Tick(10);
    EXPECT_TRUE(SentSince(before).empty());
    // These are the values the unit reported: BKH "=05", SAM "=0", and MAM "=1", which leaves MAM2
    // unchecked.
    EXPECT_EQ(s.BKH.Text, " 5");
    EXPECT_EQ(s.SAM.ItemIndex, 0);
    EXPECT_FALSE(s.MAM2.Checked);

    // Scripted before the change, so the read-back that follows it finds the unit in remote mode.
    link.answers["LRS?"] = "=1";
    Choose(s.LRS, 1);
    ASSERT_TRUE(RunToIdle(S::ConfigWait));
    EXPECT_EQ(SentSince(before), (std::vector<std::string>{"LRS=1", "LRS?"}));
    EXPECT_TRUE(s.Remote);
    EXPECT_TRUE(s.SID.Enabled);
    EXPECT_TRUE(s.BBU.Enabled);
}

class SwitchAct : public SwitchFixture {};

// Each ACT digit is one interface, with 1 meaning active. ActClick takes a 1-based button number,
// while Act[] is 0-based, so Act[1] is interface 2: "D" while it is active, "A" while it is not.
TEST_F(SwitchAct, ActButtonsSendTheWholeActiveSet)
{
    link.answers["AMQ?"] = "=3323000000";
    link.answers["ACT?"] = "=1101000000";
    OpenAndRead();
    auto& s = *screen;
    EXPECT_EQ(s.Act[1].Caption, "D");
    EXPECT_EQ(s.TMIact[1].Color, Colours::Lime);
    EXPECT_EQ(s.Act[2].Caption, "A");
    struct Case {
        int button;
        std::string command;
    };
    // Both cases start from the scripted "=1101000000": button 2 clears digit 2 and button 3 sets
    // digit 3.
    const Case cases[] = {
        {2, "ACT=1001000000"}, // deactivates interface 2
        {3, "ACT=1111000000"}, // activates interface 3
    };
    for (const auto& c : cases) {
        const std::size_t before = Sent();
        s.ActClick(c.button);
        // Waits for at least two commands, the set command and the status read that follows it.
        ASSERT_TRUE(RunUntil([&] { return Sent() >= before + 2 && !s.Busy; }));
        const auto sent = SentSince(before);
        // The command waits for the read in flight, then the status loop restarts.
        auto at = std::find(sent.begin(), sent.end(), c.command);
        ASSERT_NE(at, sent.end()) << c.command;
        ASSERT_NE(at + 1, sent.end());
        EXPECT_EQ(*(at + 1), "AMQ?");
    }
    // Unusable interfaces and a missing "ACT?" answer send nothing.
    link.answers["ACT?"] = "=";
    // The loop must first read the empty answer, leaving LastAct empty, before the clicks are
    // made.
    ASSERT_TRUE(RunUntil([&] { return s.LastAct.empty() && !s.Busy; }));
    const std::size_t before = Sent();
    s.ActClick(1);
    s.ActClick(5);
    Tick(10);
    for (const auto& c : SentSince(before)) EXPECT_NE(c.substr(0, 4), "ACT=");
}

TEST_F(SwitchAct, ARefusedActivationIsReadBack)
{
    // Every ACT set command is refused.
    link.answers["ACT="] = "*";
    OpenAndRead();
    const std::size_t before = Sent();
    screen->ActClick(7);
    // From the fixture's "=1111110000", button 7 sets digit 7 and gives "ACT=1111111000".
    ASSERT_TRUE(RunUntil([&] { return link.Count("ACT=1111111000") == 1 && !screen->Busy; }));
    // A second wait, until one more command has followed and the screen is idle, so the query
    // after the refusal has been sent.
    ASSERT_TRUE(RunUntil([&] { return Sent() > before + 1 && !screen->Busy; }));
    const auto sent = SentSince(before);
    auto at = std::find(sent.begin(), sent.end(), "ACT=1111111000");
    ASSERT_NE(at + 1, sent.end());
    EXPECT_EQ(*(at + 1), "ACT?");
    EXPECT_EQ(screen->Instruction.Caption, "Command was not accepted; parameter re-read from unit...");
}

} // namespace
} // namespace kestro::test
