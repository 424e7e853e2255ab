// The switch screen's read sequence and status display: identity, masks,
// interfaces, supplies, the loop in remote and local mode, and failed reads.
#include "tests/screens/switch_fixture.h"

namespace kestro::test {
namespace {

using S = TDetailSwitch;

// Adds nothing to SwitchFixture, so each test here starts from the fixture's own answers and
// helpers and changes only the answers it names.
class SwitchStatus : public SwitchFixture {};

TEST_F(SwitchStatus, OpeningReadsIdentityConfigurationAndStatusThenLoops)
{
    // OpenAndRead opens the screen and runs the first full read, so the command list below holds
    // the opening sequence and nothing from a later pass.
    OpenAndRead();
    // Seventeen queries in a fixed order: the identity queries EID?, ESN?, SNO? and SWR? come
    // first, then the settings from SID? to RSH?, then the six status queries from AMQ? to LRS?,
    // which are the same six that the remote loop repeats.
    const std::vector<std::string> first = {"EID?", "ESN?", "SNO?", "SWR?", "SID?", "MAM?", "SAM?", "AAM?", "OPM?",
                                            "BKH?", "RSH?", "AMQ?", "ACT?", "FLT?", "BBU?", "NUE?", "LRS?"};
    EXPECT_EQ(link.Commands(), first);
    auto& s = *screen;
    // The caption joins the answers to the identity queries; with the fixture's ESN? answer the
    // serial number is taken from SNO?, as the next test shows case by case.
    EXPECT_EQ(s.Caption, "Detail of a Vantrel Redundancy Switch, ULX-110, s/n 0001, software rev 2.05");
    EXPECT_TRUE(s.StatusBox.Visible);
    EXPECT_TRUE(s.Remote);
    EXPECT_EQ(s.StaLRS.Caption, " Remote Mode");
    EXPECT_EQ(s.StaLRS.Color, Colours::Lime);
    EXPECT_EQ(s.StaOPM.Caption, " Automatic Operation");
    EXPECT_EQ(s.StaOPM.Color, Colours::Lime);
    EXPECT_EQ(s.StaSID.Caption, "SW1-LAGOS 1:N           ");
    EXPECT_EQ(s.SID.Text, "SW1-LAGOS 1:N           ");
    EXPECT_EQ(s.StaBKH.Caption, "5");
    // The editable box keeps the leading space of the answer, while the status caption drops it.
    EXPECT_EQ(s.BKH.Text, " 5");
    EXPECT_EQ(s.RSH.Text, " 10");
    EXPECT_EQ(s.StaBBU.Caption, " Bridging TM #1");
    EXPECT_EQ(s.StaBBU.Color, Colours::Lime);
    EXPECT_EQ(s.BBUtm.ItemIndex, 0);
    EXPECT_EQ(s.StaNUE.Caption, "3");
    EXPECT_EQ(s.StaNUE.Color, Colours::White);
    // LastAct keeps the activity string from ACT? as the screen last read it: ten characters here.
    EXPECT_EQ(s.LastAct, "1111110000");
    EXPECT_TRUE(s.BtnConfig.Enabled);
    EXPECT_TRUE(s.BtnUtilities.Enabled);
    EXPECT_TRUE(s.BtnViewLog.Enabled);
    // Status is the view now shown, so its own button is the only one of these four that is off.
    EXPECT_FALSE(s.BtnStatus.Enabled);

    // In remote mode the loop reads the status only.
    const std::size_t before = Sent();
    // The wait needs both conditions: six further commands sent and the screen no longer busy, so
    // the last answer of the pass has been handled before the list is compared.
    ASSERT_TRUE(RunUntil([&] { return Sent() >= before + 6 && !s.Busy; }));
    // In remote mode the pass has no SID? and no settings queries. Compare local mode further
    // down, where each pass starts at SID? and sends 13 commands.
    EXPECT_EQ(SentSince(before), (std::vector<std::string>{"AMQ?", "ACT?", "FLT?", "BBU?", "NUE?", "LRS?"}));
}

// The ESN? answer decides whether SNO? is asked at all.
TEST_F(SwitchStatus, TheSerialNumberComesFromWhicheverQueryTheSwitchKnows)
{
    struct Case {
        std::string esn;
        std::string caption;
        // How many times SNO? goes out during the opening read.
        int snoAsked;
    };
    // A refusal "*" or an invalid-args "?" to ESN? makes the screen ask SNO? once and show its
    // serial. A value answer is used as it stands, and SNO? is never sent.
    const Case cases[] = {
        {"*", "Detail of a Vantrel Redundancy Switch, ULX-110, s/n 0001, software rev 2.05", 1},
        {"?", "Detail of a Vantrel Redundancy Switch, ULX-110, s/n 0001, software rev 2.05", 1},
        {"=00098765432", "Detail of a Vantrel Redundancy Switch, ULX-110, s/n 00098765432, software rev 2.05", 0},
    };
    for (const auto& c : cases) {
        // Only the sent log is cleared, so each Count covers this opening alone. The answers stay
        // as the previous case left them, apart from ESN?.
        link.sent.clear();
        link.answers["ESN?"] = c.esn;
        OpenAndRead();
        EXPECT_EQ(screen->Caption, c.caption) << c.esn;
        EXPECT_EQ(link.Count("SNO?"), c.snoAsked) << c.esn;
        // SWR? is asked exactly once whichever query gave the serial number.
        EXPECT_EQ(link.Count("SWR?"), 1) << c.esn;
    }
}

// Each interface takes one character of the AMQ? answer, and that character picks its three lamp
// colours and its activity button.
TEST_F(SwitchStatus, InterfacesFollowTheColourTable)
{
    // After the '=', interface 1 gets '0', interface 2 gets '1', interface 3 gets '2', interface 4
    // gets '3' and interface 5 gets 'F'.
    link.answers["AMQ?"] = "=0123F32100";
    OpenAndRead();
    struct Case {
        int interface;
        Colour installed, valid, active;
        std::string act;
        bool enabled;
    };
    // Worked codes. '0' greys everything and leaves the button off. '1' is installed but shown
    // invalid in red. '2' is installed and valid but not active, with caption "A". '3' lights all
    // three lamps, with caption "D". Any other code turns all three lamps Fuchsia.
    const Case cases[] = {
        {1, Colours::Gray, Colours::Gray, Colours::Gray, "U", false},
        {2, Colours::Lime, Colours::Red, Colours::Gray, "U", false},
        {3, Colours::Lime, Colours::Lime, Colours::Gray, "A", true},
        {4, Colours::Lime, Colours::Lime, Colours::Lime, "D", true},
        {5, Colours::Fuchsia, Colours::Fuchsia, Colours::Fuchsia, "U", false}, // not a known code
    };
    for (const auto& c : cases) {
        // Interfaces are counted from 1, but the widget arrays are indexed from 0.
        const int i = c.interface - 1;
        EXPECT_EQ(screen->TMIins[i].Color, c.installed) << c.interface;
        EXPECT_EQ(screen->TMIcom[i].Color, c.valid) << c.interface;
        EXPECT_EQ(screen->TMIact[i].Color, c.active) << c.interface;
        // Only the "A" and "D" captions leave the button enabled. "U" always comes with a disabled
        // button.
        EXPECT_EQ(screen->Act[i].Caption, c.act) << c.interface;
        EXPECT_EQ(screen->Act[i].Enabled, c.enabled) << c.interface;
    }
}

// The characters of the FLT? word set the comms caption of the redundant modem and the alarm text
// and colour of each supply.
TEST_F(SwitchStatus, FaultWordColoursTheRedundantModemAndSupplies)
{
    struct Case {
        std::string flt;
        std::string rmc, psuA, psuB;
        Colour a, b;
    };
    // The first character after '=' chooses "No Comms" when it is '1'. The "=0" word is too short
    // to hold any supply bits, so every caption stays at its OK text.
    const Case cases[] = {
        {"=0000000000000", "Comms OK", "PSU-A OK", "PSU-B OK", Colours::Lime, Colours::Lime},
        {"=0100010000000", "Comms OK", "+12V PSU-A under", "PSU-B OK", Colours::Red, Colours::Lime},
        {"=1000100000001", "No Comms", "PSU-A OK", "-12V PSU-B over", Colours::Lime, Colours::Red},
        // A later alarm of the same supply replaces the earlier text.
        {"=0110000000100", "Comms OK", "-12V PSU-A over", "PSU-B OK", Colours::Red, Colours::Lime},
        {"=0", "Comms OK", "PSU-A OK", "PSU-B OK", Colours::Lime, Colours::Lime}, // short: nothing to read
    };
    // The screen is opened once. Each case then only changes the FLT? answer and waits for the
    // loop to send FLT? again.
    OpenAndRead();
    for (const auto& c : cases) {
        link.answers["FLT?"] = c.flt;
        // FLT? is counted before the wait, so the captions checked must come from a query sent
        // after the answer changed and not from the previous case's word.
        const int asked = link.Count("FLT?");
        // Requiring an idle screen at step 79 keeps the checks from running while the FLT? reply
        // is still being handled.
        ASSERT_TRUE(RunUntil([&] { return link.Count("FLT?") > asked && !screen->Busy && screen->Step == 79; }));
        EXPECT_EQ(screen->StaRMC.Caption, c.rmc) << c.flt;
        // The RMC lamp is Lime only with "Comms OK"; "No Comms" is shown Red.
        EXPECT_EQ(screen->StaRMC.Color, c.rmc == "Comms OK" ? Colours::Lime : Colours::Red) << c.flt;
        EXPECT_EQ(screen->StaPSUa.Caption, c.psuA) << c.flt;
        EXPECT_EQ(screen->StaPSUb.Caption, c.psuB) << c.flt;
        EXPECT_EQ(screen->StaPSUa.Color, c.a) << c.flt;
        EXPECT_EQ(screen->StaPSUb.Color, c.b) << c.flt;
    }
}

TEST_F(SwitchStatus, MasksTickTheirBoxesAndGreyTheirLabels)
{
    struct Case {
        std::string mam, sam, aam;
        bool tx, rx;
        int samIndex;
        Colour sam1, sam2;
        bool sw, modem;
        std::string audio;
    };
    // MAM and AAM work as two bits: 1 ticks the first box, 2 ticks the second, and 3 ticks both.
    // An AAM of 3 also turns the audio caption to "Audio Alarm Disabled". A SAM answer "A" is not
    // a digit and leaves the list with no item chosen.
    const Case cases[] = {
        {"=0", "=0", "=0", false, false, 0, Colours::Yellow, Colours::Yellow, false, false, "Audio Alarm Enabled"},
        {"=1", "=1", "=1", true, false, 1, Colours::Gray, Colours::Yellow, true, false, "Audio Alarm Enabled"},
        {"=2", "=2", "=2", false, true, 2, Colours::Yellow, Colours::Gray, false, true, "Audio Alarm Enabled"},
        {"=3", "=A", "=3", true, true, -1, Colours::Yellow, Colours::Gray, true, true, "Audio Alarm Disabled"},
    };
    // Each case reopens the screen with all three mask answers replaced, so the boxes reflect only
    // this case's read.
    for (const auto& c : cases) {
        link.answers["MAM?"] = c.mam;
        link.answers["SAM?"] = c.sam;
        link.answers["AAM?"] = c.aam;
        OpenAndRead();
        auto& s = *screen;
        // StaMAM0 stays Yellow whatever the MAM answer is.
        EXPECT_EQ(s.StaMAM0.Color, Colours::Yellow);
        EXPECT_EQ(s.MAM1.Checked, c.tx) << c.mam;
        EXPECT_EQ(s.MAM2.Checked, c.rx) << c.mam;
        // A ticked box greys its own label, and an unticked one leaves it Yellow.
        EXPECT_EQ(s.StaMAM1.Color, c.tx ? Colours::Gray : Colours::Yellow) << c.mam;
        EXPECT_EQ(s.StaMAM2.Color, c.rx ? Colours::Gray : Colours::Yellow) << c.mam;
        EXPECT_EQ(s.SAM.ItemIndex, c.samIndex) << c.sam;
        EXPECT_EQ(s.StaSAM1.Color, c.sam1) << c.sam;
        EXPECT_EQ(s.StaSAM2.Color, c.sam2) << c.sam;
        EXPECT_EQ(s.AAM1.Checked, c.sw) << c.aam;
        EXPECT_EQ(s.AAM2.Checked, c.modem) << c.aam;
        EXPECT_EQ(s.StaAAM3.Caption, c.audio) << c.aam;
        EXPECT_EQ(s.StaAAM3.Color, c.audio == "Audio Alarm Enabled" ? Colours::Lime : Colours::Yellow) << c.aam;
    }
}

TEST_F(SwitchStatus, LocalModeReadsEverythingEachPassAndLocksTheButtons)
{
    // "=0" to LRS? puts the screen in local mode.
    link.answers["LRS?"] = "=0";
    Open();
    // The wait ends as soon as the first LRS? answer has been handled, which is the end of the
    // opening read.
    ASSERT_TRUE(RunUntil([&] { return link.Count("LRS?") == 1 && !screen->Busy; }));
    EXPECT_FALSE(screen->Remote);
    EXPECT_EQ(screen->StaLRS.Caption, " Local Mode");
    EXPECT_EQ(screen->StaLRS.Color, Colours::Yellow);
    // In local mode every activity button is locked, whatever AMQ? reported.
    for (const auto& b : screen->Act) EXPECT_FALSE(b.Enabled) << b.Name;
    const std::size_t before = Sent();
    ASSERT_TRUE(RunUntil([&] { return link.Count("LRS?") == 2 && !screen->Busy; }));
    // Local passes start again at SID?. The 13 commands are every query from SID? to LRS?, which
    // is the opening list without the four identity queries.
    EXPECT_EQ(SentSince(before).front(), "SID?");
    EXPECT_EQ(SentSince(before).size(), 13u);
}

TEST_F(SwitchStatus, ManyUnreadAlarmsAreShownYellow)
{
    // 87 unread events. The opening test, with 3, shows the count in White.
    link.answers["NUE?"] = "=87";
    OpenAndRead();
    EXPECT_EQ(screen->StaNUE.Caption, "87");
    EXPECT_EQ(screen->StaNUE.Color, Colours::Yellow);
    EXPECT_EQ(screen->NlogLines.Caption, "Number of unread Log events: 87");
}

// Each failure case lets the opening read succeed and then spoils only FLT?.
TEST_F(SwitchStatus, AFailedReadShowsTheReplyAndStartsAgainAtTheSwitchId)
{
    struct Case {
        std::string answer; // "" : no answer at all
        std::string shown;
        std::string notice;
    };
    // A refusal "*" shows "Not permitted" and an invalid-args "?" shows "Invalid args". No reply
    // at all shows "No comms" and also puts the timeout notice in Label54.
    const Case cases[] = {
        {"*", "Not permitted", ""},
        {"?", "Invalid args", ""},
        {"", "No comms", "Communications were timed out, check system"},
    };
    for (const auto& c : cases) {
        link.sent.clear();
        // The answers are reset in full because the previous case may have erased FLT?.
        link.answers = SwitchAnswers();
        OpenAndRead();
        // Erasing the entry leaves FLT? with no reply, which is the "no answer at all" case.
        if (c.answer.empty()) link.answers.erase("FLT?");
        else link.answers["FLT?"] = c.answer;
        // A second FLT? followed by SID? as the latest command shows that the failure sent the
        // loop back to the switch ID and did not go on to BBU?.
        ASSERT_TRUE(RunUntil([&] { return link.Count("FLT?") == 2 && link.Last() == "SID?"; })) << c.shown;
        EXPECT_EQ(screen->StaSID.Caption, c.shown);
        EXPECT_EQ(screen->StaSID.Color, Colours::Yellow);
        EXPECT_EQ(screen->Label54.Caption, c.notice);
        // The next good read puts the switch's ID back.
        ASSERT_TRUE(RunUntil([&] { return !screen->Busy && link.Last() == "SID?"; }));
        EXPECT_EQ(screen->StaSID.Caption, "SW1-LAGOS 1:N           ");
        EXPECT_EQ(screen->StaSID.Color, Colours::White);
    }
}

// Every settings and status query answers a bare "=", with no value after it.
TEST_F(SwitchStatus, ShortAndGarbledAnswersAreShownWithoutHarm)
{
    // ESN?, SNO?, SWR? and FLT? keep their normal answers.
    for (const char* m : {"EID?", "SID?", "MAM?", "SAM?", "AAM?", "OPM?", "BKH?", "RSH?", "AMQ?", "ACT?", "BBU?",
                          "NUE?", "LRS?"})
        link.answers[m] = "=";
    Open();
    // A second LRS? shows that the loop carried on past every empty answer.
    ASSERT_TRUE(RunUntil([&] { return link.Count("LRS?") == 2; }));
    // An empty LRS? value is taken as local mode.
    EXPECT_FALSE(screen->Remote);
    EXPECT_EQ(screen->OPM.ItemIndex, -1);
    // The first activity button falls back to "U", and LastAct is left empty.
    EXPECT_EQ(screen->Act[0].Caption, "U");
    EXPECT_EQ(screen->LastAct, "");
}

} // namespace
} // namespace kestro::test
