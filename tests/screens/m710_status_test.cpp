// The 710 screen's opening, its first read and status loop, the display rules
// of the readings and the fault answer.
#include "tests/screens/m710_fixture.h"

namespace kestro::test {
namespace {

using M710Status = M710Fixture;

// The installed options come from the site's identity. Opening also records 710 as the current
// modem model and builds the caption from the title, the link and the model.
TEST_F(M710Status, OpeningShowsTheInstalledOptionsAndTheCaption)
{
    Open();
    auto& s = *screen;
    EXPECT_EQ(CurrentModemModel(), 710);
    EXPECT_EQ(s.Caption, "Detail of Modem 1, Local end, link: LAGOS-1       QRV-710");
    EXPECT_EQ(s.OptTurbo.Text(), " Turbo codec, to 10Mbps");
    EXPECT_EQ(s.OptDrate.Text(), " to 20Mbps");
    EXPECT_EQ(s.OptModul.Text(), " 8-PSK");
    EXPECT_EQ(s.OptFramg.Text(), " IBS and IDR");
    EXPECT_EQ(s.OptDInAM.Text(), " D+I");
    EXPECT_TRUE(s.DandI);
    EXPECT_FALSE(s.Audio);
    EXPECT_TRUE(s.BtnDNI.Visible);
    EXPECT_EQ(s.TFT.Items.back(), " Turbo");
    EXPECT_TRUE(s.LRS.Visible);
    EXPECT_TRUE(s.StatusPanel.Visible);
    EXPECT_FALSE(s.ConfigPanel.Visible);

    // No Turbo, standard rate, audio only; a distant end hides the selector.
    Open(Site("0710000200", 4));
    EXPECT_EQ(screen->TFT.Items.size(), 7u);
    EXPECT_EQ(screen->RFT.Items.back(), " TCM + Reed-Sol");
    EXPECT_FALSE(screen->DandI);
    EXPECT_TRUE(screen->Audio);
    EXPECT_FALSE(screen->BtnDNI.Visible);
    EXPECT_FALSE(screen->LRS.Visible);
    EXPECT_TRUE(screen->DistantEnd);

    // A short or garbled identity is read as no options.
    Open(Site("07", 3));
    EXPECT_EQ(screen->OptDInAM.ItemIndex, 0);
    EXPECT_EQ(screen->OptTurbo.ItemIndex, 0);
}

TEST_F(M710Status, FirstReadThenTheLoop)
{
    OpenAndPoll();
    // The first read asks for LRS? twice: once at the start and again after the serial number,
    // ahead of the log counts and readings.
    const std::vector<std::string> expected = {"LRS?", "CID?", "SWR?", "SNO?", "LRS?", "NUE?", "NUS?", "FLT?", "EBN?",
                                               "RFO?", "BER?", "BFS?", "RED?", "RSL?", "TMP?", "TXO?", "REB?", "PLI?"};
    EXPECT_EQ(link.Commands(), expected);
    // The first read holds two LRS? requests. A third one shows that the loop has started over, in
    // state STATUS2.
    ASSERT_TRUE(RunUntil([&] { return link.Count("LRS?") == 3; }));
    EXPECT_EQ(screen->StateName, "STATUS2");

    auto& s = *screen;
    // The circuit ID keeps the unit's padding to 30 characters: 14 of text plus 16 spaces.
    EXPECT_EQ(s.CircuitID2.Caption, "LAGOS-ABUJA 2M" + std::string(16, ' '));
    EXPECT_EQ(s.SwareRev.Caption, "1.20    ");
    EXPECT_DOUBLE_EQ(s.SoftwareRevision, 1.2);
    EXPECT_EQ(s.SerialNo.Caption, "000012345");
    EXPECT_EQ(s.StaLRS.Caption, "REMOTE");
    EXPECT_EQ(s.NrLogEvents.Caption, "12");
    // The answers from the list in the next test become display text: "=07.3" shows as "7.3 dB",
    // "=+01.2" as "+ 1.2 kHz", and "=1.5E7" as "1.5 E-7".
    EXPECT_EQ(s.EbNo.Caption, "7.3 dB");
    EXPECT_EQ(s.FreqOffset.Caption, "+ 1.2 kHz");
    EXPECT_EQ(s.BER.Caption, "1.5 E-7");
    EXPECT_EQ(s.BufferFill.Caption, "50 %");
    EXPECT_EQ(s.Redundancy.Caption, "On line");
    EXPECT_TRUE(s.OnLine);
    EXPECT_EQ(s.RSL.Caption, "-45.0 dBm    ");
    EXPECT_EQ(s.TMP.Caption, "038");
    EXPECT_EQ(s.TXOsta.Caption, "On");
    EXPECT_EQ(s.TXOsta.Color, Colours::Lime);
    EXPECT_EQ(s.StaREB.Caption, "9.1 dB");
    EXPECT_EQ(s.StaPLI.Caption, "0.0 dB");
    EXPECT_EQ(s.UnitFault.Caption, "OK");
    EXPECT_EQ(s.RXfault.Caption, "Rx traffic OK");
    EXPECT_EQ(s.UnitFault.Color, Colours::Lime);
    // The Status button is disabled while its own view is shown; the other three views stay
    // reachable.
    EXPECT_FALSE(s.BtnStatus.Enabled);
    EXPECT_TRUE(s.BtnConfig.Enabled && s.BtnUtilities.Enabled && s.BtnViewLog.Enabled);
}

TEST_F(M710Status, EveryReplyItsReadStepsReadIsHandedOnForSampling)
{
    std::vector<std::pair<std::string, std::string>> read;
    UnitSite site = Site();
    // The hook gets the mnemonic without its question mark and the reply exactly as received,
    // including the leading "=".
    site.replyRead = [&](const std::string& mnemonic, const std::string& reply) { read.emplace_back(mnemonic, reply); };
    OpenAndPoll(std::move(site));
    // The last ten replies are the quality readings, EBN through PLI, in the order the first read
    // asks for them.
    const std::vector<std::pair<std::string, std::string>> quality(read.end() - 10, read.end());
    EXPECT_EQ(quality, (std::vector<std::pair<std::string, std::string>>{
                           {"EBN", "=07.3"}, {"RFO", "=+01.2"}, {"BER", "=1.5E7"}, {"BFS", "=50"}, {"RED", "=1"},
                           {"RSL", "=-45.0 dBm    "}, {"TMP", "=038"}, {"TXO", "=1"}, {"REB", "=09.1"}, {"PLI", "=0.0"}}));
}

TEST_F(M710Status, ReadingsAreShownByTheirRules)
{
    struct Case {
        const char* command;
        const char* answer;
        ui::Panel TDetail710::*field;
        const char* shown;
        Colour colour;
    };
    // Boundary answers per reading. EBN "=99.9" and RFO/BER "=99999" mean unlocked, and so does a
    // buffer fill of "=00". An event count of 220 stays white while 221 turns yellow. A "*"
    // refusal shows "Not permitted".
    const Case cases[] = {
        {"EBN?", "=12.5", &TDetail710::EbNo, "12.5 dB", Colours::White},
        {"EBN?", "=99.9", &TDetail710::EbNo, "Unlocked", Colours::White},
        {"EBN?", "=+016", &TDetail710::EbNo, "> 16 dB", Colours::White},
        {"RFO?", "=-12.5", &TDetail710::FreqOffset, "-12.5 kHz", Colours::White},
        {"RFO?", "=99999", &TDetail710::FreqOffset, "Unlocked", Colours::White},
        {"BER?", "=99999", &TDetail710::BER, "Unlocked", Colours::White},
        {"BFS?", "=00", &TDetail710::BufferFill, "Unlocked", Colours::White},
        {"BFS?", "=07", &TDetail710::BufferFill, "7 %", Colours::White},
        {"NUE?", "=220", &TDetail710::NrLogEvents, "220", Colours::White},
        {"NUE?", "=221", &TDetail710::NrLogEvents, "221", Colours::Yellow},
        {"NUS?", "*", &TDetail710::NrLogStats, "none", Colours::White},
        {"RED?", "=0", &TDetail710::Redundancy, "Off line", Colours::Yellow},
        {"RED?", "=7", &TDetail710::Redundancy, "Invalid code received: 7", Colours::White},
        {"RED?", "*", &TDetail710::Redundancy, "Not permitted", Colours::Yellow},
        {"TXO?", "=0", &TDetail710::TXOsta, "Off", Colours::Yellow},
        {"TXO?", "=2", &TDetail710::TXOsta, "Under RTI control", Colours::Yellow},
        {"TXO?", "=3", &TDetail710::TXOsta, "Off by External Control", Colours::Red},
        {"TXO?", "=9", &TDetail710::TXOsta, "Other: 9", Colours::Red},
        {"REB?", "=xx.x", &TDetail710::StaREB, "Not available", Colours::White},
        {"REB?", "=16.0", &TDetail710::StaREB, "> 16 dB", Colours::White},
        {"PLI?", "=x.x", &TDetail710::StaPLI, "Not available", Colours::White},
        {"PLI?", "=2.5", &TDetail710::StaPLI, "2.5 dB", Colours::White},
        {"TMP?", "?", &TDetail710::TMP, "Invalid args", Colours::White},
    };
    for (const auto& c : cases) {
        // Each case starts from the default answers with one answer replaced. The screen is
        // reopened, and the sent list is cleared so the next case's counts start at zero.
        link.answers = M710Answers();
        link.answers[c.command] = c.answer;
        OpenAndPoll();
        // The case's member pointer picks which panel's caption and colour are checked.
        EXPECT_EQ(((*screen).*c.field).Caption, c.shown) << c.command << c.answer;
        EXPECT_EQ(((*screen).*c.field).Color, c.colour) << c.command << c.answer;
        link.sent.clear();
    }
}

TEST_F(M710Status, FaultAnswerIsDecodedAndTheChangeMarkerReachesTheMainWindow)
{
    // This single fault answer fills four captions and, as a changed configuration, calls the
    // site's configChanged once.
    link.answers["FLT?"] = "=293501";
    OpenAndPoll();
    auto& s = *screen;
    EXPECT_EQ(s.UnitFault.Caption, "PSU fault, 12V");
    EXPECT_EQ(s.UnitFault.Color, Colours::Red);
    EXPECT_EQ(s.TXfault.Caption, "Invalid code recvd: 9");
    EXPECT_EQ(s.RXfault.Caption, "Demux");
    EXPECT_EQ(s.ONfault.Caption, "Tx remote alarm");
    EXPECT_EQ(s.ONfault.Color, Colours::Yellow);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(s.ConfigChanged());

    link.answers = M710Answers();
    // A refused fault answer shows "Not permitted" in yellow, greys the transmit fault, and
    // reports no change.
    link.answers["FLT?"] = "*";
    link.sent.clear();
    changes = 0;
    OpenAndPoll();
    EXPECT_EQ(screen->UnitFault.Caption, "Not permitted");
    EXPECT_EQ(screen->UnitFault.Color, Colours::Yellow);
    EXPECT_EQ(screen->TXfault.Color, Colours::Gray);
    EXPECT_EQ(changes, 0);
}

TEST_F(M710Status, LocalRemoteAnswer)
{
    // A unit answering local is shown as LOCAL in yellow and is not treated as remote.
    link.answers["LRS?"] = "=0";
    OpenAndPoll();
    EXPECT_EQ(screen->StaLRS.Caption, "LOCAL");
    EXPECT_EQ(screen->StaLRS.Color, Colours::Yellow);
    EXPECT_FALSE(screen->Remote);

    // A distant unit in Local mode is its link's slave: still configurable from here.
    link.sent.clear();
    // The same local answer from a distant unit shows SLAVE. That unit still counts as remote.
    OpenAndPoll(Site("1710213100", 4));
    EXPECT_EQ(screen->StaLRS.Caption, "SLAVE");
    EXPECT_TRUE(screen->Remote);

    // A refused answer is shown in red and leaves the unit not remote.
    link.answers["LRS?"] = "*";
    link.sent.clear();
    OpenAndPoll();
    EXPECT_EQ(screen->StaLRS.Caption, "Not permitted");
    EXPECT_EQ(screen->StaLRS.Color, Colours::Red);
    EXPECT_FALSE(screen->Remote);
}

TEST_F(M710Status, TimeOutShowsNoCommsAndStartsTheLoopAgain)
{
    // EBN? is left without an answer so its request times out. Capture keeps the screen's trace
    // tags for the checks below.
    link.answers.erase("EBN?");
    link.capture = true;
    Open();
    ASSERT_TRUE(RunUntil([&] { return link.Count("EBN?") == 1 && !screen->Busy; }));
    EXPECT_EQ(screen->EbNo.Caption, "No comms");
    EXPECT_EQ(screen->Label54.Caption, "Communications were timed out, check system set-up");
    EXPECT_EQ(link.Commands().back(), "EBN?");
    // After the time-out, the next command is LRS?, so the status read starts again from its first
    // request.
    ASSERT_TRUE(RunUntil([&] { return link.Commands().back() != "EBN?"; }));
    EXPECT_EQ(link.Commands().back(), "LRS?");
    bool timedOut = false, stepped = false, newMode = false;
    // The trace must show a one-second time-out, a step change, and a move back to state STATUS1.
    for (const auto& [tag, text] : link.captured) {
        timedOut |= tag == "[timed out]" && text == " at 1 sec";
        stepped |= tag == "[num]";
        newMode |= tag == "[New]" && text == "STATUS1";
    }
    EXPECT_TRUE(timedOut && stepped && newMode);
}

TEST_F(M710Status, TestModeCommandsAreAwaitedAtLeastThreeSeconds)
{
    OpenAndPoll();
    ShowConfiguration();
    // With replies switched off, TST=1 stays unanswered. A wait above 2000 ms shows it outlasted
    // the one-second time-out seen in the status loop.
    link.autoReply = false;
    Choose(screen->TST, 1);
    Tick(2);
    ASSERT_EQ(link.Last(), "TST=1");
    EXPECT_GT(screen->WaitingMs, 2000);
}

TEST_F(M710Status, ButtonsRequestTheirModesAndHelp)
{
    OpenAndPoll();
    screen->BtnHelp.OnClick();
    // Help is requested with topic 5.
    EXPECT_EQ(dialogs.helpTopics, std::vector<int>{5});
    screen->BtnConfigModClick();
    // In configuration mode the Config button becomes a re-read button.
    RunToIdle(TDetail710::ConfigIdle);
    EXPECT_EQ(screen->BtnConfig.Caption, "Re-Read Con&fig");
    screen->BtnCloseDetailClick();
    ASSERT_TRUE(RunUntil([&] { return screen->CloseRequested; }));
    // Closing stops Timer2, so no further polling runs after the close request.
    EXPECT_FALSE(screen->Timer2.Enabled);
}

} // namespace
} // namespace kestro::test
