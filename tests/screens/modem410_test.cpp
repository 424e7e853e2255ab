// The 410 and 5120 screen against a scripted unit: what differs from the 450
// screen, and the mends around it. Replies are written from the 410's layouts.
#include "screens/modem450/modem410.h"
#include "tests/screens/modem450_fixture.h"

namespace kestro::test {
namespace {

// Runs the shared 450 fixture's scripted link and dialogs against the 410 screen. SetUp swaps in
// the 410 replies and Make builds a TDetailModem, so every open in these tests goes through the
// two overrides below.
class Modem410 : public Modem450Fixture {
protected:
    // Make reads this each time a screen is built, so a test that reassigns it before opening, as
    // the lock cases do, gets a screen in that role. It also appears in the window caption.
    std::string role = "Modem 1, Local end";
    void SetUp() override
    {
        // Runs first, so the 410 answers set on the next line are the ones left in place for the
        // test.
        Modem450Fixture::SetUp();
        link.answers = Answers410();
    }
    void Make(UnitSite site) override
    {
        // With the identity empty, the model comes from the EID? answer. That is why the 5120
        // cases below change EID? rather than the site.
        site.identity.clear(); // the screen reads it itself
        // The "0001" passed here is the same one the tests give link.Reply when they answer a
        // command by hand.
        screen = std::make_unique<TDetailModem>(link, dialogs, role, "0001", std::move(site));
    }
};

TEST_F(Modem410, FirstReadAsksTheIdentityAndTheLoopIsShorter)
{
    // The screen must turn this identity into the QRV-410 model, the 140 MHz band and the RX / TX
    // option checked below.
    link.answers["EID?"] = "=0410200000";
    OpenAndLoop();
    // The third LRS? opens the second status pass, so by then the opening read and one full pass,
    // fifteen commands in all, have been sent.
    ASSERT_TRUE(RunUntil([&] { return link.Count("LRS?") >= 3; }));
    const auto cmds = link.Commands();
    // The opening read is LRS?, CID?, EID?, SWR?, SNO?. Each pass after it is LRS? followed by
    // eight status queries.
    EXPECT_EQ(std::vector<std::string>(cmds.begin(), cmds.begin() + 15),
              (std::vector<std::string>{"LRS?", "CID?", "EID?", "SWR?", "SNO?", "LRS?", "NUE?", "FLT?", "EBN?",
                                        "RFO?", "BER?", "BFS?", "RED?", "TXO?", "LRS?"}));
    // The four 450-only queries are summed, so a single one sent anywhere in the log fails the
    // check.
    EXPECT_EQ(link.Count("ESN?") + link.Count("NUS?") + link.Count("AGC?") + link.Count("REB?"), 0);
    // A reference dynamic_cast throws std::bad_cast if the screen is not a TDetailModem, which
    // fails the test instead of reading the wrong fields.
    auto& s = dynamic_cast<TDetailModem&>(*screen);
    EXPECT_EQ(s.ModelNo.Caption, "QRV-410");
    EXPECT_EQ(s.IFband.Caption, "140 MHz");
    EXPECT_EQ(s.RXoption.Caption, "RX / TX");
    EXPECT_EQ(s.ModelNo.Color, Colours::White);
    // The window caption joins the role, the link name and, after padding, the model.
    EXPECT_EQ(s.Caption, "Detail of Modem 1, Local end, link: LINK-A       QRV-410");
    // List texts carry a leading space, like the other list items checked here.
    EXPECT_EQ(s.TxMod.Items, (std::vector<std::string>{" BPSK", " QPSK"}));
    EXPECT_EQ(s.RxMod.Items, (std::vector<std::string>{" BPSK", " QPSK"}));
    EXPECT_EQ(s.TxCarrier.Items, (std::vector<std::string>{" Off", " On"}));
    EXPECT_EQ(s.SwareRev.Caption, "2.05");
    EXPECT_EQ(s.ModelCode, 410);
    // The model is checked both on the screen and through CurrentModemModel(), which must agree
    // after the identity read.
    EXPECT_EQ(CurrentModemModel(), 410);
    EXPECT_TRUE(s.ModelNo.Visible);
    // None of the 450's log count, AGC or uplink power control controls may show on this model.
    EXPECT_FALSE(s.NrLogStats.Visible || s.AGC.Visible || s.AUPCbox.Visible || s.BtnSwopAUPCunit.Visible);
    EXPECT_EQ(s.BtnViewLog.Caption, "&Log");
}

TEST_F(Modem410, StatusRepliesThatDifferFromThe450)
{
    // Each case gives one query a single reply and names the panel, text and colour it must
    // produce. For example, EBN? "=+016" must read "> 16 dB" and "=99.9" must read "Unlocked",
    // while a TXO? code other than 1 reads "Other: <code>" in red.
    struct Case {
        const char* query;
        const char* answer;
        // A pointer to a Panel member. Those declared on TDetail450T convert to it because
        // TDetailModem derives from that class.
        ui::Panel TDetailModem::*field;
        const char* shown;
        Colour colour;
    } cases[] = {
        {"EID?", "=5120100000", &TDetailModem::ModelNo, "DUV-5120", Colours::White},
        {"EID?", "=5120100000", &TDetailModem::IFband, "70 MHz", Colours::White},
        {"EID?", "*", &TDetailModem::IFband, "Not permitted", Colours::White},
        {"EBN?", "=05.2", &TDetail450T::EbNo, "05.2 dB", Colours::White},
        {"EBN?", "=+016", &TDetail450T::EbNo, "> 16 dB", Colours::White},
        {"EBN?", "=99.9", &TDetail450T::EbNo, "Unlocked", Colours::White},
        {"BFS?", "=07", &TDetail450T::BufferFill, "07 %", Colours::White},
        {"RED?", "=0", &TDetail450T::Redundancy, "Off line", Colours::White},
        {"TXO?", "=3", &TDetail450T::TXO, "Other: 3", Colours::Red},
        {"TXO?", "=1", &TDetail450T::TXO, "On", Colours::Lime},
    };
    for (const auto& c : cases) {
        // Each case starts from the plain 410 answers and an empty log, so one case's reply never
        // carries into the next.
        link.answers = Answers410();
        link.answers[c.query] = c.answer;
        link.sent.clear();
        OpenAndLoop();
        // Four more ticks of the status loop run before the panel is read.
        Tick(4);
        auto& s = dynamic_cast<TDetailModem&>(*screen);
        // The query and answer streamed after the check name the failing case, since every case
        // shares this one line.
        EXPECT_EQ((s.*c.field).Caption, c.shown) << c.query << " " << c.answer;
        EXPECT_EQ((s.*c.field).Color, c.colour) << c.query << " " << c.answer;
    }
    // Reopened from the plain answers so that only the fault word differs from the 410 defaults.
    link.answers = Answers410();
    link.answers["FLT?"] = "=0001";
    OpenAndLoop();
    EXPECT_TRUE(screen->FaultMarker) << "the fourth character marks a change on the 410";
}

TEST_F(Modem410, ARefusedFaultQueryIsAskedAgainButNotForEver)
{
    // "*" is the unit's refusal, and every FLT? in this test gets it.
    link.answers["FLT?"] = "*";
    Open();
    // EBN? follows FLT? in each pass, so once it appears the retries of the refused query are
    // over.
    ASSERT_TRUE(RunUntil([&] { return link.Count("EBN?") > 0; }));
    const auto cmds = link.Commands();
    const auto flt = std::find(cmds.begin(), cmds.end(), "FLT?");
    ASSERT_NE(flt, cmds.end());
    // Three FLT? in a row: the refused query is asked twice more, then the pass moves on to EBN?
    // rather than repeating it.
    EXPECT_EQ(std::vector<std::string>(flt, flt + 4), (std::vector<std::string>{"FLT?", "FLT?", "FLT?", "EBN?"}));
}

TEST_F(Modem410, TheConfigurationHasNoFecTypeAndItsOwnLayout)
{
    OpenAndLoop();
    const std::size_t from = link.sent.size();
    ShowConfiguration();
    // Only the circuit ID and the configuration are read, unlike the 450 view, which follows them
    // with LBL? and LRS?.
    EXPECT_EQ(SentSince(from), (std::vector<std::string>{"CID?", "MGC?"}));
    auto& s = *screen;
    EXPECT_EQ(s.TxDataRate.Text, " 64.000");
    EXPECT_EQ(s.TxFECrate.Text(), " Rate 3/4");
    EXPECT_EQ(s.TxMod.Text(), " QPSK");
    EXPECT_EQ(s.TxPowLev.Text, "- 5.0");
    EXPECT_EQ(s.RxDataRate.Text, " 128.000");
    EXPECT_EQ(s.RxSweep.Text, " 5");
    EXPECT_EQ(s.EbNoAlarmPt.Text, " 4.5");
    EXPECT_EQ(s.InterfaceType.Text(), " V.35 DCE");
    // The 410's framing list words its entries with the PAXEL state, where the 450 shows a plain "
    // Unframed".
    EXPECT_EQ(s.FramingMode.Text(), " Unframed - PAXEL off");
    EXPECT_EQ(s.IFimpedance.Text(), " 75 ohms");
    EXPECT_TRUE(s.MaskTxAIS.Checked);
    EXPECT_FALSE(s.MaskBuffer.Checked);
    EXPECT_EQ(s.PAXELslaveAdd.Text, " 34");
    // The 410 has no FEC type, so neither FEC type list has a selection or can be used.
    EXPECT_EQ(s.TxFECtype.ItemIndex, -1);
    EXPECT_FALSE(s.TxFECtype.Enabled || s.RxFECtype.Enabled);
    // With the plain 410 answers the view is open for edits.
    EXPECT_FALSE(s.Locked);
    EXPECT_TRUE(s.FramingMode.Enabled);
    EXPECT_EQ(s.Instruction.Caption, "Click on a box to change the information");
    EXPECT_EQ(s.BtnConfigMod.Caption, " Re-Read Modem Con&fig ");
    // The view is left in SETCONFIG, where the edits in the other tests are taken.
    EXPECT_EQ(s.StateName, "SETCONFIG");
}

TEST_F(Modem410, DataRateLimitsFollowModulationAndModel)
{
    // Config410 builds a configuration with the given TX rate and modulation character.
    link.answers["MGC?"] = "=" + Config410("128.000", '1'); // BPSK
    OpenAndLoop();
    ShowConfiguration();
    auto& s = *screen;
    // On BPSK the FEC rate is shown as 1/2 and the list is disabled.
    EXPECT_EQ(s.TxFECrate.Text(), " Rate 1/2");
    EXPECT_FALSE(s.TxFECrate.Enabled);
    EXPECT_EQ(s.Instruction.Caption.empty(), false);
    // Entering the box puts the prompt with the current limits into Instruction. BPSK on the 410
    // allows 2.4 to 256 kbps in seven characters.
    s.TxDataRate.OnEnter();
    EXPECT_EQ(s.Instruction.Caption,
              "Enter a TX data rate, between 2.4 and 256 kbps, resolution 1 bps, up to 7 characters.");
    std::size_t from = link.sent.size();
    // 300 is above the BPSK ceiling of 256, so nothing is sent and Label54 carries the error.
    Type(s.TxDataRate, "300");
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(SentSince(from).empty());
    EXPECT_EQ(s.Label54.Caption, "ERROR: Bad data rate value. Please correct it");
    // 256 is the ceiling itself and is accepted. It goes out with three decimals as TDR=256.000.
    Type(s.TxDataRate, "256");
    ASSERT_TRUE(Idle());
    EXPECT_EQ(SentSince(from).front(), "TDR=256.000");

    // A rate above 256 on BPSK is shown trimmed, and the operator is told.
    link.answers["MGC?"] = "=" + Config410("300.000", '1');
    // Reopened so the new configuration reply is read from the start.
    OpenAndLoop();
    ShowConfiguration();
    EXPECT_EQ(screen->TxDataRate.Text, " 256.000");
    EXPECT_NE(screen->Label54.Caption.find("Tx data rate shown as 256.000 kbps"), std::string::npos);

    // The 5120 takes eight characters and up to 2048 kbps.
    link.answers["EID?"] = "=5120100000";
    // Back to the default configuration, so only the model changes the limits.
    link.answers["MGC?"] = "=" + Config410();
    OpenAndLoop();
    ShowConfiguration();
    // On the 5120 the RX prompt allows 5 to 2048 kbps in eight characters, against 2.4 to 256 and
    // seven on a 410 with BPSK.
    screen->RxDataRate.OnEnter();
    EXPECT_EQ(screen->Instruction.Caption,
              "Enter a RX data rate, between 5 and 2048 kbps, resolution 1 bps, up to 8 characters.");
    from = link.sent.size();
    // With its decimals, 2048.000 takes eight characters, one more than the 410's rate width, and
    // it is sent in full.
    Type(screen->TxDataRate, "2048");
    ASSERT_TRUE(Idle());
    EXPECT_EQ(SentSince(from).front(), "TDR=2048.000");
}

// A rate being typed while another change is answered is the operator's: the
// panel's repaint after that answer never trims it into the modulation's limit,
// which would then go out as if typed. Left, it is checked and refused.
TEST_F(Modem410, ARateBeingTypedIsNotTrimmedWhileAnotherChangeIsAnswered)
{
    OpenAndLoop();
    ShowConfiguration();
    auto& s = *screen;
    const std::size_t from = link.sent.size();
    // With replies held, the RCK= sent next stays unanswered, so the rate below is entered while
    // that change is outstanding.
    link.autoReply = false;
    // Choosing the first clock mode sends an RCK= command.
    Choose(s.RxClkMode, 0);
    Tick(2);
    Act(s.TxDataRate.OnEnter);
    // A rate this configuration refuses, as the error at the end shows. It is written straight
    // into the box, with no exit yet.
    s.TxDataRate.Text = "2.400";
    link.autoReply = true;
    // The held RCK= is answered by hand with a bare "=". The repaint that follows is what must
    // leave the typed rate alone.
    link.Reply("0001", "RCK", "=");
    ASSERT_TRUE(Idle());
    EXPECT_EQ(s.TxDataRate.Text, "2.400");
    Act(s.TxDataRate.OnExit);
    ASSERT_TRUE(Idle());
    // rfind with position 0 only matches at the start, so this asserts that no command beginning
    // TDR= went out.
    for (const auto& line : SentSince(from)) EXPECT_NE(line.rfind("TDR=", 0), 0u) << line;
    EXPECT_EQ(s.Label54.Caption, "ERROR: Bad data rate value. Please correct it");
}

TEST_F(Modem410, EbNoAlarmOf1Point5IsRefusedAndTheCircuitIdKeepsItsCase)
{
    OpenAndLoop();
    ShowConfiguration();
    std::size_t from = link.sent.size();
    // 1.5 is below the 410's alarm floor of 2, the EBA row's minimum, so nothing is sent. The 450
    // accepts 1.5.
    Type(screen->EbNoAlarmPt, "1.5");
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(SentSince(from).empty());
    EXPECT_EQ(screen->Label54.Caption, "ERROR: Bad alarm point value. Please correct it");
    Type(screen->CircuitID, "Abc<d>");
    ASSERT_TRUE(Idle());
    // The < and > are dropped and the case is kept, then the ID is padded to 24 characters: "Abcd"
    // plus 20 spaces. The 450 upper-cases it instead.
    EXPECT_EQ(SentSince(from).front(), "CID=Abcd" + std::string(20, ' '));
}

TEST_F(Modem410, RedundantPairAndLocalUnitsAreLocked)
{
    // Each case sets a role, the site's pair flag and the RED? and LRS? answers. Unlike the 450,
    // an off-line "=0" RED? leaves a local 410 unlocked, while the redundant role, a pair or local
    // mode each lock it.
    struct Case {
        std::string role;
        bool pair;
        const char* red;
        const char* lrs;
        bool locked;
        const char* message;
    } cases[] = {
        {"Modem 1, Local end", false, "=0", "=1", false, ""},
        {"Redundant Modem, Switch 1", false, "=1", "=1", true, ""},
        {"Modem 1, Local end", true, "=0", "=1", true, ""},
        {"Modem 1, Local end", false, "=1", "=0", true, "Modem is in LOCAL mode, no change of config permitted"},
    };
    for (const auto& c : cases) {
        // Set before opening, because Make reads it when the screen is built.
        role = c.role;
        link.answers = Answers410();
        link.answers["RED?"] = c.red;
        link.answers["LRS?"] = c.lrs;
        UnitSite site = Site();
        // The site from Site(), with only its pair flag changed.
        site.pair = c.pair;
        link.sent.clear();
        OpenAndLoop(site);
        ShowConfiguration();
        EXPECT_EQ(screen->Locked, c.locked) << c.role << c.pair;
        // A lock disables the test mode list and makes the edit boxes read-only, so both follow
        // Locked on the 410.
        EXPECT_EQ(screen->TestMode.Enabled, !c.locked) << c.role;
        EXPECT_EQ(screen->TxFreq.ReadOnly, c.locked) << c.role;
        // An empty message means Label54 is not checked for that case.
        if (*c.message) {
            EXPECT_EQ(screen->Label54.Caption, c.message);
        }
    }
}

TEST_F(Modem410, ARefusedConfigurationIsNeverFilledIn)
{
    // A refused MGC? must leave the controls empty and unselected, keep the view locked and say
    // that the read failed.
    link.answers["MGC?"] = "*";
    OpenAndLoop();
    ShowConfiguration();
    EXPECT_EQ(screen->TxFreq.Text, "");
    EXPECT_EQ(screen->TxMod.ItemIndex, -1);
    EXPECT_TRUE(screen->Locked);
    EXPECT_EQ(screen->Instruction.Caption, "problem reading MGC...");
}

TEST_F(Modem410, TheDistantConfirmationOpensAtOnceAndYesLocksUntilTheAnswer)
{
    // Site("", true) opens a distant unit, which asks for confirmation before each change.
    OpenAndLoop(Site("", true));
    ShowConfiguration();
    EXPECT_EQ(screen->Label54.Caption, "Click the <SEND TO MODEM> button to send re-configuration info");
    EXPECT_FALSE(screen->PAXELslaveAdd.Visible);
    dialogs.answers = {ui::Answer::Yes};
    // Replies are held, so the TFQ= below stays unanswered and the change remains in flight.
    link.autoReply = false;
    const std::size_t from = link.sent.size();
    Type(screen->TxFreq, "70.1");
    // The dialog appears within the Type call itself, before any tick runs.
    ASSERT_EQ(dialogs.messages.size(), 1u) << "asked at once";
    EXPECT_EQ(dialogs.messages[0].text, "Change Tx frequency to 70.1000 MHz. Comms may be affected.");
    // 70.1 goes out as 070.1000, which is eight characters, the TFQ row's width.
    EXPECT_EQ(SentSince(from), (std::vector<std::string>{"TFQ=070.1000"}));
    // Locked from the send until the unit answers.
    EXPECT_TRUE(screen->Locked);
    Type(screen->RxFreq, "71.5");
    EXPECT_EQ(dialogs.messages.size(), 1u) << "no second change while one is in flight";
    EXPECT_EQ(SentSince(from).size(), 1u);
}

TEST_F(Modem410, TheEventLogGoesToAChosenFileAndTheOperatorIsNeverStuck)
{
    // RNE? answers in turn: first one reply with entries, then "*" for any later request.
    link.sequences["RNE?"] = {"=2F12050301140322,C12050301140400,", "*"};
    OpenAndLoop();
    screen->BtnViewLogClick();
    // Step 3 of READLOG is where the count is shown and the operator picks a file.
    ASSERT_TRUE(RunUntil([&] { return screen->StateName == "READLOG" && screen->Step == 3; }));
    EXPECT_EQ(screen->NlogLines.Caption, "Number of unread stored events: 05");
    EXPECT_TRUE(screen->BtnChooseFilename.Visible);
    EXPECT_FALSE(screen->BtnReadEvLog.Visible || screen->BtnReadStatsLog.Visible);
    // The file the scripted dialog returns when the operator chooses one.
    dialogs.files = {folder.file("ev410.txt")};
    screen->BtnChooseFilenameClick();
    // Label19 names the chosen file before anything is read, and the new-data-file box appears for
    // the next step.
    EXPECT_EQ(screen->Label19.Caption, "Going to store event data to: " + folder.file("ev410.txt"));
    EXPECT_TRUE(screen->BoxNewDataFile.Visible);
    screen->BtnNewDataFileClick();
    EXPECT_EQ(screen->BtnReadUnitLog.Caption, "&Read Modem Events");
    // The download starts here. Until it ends, the other view buttons are disabled.
    screen->BtnReadLogClick();
    EXPECT_FALSE(screen->BtnStatusMod.Enabled) << "not left in the middle of a download";
    // The download is over when the screen is back at step 3 and has sent CAE= once.
    ASSERT_TRUE(RunUntil([&] { return screen->Step == 3 && link.Count("CAE=") == 1; }));
    EXPECT_EQ(screen->Label3.Caption, "Reading log completed");
    EXPECT_EQ(screen->Label19.Caption, "Event data stored in " + folder.file("ev410.txt"));
    // After the download the file chooser is hidden and the view buttons are enabled again.
    EXPECT_FALSE(screen->BtnChooseFilename.Visible);
    EXPECT_TRUE(screen->BtnStatusMod.Enabled && screen->BtnConfigMod.Enabled && screen->BtnUtilities.Enabled);
    const std::string saved = folder.read("ev410.txt");
    // The stored entry is written as text, not as the raw reply.
    EXPECT_NE(saved.find("Unit clear, PSU fault, 12V"), std::string::npos) << saved;
    // Forty idle ticks later CAE= is still the last command, so nothing is queried after the
    // download.
    Tick(40);
    EXPECT_EQ(link.Last(), "CAE=") << "the count is not read again";

    // A unit that does not answer the count leaves every button usable.
    link.answers.erase("NUE?");
    // NUE? is now unanswered, so the count never arrives.
    screen->BtnViewLogClick();
    ASSERT_TRUE(RunUntil([&] { return screen->StateName == "READLOG" && screen->Step == 3; }));
    EXPECT_TRUE(screen->BtnStatusMod.Enabled && screen->BtnConfigMod.Enabled && screen->BtnUtilities.Enabled);
}

TEST_F(Modem410, AnEventAnswerWithoutEntriesEndsTheDownload)
{
    // A bare "=" carries no entries.
    link.answers["RNE?"] = "=";
    OpenAndLoop();
    screen->BtnViewLogClick();
    ASSERT_TRUE(RunUntil([&] { return screen->StateName == "READLOG" && screen->Step == 3; }));
    dialogs.files = {folder.file("none.txt")};
    screen->BtnChooseFilenameClick();
    screen->BtnNewDataFileClick();
    screen->BtnReadLogClick();
    // The limit is raised to 200 ticks, and RNE? must have been sent only once: an empty answer
    // ends the download at once.
    ASSERT_TRUE(RunUntil([&] { return screen->Step == 3 && link.Count("CAE=") == 1; }, 200));
    EXPECT_EQ(link.Count("RNE?"), 1);
    EXPECT_TRUE(screen->BtnStatusMod.Enabled);
}

TEST_F(Modem410, UtilitiesWithoutLRSAndTheMemoryTexts)
{
    // CST?3 is refused, CST?2 holds the default 410 configuration, and loading memory 2 is
    // refused.
    link.answers["CST?3"] = "*";
    link.answers["CST?2"] = "=" + Config410();
    link.answers["CLD=2"] = "*";
    OpenAndLoop();
    const std::size_t from = link.sent.size();
    screen->BtnUtilitiesClick();
    ASSERT_TRUE(RunUntil([&] { return SentSince(from).size() >= 4; }));
    // The utilities read is date, time, redundancy and date again, with no LRS?.
    EXPECT_EQ(SentSince(from), (std::vector<std::string>{"DAY?", "TIM?", "RED?", "DAY?"}));

    // CST?3 is refused, so the screen reports memory 3 empty and returns to UTILITIES after a
    // pause.
    screen->MemConfigListBox.ItemIndex = 3;
    screen->BtnLoadMemClick();
    ASSERT_TRUE(RunUntil([&] { return screen->Label90.Caption == "No config is stored in memory 3."; }));
    // The 12-tick limit leaves one tick past the eleven-tick pause for UTILITIES to be back.
    ASSERT_TRUE(RunUntil([&] { return screen->StateName == "UTILITIES"; }, 12)) << "an 11-tick pause";

    screen->MemConfigListBox.ItemIndex = 2;
    screen->BtnLoadMemClick();
    // Memory 2 holds a configuration, so the screen waits at the operator's step with the stored
    // settings laid out in the memos.
    ASSERT_TRUE(RunUntil([&] { return screen->StateName == "LOADSTMEM" && screen->Step == TDetail450T::MemOperator; }));
    EXPECT_EQ(screen->BtnProceedLoad.Caption, "Confir&m");
    // The memo lines are built from the 410 layout: the TX heading, coding and power, and on the
    // RX side the sweep width.
    EXPECT_EQ(screen->MemoTX.Lines[0], "TX");
    EXPECT_EQ(screen->MemoTX.Lines[4], "Viterbi coding");
    EXPECT_EQ(screen->MemoTX.Lines[9], "Power - 5.0 dB");
    EXPECT_EQ(screen->MemoRX.Lines[9], "Sweep width  5 kHz");
    EXPECT_EQ(screen->MemoUn.Lines[3], "PAXEL slave address 34");
    EXPECT_FALSE(screen->MemoPC.Visible);
    // Confirming sends the load, which this unit refuses. The screen then suggests Remote mode and
    // returns to UTILITIES.
    screen->BtnProceedLoadClick();
    ASSERT_TRUE(RunUntil([&] { return screen->Label90.Caption == "Problem! Is the Modem in Remote mode?"; }));
    ASSERT_TRUE(RunUntil([&] { return screen->StateName == "UTILITIES"; }));
}

// The 410 words the family's controls its own way and hides those it has no use
// for, by their form names: a name that stood for no control would be lost silently.
TEST_F(Modem410, ItsOwnCaptionsAndHiddenControlsNameRealControls)
{
    // As built: the Configuration button takes the view's captions once it has been used.
    const TDetailModem built(link, dialogs, role, "0001", UnitSite{});
    // The screen under test is opened. The separate built one never is, so its captions are those
    // set at construction.
    OpenAndLoop();
    // Both the 410 and the 5120 descriptions are checked against the same form.
    for (const Model450* model : {&Qrv410(), &Duv5120()}) {
        for (const auto& [control, caption] : model->captions) {
            // Captions are looked up on the never-opened screen, and hidden controls on the opened
            // one.
            const ui::Control* c = built.Find(control);
            // A null Find means the description names a control the form lacks.
            ASSERT_NE(c, nullptr) << control;
            EXPECT_EQ(c->Caption, caption) << control;
        }
        for (const char* control : model->hidden) {
            const ui::Control* c = screen->Find(control);
            ASSERT_NE(c, nullptr) << control;
            EXPECT_FALSE(c->Visible) << control;
        }
    }
    EXPECT_EQ(screen->Find("LblTXO")->Caption, "TX carrier");
    EXPECT_FALSE(screen->Find("BtnChooseFilename")->Visible);
}

// The 410's settings are the family's rows with its overlay, at the places of
// its 66-character configuration; the rows it lacks are not there, and the
// 5120, which keeps its settings where the 410 does, runs the same table.
TEST(Modem410Description, SettingsAreTheFamilysRowsWithTheOverlayAtTheirPlaces)
{
    // The 410's parameter table, which the 5120 shares, as checked further down.
    const ParamTable<TDetail450T>& table = ModelParams(Qrv410());
    struct Case {
        const char* mnemonic;
        // position and width locate the value in the 66-character configuration. commandWidth is
        // the value's width in a command, and it is 0 on the rate rows and the lists here.
        int position, width, commandWidth;
        double min;
        const char* firstItem; // nullptr: not a list
        std::size_t items;
    } cases[] = {
        {"TFQ", 1, 8, 8, 0, nullptr, 0},
        {"TDR", 9, 7, 0, 0, nullptr, 0}, // a rate goes out in the model's rate width
        {"TPL", 20, 4, 4, -20, nullptr, 0},
        {"TXO", 25, 1, 0, 0, " Off", 2},
        {"RFQ", 26, 8, 8, 0, nullptr, 0},
        {"RDR", 34, 7, 0, 0, nullptr, 0},
        {"RSW", 45, 2, 2, 1, nullptr, 0},
        {"EBA", 48, 4, 4, 2, nullptr, 0},
        {"ITF", 53, 1, 0, 0, " RS422/EIA530 DCE", 3},
        {"FRM", 54, 1, 0, 0, " Unframed - PAXEL off", 2},
        {"IMP", 56, 1, 0, 0, " 50 ohms", 2},
        {"ODU", 62, 1, 0, 0, " Disabled", 2},
        {"CID", 0, 0, 0, 0, nullptr, 0},
    };
    // Each row is compared field by field. The item count is asserted first, so the index 0 below
    // cannot run past an empty list.
    for (const auto& c : cases) {
        const ParamRow<TDetail450T>* row = table.Find(c.mnemonic);
        ASSERT_NE(row, nullptr) << c.mnemonic;
        EXPECT_EQ(row->position, c.position) << c.mnemonic;
        EXPECT_EQ(row->width, c.width) << c.mnemonic;
        EXPECT_EQ(row->commandWidth, c.commandWidth) << c.mnemonic;
        EXPECT_EQ(row->min, c.min) << c.mnemonic;
        ASSERT_EQ(row->items.size(), c.items) << c.mnemonic;
        if (c.firstItem) {
            EXPECT_STREQ(row->items[0].text, c.firstItem) << c.mnemonic;
        }
    }
    EXPECT_STREQ(table.Find("TFQ")->prompt, "Enter a TX frequency, between {min} and {max} MHz, resolution 100Hz.");
    // Rows of the 450 family that the 410 lacks must be absent from the table, not merely hidden.
    for (const char* absent : {"AUP", "SSI", "IPA", "LNB", "LRS"}) EXPECT_EQ(table.Find(absent), nullptr) << absent;
    // Same object address: the 5120 runs the 410's table, not a copy.
    EXPECT_EQ(&ModelParams(Duv5120()), &table);

    // The family's own rows are untouched by the 410's overlay.
    const ParamTable<TDetail450T>& family = ModelParams(Qrv450());
    // The family row keeps width 8 where the 410's overlay gives 7. Likewise EBA has a minimum of
    // 0 against 2, and TXO has three entries against two.
    EXPECT_EQ(family.Find("TDR")->width, 8);
    EXPECT_EQ(family.Find("EBA")->min, 0);
    EXPECT_EQ(family.Find("TXO")->items.size(), 3u);
    ASSERT_NE(family.Find("AUP"), nullptr);
    // Position 71 lies past the end of the 410's 66-character configuration.
    EXPECT_EQ(family.Find("AUP")->position, 71);
    // The family prompt differs from the 410's in its case and the missing full stop.
    EXPECT_STREQ(family.Find("TFQ")->prompt, "Enter a Tx frequency, between {min} and {max} MHz, resolution 100Hz");
}

// A circuit ID that could not be read is never filled in: the failure's words
// are a note, never the unit's value, so a focus that only passes through the
// box cannot send them as the circuit ID.
TEST_F(Modem410, AFailedCircuitIdReadIsNeverSentAsTheCircuitId)
{
    struct Case {
        const char* what;
        std::string answer; // "" : the unit stays silent
        std::string words;
        // Whether the configuration is read successfully first, so the box already holds a value
        // when the failing read comes.
        bool readBefore;
    };
    const Case cases[] = {
        {"unanswered, first read", "", "No comms", false},
        {"unanswered, re-read", "", "No comms", true},
        {"refused, re-read", "*", "Not permitted", true},
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE names the case on any failure in the loop body.
        SCOPED_TRACE(c.what);
        link.answers = Answers410();
        OpenAndLoop(Site("", true));
        if (c.readBefore) ShowConfiguration();
        // Erasing the key leaves CID? with no reply. Otherwise the given answer is the refusal
        // "*".
        if (c.answer.empty()) link.answers.erase("CID?");
        else link.answers["CID?"] = c.answer;
        ShowConfiguration();
        // The failure's words may show elsewhere as a note, but never in the circuit ID box.
        EXPECT_FALSE(Contains(screen->CircuitID.Text, c.words)) << screen->CircuitID.Text;
        const std::size_t from = link.sent.size();
        // The distant end asks first; the operator says Yes to whatever is asked.
        dialogs.answers = {ui::Answer::Yes, ui::Answer::Yes};
        // The operator's action, then focus passing through the circuit ID box without typing.
        screen->OperatorAction();
        // Each handler is called only when one is set.
        if (screen->CircuitID.OnEnter) screen->CircuitID.OnEnter();
        if (screen->CircuitID.OnExit) screen->CircuitID.OnExit();
        ASSERT_TRUE(Idle());
        // No command at all may carry the failure's words.
        for (const std::string& sent : SentSince(from))
            EXPECT_FALSE(Contains(sent, c.words)) << sent;
    }
}

} // namespace
} // namespace kestro::test
