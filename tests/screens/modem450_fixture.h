#pragma once
// A 450-family screen on a fake clock and a scripted link. The replies are
// written from the units' reply layouts: the configuration below is laid out
// field by field as "MGC?" answers it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "screens/modem450/modem450.h"
#include "support/clock.h"
#include "support/support6.h"
#include "tests/screens/screen_fixture.h"

namespace kestro::test {

// The 78-character configuration of a 450T, one field at a time.
inline std::string Config450()
{
    std::string c;
    c += "070.0000"; // 1-8 Tx frequency
    c += "0064.000"; // 9-16 Tx data rate
    c += "1";        // 17 Tx FEC type: Viterbi
    c += "3";        // 18 Tx FEC rate 3/4
    c += "2";        // 19 Tx modulation QPSK
    c += "0";        // 20 Tx spectrum normal
    c += "1";        // 21 Tx scrambler on
    c += "05.0";     // 22-25 Tx power 5 dB below 0 dBm
    c += "1";        // 26 Tx clock internal
    c += "1";        // 27 Tx carrier on
    c += "071.0000"; // 28-35 Rx frequency
    c += "0128.000"; // 36-43 Rx data rate
    c += "2";        // 44 Rx FEC type: Sequential
    c += "1";        // 45 Rx FEC rate 1/2
    c += "2";        // 46 Rx modulation QPSK
    c += "1";        // 47 Rx spectrum inverted
    c += "0";        // 48 Rx descrambler off
    c += "05";       // 49-50 sweep
    c += "1";        // 51 Rx clock: buffer enabled
    c += "04.5";     // 52-55 Eb/No alarm point
    c += "3";        // 56 buffer +/- 1024
    c += "2";        // 57 interface V.35
    c += "0";        // 58 unframed
    c += "0";        // 59 test mode normal
    c += "5";        // 60 50 ohm
    c += "00100";    // 61-65 masks: Buffer
    c += "1";        // 66 ODU comms enabled
    c += "0012";     // 67-70 PAXEL slave address
    c += "1";        // 71 AUPC enabled
    c += "0";        // 72 no action at max power
    c += "1";        // 73 go to max power on unlock
    c += "3.0";      // 74-76 target Eb/No
    c += "5";        // 77 max increase 5 dB
    c += "3";        // 78 stats interval 30 minutes
    return c;
}

// The 66-character configuration of a 410, one field at a time.
inline std::string Config410(const std::string& txRate = "064.000", char txMod = '2')
{
    std::string c;
    c += "070.0000"; // 1-8 Tx frequency
    c += txRate;     // 9-15 Tx data rate
    c += "3";        // 16 Tx FEC rate 3/4
    c += txMod;      // 17 Tx modulation
    c += "0";        // 18 Tx spectrum
    c += "1";        // 19 Tx scrambler
    c += "05.0";     // 20-23 Tx power
    c += "1";        // 24 Tx clock
    c += "1";        // 25 Tx carrier
    c += "071.0000"; // 26-33 Rx frequency
    c += "128.000";  // 34-40 Rx data rate
    c += "1";        // 41 Rx FEC rate 1/2
    c += "2";        // 42 Rx modulation QPSK
    c += "1";        // 43 Rx spectrum inverted
    c += "0";        // 44 Rx descrambler
    c += "05";       // 45-46 sweep
    c += "1";        // 47 Rx clock: buffer enabled
    c += "04.5";     // 48-51 Eb/No alarm point
    c += "3";        // 52 buffer
    c += "2";        // 53 interface V.35
    c += "0";        // 54 unframed
    c += "0";        // 55 test mode normal
    c += "7";        // 56 75 ohms
    c += "10000";    // 57-61 masks: Tx AIS
    c += "0";        // 62 ODU comms
    c += "0034";     // 63-66 PAXEL slave address
    return c;
}

// A 450T with both Turbo groups, 70 MHz, transmit and receive, local, on line.
inline std::map<std::string, std::string> Answers450()
{
    return {
        {"LRS?", "=1"},      {"CID?", "=EARTH STATION 1 UPLINK  "}, {"SWR?", "=1.19"},
        {"ESN?", "=123456789"}, {"SNO?", "=12345678"}, {"NUE?", "=05"},  {"NUS?", "=010"},
        {"FLT?", "=00000"},  {"EBN?", "=05.2"},      {"RFO?", "=+01.2"}, {"BER?", "=1.0E5"},
        {"BFS?", "=07"},     {"RED?", "=1"},         {"AGC?", "=45"},    {"TXO?", "=1"},
        {"REB?", "=08.5"},   {"PLI?", "=1.5"},       {"MGC?", "=" + Config450()},
        {"LBL?", "=1"},      {"LNB?", "=1"},         {"ESA?", "=0012"},  {"DAY?", "=141226"},
        {"TIM?", "=101500"},
    };
}

// A 410 whose screen reads its identity itself.
inline std::map<std::string, std::string> Answers410()
{
    auto a = Answers450();
    a.erase("ESN?");
    a.erase("NUS?");
    a.erase("AGC?");
    a["FLT?"] = "=0000";
    a["EID?"] = "=0410100000";
    a["SWR?"] = "=2.05";
    a["MGC?"] = "=" + Config410();
    return a;
}

class Modem450Fixture : public ScreenFixture<TDetail450T> {
protected:
    bool configChanged = false;
    std::vector<ChangeRecord> told; // the record of changes the screen kept

    void SetUp() override
    {
        clock.now = {2026, 12, 14, 10, 15, 0, 0};
        link.answers = Answers450();
    }

    UnitSite Site(const std::string& identity = "5450110000", bool distant = false)
    {
        UnitSite s;
        s.linkId = "LINK-A";
        s.delayMs = "50";
        s.timeoutSec = "1";
        s.distantEnd = distant;
        s.identity = identity;
        s.deviceNumber = distant ? 2 : 1;
        s.configChanged = [this] { configChanged = true; };
        s.changeMade = [this](const ChangeRecord& c) { told.push_back(c); };
        return s;
    }

    virtual void Make(UnitSite site)
    {
        screen = std::make_unique<TDetail450T>(link, dialogs, "Modem 1, Local end", "0001", std::move(site));
    }

    // Opens the screen afresh; what was sent before is forgotten.
    void Open(UnitSite site)
    {
        link.sent.clear();
        Make(std::move(site));
        screen->FormActivate();
    }
    void Open() { Open(Site()); }

    // Opens the screen and runs until the status loop has gone round once.
    void OpenAndLoop(UnitSite site)
    {
        Open(std::move(site));
        ASSERT_TRUE(RunUntil([&] { return screen->StateName == "STATUS2" && link.Count("TXO?") > 0; }));
    }
    void OpenAndLoop() { OpenAndLoop(Site()); }
    // Shows the Configuration view and runs its read to the end.
    void ShowConfiguration()
    {
        screen->BtnConfigModClick();
        Tick(2);
        ASSERT_TRUE(RunUntil([&] {
            return Contains(screen->StateName, "CONFIG") && screen->Step == TDetail450T::CfgIdle && !screen->Busy;
        }));
    }
    bool Idle() { return RunToIdle(TDetail450T::CfgIdle); }
};

} // namespace kestro::test
