// The main window against a simulated station behind a real pseudo-terminal:
// the summary's colours come from what the units say on the wire, and change
// when a fault is raised while the station runs.
#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

#include "app/topmodule.h"
#include "sim/simulator_port.h"
#include "tests/common/scripted_dialogs.h"
#include "tests/common/temp_folder.h"

namespace kestro {
namespace {

const char* const kStation = R"({
  "name": "four units",
  "links": [
    {"local": {"modems": ["0100"], "transceivers": ["0102"]}, "distant": {"modems": ["0104"]}},
    {"local": {"modems": ["0200"]}, "distant": {}}
  ],
  "units": [
    {"address": "0100", "model": "710"},
    {"address": "0102", "model": "ORNA"},
    {"address": "0104", "model": "450", "fault": {"unit": "2"}},
    {"address": "0200", "model": "710", "inject": {"silent": true}}
  ]
})";

class StationTest : public ::testing::Test {
protected:
    test::TempFolder folder;
    test::ScriptedDialogs dialogs;
    std::unique_ptr<sim::SimulatorPort> port;
    std::unique_ptr<TSerialComms> comms;
    std::unique_ptr<TTopModule> top;

    void SetUp() override
    {
        std::string error;
        auto station = sim::Station::FromJson(kStation, &error);
        ASSERT_TRUE(station) << error;
        port = std::make_unique<sim::SimulatorPort>(std::move(*station));
        ASSERT_TRUE(port->Start({0, 0}, &error)) << error;
        ::setenv("KESTRO_COM4", port->slavePath().c_str(), 1);
        comms = std::make_unique<TSerialComms>(dialogs);
        comms->Serial1.SetPort(4);
        comms->Serial1.SetActive(true);
        ASSERT_TRUE(comms->Serial1.Active());
        top = std::make_unique<TTopModule>(*comms, *comms, dialogs, "kestro");
        top->Table[1].Modem1Addr = "0100";
        top->Table[1].Trans1Addr = "0102";
        top->Table[2].Modem1Addr = "0104";
        top->Table[3].Modem1Addr = "0200";
        top->Table[3].TimeoutSec = "1";
        top->RecomputeSystemActive();
        top->PendingState = "SUMSTATUSA";
    }
    void TearDown() override
    {
        top.reset();
        comms.reset();
        port.reset();
        ::unsetenv("KESTRO_COM4");
    }

    // Ticks (faster than the real 50 ms: the station answers at once) until the
    // polling has gone round the station the given number of times.
    void Rounds(int n)
    {
        QElapsedTimer t;
        t.start();
        int wraps = 0, last = top->Engine.CurrentDevice;
        auto tick = [&] {
            top->Timer1Timer();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            ::usleep(2000);
        };
        while (wraps < n && t.elapsed() < 15000) {
            tick();
            const int cur = top->Engine.CurrentDevice;
            if (cur == 1 && last != 1) ++wraps;
            last = cur;
        }
        ASSERT_GE(wraps, n) << "the polling did not go round";
        // Let record 1 of the last round be read too.
        while (top->Engine.CurrentDevice == 1 && t.elapsed() < 15000) tick();
    }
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
