// The transaction engine: framing, reply matching, refusals and time-outs; and
// the line's one arbiter below every sender.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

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

// Two senders on one line (the polling and the background watch, say): whoever
// asks while the other's reply is awaited is told to wait, and nothing of it is
// written or changed; the line is free again once the reply, the time-out or the
// sender's going away ends the command.
TEST_F(TransactionTest, TheLineIsTheSendersWhoseReplyIsAwaitedUntilThatCommandEnds)
{
    TransactionEngine other{link, table};
    other.CurrentDevice = 1;
    other.CurrentAddress = "0002";
    const auto ends = std::vector<std::pair<const char*, std::function<void()>>>{
        {"answered", [&] { link.Reply("0001", "FLT=0000"); EXPECT_EQ(engine.ReadReply("FLT"), "=0000"); }},
        {"refused", [&] { link.Reply("0001", "FLT*"); EXPECT_EQ(engine.ReadReply("FLT"), NotPermitted); }},
        {"timed out", [&] { clock.Advance(2001); EXPECT_EQ(engine.ReadReply("FLT"), NoComms); }},
    };
    for (const auto& [how, end] : ends) {
        SCOPED_TRACE(how);
        link.sent.clear();
        ASSERT_TRUE(engine.SendCommand("FLT?", step));
        EXPECT_TRUE(link.CommandOutstanding());
        EXPECT_FALSE(other.MayWrite());
        int otherStep = 7;
        EXPECT_FALSE(other.SendCommand("FLT?", otherStep));
        EXPECT_EQ(link.sent.size(), 1u) << "nothing written for the sender told to wait";
        EXPECT_EQ(otherStep, 7);
        EXPECT_FALSE(other.Busy);
        // A reply for the other's unit does not end the command on the line.
        link.Reply("0002", "FLT=0000");
        EXPECT_EQ(engine.ReadReply("FLT"), CountedOut);
        EXPECT_FALSE(other.MayWrite());
        end();
        EXPECT_FALSE(link.CommandOutstanding());
        ASSERT_TRUE(other.SendCommand("FLT?", otherStep));
        EXPECT_EQ(link.LastSent(), "<0002/FLT?");
        EXPECT_FALSE(engine.MayWrite()) << "and now the first waits";
        link.Reply("0002", "FLT=0000");
        EXPECT_EQ(other.ReadReply("FLT"), "=0000");
    }

    // A sender that goes away with its command on the line leaves the line free.
    {
        TransactionEngine gone{link, table};
        gone.CurrentAddress = "0003";
        int s = 0;
        ASSERT_TRUE(gone.SendCommand("FLT?", s));
        EXPECT_FALSE(engine.MayWrite());
    }
    EXPECT_TRUE(engine.MayWrite());

    // A command the program's own senders did not write holds the line as well.
    link.SetCommandOutstanding(true);
    EXPECT_FALSE(engine.SendCommand("FLT?", step));
    link.SetCommandOutstanding(false);
    EXPECT_TRUE(engine.SendCommand("FLT?", step));
}

} // namespace
} // namespace kestro
