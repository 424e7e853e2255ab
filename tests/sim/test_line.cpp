// The line itself: pacing at the baud rate, the turnaround, and the satellite
// path that decides whether a distant unit can answer.
#include "support/text.h"
#include "tests/sim/sim_fixture.h"

#include <chrono>
#include <string>
#include <thread>

namespace kestro::simtest {
namespace {

using Ms = std::chrono::duration<double, std::milli>;

TEST_F(SimLine, RepliesArePacedAtTheBaudRateAfterTheTurnaround)
{
    StartWith(TestStation(), {9600, 100});
    // The maintenance readings: ">0003/CMS=" + 80 characters + CR LF = 92
    // characters, ten bits each at 9600 baud: 95.8 ms on the line.
    const auto t0 = std::chrono::steady_clock::now();
    const std::string reply = Ask("<0003/CMS?", 5000);
    const double elapsed = Ms(std::chrono::steady_clock::now() - t0).count();
    ASSERT_EQ(reply.size(), 92u);
    const double line = 92 * 10 * 1000.0 / 9600;
    EXPECT_GE(elapsed, 100 + line * 0.9);
    EXPECT_LE(elapsed, 100 + line + 1500); // a busy machine may be late, never early
}

// How fast the unpaced line answers is measured by bench/sim_line.
TEST_F(SimLine, UnpacedLineAnswersEveryQuestionInTurn)
{
    // The port counts a reply just after its last character has left, which the
    // client may already have read.
    auto settled = [this](long n) {
        for (int i = 0; i < 300 && port_->CommandsSettled() < n; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return port_->CommandsSettled();
    };
    for (int i = 0; i < 50; ++i) ASSERT_EQ(Ask("<0001/FLT?"), ">0001/FLT=000000\r\n") << i;
    EXPECT_EQ(port_->CommandsReceived(), 50);
    EXPECT_EQ(settled(50), 50);
    EXPECT_EQ(port_->RepliesSent(), 50);
    // A unit that stays silent settles its command without a reply.
    Control("carrier 0005 off");
    ExpectSilence("<0005/FLT?");
    EXPECT_EQ(port_->CommandsReceived(), 52);
    EXPECT_EQ(settled(52), 52);
    EXPECT_EQ(port_->RepliesSent(), 51);
}

TEST_F(SimLine, DistantUnitsAnswerOnlyOverLiveCarriers)
{
    // Link 1: local modems 0001/0002, distant modem 0005, distant ORNA 0006.
    EXPECT_EQ(Answer("<0005/FLT?"), "=000000");
    EXPECT_EQ(Answer("<0006/SFS?"), "=0");

    // Both local carriers off: nothing reaches the distant end, so nothing is done there.
    EXPECT_EQ(Answer("<0001/TXO=0"), "=0");
    EXPECT_EQ(Answer("<0002/TXO=0"), "=0");
    ExpectSilence("<0005/FLT?");
    ExpectSilence("<0005/TXO=0");
    ExpectSilence("<0006/SFS?");
    EXPECT_EQ(Answer("<0002/TXO=1"), "=1"); // either local carrier will do
    EXPECT_EQ(Answer("<0005/TXO?"), "=1");   // the "TXO=0" above never arrived

    // The distant modem's own carrier off: it hears commands but its answers are lost,
    // and the transceiver behind it goes quiet too...
    Control("carrier 0005 off");
    ExpectSilence("<0005/EID?");
    ExpectSilence("<0006/SFS?");
    // ... until "turn on RF": the command is carried out and its answer gets back.
    EXPECT_EQ(Ask("<0005/TXO=1"), ">0005/TXO=1\r\n");
    EXPECT_EQ(Answer("<0005/EID?"), "=0710000000");
    EXPECT_EQ(Answer("<0006/SFS?"), "=0");
    EXPECT_EQ(Answer("<0005/FLT?"), "=000001"); // the carrier is part of its configuration

    // A distant modem told to drop its own carrier obeys and falls silent.
    client_->Send("<0005/TXO=0\r");
    ExpectSilence("<0005/FLT?");
}

TEST_F(SimLine, LineSurvivesTheProgramClosingAndReopeningIt)
{
    client_.reset();
    client_ = std::make_unique<LineClient>(port_->slavePath());
    EXPECT_EQ(Ask("<0001/RED?"), ">0001/RED=1\r\n");
    port_->Stop();
    port_->Stop(); // harmless
    EXPECT_FALSE(port_->Running());
}

TEST(SimulatorPort, ControlWhileAnswering)
{
    sim::SimulatorPort port(TestStation());
    ASSERT_TRUE(port.Start({0, 0}));
    LineClient client(port.slavePath());
    std::thread control([&] {
        for (int i = 0; i < 200; ++i) port.station().Control(i % 2 ? "fault 0001 rx 1" : "clear 0001");
    });
    for (int i = 0; i < 100; ++i) {
        const std::string r = client.Ask("<0001/FLT?");
        EXPECT_TRUE(r == ">0001/FLT=000000\r\n" || r == ">0001/FLT=001000\r\n") << r;
    }
    control.join();
}

TEST(SimulatorPort, ReportsWhatStopsItStarting)
{
    sim::SimulatorPort port(TestStation());
    std::string error;
    EXPECT_FALSE(port.StartOnDevice("/nonexistent/ttyS9", {9600, 0}, &error));
    EXPECT_NE(error.find("/nonexistent/ttyS9"), std::string::npos);
    EXPECT_FALSE(port.StartOnDevice("/dev/null", {9600, 0}, &error));
    EXPECT_NE(error.find("not a serial device"), std::string::npos);
    EXPECT_FALSE(port.StartOnDevice("/dev/null", {12345, 0}, &error));
    EXPECT_NE(error.find("12345"), std::string::npos);
    ASSERT_TRUE(port.Start({0, 0}, &error)) << error;
    EXPECT_FALSE(port.Start({0, 0}, &error));
}

} // namespace
} // namespace kestro::simtest
