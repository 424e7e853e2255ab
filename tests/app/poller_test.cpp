// The poller on its own, as the headless runner runs it: no window, no view.
#include "tests/app/main_window_fixture.h"

namespace kestro {
namespace {

struct Recorder : IPollWatcher {
    std::vector<UnitPoll> polls;
    int rounds = 0;
    void UnitPolled(const UnitPoll& p) override { polls.push_back(p); }
    void RoundDone() override { ++rounds; }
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

} // namespace
} // namespace kestro
