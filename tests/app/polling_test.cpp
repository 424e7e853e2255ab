// The summary's polling cycle: what is asked of whom, in which order, how fast,
// and how the answers colour the units and the ends.
#include "tests/app/main_window_fixture.h"
#include "polling/fault_words.h"
#include "tests/common/guards.h"

#include <cstdio>

namespace kestro {
namespace {

using test::MainWindowTest;

// Each reply goes through all four parsers; results read 0 counted out, 1 no fault, 3 fault, 4 no
// comms, 5 refused or bad arguments, 6 a transceiver status that is not a digit.
TEST(FaultWords, ResultsFromEveryKindOfReply)
{
    struct Case { std::string reply; int modem; bool change; int transceiver; int sw; };
    const Case cases[] = {
        {CountedOut, 0, false, 0, 0},
        {NoComms, 4, false, 4, 4},
        {NotPermitted, 5, false, 5, 5},
        {InvalidArgs, 5, false, 5, 5},
        {"=000000", 1, false, 1, 3},        // 710: characters 2-5 are the faults
        {"=000100", 3, false, 1, 3},
        {"=000001", 1, true, 1, 3},         // seventh character: configuration changed
        {"=00000", 1, false, 1, 3},         // other modems: characters 2-4, change at 6
        {"=00101", 3, true, 1, 3},
        {"=000", 1, false, 1, 3},
        {"=00", 3, false, 1, 3},            // cut short: not "no fault"
        {"=0000000000000", 1, false, 1, 1}, // the switch's fourteen characters
        {"=0000000000010", 1, false, 1, 3},
        {"=1", 3, false, 3, 3},
        {"=X", 3, false, 6, 3},             // a transceiver status that is not a digit
        {"=", 3, false, 6, 3},
    };
    for (const auto& c : cases) {
        // The flag starts false in every case, so a value left by the previous reply cannot make
        // the check pass.
        bool changed = false;
        EXPECT_EQ(ModemFaultResult(c.reply, changed), c.modem) << c.reply;
        EXPECT_EQ(changed, c.change) << c.reply;
        EXPECT_EQ(TransceiverStatusResult(c.reply), c.transceiver) << c.reply;
        EXPECT_EQ(SwitchFaultResult(c.reply), c.sw) << c.reply;
    }
}

// With no address in any record the poller sends nothing and never picks a device.
TEST_F(MainWindowTest, WithNoActiveRecordNothingIsSent)
{
    Start();
    Tick(40);
    EXPECT_TRUE(link.sent.empty());
    EXPECT_EQ(top->Engine.CurrentDevice, 0);
}

// The summary asks each record's modems, then its transceivers, records in ascending order, with
// the switch's record 41 last.
TEST_F(MainWindowTest, WholeSummaryAsksFaultsOnlyInRecordOrder)
{
    top->Table[1].Modem1Addr = "0001";
    top->Table[1].Modem2Addr = "0002";
    top->Table[1].Trans1Addr = "0003";
    top->Table[1].Trans2Addr = "0004";
    top->Table[2].Modem1Addr = "0005";
    top->Table[41].Modem1Addr = "1000";
    Modem("0001", "=000000");
    Modem("0002", "=000000");
    Transceiver("0003", "=0");
    Transceiver("0004", "=0");
    Modem("0005", "=00000");
    units["1000"]["FLT"] = "=0000000000000";
    Start();
    // The seventh command is record 1 again, showing the round wraps after record 41.
    TickUntilSent(7);
    EXPECT_EQ(link.sent, (std::vector<std::string>{"<0001/FLT?", "<0002/FLT?", "<0003/SFS?", "<0004/SFS?",
                                                   "<0005/FLT?", "<1000/FLT?", "<0001/FLT?"}));
    for (Unit u : AllUnits) EXPECT_EQ(top->Table[1].ColourOf(u), Colours::Lime);
    EXPECT_EQ(top->Table[1].EndColour, Colours::Lime);
    EXPECT_EQ(top->Table[41].EndColour, Colours::Lime);
}

// In the one-link view each fault question is followed by RED? for a modem or ONL? for a
// transceiver.
TEST_F(MainWindowTest, OneLinkAsksWhichUnitOfAPairIsOnlineUnlessItIsSilent)
{
    auto& local = top->Table[1];
    local.Modem1Addr = "0001";
    local.Modem2Addr = "0002";
    local.Trans1Addr = "0003";
    local.Trans2Addr = "0004";
    Modem("0001", "=000000");
    Modem("0002", "=000000");
    units["0002"]["RED"] = "=1";
    Transceiver("0003", "=0");
    units["0003"]["ONL"] = "=1";
    Transceiver("0004", "=0");
    Start("SUMSTATUS1", 1);
    TickUntilSent(8);
    EXPECT_EQ(link.sent, (std::vector<std::string>{"<0001/FLT?", "<0001/RED?", "<0002/FLT?", "<0002/RED?",
                                                   "<0003/SFS?", "<0003/ONL?", "<0004/SFS?", "<0004/ONL?"}));
    // Erasing 0001's answers makes modem 1 silent from the next round on.
    units.erase("0001");
    link.sent.clear();
    Tick(3);
    // Only units that answered =1 show the online label: modem 2 and transceiver 1.
    EXPECT_FALSE(top->LblONLm1L.Visible);
    EXPECT_TRUE(top->LblONLm2L.Visible);
    EXPECT_TRUE(top->LblONLt1L.Visible);
    EXPECT_TRUE(top->LblOnlineKey.Visible);
    EXPECT_EQ(top->OneLink.Caption, "Link 1");
    EXPECT_EQ(top->Lblmod1L.Caption, " 0001");

    // Modem 1 now silent: its "RED?" is skipped after the time-out.
    TickUntilSent(3, 400);
    // After modem 1's FLT? times out, its RED? is skipped and the poll goes on to modem 2.
    EXPECT_EQ(link.sent, (std::vector<std::string>{"<0001/FLT?", "<0002/FLT?", "<0002/RED?"}));
    EXPECT_EQ(local.ColourOf(Unit::Modem1), Colours::Blue);
}

// The gate waits one tick fewer than the delay divided by 50 ms: 50 gives 0, 100 gives 1, 200
// gives 3.
TEST_F(MainWindowTest, DelayGateWaitsTicksForTheRecordsDelay)
{
    struct Case { const char* delay; int ticksBetween; };
    const Case cases[] = {{"50", 0}, {"100", 1}, {"200", 3}};
    for (const auto& c : cases) {
        // SetUp is run again so each case starts from a fresh window and link.
        SetUp();
        top->Table[1].Modem1Addr = "0001";
        top->Table[1].Modem2Addr = "0002";
        top->Table[1].DelayMs = c.delay;
        Modem("0001", "=000000");
        Modem("0002", "=000000");
        Start();
        TickUntilSent(1);
        int ticks = 0;
        // The first tick after the send only reads the reply; the gate counts from the tick after
        // it.
        Tick(); // reads the reply
        while (link.sent.size() < 2 && ticks < 20) {
            Tick();
            ++ticks;
        }
        // One tick sends; the ones before it waited.
        EXPECT_EQ(ticks - 1, c.ticksBetween) << "delay " << c.delay;
        link.sent.clear();
    }
}

// Unit colours are lime for no fault, red for a fault, blue for silence, fuchsia for a refusal and
// purple for a bad status; when the end's units differ, purple beats blue and blue beats red.
TEST_F(MainWindowTest, UnitAndEndColoursFollowTheResults)
{
    struct Case { const char* m1; const char* sfs; Colour unit1; Colour trans; Colour end; };
    const Case cases[] = {
        {"=00000", "=0", Colours::Lime, Colours::Lime, Colours::Lime},
        {"=01000", "=0", Colours::Red, Colours::Lime, Colours::Red},
        {nullptr, "=0", Colours::Blue, Colours::Lime, Colours::Blue},      // silent
        {"*", "=0", Colours::Fuchsia, Colours::Lime, Colours::Fuchsia},   // refused
        {"=00000", "=Q", Colours::Lime, Colours::Purple, Colours::Purple},
        {"=01000", nullptr, Colours::Red, Colours::Blue, Colours::Blue},  // a fault and a time-out: blue
        {nullptr, "=Q", Colours::Blue, Colours::Purple, Colours::Purple}, // later rules win
    };
    for (const auto& c : cases) {
        SetUp();
        top->Table[1].Modem1Addr = "0001";
        top->Table[1].Trans1Addr = "0003";
        // A null entry leaves the unit without answers, so it is silent.
        if (c.m1) units["0001"]["FLT"] = c.m1;
        if (c.sfs) units["0003"]["SFS"] = c.sfs;
        Start();
        TickUntilSent(3, 400);
        EXPECT_EQ(top->Table[1].ColourOf(Unit::Modem1), c.unit1) << (c.m1 ? c.m1 : "silent");
        EXPECT_EQ(top->Table[1].ColourOf(Unit::Trans1), c.trans) << (c.sfs ? c.sfs : "silent");
        EXPECT_EQ(top->Table[1].EndColour, c.end) << (c.m1 ? c.m1 : "silent") << " " << (c.sfs ? c.sfs : "silent");
        // The end's summary icon takes the end's colour.
        EXPECT_EQ(top->Local[0].Color, c.end);
    }
}

// Whoever watches the polling hears of every unit polled, with the state and the
// reply that made it, and of every finished round.
TEST_F(MainWindowTest, WatchersHearEveryPollAndEveryRound)
{
    struct Recorder : IPollWatcher {
        std::vector<std::string> polls;
        int rounds = 0;
        void UnitPolled(const UnitPoll& p) override
        {
            // Each poll is flattened to record, unit number, address, result and reply, so one
            // string comparison checks them all.
            polls.push_back(std::to_string(p.record) + " " + std::to_string(static_cast<int>(p.unit)) + " "
                            + p.address + " " + std::to_string(p.result) + " " + p.reply);
        }
        void RoundDone() override { ++rounds; }
    } rec;
    top->Watchers.push_back(&rec);
    top->Table[1].Modem1Addr = "0001";
    top->Table[1].Trans1Addr = "0003";
    top->Table[2].Modem1Addr = "0005";
    units["0001"]["FLT"] = "=01000";
    units["0003"]["SFS"] = "=0";
    Start();
    TickUntilSent(5, 600);
    ASSERT_GE(rec.polls.size(), 3u);
    // Unit numbers here are Modem1 = 0 and Trans1 = 2.
    EXPECT_EQ(rec.polls[0], "1 0 0001 3 =01000");
    EXPECT_EQ(rec.polls[1], "1 2 0003 1 =0");
    // For the silent unit only the fields up to the result are compared.
    EXPECT_EQ(rec.polls[2].substr(0, 9), "2 0 0005 ");
    EXPECT_EQ(rec.polls[2].substr(9, 1), "4"); // silent: no comms
    EXPECT_GE(rec.rounds, 1);
}

TEST_F(MainWindowTest, APendingStateWaitsForTheReplyInFlight)
{
    top->Table[1].Modem1Addr = "0001";
    // A 2 s time-out is 40 ticks of 50 ms, so the 45 ticks below pass it.
    top->Table[1].TimeoutSec = "2";
    Start();
    Tick(2); // enter the summary, send "FLT?" to a silent unit
    ASSERT_TRUE(top->Engine.Busy);
    // The view change is asked for while the FLT? is still unanswered, so the poller stays in
    // Summary and shows the waiting box.
    top->LocalDblClick(1);
    Tick();
    EXPECT_TRUE(top->KeyPressedBox.Visible);
    EXPECT_EQ(top->KeyPressedBox.Caption, "Waiting for response, please wait...");
    EXPECT_NE(top->Label69.Caption.find(" msec"), std::string::npos);
    EXPECT_EQ(top->Poll.State, PollState::Summary);
    Tick(45); // past the time-out
    EXPECT_EQ(top->Poll.State, PollState::OneLink);
    EXPECT_FALSE(top->KeyPressedBox.Visible);
    EXPECT_TRUE(top->OneLink.Visible);
    EXPECT_FALSE(top->SummaryBox.Visible);
}

TEST_F(MainWindowTest, AnUnconfiguredLinkOpensStraightIntoEditing)
{
    top->Table[1].Modem1Addr = "0001";
    Modem("0001", "=00000");
    Start();
    Tick(3);
    // Record 5 has no address, so opening it goes straight to editing and stops the timer.
    top->LocalDblClick(5); // link 3, nothing configured
    TickUntilSent(100, 10);
    EXPECT_EQ(top->Poll.State, PollState::Edit);
    EXPECT_TRUE(top->LinkEdit.GroupLinkEdit.Visible);
    EXPECT_FALSE(top->Timer1.Enabled) << "polling stops while editing";
}

// The printout's lines after the activation line, each without its time
// ("dd/mm/yyyy hh:mm:ss" and a blank).
std::vector<std::string> PrintedUnits(const std::string& printed)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    // The printout starts with CRLF, so every line is taken from just after a CRLF up to the next
    // one or to the end.
    while ((at = printed.find("\r\n", at)) != std::string::npos) {
        at += 2;
        const std::size_t end = printed.find("\r\n", at);
        const std::string line = printed.substr(at, end == std::string::npos ? std::string::npos : end - at);
        // Lines of 20 characters or fewer and the activation line are skipped; the first 20
        // characters are the 19-character time and its blank.
        if (line.size() > 20 && line.find("Printing activated") == std::string::npos) lines.push_back(line.substr(20));
    }
    return lines;
}

// Each case switches printing on at a different point of the round; every case's printout ends
// with a full restarted round of no fault, unit fault and receive code 1.
TEST_F(MainWindowTest, PrintingRestartsTheRoundAndPrintsEveryUnitOnce)
{
    // Three 450s (five characters after "="): no fault, a unit fault, receive code 1.
    // The name is the local end's ID, padded or cut to twelve characters.
    const std::string ok = "LAGOS-3" + std::string(5, ' ') + " Mod1: No faults";
    const std::string unit = "A-VERY-LONG- Mod1: unit fault";
    const std::string rx = std::string(12, ' ') + " Mod1:Demodulator unlocked"; // no blank before the text
    struct Case {
        const char* when;
        std::size_t sentBefore; // commands sent when the operator switches printing on
        bool answerRead;        // ... and the last one's answer already read
        std::vector<std::string> printed;
        const char* firstAfter; // the first command sent after the answer in flight
    } cases[] = {
        {"with the second unit's answer in flight", 2, false, {unit, ok, unit, rx}, "<0001/FLT?"},
        {"between two rounds", 3, true, {ok, ok, unit, rx}, "<0001/FLT?"},
        {"with the first unit's answer in flight", 4, false, {ok, ok, unit, rx}, "<0001/FLT?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        SetUp();
        const test::ScopedPrinting restored;
        top->Table[1].EndId = "LAGOS-3";
        top->Table[1].Modem1Addr = "0001";
        top->Table[3].EndId = "A-VERY-LONG-END-ID";
        top->Table[3].Modem1Addr = "0002";
        top->Table[5].Modem1Addr = "0003";
        Modem("0001", "=00000");
        Modem("0002", "=10000");
        Modem("0003", "=00100");
        Start();
        TickUntilSent(c.sentBefore);
        if (c.answerRead) Tick();
        // Busy is set exactly while an answer is in flight, matching each case's setup.
        ASSERT_EQ(top->Engine.Busy, !c.answerRead);
        top->BtnTogPrintClick();
        EXPECT_EQ(top->Label17.Caption, "Print Enabled");
        EXPECT_EQ(top->BtnTogPrint.Caption, "Disable &Print");
        const std::size_t sent = link.sent.size();
        TickUntilSent(sent + 1);
        EXPECT_EQ(link.LastSent(), c.firstAfter) << "a new round from record 1";
        // Three more rounds: once the first is over, summaries that flag nothing print nothing.
        TickUntilSent(sent + 10);
        const std::string printed = folder.read("PrintLog.txt");
        // The printout begins with CRLF and the fixture clock's date and time.
        EXPECT_EQ(printed.rfind("\r\n12/12/2026 12:00:", 0), 0u) << printed;
        EXPECT_EQ(PrintedUnits(printed), c.printed) << printed;
        top->BtnTogPrintClick();
        EXPECT_EQ(top->BtnTogPrint.Caption, "Enable &Print");
        EXPECT_EQ(top->Label17.Caption, "Print Disabled");
        EXPECT_NE(folder.read("PrintLog.txt").find(" Printing de-activated"), std::string::npos);
        // Destroying the window before removing PrintLog.txt leaves the next case to read only its
        // own printout.
        top.reset();
        std::remove(folder.file("PrintLog.txt").c_str());
    }
}

// The 710's reply =001000 has a 1 among characters 2 to 5, so its line must not say No faults.
TEST_F(MainWindowTest, ThePrintReportHasEveryModemUnderItsOwnEndsId)
{
    const test::ScopedPrinting restored;
    // Link 1: a 710 at the local end with a receive fault, a 450 at the distant end without.
    top->Table[1].EndId = "LAGOS-3";
    top->Table[1].Modem1Addr = "0001";
    top->Table[2].EndId = "ABUJA-1";
    top->Table[2].Modem1Addr = "0005";
    Modem("0001", "=001000");
    Modem("0005", "=00000");
    Start();
    TickUntilSent(3);
    top->BtnTogPrintClick();
    TickUntilSent(8);
    const std::string printed = folder.read("PrintLog.txt");
    // The end's ID is padded to twelve characters, hence five blanks after LAGOS-3.
    const auto local = printed.find(" LAGOS-3      Mod1:");
    ASSERT_NE(local, std::string::npos) << "the 710's line is printed\n" << printed;
    const std::string localLine = printed.substr(local, printed.find('\r', local) - local);
    EXPECT_EQ(localLine.find("No faults"), std::string::npos) << localLine;
    EXPECT_NE(printed.find(" ABUJA-1      Mod1: No faults"), std::string::npos) << printed;
    EXPECT_EQ(printed.find(" LAGOS-3      Mod1: No faults"), std::string::npos) << printed;
    top->BtnTogPrintClick();
}

} // namespace
} // namespace kestro
