// The ORNA screen's step engine and status read, on a fake clock against a
// scripted unit: the order of the reads, what each reply shows, time-outs,
// requests during a reply, and closing.
#include "screens/transceiver/orna_tables.h"
#include "tests/screens/orna_fixture.h"
#include "trends/transceiver_readings.h"

namespace kestro::test {
namespace {

using Orna = OrnaFixture;

// Overwrites the reply in place from a 1-based character position and keeps its length:
// WithField("=ABCDE", 3, "xy") replaces two characters from index 2 and gives "=AxyDE". pos must
// be at least 1, because pos - 1 is unsigned and 0 would wrap round.
std::string WithField(std::string reply, std::size_t pos, const std::string& field)
{
    reply.replace(pos - 1, field.size(), field);
    return reply;
}

// The view's labels take the telemetry table's fields row for row: a row added to
// one and not the other would show a value under another's caption.
TEST(OrnaTelemetryLabels, StandRowForRowWithTheAnswersFields)
{
    const auto labels = OrnaTables::Measures();
    const auto fields = OrnaTelemetry();
    ASSERT_EQ(labels.size(), fields.size());
    // The names are C strings, so EXPECT_STREQ compares their text and not their pointers;
    // streaming i names the first row that disagrees.
    for (std::size_t i = 0; i < labels.size(); ++i) EXPECT_STREQ(labels[i].name, fields[i].name) << i;
}

TEST_F(Orna, FirstPassReadsEverythingOnceThenLoopsOverTheStatus)
{
    OpenAndRead();
    // Twenty commands in one fixed order. "FAC=E " and "FAC=D " carry a trailing space and bracket
    // the two range reads UIF? and DIF?.
    const std::vector<std::string> firstPass = {
        "RET?", "CID?", "RSN?", "USM?", "DSM?", "CUS?", "CLS?", "CCS?", "CAS?", "SFS?", "TNA?", "CMS?",
        "UGO?", "DGO?", "XRF?", "FAC=E ", "UIF?", "DIF?", "FAC=D ", "MUT?"};
    EXPECT_EQ(link.Commands(), firstPass);
    // Commands() holds the bare commands, while sent keeps each full frame with the unit's address
    // prefix, here 0007.
    EXPECT_EQ(link.sent.front(), "<0007/RET?");

    const std::size_t before = Sent();
    // After the first pass only the five status reads from CCS? to CMS? repeat, so ten further
    // sends are exactly two rounds of them.
    ASSERT_TRUE(RunUntil([&] { return Sent() >= before + 10; }));
    const auto cmds = link.Commands();
    const std::vector<std::string> loop(cmds.begin() + static_cast<long>(before),
                                        cmds.begin() + static_cast<long>(before) + 10);
    EXPECT_EQ(loop, (std::vector<std::string>{"CCS?", "CAS?", "SFS?", "TNA?", "CMS?", "CCS?", "CAS?", "SFS?",
                                              "TNA?", "CMS?"}))
        << "the ranges are known, so the loop is 23 to 42";

    EXPECT_EQ(screen->Caption, "Detail of ORNA   Transceiver 1, Local, Link: LINK-A");
    // The button of the view on show is the disabled one, and the other three views stay
    // reachable.
    EXPECT_FALSE(screen->BtnStatus.Enabled);
    EXPECT_TRUE(screen->BtnConfig.Enabled && screen->BtnUtilities.Enabled && screen->BtnViewLog.Enabled);
    EXPECT_TRUE(screen->StatusBox.Visible);
    EXPECT_FALSE(screen->ConfigBox.Visible);
}

TEST_F(Orna, StatusDisplayShowsEachReplyInItsFields)
{
    OpenAndRead();
    auto& s = *screen;
    EXPECT_EQ(s.StaRET.Caption, "ORNA C-BAND 5W XCVR  s/n OR04512345");
    EXPECT_EQ(s.RET.Caption, s.StaRET.Caption);
    EXPECT_EQ(s.StaCID.Caption, "EARTH STATION 1 UPLINK ");
    EXPECT_EQ(s.StaUSM.Caption, " Calibrated ");
    EXPECT_EQ(s.StaDSM.Caption, " Manual ");
    // The edit box keeps the reply's leading space while the status caption has none; UFQ and UAT
    // below follow the same rule.
    EXPECT_EQ(s.REF.Text, " 128");
    EXPECT_EQ(s.StaREF.Caption, "128");
    EXPECT_EQ(s.USA.ItemIndex, 5);
    EXPECT_EQ(s.DSA.ItemIndex, 3);
    EXPECT_EQ(s.StaUFQ.Caption, "5925.0 MHz");
    EXPECT_EQ(s.StaUFQ.Color, Colours::White);
    EXPECT_EQ(s.UFQ.Text, " 5925.0");
    EXPECT_EQ(s.StaDAT.Caption, "05.00 dB");
    EXPECT_EQ(s.UAT.Text, " 10.00");
    EXPECT_EQ(s.StaONL.Caption, "On Line");
    EXPECT_EQ(s.StaONL.Color, Colours::Lime);
    EXPECT_EQ(s.StaXMT.Color, Colours::Lime);
    EXPECT_EQ(s.StaUMU.Color, Colours::Green);
    EXPECT_EQ(s.AMP.ItemIndex, 1);
    EXPECT_EQ(s.AFR.ItemIndex, 1);
    EXPECT_EQ(s.Sta24V.Color, Colours::Lime);
    EXPECT_EQ(s.StaSFS.Color, Colours::Lime);
    EXPECT_EQ(s.StaTNA.Caption, "5");
    EXPECT_EQ(s.NlogLines.Caption, "Number of unread Log events: 5");
    EXPECT_EQ(s.M24Vs.Caption, " 24.1 V ");
    EXPECT_EQ(s.Mm5Vs.Caption, " -5.0 V ");
    EXPECT_EQ(s.Mlnac.Caption, " 150.0 mA ");
    // The literal is split so that the hex escape \xB0 ends before the C, which is itself a hex
    // digit and would otherwise be read into the escape.
    EXPECT_EQ(s.MtempU.Caption, " 35.2 \xB0" "C ");
    EXPECT_EQ(s.Mpowr2.Caption, "12.3 dB");
    EXPECT_EQ(s.UGO.ItemIndex, 5);
    EXPECT_EQ(s.DGO.ItemIndex, 0);
    // The band limits and the maximum attenuation come from the UIF? and DIF? range reads inside
    // the first pass's factory mode.
    EXPECT_EQ(s.UpLow, 5850);
    EXPECT_EQ(s.UpHigh, 6650);
    EXPECT_EQ(s.UpAttMax, 30);
    EXPECT_EQ(s.DownHigh, 4200);
    EXPECT_TRUE(s.StaMUT.Visible);
    EXPECT_EQ(s.StaMUT.Caption, "Mute Mode is: Unmuted after frequency change");
    EXPECT_FALSE(s.RedunBox.Visible) << "not one of a pair";
    EXPECT_FALSE(s.RedSwBox.Visible);
}

TEST_F(Orna, MissingUpConverterShowsNotAvailableWhileTheDownSideIsFilled)
{
    // Every up-converter field of this reply is X, while the down-converter's 3700.0 and 05.00 are
    // present.
    link.answers["CCS?"] = "=XXXXXX3700.0XXXXX05.00110X10011";
    OpenAndRead();
    // The first pass reads the gain offsets after "CCS?"; the loop's next "CCS?" settles it.
    ASSERT_TRUE(RunUntil([&] { return link.Count("CCS?") == 2 && screen->Step == 25; }));
    auto& s = *screen;
    // Each up-side caption must read NA in gray; Name is streamed so that a failure names its
    // field.
    for (auto* f : {&s.StaUFQ, &s.StaUAT, &s.StaUSM, &s.StaUSA, &s.StaUGO}) {
        EXPECT_EQ(f->Caption, "NA") << f->Name;
        EXPECT_EQ(f->Color, Colours::Gray) << f->Name;
    }
    EXPECT_FALSE(s.UpConfBox.Visible);
    EXPECT_FALSE(s.UpSlopeKnown);
    EXPECT_EQ(s.StaDFQ.Caption, "3700.0 MHz");
    EXPECT_EQ(s.StaDAT.Caption, "05.00 dB");
    EXPECT_TRUE(s.DnConfBox.Visible);
    EXPECT_TRUE(s.LNAstaGrp.Visible);
}

TEST_F(Orna, MissingDownConverterHidesItsBoxes)
{
    // The mirror of the previous reply: the up-converter's 5925.0 and 10.00 are present and every
    // down-converter field is X.
    link.answers["CCS?"] = "=5925.0XXXXXX10.00XXXXX1110X0011";
    OpenAndRead();
    ASSERT_TRUE(RunUntil([&] { return link.Count("CCS?") == 2 && screen->Step == 25; }));
    auto& s = *screen;
    for (auto* f : {&s.StaDFQ, &s.StaDAT, &s.StaDSM, &s.StaDSA, &s.StaDGO}) EXPECT_EQ(f->Caption, "NA") << f->Name;
    EXPECT_FALSE(s.DnConfBox.Visible);
    EXPECT_FALSE(s.UtilLNAbox.Visible);
    EXPECT_FALSE(s.LNAstaGrp.Visible);
    EXPECT_EQ(s.StaUFQ.Caption, "5925.0 MHz");
}

TEST_F(Orna, LnaAlarmWindowAndGainOffsetSelectTheirItems)
{
    struct Case { std::string cls; std::string shown; int index; };
    // The two characters after "=1" are shown as a percentage, except 99, which reads Disabled. 55
    // % is shown but matches no list item, so ItemIndex is -1.
    for (const Case& c : {Case{"=1991", "Disabled", 7}, Case{"=1351", "35 %", 3}, Case{"=1201", "20 %", 0},
                          Case{"=1501", "50 %", 6}, Case{"=1551", "55 %", -1}}) {
        // A fresh link and answer set each round, so the counts and answers of an earlier case
        // cannot carry into the next.
        link = FakeLink();
        link.answers = OrnaAnswers();
        link.answers["CLS?"] = c.cls;
        OpenAndRead();
        EXPECT_EQ(screen->StaLCW.Caption, c.shown) << c.cls;
        EXPECT_EQ(screen->LCW.ItemIndex, c.index) << c.cls;
    }
    struct Gain { std::string ugo; int index; std::string shown; };
    // Offsets are listed in quarter steps from -0.00, so -1.25 is item 5 (1.25 / 0.25) and -4.00
    // is item 16. -1.30 falls between steps and junk is no number, so both select nothing while
    // their text is still shown.
    for (const Gain& g : {Gain{"=-1.25", 5, "-1.25"}, Gain{"=-0.00", 0, "-0.00"}, Gain{"=-4.00", 16, "-4.00"},
                          Gain{"=-1.30", -1, "-1.30"}, Gain{"=junk", -1, "junk"}}) {
        link = FakeLink();
        link.answers = OrnaAnswers();
        link.answers["UGO?"] = g.ugo;
        OpenAndRead();
        EXPECT_EQ(screen->UGO.ItemIndex, g.index) << g.ugo;
        EXPECT_EQ(screen->StaUGO.Caption, g.shown) << g.ugo;
    }
}

TEST_F(Orna, RfPowerFieldAboveBelowAndOutsideTheMeasuringRange)
{
    struct Case { std::string field, shown; Colour colour; };
    // These are the five characters at position 72 of CMS?. A trailing + or - becomes a leading >
    // or <, XXXXX reads NA in gray, the leading zero of 012.3 is dropped, and -01.5 is shown
    // unchanged.
    for (const Case& c : {Case{"12.3+", ">12.3 dB", Colours::White}, Case{"12.3-", "<12.3 dB", Colours::White},
                          Case{"XXXXX", "NA", Colours::Gray}, Case{"012.3", "12.3 dB", Colours::White},
                          Case{"-01.5", "-01.5 dB", Colours::White}}) {
        link = FakeLink();
        link.answers = OrnaAnswers();
        // WithField keeps the reply's length, so every other CMS? field keeps its position.
        link.answers["CMS?"] = WithField(link.answers["CMS?"], 72, c.field);
        OpenAndRead();
        EXPECT_EQ(screen->Mpowr2.Caption, c.shown) << c.field;
        EXPECT_EQ(screen->Mpowr2.Color, c.colour) << c.field;
    }
}

TEST_F(Orna, MeasuredValuesTakeTheirAlarmColours)
{
    // 24V in alarm, LNA current not reported, thermal warning on.
    link.answers["CAS?"] = "=10000000000X0100000";
    // The fields at positions 57 and 77 are blanked with XXXXX; the assertions below show these
    // fields as the LNA current and the down-side temperature.
    link.answers["CMS?"] = WithField(WithField(link.answers["CMS?"], 57, "XXXXX"), 77, "XXXXX");
    OpenAndRead();
    auto& s = *screen;
    EXPECT_EQ(s.Sta24V.Color, Colours::Red);
    EXPECT_EQ(s.M24Vs.Color, Colours::Red);
    EXPECT_EQ(s.M20Vs.Color, Colours::Lime);
    EXPECT_EQ(s.StaLNAC.Color, Colours::Gray);
    EXPECT_EQ(s.Mlnac.Caption, "NA");
    EXPECT_EQ(s.MtempU.Color, Colours::Red) << "takes the thermal warning's colour";
    EXPECT_EQ(s.MtempD.Caption, "NA");
    EXPECT_EQ(s.MtempD.Color, Colours::Gray);
}

TEST_F(Orna, MuteModeAtADistantEndIsForcedToUnmuted)
{
    // At a distant site the MUT?=1 read is followed straight away by MUT=0, the 21st command. The
    // mode list then shows item 0 and is disabled.
    link.answers["MUT?"] = "=1";
    OpenAndRead(Site(/*distant=*/true));
    const auto cmds = link.Commands();
    ASSERT_GE(cmds.size(), 21u);
    EXPECT_EQ(cmds[19], "MUT?");
    EXPECT_EQ(cmds[20], "MUT=0");
    EXPECT_EQ(screen->MUT.ItemIndex, 0);
    EXPECT_FALSE(screen->MUT.Enabled);
    EXPECT_TRUE(screen->MUT.Visible);
    EXPECT_EQ(screen->StaMUT.Caption, "Mute Mode is: Unmuted after frequency change");

    // At a local end the value is simply shown.
    link = FakeLink();
    // The local case needs its own fresh link and answers, so that the MUT=0 count starts from
    // nothing.
    link.answers = OrnaAnswers();
    link.answers["MUT?"] = "=1";
    OpenAndRead(Site(false));
    EXPECT_EQ(link.Count("MUT=0"), 0);
    EXPECT_EQ(screen->MUT.ItemIndex, 1);
    EXPECT_EQ(screen->StaMUT.Caption, "Mute Mode is: Muted after frequency change");
}

TEST_F(Orna, RefusedMuteQueryHidesTheMuteMode)
{
    // A refusal (*) of the mute read hides the list, its label and its status line, and shows no
    // value.
    link.answers["MUT?"] = "*";
    OpenAndRead();
    EXPECT_FALSE(screen->MUT.Visible);
    EXPECT_FALSE(screen->LblMUT.Visible);
    EXPECT_FALSE(screen->StaMUT.Visible);
}

TEST_F(Orna, OnLineUnitOfAPairReadsItsRedundancyController)
{
    OpenAndRead(Site(false, /*pair=*/true));
    const auto cmds = link.Commands();
    // For the on-line unit of a pair, RRS? and RAM? are read between TNA? and CMS?, in the status
    // part of the first pass (commands 10 to 13).
    EXPECT_EQ(std::vector<std::string>(cmds.begin() + 10, cmds.begin() + 14),
              (std::vector<std::string>{"TNA?", "RRS?", "RAM?", "CMS?"}));
    auto& s = *screen;
    EXPECT_TRUE(s.RedunBox.Visible);
    EXPECT_TRUE(s.RedSwBox.Visible);
    EXPECT_EQ(s.StaTXsw.Color, Colours::Lime);
    EXPECT_EQ(s.StaRXsw.Color, Colours::Lime);
    EXPECT_EQ(s.Mp5Vr.Caption, " 5.1 V");
    EXPECT_EQ(s.M12Vr.Caption, " 12.2 V");
    EXPECT_EQ(s.StaRedMo.Caption, "Automatic mode");
    EXPECT_TRUE(s.Automatic);
}

TEST_F(Orna, RedundancyReplyWithoutItsMarkersShowsFaultsNotGarbage)
{
    // The reply keeps "TX sw" but lacks the rest of the expected layout, so both switches read as
    // faults and both voltages read NA.
    link.answers["RRS?"] = "=TX sw FL garbled";
    OpenAndRead(Site(false, true));
    EXPECT_EQ(screen->StaTXsw.Color, Colours::Red);
    EXPECT_EQ(screen->StaRXsw.Color, Colours::Red);
    EXPECT_EQ(screen->Mp5Vr.Caption, "NA");
    EXPECT_EQ(screen->M12Vr.Caption, "NA");
}

TEST_F(Orna, OffLineUnitOfAPairSkipsTheControllerAndLocksTrafficSettings)
{
    // Writing 0 at position 24 of the CCS? reply makes the unit off line, as StaONL shows below.
    link.answers["CCS?"] = WithField(OrnaAnswers()["CCS?"], 24, "0");
    OpenAndRead(Site(false, true));
    EXPECT_EQ(link.Count("RRS?"), 0);
    EXPECT_EQ(screen->StaONL.Caption, "Off Line");
    EXPECT_EQ(screen->StaONL.Color, Colours::Yellow);
    EXPECT_FALSE(screen->RedunBox.Visible);
    ShowConfiguration();
    EXPECT_EQ(screen->Instruction.Caption, "Only limited re-configuration is permitted on the off-line unit");
    // Frequency and attenuation are locked on the off-line unit, while the gain offsets and the
    // LNA alarm window stay editable.
    EXPECT_FALSE(screen->UFQ.Enabled);
    EXPECT_TRUE(screen->UAT.ReadOnly);
    EXPECT_EQ(screen->TxFreqLbl.FontColor, Colours::Gray);
    EXPECT_TRUE(screen->UGO.Enabled) << "gain offsets belong to a pair";
    EXPECT_TRUE(screen->LCW.Enabled);
}

TEST_F(Orna, UnansweredRangesAreAskedForOnEveryPass)
{
    // Refusing the entry to factory mode leaves both range reads unanswered.
    link.answers["FAC=E "] = "*";
    OpenAndRead();
    EXPECT_EQ(link.Count("UIF?"), 0) << "a refused factory mode skips to its end";
    EXPECT_EQ(link.Count("FAC=D "), 1);
    // With the ranges never read, the next pass goes back over the range reads, so UGO? and MUT?
    // are each sent a second time. The loop does not narrow to the five status reads.
    ASSERT_TRUE(RunUntil([&] { return link.Count("MUT?") == 2; }));
    EXPECT_EQ(link.Count("UGO?"), 2);
}

TEST_F(Orna, RangeWithAStrayFirstCharacter)
{
    // The stray X before the low end is skipped. The expected high end 6650 is 5850 plus 0800, and
    // the maximum attenuation 25 comes from the padded tail.
    link.answers["UIF?"] = PadTo("=X5850 0800", 40, "25");
    OpenAndRead();
    EXPECT_EQ(screen->UpLow, 5850);
    EXPECT_EQ(screen->UpHigh, 6650);
    EXPECT_EQ(screen->UpAttMax, 25);
}

// ---- The engine --------------------------------------------------------------------------------------

TEST_F(Orna, ReplyMatchingByAddressAndMnemonic)
{
    struct Case { std::string rx, result; bool busyAfter; };
    // A reply counts only when its address is the four-digit 0007 and its mnemonic matches
    // exactly. = keeps its value, and * and ? become readable errors. Anything else leaves Busy
    // set, and ReadReply returns "counted out".
    const Case cases[] = {
        {">0007/CCS=123\r\n", "=123", false},
        {">0007/CCS*\r\n", "*Not permitted", false},
        {">0007/CCS?\r\n", "?Invalid args", false},
        {">0008/CCS=123\r\n", "counted out", true},  // another unit
        {">0007/CAS=123\r\n", "counted out", true},  // another command
        {">0007/ccs=123\r\n", "counted out", true},  // the mnemonic is compared exactly
        {">7/CCS=1\r\n", "counted out", true},
        {">0007/CC", "counted out", true},
        {"", "counted out", true},
        {"\x01\x02garbage", "counted out", true},
    };
    // Opened without a read, so no other command is pending when each case sends its own.
    Open();
    for (const auto& c : cases) {
        // Each case sends CCS? and then feeds the raw characters as the unit's answer.
        screen->SendCommand("CCS?");
        link.SetRx(c.rx);
        EXPECT_EQ(screen->ReadReply("CCS"), c.result) << c.rx;
        EXPECT_EQ(screen->Busy, c.busyAfter) << c.rx;
    }
}

TEST_F(Orna, DelayAfterAReplyIsAtLeastOneTick)
{
    // A delay under one 50 ms tick, or one that is not a number, becomes 50 ms; 300 is kept as it
    // is.
    for (const auto& [delay, expected] : {std::pair{"20", 50}, std::pair{"300", 300}, std::pair{"x", 50}}) {
        UnitSite site = Site();
        site.delayMs = delay;
        Open(site);
        screen->SendCommand("CCS?");
        link.Reply("0007", "CCS", "=1");
        screen->ReadReply("CCS");
        EXPECT_EQ(screen->DelayMs, expected) << delay;
    }
}

TEST_F(Orna, CountersThatPassZeroHaveRunOut)
{
    // Time-outs of 1 s (20 ticks), 0 s and not a number; a delay that is not a multiple of 50 ms.
    struct Case { std::string timeout, delay; int ticksToTimeOut; };
    // A time-out of 1 s runs out after 20 ticks of 50 ms. 0 and abc run out on the first tick,
    // because the counter passes zero at once.
    for (const Case& c : {Case{"1", "50", 20}, Case{"0", "50", 1}, Case{"abc", "75", 1}}) {
        link = FakeLink();
        link.answers = OrnaAnswers();
        // With no answer to RET?, the unit stays silent and the first exchange has to time out.
        link.answers.erase("RET?");
        UnitSite site = Site();
        site.timeoutSec = c.timeout;
        site.delayMs = c.delay;
        Open(site);
        Tick(2); // 400, then 1 sends "RET?"
        ASSERT_EQ(link.Commands(), std::vector<std::string>{"RET?"});
        int ticks = 0;
        // Capped at 100 ticks, so a Busy that never clears fails the count and does not hang the
        // test.
        while (screen->Busy && ticks < 100) {
            Tick();
            ++ticks;
        }
        EXPECT_EQ(ticks, c.ticksToTimeOut) << c.timeout;
        // A time-out leaves "TNo comms" as the reply, with T in the place where =, * or ? lead the
        // others.
        EXPECT_EQ(screen->LastReply, "TNo comms");
        // After the time-out the read goes on to CID? and then RSN?, each within 20 ticks, even
        // with a 75 ms delay that no whole number of ticks matches.
        ASSERT_TRUE(RunUntil([&] { return link.Count("CID?") == 1; }, 20)) << "the read goes on after " << c.timeout;
        ASSERT_TRUE(RunUntil([&] { return link.Count("RSN?") == 1; }, 20)) << "and the delay " << c.delay << " runs out";
    }
}

TEST_F(Orna, RequestWhileAReplyIsAwaitedWaitsForIt)
{
    OpenAndRead();
    // With automatic replies off, the next command stays unanswered and the screen stays Busy.
    link.autoReply = false;
    ASSERT_TRUE(RunUntil([&] { return screen->Busy; }));
    const std::string inFlight = link.Last();
    const std::size_t sent = Sent();
    // The click only posts StepRequest. The three ticks show the waiting box and the time waited
    // so far, while nothing is sent.
    screen->BtnUtilitiesClick();
    Tick(3);
    EXPECT_TRUE(screen->KeyPressedBox.Visible);
    EXPECT_EQ(screen->Label69.Caption, std::to_string(screen->WaitingMs) + " msec");
    EXPECT_EQ(screen->Label69.Caption, "850 msec");
    EXPECT_EQ(Sent(), sent) << "nothing is sent while a reply is awaited";
    EXPECT_EQ(screen->StepRequest, TDetailOrna::UtilitiesStep);

    // Answers the pending command by hand. Mid takes its three-letter mnemonic, CCS from CCS?, and
    // the scripted answer for it is used.
    link.Reply("0007", Mid(inFlight, 1, 3), link.answers[inFlight]);
    link.autoReply = true;
    ASSERT_TRUE(RunUntil([&] { return Sent() > sent; }));
    // Once the awaited reply is in, the request is taken up: the Utilities view opens with DAY? as
    // its first command, and StepRequest goes back to 0.
    EXPECT_EQ(link.Last(), "DAY?");
    EXPECT_TRUE(screen->UtilitiesBox.Visible);
    EXPECT_FALSE(screen->KeyPressedBox.Visible);
    EXPECT_EQ(screen->StepRequest, 0);
}

TEST_F(Orna, RequestedCommandIsSentOnce)
{
    OpenAndRead(Site(false, true));
    screen->BtnUtilitiesClick();
    // Posted between exchanges, so that the next tick takes it up itself.
    ASSERT_TRUE(RunUntil([&] { return link.Count("RAM?") >= 2 && !screen->Busy; }));
    screen->BtnForceSwitchClick();
    EXPECT_EQ(screen->Label64.Caption, "Switching...");
    // After RTG= goes out, six further sends pass and RTG= is still counted once, so the request
    // is not repeated on later steps.
    ASSERT_TRUE(RunUntil([&] { return link.Count("RTG=") > 0; }));
    const std::size_t at = Sent();
    ASSERT_TRUE(RunUntil([&] { return Sent() >= at + 6; }));
    EXPECT_EQ(link.Count("RTG="), 1);
    EXPECT_EQ(screen->Label64.Caption, "Switchover acknowledged");
}

TEST_F(Orna, FrameButtons)
{
    Open();
    screen->BtnHelp.OnClick();
    // Help opens topic 6 and nothing else.
    EXPECT_EQ(dialogs.helpTopics, std::vector<int>{6});
    screen->BtnCaptureFile.OnClick();
    EXPECT_TRUE(link.capture);
    EXPECT_EQ(link.captureFile, "CaptureM.txt");
    EXPECT_EQ(screen->BtnCaptureFile.Caption, "Disable &I/O Capture File");
    EXPECT_EQ(screen->Label18.Caption, "Capture enabled");
    // In this screen the send-message button is what turns the capture off again.
    screen->BtnSendMsg.OnClick();
    EXPECT_FALSE(link.capture);
    EXPECT_EQ(screen->Label18.Caption, "Capture disabled");
    screen->BtnMaint.OnClick();
    EXPECT_TRUE(screen->Maintenance.Visible);
    EXPECT_EQ(screen->BtnMaint.Caption, "Hide &Maint");
}

} // namespace
} // namespace kestro::test
