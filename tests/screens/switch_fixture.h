#pragma once
// A switch screen on a fake clock and a scripted link, with helpers that run its
// step timer the way the program does.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

#include "screens/switch/uswitchd.h"
#include "support/clock.h"
#include "tests/common/scripted_dialogs.h"
#include "tests/common/temp_folder.h"
#include "tests/screens/fake_link.h"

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

class SwitchFixture : public ::testing::Test {
protected:
    TempFolder folder;
    ScriptedDialogs dialogs;
    FakeClock clock;
    ScopedClock useClock{clock};
    FakeLink link;
    std::unique_ptr<TDetailSwitch> screen;

    void SetUp() override
    {
        clock.now = {2024, 3, 14, 10, 0, 0, 0};
        link.answers = SwitchAnswers();
        TDetailSwitch::DataFileName().clear();
    }

    static UnitSite Site()
    {
        UnitSite s;
        s.linkId = "SW1";
        s.delayMs = "50";
        s.timeoutSec = "1";
        return s;
    }

    void Open()
    {
        screen = std::make_unique<TDetailSwitch>(link, dialogs, "switch 1", "1000", Site());
        screen->FormActivate();
    }

    // One tick of the step timer, 50 ms of the clock; the confirmation timer
    // (100 ms) fires on every second tick while it is on.
    void Tick(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            screen->Timer2Timer();
            if (++ticks_ % 2 == 0 && screen->TimerModalBox.Enabled) screen->TimerModalBoxTimer();
            clock.Advance(50);
        }
    }
    bool RunUntil(const std::function<bool()>& done, int maxTicks = 3000)
    {
        for (int i = 0; i < maxTicks && !done(); ++i) Tick();
        return done();
    }
    // Opens the screen and runs its first full read, up to the start of the status loop.
    void OpenAndRead()
    {
        Open();
        ASSERT_TRUE(RunUntil([&] { return link.Count("LRS?") > 0 && !screen->Busy && screen->Step == 71; }));
    }
    bool RunToIdle(int step, int maxTicks = 3000)
    {
        return RunUntil([&] { return screen->Step == step && !screen->Busy && screen->StepRequest == 0; }, maxTicks);
    }
    void ShowConfiguration()
    {
        screen->BtnConfigClick();
        ASSERT_TRUE(RunToIdle(TDetailSwitch::ConfigWait));
    }
    void Type(ui::Edit& box, const std::string& text)
    {
        box.OnEnter();
        box.Text = text;
        box.OnExit();
    }
    void Choose(ui::ComboBox& list, int index)
    {
        list.OnEnter();
        list.ItemIndex = index;
        list.OnChange();
    }
    void Click(ui::CheckBox& box)
    {
        box.OnEnter();
        box.Checked = !box.Checked;
        box.OnClick();
    }
    std::size_t Sent() const { return link.sent.size(); }
    // The commands sent since `from`.
    std::vector<std::string> SentSince(std::size_t from) const
    {
        const auto all = link.Commands();
        return {all.begin() + static_cast<long>(std::min(from, all.size())), all.end()};
    }

private:
    long ticks_ = 0;
};

} // namespace kestro::test
