#pragma once
// A switch screen on a fake clock and a scripted link, with helpers that run its
// step timer the way the program does.

#include <map>

#include "screens/switch/uswitchd.h"
#include "tests/screens/screen_fixture.h"

namespace kestro::test {

// A switch in remote, automatic operation: interfaces 1-6 active, 7 ready, 8 not
// valid, 9 and 10 not fitted; the redundant modem bridges traffic modem 1.
inline std::map<std::string, std::string> SwitchAnswers()
{
    return {
        {"EID?", "=0110100000"},
        {"ESN?", "*"},
        {"SNO?", "=00012345"},
        {"SWR?", "=2.05"},
        {"SID?", "=SW1-LAGOS 1:N           "},
        {"MAM?", "=1"},
        {"SAM?", "=0"},
        {"AAM?", "=0"},
        {"OPM?", "=1"},
        {"BKH?", "=05"},
        {"RSH?", "=10"},
        {"AMQ?", "=3333332100"},
        {"ACT?", "=1111110000"},
        {"FLT?", "=0000000000000"},
        {"BBU?", "=001"},
        {"NUE?", "=03"},
        {"LRS?", "=1"},
        {"DAY?", "=140324"},
        {"TIM?", "=101500"},
        {"RNE?", "*"},
        {"CST?", "*"},
    };
}

class SwitchFixture : public ScreenFixture<TDetailSwitch> {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        link.answers = SwitchAnswers();
        TDetailSwitch::DataFileName().clear();
    }
    static UnitSite Site() { return MakeSite("SW1"); }
    void Open() { OpenAt("switch 1", "1000", Site()); }
    void ShowConfiguration()
    {
        screen->BtnConfigClick();
        ASSERT_TRUE(RunToIdle(TDetailSwitch::ConfigWait));
    }
    // Opens the screen and runs its first full read, up to the start of the status loop.
    void OpenAndRead()
    {
        Open();
        ASSERT_TRUE(RunUntil([&] { return link.Count("LRS?") > 0 && !screen->Busy && screen->Step == 71; }));
    }
};

} // namespace kestro::test
