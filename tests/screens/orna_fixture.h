#pragma once
// An ORNA screen on a fake clock and a scripted link, with helpers that run its
// step timer the way the program does.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "screens/transceiver/orna.h"
#include "support/clock.h"
#include "tests/common/scripted_dialogs.h"
#include "tests/common/temp_folder.h"
#include "tests/screens/fake_link.h"

namespace kestro::test {

class OrnaFixture : public ::testing::Test {
protected:
    TempFolder folder;
    ScriptedDialogs dialogs;
    FakeClock clock;
    ScopedClock useClock{clock};
    FakeLink link;
    std::unique_ptr<TDetailOrna> screen;

    void SetUp() override
    {
        clock.now = {2024, 3, 14, 10, 0, 0, 0};
        link.answers = OrnaAnswers();
        TDetailOrna::DataFileName().clear();
    }

    static UnitSite Site(bool distant = false, bool pair = false)
    {
        UnitSite s;
        s.linkId = "LINK-A";
        s.delayMs = "50";
        s.timeoutSec = "1";
        s.distantEnd = distant;
        s.pair = pair;
        return s;
    }

    void Open(UnitSite site = Site())
    {
        screen = std::make_unique<TDetailOrna>(link, dialogs, "Transceiver 1, Local", "0007", site);
        screen->FormActivate();
    }

    // One tick of the step timer, 50 ms of the clock.
    // The confirmation timer (100 ms) fires on every second tick while it is on.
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
    void OpenAndRead(UnitSite site = Site())
    {
        Open(std::move(site));
        ASSERT_TRUE(RunUntil([&] { return link.Count("MUT?") > 0 && screen->Step == 23; }));
    }
    // Runs until the machine waits at the given step with nothing in flight.
    bool RunToIdle(int step, int maxTicks = 3000)
    {
        return RunUntil([&] { return screen->Step == step && !screen->Busy && screen->StepRequest == 0; }, maxTicks);
    }
    void ShowConfiguration()
    {
        screen->BtnConfigClick();
        ASSERT_TRUE(RunToIdle(TDetailOrna::ConfigWait));
    }
    // The operator types into an edit box and leaves it.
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
    std::size_t Sent() const { return link.sent.size(); }

private:
    long ticks_ = 0;
};

} // namespace kestro::test
