// Polling at the speed of the line, end to end: the main window over the real
// serial layer against the simulated station on a line paced at 9600 baud with
// a turnaround, on the fake clock. Each tick waits until the line has settled,
// so whatever the replies set going between two ticks is done by the next one.
#include <QObject>

#include <map>
#include <vector>

#include "app/headless.h"
#include "tests/app/sim_station_fixture.h"

namespace kestro {
namespace {

class LineSpeedOnTheLine : public test::SimStationTest {
protected:
    // The tick (counted from the first) in which each command of the second round was sent.
    std::vector<std::pair<std::string, int>> SecondRound(bool lineSpeed)
    {
        StartStation(test::kSmallStation, {9600, 10});
        QObject context;
        ConnectLineSpeed(top->Poll, *comms, &context);
        top->Poll.LineSpeed = lineSpeed;
        std::vector<std::pair<std::string, int>> sent;
        std::size_t seen = 0;
        int round = 0;
        for (int tick = 0; tick < 400 && round < 3; ++tick) {
            Tick();
            for (; seen < comms->lines.size(); ++seen) {
                const std::string& line = comms->lines[seen];
                if (line == "<0100/FLT?") ++round;
                if (round == 2) sent.emplace_back(line, tick);
            }
        }
        EXPECT_EQ(round, 3) << "the polling went round";
        TearDown();
        return sent;
    }
};

TEST_F(LineSpeedOnTheLine, EachAnswerSendsTheNextCommandBeforeTheNextTickAsksThemAll)
{
    const auto ticked = SecondRound(false);
    const auto fast = SecondRound(true);
    const std::vector<std::string> order = {"<0100/FLT?", "<0102/SFS?", "<0104/FLT?", "<0200/FLT?"};
    ASSERT_EQ(ticked.size(), order.size());
    ASSERT_EQ(fast.size(), order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(ticked[i].first, order[i]);
        EXPECT_EQ(fast[i].first, order[i]) << "the same commands in the same order";
    }
    // Tick-bound: one tick sends, the next reads the reply, the one after sends again.
    for (std::size_t i = 1; i < order.size(); ++i) EXPECT_EQ(ticked[i].second - ticked[i - 1].second, 2) << order[i];
    // At line speed the three answers that follow the round's first command come in
    // before one more tick has passed; only the silent unit's time-out waits for ticks.
    EXPECT_EQ(fast[1].second, fast[0].second + 1);
    EXPECT_EQ(fast[2].second, fast[1].second);
    EXPECT_EQ(fast[3].second, fast[1].second);
}

} // namespace
} // namespace kestro
