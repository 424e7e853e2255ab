// Every edit box of every detail screen against what an operator (or a cat on
// the keyboard) may type: whatever goes in, the screen keeps running and no
// command that leaves the program carries a frame character inside it, which
// would let typing reach another unit or cut a command short on the line.
// A screen added to the list in every_screen.h is covered without more test code.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/screens/every_screen.h"

namespace kestro::test {
namespace {

const std::vector<std::string>& HostileInputs()
{
    static const std::vector<std::string> inputs = {
        "",
        "   ",
        std::string(300, '9'),
        std::string(300, 'A'),
        "<0001/TXO=0",
        "12>34",
        "1\r",
        "1\n",
        "AB\r\nCD",
        "\xC3\xA9\xC3\xA8 \xE2\x82\xAC",
        std::string("1\0" "2", 3),
        "-0",
        "-",
        ".",
        "1e999",
        "-1e999",
        "1e-999",
        "nan",
        "inf",
        "0x10",
        "99999999999999999999999",
        "-99999999999999999999999",
        "2147483648",
        "+-1",
    };
    return inputs;
}

std::string Shown(const std::string& text)
{
    std::string out;
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7F) out += static_cast<char>(c);
        else out += "\\x" + std::string(1, "0123456789ABCDEF"[c >> 4]) + "0123456789ABCDEF"[c & 15];
    }
    return out.size() > 60 ? out.substr(0, 60) + "..." : out;
}

class HostileTyping : public ::testing::TestWithParam<ScreenCase> {
protected:
    TempFolder folder;
    ScriptedDialogs dialogs;
    FakeClock clock;
    ScopedClock useClock{clock};
    FakeLink link;
    std::unique_ptr<StepScreen> screen;
    long ticks = 0;

    void Tick(int n)
    {
        for (int i = 0; i < n; ++i) {
            screen->Timer2Timer();
            if (++ticks % 2 == 0 && screen->TimerModalBox.Enabled) screen->TimerModalBoxTimer();
            clock.Advance(50);
        }
    }
};

TEST_P(HostileTyping, NoTypingCrashesOrReachesTheLineAsAFrame)
{
    clock.now = {2024, 3, 14, 10, 0, 0, 0};
    link.answers = GetParam().answers;
    screen = GetParam().make(link, dialogs);
    screen->FormActivate();
    Tick(600);
    ASSERT_TRUE(screen->BtnConfig.OnClick);
    screen->BtnConfig.OnClick();
    Tick(600);

    int typedInto = 0;
    for (ui::Control* control : screen->Controls()) {
        if (control->kind != ui::Kind::Edit && control->kind != ui::Kind::SpinEdit) continue;
        auto& box = static_cast<ui::Edit&>(*control);
        for (const std::string& input : HostileInputs()) {
            // A read or a refusal may grey the box for a while; the operator waits for it.
            for (int i = 0; i < 200 && !box.Enabled; ++i) Tick(1);
            if (!box.Enabled || box.ReadOnly) break;
            SCOPED_TRACE(GetParam().name + " " + box.Name + " <- \"" + Shown(input) + "\"");
            const std::size_t from = link.sent.size();
            if (box.OnEnter) box.OnEnter();
            box.Text = input;
            if (box.OnExit) box.OnExit();
            Tick(80);
            while (dialogs.MessageOpen()) dialogs.AnswerNext();
            Tick(40);
            for (std::size_t i = from; i < link.sent.size(); ++i) {
                const std::string& framed = link.sent[i];
                const std::string inside = framed.substr(1);
                EXPECT_EQ(inside.find_first_of("<>\r\n"), std::string::npos) << Shown(framed);
                EXPECT_EQ(framed.find('\0'), std::string::npos) << Shown(framed);
            }
            ++typedInto;
        }
    }
    // The walk reached the screen's boxes: a screen whose boxes all stay grey proves nothing.
    EXPECT_GT(typedInto, 0);
    // And the screen still talks to its unit afterwards.
    const std::size_t before = link.sent.size();
    screen->BtnStatus.OnClick();
    Tick(200);
    EXPECT_GT(link.sent.size(), before);
}

INSTANTIATE_TEST_SUITE_P(EveryDetailScreen, HostileTyping, ::testing::ValuesIn(EveryScreen()),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) { return ScreenTestName(info.param.name); });

} // namespace
} // namespace kestro::test
