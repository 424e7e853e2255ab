// The main window against a simulated station behind a real pseudo-terminal:
// the summary's colours come from what the units say on the wire, and change
// when a fault is raised while the station runs.
#include "tests/app/sim_station_fixture.h"

namespace kestro {
namespace {

class StationTest : public test::SimStationTest {
protected:
    void SetUp() override { StartStation(); }
};

TEST_F(StationTest, SummaryColoursComeFromTheWire)
{
    Rounds(2);
    EXPECT_EQ(top->Table[1].EndColour, Colours::Lime);
    EXPECT_EQ(top->Table[1].ColourOf(Unit::Trans1), Colours::Lime);
    EXPECT_EQ(top->Table[2].EndColour, Colours::Red);
    EXPECT_EQ(top->Table[3].EndColour, Colours::Blue);
    EXPECT_EQ(top->Local[0].Color, Colours::Lime);
    EXPECT_EQ(top->Distant[0].Color, Colours::Red);

    EXPECT_EQ(port->station().Control("fault 0100 rx 1").rfind("OK", 0), 0u);
    Rounds(2);
    EXPECT_EQ(top->Table[1].ColourOf(Unit::Modem1), Colours::Red);
    EXPECT_EQ(top->Local[0].Color, Colours::Red);
}

} // namespace
} // namespace kestro
