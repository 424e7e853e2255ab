// The transaction engine: framing, reply matching, refusals and time-outs.
#include <gtest/gtest.h>

#include "protocol/transaction.h"
#include "support/clock.h"
#include "tests/common/recording_link.h"

namespace kestro {
namespace {

class TransactionTest : public ::testing::Test {
protected:
    DeviceTable table;
    test::RecordingLink link;
    TransactionEngine engine{link, table};
    FakeClock clock;
    ScopedClock useClock{clock};
    int step = 1;

    void SetUp() override
    {
        table[1].Modem1Addr = "0001";
        table[1].DelayMs = "100";
        table[1].TimeoutSec = "2";
        engine.CurrentDevice = 1;
        engine.CurrentAddress = "0001";
        clock.Set(12, 0, 0);
    }
};

TEST_F(TransactionTest, SendFramesTheCommandAndArmsTheTimers)
{
    bool timerEnabled = false;
    engine.EnableTimer = [&] { timerEnabled = true; };
    engine.SendCommand("FLT?", step);
    EXPECT_EQ(link.LastSent(), "<0001/FLT?");
    EXPECT_EQ(engine.LastCommand, "<0001/FLT?");
    EXPECT_EQ(step, 2);
    EXPECT_TRUE(engine.Busy);
    EXPECT_EQ(engine.MessageDelay, 100);
    EXPECT_EQ(engine.WaitingCountdown, 2000);
    EXPECT_TRUE(timerEnabled);
}

TEST_F(TransactionTest, RepliesGiveAnswersRefusalsOrKeepWaiting)
{
    struct Case { std::string reply; std::string mnemonic; std::string result; bool busyAfter; };
    const Case cases[] = {
        {">0001/FLT=0000\r\n", "FLT", "=0000", false},
        {">0001/FLT*\r\n", "FLT", NotPermitted, false},
        {">0001/FLT?\r\n", "FLT", InvalidArgs, false},
        {">0002/FLT=0000\r\n", "FLT", CountedOut, true},   // another unit
        {">0001/EID=0710\r\n", "FLT", CountedOut, true},   // another mnemonic
        {">0001/flt=0000\r\n", "FLT", CountedOut, true},   // the mnemonic is compared exactly
        {">  1 /FLT=0000\r\n", "FLT", "=0000", false},     // the address is compared as a number
        {">0001/FLT\r\n", "FLT", "", false},               // matched but empty: not an answer
        {">00", "FLT", CountedOut, true},                  // a fragment
        {"", "FLT", CountedOut, true},
    };
    for (const auto& c : cases) {
        engine.SendCommand("FLT?", step);
        link.rx = c.reply;
        EXPECT_EQ(engine.ReadReply(c.mnemonic), c.result) << c.reply;
        EXPECT_EQ(engine.Busy, c.busyAfter) << c.reply;
    }
}

TEST_F(TransactionTest, TimesOutOnlyAfterTheTimeoutHasPassed)
{
    link.captureOn = true;
    engine.SendCommand("FLT?", step);
    clock.Advance(2000);
    EXPECT_EQ(engine.ReadReply("FLT"), CountedOut) << "exactly the time-out is not yet too late";
    clock.Advance(1);
    EXPECT_EQ(engine.ReadReply("FLT"), NoComms);
    EXPECT_FALSE(engine.Busy);
    ASSERT_FALSE(link.captured.empty());
    EXPECT_EQ(link.captured.back(), std::make_pair(std::string("[tim]"), std::string("Timed out at 2 sec")));
}

TEST_F(TransactionTest, TimeoutAcrossMidnight)
{
    table[1].TimeoutSec = "3";
    clock.Set(23, 59, 59);
    engine.SendCommand("FLT?", step);
    clock.Advance(2500);
    EXPECT_EQ(clock.now.hour, 0);
    EXPECT_EQ(engine.ReadReply("FLT"), CountedOut);
    clock.Advance(600);
    EXPECT_EQ(engine.ReadReply("FLT"), NoComms);
}

TEST_F(TransactionTest, TimeoutThatIsNotANumberEndsAtTheFirstUnansweredPoll)
{
    table[1].TimeoutSec = "x";
    engine.SendCommand("FLT?", step);
    clock.Advance(1);
    EXPECT_EQ(engine.ReadReply("FLT"), NoComms);
}

} // namespace
} // namespace kestro
