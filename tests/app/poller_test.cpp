// The poller on its own, as the headless runner runs it: no window, no view.
#include <utility>

#include "tests/app/main_window_fixture.h"

namespace kestro {
namespace {

struct Recorder : IPollWatcher {
    std::vector<UnitPoll> polls;
    int rounds = 0;
    std::vector<PollScope> scopes;
    void UnitPolled(const UnitPoll& p) override { polls.push_back(p); }
    void RoundDone() override { ++rounds; }
    void ScopeChanged(PollScope s) override { scopes.push_back(s); }
};

class PollerAlone : public ::testing::Test {
protected:
    test::TempFolder folder;
    test::ScriptedDialogs dialogs;
    FakeClock clock;
    ScopedClock useClock{clock};
    test::RespondingLink link;
    Poller poller{link, dialogs};
    Recorder watcher;

    void SetUp() override
    {
        clock.now = {2026, 12, 12, 12, 0, 30, 0};
        link.answer = [](const std::string& address, const std::string& command) -> std::string {
            if (address == "0001" && command == "FLT?") return "=000000";
            if (address == "0002" && command == "FLT?") return "=000100";
            if (address == "0003" && command == "SFS?") return "=0";
            return {}; // 0005 never answers
        };
        poller.Table[1].Modem1Addr = "0001";
        poller.Table[1].Modem2Addr = "0002";
        poller.Table[1].Trans1Addr = "0003";
        poller.Table[2].Modem1Addr = "0005";
        poller.RecomputeSystemActive();
        poller.Watchers.push_back(&watcher);
    }

    void TickUntilRound(int limit = 2000)
    {
        for (int i = 0; i < limit && watcher.rounds == 0; ++i) {
            clock.Advance(50);
            if (poller.Timer1.Enabled) poller.Tick();
        }
    }
};

TEST_F(PollerAlone, PollsTheStationAndTellsItsWatchersWithoutAWindow)
{
    poller.PortOpened();
    TickUntilRound();
    ASSERT_EQ(watcher.rounds, 1);
    // The whole summary asks for faults only, no "RED?" for the pair; the round ends
    // as the next one begins at record 1.
    EXPECT_EQ(link.sent,
              (std::vector<std::string>{"<0001/FLT?", "<0002/FLT?", "<0003/SFS?", "<0005/FLT?", "<0001/FLT?"}));
    struct Expected {
        int record;
        Unit unit;
        const char* address;
        int result;
    };
    const Expected expected[] = {
        {1, Unit::Modem1, "0001", ResultOK},
        {1, Unit::Modem2, "0002", ResultFault}, // "=000100": a fault among characters 2 to 5
        {1, Unit::Trans1, "0003", ResultOK},
        {2, Unit::Modem1, "0005", ResultNoComms},
    };
    ASSERT_EQ(watcher.polls.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(watcher.polls[i].record, expected[i].record) << i;
        EXPECT_EQ(watcher.polls[i].unit, expected[i].unit) << i;
        EXPECT_EQ(watcher.polls[i].address, expected[i].address) << i;
        EXPECT_EQ(watcher.polls[i].result, expected[i].result) << i;
    }
    EXPECT_EQ(poller.Table[1].EndColour, Colours::Red);
    EXPECT_EQ(poller.Table[2].EndColour, Colours::Blue);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(PollerAlone, WatchersHearHowMuchOfTheStationIsPolled)
{
    poller.PortOpened();
    TickUntilRound();
    EXPECT_TRUE(watcher.scopes.empty()) << "the summary covers the station, as before it began";
    EXPECT_EQ(poller.Scope(), PollScope::Station);

    poller.Request(PollState::OneLink, 1);
    for (int i = 0; i < 60 && poller.State != PollState::OneLink; ++i) {
        clock.Advance(50);
        poller.Tick();
    }
    poller.Request(PollState::Summary, 0);
    for (int i = 0; i < 60 && poller.State != PollState::Summary; ++i) {
        clock.Advance(50);
        poller.Tick();
    }
    EXPECT_EQ(watcher.scopes, (std::vector<PollScope>{PollScope::Link, PollScope::Station}));
    EXPECT_STREQ(PollScopeName(PollScope::AutoLog), "autolog");
    poller.LoggingInProgress = true;
    EXPECT_EQ(poller.Scope(), PollScope::AutoLog);
}

// A line whose replies come when the test lets them, as they would between ticks.
class HeldLink : public test::RecordingLink {
public:
    std::function<std::string(const std::string& address, const std::string& command)> answer;
    std::string held;
    void SendString(const std::string& command) override
    {
        RecordingLink::SendString(command);
        const std::string address = command.substr(1, 4);
        const std::string body = command.size() > 6 ? command.substr(6) : std::string();
        const std::string a = answer ? answer(address, body) : std::string();
        held = a.empty() ? std::string() : ">" + address + "/" + body.substr(0, 3) + a + "\r\n";
    }
    // The reply arrives; false when the unit is silent.
    bool Deliver()
    {
        if (held.empty()) return false;
        rx = std::exchange(held, {});
        return true;
    }
};

class LineSpeedPoller : public ::testing::Test {
protected:
    test::TempFolder folder;
    test::ScriptedDialogs dialogs;
    FakeClock clock;
    ScopedClock useClock{clock};
    HeldLink link;
    Poller poller{link, dialogs};
    std::vector<int> wakes; // the waits asked for, in ms

    void SetUp() override
    {
        clock.now = {2026, 12, 12, 12, 0, 30, 0};
        link.answer = [](const std::string& address, const std::string& command) -> std::string {
            if (address == "0005") return {}; // silent
            return command == "SFS?" ? "=0" : "=000000";
        };
        poller.Table[1].Modem1Addr = "0001";
        poller.Table[1].Modem2Addr = "0002";
        poller.Table[1].Trans1Addr = "0003";
        poller.Table[2].Modem1Addr = "0005";
        poller.Table[2].TimeoutSec = "1";
        poller.Table[3].Modem1Addr = "0007";
        poller.RecomputeSystemActive();
        poller.LineSpeed = true;
        poller.Wake = [this](int ms) { wakes.push_back(ms); };
    }

    void Tick()
    {
        clock.Advance(50);
        poller.Tick();
    }
    // The reply comes in and the program hears of it.
    void Arrive()
    {
        ASSERT_TRUE(link.Deliver());
        poller.Hurry();
    }
    // The polling entered and the first command sent, by ticks.
    void Start()
    {
        poller.PortOpened();
        for (int i = 0; i < 5 && link.sent.empty(); ++i) Tick();
        ASSERT_EQ(link.sent, std::vector<std::string>{"<0001/FLT?"});
    }
};

TEST_F(LineSpeedPoller, EachReplySendsTheNextCommandAtOnceAndTimeOutsStayOnTheTick)
{
    Start();
    Arrive();
    EXPECT_EQ(link.LastSent(), "<0002/FLT?") << "no tick passed";
    Arrive();
    EXPECT_EQ(link.LastSent(), "<0003/SFS?");
    Arrive();
    EXPECT_EQ(link.LastSent(), "<0005/FLT?");
    EXPECT_EQ(poller.Table[1].EndColour, Colours::Lime);

    // The silent unit: nothing arrives, so only the ticks move on, after the whole time-out.
    poller.Hurry(); // a stray wake-up changes nothing
    EXPECT_EQ(link.sent.size(), 4u);
    int ticks = 0;
    while (link.sent.size() == 4 && ticks < 100) {
        Tick();
        ++ticks;
    }
    EXPECT_EQ(link.LastSent(), "<0007/FLT?");
    EXPECT_GE(ticks, 20) << "a time-out of 1 s";
    EXPECT_EQ(poller.Table[2].EndColour, Colours::Blue);
    EXPECT_TRUE(wakes.empty()) << "a delay of 50 waits nothing";
}

TEST_F(LineSpeedPoller, TheDelayIsWaitedOutAsTheGatesTicksInOneWait)
{
    struct Case {
        const char* delay;
        int waitMs; // 0: sent at once
    };
    const Case cases[] = {{"50", 0}, {"54", 0}, {"55", 50}, {"100", 50}, {"200", 150}, {"1000", 950}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delay);
        poller.Table[1].DelayMs = c.delay;
        Start();
        wakes.clear();
        Arrive();
        if (c.waitMs == 0) {
            EXPECT_EQ(link.LastSent(), "<0002/FLT?");
            EXPECT_TRUE(wakes.empty());
        } else {
            EXPECT_EQ(link.sent.size(), 1u);
            EXPECT_EQ(wakes, std::vector<int>{c.waitMs});
            // Ticks during the wait neither send nor spend the delay again.
            Tick();
            Tick();
            poller.Hurry();
            EXPECT_EQ(link.sent.size(), 1u);
            poller.WakeUp();
            EXPECT_EQ(link.LastSent(), "<0002/FLT?");
            poller.WakeUp(); // a second wake-up for the same wait sends nothing more
            EXPECT_EQ(link.sent.size(), 2u);
        }
        // Each case afresh.
        poller.Timer1.Enabled = false;
        poller.State = PollState::None;
        poller.Step = CycleStep::Enter;
        poller.Engine.Busy = false;
        poller.Engine.MessageDelay = 0;
        link.sent.clear();
        link.held.clear();
        link.SetCommandOutstanding(false);
        poller.WakeUp();
    }

    // Without a way to be woken the ticks spend the delay, as they always have: 3 ticks, then the send.
    poller.Wake = nullptr;
    poller.Table[1].DelayMs = "200";
    Start();
    Arrive();
    int ticks = 0;
    while (link.sent.size() == 1 && ticks < 20) {
        Tick();
        ++ticks;
    }
    EXPECT_EQ(link.LastSent(), "<0002/FLT?");
    EXPECT_EQ(ticks, 4);
}

TEST_F(LineSpeedPoller, NeverSendsOverAnotherCommandNorWhenSwitchedOff)
{
    Start();
    // Another screen's command on the line: the next command waits until it is over.
    ASSERT_TRUE(link.Deliver());
    poller.LineSpeed = false;
    Tick(); // the reply is read
    ASSERT_EQ(link.sent.size(), 1u);
    poller.LineSpeed = true;
    link.SetCommandOutstanding(true);
    poller.Hurry();
    EXPECT_EQ(link.sent.size(), 1u);
    link.SetCommandOutstanding(false);
    poller.Hurry();
    EXPECT_EQ(link.LastSent(), "<0002/FLT?");

    // A change of view asked for: the tick applies it, not the reply.
    poller.Request(PollState::OneLink, 3); // link 2: its one unit answers
    Arrive();
    EXPECT_EQ(link.sent.size(), 2u);
    for (int i = 0; i < 5 && poller.State != PollState::OneLink; ++i) Tick();
    EXPECT_EQ(poller.State, PollState::OneLink);

    // Off: a reply waits for the tick as it always has.
    poller.LineSpeed = false;
    for (int i = 0; i < 5 && link.held.empty(); ++i) Tick();
    const std::size_t before = link.sent.size();
    Arrive();
    EXPECT_EQ(link.sent.size(), before);
    Tick();
    Tick();
    EXPECT_EQ(link.sent.size(), before + 1);
}

} // namespace
} // namespace kestro
