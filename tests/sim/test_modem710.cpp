// The simulated 710's own vocabulary: memories, drop and insert, reference,
// circuit ID, switchover, buffer centring and the configuration-changed flag.
#include "support/text.h"
#include "tests/sim/sim_fixture.h"

namespace kestro::simtest {
using kestro::At;
using kestro::Range;
namespace {

TEST_F(SimLine, The710ReportsAChangeOnceThroughItsFaultWord)
{
    // TPL echoes the value it took, which then shows at answer positions 25 to 28 of the
    // configuration; the change also sets the last fault character.
    EXPECT_EQ(Answer("<0001/TPL=05.0"), "=05.0");
    // Reading the configuration leaves the report for the fault query.
    EXPECT_EQ(Range(Answer("<0001/MGC?"), 25, 28), "05.0");
    // Only the first fault query reports the change; reading it clears the flag.
    EXPECT_EQ(Answer("<0001/FLT?"), "=000001");
    EXPECT_EQ(Answer("<0001/FLT?"), "=000000");
    EXPECT_EQ(Answer("<0001/RCB="), "=");
    EXPECT_EQ(Answer("<0001/FLT?"), "=000000"); // centring the buffer changes nothing
}

TEST_F(SimLine, The710StoresAndLoadsConfigurationMemories)
{
    EXPECT_EQ(Answer("<0001/MGC?3"), "*");
    EXPECT_EQ(Answer("<0001/CLD=3"), "*"); // an empty location is refused
    // CST copies the live settings into location 3, so afterwards MGC?3 and DNI?3 read the same as
    // the queries without a location.
    EXPECT_EQ(Answer("<0001/CST=3"), "=");
    const std::string stored = Answer("<0001/MGC?3");
    EXPECT_EQ(stored, Answer("<0001/MGC?"));
    EXPECT_EQ(Answer("<0001/DNI?3"), Answer("<0001/DNI?"));
    EXPECT_EQ(Answer("<0001/TFQ=080.0000"), "=080.0000");
    // Clears the flag raised by TFQ, so the flag seen after CLD comes from the load alone.
    Answer("<0001/FLT?");
    EXPECT_EQ(Answer("<0001/CLD=3"), "=");
    EXPECT_EQ(Answer("<0001/MGC?"), stored);
    EXPECT_EQ(Answer("<0001/FLT?"), "=000001");
    // "?" marks a malformed location, whereas the "*" above refuses a well-formed one.
    EXPECT_EQ(Answer("<0001/CST=X"), "?");
}

TEST_F(SimLine, The710DropAndInsert)
{
    // 51 characters, read back with "=" in front: character 25, the "3", is answer position 26,
    // and character 50, the first closing "1", is position 51.
    const std::string dni = "12A" + std::string(21, '0') + "3" + "V" + std::string(23, '0') + "1" + "1";
    EXPECT_EQ(Answer("<0001/DNI=" + dni), "=" + dni);
    EXPECT_EQ(Answer("<0001/DNI?"), "=" + dni);
    // DTY and ITY each rewrite one character of that string.
    EXPECT_EQ(Answer("<0001/DTY=2"), "=2");
    EXPECT_EQ(At(Answer("<0001/DNI?"), 26), '2');
    EXPECT_EQ(Answer("<0001/ITY=0"), "=0");
    EXPECT_EQ(At(Answer("<0001/DNI?"), 51), '0');
    EXPECT_EQ(Answer("<0001/DNI=" + dni.substr(1)), "?"); // 50 characters
    EXPECT_EQ(Answer("<0001/DNI=W" + dni.substr(1)), "?"); // no timeslot 32
    EXPECT_EQ(Answer("<0001/TTA=1"), "=1");
    EXPECT_EQ(At(Answer("<0001/MGC?"), 96), '1');
    EXPECT_EQ(Answer("<0001/RTE=1"), "=1");
    EXPECT_EQ(At(Answer("<0001/MGC?"), 95), '1');
    // 0002 has no drop and insert fitted.
    EXPECT_EQ(Answer("<0002/DNI?"), "*");
    EXPECT_EQ(Answer("<0002/DTY=1"), "*");
}

TEST_F(SimLine, The710ReferenceCircuitIdAndEscTypes)
{
    EXPECT_EQ(Answer("<0001/REF?"), "=00010.000U");
    EXPECT_EQ(Answer("<0001/REF=00005.000B"), "=00005.000B");
    EXPECT_EQ(Answer("<0001/REF?"), "=00005.000B");
    // REF checks both the figure and the closing letter; either one alone can reject.
    EXPECT_EQ(Answer("<0001/REF=00025.000B"), "?");
    EXPECT_EQ(Answer("<0001/REF=00005.000X"), "?");
    const std::string cid = "LAGOS-ABUJA E1 TRUNK 1 SPARE CIRCUIT 123";
    // The 710's full circuit-ID width; one more character is rejected.
    ASSERT_EQ(cid.size(), 40u);
    EXPECT_EQ(Answer("<0001/CID=" + cid), "=" + cid);
    EXPECT_EQ(Answer("<0001/CID?"), "=" + cid);
    EXPECT_EQ(Answer("<0001/CID=" + cid + "X"), "?");
    // Positions 116 and 117 stay "xx" until TET is set.
    EXPECT_EQ(Range(Answer("<0001/MGC?"), 116, 117), "xx");
    EXPECT_EQ(Answer("<0001/TET=1"), "=1");
    EXPECT_EQ(Range(Answer("<0001/MGC?"), 116, 117), "10");
    EXPECT_EQ(Answer("<0001/TVL=-2+4"), "=-2+4");
    EXPECT_EQ(Answer("<0001/APP=014.53"), "=014.53");
    EXPECT_EQ(Answer("<0001/TBA=0122"), "=0122");
    EXPECT_EQ(Answer("<0001/MSK=110011"), "=110011");
    EXPECT_EQ(Answer("<0001/LNB=1"), "=1");
    EXPECT_EQ(Answer("<0001/LNB?"), "=1");
}

TEST_F(SimLine, The710SwitchoverHandsTrafficToItsPartner)
{
    EXPECT_EQ(Answer("<0002/FSW="), "*"); // the off-line unit cannot
    EXPECT_EQ(Answer("<0005/FSW="), "*"); // nor a unit without a partner
    // From the on-line unit, FSW= passes the on-line state to 0002, which can then pass it back.
    EXPECT_EQ(Answer("<0001/FSW="), "=");
    EXPECT_EQ(Answer("<0001/RED?"), "=0");
    EXPECT_EQ(Answer("<0002/RED?"), "=1");
    EXPECT_EQ(Answer("<0002/FSW="), "=");
    EXPECT_EQ(Answer("<0001/RED?"), "=1");
}

TEST_F(SimLine, The710InLocalModeRefusesItsOwnSettingsToo)
{
    // In local mode CST and FSW are refused with "*", while LRS=1 is still accepted to return the
    // unit.
    EXPECT_EQ(Answer("<0001/LRS=0"), "=0");
    EXPECT_EQ(Answer("<0001/CST=1"), "*");
    EXPECT_EQ(Answer("<0001/FSW="), "*");
    EXPECT_EQ(Answer("<0001/REF?"), "=00010.000U"); // queries still answered
    EXPECT_EQ(Answer("<0001/LRS=1"), "=1");
}

} // namespace
} // namespace kestro::simtest
