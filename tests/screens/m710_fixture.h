#pragma once
// A 710 screen on a fake clock and a scripted link, with the unit's answers
// written from the reply layouts, and helpers that run its step timer the way
// the program does.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "protocol/modem_models.h"
#include "screens/modem710/modem710.h"
#include "support/clock.h"
#include "support/support6.h"
#include "tests/common/scripted_dialogs.h"
#include "tests/common/temp_folder.h"
#include "tests/screens/screen_fixture.h"

namespace kestro::test {

// A configuration body ("MGC?" after "="), put together field by field.
inline std::string M710Body()
{
    std::string b;
    b += "070.0000";  // 1-8 Tx frequency
    b += "02048.000"; // 9-17 Tx data rate
    b += "1";         // 18 FEC type: Viterbi
    b += "0";         // 19 Reed-Solomon: normal
    b += "1";         // 20 rate 3/4
    b += "1";         // 21 QPSK
    b += "0";         // 22 spectrum normal
    b += "1";         // 23 scrambler on
    b += "10.0";      // 24-27 power -10 dBm
    b += "0";         // 28 AUPC disabled
    b += "0";         // 29 no action at max power
    b += "1";         // 30 maximum power on unlock
    b += "6.0";       // 31-33 target Eb/No
    b += "3";         // 34 max increase 3 dB
    b += "0";         // 35 Tx clock internal
    b += "1";         // 36 carrier on
    b += "1";         // 37 interface V.35
    b += "3";         // 38 HDB3
    b += "0";         // 39 framing none
    b += "7";         // 40 75 ohm
    b += "071.5000";  // 41-48 Rx frequency
    b += "01024.000"; // 49-57 Rx data rate
    b += "1";         // 58 Viterbi
    b += "0";         // 59
    b += "1";         // 60 rate 3/4
    b += "1";         // 61 QPSK
    b += "0";         // 62
    b += "1";         // 63 de-scrambler on
    b += "30";        // 64-65 sweep
    b += "1";         // 66 Rx clock Tx terrestrial
    b += "04.0";      // 67-70 Eb/No alarm
    b += "04096";     // 71-75 buffer
    b += "1";         // 76 V.35
    b += "3";         // 77 HDB3
    b += "0";         // 78 framing none
    b += "5";         // 79 50 ohm
    b += "0";         // 80 PAXEL idle
    b += "0020";      // 81-84 slave address
    b += "0";         // 85 test mode normal
    b += "100011";    // 86-91 masks: Tx AIS, (Rx AIS, buffer, unused) Rx AGC, Eb/No
    b += "0";         // 92 unused
    b += "3";         // 93 statistics every 30 minutes
    b += "1";         // 94 insert alarm enabled
    b += "0";         // 95 drop alarm
    b += "0";         // 96 ODU
    b += "0120";      // 97-100 Tx backward alarms
    b += "1000";      // 101-104 Rx backward alarms
    b += "-2+4";      // 105-108 Tx volumes
    b += "+0+6";      // 109-112 Rx volumes
    b += "00";        // 113-114 unused
    b += "01";        // 115-116 ESC types
    return b;
}

// A D+I text: drop channels 1-3 on timeslots 1, 2, 10 (A); insert channel 1 on
// 31 (V); drop type E1-CAS, insert type T1-D4, loop off.
inline std::string M710Dni()
{
    std::string t = "12A" + std::string(21, '0') + "3" + "V" + std::string(23, '0') + "0" + "0";
    return t;
}

// A remote local-end 710 with D+I, no faults, on line.
inline std::map<std::string, std::string> M710Answers()
{
    return {
        {"LRS?", "=1"},
        {"CID?", "=LAGOS-ABUJA 2M" + std::string(25, ' ')},
        {"SWR?", "=1.20    "},
        {"SNO?", "=000012345"},
        {"NUE?", "=012"},
        {"NUS?", "=003"},
        {"FLT?", "=000000"},
        {"EBN?", "=07.3"},
        {"RFO?", "=+01.2"},
        {"BER?", "=1.5E7"},
        {"BFS?", "=50"},
        {"RED?", "=1"},
        {"RSL?", "=-45.0 dBm    "},
        {"TMP?", "=038"},
        {"TXO?", "=1"},
        {"REB?", "=09.1"},
        {"PLI?", "=0.0"},
        {"REF?", "=00010.000U"},
        {"DNI?", "=" + M710Dni()},
        {"MGC?", "=" + M710Body()},
        // Tx max, Tx min, Rx max, Rx min
        {"DRL?", "=20000.000000002.4008448.000000004.800"},
        {"ESA?", "=0030"},
        {"DAY?", "=140324"},
        {"TIM?", "=101500"},
    };
}

class M710Fixture : public ScreenFixture<TDetail710> {
protected:
    int changes = 0; // configuration-changed reports to the main window
    std::vector<ChangeRecord> told; // the record of changes the screen kept

    void SetUp() override
    {
        ScreenFixture::SetUp();
        link.answers = M710Answers();
        TDetail710::DataFileName().clear();
    }
    void TearDown() override { UseModemModel(0); }

    // identity: "EID?" text; device 3 is a local end, 4 a distant end, 42 and 44
    // the redundant modems beside the switches. The main window calls a unit
    // distant when its record is a link's even one (2..40).
    UnitSite Site(const std::string& identity = "1710213100", int device = 3)
    {
        UnitSite s = MakeSite("LAGOS-1", device % 2 == 0 && device <= 40);
        s.identity = identity;
        s.deviceNumber = device;
        s.configChanged = [this] { ++changes; };
        s.changeMade = [this](const ChangeRecord& c) { told.push_back(c); };
        return s;
    }

    void Open(UnitSite site) { OpenAt("Modem 1, Local end", "0001", std::move(site)); }
    void Open() { Open(Site()); }

    // Opens the screen and runs one whole pass of the status loop.
    void OpenAndPoll(UnitSite site)
    {
        Open(std::move(site));
        ASSERT_TRUE(RunUntil([&] { return link.Count("PLI?") > 0 && !screen->Busy; }));
    }
    void OpenAndPoll() { OpenAndPoll(Site()); }
    // Runs until a change has been asked about (if it is to be), answered and
    // sent, and the panel is idle again.
    bool Settle()
    {
        return RunUntil([&] { return !screen->ConfirmPending && screen->PendingState.empty(); }) &&
               RunToIdle(TDetail710::ConfigIdle);
    }
    void ShowConfiguration()
    {
        screen->BtnConfigModClick();
        ASSERT_TRUE(RunUntil([&] { return screen->PendingState.empty(); }));
        ASSERT_TRUE(RunToIdle(TDetail710::ConfigIdle));
    }
};

} // namespace kestro::test
