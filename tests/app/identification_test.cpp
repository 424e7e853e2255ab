// Identification: what a unit says it is decides the screen; a distant modem
// that does not answer gets its carrier turned on; the fault word is read
// again when the screen closes.
#include <algorithm>

#include "tests/app/main_window_fixture.h"

namespace kestro {
namespace {

using test::MainWindowTest;

// Each identity answer chooses at most one kind: a modem screen or a transceiver screen. "=",
// "=abcd", "=0999" and a bare "=ZEL" choose neither.
TEST(IdentityCodes, ChooseTheScreen)
{
    struct Case { std::string answer; DetailKind modem; DetailKind transceiver; };
    const Case cases[] = {
        {"=0710000000", DetailKind::Modem710, DetailKind::None},
        {"=2710", DetailKind::Modem710, DetailKind::None},
        {"=7450 T", DetailKind::Modem450, DetailKind::None},
        {"=450 ", DetailKind::Modem450, DetailKind::None},
        {"=0410", DetailKind::Modem410, DetailKind::None},
        {"=5120", DetailKind::Modem410, DetailKind::None},
        {"=0999", DetailKind::None, DetailKind::None},
        {"=", DetailKind::None, DetailKind::None},
        {"=abcd", DetailKind::None, DetailKind::None},
        {"=ORNA C-BAND", DetailKind::None, DetailKind::Orna},
        {"=0ZEL-2000A", DetailKind::None, DetailKind::Zel},
        {"=OZELA", DetailKind::None, DetailKind::Zel}, // characters 3-5 win over 2-5
        {"=ZEL", DetailKind::None, DetailKind::None},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ModemKindFor(c.answer), c.modem) << c.answer;
        EXPECT_EQ(TransceiverKindFor(c.answer), c.transceiver) << c.answer;
    }
    // The shown identity is the ten characters after "=": "7450 T1234567" gives "7450 T1234".
    EXPECT_EQ(IdentityText("=7450 T1234567"), "7450 T1234");
}

// Record 1 is link 1's local end. Its modem "0001" answers as a 710 and its transceiver "0003" as
// an ORNA. Record 2's modem "0005" has no unit set up here, so tests that need it answer for it
// themselves.
class IdentificationTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        auto& local = top->Table[1];
        local.Modem1Addr = "0001";
        local.Trans1Addr = "0003";
        auto& distant = top->Table[2];
        distant.Modem1Addr = "0005";
        Modem("0001", "=000000");
        units["0001"]["EID"] = "=0710000000";
        Transceiver("0003", "=0");
        units["0003"]["RET"] = "=ORNA C-BAND";
        Start("SUMSTATUS1", 1);
        Tick(3);
    }
    // Double-clicks a unit, then ticks until a detail screen opens or a message is shown or
    // recorded, for at most 200 ticks.
    void DoubleClick(bool distant, Unit u)
    {
        top->UnitDblClick(distant, u);
        for (int i = 0; i < 200 && dialogs.modalScreens.empty() && !dialogs.MessageOpen() && dialogs.messages.empty(); ++i) Tick();
    }
};

TEST_F(IdentificationTest, AKnownModemOpensItsScreenAndIsReadAgainAfterwards)
{
    DoubleClick(false, Unit::Modem1);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].kind, DetailKind::Modem710);
    EXPECT_EQ(opened[0].unitName, "Modem 1, Local end");
    EXPECT_EQ(opened[0].address, "0001");
    EXPECT_EQ(opened[0].identity, "0710000000");
    EXPECT_FALSE(opened[0].confirmEveryChange) << "off unless the options say so";
    // The main window hides and its timer stops while the detail screen is open.
    EXPECT_FALSE(top->Timer1.Enabled) << "the main timer stops while the screen is open";
    EXPECT_FALSE(top->FormVisible);
    // A modem screen sets help topic 5. A transceiver screen sets topic 6, as the test further
    // down expects.
    EXPECT_EQ(top->HelpTopic, 5);

    // Capture on and the sent list emptied, so the reads made after closing are seen from the
    // first one.
    link.captureOn = true;
    link.sent.clear();
    dialogs.CloseModal(ui::ModalResult::Cancel);
    EXPECT_TRUE(top->FormVisible);
    EXPECT_TRUE(top->Timer1.Enabled);
    EXPECT_EQ(top->DetailScreen(), nullptr) << "the screen is destroyed on close";
    Tick(3);
    ASSERT_FALSE(link.sent.empty());
    // The first command after closing is the modem's fault question.
    EXPECT_EQ(link.sent[0], "<0001/FLT?");
    bool resp = false;
    for (const auto& [tag, text] : link.captured) resp = resp || (tag == "[resp]" && text == "=000000");
    EXPECT_TRUE(resp);
    Tick(3);
    // After the fault word is read again, the cycle returns to the link.
    EXPECT_EQ(top->Poll.State, PollState::OneLink);
}

TEST_F(IdentificationTest, AfterItsScreenClosesAModemsChangeMarkIsReadWhereItsModelPutsIt)
{
    top->Table[2].EndText = "Log"; // the link is logged
    units["0001"]["CID"] = "=LAGOS-1";
    units["0001"]["MGC"] = "=" + std::string(83, 'A');
    // The fault word's change mark sits at a different place for each model. A '1' one place off
    // makes no entry.
    struct Case {
        const char* eid;
        const char* fault; // the unit's fault answer once its screen has closed
        bool entered;      // a configuration-change entry is made
    };
    const Case cases[] = {
        {"=0710000000", "=000001", true}, // the 710: seventh character
        {"=0710000000", "=000010", false},
        {"=0450000000", "=00001", true},  // the 450: sixth
        {"=0450000000", "=00010", false},
        {"=0410", "=0001", true},         // the 410: the fourth after "="
        {"=0410", "=00001", false},
    };
    for (const auto& c : cases) {
        units["0001"]["EID"] = c.eid;
        units["0001"]["FLT"] = "=000000";
        opened.clear();
        // Clears the screen left by the last case, so the wait in DoubleClick sees the new one.
        dialogs.modalScreens.clear(); // the last case's screen has gone
        DoubleClick(false, Unit::Modem1);
        ASSERT_EQ(opened.size(), 1u) << c.eid;
        // Set before closing, so the read made after closing gets this answer.
        units["0001"]["FLT"] = c.fault;
        link.sent.clear();
        dialogs.CloseModal(ui::ModalResult::Cancel);
        // Up to the next poll of the unit: the fault answer read once more, and an entry or not.
        const auto polls = [&] { return std::count(link.sent.begin(), link.sent.end(), "<0001/FLT?"); };
        for (int i = 0; i < 600 && polls() < 2; ++i) Tick();
        ASSERT_FALSE(link.sent.empty()) << c.eid;
        const auto next = std::find(link.sent.begin() + 1, link.sent.end(), "<0001/FLT?");
        // An entry was made if MGC? went out between the first fault question and the next one.
        const bool entered = std::find(link.sent.begin(), next, "<0001/MGC?") != next;
        EXPECT_EQ(entered, c.entered) << c.eid << " " << c.fault;
        units["0001"]["FLT"] = "=000000";
        // Puts the fault word back to normal and waits for the link view before the next case.
        for (int i = 0; i < 50 && top->Poll.State != PollState::OneLink; ++i) Tick();
    }
}

TEST_F(IdentificationTest, AnUnknownModelOpensNothing)
{
    units["0001"]["EID"] = "=0999";
    DoubleClick(false, Unit::Modem1);
    EXPECT_TRUE(opened.empty());
    ASSERT_FALSE(dialogs.messages.empty());
    EXPECT_EQ(dialogs.messages[0].title, "Problem - Model unknown");
    EXPECT_EQ(dialogs.messages[0].text, "Contact factory");
    // After the message, the cycle goes back to the link and the timer runs again.
    Tick(3);
    EXPECT_EQ(top->Poll.State, PollState::OneLink);
    EXPECT_TRUE(top->Timer1.Enabled);
}

TEST_F(IdentificationTest, ATransceiverIsAskedWhatItIs)
{
    // With every change to be confirmed, the screen is told so.
    top->Poll.ConfirmEveryChange = true;
    DoubleClick(false, Unit::Trans1);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].confirmEveryChange);
    EXPECT_EQ(opened[0].kind, DetailKind::Orna);
    EXPECT_EQ(opened[0].unitName, "Transceiver 1, Local");
    // A transceiver is identified by RET?, not by EID?.
    EXPECT_EQ(link.LastSent(), "<0003/RET?");
    EXPECT_EQ(top->HelpTopic, 6);
    dialogs.CloseModal(ui::ModalResult::Cancel);
    Tick(2);
    EXPECT_EQ(top->Poll.State, PollState::OneLink);
}

TEST_F(IdentificationTest, AScreenOfAUnitWithReadingsKeptOffersItsTrend)
{
    std::vector<std::string> trends;
    top->ShowTrendFor = [&trends](const std::string& address) { trends.push_back(address); };
    struct Case {
        Unit unit;
        const char* address;
        const char* identity; // the transceiver's answer to "RET?"
        bool offered;
    } cases[] = {{Unit::Modem1, "0001", "", true},
                 {Unit::Trans1, "0003", "=ORNA C-BAND", true},
                 {Unit::Trans1, "0003", "=0ZEL-2000A", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.address) + c.identity);
        // An empty identity keeps the ORNA answer set by the fixture.
        if (*c.identity) units["0003"]["RET"] = c.identity;
        opened.clear();
        dialogs.modalScreens.clear();
        DoubleClick(false, c.unit);
        ASSERT_EQ(opened.size(), 1u);
        // Only a unit with readings kept gets a trend callback. For an ORNA and a 710 the callback
        // records the unit's address.
        ASSERT_EQ(static_cast<bool>(opened[0].showTrend), c.offered) << "the ZEL keeps no readings";
        if (c.offered) {
            opened[0].showTrend();
            EXPECT_EQ(trends.back(), c.address);
        }
        dialogs.CloseModal(ui::ModalResult::Cancel);
        // A hundred ticks: enough for the fault read after closing and the return to the link.
        Tick(100); // the unit's faults read again, and back to the link
    }
}

TEST_F(IdentificationTest, AScreensFrameSaysWhereTheOperatorLooksAndHowFreshTheRestIs)
{
    DoubleClick(false, Unit::Modem1);
    ASSERT_EQ(opened.size(), 1u);
    ASSERT_TRUE(opened[0].stationNews);
    StationNews news = opened[0].stationNews();
    EXPECT_EQ(news.watched.rfind("Modem 1 of link 1 shown \u2014 the rest of the station last polled ", 0), 0u)
        << news.watched;
    EXPECT_FALSE(news.stale);
    // Ninety seconds later, with the rest of the station not polled meanwhile, the frame reports
    // it as stale and says how long ago it was polled.
    clock.Advance(90'000);
    news = opened[0].stationNews();
    EXPECT_TRUE(news.stale) << news.watched;
    EXPECT_NE(news.watched.find(" ago"), std::string::npos);
    dialogs.CloseModal(ui::ModalResult::Cancel);
}

TEST_F(IdentificationTest, AModelWithoutAScreenInThisVersionSaysSo)
{
    // A factory that makes no screen stands for a model this build cannot show.
    top->MakeDetailScreen = [](const DetailRequest&) { return std::unique_ptr<ui::Screen>(); };
    DoubleClick(false, Unit::Modem1);
    ASSERT_FALSE(dialogs.messages.empty());
    EXPECT_EQ(dialogs.messages[0].text, "This version of Kestro has no detail screen for the 710 modem.");
    Tick(3);
    EXPECT_EQ(top->Poll.State, PollState::OneLink);
}

TEST_F(IdentificationTest, ASilentLocalModemGetsNoCarrierCommand)
{
    // With "0001" removed, the local modem answers nothing.
    units.erase("0001");
    DoubleClick(false, Unit::Modem1);
    for (int i = 0; i < 60 && dialogs.messages.empty(); ++i) Tick();
    ASSERT_FALSE(dialogs.messages.empty());
    EXPECT_EQ(dialogs.messages[0].title, "Local Modem no comms");
    EXPECT_EQ(dialogs.messages[0].text, "Return to Summary");
    // A silent local modem gets no carrier command. Only a distant one does.
    for (const auto& s : link.sent) EXPECT_EQ(s.find("TXO"), std::string::npos);
    Tick(3);
    EXPECT_EQ(top->Poll.State, PollState::OneLink);
}

TEST_F(IdentificationTest, ASilentDistantModemGetsItsCarrierTurnedOn)
{
    // The distant modem answers only after "TXO=1", which it refuses twice.
    int txo = 0;
    // "0005" refuses TXO=1 twice and accepts the third one. It answers EID? only after that.
    link.answer = [&, old = link.answer](const std::string& address, const std::string& command) -> std::string {
        if (address == "0005") {
            if (command == "TXO=1") return ++txo < 3 ? "*" : "=1";
            if (command == "EID?" && txo >= 3) return "=7450 T";
            return {};
        }
        return old(address, command);
    };
    // The question stays open until the test answers it.
    dialogs.answerAtOnce = false;
    DoubleClick(true, Unit::Modem1);
    for (int i = 0; i < 80 && !dialogs.MessageOpen(); ++i) Tick();
    ASSERT_TRUE(dialogs.MessageOpen());
    EXPECT_EQ(dialogs.messages.back().title, "Distant modem no comms");
    EXPECT_EQ(dialogs.messages.back().text, "Modem not responding. Will attempt to turn on RF");
    const auto sentBefore = link.sent.size();
    // While the question is open the timer keeps ticking, but nothing is sent.
    Tick(5); // the timer keeps running while the question is up, and nothing is sent
    EXPECT_EQ(link.sent.size(), sentBefore);
    dialogs.answers.push_back(ui::Answer::OK);
    dialogs.AnswerNext();
    // Once OK is answered, the caption reports the carrier attempt.
    EXPECT_EQ(top->LblCommunicating.Caption, "Turning Distant RF on....");
    for (int i = 0; i < 40 && opened.empty(); ++i) Tick();
    // Three TXO=1 commands: two refused, the third accepted, and then the modem's identity opens a
    // 450 screen.
    EXPECT_EQ(txo, 3);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].kind, DetailKind::Modem450);
    EXPECT_EQ(opened[0].unitName, "Modem 1, Distant end");
}

TEST_F(IdentificationTest, ThreeFailedCarrierAttemptsAskAgain)
{
    // "0005" refuses every TXO=1 and answers nothing else.
    link.answer = [old = link.answer](const std::string& address, const std::string& command) -> std::string {
        if (address == "0005") return command == "TXO=1" ? "*" : "";
        return old(address, command);
    };
    dialogs.answerAtOnce = false;
    DoubleClick(true, Unit::Modem1);
    for (int i = 0; i < 80 && !dialogs.MessageOpen(); ++i) Tick();
    dialogs.answers.push_back(ui::Answer::OK);
    dialogs.AnswerNext();
    for (int i = 0; i < 40 && !dialogs.MessageOpen(); ++i) Tick();
    int txoSent = 0;
    for (const auto& s : link.sent) txoSent += s == "<0005/TXO=1";
    // After three refused attempts, the operator is asked again.
    EXPECT_EQ(txoSent, 3);
    ASSERT_TRUE(dialogs.MessageOpen()) << "asked again after the third attempt";
    // Cancel gives up and returns to the link view.
    dialogs.answers.push_back(ui::Answer::Cancel);
    dialogs.AnswerNext();
    Tick(3);
    EXPECT_EQ(top->Poll.State, PollState::OneLink);
    EXPECT_TRUE(top->OneLink.Visible);
}

} // namespace
} // namespace kestro
