#pragma once
// The main window polling a small simulated station behind a real pseudo-terminal
// (COM4): the fixture the end-to-end tests of the summary, the alarm journal and
// the northbound interface stand on. The main window runs on a fake clock that
// moves 50 ms a tick once the line has settled, so a silent unit's time-out costs
// twenty ticks and no real second.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/topmodule.h"
#include "sim/simulator_port.h"
#include "support/clock.h"
#include "tests/app/watched_comms.h"
#include "tests/common/guards.h"
#include "tests/common/scripted_dialogs.h"
#include "tests/common/temp_folder.h"

namespace kestro::test {

// Link 1: a 710 and an ORNA at the local end, a 450 in fault at the distant end;
// link 2: a 710 that never answers.
inline const char* const kSmallStation = R"({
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

class SimStationTest : public ::testing::Test {
protected:
    TempFolder folder;
    ScriptedDialogs dialogs;
    FakeClock clock;
    ScopedClock useClock{clock};
    ScopedEnv com4{"KESTRO_COM4"};
    std::unique_ptr<sim::SimulatorPort> port;
    std::unique_ptr<WatchedComms> comms;
    std::unique_ptr<TTopModule> top;

    // The station on the line and the main window set up for it, its port open;
    // the polling starts at the first tick.
    void StartStation(const char* json = kSmallStation, sim::PortOptions line = {0, 0})
    {
        clock.now = {2026, 12, 13, 8, 0, 0, 0};
        std::string error;
        auto station = sim::Station::FromJson(json, &error);
        ASSERT_TRUE(station) << error;
        port = std::make_unique<sim::SimulatorPort>(std::move(*station));
        ASSERT_TRUE(port->Start(line, &error)) << error;
        com4.Set(port->slavePath());
        comms = std::make_unique<WatchedComms>(dialogs);
        comms->Serial1.SetPort(4);
        comms->Serial1.SetActive(true);
        ASSERT_TRUE(comms->Serial1.Active());
        comms->Watch(*port);
        top = std::make_unique<TTopModule>(*comms, *comms, dialogs, "kestro");
        top->Table[1].Modem1Addr = "0100";
        top->Table[1].Trans1Addr = "0102";
        top->Table[2].Modem1Addr = "0104";
        top->Table[3].Modem1Addr = "0200";
        top->Table[3].TimeoutSec = "1";
        top->RecomputeSystemActive();
        top->Poll.Pending = PollState::Summary;
    }

    void TearDown() override
    {
        top.reset();
        comms.reset();
        port.reset();
    }

    // One tick of the main window, once the station has answered what was asked
    // (or stayed silent) and the answer is in.
    void Tick()
    {
        comms->WaitUntil();
        clock.Advance(50);
        top->Timer1Timer();
    }

    // Ticks until the polling has gone round the station the given number of times,
    // and record 1 of the last round has been read too.
    void Rounds(int n, int limitTicks = 4000)
    {
        int ticks = 0, wraps = 0, last = top->Engine.CurrentDevice;
        while (wraps < n && ticks++ < limitTicks) {
            Tick();
            const int cur = top->Engine.CurrentDevice;
            if (cur == 1 && last != 1) ++wraps;
            last = cur;
        }
        ASSERT_GE(wraps, n) << "the polling did not go round";
        while (top->Engine.CurrentDevice == 1 && ticks++ < limitTicks) Tick();
    }
};

} // namespace kestro::test
