#pragma once
// A detail screen on a fake clock and a scripted link, with the helpers that
// run its step timer the way the program does and act as the operator would.
// Each screen's fixture adds its unit's answers and how it opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/clock.h"
#include "tests/common/scripted_dialogs.h"
#include "tests/common/temp_folder.h"
#include "tests/screens/fake_link.h"

namespace kestro::test {

template <class Screen> class ScreenFixture : public ::testing::Test {
protected:
    TempFolder folder;
    ScriptedDialogs dialogs;
    FakeClock clock;
    ScopedClock useClock{clock};
    FakeLink link;
    std::unique_ptr<Screen> screen;

    void SetUp() override { clock.now = {2024, 3, 14, 10, 0, 0, 0}; }

    static UnitSite MakeSite(const std::string& linkId, bool distant = false, bool pair = false)
    {
        UnitSite s;
        s.linkId = linkId;
        s.delayMs = "50";
        s.timeoutSec = "1";
        s.distantEnd = distant;
        s.pair = pair;
        return s;
    }

    void OpenAt(const std::string& role, const std::string& address, UnitSite site)
    {
        screen = std::make_unique<Screen>(link, dialogs, role, address, std::move(site));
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
    // Runs until the machine waits at the given step with nothing in flight.
    bool RunToIdle(int step, int maxTicks = 3000)
    {
        return RunUntil([&] { return screen->Step == step && !screen->Busy && screen->StepRequest == 0; }, maxTicks);
    }

    // The operator types into an edit box and leaves it, chooses an item, clicks a box;
    // the screen hears of each action first, as the binder tells it.
    void Type(ui::Edit& box, const std::string& text)
    {
        Act(box.OnEnter);
        box.Text = text;
        if (box.OnExit) box.OnExit();
    }
    void Choose(ui::ComboBox& list, int index)
    {
        Act(list.OnEnter);
        list.ItemIndex = index;
        Act(list.OnChange);
    }
    void Click(ui::CheckBox& box)
    {
        Act(box.OnEnter);
        box.Checked = !box.Checked;
        Act(box.OnClick);
    }
    void Act(const ui::Handler& handler)
    {
        screen->OperatorAction();
        if (handler) handler();
    }
    // The operator chooses a new data file for the unit's events and starts the download.
    void StartLogDownload(const std::string& path)
    {
        dialogs.files = {path};
        screen->BtnChooseFilenameClick();
        screen->BtnNewDataFileClick();
        screen->BtnReadUnitLogClick();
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
