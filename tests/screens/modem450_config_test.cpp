// The 450 screen's Configuration view against a scripted unit: the read, the
// controls filled from the configuration layout, edits and their commands, the
// lock rule, distant confirmation, refusals and the mends around them.
#include "tests/screens/modem450_fixture.h"

namespace kestro::test {
namespace {

using Modem450Config = Modem450Fixture;

TEST_F(Modem450Config, TheReadFillsEveryControlFromTheLayout)
{
    OpenAndLoop();
    const std::size_t from = link.sent.size();
    ShowConfiguration();
    // A local unit's read ends with LBL? and LRS?. LRS? is left out for a distant unit, as the
    // distant test shows.
    EXPECT_EQ(SentSince(from), (std::vector<std::string>{"CID?", "MGC?", "LBL?", "LRS?"}));
    auto& s = *screen;
    // The circuit ID is shown as read, padded to 24 characters.
    EXPECT_EQ(s.CircuitID.Text, "EARTH STATION 1 UPLINK  ");
    // Numbers are shown with a leading space, as " 70.0000". The power level shows "- 5.0", with a
    // space after the minus.
    EXPECT_EQ(s.TxFreq.Text, " 70.0000");
    EXPECT_EQ(s.TxDataRate.Text, " 64.000");
    EXPECT_EQ(s.TxFECtype.Text(), " Viterbi");
    EXPECT_EQ(s.TxFECrate.Text(), " Rate 3/4");
    EXPECT_EQ(s.TxMod.Text(), " QPSK");
    EXPECT_EQ(s.TxSpectrum.Text(), " Normal");
    EXPECT_EQ(s.TxScrambler.Text(), " On");
    EXPECT_EQ(s.TxPowLev.Text, "- 5.0");
    EXPECT_EQ(s.TxClkSrc.Text(), " Internal");
    EXPECT_EQ(s.TxCarrier.Text(), " On");
    EXPECT_EQ(s.RxFreq.Text, " 71.0000");
    EXPECT_EQ(s.RxDataRate.Text, " 128.000");
    EXPECT_EQ(s.RxFECtype.Text(), " Sequential");
    EXPECT_EQ(s.RxFECrate.Text(), " Rate 1/2");
    EXPECT_EQ(s.RxSpectrum.Text(), " Inverted");
    EXPECT_EQ(s.RxDescrambler.Text(), " Off");
    EXPECT_EQ(s.RxSweep.Text, " 5");
    EXPECT_EQ(s.RxClkMode.Text(), " Buffer enabled");
    EXPECT_EQ(s.EbNoAlarmPt.Text, " 4.5");
    EXPECT_EQ(s.RxBuffer.Text(), " +/- 1024 bits");
    EXPECT_EQ(s.InterfaceType.Text(), " V.35 DCE");
    EXPECT_EQ(s.FramingMode.Text(), " Unframed");
    EXPECT_EQ(s.TestMode.Text(), " Normal");
    EXPECT_EQ(s.IFimpedance.Text(), " 50 ohm");
    EXPECT_FALSE(s.MaskTxAIS.Checked);
    EXPECT_TRUE(s.MaskBuffer.Checked);
    EXPECT_EQ(s.ODUcomms.Text(), " Enabled");
    EXPECT_EQ(s.PAXELslaveAdd.Text, " 12");
    EXPECT_EQ(s.ConfAUP.Text(), " Enabled");
    EXPECT_EQ(s.ConfAPPa.Text(), " No action");
    EXPECT_EQ(s.ConfAPPb.Text(), " Go to Maximum Power");
    EXPECT_EQ(s.ConfAPPc.Text, " 3.0");
    EXPECT_EQ(s.ConfAPPd.Text(), " 5 dB");
    EXPECT_EQ(s.ssi.Text(), " 30 minutes");
    // With the default answers the view opens unlocked, with writable edit boxes and enabled
    // lists.
    EXPECT_FALSE(s.Locked);
    EXPECT_TRUE(s.TxFreq.ReadOnly == false && s.TxMod.Enabled);
    EXPECT_EQ(s.Instruction.Caption, "Click on a box to change the configuration parameters");
    EXPECT_TRUE(s.ConfLRS.Visible) << "a local 450T from revision 1.11";
}

TEST_F(Modem450Config, EditBoxesCheckRangeAndSendFixedWidthValues)
{
    OpenAndLoop();
    ShowConfiguration();
    auto& s = *screen;
    // Each case types into one box and gives the command expected, if any, and what the box must
    // show afterwards. For example, "70" matches the unit's 70.0000 so nothing goes out, while
    // "-12.5" goes out as TPL=12.5, without its sign.
    struct Case {
        ui::Edit TDetail450T::*box;
        const char* typed;
        const char* sent; // "": nothing
        const char* shown; // a number out of range stays to be corrected; a non-number gives the unit's value back
        const char* note;
    } cases[] = {
        {&TDetail450T::TxFreq, "70.1", "TFQ=070.1000", " 70.1000", ""},
        {&TDetail450T::TxFreq, "70", "", " 70.0000", ""},
        {&TDetail450T::TxFreq, "90", "", "90", "ERROR: Bad frequency value. Please correct it"},
        {&TDetail450T::TxFreq, "seventy", "", " 70.0000", "ERROR: Bad frequency value. Please correct it"},
        {&TDetail450T::TxPowLev, "-5", "", "- 5.0", ""},
        {&TDetail450T::TxPowLev, "-12.5", "TPL=12.5", "- 12.5", ""},
        {&TDetail450T::TxPowLev, "5", "", "5", "ERROR: Bad power level rate value. Please correct it"},
        {&TDetail450T::TxPowLev, "x", "", "- 5.0", "ERROR: Bad power level rate value. Please correct it"},
        {&TDetail450T::RxSweep, "12", "RSW=12", " 12", ""},
        {&TDetail450T::RxSweep, "31", "", "31", "ERROR: Bad sweep width. Please correct it"},
        {&TDetail450T::EbNoAlarmPt, "1.5", "EBA=01.5", " 1.5", ""},
        {&TDetail450T::EbNoAlarmPt, "", "", " 4.5", "ERROR: Bad alarm point value. Please correct it"},
        {&TDetail450T::TxDataRate, "2048", "TDR=2048.000", " 2048.000", ""},
        {&TDetail450T::TxDataRate, "4096", "", "4096", "ERROR: Bad data rate value. Please correct it"},
        {&TDetail450T::TxDataRate, "4", "", "4", "ERROR: Bad data rate value. Please correct it"},
    };
    // Each case starts from an idle link, and the unit's values are shown again at its end, so a
    // refused case leaves nothing for the next.
    for (const auto& c : cases) {
        ASSERT_TRUE(Idle());
        const std::size_t from = link.sent.size();
        Type(s.*c.box, c.typed);
        ASSERT_TRUE(Idle());
        const auto sent = SentSince(from);
        // An empty string stands for nothing sent, matching the cases' "".
        EXPECT_EQ(sent.empty() ? std::string() : sent.front(), c.sent) << c.typed;
        EXPECT_EQ((s.*c.box).Text, c.shown) << c.typed;
        if (*c.note) {
            EXPECT_EQ(s.Label54.Caption, c.note) << c.typed;
        }
        // Put the unit's value back for the next case.
        ShowConfiguration();
    }
}

TEST_F(Modem450Config, ListsSendTheUnitsCodes)
{
    OpenAndLoop();
    ShowConfiguration();
    auto& s = *screen;
    // Each case chooses one list index and names the first command it must send. The code comes
    // from the list, not the index, as IMP=7 for index 1 and TXO=3 for index 2 show.
    struct Case {
        ui::ComboBox TDetail450T::*list;
        int index;
        const char* sent;
    } cases[] = {
        {&TDetail450T::IFimpedance, 1, "IMP=7"},   {&TDetail450T::TxCarrier, 2, "TXO=3"},
        {&TDetail450T::TxFECrate, 2, "TCR=7"},     {&TDetail450T::RxMod, 2, "RMD=3"},
        {&TDetail450T::TxClkSrc, 2, "TCK=3"},      {&TDetail450T::RxBuffer, 0, "RBS=1"},
        {&TDetail450T::InterfaceType, 2, "ITF=3"}, {&TDetail450T::ssi, 9, "SSI=9"},
        {&TDetail450T::TxFECtype, 1, "TFT=1"},     {&TDetail450T::TxFECtype, 0, "TFT=0"},
        {&TDetail450T::ConfAUP, 0, "AUP=0"},       {&TDetail450T::ConfAPPd, 9, "APP=013.09"},
        {&TDetail450T::TestMode, 4, "TST=4"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Idle());
        const std::size_t from = link.sent.size();
        Choose(s.*c.list, c.index);
        ASSERT_TRUE(Idle());
        const auto sent = SentSince(from);
        ASSERT_FALSE(sent.empty()) << c.sent;
        EXPECT_EQ(sent.front(), c.sent);
    }
    // The fixture's configChanged flag must be set once settings have been sent.
    EXPECT_TRUE(configChanged);
}

TEST_F(Modem450Config, ATurboCodingHidesRateAndModulationAndCapsTheRate)
{
    // The configuration with its TX rate, positions 9 to 16, replaced by 4096.000, which is above
    // the turbo cap checked below.
    link.answers["MGC?"] = "=" + [] {
        std::string c = Config450();
        c.replace(8, 8, "4096.000");
        return c;
    }();
    OpenAndLoop();
    ShowConfiguration();
    auto& s = *screen;
    // The unit takes the coding (position 17); the screen reads its configuration again.
    link.onSend = [&](const std::string& command) {
        if (command == "TFT=5") link.answers["MGC?"].replace(17, 1, "5");
    };
    const std::size_t from = link.sent.size();
    // Index 3 of this unit's FEC type list is the turbo coding, sent as TFT=5.
    Choose(s.TxFECtype, 3);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(SentSince(from).front(), "TFT=5");
    // With turbo coding the TX detail box is hidden, while its rate and modulation keep their last
    // values.
    EXPECT_FALSE(s.BoxTXdetail.Visible);
    EXPECT_EQ(s.TxFECrate.Text(), " Rate 3/4");
    EXPECT_EQ(s.TxMod.Text(), " QPSK");
    EXPECT_EQ(s.TxDataRate.Text, " 2048.000");
    // The TX limit drops to 2048, so the stored 4096.000 is shown as 2048.000.
    EXPECT_EQ(s.TxLimits.max, 2048);
    // The cap is only shown: no TDR= command may go out for it.
    for (const auto& c : SentSince(from)) EXPECT_NE(Mid(c, 1, 4), "TDR=") << "the cap itself is not sent";
    // Cleared so the hook does not act on later sends.
    link.onSend = nullptr;

    // A plain 450's first entry is Viterbi.
    link.answers["MGC?"] = "=" + Config450();
    // With this identity the first list entry is Viterbi, sent as TFT=1, where the default unit
    // sent TFT=0 for its first entry.
    OpenAndLoop(Site("0450110000"));
    ShowConfiguration();
    const std::size_t from2 = link.sent.size();
    Choose(screen->TxFECtype, 0);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(SentSince(from2).front(), "TFT=1");
    EXPECT_EQ(screen->TxFECtype.Items.front(), " Viterbi");
}

TEST_F(Modem450Config, TrimmingTheShownRateIsToldToTheOperator)
{
    link.answers["MGC?"] = "=" + [] {
        std::string c = Config450();
        c.replace(8, 8, "0002.400"); // below QPSK 3/4 Viterbi's minimum of 7.2
        return c;
    }();
    OpenAndLoop();
    ShowConfiguration();
    // The stored 2.400 is shown at the 7.2 minimum, and Label54 says so in yellow.
    EXPECT_EQ(screen->TxDataRate.Text, " 7.200");
    EXPECT_NE(screen->Label54.Caption.find("Tx data rate shown as 7.200 kbps"), std::string::npos);
    EXPECT_EQ(screen->Label54.FontColor, Colours::Yellow);
}

TEST_F(Modem450Config, CircuitIdAndIpAddressNeverCarryFrameCharacters)
{
    OpenAndLoop();
    ShowConfiguration();
    auto& s = *screen;
    std::size_t from = link.sent.size();
    // Circuit IDs are upper-cased and padded to 24 characters: "ABC" plus 21 spaces.
    Type(s.CircuitID, "abc");
    ASSERT_TRUE(Idle());
    EXPECT_EQ(SentSince(from).front(), "CID=ABC" + std::string(21, ' '));
    from = link.sent.size();
    // The <, > and carriage return are dropped, leaving "ABD".
    Type(s.CircuitID, "a<b>\rd");
    ASSERT_TRUE(Idle());
    ASSERT_FALSE(SentSince(from).empty());
    EXPECT_EQ(SentSince(from).front(), "CID=ABD" + std::string(21, ' '));
    from = link.sent.size();
    // An IP address with a frame character is refused outright rather than stripped, and nothing
    // is sent until it is corrected.
    Type(s.IPaddress, "10.1.2<3/24");
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(SentSince(from).empty());
    EXPECT_EQ(s.Label54.Caption, "ERROR: Bad IP address. Please correct it");
    Type(s.IPaddress, "10.1.2.3/24");
    ASSERT_TRUE(Idle());
    // from was not moved, so front() is the first command since the refused attempt, which proves
    // that attempt sent nothing.
    EXPECT_EQ(SentSince(from).front(), "IPA=10.1.2.3/24");
}

TEST_F(Modem450Config, AnAupcTargetThatIsNoNumberIsRefused)
{
    OpenAndLoop();
    ShowConfiguration();
    auto& s = *screen;
    std::size_t from = link.sent.size();
    // The handlers are driven by hand, so "abc" sits in the box when it is left.
    s.ConfAPPc.OnEnter();
    s.ConfAPPc.Text = "abc";
    s.ConfAPPc.OnExit();
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(SentSince(from).empty()) << "never sent as 0 dB";
    EXPECT_EQ(s.Label54.Caption, "ERROR: Bad value. Please correct it");
    // Corrected without re-entering the box: the exit alone checks and sends it.
    s.ConfAPPc.Text = "4.5";
    s.ConfAPPc.OnExit();
    ASSERT_TRUE(Idle());
    EXPECT_EQ(SentSince(from).front(), "APP=014.55");
}

TEST_F(Modem450Config, NoChangeIsTakenWhileTheConfigurationIsBeingRead)
{
    OpenAndLoop();
    screen->BtnConfigModClick();
    // Waits until MGC? is the last command sent while in CONFIG, so the read is under way.
    ASSERT_TRUE(RunUntil([&] { return screen->StateName == "CONFIG" && link.Last() == "MGC?"; }));
    // Replies are held, so MGC? stays outstanding while the edits below are tried.
    link.autoReply = false;
    // The shown frequency is set so the typed 71 would count as a change if it were taken.
    screen->TxFreq.Text = " 70.0000";
    Type(screen->TxFreq, "71");
    Choose(screen->TxMod, 0);
    link.autoReply = true;
    // The read is answered by hand. The edits made during it must not be sent afterwards either.
    link.Reply("0001", "MGC", "=" + Config450());
    ASSERT_TRUE(Idle());
    EXPECT_EQ(link.Count("TFQ=071.0000"), 0);
    EXPECT_EQ(link.Count("TMD=1"), 0);
    EXPECT_EQ(screen->TxFreq.Text, " 70.0000");
    // No command is left waiting for a reply.
    EXPECT_FALSE(link.CommandOutstanding());
}

TEST_F(Modem450Config, AConfigurationThatCouldNotBeReadStaysLocked)
{
    link.answers["MGC?"] = "*";
    OpenAndLoop();
    ShowConfiguration();
    // Only the start of the caption is compared.
    EXPECT_EQ(screen->Instruction.Caption.substr(0, 22), "Click on a box to chan");
    EXPECT_TRUE(screen->Locked) << "LRS? answered, but nothing was read";
    EXPECT_TRUE(screen->TxFreq.ReadOnly);
    EXPECT_FALSE(screen->TxMod.Enabled);
}

TEST_F(Modem450Config, TheLockRuleFollowsRemoteTestModeAndOnLine)
{
    // Each case sets LRS?, RED? and the test mode character at index 58 of the configuration.
    // Local mode, off line ("=0" RED?) or a test mode other than '0' each lock the view, and only
    // local mode also disables the test mode list.
    struct Case {
        const char* lrs;
        const char* red;
        char test;
        bool locked, testModeEnabled;
        const char* message;
    } cases[] = {
        {"=1", "=1", '0', false, true, ""},
        {"=0", "=1", '0', true, false, "Unit is in LOCAL mode. Need REMOTE to change configuration"},
        {"=1", "=0", '0', true, true, ""},
        {"=1", "=1", '4', true, true, ""},
        {"=1", "=1", '1', true, true, "IF loopback. Need NORMAL operation to change configuration"},
    };
    for (const auto& c : cases) {
        link.answers = Answers450();
        link.answers["LRS?"] = c.lrs;
        link.answers["RED?"] = c.red;
        std::string cfg = Config450();
        cfg[58] = c.test;
        link.answers["MGC?"] = "=" + cfg;
        // Each case reopens with the freshly set answers.
        OpenAndLoop();
        ShowConfiguration();
        EXPECT_EQ(screen->Locked, c.locked) << c.lrs << c.red << c.test;
        EXPECT_EQ(screen->TxMod.Enabled, !c.locked) << c.lrs << c.red << c.test;
        EXPECT_EQ(screen->TxFreq.ReadOnly, c.locked);
        EXPECT_EQ(screen->TestMode.Enabled, c.testModeEnabled) << c.lrs << c.red << c.test;
        if (*c.message) {
            EXPECT_EQ(screen->Label54.Caption, c.message);
        }
    }
}

TEST_F(Modem450Config, AReceiveOnlyUnitReadsItsLnbAndCanBeConfigured)
{
    std::string cfg = Config450();
    cfg[58] = ' '; // no test mode on a demodulator
    link.answers["MGC?"] = "=" + cfg;
    // This identity opens a receive-only unit, whose read adds LNB? after MGC?.
    OpenAndLoop(Site("2450120000"));
    const std::size_t from = link.sent.size();
    ShowConfiguration();
    EXPECT_EQ(SentSince(from), (std::vector<std::string>{"CID?", "MGC?", "LNB?", "LBL?", "LRS?"}));
    EXPECT_EQ(screen->BoxLNB.Text(), " On");
    EXPECT_FALSE(screen->Locked);
    EXPECT_TRUE(screen->RxMod.Enabled);
    EXPECT_EQ(screen->PAXELslaveAdd.Text, "") << "not applied on a demodulator";
    const std::size_t from2 = link.sent.size();
    Choose(screen->BoxLNB, 0);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(SentSince(from2).front(), "LNB=0");
}

TEST_F(Modem450Config, A140MHzUnitWithLbl4Has102To178)
{
    // LBL? "=4" with this 140 MHz identity sets the Tx band to 102 to 178 MHz.
    link.answers["LBL?"] = "=4";
    OpenAndLoop(Site("2450210000"));
    ShowConfiguration();
    screen->TxFreq.OnEnter();
    EXPECT_EQ(screen->Instruction.Caption, "Enter a Tx frequency, between 102 and 178 MHz, resolution 100Hz");
    // The rate prompt is checked too: 7 to 2048 kbps in eight characters.
    screen->TxDataRate.OnEnter();
    EXPECT_EQ(screen->Instruction.Caption,
              "Enter Tx data rate, between 7 and 2048 kbps, resolution 1 bps, up to 8 characters");
}

TEST_F(Modem450Config, ADistantChangeIsConfirmedNoRestoresYesSends)
{
    // A distant unit: its read skips LRS?, and each change asks for confirmation.
    OpenAndLoop(Site("5450110000", true));
    const std::size_t from = link.sent.size();
    ShowConfiguration();
    EXPECT_EQ(SentSince(from), (std::vector<std::string>{"CID?", "MGC?", "LBL?"})) << "no LRS? for a distant unit";
    auto& s = *screen;
    // The scripted dialog answers No to the first question.
    dialogs.answers = {ui::Answer::No};
    std::size_t before = link.sent.size();
    Type(s.TxFreq, "70.1");
    // Waits up to ten ticks for the dialog.
    ASSERT_TRUE(RunUntil([&] { return !dialogs.messages.empty(); }, 10));
    EXPECT_EQ(dialogs.messages.back().text, "Change Tx frequency to 70.1000 MHz. Comms may be affected.");
    EXPECT_EQ(dialogs.messages.back().title, "Confirm");
    ASSERT_TRUE(Idle());
    // After No, nothing is sent and the box shows the unit's value again.
    EXPECT_EQ(link.sent.size(), before);
    EXPECT_EQ(s.TxFreq.Text, " 70.0000");
    EXPECT_EQ(s.Instruction.Caption, "Edit of parameter has been replaced with previous value");

    dialogs.answers = {ui::Answer::Yes};
    before = link.sent.size();
    Type(s.TxFreq, "70.1");
    // After Yes the command goes out, and the view stays locked until the unit answers.
    ASSERT_TRUE(RunUntil([&] { return link.sent.size() > before; }, 10));
    EXPECT_EQ(link.Last(), "TFQ=070.1000");
    EXPECT_EQ(s.Instruction.Caption, "Distant modem re-configuration sent, please wait...");
    EXPECT_TRUE(s.Locked);

    // The framing and local/remote lists are not for a distant unit.
    before = link.sent.size();
    // Settles first, then counts from here, so only the two choices below are measured.
    ASSERT_TRUE(Idle());
    before = link.sent.size();
    Choose(s.ConfLRS, 0);
    Choose(s.FramingMode, 1);
    // Five ticks give any command time to go out, and none may.
    Tick(5);
    EXPECT_EQ(link.sent.size(), before);
}

TEST_F(Modem450Config, ARefusedSettingIsReReadAfterTwentyTicks)
{
    OpenAndLoop();
    ShowConfiguration();
    struct Case {
        const char* command;
        std::function<void()> change;
        const char* reread;
    } cases[] = {
        {"TFQ=", [&] { Type(screen->TxFreq, "70.5"); }, "MGC?"},
        {"CID=", [&] { Type(screen->CircuitID, "NEW"); }, "CID?"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Idle());
        // The refusal is scripted only for this command's key and is removed after the case.
        link.answers[c.command] = "*";
        const std::size_t from = link.sent.size();
        c.change();
        // CfgPause is the step where the screen waits before re-reading.
        ASSERT_TRUE(RunUntil([&] { return screen->Step == TDetail450T::CfgPause; }, 20));
        EXPECT_EQ(screen->Label54.Caption, "Command was not accepted, re-reading from unit...");
        EXPECT_EQ(screen->Label54.FontColor, Colours::Red);
        // 19 ticks into the pause only the refused command has gone out. Two more bring the
        // re-read: MGC? for a setting, CID? for the circuit ID.
        Tick(19);
        EXPECT_EQ(SentSince(from).size(), 1u) << "a pause before the re-read";
        Tick(2);
        ASSERT_GE(SentSince(from).size(), 2u);
        EXPECT_EQ(SentSince(from)[1], c.reread);
        link.answers.erase(c.command);
    }
}

TEST_F(Modem450Config, FramingAcceptedWithABareAnswerReadsThePaxelAddress)
{
    // The PAXEL address the unit reports once framing is on, shown as " 34".
    link.answers["ESA?"] = "=0034";
    OpenAndLoop();
    ShowConfiguration();
    const std::size_t from = link.sent.size();
    // Index 1 sends FRM=1, and its acceptance makes the screen read ESA? straight after.
    Choose(screen->FramingMode, 1);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(SentSince(from), (std::vector<std::string>{"FRM=1", "ESA?"}));
    EXPECT_EQ(screen->PAXELslaveAdd.Text, " 34");
    EXPECT_TRUE(screen->Framing);
    // Once framing is on, the framing list is disabled and uplink power control is enabled.
    EXPECT_FALSE(screen->FramingMode.Enabled);
    EXPECT_TRUE(screen->ConfAUP.Enabled) << "uplink power control needs framing";
    EXPECT_EQ(screen->StateName, "SETCONFIG");
}

TEST_F(Modem450Config, SwitchingALocalUnitToRemoteReadsEverythingAgain)
{
    // Local mode, so the view opens locked.
    link.answers["LRS?"] = "=0";
    OpenAndLoop();
    ShowConfiguration();
    EXPECT_TRUE(screen->Locked);
    // The unit reports remote from now on.
    link.answers["LRS?"] = "=1";
    const std::size_t from = link.sent.size();
    Choose(screen->ConfLRS, 1);
    ASSERT_TRUE(Idle());
    // Switching to remote repeats the whole configuration read, which now finds the unit remote
    // and unlocks the view.
    EXPECT_EQ(SentSince(from), (std::vector<std::string>{"LRS=1", "CID?", "MGC?", "LBL?", "LRS?"}));
    EXPECT_FALSE(screen->Locked);
}

TEST_F(Modem450Config, MasksAreSentAsFiveCharacters)
{
    OpenAndLoop();
    ShowConfiguration();
    const std::size_t from = link.sent.size();
    // Checked is set before OnClick, as a click would leave it.
    screen->MaskTxAIS.Checked = true;
    screen->MaskTxAIS.OnClick();
    ASSERT_TRUE(Idle());
    EXPECT_EQ(SentSince(from).front(), "MSK=10100");
}

} // namespace
} // namespace kestro::test

namespace kestro::test {
namespace {

// In SETCONFIG an accepted setting's step follows its reply at once, without the site's delay.
TEST_F(Modem450Fixture, SettingsInSetConfigTakeNoPauseAfterTheReply)
{
    UnitSite site = Site();
    // A 400 ms delay set for the site, which must not be applied here.
    site.delayMs = "400";
    OpenAndLoop(site);
    ShowConfiguration();
    // A first setting, so the view is back in SETCONFIG before the timed one.
    Choose(screen->TxSpectrum, 1);
    ASSERT_TRUE(Idle());
    ASSERT_EQ(screen->StateName, "SETCONFIG");
    Choose(screen->TxScrambler, 0);
    // Stops as soon as TSC=0 is the last command, so the reply and the step after it can be ticked
    // one at a time.
    ASSERT_TRUE(RunUntil([&] { return link.Last() == "TSC=0"; }, 10));
    Tick(); // the reply
    EXPECT_EQ(screen->DelayMs, 0);
    Tick(); // the accepted setting's step runs at once
    EXPECT_EQ(screen->Step, TDetail450T::CfgIdle);
}

} // namespace
} // namespace kestro::test
