// The ZEL screen's Configuration view: whole-number entry against the unit's
// limits, the confirmations, declined and refused changes, the lock mode and
// the LNA calibration.
#include "screens/common/entry.h"
#include "support/support6.h"
#include "tests/screens/zel_fixture.h"

namespace kestro::test {
namespace {

// Every test starts with the screen opened, fully read and showing the Configuration view.
class ZelConfig : public ZelFixture {
protected:
    void SetUp() override
    {
        ZelFixture::SetUp();
        OpenAndRead();
        ShowConfiguration();
    }
    // The wait first needs a command sent after sentBefore, so the screen has passed its question,
    // and then runs until the screen is idle at ConfigWait.
    void Finish(std::size_t sentBefore)
    {
        ASSERT_TRUE(RunUntil([&] { return Sent() > sentBefore; }, 200));
        ASSERT_TRUE(RunToIdle(TDetailZel::ConfigWait));
    }
};

TEST_F(ZelConfig, TypedValuesAreWholeNumbersWithinTheLimits)
{
    struct Case {
        // Pointers to members let one table drive different boxes and their status panels.
        ui::Edit TDetailZel::*box;
        std::string typed, shown, note, command, question;
        ui::Panel TDetailZel::*status;
        std::string statusText;
    };
    using S = TDetailZel;
    // A fraction is cut off, not rounded: 14250.7 sends 14250.0. A value beyond a limit is moved
    // to that limit and a note is added. The command pads attenuation to two digits (DAT=05.0) and
    // REF to three digits (REF=007), while the box shows the value as a read does. An empty
    // question is not checked.
    const Case cases[] = {
        {&S::UFQ, "14250.7", " 14250.0", "", "UFQ=14250.0", "Change Up Frequency to 14250.0 MHz. Comms may be affected.",
         &S::StaUFQ, "14250 MHz"},
        {&S::UFQ, "20000", " 14500.0", "Note: have corrected freq value to top permitted value", "UFQ=14500.0", "",
         &S::StaUFQ, "14500 MHz"},
        {&S::UFQ, "100", " 14000.0", "Note: have corrected freq value to lowest permitted value", "UFQ=14000.0", "",
         &S::StaUFQ, "14000 MHz"},
        {&S::DFQ, "11000", " 11000.0", "", "DFQ=11000.0", "Change Down Frequency to 11000.0 MHz. Comms may be affected.",
         &S::StaDFQ, "11000 MHz"},
        {&S::UAT, "12", " 12.0", "", "UAT=12.0", "Change Up Attenuation to 12.0 dB. Comms may be affected.", &S::StaUAT,
         "12 dB"},
        {&S::UAT, "31.75", " 20.0", "Note: have corrected atten value to top permitted value", "UAT=20.0", "",
         &S::StaUAT, "20 dB"},
        // The box shows a value as a read of the unit shows it (" 5.0"), not as the command carries it ("05.0").
        {&S::DAT, "-3", " 0.0", "Note: have corrected atten value to lowest permitted value", "DAT=00.0",
         "Change Down Attenuation to 0.0 dB. Comms may be affected.", &S::StaDAT, "0 dB"},
        {&S::DAT, "5", " 5.0", "", "DAT=05.0", "", &S::StaDAT, "5 dB"},
        {&S::UAT, "2", " 2.0", "", "UAT=02.0", "", &S::StaUAT, "2 dB"},
        {&S::REF, "300", " 255", "Note: have corrected Ref value to top permitted value", "REF=255",
         "Change Ref Osc adjust to 255", &S::StaREF, " 255"},
        {&S::REF, "7", " 7", "", "REF=007", "", &S::StaREF, " 7"},
    };
    for (const auto& c : cases) {
        ui::Edit& box = (*screen).*c.box;
        // Counting messages and sent commands first lets each case check that exactly one question
        // came and nothing went out before it was answered.
        const std::size_t questions = dialogs.messages.size(), before = Sent();
        Type(box, c.typed);
        EXPECT_EQ(box.Text, c.shown) << c.typed;
        EXPECT_EQ(((*screen).*c.status).Caption, c.statusText) << c.typed;
        EXPECT_EQ(screen->Label54.Caption, c.note) << c.typed;
        EXPECT_EQ(Sent(), before) << "asked first: " << c.typed;
        Finish(before);
        ASSERT_EQ(dialogs.messages.size(), questions + 1) << c.typed;
        if (!c.question.empty()) {
            EXPECT_EQ(dialogs.LastText(), c.question);
        }
        // The set command is the first command sent after the entry.
        EXPECT_EQ(link.Commands()[before], c.command) << c.typed;
        EXPECT_EQ(screen->Instruction.Caption, "Click on a box to change the information");
    }
}

// The prompts carry the unit's limits: 14000 to 14500 MHz up, 0 to 25 dB down.
TEST_F(ZelConfig, PromptsNameTheUnitsLimits)
{
    screen->UFQ.OnEnter();
    EXPECT_EQ(screen->Instruction.Caption, "Enter the UP Freq between 14000 and 14500 MHz, resolution 1MHz");
    screen->DAT.OnEnter();
    EXPECT_EQ(screen->Instruction.Caption, "Enter the DOWN attenuation between 0 and 25 dB, resolution 1 dB");
    screen->LFL.OnEnter();
    EXPECT_EQ(screen->Instruction.Caption, "Choose from the selection provided");
}

TEST_F(ZelConfig, ListsBuildTheirCommandsAndQuestions)
{
    struct Case {
        ui::ComboBox TDetailZel::*list;
        int index;
        std::string command, question;
        // A refusal of the UMU or AGC setting re-reads with RCS?. The other four re-read with
        // CLS?.
        std::string reread; // what a refusal reads from the unit first
    };
    using S = TDetailZel;
    const Case cases[] = {
        {&S::UMU, 2, "UMU=2", "Change RF On/Off setting to Warm. Comms may be affected.", "RCS?"},
        {&S::AGC, 2, "AGC=2", "Change AGC setting to Burst. Comms may be affected.", "RCS?"},
        {&S::AMP, 0, "AMP=0", "Change HPA power to Off", "CLS?"},
        {&S::KFE, 0, "KFE=0", "Change HPA Fault Enable to Disabled", "CLS?"},
        {&S::LCS, 0, "LCS=0", "Change LNA on/off to Off", "CLS?"},
        {&S::LFL, 0, "LFL=0", "Change LNA Fault Logic to Disabled", "CLS?"},
    };
    // Refused first: the unit's own reading of that setting is taken again, and
    // the list goes back to what the unit holds (every setting read as 1).
    for (const auto& c : cases) {
        // The first four characters, "UMU=" for example, serve as the answer key that refuses that
        // set command.
        const std::string mnemonic = c.command.substr(0, 4);
        link.answers[mnemonic] = "*";
        const std::size_t before = Sent();
        Choose((*screen).*c.list, c.index);
        // Two commands must go out: the refused set and then its re-read.
        ASSERT_TRUE(RunUntil([&] { return Sent() > before + 1; }, 200)) << c.command;
        EXPECT_EQ(link.Commands()[before], c.command);
        EXPECT_EQ(link.Commands()[before + 1], c.reread) << c.command;
        EXPECT_EQ(screen->Instruction.Caption, "Command was not accepted; parameter re-read from unit...") << c.command;
        ASSERT_TRUE(RunToIdle(TDetailZel::ConfigWait));
        EXPECT_EQ(((*screen).*c.list).ItemIndex, 1) << c.command;
        // The refusal is removed so the second loop's commands are accepted.
        link.answers.erase(mnemonic);
    }
    for (const auto& c : cases) {
        const std::size_t before = Sent();
        Choose((*screen).*c.list, c.index);
        Finish(before);
        EXPECT_EQ(link.Commands()[before], c.command);
        EXPECT_EQ(dialogs.LastText(), c.question);
    }
    // After the accepted changes, Warm shows Yellow and LNA Off shows Green.
    EXPECT_EQ(screen->StaUMU.Caption, " Warm");
    EXPECT_EQ(screen->StaUMU.Color, Colours::Yellow);
    EXPECT_EQ(screen->StaLCS.Caption, "Off");
    EXPECT_EQ(screen->StaLCS.Color, Colours::Green);
}

TEST_F(ZelConfig, CircuitIdIsSentAtOnce)
{
    const std::size_t questions = dialogs.messages.size(), before = Sent();
    Type(screen->CID, "abc-de");
    Finish(before);
    // The circuit ID is changed to capitals and padded with spaces to the field's width, in the
    // command and in the status alike.
    EXPECT_EQ(link.Commands()[before], "CID=ABC-DE                  ");
    EXPECT_EQ(screen->StaCID.Caption, "ABC-DE                  ");
    // No question is asked before it is sent.
    EXPECT_EQ(dialogs.messages.size(), questions);
}

TEST_F(ZelConfig, DeclinedChangePutsBackTheOldValueAndReadsTheUnit)
{
    struct Case {
        std::function<void()> edit;
        std::function<bool()> restored;
        std::string reread;
    };
    auto& s = *screen;
    const Case cases[] = {
        {[&] { Choose(s.AMP, 0); }, [&] { return s.AMP.ItemIndex == 1; }, "CLS?"},
        {[&] { Type(s.UFQ, "14300"); }, [&] { return s.UFQ.Text == " 14250.0"; }, "RCS?"},
        {[&] { Type(s.REF, "90"); }, [&] { return s.REF.Text == " 128"; }, "REF?"},
    };
    for (const auto& c : cases) {
        // The confirmation is answered No.
        dialogs.answers = {ui::Answer::No};
        const std::size_t before = Sent();
        c.edit();
        ASSERT_TRUE(RunUntil([&] { return Sent() > before; }, 200));
        // The old value is back as soon as the re-read has been sent.
        EXPECT_TRUE(c.restored());
        // The first command after a declined change is a re-read, not a set.
        EXPECT_EQ(link.Commands()[before], c.reread);
        EXPECT_EQ(s.Instruction.Caption, "Edit of parameter has been replaced with previous value");
        ASSERT_TRUE(RunToIdle(TDetailZel::ConfigWait));
        // The fifth character of every command is '?', so each one is a query.
        for (std::size_t i = before; i < Sent(); ++i) EXPECT_EQ(At(link.Commands()[i], 4), '?') << "nothing set";
    }
}

TEST_F(ZelConfig, RefusedChangeIsReadBack)
{
    // The key "UAT=" makes the switch refuse every UAT set command.
    link.answers["UAT="] = "*";
    const std::size_t before = Sent();
    Type(screen->UAT, "15");
    ASSERT_TRUE(RunUntil([&] { return link.Count("RCS?") > 0 && Sent() > before + 1; }, 200));
    EXPECT_EQ(link.Commands()[before], "UAT=15.0");
    EXPECT_EQ(link.Commands()[before + 1], "RCS?");
    EXPECT_EQ(screen->Instruction.Caption, "Command was not accepted; parameter re-read from unit...");
    ASSERT_TRUE(RunToIdle(TDetailZel::ConfigWait));
    // The box and the status show the unit's 10.0, read back. The status keeps the decimal, unlike
    // the "12 dB" of an accepted change.
    EXPECT_EQ(screen->UAT.Text, " 10.0");
    EXPECT_EQ(screen->StaUAT.Caption, " 10.0 dB");
}

TEST_F(ZelConfig, LockModeKeepsTheSettingBoxesDisabled)
{
    auto& s = *screen;
    EXPECT_TRUE(s.UpConfBox.Enabled);
    // The unit is put in lock mode.
    Choose(s.LOK, 1);
    const std::size_t before = Sent();
    Finish(before);
    EXPECT_EQ(dialogs.LastText(), "Change Lock Mode to On");
    EXPECT_EQ(link.Last(), "LOK=1");
    // Once LOK=1 is accepted, all three setting boxes are disabled and greyed.
    for (auto* box : {&s.UpConfBox, &s.DnConfBox, &s.UnitBox}) {
        EXPECT_FALSE(box->Enabled) << box->Name;
        EXPECT_EQ(box->FontColor, Colours::Gray) << box->Name;
    }
    // LOK stays enabled so the lock can be taken off again.
    EXPECT_TRUE(s.LOK.Enabled);

    // A re-read with the lock on: the boxes stay disabled throughout.
    link.answers["LOK?"] = "=1";
    s.BtnStatusClick();
    ASSERT_TRUE(RunUntil([&] { return s.Step == 23 && s.StatusBox.Visible && !s.Busy; }));
    s.BtnConfigClick();
    EXPECT_FALSE(s.UpConfBox.Enabled);
    ASSERT_TRUE(RunToIdle(TDetailZel::ConfigWait));
    // A second click starts a re-read, shown by ReRead.
    s.BtnConfigClick();
    ASSERT_TRUE(RunUntil([&] { return s.ReRead; }, 5));
    for (int i = 0; i < 400 && !(s.Step == TDetailZel::ConfigWait && !s.Busy); ++i) {
        Tick();
        // The boxes are checked after every step, so even a brief enabling during the re-read
        // fails.
        ASSERT_FALSE(s.UpConfBox.Enabled) << "step " << s.Step;
    }

    // Unlocked: the boxes come back once the unit has taken it.
    link.answers["LOK?"] = "=0";
    Choose(s.LOK, 0);
    // Choosing Off does not enable the boxes at once. They return only after LOK=0 is answered.
    EXPECT_FALSE(s.UpConfBox.Enabled);
    Finish(Sent());
    EXPECT_EQ(link.Last(), "LOK=0");
    for (auto* box : {&s.UpConfBox, &s.DnConfBox, &s.UnitBox}) {
        EXPECT_TRUE(box->Enabled) << box->Name;
        EXPECT_EQ(box->FontColor, Colours::Black) << box->Name;
    }
}

TEST_F(ZelConfig, LnaCalibration)
{
    struct Case {
        std::string answer, text;
        Colour colour;
    };
    const Case cases[] = {
        {"=", "Calibration point set", Colours::Blue},
        {"*", "Cal prob: Not permitted", Colours::Red},
    };
    // "=" means the calibration point was taken and is shown Blue. A refusal is shown Red with its
    // reason.
    for (const auto& c : cases) {
        link.answers["CAL="] = c.answer;
        screen->BtnCalLNAClick();
        // The note is set during the click.
        EXPECT_EQ(screen->Label22.Caption, "Calibrating LNA current...");
        ASSERT_TRUE(RunUntil([&] { return link.Last() == "CAL="; }, 50));
        ASSERT_TRUE(RunToIdle(TDetailZel::ConfigWait));
        EXPECT_EQ(screen->Label22.Caption, c.text);
        EXPECT_EQ(screen->Label22.FontColor, c.colour);
    }
}

TEST(ZelEntry, UnknownLimitsTakeTheValueAsTyped)
{
    // A unit that never gave its range: nothing to move the value to but zero.
    EXPECT_EQ(WholeEntry("14250.9", 0, 0, "freq").field, "14250");
    // With zero limits, 14250.9 is only cut to 14250 and no top-limit note is added.
    EXPECT_EQ(WholeEntry("14250.9", 0, 0, "freq").note, "");
    EXPECT_EQ(WholeEntry("-5", 0, 0, "atten").field, "0");
    EXPECT_EQ(WholeEntry("-5", 0, 0, "atten").note, "Note: have corrected atten value to lowest permitted value");
    // Text that is not a number becomes the lowest limit.
    EXPECT_EQ(WholeEntry("abc", 14000, 14500, "freq").field, "14000");
}

} // namespace
} // namespace kestro::test
