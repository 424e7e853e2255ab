// The 450 family's edit transaction against a scripted unit: a change belongs
// to the view it was made in, the controls show what the unit holds (as last
// read or accepted) plus at most the one change in hand, and "Send To Unit"
// does what it says. Replies are written from the configuration layouts.
#include "screens/modem450/modem410.h"
#include "tests/screens/modem450_fixture.h"

namespace kestro::test {
namespace {

class Modem450Edit : public Modem450Fixture {
protected:
    bool make410 = false;

    void Make(UnitSite site) override
    {
        if (!make410) {
            Modem450Fixture::Make(std::move(site));
            return;
        }
        site.identity.clear(); // the 410 reads it itself
        screen = std::make_unique<TDetailModem>(link, dialogs, "Modem 1, Local end", "0001", std::move(site));
    }
    void Use410()
    {
        make410 = true;
        link.answers = Answers410();
    }
    // The configuration of Config450 with `field` put at the 1-based `position`.
    static std::string With(std::string config, std::size_t position, const std::string& field)
    {
        config.replace(position - 1, field.size(), field);
        return config;
    }
    bool Sent(const std::string& command, std::size_t from) const
    {
        const auto sent = SentSince(from);
        return std::find(sent.begin(), sent.end(), command) != sent.end();
    }
    // No question open and nothing in hand: the configuration idles.
    bool Settled()
    {
        return RunUntil([&] {
            return !dialogs.MessageOpen() && !screen->ConfirmPending && screen->Step == TDetail450T::CfgIdle
                   && !screen->Busy && screen->StepRequest == 0;
        });
    }
};

// A change typed into the Configuration view and the Status view taken at once
// (a press shorter than the question's delay), or while its question is up:
// the change goes first (asked about on a distant unit, sent on Yes, the box
// back to the unit's value on No), then the status loop runs and the screen closes.
TEST_F(Modem450Edit, AChangeGoesBeforeTheViewTakenAfterIt)
{
    struct Case {
        const char* what;
        bool distant;
        int ticksBeforePress; // 2: the question is up when the view is left
        bool answerAtOnce;
        ui::Answer answer;
    } cases[] = {
        {"distant, short press, Yes", true, 0, true, ui::Answer::Yes},
        {"distant, short press, No", true, 0, true, ui::Answer::No},
        {"distant, question up, Yes after", true, 2, false, ui::Answer::Yes},
        {"distant, question up, No after", true, 2, false, ui::Answer::No},
        {"local, short press", false, 0, true, ui::Answer::Yes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.answerAtOnce = true;
        dialogs.answers.clear();
        OpenAndLoop(Site("5450110000", c.distant));
        ShowConfiguration();
        const std::size_t from = link.sent.size();
        const std::size_t asked = dialogs.messages.size();
        dialogs.answerAtOnce = c.answerAtOnce;
        dialogs.answers = {c.answer};
        Type(screen->TxFreq, "70.1");
        Tick(c.ticksBeforePress);
        if (c.ticksBeforePress > 0) {
            ASSERT_TRUE(dialogs.MessageOpen());
        }
        screen->BtnStatusModClick();
        const int loops = link.Count("TXO?");
        if (c.ticksBeforePress > 0) {
            Tick(4);
            EXPECT_EQ(screen->StateName, "CONFIG") << "the view waits for the answer";
        }
        if (dialogs.MessageOpen()) dialogs.AnswerNext(); // the operator answers the question left up
        EXPECT_TRUE(RunUntil([&] { return screen->StateName == "STATUS2" && link.Count("TXO?") > loops; }, 400));
        const int loops2 = link.Count("TXO?");
        EXPECT_TRUE(RunUntil([&] { return link.Count("TXO?") > loops2; }, 400)) << "the status loop goes on";
        // The change goes before the view: asked first on a distant unit, sent on Yes.
        const bool sent = c.answer == ui::Answer::Yes;
        EXPECT_EQ(Sent("TFQ=070.1000", from), sent);
        EXPECT_EQ(dialogs.messages.size() - asked, c.distant ? 1u : 0u) << "asked once, before the view";
        if (!sent) EXPECT_EQ(screen->TxFreq.Text, " 70.0000");
        screen->BtnCloseDetailClick();
        EXPECT_TRUE(RunUntil([&] { return screen->CloseRequested; }, 30)) << "closed within one time-out";
    }
}

TEST_F(Modem450Edit, NoPaintsTheAupcTargetBackFromTheUnit)
{
    OpenAndLoop(Site("5450110000", true));
    ShowConfiguration();
    auto& s = *screen;
    // The sweep box entered and left unchanged.
    Act(s.RxSweep.OnEnter);
    Act(s.RxSweep.OnExit);
    dialogs.answers = {ui::Answer::No};
    Choose(s.ConfAPPd, 9);
    ASSERT_TRUE(Settled());
    EXPECT_EQ(dialogs.LastText(), "Change max power increase permitted to 9 dB. Comms may be affected.");
    EXPECT_EQ(s.ConfAPPd.Text(), " 5 dB");
    EXPECT_EQ(s.ConfAPPc.Text, " 3.0");
    dialogs.answers = {ui::Answer::Yes};
    const std::size_t from = link.sent.size();
    Choose(s.ConfAPPa, 1);
    ASSERT_TRUE(Settled());
    ASSERT_FALSE(SentSince(from).empty());
    EXPECT_EQ(SentSince(from).front(), "APP=113.05");
}

// A target above 9.9 stays red in its box; an AUPC list changed meanwhile goes out
// with the target the unit holds (3.0 dB), never the refused text.
TEST_F(Modem450Edit, AnAupcListChangedBesideARefusedTargetCarriesTheUnitsTarget)
{
    OpenAndLoop(Site("5450110000"));
    ShowConfiguration();
    auto& s = *screen;
    Type(s.ConfAPPc, "10.2");
    EXPECT_EQ(s.ConfAPPc.Text, "10.2");
    const std::size_t from = link.sent.size();
    Choose(s.ConfAPPb, 0);
    ASSERT_TRUE(Settled());
    ASSERT_FALSE(SentSince(from).empty());
    EXPECT_EQ(SentSince(from).front(), "APP=003.05");
    EXPECT_EQ(s.ConfAPPc.Text, "10.2");
}

// A mask ticked and accepted, then ticked back off: both go to the unit.
TEST_F(Modem450Edit, AMaskTickedBackIsSentAgain)
{
    struct Case {
        bool is410;
        const char* first;
        const char* second;
    } cases[] = {
        {false, "MSK=10100", "MSK=00100"}, // the 450T holds 00100
        {true, "MSK=00000", "MSK=10000"},  // the 410 holds 10000
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        if (c.is410) Use410();
        OpenAndLoop();
        ShowConfiguration();
        const std::size_t from = link.sent.size();
        Click(screen->MaskTxAIS);
        ASSERT_TRUE(Settled());
        Click(screen->MaskTxAIS);
        ASSERT_TRUE(Settled());
        EXPECT_EQ(SentSince(from), (std::vector<std::string>{c.first, c.second}));
    }
}

// No to a distant Turbo coding: the coding, and the modulation, rate, capped
// data rate and detail box it moved, show the unit's again.
TEST_F(Modem450Edit, NoToACodingPutsBackWhatItMoved)
{
    link.answers["MGC?"] = "=" + With(Config450(), 9, "2048.000");
    OpenAndLoop(Site("5450110000", true));
    ShowConfiguration();
    auto& s = *screen;
    ASSERT_EQ(s.TxFECtype.Items.at(4), " Turbo 21/44 BPSK");
    dialogs.answers = {ui::Answer::No};
    Choose(s.TxFECtype, 4);
    ASSERT_TRUE(Settled());
    EXPECT_EQ(dialogs.LastText(), "Change Tx FEC type to Turbo 21/44 BPSK. Comms may be affected.");
    EXPECT_EQ(s.TxFECtype.Text(), " Viterbi");
    EXPECT_EQ(s.TxMod.Text(), " QPSK");
    EXPECT_EQ(s.TxFECrate.Text(), " Rate 3/4");
    EXPECT_TRUE(s.TxFECrate.Enabled);
    EXPECT_EQ(s.TxDataRate.Text, " 2048.000");
    EXPECT_TRUE(s.BoxTXdetail.Visible);
    EXPECT_EQ(s.TxLimits.max, 2048);
}

// A disabled buffer list keeps the unit's size, greyed: after a confirmed
// change on a distant 450R, and when the clock mode leaves the buffer off.
TEST_F(Modem450Edit, ADisabledBufferListShowsTheUnitsSize)
{
    struct Case {
        const char* what;
        char clockMode; // position 51
        bool enabled;
    } cases[] = {
        {"buffer enabled", '1', true},
        {"buffer disabled", '0', false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string config = With(Config450(), 51, std::string(1, c.clockMode));
        config[58] = ' '; // a demodulator has no test mode
        link.answers["MGC?"] = "=" + config;
        OpenAndLoop(Site("2450120000", true));
        ShowConfiguration();
        EXPECT_EQ(screen->RxBuffer.Text(), " +/- 1024 bits");
        dialogs.answers = {ui::Answer::Yes};
        const std::size_t from = link.sent.size();
        Type(screen->RxFreq, "71.1");
        ASSERT_TRUE(Settled());
        EXPECT_TRUE(Sent("RFQ=071.1000", from));
        EXPECT_EQ(screen->RxBuffer.Text(), " +/- 1024 bits");
        EXPECT_EQ(screen->RxBuffer.Enabled, c.enabled);
        EXPECT_EQ(screen->RxBuffer.FontColor, c.enabled ? Colours::Black : Colours::Gray);
    }
}

// "Send To Unit" leaves the box being edited, which sends (or asks about) its
// change; with no box being edited it says that nothing waits.
TEST_F(Modem450Edit, SendToUnitSendsTheBoxBeingEdited)
{
    struct Case {
        const char* what;
        bool is410;
        bool distant;
    } cases[] = {
        {"450T local", false, false},
        {"450T distant", false, true},
        {"410 local", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.is410) Use410();
        OpenAndLoop(Site(c.is410 ? "" : "5450110000", c.distant));
        ShowConfiguration();
        auto& s = *screen;
        EXPECT_TRUE(s.BtnSendToUnit.Visible);
        EXPECT_EQ(s.BtnSendToUnit.Name, c.is410 ? "Edit1" : "BtnSendToUnit");
        dialogs.answers = {ui::Answer::Yes};
        const std::size_t from = link.sent.size();
        Act(s.TxFreq.OnEnter);
        s.TxFreq.Text = "70.1";
        Act(s.BtnSendToUnit.OnClick);
        ASSERT_TRUE(Settled());
        EXPECT_EQ(SentSince(from), (std::vector<std::string>{"TFQ=070.1000"}));
        Act(s.BtnSendToUnit.OnClick);
        ASSERT_TRUE(Settled());
        EXPECT_EQ(SentSince(from).size(), 1u);
        EXPECT_EQ(s.Instruction.Caption,
                  "Nothing waits to be sent: each change goes to the unit when its box is left or its item chosen");
    }
}

// A typed value that fails its check stays in its box, red with white text,
// the unit's value in its tool tip, whatever No repaints meanwhile; a value
// that passes takes the mark away.
TEST_F(Modem450Edit, AFailedEntryStaysRedWithTheUnitsValueInItsTip)
{
    OpenAndLoop(Site("5450110000", true));
    ShowConfiguration();
    auto& s = *screen;
    struct Case {
        ui::Edit TDetail450T::*box;
        const char* typed;
        const char* tip;
    } cases[] = {
        {&TDetail450T::TxFreq, "90", "the unit holds 70.0000 MHz"},
        {&TDetail450T::TxPowLev, "5", "the unit holds -5.0 dBm"},
        {&TDetail450T::RxSweep, "31", "the unit holds 5 kHz"},
        {&TDetail450T::EbNoAlarmPt, "17", "the unit holds 4.5 dB"},
        {&TDetail450T::TxDataRate, "4096", "the unit holds 64.000 kbps"},
        {&TDetail450T::ConfAPPc, "abc", "the unit holds 3.0 dB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ui::Edit& box = s.*c.box;
        Type(box, c.typed);
        ASSERT_TRUE(Settled());
        EXPECT_EQ(box.Text, c.typed);
        EXPECT_EQ(box.Color, Colours::Red);
        EXPECT_EQ(box.FontColor, Colours::White);
        EXPECT_EQ(box.Hint, c.tip);
        dialogs.answers = {ui::Answer::No};
        Choose(s.TxSpectrum, 1);
        ASSERT_TRUE(Settled());
        EXPECT_EQ(s.TxSpectrum.Text(), " Normal");
        EXPECT_EQ(box.Text, c.typed) << "kept to be corrected";
        EXPECT_EQ(box.Color, Colours::Red);
    }
    dialogs.answers = {ui::Answer::Yes};
    const std::size_t from = link.sent.size();
    Type(s.TxFreq, "70.1");
    ASSERT_TRUE(Settled());
    EXPECT_EQ(SentSince(from), (std::vector<std::string>{"TFQ=070.1000"}));
    EXPECT_EQ(s.TxFreq.Color, Colours::White);
    EXPECT_EQ(s.TxFreq.FontColor, Colours::Black);
    EXPECT_EQ(s.TxFreq.Hint, "");
}

// One change at a time: while a change waits for its answer another is refused
// and its box shows the unit's value, while the change in hand stays on show;
// after the answer nothing else goes out.
TEST_F(Modem450Edit, AChangeMadeWhileAnotherIsAnsweredIsRefused)
{
    OpenAndLoop();
    ShowConfiguration();
    auto& s = *screen;
    link.autoReply = false;
    const std::size_t from = link.sent.size();
    Type(s.TxFreq, "70.1");
    ASSERT_TRUE(RunUntil([&] { return s.Busy; }, 10));
    Type(s.EbNoAlarmPt, "6");
    EXPECT_EQ(s.EbNoAlarmPt.Text, " 4.5");
    EXPECT_EQ(s.TxFreq.Text, " 70.1000");
    EXPECT_EQ(s.Label54.Caption, "Please wait until the configuration has been read");
    link.Reply("0001", "TFQ", "=");
    link.autoReply = true;
    ASSERT_TRUE(Settled());
    EXPECT_EQ(SentSince(from), (std::vector<std::string>{"TFQ=070.1000"}));
    EXPECT_EQ(s.TxFreq.Text, " 70.1000");
    EXPECT_EQ(s.EbNoAlarmPt.Text, " 4.5");
}

// Framing on gives a 410 or 5120 the PAXEL slave address it chooses itself:
// after the unit takes FRM=1 its configuration is read again, and the address
// box shows what the unit took, not the " 0" it held before.
TEST_F(Modem450Edit, FramingOnA410ReadsBackTheAddressTheUnitTook)
{
    Use410();
    const std::string unframed = With(Config410(), 63, "0000"); // 54: unframed; 63-66: no slave address
    link.answers["MGC?"] = "=" + unframed;
    link.answers["FRM=1"] = "=1";
    link.onSend = [&](const std::string& command) {
        if (command == "FRM=1") link.answers["MGC?"] = "=" + With(With(unframed, 54, "1"), 63, "0001");
    };
    OpenAndLoop();
    ShowConfiguration();
    auto& s = *screen;
    EXPECT_EQ(s.PAXELslaveAdd.Text, " 0");
    const std::size_t from = link.sent.size();
    Choose(s.FramingMode, 1);
    ASSERT_TRUE(Settled());
    EXPECT_EQ(SentSince(from), (std::vector<std::string>{"FRM=1", "MGC?"}));
    EXPECT_EQ(s.PAXELslaveAdd.Text, " 1");
    EXPECT_EQ(s.FramingMode.Text(), " Framed - PAXEL on");
    EXPECT_FALSE(s.FramingMode.Enabled);
}

// The 410 and 5120 have no uplink power control, statistics interval,
// local/remote list, LNB supply or IP address: none of those controls can be
// reached, and none sends what these units do not know.
TEST_F(Modem450Edit, The410OffersNoControlItDoesNotHave)
{
    Use410();
    OpenAndLoop();
    ShowConfiguration();
    auto& s = *screen;
    const std::size_t from = link.sent.size();
    for (ui::ComboBox TDetail450T::*list : {&TDetail450T::ConfAUP, &TDetail450T::ConfAPPa, &TDetail450T::ConfAPPb,
                                            &TDetail450T::ConfAPPd, &TDetail450T::ssi, &TDetail450T::ConfLRS,
                                            &TDetail450T::BoxLNB}) {
        ui::ComboBox& l = s.*list;
        SCOPED_TRACE(l.Name);
        EXPECT_FALSE(l.Visible || l.Enabled);
        Choose(l, 1);
        ASSERT_TRUE(Settled());
    }
    for (ui::Edit TDetail450T::*box : {&TDetail450T::ConfAPPc, &TDetail450T::IPaddress}) {
        ui::Edit& e = s.*box;
        SCOPED_TRACE(e.Name);
        EXPECT_FALSE(e.Visible || e.Enabled);
        Type(e, "5.0");
        ASSERT_TRUE(Settled());
    }
    EXPECT_EQ(SentSince(from), std::vector<std::string>{});
}

// A 5120 is sent its data rate with three decimals and keeps it in seven
// characters: from 1000 kbps to 10 bps. Once the unit has taken a rate the box
// shows the rate as the unit keeps it: a rate its field cannot hold whole is
// read back (here the unit rounds an exact half down); below 1000 kbps the
// rate fits and nothing is read.
TEST_F(Modem450Edit, A5120RateShowsAsTheUnitKeepsIt)
{
    Use410();
    link.answers["EID?"] = "=5120100000";
    OpenAndLoop();
    ShowConfiguration();
    auto& s = *screen;
    struct Case {
        const char* typed;
        const char* kept; // positions 9-15 after the unit took it
        std::vector<std::string> sent;
        const char* shown;
    } cases[] = {
        {"1603.096", "1603.10", {"TDR=1603.096", "MGC?"}, " 1603.100"},
        {"1354.625", "1354.62", {"TDR=1354.625", "MGC?"}, " 1354.620"},
        {"999.999", "999.999", {"TDR=0999.999"}, " 999.999"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        link.answers["MGC?"] = "=" + Config410(c.kept);
        const std::size_t from = link.sent.size();
        Type(s.TxDataRate, c.typed);
        ASSERT_TRUE(Settled());
        EXPECT_EQ(SentSince(from), c.sent);
        EXPECT_EQ(s.TxDataRate.Text, c.shown);
    }
}

// The sweep width is a whole number of kHz: a value typed with a fraction goes
// out as the nearest whole number, on every model of the family.
TEST_F(Modem450Edit, ASweepTypedWithAFractionGoesOutAsTheNearestKilohertz)
{
    struct Case {
        const char* typed;
        const char* sent;
        const char* shown;
    } cases[] = {
        {"9.99999999", "RSW=10", " 10"},
        {"9.4", "RSW=09", " 9"},
        {"12.5", "RSW=13", " 13"},
    };
    for (const bool on5120 : {false, true}) {
        if (on5120) {
            Use410();
            link.answers["EID?"] = "=5120100000";
        }
        OpenAndLoop();
        ShowConfiguration();
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(on5120 ? "5120 " : "450 ") + c.typed);
            const std::size_t from = link.sent.size();
            Type(screen->RxSweep, c.typed);
            ASSERT_TRUE(Settled());
            EXPECT_EQ(SentSince(from), (std::vector<std::string>{c.sent}));
            EXPECT_EQ(screen->RxSweep.Text, c.shown);
        }
    }
}

// The local/remote list shows what the unit holds: a choice made while another
// change is answered is not taken, is painted back, and leaves the unit remote.
TEST_F(Modem450Edit, ALocalRemoteChoiceNotTakenIsPaintedBack)
{
    OpenAndLoop();
    ShowConfiguration();
    auto& s = *screen;
    ASSERT_TRUE(s.ConfLRS.Visible);
    EXPECT_EQ(s.ConfLRS.Text(), " Remote");
    link.autoReply = false;
    const std::size_t from = link.sent.size();
    Type(s.TxFreq, "70.1");
    ASSERT_TRUE(RunUntil([&] { return s.Busy; }, 10));
    Choose(s.ConfLRS, 0);
    EXPECT_EQ(s.ConfLRS.Text(), " Remote");
    EXPECT_TRUE(s.Remote);
    link.Reply("0001", "TFQ", "=");
    link.autoReply = true;
    ASSERT_TRUE(Settled());
    EXPECT_EQ(SentSince(from), (std::vector<std::string>{"TFQ=070.1000"}));
    EXPECT_EQ(s.ConfLRS.Text(), " Remote");
    EXPECT_FALSE(s.Locked);
}

// The PAXEL address a 450 reads with "ESA?" after taking framing is what the
// unit holds: a later repaint (here for a change not taken) keeps showing it.
TEST_F(Modem450Edit, ThePaxelAddressReadAfterFramingStays)
{
    link.answers["MGC?"] = "=" + With(Config450(), 67, "0000"); // 58: unframed; 67-70: no slave address
    link.answers["ESA?"] = "=0007";
    OpenAndLoop();
    ShowConfiguration();
    auto& s = *screen;
    std::size_t from = link.sent.size();
    Choose(s.FramingMode, 1);
    ASSERT_TRUE(Settled());
    EXPECT_EQ(SentSince(from), (std::vector<std::string>{"FRM=1", "ESA?"}));
    EXPECT_EQ(s.PAXELslaveAdd.Text, " 7");
    link.autoReply = false;
    from = link.sent.size();
    Type(s.TxFreq, "70.1");
    ASSERT_TRUE(RunUntil([&] { return s.Busy; }, 10));
    Choose(s.TxSpectrum, 1);
    link.Reply("0001", "TFQ", "=");
    link.autoReply = true;
    ASSERT_TRUE(Settled());
    EXPECT_EQ(SentSince(from), (std::vector<std::string>{"TFQ=070.1000"}));
    EXPECT_EQ(s.PAXELslaveAdd.Text, " 7");
}

// A modulation change on a 410 or 5120 reads the configuration again, as the
// list's prompt says: a unit that brought its data rate within the new
// modulation shows the rate it now holds.
TEST_F(Modem450Edit, AModulationChangeOnA5120ReadsTheRateTheUnitKept)
{
    Use410();
    link.answers["EID?"] = "=5120100000";
    link.answers["MGC?"] = "=" + Config410("1600.00", '2');
    link.onSend = [&](const std::string& command) {
        if (command == "TMD=1") link.answers["MGC?"] = "=" + Config410("1024.00", '1');
    };
    OpenAndLoop();
    ShowConfiguration();
    auto& s = *screen;
    EXPECT_EQ(s.TxDataRate.Text, " 1600.000");
    const std::size_t from = link.sent.size();
    Choose(s.TxMod, 0);
    ASSERT_TRUE(Settled());
    EXPECT_EQ(SentSince(from), (std::vector<std::string>{"TMD=1", "MGC?"}));
    EXPECT_EQ(s.TxMod.Text(), " BPSK");
    EXPECT_EQ(s.TxDataRate.Text, " 1024.000");
}

// A coding change reads the configuration again: BPSK shows the FEC rate at
// 1/2 without changing the unit's, and back on QPSK the list shows the rate the
// unit kept (3/4), not the 1/2 BPSK seemed to force.
TEST_F(Modem450Edit, BackFromBpskTheFecRateIsTheUnits)
{
    link.onSend = [&](const std::string& command) {
        if (command == "TMD=1" || command == "TMD=2") link.answers["MGC?"] = "=" + With(Config450(), 19, Mid(command, 5, 1));
    };
    OpenAndLoop();
    ShowConfiguration();
    auto& s = *screen;
    const std::size_t from = link.sent.size();
    Choose(s.TxMod, 0);
    ASSERT_TRUE(Settled());
    EXPECT_EQ(s.TxFECrate.Text(), " Rate 1/2");
    Choose(s.TxMod, 1);
    ASSERT_TRUE(Settled());
    EXPECT_EQ(SentSince(from), (std::vector<std::string>{"TMD=1", "MGC?", "LBL?", "LRS?", "TMD=2", "MGC?", "LBL?", "LRS?"}));
    EXPECT_EQ(s.TxMod.Text(), " QPSK");
    EXPECT_EQ(s.TxFECrate.Text(), " Rate 3/4");
}

// A mask ticked back off while its first tick is on its way is not sent; once
// the unit has taken the first, the box shows the mask as the unit holds it.
TEST_F(Modem450Edit, AMaskTickedBackWhileInFlightShowsWhatTheUnitTook)
{
    OpenAndLoop();
    ShowConfiguration();
    auto& s = *screen;
    link.autoReply = false;
    const std::size_t from = link.sent.size();
    Click(s.MaskRxAGC);
    ASSERT_TRUE(RunUntil([&] { return s.Busy; }, 10));
    Click(s.MaskRxAGC);
    link.Reply("0001", "MSK", "=");
    link.autoReply = true;
    ASSERT_TRUE(Settled());
    EXPECT_EQ(SentSince(from), (std::vector<std::string>{"MSK=01100"}));
    EXPECT_TRUE(s.MaskRxAGC.Checked);
}

// The AUPC target typed another way but going out as the unit holds it ("3"
// or "3.04" for 3.0 dB) changes nothing: no question at a distant end, nothing
// sent, nothing recorded, and the box shows the unit's value.
TEST_F(Modem450Edit, AnAupcTargetTheUnitHoldsChangesNothing)
{
    for (const bool distant : {false, true}) {
        SCOPED_TRACE(distant ? "distant" : "local");
        OpenAndLoop(Site("5450110000", distant));
        ShowConfiguration();
        told.clear();
        dialogs.answers = {ui::Answer::Yes};
        const std::size_t from = link.sent.size();
        const std::size_t asked = dialogs.messages.size();
        for (const char* typed : {"3", "3.00", "3.04"}) {
            SCOPED_TRACE(typed);
            Type(screen->ConfAPPc, typed);
            ASSERT_TRUE(Settled());
            EXPECT_EQ(screen->ConfAPPc.Text, " 3.0");
            EXPECT_EQ(screen->ConfAPPc.Color, Colours::White);
        }
        EXPECT_EQ(SentSince(from), std::vector<std::string>{});
        EXPECT_EQ(dialogs.messages.size(), asked);
        EXPECT_TRUE(told.empty());
    }
}

// No to a modulation that capped the data rate: the box shows the unit's rate
// again and the note of the cap goes with it, for good.
TEST_F(Modem450Edit, NoToACappingModulationTakesItsNoteAway)
{
    link.answers["MGC?"] = "=" + With(Config450(), 9, "2048.000");
    OpenAndLoop(Site("5450110000", true));
    ShowConfiguration();
    auto& s = *screen;
    dialogs.answers = {ui::Answer::No};
    Choose(s.TxMod, 0);
    EXPECT_EQ(s.TxDataRate.Text, " 1024.000");
    EXPECT_TRUE(Contains(s.Label54.Caption, "Tx data rate shown as 1024.000 kbps"));
    ASSERT_TRUE(Settled());
    EXPECT_EQ(s.TxMod.Text(), " QPSK");
    EXPECT_EQ(s.TxDataRate.Text, " 2048.000");
    EXPECT_FALSE(Contains(s.Label54.Caption, "data rate shown as"));
    // Later changes, taken and declined, bring it back no more.
    for (const ui::Answer answer : {ui::Answer::Yes, ui::Answer::No}) {
        dialogs.answers = {answer};
        Choose(s.TxSpectrum, s.TxSpectrum.ItemIndex == 0 ? 1 : 0);
        ASSERT_TRUE(Settled());
        EXPECT_EQ(s.TxDataRate.Text, " 2048.000");
        EXPECT_FALSE(Contains(s.Label54.Caption, "data rate shown as"));
        EXPECT_TRUE(s.RateNote.empty());
    }
}

// A distant unit whose remote flag is clear (its "LRS?" refused) is sent no
// sweep width and no Eb/No alarm point: nothing is asked or sent, and both
// boxes show the unit's value; its other settings still go.
TEST_F(Modem450Edit, SweepAndAlarmPointWaitForRemoteControl)
{
    for (const bool is410 : {false, true}) {
        SCOPED_TRACE(is410 ? "410" : "450T");
        if (is410) Use410();
        link.answers["LRS?"] = "*";
        OpenAndLoop(Site(is410 ? "" : "5450110000", true));
        ShowConfiguration();
        auto& s = *screen;
        ASSERT_FALSE(s.Remote);
        dialogs.answers = {ui::Answer::Yes, ui::Answer::Yes, ui::Answer::Yes};
        const std::size_t from = link.sent.size();
        const std::size_t asked = dialogs.messages.size();
        Type(s.RxSweep, "12");
        ASSERT_TRUE(Settled());
        Type(s.EbNoAlarmPt, "6");
        ASSERT_TRUE(Settled());
        EXPECT_EQ(SentSince(from), std::vector<std::string>{});
        EXPECT_EQ(dialogs.messages.size(), asked);
        EXPECT_EQ(s.RxSweep.Text, " 5");
        EXPECT_EQ(s.EbNoAlarmPt.Text, " 4.5");
        EXPECT_TRUE(s.RxSweep.ReadOnly);
        EXPECT_TRUE(s.EbNoAlarmPt.ReadOnly);
        Type(s.TxFreq, "70.1");
        ASSERT_TRUE(Settled());
        EXPECT_TRUE(Sent("TFQ=070.1000", from));
    }
}

// A change refused because another is being answered takes its words with it:
// the next change, a mask, is recorded as what went out.
TEST_F(Modem450Edit, AChangeRefusedWhileAnotherIsAnsweredLeavesNoWordsBehind)
{
    struct Case {
        bool is410;
        const char* command;
        const char* words;
    } cases[] = {
        {false, "MSK=10100", "Alarm masks Buffer -> Tx AIS, Buffer, accepted"},
        {true, "MSK=00000", "Alarm masks Tx AIS -> none, accepted"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        if (c.is410) Use410();
        OpenAndLoop();
        ShowConfiguration();
        auto& s = *screen;
        link.autoReply = false;
        Type(s.TxFreq, "70.1");
        ASSERT_TRUE(RunUntil([&] { return s.Busy; }, 10));
        Type(s.EbNoAlarmPt, "6");
        EXPECT_EQ(s.Label54.Caption, "Please wait until the configuration has been read");
        link.Reply("0001", "TFQ", "=");
        link.autoReply = true;
        ASSERT_TRUE(Settled());
        told.clear();
        Click(s.MaskTxAIS);
        ASSERT_TRUE(Settled());
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].command, c.command);
        EXPECT_EQ(ChangeWords(told[0]), c.words);
    }
}

// The record of an FEC type, a mask or an AUPC change names what the unit held
// before, as the screen shows it, and what went out.
TEST_F(Modem450Edit, TheRecordNamesWhatTheUnitHeldBefore)
{
    OpenAndLoop();
    ShowConfiguration();
    auto& s = *screen;
    ASSERT_EQ(s.TxFECtype.Items.at(2), " Sequential");
    struct Case {
        std::function<void()> act;
        const char* command;
        const char* words;
    } cases[] = {
        {[&] { Choose(s.TxFECtype, 2); }, "TFT=2", "Tx FEC type Viterbi -> Sequential, accepted"},
        {[&] { Choose(s.RxFECtype, 1); }, "RFT=1", "Rx FEC type Sequential -> Viterbi, accepted"},
        {[&] { Click(s.MaskRxAGC); }, "MSK=01100", "Alarm masks Buffer -> Rx AGC, Buffer, accepted"},
        {[&] { Choose(s.ConfAPPd, 9); }, "APP=013.09", "AUPC max power increase permitted 5 dB -> 9 dB, accepted"},
        {[&] { Choose(s.ConfAPPa, 1); }, "APP=113.09", "AUPC action on reaching max power No action -> Generate TX alarm, accepted"},
        {[&] { Type(s.ConfAPPc, "4"); }, "APP=114.09", "AUPC Eb/No target value 3.0 dB -> 4.0 dB, accepted"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        told.clear();
        c.act();
        ASSERT_TRUE(Settled());
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].command, c.command);
        EXPECT_EQ(ChangeWords(told[0]), c.words);
    }
}

// A circuit ID typed on a 410 goes out padded to 24 characters, not in
// capitals, and its box keeps the text as typed; a 450 shows it as sent.
TEST_F(Modem450Edit, A410KeepsTheCircuitIdAsTyped)
{
    struct Case {
        bool is410;
        const char* typed;
        const char* sent;
        const char* shown;
    } cases[] = {
        {false, "Uplink b", "CID=UPLINK B                ", "UPLINK B                "},
        {true, "Uplink b", "CID=Uplink b                ", "Uplink b"},
        // Longer than the unit keeps: the box shows what went out.
        {true, "Uplink from the north ridge", "CID=Uplink from the north ri", "Uplink from the north ri"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent);
        if (c.is410) Use410();
        OpenAndLoop(Site(c.is410 ? "" : "5450110000"));
        ShowConfiguration();
        const std::size_t from = link.sent.size();
        Type(screen->CircuitID, c.typed);
        ASSERT_TRUE(Settled());
        EXPECT_EQ(SentSince(from), (std::vector<std::string>{c.sent}));
        EXPECT_EQ(screen->CircuitID.Text, c.shown);
    }
}


// A value typed again as the unit holds it goes nowhere: a circuit ID in other
// letters or padding, a power level with other blanks or decimals. No
// question at a distant end, nothing sent, and the box shows the unit's value.
TEST_F(Modem450Edit, AnEntryTheUnitHoldsSendsNothing)
{
    struct Case {
        bool is410;
        bool distant;
        ui::Edit TDetail450T::*box;
        const char* typed;
        const char* shown;
    } cases[] = {
        {false, false, &TDetail450T::CircuitID, "earth station 1 uplink", "EARTH STATION 1 UPLINK  "},
        {false, true, &TDetail450T::CircuitID, "EARTH STATION 1 UPLINK", "EARTH STATION 1 UPLINK  "},
        {false, false, &TDetail450T::TxPowLev, "- 5", "- 5.0"},
        {false, true, &TDetail450T::TxPowLev, "-5.00", "- 5.0"},
        {true, false, &TDetail450T::TxPowLev, " -5.0 ", "- 5.0"},
        {true, true, &TDetail450T::TxPowLev, "-5", "- 5.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.is410 ? "410 " : "450T ") + (c.distant ? "distant " : "local ") + c.typed);
        if (c.is410) Use410();
        OpenAndLoop(Site(c.is410 ? "" : "5450110000", c.distant));
        ShowConfiguration();
        auto& s = *screen;
        told.clear();
        dialogs.answers = {ui::Answer::Yes};
        const std::size_t from = link.sent.size();
        const std::size_t asked = dialogs.messages.size();
        Type(s.*c.box, c.typed);
        ASSERT_TRUE(Settled());
        EXPECT_EQ(SentSince(from), std::vector<std::string>{});
        EXPECT_EQ(dialogs.messages.size(), asked);
        EXPECT_TRUE(told.empty());
        EXPECT_EQ(TrimBlanks((s.*c.box).Text), TrimBlanks(c.shown));
    }
}

// An entry left while the configuration is read again (Configure pressed twice)
// is not taken, and the message line says why for as long as the read runs on:
// its answers do not wipe the note, so the typed value never vanishes without a word.
TEST_F(Modem450Edit, AnEntryNotTakenDuringARereadSaysWhy)
{
    struct Case {
        bool is410;
        ui::Edit TDetail450T::*box;
        const char* typed;
        const char* mnemonic;
    } cases[] = {
        {false, &TDetail450T::TxPowLev, "-7", "TPL="},
        {false, &TDetail450T::CircuitID, "NEW ID", "CID="},
        {true, &TDetail450T::TxFreq, "70.2", "TFQ="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        if (c.is410) Use410();
        OpenAndLoop();
        ShowConfiguration();
        auto& s = *screen;
        const std::size_t from = link.sent.size();
        s.BtnConfigModClick();
        Tick(2);
        ASSERT_TRUE(s.Busy || s.StepRequest != 0 || s.Step != TDetail450T::CfgIdle);
        Type(s.*c.box, c.typed);
        ASSERT_TRUE(Settled());
        for (const auto& line : SentSince(from)) EXPECT_NE(line.rfind(c.mnemonic, 0), 0u) << line;
        EXPECT_EQ(s.Label54.Caption, "Please wait until the configuration has been read");
        EXPECT_EQ(s.Label54.FontColor, Colours::Red);
        EXPECT_NE(TrimBlanks((s.*c.box).Text), c.typed);
    }
}

// A box is the operator's while the focus is in it: what is typed there stays
// through the configuration read under way, and a box only entered shows the
// read's value, whatever box was entered before it.
TEST_F(Modem450Edit, TheConfigurationReadLeavesTheBoxBeingTypedInToTheOperator)
{
    struct Case {
        const char* typed; // nullptr: the box is only entered
        const char* shown;
    } cases[] = {{nullptr, " 3.0"}, {"4.5", "4.5"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed ? c.typed : "entered only");
        OpenAndLoop();
        ShowConfiguration();
        auto& s = *screen;
        Act(s.TxFreq.OnEnter);
        Act(s.TxFreq.OnExit);
        s.BtnConfigModClick();
        Tick(2);
        ASSERT_NE(s.Step, TDetail450T::CfgIdle);
        Act(s.ConfAPPc.OnEnter);
        if (c.typed) s.ConfAPPc.Text = c.typed;
        ASSERT_TRUE(Settled());
        EXPECT_EQ(s.ConfAPPc.Text, c.shown);
    }
}

} // namespace
} // namespace kestro::test
