// Faults in the units' fault words and faults of their communication, injected
// from the station file or at run time.
#include "support/text.h"
#include "tests/sim/sim_fixture.h"

#include <chrono>
#include <string>
#include <vector>

namespace kestro::simtest {
namespace {

// One row of the fault table: a control line that sets a fault or alarm, the line query that reads
// it back, and the value part the query must return, as the fixture's Answer cuts it out (for
// example "=200000").
struct FaultCase {
    const char* control;
    const char* query;
    const char* answer;
};

// Fault codes land where the program reads each group.
const FaultCase kFaultCodes[] = {
    {"fault 0001 unit 2", "<0001/FLT?", "=200000"},
    {"fault 0001 tx 1", "<0001/FLT?", "=010000"},
    {"fault 0001 rx 7", "<0001/FLT?", "=007000"},
    {"fault 0001 onet 3", "<0001/FLT?", "=000300"},
    {"fault 0001 config 1", "<0001/FLT?", "=000001"},
    {"fault 0010 rx 1", "<0010/FLT?", "=00100"},
    {"fault 0010 config 1", "<0010/FLT?", "=00001"},
    {"fault 0012 unit a", "<0012/FLT?", "=A000"},
    {"fault 0012 config 1", "<0012/FLT?", "=0001"},
    {"fault 0015 comms 1", "<0015/FLT?", "=1000000000000"},
    {"fault 0015 13 1", "<0015/FLT?", "=0000000000001"},
    {"fault 0003 sfs 2", "<0003/SFS?", "=2"},
    {"fault 0014 sfs 1", "<0014/SFS?", "=1"},
    {"alarm 0003 12 on", "<0003/CAS?", "=000000000001000000"},
    {"alarm 0003 12 on", "<0003/SFS?", "=1"},
};

TEST_F(SimLine, FaultCodesAppearInTheirGroup)
{
    // Each row is checked against the station as loaded, because the loop clears the row's unit
    // afterwards; without that, the codes of earlier rows would add up in later answers.
    for (const auto& c : kFaultCodes) {
        EXPECT_EQ(Control(c.control).substr(0, 2), "OK") << c.control;
        EXPECT_EQ(Answer(c.query), c.answer) << c.control;
        // Builds "clear ADDR" from the control line: Pos finds the blank after the verb and Mid
        // takes the four characters that follow, so "fault 0001 unit 2" gives "clear 0001". This
        // relies on every address being four characters.
        Control(std::string("clear ") + Mid(c.control, Pos(" ", c.control) + 1, 4));
    }
    // After the loop, each group that was touched reads zero again, which shows that clear undid
    // both the fault codes and the ORNA alarm.
    EXPECT_EQ(Answer("<0001/FLT?"), "=000000");
    EXPECT_EQ(Answer("<0003/SFS?"), "=0");
    EXPECT_EQ(Answer("<0003/CAS?"), "=000000000000000000");
}

TEST_F(SimLine, RaisingAndClearingATrafficFaultIsLogged)
{
    // Raising and then lowering one receive fault leaves two log records: the fault starting at
    // position 3 of the RNE answer and its clearing sixteen characters later, at 19.
    Control("fault 0001 rx 1");
    Control("fault 0001 rx 0");
    const std::string log = Answer("<0001/RNE?");
    // Receive traffic is event group 2.
    EXPECT_EQ(Mid(log, 3, 3), "F21");
    EXPECT_EQ(Mid(log, 19, 3), "C21");
    // An ORNA alarm also shows as text in that unit's LNA answer.
    Control("alarm 0003 3 on");
    EXPECT_EQ(Mid(Answer("<0003/LNA?"), 3, 13), "F 12V        ");
}

TEST_F(SimLine, BadControlCommandsSayWhatIsWrong)
{
    // Each line is wrong in one way: an unknown address, group or verb, a missing or out-of-range
    // code or number, or a command the model does not support. Only the "ERROR:" prefix is
    // checked.
    const char* bad[] = {
        "fault 9999 rx 1", "fault 0001 bogus 1", "fault 0010 onet 1", "fault 0001 rx", "fault 0001 rx 12",
        "fault abc rx 1",  "alarm 0001 3 on",    "alarm 0003 19 on",  "alarm 0003 3 maybe", "online 0010",
        "carrier 0003 on", "garble 0001 2",      "noise 0001 -1",     "slow 0001 fast",     "refuse 0001 FLTX",
        "event 0014 X",    "stat 0012 09.110.21E7042", "frobnicate 0001", "set 0001",    "ask 0001 F",
    };
    for (const char* c : bad) EXPECT_EQ(Control(c).substr(0, 6), "ERROR:") << c;
    EXPECT_NE(Control("help").find("fault ADDR GROUP CODE"), std::string::npos);
    // An empty control line gets an empty reply, not an error.
    EXPECT_EQ(Control(""), "");
}

TEST_F(SimLine, ControlChannelChangesTheStationWhileItRuns)
{
    // Putting 0002 on line takes the role from 0001, so RED flips on both units of the pair.
    EXPECT_EQ(Control("online 0002").substr(0, 2), "OK");
    EXPECT_EQ(Answer("<0002/RED?"), "=1");
    EXPECT_EQ(Answer("<0001/RED?"), "=0");
    // A value set from the control channel marks a configuration change in the fault word, just as
    // a setting over the line does.
    EXPECT_EQ(Control("set 0010 TXO 0"), "OK >0010/TXO=0");
    EXPECT_EQ(Answer("<0010/FLT?"), "=00001"); // as if it came over the line
    EXPECT_EQ(Control("ask 0012 EID?"), "OK >0012/EID=0410100000");
    // When the unit answers "?", ask reports REFUSED along with the unit's raw reply.
    EXPECT_EQ(Control("ask 0012 TXO=7"), "REFUSED >0012/TXO?");
    EXPECT_NE(Control("list").find("0015  switch"), std::string::npos);
    EXPECT_NE(Control("show 0005").find("via 0001 0002"), std::string::npos);
    // Reset puts everything back as loaded.
    Control("fault 0001 unit 1");
    Control("silent 0003 on");
    // Reset drops the injected fault, the silent flag and the earlier online change.
    EXPECT_EQ(Control("reset"), "OK station reset");
    EXPECT_EQ(Answer("<0001/FLT?"), "=000000");
    EXPECT_EQ(Answer("<0001/RED?"), "=1");
    EXPECT_EQ(Answer("<0003/SFS?"), "=0");
}

TEST_F(SimLine, SilentUnitNeverAnswersUntilToldTo)
{
    Control("silent 0003 on");
    // If 0003 answered at all, its reply would be read before 0001's RED answer and the check
    // would fail.
    ExpectSilence("<0003/SFS?");
    ExpectSilence("<0003/RET?");
    Control("silent 0003 off");
    EXPECT_EQ(Answer("<0003/SFS?"), "=0");
}

TEST_F(SimLine, RefusedAndRejectedCommands)
{
    Control("refuse 0001 FLT");
    // A refused mnemonic answers "*" instead of "=value"; the unit's other mnemonics are
    // unaffected.
    EXPECT_EQ(Ask("<0001/FLT?"), ">0001/FLT*\r\n");
    EXPECT_EQ(Ask("<0001/EID?"), ">0001/EID=1710231100\r\n");
    // A trailing "?" switches the refusal to the rejected form.
    Control("refuse 0001 FLT ?");
    EXPECT_EQ(Ask("<0001/FLT?"), ">0001/FLT?\r\n");
    Control("refuse 0001 TXO");
    EXPECT_EQ(Ask("<0001/TXO=0"), ">0001/TXO*\r\n");
    // A refusal covers both the query and the setting of the mnemonic.
    EXPECT_EQ(Answer("<0001/TXO?"), "*");
    Control("refuse 0001 TXO off");
    EXPECT_EQ(Answer("<0001/TXO?"), "=1"); // the refused setting was not carried out
    Control("heal 0001");
    EXPECT_EQ(Answer("<0001/FLT?"), "=000000");
}

TEST_F(SimLine, GarbledWrongAndNoisyReplies)
{
    // At rate 1 every reply is garbled, but its framing survives: the same length, the leading '>'
    // and the closing CR LF.
    const std::string clean = Ask("<0001/EID?");
    Control("garble 0001 1");
    const std::string garbled = Ask("<0001/EID?");
    EXPECT_NE(garbled, clean);
    EXPECT_EQ(garbled.size(), clean.size());
    EXPECT_EQ(garbled.front(), '>');
    EXPECT_EQ(garbled.substr(garbled.size() - 2), "\r\n");
    Control("heal 0001");

    Control("wrongaddr 0001 1");
    // With the wrong-address and wrong-mnemonic faults at rate 1, the value is kept but the reply
    // names another address or another mnemonic.
    EXPECT_EQ(Ask("<0001/FLT?"), ">0002/FLT=000000\r\n");
    Control("heal 0001");
    Control("wrongmne 0001 1");
    EXPECT_EQ(Ask("<0001/FLT?"), ">0001/RED=000000\r\n");
    EXPECT_EQ(Ask("<0001/EID?"), ">0001/FLT=1710231100\r\n");
    Control("heal 0001");

    Control("noise 0001 6");
    const std::string noisy = Ask("<0001/FLT?");
    // "noise 0001 6" puts six junk characters before the 18-character reply. The junk never
    // contains '>' or LF, so it cannot be mistaken for the start or end of a reply.
    ASSERT_EQ(noisy.size(), 6u + 18);
    EXPECT_EQ(noisy.substr(6), ">0001/FLT=000000\r\n");
    EXPECT_EQ(noisy.substr(0, 6).find_first_of(">\n"), std::string::npos);
}

TEST_F(SimLine, SlowUnitAnswersLate)
{
    Control("slow 0003 300");
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(Answer("<0003/SFS?"), "=0");
    // 290 rather than 300 ms leaves room for clock granularity.
    EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(290));
}

TEST(StationFile, InjectedFaultsFromTheFile)
{
    const char* json = R"({"units": [
        {"address": "0001", "model": "710", "fault": {"rx": "1"},
         "inject": {"refuse": ["MGC"], "reject": ["CID"], "noise": 2}},
        {"address": "0002", "model": "ORNA", "alarms": [12], "inject": {"silent": true}},
        {"address": "0003", "model": "450", "fault": "20000", "inject": {"wrongAddress": 1}}]})";
    std::string error;
    auto s = sim::Station::FromJson(json, &error);
    ASSERT_TRUE(s) << error;
    // The station is used without a port, so Exchange returns the raw bytes. Unit 0001's file
    // noise of 2 puts two junk bytes first, hence substr(2).
    auto reply = [&](const char* cmd) { return s->Exchange(cmd).bytes; };
    EXPECT_EQ(reply("<0001/FLT?").substr(2), ">0001/FLT=001000\r\n");
    EXPECT_EQ(reply("<0001/MGC?").substr(2), ">0001/MGC*\r\n");
    EXPECT_EQ(reply("<0001/CID?").substr(2), ">0001/CID?\r\n");
    // Faults loaded from the file do not appear as new events.
    EXPECT_EQ(reply("<0001/NUE?").substr(2), ">0001/NUE=000\r\n"); // faults present at start are not news
    // A unit made silent in the file returns no bytes at all.
    EXPECT_EQ(reply("<0002/SFS?"), "");
    s->Control("silent 0002 off");
    EXPECT_EQ(reply("<0002/SFS?"), ">0002/SFS=1\r\n");
    EXPECT_EQ(reply("<0003/FLT?"), ">0004/FLT=20000\r\n");
}

TEST(Determinism, SameSeedSameLine)
{
    // Each run builds a fresh station, seeds it, turns on three random faults and records 80
    // exchanges. The same seed must repeat every byte, and a different seed must change at least
    // one.
    auto run = [](std::uint64_t seed) {
        sim::Station s = TestStation();
        s.SetSeed(seed);
        s.Control("garble 0001 0.5");
        s.Control("noise 0001 3");
        s.Control("wrongaddr 0001 0.2");
        std::vector<std::string> out;
        for (int i = 0; i < 40; ++i) {
            out.push_back(s.Exchange("<0001/FLT?").bytes);
            out.push_back(s.Exchange("<0003/CMS?").bytes); // readings wander by the seed too
        }
        return out;
    };
    EXPECT_EQ(run(42), run(42));
    EXPECT_NE(run(42), run(43));
    // The control channel's seed command starts the sequence again.
    sim::Station s = TestStation();
    s.Control("garble 0001 0.5");
    // Reseeding in mid-run restarts the random sequence, so the next two garbled replies repeat
    // exactly.
    s.Control("seed 9");
    const std::string a = s.Exchange("<0001/EID?").bytes + s.Exchange("<0001/EID?").bytes;
    s.Control("seed 9");
    EXPECT_EQ(s.Exchange("<0001/EID?").bytes + s.Exchange("<0001/EID?").bytes, a);
}

} // namespace
} // namespace kestro::simtest
