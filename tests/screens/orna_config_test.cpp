// The ORNA screen's Configuration view: the entry rules, confirmation from the
// timer, declined and refused changes, the re-read, and the enables.
#include "screens/common/entry.h"
#include "screens/transceiver/orna_entry.h"
#include "tests/screens/orna_fixture.h"

namespace kestro::test {
namespace {

// The note that both the screen and the bare entry functions give when a typed value falls between
// permitted steps; other notes only report clamping to the top or lowest permitted value.
const std::string Rounded = "Note: have rounded freq value to nearest permitted value";

// Each test starts with the screen opened, its first read done, and the Configuration view shown
// and idle at ConfigWait.
class OrnaConfig : public OrnaFixture {
protected:
    void SetUp() override
    {
        // The base SetUp loads the scripted ORNA answers and clears the data file name, so it must
        // run before the screen is opened and read.
        OrnaFixture::SetUp();
        OpenAndRead();
        ShowConfiguration();
    }
    // Runs an edit through its question and its exchange back to the idle step.
    void Finish(std::size_t sentBefore)
    {
        // A typed change sends nothing until its question has been answered from the timer, so
        // this first waits for at least one new command and then for the step to return to
        // ConfigWait.
        ASSERT_TRUE(RunUntil([&] { return Sent() > sentBefore; }, 200));
        ASSERT_TRUE(RunToIdle(TDetailOrna::ConfigWait));
    }
};

// The cases run one after another on the same screen, so each edit starts from the value the
// previous case left in that box.
TEST_F(OrnaConfig, TypedValuesFollowTheEntryRules)
{
    struct Case {
        // A pointer to a member lets one table drive different boxes of the screen.
        ui::Edit TDetailOrna::*box;
        std::string typed, shown, note, command, question;
    };
    // Frequencies fall to the step below, for example 5930.7 gives 5930.0 and 5932.6 gives 5932.5,
    // and they are clamped to 5850 to 6650. Attenuation falls to quarter steps, so 12.30 gives
    // 12.25, with a top of 30. The command pads the integer part, as in UAT=02.25 and REF=000,
    // while the box shows a leading space. An empty question only means its text is not checked
    // here.
    const Case cases[] = {
        {&TDetailOrna::UFQ, "5930.7", " 5930.0", Rounded, "UFQ=5930.0",
         "Change Up Frequency to 5930.0 MHz. Comms may be affected."},
        {&TDetailOrna::UFQ, "5932.6", " 5932.5", Rounded, "UFQ=5932.5", ""},
        {&TDetailOrna::UFQ, "5932.5", " 5932.5", "", "UFQ=5932.5", ""},
        {&TDetailOrna::UFQ, "5933", " 5933.0", "", "UFQ=5933.0", ""},
        {&TDetailOrna::UFQ, "7000", " 6650.0", "Note: have corrected freq value to top permitted value",
         "UFQ=6650.0", ""},
        {&TDetailOrna::UFQ, "100", " 5850.0", "Note: have corrected freq value to lowest permitted value",
         "UFQ=5850.0", ""},
        {&TDetailOrna::DFQ, "3700.4", " 3700.0", Rounded, "DFQ=3700.0",
         "Change Down Frequency to 3700.0 MHz. Comms may be affected."},
        {&TDetailOrna::UAT, "12.30", " 12.25", Rounded, "UAT=12.25",
         "Change Up Attenuation to 12.25 dB. Comms may be affected."},
        {&TDetailOrna::UAT, "31.75", " 30.00", "Note: have corrected atten value to top permitted value", "UAT=30.00",
         ""},
        {&TDetailOrna::UAT, "2.25", " 2.25", "", "UAT=02.25", ""},
        {&TDetailOrna::DAT, "-3", " 0.00", "Note: have corrected atten value to lowest permitted value", "DAT=00.00",
         ""},
        {&TDetailOrna::REF, "300", " 255", "Note: have corrected Ref value to top permitted value", "REF=255",
         "Change Ref Osc adjust to 255. Comms may be affected."},
        {&TDetailOrna::REF, "-4", " 0", "Note: have corrected Ref value to lowest permitted value", "REF=000", ""},
    };
    for (const auto& c : cases) {
        ui::Edit& box = (*screen).*c.box;
        // The dialog count and command count are taken before typing, so each case checks only
        // what its own edit caused.
        const std::size_t questions = dialogs.messages.size(), before = Sent();
        Type(box, c.typed);
        EXPECT_EQ(box.Text, c.shown) << c.typed;
        EXPECT_EQ(screen->Label54.Caption, c.note) << c.typed;
        // Nothing goes out while the value is typed; the command is sent only after the Confirm
        // question.
        EXPECT_EQ(Sent(), before) << "asked first: " << c.typed;
        Finish(before);
        // Every edit in this table, including the clamped ones, asks exactly one Yes/No question.
        ASSERT_EQ(dialogs.messages.size(), questions + 1) << c.typed;
        EXPECT_EQ(dialogs.messages.back().title, "Confirm");
        EXPECT_EQ(dialogs.messages.back().buttons, ui::Buttons::YesNo);
        if (!c.question.empty()) {
            EXPECT_EQ(dialogs.LastText(), c.question);
        }
        // The last command is the setting itself, so an accepted change is not followed by any
        // read in this view.
        EXPECT_EQ(link.Last(), c.command) << c.typed;
        EXPECT_EQ(screen->Instruction.Caption, "Click on a box to change the information");
    }
    // Only the status captions of the last accepted REF and UAT values are checked: REF=000 and
    // UAT=02.25 from the final cases.
    EXPECT_EQ(screen->StaREF.Caption, " 0");
    EXPECT_EQ(screen->StaUAT.Caption, " 2.25 dB");
}

// The text is put into capitals and padded with spaces to 24 characters, both in the box and in
// the status caption. It is sent without any question, so the dialog count stays the same.
TEST_F(OrnaConfig, CircuitIdIsSentAtOnceInCapitals)
{
    const std::size_t questions = dialogs.messages.size(), before = Sent();
    Type(screen->CID, "abc-de");
    EXPECT_EQ(screen->CID.Text, "ABC-DE                  ");
    EXPECT_EQ(screen->StaCID.Caption, "ABC-DE                  ");
    Finish(before);
    EXPECT_EQ(link.Last(), "CID=ABC-DE                  ");
    EXPECT_EQ(dialogs.messages.size(), questions);
}

// A box the focus comes back to after a message is left without having been
// entered: it is weighed against what the unit holds, never against the text
// another box was entered with, so leaving it unchanged sends nothing.
TEST_F(OrnaConfig, ABoxLeftWithoutBeingEnteredSendsNothingWhenUnchanged)
{
    // The open and first read run again on top of SetUp's, so the boxes hold the unit's values
    // when the edits begin.
    OpenAndRead();
    ShowConfiguration();
    auto& s = *screen;
    const auto from = link.sent.size();
    // UAT is entered and left unchanged. REF is then left without ever having been entered, as
    // happens when the focus comes back to it after a message.
    Act(s.UAT.OnEnter);
    Act(s.UAT.OnExit);
    ASSERT_EQ(s.REF.Text, " 128");
    // REF's text still equals the unit's value, so leaving it must compare against that value and
    // not against UAT's entry text.
    Act(s.REF.OnExit);
    // A hundred ticks give any exchange the exit might have started time to reach the link.
    for (int i = 0; i < 100; ++i) Tick();
    // rfind with position 0 tests for a prefix, so any REF= command sent since `from` fails the
    // test.
    for (const auto& line : SentSince(from)) EXPECT_NE(line.rfind("REF=", 0), 0u) << line;
    EXPECT_TRUE(dialogs.messages.empty());
}

// A list's index becomes the command value. For example, LCW index 7 sends 99 and index 3 sends
// 35, UGO index 5 sends -1.25, and DGO index 16 sends -4.00. Only some lists ask before sending.
TEST_F(OrnaConfig, ListsBuildTheirCommandsAndAskOnlyWhereTheyMust)
{
    struct Case {
        ui::ComboBox TDetailOrna::*list;
        int index;
        std::string command, question; // empty question: sent at once
    };
    const Case cases[] = {
        {&TDetailOrna::LCW, 7, "LCW=99", "Change LNA Current Window to Disabled"},
        {&TDetailOrna::LCW, 3, "LCW=35", "Change LNA Current Window to 35 %"},
        {&TDetailOrna::AMP, 0, "AMP=0", "Change Amp On/Off setting to Off. Comms may be affected."},
        {&TDetailOrna::UMU, 1, "UMU=1", "Change Up Mute to Enabled. Comms may be affected."},
        {&TDetailOrna::LCS, 0, "LCS=0", "Change LNA Current Source to Disabled"},
        {&TDetailOrna::USA, 7, "USA=0.7", ""},
        {&TDetailOrna::UGO, 5, "UGO=-1.25", ""},
        {&TDetailOrna::DGO, 16, "DGO=-4.00", ""},
        {&TDetailOrna::XRF, 1, "XRF=1", ""},
        {&TDetailOrna::AFR, 0, "AFR=0", ""},
        {&TDetailOrna::MUT, 1, "MUT=1", ""},
    };
    for (const auto& c : cases) {
        const std::size_t questions = dialogs.messages.size(), before = Sent();
        Choose((*screen).*c.list, c.index);
        Finish(before);
        // The first command after the choice is the setting itself, whether or not a question came
        // before it.
        EXPECT_EQ(link.Commands()[before], c.command);
        if (c.question.empty()) {
            EXPECT_EQ(dialogs.messages.size(), questions) << c.command;
        } else {
            ASSERT_EQ(dialogs.messages.size(), questions + 1) << c.command;
            EXPECT_EQ(dialogs.LastText(), c.question);
        }
    }
    // These captions reflect the last choice made on each list in the table above: LCW 35, AMP
    // index 0, LCS index 0, USA 0.7 and MUT 1.
    EXPECT_EQ(screen->StaLCW.Caption, " 35 % ");
    EXPECT_EQ(screen->StaAMP.Color, Colours::Green);
    EXPECT_EQ(screen->StaLCS.Color, Colours::Green);
    EXPECT_EQ(screen->StaUSA.Caption, "0.7");
    EXPECT_EQ(screen->StaMUT.Caption, "Mute Mode is: Muted after frequency change");
}

TEST_F(OrnaConfig, DeclinedChangePutsBackTheOldValueAndReadsTheUnit)
{
    struct Case {
        std::function<void()> change;
        std::function<std::string()> shown;
        std::string was, reread;
    };
    const Case cases[] = {
        {[&] { Type(screen->UFQ, "6000"); }, [&] { return screen->UFQ.Text; }, " 5925.0", "CCS?"},
        {[&] { Type(screen->REF, "200"); }, [&] { return screen->REF.Text; }, " 128", "CUS?"},
        {[&] { Choose(screen->AMP, 0); }, [&] { return screen->AMP.Text(); }, " On", "CCS?"},
        {[&] { Choose(screen->LCW, 6); }, [&] { return screen->LCW.Text(); }, " 30 %", "CLS?"},
    };
    for (const auto& c : cases) {
        // One No is queued, so the question this change raises is declined.
        dialogs.answers = {ui::Answer::No};
        const std::size_t before = Sent();
        c.change();
        // The timer turns itself off once it has put the question, which marks the point where the
        // answer has been handled.
        ASSERT_TRUE(RunUntil([&] { return !screen->TimerModalBox.Enabled; }, 10));
        // The old value is back in the control straight after the No, before any exchange with the
        // unit.
        EXPECT_EQ(c.shown(), c.was) << "put back at once";
        EXPECT_EQ(screen->Instruction.Caption, "Edit of parameter has been replaced with previous value");
        Finish(before);
        // The read that follows depends on the control: UFQ and AMP read CCS?, REF reads CUS? and
        // LCW reads CLS?.
        EXPECT_EQ(link.Commands()[before], c.reread) << "the unit's own value is read again";
        EXPECT_EQ(c.shown(), c.was);
        // Every command sent since the change is checked to be a query, so a declined change sets
        // nothing on the unit.
        for (std::size_t i = before; i < Sent(); ++i) EXPECT_EQ(At(link.Commands()[i], 4), '?');
    }
}

TEST_F(OrnaConfig, RefusedChangeIsReadBackFromTheUnit)
{
    // Every command beginning UFQ= is answered with "*", which the screen treats as a refusal.
    link.answers["UFQ="] = "*";
    const std::size_t before = Sent();
    Type(screen->UFQ, "6000");
    // The first read already sent one CCS?, so a count of two means the re-read after the refusal
    // has gone out.
    ASSERT_TRUE(RunUntil([&] { return link.Count("CCS?") == 2; }));
    EXPECT_EQ(link.Commands()[before], "UFQ=6000.0");
    EXPECT_EQ(link.Commands()[before + 1], "CCS?");
    EXPECT_EQ(screen->Instruction.Caption, "Command was not accepted; parameter re-read from unit...");
    ASSERT_TRUE(RunToIdle(TDetailOrna::ConfigWait));
    // After the re-read the box holds the unit's value again, not the value that was refused.
    EXPECT_EQ(screen->UFQ.Text, " 5925.0") << "the unit's value, not the refused one";
    // The refusal note outlasts 45 ticks and is cleared only when a box is entered.
    Tick(45);
    EXPECT_EQ(screen->Instruction.Caption, "Command was not accepted; parameter re-read from unit...")
        << "the note stays until the operator acts";
    Act(screen->UFQ.OnEnter);
    EXPECT_NE(screen->Instruction.Caption, "Command was not accepted; parameter re-read from unit...");
}

TEST_F(OrnaConfig, QuestionComesFromTheTimerWhileTheTickRunsOn)
{
    // With answerAtOnce false the question stays open until AnswerNext, so the test can act while
    // it is up.
    dialogs.answerAtOnce = false;
    Type(screen->UFQ, "6000");
    EXPECT_TRUE(screen->TimerModalBox.Enabled);
    // The change handler only arms TimerModalBox; two ticks later the timer has opened the
    // question and switched itself off.
    EXPECT_TRUE(dialogs.messages.empty() || dialogs.LastText().find("Up Frequency") == std::string::npos)
        << "not asked from the change handler";
    Tick(2);
    ASSERT_TRUE(dialogs.MessageOpen());
    EXPECT_FALSE(screen->TimerModalBox.Enabled);
    const std::size_t questions = dialogs.messages.size();

    // The operator leaves the question up; the status view is chosen meanwhile.
    screen->BtnStatusClick();
    // The status loop keeps polling, shown by a third CAS?, while the question stays open, and the
    // question is not asked again.
    ASSERT_TRUE(RunUntil([&] { return link.Count("CAS?") >= 3; }));
    EXPECT_EQ(dialogs.messages.size(), questions) << "asked once";
    ASSERT_TRUE(RunUntil([&] { return screen->Busy; }));
    const std::string inFlight = link.Last();
    // The Yes arrives while a reply is awaited; the pending command must stay the last one sent.
    dialogs.AnswerNext(); // Yes, while a reply is awaited
    EXPECT_EQ(link.Last(), inFlight) << "the reply in flight is not abandoned";
    ASSERT_TRUE(RunUntil([&] { return link.Count("UFQ=6000.0") == 1; }));
    const auto cmds = link.Commands();
    // Searching in reverse finds the last sending of the awaited command, and base() points just
    // past it. Equal positions therefore mean UFQ=6000.0 went out directly after that command.
    EXPECT_EQ(std::find(cmds.begin(), cmds.end(), "UFQ=6000.0") - cmds.begin(),
              std::find(cmds.rbegin(), cmds.rend(), inFlight).base() - cmds.begin())
        << "sent right after the reply it waited for";
    ASSERT_TRUE(RunUntil([&] { return link.Last() == "CCS?"; }));
    EXPECT_EQ(link.Count("UFQ=6000.0"), 1);
}

TEST_F(OrnaConfig, QuestionAnsweredAfterTheScreenIsGoneIsIgnored)
{
    dialogs.answerAtOnce = false;
    Type(screen->UFQ, "6000");
    Tick(2);
    ASSERT_TRUE(dialogs.MessageOpen());
    const std::size_t before = Sent();
    // The screen is destroyed while its question is still open; the later Yes must send nothing.
    screen.reset();
    dialogs.AnswerNext();
    EXPECT_EQ(link.sent.size(), before);
}

TEST_F(OrnaConfig, ReReadOfTheConfigurationEndsAtTheSettings)
{
    const std::size_t before = Sent();
    // Clicking Configuration while that view is already shown starts a re-read instead of a plain
    // switch.
    screen->BtnConfigClick();
    EXPECT_TRUE(screen->ReRead);
    ASSERT_TRUE(RunUntil([&] { return Sent() > before; }));
    EXPECT_EQ(screen->Instruction.Caption, "Re-reading configuration...");
    ASSERT_TRUE(RunToIdle(TDetailOrna::ConfigWait));
    const auto cmds = link.Commands();
    // The re-read sends exactly these eight queries in this order and nothing else.
    EXPECT_EQ(std::vector<std::string>(cmds.begin() + static_cast<long>(before), cmds.end()),
              (std::vector<std::string>{"RET?", "CID?", "RSN?", "USM?", "DSM?", "CUS?", "CLS?", "CCS?"}));
    EXPECT_FALSE(screen->ReRead);
    // The model text and serial number appear once, even though RET? and RSN? were both read
    // again.
    EXPECT_EQ(screen->StaRET.Caption, "ORNA C-BAND 5W XCVR  s/n OR04512345") << "the serial number once";
    EXPECT_EQ(screen->Instruction.Caption, "Click on a box to change the information");
}

// In mute mode 1 the unit mutes a converter whose frequency it has changed: the
// accepted change is followed by a read of its mutes, so the Mute list shows the
// unit's. With the unit known to stay unmuted, nothing more is read.
class OrnaMuteMode : public OrnaFixture {};

TEST_F(OrnaMuteMode, AnAcceptedFrequencyChangeReadsTheMuteTheUnitSet)
{
    struct Case {
        std::string mode;
        ui::Edit TDetailOrna::*box;
        std::string typed, command, afterChange; // "CCS?" once the unit has changed
        ui::ComboBox TDetailOrna::*mute;
        std::string muteShown;
        int ccsReads; // after the change
    };
    // The onSend hook swaps the CCS? answer once the setting is sent, so later reads see the
    // unit's new mutes. With mode =1 one CCS? follows and the mute shows Enabled; with mode =0
    // none follows.
    const Case cases[] = {
        {"=1", &TDetailOrna::UFQ, "6000", "UFQ=6000.0", "=6000.03700.010.0005.00111110011", &TDetailOrna::UMU,
         " Enabled", 1},
        {"=1", &TDetailOrna::DFQ, "3800", "DFQ=3800.0", "=5925.03800.010.0005.00111011011", &TDetailOrna::DMU,
         " Enabled", 1},
        {"=0", &TDetailOrna::UFQ, "6000", "UFQ=6000.0", "=6000.03700.010.0005.00111010011", &TDetailOrna::UMU,
         " Disabled", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode + " " + c.command);
        // The sent list and answers are reset for each case, so Count and the scripted replies
        // start fresh with this case.
        link.sent.clear();
        link.answers = OrnaAnswers();
        link.answers["MUT?"] = c.mode;
        link.onSend = [this, &c](const std::string& command) {
            if (command == c.command) link.answers["CCS?"] = c.afterChange;
        };
        OpenAndRead();
        ShowConfiguration();
        ASSERT_EQ(((*screen).*c.mute).Text(), " Disabled");
        const int before = link.Count("CCS?");
        Type((*screen).*c.box, c.typed);
        ASSERT_TRUE(RunUntil([&] { return link.Count(c.command) == 1; }, 40));
        ASSERT_TRUE(RunToIdle(TDetailOrna::ConfigWait));
        EXPECT_EQ(link.Count("CCS?") - before, c.ccsReads);
        EXPECT_EQ(((*screen).*c.mute).Text(), c.muteShown);
        // The box shows the typed whole number with ".0" added and a leading space, for example "
        // 6000.0".
        EXPECT_EQ(((*screen).*c.box).Text, " " + c.typed + ".0");
    }
}

// The unit's answer comes after the operator has taken the Log view: the mute
// the unit set is read when the Configuration view is shown again.
TEST_F(OrnaMuteMode, AFrequencyAcceptedWhileAnotherViewIsShownIsReadOnComingBack)
{
    link.answers["MUT?"] = "=1"; // muted after a frequency change
    link.onSend = [this](const std::string& command) {
        if (command == "UFQ=6000.0") link.answers["CCS?"] = "=6000.03700.010.0005.00111110011"; // up-converter muted
    };
    OpenAndRead();
    ShowConfiguration();
    ASSERT_EQ(screen->UMU.Text(), " Disabled");
    Type(screen->UFQ, "6000");
    // The Log view is taken while the question is still unanswered, so the frequency is accepted
    // away from Configuration.
    Act(screen->BtnViewLog.OnClick); // before the question is answered
    ASSERT_TRUE(RunUntil([&] { return link.Count("UFQ=6000.0") == 1 && !screen->Busy; }, 100));
    const int reads = link.Count("CCS?");
    Act(screen->BtnConfig.OnClick);
    ASSERT_TRUE(RunToIdle(TDetailOrna::ConfigWait));
    // Coming back to Configuration reads CCS? again, and that read brings the unit's mute into the
    // list.
    EXPECT_GT(link.Count("CCS?"), reads);
    EXPECT_EQ(screen->UMU.Text(), " Enabled");
}

TEST_F(OrnaConfig, EnablesFollowSlopeModeAndCaptionsGrey)
{
    auto& s = *screen;
    // In this fixture's answers the up slope is calibrated, so the manual up slope adjust and its
    // caption are grey. The down slope is manual, so its adjust is enabled.
    EXPECT_TRUE(s.USM.Enabled);
    EXPECT_FALSE(s.USA.Enabled) << "calibrated slope: no manual adjust";
    EXPECT_EQ(s.Label6.FontColor, Colours::Gray);
    EXPECT_TRUE(s.DSA.Enabled) << "manual slope";
    EXPECT_EQ(s.Label4.FontColor, Colours::Black);
    // UGO is disabled and grey because the default site is not one of a pair.
    EXPECT_FALSE(s.UGO.Enabled) << "not one of a pair";
    EXPECT_EQ(s.UGO.FontColor, Colours::Gray);
    EXPECT_TRUE(s.UFQ.Enabled);
    EXPECT_TRUE(s.DMU.Enabled);
    EXPECT_TRUE(s.MUT.Enabled);

    // While the change is in flight the settings are locked.
    link.autoReply = false;
    Choose(s.AMP, 0);
    Tick(2);
    ASSERT_TRUE(s.Busy);
    EXPECT_FALSE(s.UFQ.Enabled);
    EXPECT_FALSE(s.LCW.Enabled);
    EXPECT_EQ(s.TxFreqLbl.FontColor, Colours::Gray);
    EXPECT_EQ(s.Instruction.Caption, "Distant modem re-configuration sent, please wait...");
}

// ---- The entry rules on their own ------------------------------------------------------------------

TEST(OrnaEntry, FrequencyAttenuationAndReference)
{
    // Frequencies are trimmed and fall to the step below. Anything that does not parse becomes the
    // lowest value. Digits past the first decimal are dropped before stepping, so 5930.75 gives
    // 5930.0.
    struct Case { std::string typed; int low, high; std::string field, note; };
    for (const Case& c : {
             Case{"5930.7", 5850, 6650, " 5930.0", Rounded},
             Case{"5932.6", 5850, 6650, " 5932.5", Rounded},
             Case{" 5933.0 ", 5850, 6650, " 5933.0", ""},
             Case{"6650", 5850, 6650, " 6650.0", ""},
             Case{"5930.75", 5850, 6650, " 5930.0", Rounded}, // digits past the first are dropped
             Case{"abc", 5850, 6650, " 5850.0", "Note: have corrected freq value to lowest permitted value"},
             // Range never read: only the steps apply.
             Case{"7001.2", 0, 0, " 7001.0", Rounded},
             Case{"-5", 0, 0, " 0.0", "Note: have corrected freq value to lowest permitted value"},
         }) {
        const auto r = orna::FrequencyEntry(c.typed, c.low, c.high);
        EXPECT_EQ(r.field, c.field) << c.typed;
        EXPECT_EQ(r.note, c.note) << c.typed;
    }
    struct Att { std::string typed; int max; std::string field, note; };
    // A maximum of 0 likewise skips the top clamp, so 45.1 only falls to 45.00. A bare ".5" is
    // read as 0.50.
    for (const Att& c : {Att{"12.30", 30, " 12.25", Rounded}, Att{"12", 30, " 12.00", ""},
                         Att{".5", 30, " 0.50", ""}, Att{"31.75", 30, " 30.00",
                                                         "Note: have corrected atten value to top permitted value"},
                         Att{"45.1", 0, " 45.00", Rounded}}) {
        const auto r = orna::AttenuationEntry(c.typed, c.max);
        EXPECT_EQ(r.field, c.field) << c.typed;
        EXPECT_EQ(r.note, c.note) << c.typed;
    }
    // The reference keeps only its whole part, so 12.9 gives 12; text that does not parse gives 0.
    EXPECT_EQ(orna::RefEntry("12.9").field, " 12");
    EXPECT_EQ(orna::RefEntry("x").field, " 0");
    // Angle brackets, CR, LF, a control byte and a non-ASCII byte are all dropped. The rest is put
    // into capitals and padded to 24 characters.
    EXPECT_EQ(CircuitIdEntry("a<b>\r\n\x01z\xE9", 24), "ABZ" + std::string(21, ' ')) << "nothing that breaks a frame";
    // Longer input is cut to the 24-character length.
    EXPECT_EQ(CircuitIdEntry(std::string(30, 'q'), 24), std::string(24, 'Q'));
}

TEST(OrnaEntry, EventRecordLines)
{
    FakeClock clock;
    ScopedClock use(clock);
    // A record is 13 characters of text, then HHMMSS, then MMDDYY. Here 101500 031424 becomes 14
    // Mar 2024 10:15:00, placed after the event number.
    EXPECT_EQ(orna::LogRecordLine("0007", "Power on      101500 031424"),
              "0007  14 Mar 2024  10:15:00  Power on     ");
    // An empty slot, a "0" followed by 26 spaces, and an empty string both give an empty line.
    EXPECT_EQ(orna::LogRecordLine("0007", "0" + std::string(26, ' ')), "");
    EXPECT_EQ(orna::LogRecordLine("0007", ""), "");
    // A record too short to hold a time and date keeps its text, with "unset date" and bare colons
    // in place of the date and time.
    EXPECT_EQ(orna::LogRecordLine("0007", "Fan fault"), "0007   unset date   ::  Fan fault") << "a short record";
}

} // namespace
} // namespace kestro::test
