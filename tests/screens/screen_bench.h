#pragma once
// One detail screen of the list in every_screen.h, opened and driven the way
// the program drives it, for the tests that hold all screens to one behaviour.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "protocol/modem_models.h"
#include "support/support6.h"
#include "tests/screens/every_screen.h"

namespace kestro::test {

// One detail screen on a fake clock and a scripted link, driven the way the
// program drives it: the 50 ms step timer, and the 100 ms question timer on
// every second tick while it runs.
class Bench {
public:
    explicit Bench(const ScreenCase& c)
    {
        clock.now = {2024, 3, 14, 10, 0, 0, 0};
        link.answers = c.answers;
        screen = c.make(link, dialogs);
        screen->FormActivate();
    }
    ~Bench()
    {
        screen.reset();
        UseModemModel(0);
    }
    Bench(const Bench&) = delete;
    Bench& operator=(const Bench&) = delete;

    TempFolder folder;
    ScriptedDialogs dialogs;
    FakeClock clock;
    ScopedClock useClock{clock};
    FakeLink link;
    std::unique_ptr<StepScreen> screen;

    void Tick(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            screen->Timer2Timer();
            if (++ticks_ % 2 == 0 && screen->TimerModalBox.Enabled) screen->TimerModalBoxTimer();
            clock.Advance(50);
        }
    }
    bool RunUntil(const std::function<bool()>& done, int maxTicks)
    {
        for (int i = 0; i < maxTicks && !done(); ++i) Tick();
        return done();
    }
    std::vector<std::string> SentSince(std::size_t from) const
    {
        const auto all = link.Commands();
        return {all.begin() + static_cast<long>(std::min(from, all.size())), all.end()};
    }
    // Opens the screen's Configuration view and lets its read finish.
    void ShowConfiguration()
    {
        Tick(600);
        screen->BtnConfig.OnClick();
        Tick(600);
    }
    // Opens the Configuration view and finds the named box in it.
    ui::Edit* ConfigBox(const std::string& name)
    {
        ShowConfiguration();
        return Box(name);
    }
    ui::Edit* Box(const std::string& name) const
    {
        for (ui::Control* c : screen->Controls())
            if (c->Name == name && (c->kind == ui::Kind::Edit || c->kind == ui::Kind::SpinEdit))
                return static_cast<ui::Edit*>(c);
        return nullptr;
    }
    // A control of the screen by its form name and kind.
    template <class Control> Control* Find(const std::string& name, ui::Kind kind) const
    {
        for (ui::Control* c : screen->Controls())
            if (c->Name == name && c->kind == kind) return static_cast<Control*>(c);
        return nullptr;
    }
    // The operator picks an item by its text.
    void Pick(ui::ComboBox& list, const std::string& item)
    {
        screen->OperatorAction();
        if (list.OnEnter) list.OnEnter();
        list.Select(item);
        if (list.OnChange) list.OnChange();
    }
    // The operator types into a box and leaves it.
    void Type(ui::Edit& box, const std::string& text)
    {
        screen->OperatorAction();
        if (box.OnEnter) box.OnEnter();
        box.Text = text;
        if (box.OnExit) box.OnExit();
    }
    // The unit answers a setting with `answer` ("*", "?"), or stays silent ("").
    void UnitAnswers(const std::string& setting, const std::string& answer)
    {
        if (answer.empty()) {
            link.answers.erase(setting);
            link.acceptSettings = false;
        } else {
            link.answers[setting] = answer;
        }
    }
    // What the scripted unit would have said to a command.
    std::string AnswerTo(const std::string& command) const
    {
        auto it = link.answers.find(command);
        if (it == link.answers.end()) it = link.answers.find(command.substr(0, 4));
        if (it != link.answers.end()) return it->second;
        return At(command, 4) == '=' ? "=" : "*";
    }

private:
    long ticks_ = 0;
};

} // namespace kestro::test
