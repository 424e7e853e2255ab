// The 710 screen's edits as one transaction against what the unit holds: an
// accepted change is kept, No and a refusal show the unit again, one change at
// a time from its send to the end of its re-read, and the side a unit stands on.
#include <algorithm>

#include "tests/screens/m710_fixture.h"

namespace kestro::test {
namespace {

using M710Edits = M710Fixture;

// The fixture's D+I text with one timeslot character changed (index from 0).
std::string DniWith(std::size_t at, char c)
{
    std::string t = M710Dni();
    t[at] = c;
    return t;
}

TEST_F(M710Edits, AnAcceptedDropAndInsertMapIsKeptThroughLaterReReads)
{
    OpenAndPoll();
    ShowConfiguration();
    auto& drop = screen->GridDrop;
    drop.Col = 3;
    screen->BtnDupClick(); // channel 4: na -> timeslot 1
    screen->BtnSendDNIclick();
    ASSERT_TRUE(Settle());
    const std::string sent = "DNI=" + DniWith(3, '1');
    EXPECT_EQ(link.Count(sent), 1);

    // A coding change is followed by a read of the whole configuration.
    auto from = Sent();
    Choose(screen->TFT, 2);
    ASSERT_TRUE(Settle());
    ASSERT_EQ(SentSince(from), (std::vector<std::string>{"TFT=2", "MGC?", "DRL?"}));
    EXPECT_EQ(drop.Cell(3, 1), "1");

    // Configure again: the map the unit accepted goes out, not the one read before it.
    from = Sent();
    screen->BtnSendDNIclick();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(SentSince(from), std::vector<std::string>{sent});
}

TEST_F(M710Edits, DistantDropAndInsertNoKeepsTheMapAndYesSendsIt)
{
    OpenAndPoll(Site("1710213100", 4));
    ShowConfiguration();
    auto& drop = screen->GridDrop;
    drop.Col = 3;
    screen->BtnDupClick();
    dialogs.answers = {ui::Answer::No};
    auto from = Sent();
    screen->BtnSendDNIclick();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(dialogs.LastText(), "Change D+I configuration. Comms may be affected.");
    EXPECT_TRUE(SentSince(from).empty());
    const std::vector<std::string> held = {"1", "2", "10", "na"};
    for (int c = 0; c < 4; ++c) EXPECT_EQ(drop.Cell(c, 1), held[static_cast<std::size_t>(c)]) << c;
    EXPECT_EQ(screen->DTY.Text(), " E1-CAS");
    EXPECT_EQ(screen->ITY.Text(), " T1-D4");

    drop.Col = 4;
    screen->BtnDupClick();
    dialogs.answers = {ui::Answer::Yes};
    screen->BtnSendDNIclick();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(SentSince(from), std::vector<std::string>{"DNI=" + DniWith(4, '1')});
}

TEST_F(M710Edits, AlarmBoxesCompareWithWhatTheUnitHolds)
{
    // Each box is ticked (or unticked) and the unit takes it; turning it back sends again.
    struct Case {
        ui::CheckBox TDetail710::*box;
        const char* first;
        const char* back;
    };
    const Case cases[] = {
        {&TDetail710::MaskRxAIS, "MSK=110011", "MSK=100011"},
        {&TDetail710::MaskEbNo, "MSK=100010", "MSK=100011"},
        {&TDetail710::tx_DNI_alarm_box, "TTA=1", "TTA=0"},
        {&TDetail710::rx_DNI_alarm_box, "RTE=0", "RTE=1"},
    };
    OpenAndPoll();
    for (const auto& c : cases) {
        ShowConfiguration();
        ui::CheckBox& box = (*screen).*c.box;
        const bool read = box.Checked;
        const auto from = Sent();
        Click(box);
        ASSERT_TRUE(Settle()) << c.first;
        Click(box);
        ASSERT_TRUE(Settle()) << c.back;
        EXPECT_EQ(SentSince(from), (std::vector<std::string>{c.first, c.back}));
        EXPECT_EQ(box.Checked, read) << c.back;
    }

    // A distant unit: No to a second mask leaves the first one, which the unit took, ticked.
    link.sent.clear();
    OpenAndPoll(Site("1710213100", 4));
    ShowConfiguration();
    dialogs.answers = {ui::Answer::Yes};
    Click(screen->MaskRxAIS);
    ASSERT_TRUE(Settle());
    dialogs.answers = {ui::Answer::No};
    Click(screen->MaskBuffer);
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(screen->MaskRxAIS.Checked);
    EXPECT_FALSE(screen->MaskBuffer.Checked);
    EXPECT_EQ(link.Count("MSK=110011"), 1);
    EXPECT_EQ(link.Count("MSK=111011"), 0);
}

TEST_F(M710Edits, OneChangeAtATimeFromItsSendToTheEndOfItsReRead)
{
    // A first change whose answer is slow; meanwhile the operator tries a
    // second. The second is never sent, and the first keeps its pause and re-read.
    struct First {
        ui::Edit TDetail710::*box;
        const char* typed;
        const char* answer;
        std::vector<std::string> sent;
    };
    const First firsts[] = {
        {&TDetail710::TFQ, "104", "*", {"TFQ=104.0000", "MGC?", "DRL?"}},
        {&TDetail710::EBA, "5", "?", {"EBA=05.0", "MGC?", "DRL?"}},
        {&TDetail710::TDR, "128", "=", {"TDR=00128.000", "DNI?", "MGC?", "DRL?"}},
    };
    struct Second {
        const char* what;
        std::function<void()> act;
    };
    const Second seconds[] = {
        {"power level typed", [this] { Type(screen->TPL, "-5"); }},
        {"scrambler chosen", [this] { Choose(screen->TSC, 0); }},
        {"mask ticked", [this] { Click(screen->MaskBuffer); }},
        {"D+I configured", [this] {
             screen->GridDrop.Col = 5;
             screen->BtnDupClick();
             screen->BtnSendDNIclick();
         }},
    };
    OpenAndPoll();
    for (const auto& f : firsts) {
        for (const auto& s : seconds) {
            ShowConfiguration();
            const auto from = Sent();
            link.autoReply = false;
            Type((*screen).*f.box, f.typed);
            ASSERT_TRUE(RunUntil([&] { return screen->Busy; })) << f.typed;
            // The panel is locked while the answer is awaited.
            EXPECT_TRUE(screen->Locked) << f.typed;
            EXPECT_TRUE(screen->TPL.ReadOnly) << f.typed;
            EXPECT_FALSE(screen->TSC.Enabled) << f.typed;
            s.act();
            Tick(3);
            link.autoReply = true;
            link.Reply("0001", Mid(f.sent[0], 1, 3), f.answer);
            ASSERT_TRUE(RunToIdle(TDetail710::ConfigIdle)) << f.typed << ", " << s.what;
            EXPECT_EQ(SentSince(from), f.sent) << f.typed << ", " << s.what;
            EXPECT_EQ(screen->TFQ.Text, " 70.0000") << f.typed << ", " << s.what;
            EXPECT_EQ(screen->TPL.Text, "- 10.0") << f.typed << ", " << s.what;
            EXPECT_EQ(screen->EBA.Text, " 4.0") << f.typed << ", " << s.what;
            EXPECT_EQ(screen->TSC.Text(), " On") << f.typed << ", " << s.what;
            EXPECT_FALSE(screen->MaskBuffer.Checked) << f.typed << ", " << s.what;
            EXPECT_EQ(screen->GridDrop.Cell(5, 1), "na") << f.typed << ", " << s.what;
            EXPECT_FALSE(screen->Locked) << f.typed << ", " << s.what;
        }
    }
}

// A refused change goes on after its answer: a pause, then the configuration
// read back. A mask change locks nothing, so a second mask can be ticked
// meanwhile; it would go out between them and be painted over by the read. It
// is not sent, and its box shows the unit again.
TEST_F(M710Edits, AMaskTickedWhileARefusedMaskIsPausedOrReadBackIsNotSent)
{
    struct Moment {
        const char* what;
        std::function<bool(std::size_t from)> reached;
    };
    const Moment moments[] = {
        {"the pause", [this](std::size_t) {
             return screen->Step > TDetail710::PauseStep && screen->Step < TDetail710::ReReadStep220;
         }},
        {"the read back, an answer awaited", [this](std::size_t from) {
             const auto sent = SentSince(from);
             return std::count(sent.begin(), sent.end(), "MGC?") == 1 && screen->Busy;
         }},
        {"the read back, between two queries", [this](std::size_t from) {
             const auto sent = SentSince(from);
             return std::count(sent.begin(), sent.end(), "MGC?") == 1 && std::count(sent.begin(), sent.end(), "DRL?") == 0
                    && !screen->Busy;
         }},
    };
    OpenAndPoll();
    link.answers["MSK="] = "*";
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.what);
        ShowConfiguration();
        const auto from = Sent();
        Click(screen->MaskRxAIS);
        ASSERT_TRUE(RunUntil([&] { return m.reached(from); }, 400));
        ASSERT_FALSE(screen->Locked);
        ASSERT_TRUE(screen->MaskBuffer.Enabled) << "the operator can tick it";
        Click(screen->MaskBuffer);
        EXPECT_EQ(screen->Label54.Caption, "Waiting for response, please wait...");
        ASSERT_TRUE(RunToIdle(TDetail710::ConfigIdle));
        EXPECT_EQ(SentSince(from), (std::vector<std::string>{"MSK=110011", "MGC?", "DRL?"}));
        EXPECT_FALSE(screen->MaskBuffer.Checked) << "the box shows what the unit holds";
        EXPECT_FALSE(screen->MaskRxAIS.Checked);
    }
}

TEST_F(M710Edits, DistantNoOnARateListShowsTheRateTheUnitHolds)
{
    struct Case {
        char framing; // body position 39
        int chosen;
        int listed;   // the item showing 2048 afterwards; -1: none
    };
    const Case cases[] = {
        {'0', 0, 1},  // 1544, 2048, 6312, 8448: 1544 chosen, answered No
        {'3', 3, -1}, // drop rates of E1-CAS, which do not hold 2048: 384 chosen
    };
    for (const auto& c : cases) {
        std::string body = M710Body();
        body[36] = '3'; // G.703 balanced
        body[38] = c.framing;
        link.answers["MGC?"] = "=" + body;
        link.sent.clear();
        OpenAndPoll(Site("1710213100", 4));
        ShowConfiguration();
        ASSERT_TRUE(screen->TDRlist.Visible);
        dialogs.answers = {ui::Answer::No};
        const auto from = Sent();
        Choose(screen->TDRlist, c.chosen);
        ASSERT_TRUE(Settle());
        EXPECT_TRUE(SentSince(from).empty());
        EXPECT_EQ(screen->TDR.Text, " 2048.000") << c.framing;
        EXPECT_EQ(screen->TDRlist.ItemIndex, c.listed) << c.framing;
    }
}

TEST_F(M710Edits, ARedundantModemStandsOnTheLocalSide)
{
    link.answers["LRS?"] = "=0";
    struct Case {
        int record;
        bool distant;
        const char* shown; // the Local/Remote field for a unit answering 0
    };
    const Case cases[] = {{3, false, "LOCAL"}, {4, true, "SLAVE"}, {42, false, "LOCAL"}, {44, false, "LOCAL"}};
    for (const auto& c : cases) {
        link.sent.clear();
        OpenAndPoll(Site("1710213100", c.record));
        EXPECT_EQ(screen->DistantEnd, c.distant) << c.record;
        EXPECT_EQ(screen->LRS.Visible, !c.distant) << c.record;
        EXPECT_EQ(screen->StaLRS.Caption, c.shown) << c.record;
    }

    // In Remote, its changes go out at once, without the distant unit's question.
    link.answers["LRS?"] = "=1";
    link.sent.clear();
    OpenAndPoll(Site("1710213100", 42));
    ShowConfiguration();
    const auto asked = dialogs.messages.size();
    const auto from = Sent();
    Type(screen->TFQ, "104");
    ASSERT_TRUE(Settle());
    EXPECT_EQ(dialogs.messages.size(), asked);
    EXPECT_EQ(SentSince(from).front(), "TFQ=104.0000");
}

TEST_F(M710Edits, BufferSizeStepsByWholeFramesOfTheReceiveFraming)
{
    struct Case {
        char framing;     // body position 78: 0 none, 2 IDR, 3 Insert
        const char* rate; // body positions 49-57
        char insertType;  // D+I text position 50
        const char* typed;
        const char* sent; // nullptr: refused
    };
    const Case cases[] = {
        {'0', "01544.000", '0', "18", "RBS=00018"},
        {'0', "01544.000", '0', "19", nullptr},
        {'2', "01544.000", '0', "2316", "RBS=02316"},
        {'2', "01544.000", '0', "1000", nullptr},
        {'2', "01544.000", '0', "16", nullptr},
        {'2', "02048.000", '0', "1024", "RBS=01024"},
        {'2', "02048.000", '0', "1026", nullptr},
        {'2', "06312.000", '0', "3156", "RBS=03156"},
        {'2', "08448.000", '0', "528", "RBS=00528"},
        {'3', "01024.000", '0', "384", "RBS=00384"},  // 16 channels x 24
        {'3', "01024.000", '0', "386", nullptr},
        {'3', "01024.000", '1', "768", "RBS=00768"},  // x 48
        {'3', "01024.000", '1', "384", nullptr},
        {'3', "00512.000", '2', "256", "RBS=00256"},  // 8 channels x 32
        {'3', "01920.000", '3', "2048", "RBS=02048"}, // 1024 at 1920 kbps
        {'3', "01920.000", '3', "960", nullptr},
    };
    OpenAndPoll();
    for (const auto& c : cases) {
        std::string body = M710Body();
        body.replace(48, 9, c.rate);
        body[77] = c.framing;
        link.answers["MGC?"] = "=" + body;
        link.answers["DNI?"] = "=" + DniWith(49, c.insertType);
        ShowConfiguration();
        const auto from = Sent();
        Type(screen->RBS, c.typed);
        ASSERT_TRUE(Settle()) << c.typed;
        const auto sent = SentSince(from);
        if (c.sent) {
            ASSERT_FALSE(sent.empty()) << c.framing << " " << c.rate << " " << c.typed;
            EXPECT_EQ(sent.front(), c.sent);
        } else {
            EXPECT_TRUE(sent.empty()) << c.framing << " " << c.rate << " " << c.typed;
            EXPECT_EQ(screen->Label54.Caption, "ERROR: Bad buffer size. Please correct it") << c.typed;
        }
    }
}

TEST_F(M710Edits, AnAupcListSentWhileTheTargetBoxHoldsAFailedEntryCarriesTheUnitsTarget)
{
    OpenAndPoll();
    ShowConfiguration();
    Type(screen->ConfAPPc, "19.6"); // above 9.9: refused, stays red in its box
    EXPECT_EQ(screen->ConfAPPc.Text, "19.6");
    Choose(screen->ConfAPPd, 2);
    ASSERT_TRUE(Settle());
    // a, b and the max increase as the unit holds them (0, 1, target 6.0), the new increase 2
    EXPECT_EQ(link.Count("APP=016.02"), 1);
    EXPECT_EQ(link.Count("APP=0119.62"), 0);
}

TEST_F(M710Edits, AnAupcTargetTypedOverARefusedEntryGoesOutAsTheOperatorLeftIt)
{
    OpenAndPoll(Site("1710213100", 4));
    ShowConfiguration();
    Type(screen->ConfAPPc, "19.8"); // refused, stays red in its box
    dialogs.answers = {ui::Answer::Yes};
    const auto from = Sent();
    Type(screen->ConfAPPc, "0.7");
    ASSERT_TRUE(Settle());
    // a and b as the unit holds them (0, 1), the corrected target, the increase 3
    EXPECT_EQ(SentSince(from), std::vector<std::string>{"APP=010.73"});
    EXPECT_EQ(screen->ConfAPPc.Text, " 0.7");

    // Text that is no number, typed over the refused entry, gives way to the
    // unit's target, which then goes out with a list's change.
    link.sent.clear();
    OpenAndPoll();
    ShowConfiguration();
    Type(screen->ConfAPPc, "19.6");
    Type(screen->ConfAPPc, "inf");
    EXPECT_EQ(screen->ConfAPPc.Text, " 6.0");
    const auto listed = Sent();
    Choose(screen->ConfAPPb, 0);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(SentSince(listed), std::vector<std::string>{"APP=006.03"});
}

TEST_F(M710Edits, RefusedEntriesInTwoBoxesEachStayToBeCorrected)
{
    OpenAndPoll();
    ShowConfiguration();
    Type(screen->ConfAPPc, "19.6");
    Type(screen->EBA, "17.1"); // above 16
    EXPECT_EQ(screen->ConfAPPc.Text, "19.6");
    EXPECT_EQ(screen->EBA.Text, "17.1");
    EXPECT_EQ(screen->Label36.FontColor, Colours::Red);
    EXPECT_EQ(screen->ConfAPPc.Hint, "the unit holds 6.0 dB");
    // One is corrected and goes out; the other stays, and an AUPC list carries the unit's target.
    Type(screen->EBA, "5.2");
    ASSERT_TRUE(Settle());
    EXPECT_EQ(link.Count("EBA=05.2"), 1);
    EXPECT_EQ(screen->ConfAPPc.Text, "19.6");
    const auto from = Sent();
    Choose(screen->ConfAPPb, 0);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(SentSince(from), std::vector<std::string>{"APP=006.03"});
    EXPECT_EQ(screen->ConfAPPc.Text, "19.6");
    EXPECT_EQ(screen->ConfAPPc.Hint, "the unit holds 6.0 dB");
}

TEST_F(M710Edits, AReferenceTypeChosenBesideARefusedFrequencyGoesOutWithTheUnitsFrequency)
{
    OpenAndPoll();
    ShowConfiguration();
    Type(screen->REF, "31.941"); // above 20 MHz
    const auto from = Sent();
    Choose(screen->REF2, 1);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(SentSince(from), std::vector<std::string>{"REF=00010.000B"});
    EXPECT_EQ(screen->REF2.Text(), " Balanced");
    EXPECT_EQ(screen->REF.Text, "31.941");
    EXPECT_EQ(screen->REF.Hint, "the unit holds 00010.000 MHz");
}

TEST_F(M710Edits, AnEscTypeSetWhileTheUnitReportsNoneShowsBothTypesAsTheUnitHoldsThem)
{
    // Until an ESC type is set the unit writes "x" for both (positions 115, 116),
    // shown as each list's first item; setting one leaves the other at it.
    struct Case {
        ui::ComboBox TDetail710::*list;
        const char* command;
        const char* tet;
        const char* ret;
    };
    const Case cases[] = {
        {&TDetail710::RET, "RET=1", " 64k data channel", " 2 Audio channels"},
        {&TDetail710::TET, "TET=1", " 2 Audio channels", " 64k data channel"},
    };
    std::string body = M710Body();
    body.replace(114, 2, "xx");
    link.answers["MGC?"] = "=" + body;
    for (const int record : {3, 4}) {
        for (const auto& c : cases) {
            link.sent.clear();
            OpenAndPoll(Site("1710213100", record));
            ShowConfiguration();
            dialogs.answers = {ui::Answer::Yes};
            Choose((*screen).*c.list, 1);
            ASSERT_TRUE(Settle());
            ASSERT_EQ(link.Count(c.command), 1) << c.command;
            EXPECT_EQ(screen->TET.Text(), c.tet) << c.command << " record " << record;
            EXPECT_EQ(screen->RET.Text(), c.ret) << c.command << " record " << record;
            // The next change made does not take it back.
            dialogs.answers = {ui::Answer::No};
            Click(screen->MaskRxAGC);
            ASSERT_TRUE(Settle());
            EXPECT_EQ(screen->TET.Text(), c.tet) << c.command << " record " << record;
            EXPECT_EQ(screen->RET.Text(), c.ret) << c.command << " record " << record;
        }
    }
}

TEST_F(M710Edits, ATimeslotIsNotSteppedWhileAnotherChangeIsAwaited)
{
    // A distant unit: a backward alarm is chosen and its question is still to come
    // when the operator steps an insert timeslot and configures the map.
    OpenAndPoll(Site("1710213100", 4));
    ShowConfiguration();
    dialogs.answers = {ui::Answer::Yes};
    const auto from = Sent();
    Choose(screen->TBA1, 2);
    auto& grid = screen->GridInsert;
    grid.Col = 11;
    screen->BtnIupClick();
    screen->BtnSendDNIclick();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(SentSince(from), std::vector<std::string>{"TBA=2120"});
    EXPECT_EQ(grid.Cell(11, 1), "na");

    // Locally, while a mask is in flight (the panel stays usable).
    link.sent.clear();
    OpenAndPoll();
    ShowConfiguration();
    link.autoReply = false;
    Click(screen->MaskRxAIS);
    Tick(2);
    ASSERT_EQ(link.Last(), "MSK=110011");
    screen->GridInsert.Col = 11;
    screen->BtnIupClick();
    EXPECT_EQ(screen->GridInsert.Cell(11, 1), "na");
    link.autoReply = true;
    link.Reply("0001", "MSK", "=");
    ASSERT_TRUE(Settle());
    EXPECT_EQ(screen->GridInsert.Cell(11, 1), "na");
    for (const auto& c : link.Commands()) EXPECT_NE(c.rfind("DNI=", 0), 0u) << c;
}

TEST_F(M710Edits, AFailedEntryStaysWithWhatTheUnitHoldsBesideIt)
{
    OpenAndPoll();
    ShowConfiguration();
    Type(screen->TFQ, "90");
    EXPECT_EQ(screen->TFQ.Text, "90");
    EXPECT_EQ(screen->TxFreqLbl.FontColor, Colours::Red);
    EXPECT_EQ(screen->TFQ.Hint, "the unit holds 70.0000 MHz");
    // Another change and its re-read leave it to be corrected.
    Choose(screen->TFT, 2);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(link.Count("MGC?"), 2);
    EXPECT_EQ(screen->TFQ.Text, "90");
    EXPECT_EQ(screen->TxFreqLbl.FontColor, Colours::Red);

    Type(screen->TFQ, "104");
    ASSERT_TRUE(Settle());
    EXPECT_EQ(link.Count("TFQ=104.0000"), 1);
    EXPECT_EQ(screen->TFQ.Hint, "");
    EXPECT_EQ(screen->TFQ.Text, " 104.0000");

    Type(screen->TPL, "5");
    EXPECT_EQ(screen->TPL.Hint, "the unit holds -10.0 dBm");
    Type(screen->REF, "25");
    EXPECT_EQ(screen->REF.Hint, "the unit holds 00010.000 MHz");
    // Each refused entry stays with its own note until corrected.
    EXPECT_EQ(screen->TPL.Text, "5");
    EXPECT_EQ(screen->TPL.Hint, "the unit holds -10.0 dBm");
}

} // namespace
} // namespace kestro::test
