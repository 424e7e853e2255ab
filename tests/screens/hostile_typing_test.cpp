// Every edit box of every detail screen against what an operator (or a cat on
// the keyboard) may type: whatever goes in, the screen keeps running and no
// command that leaves the program carries a frame character inside it, which
// would let typing reach another unit or cut a command short on the line.
// A screen added to the list below is covered without more test code.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "screens/modem450/modem410.h"
#include "tests/screens/m710_fixture.h"
#include "tests/screens/modem450_fixture.h"
#include "tests/screens/orna_fixture.h"
#include "tests/screens/switch_fixture.h"
#include "tests/screens/zel_fixture.h"

namespace kestro::test {
namespace {

struct ScreenCase {
    std::string name;
    std::map<std::string, std::string> answers;
    std::function<std::unique_ptr<StepScreen>(FakeLink&, ScriptedDialogs&)> make;
};

void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

UnitSite Site(const std::string& identity = "", int device = 0, bool distant = false)
{
    UnitSite s;
    s.distantEnd = distant;
    s.linkId = "LINK-A";
    s.delayMs = "50";
    s.timeoutSec = "1";
    s.identity = identity;
    s.deviceNumber = device;
    return s;
}

template <class Screen> ScreenCase Case(std::string name, std::map<std::string, std::string> answers, std::string role,
                                        std::string address, UnitSite site)
{
    return {std::move(name), std::move(answers),
            [=](FakeLink& link, ScriptedDialogs& dialogs) -> std::unique_ptr<StepScreen> {
                return std::make_unique<Screen>(link, dialogs, role, address, site);
            }};
}

std::vector<ScreenCase> Screens()
{
    return {
        Case<TDetailOrna>("ORNA", OrnaAnswers(), "Transceiver 1, Local", "0007", Site()),
        Case<TDetailZel>("ZEL", ZelAnswers(), "Transceiver 1, Local", "1302", Site()),
        Case<TDetailSwitch>("switch", SwitchAnswers(), "switch 1", "1000", Site()),
        Case<TDetail710>("710", M710Answers(), "Modem 1, Local end", "0001", Site("1710213100", 3)),
        Case<TDetail450T>("450T", Answers450(), "Modem 1, Local end", "0001", Site("5450110000", 1)),
        // A distant end asks before each change and takes some settings its own way.
        Case<TDetail710>("710distant", M710Answers(), "Modem 1, Distant end", "0002", Site("1710213100", 4, true)),
        Case<TDetail450T>("450Tdistant", Answers450(), "Modem 1, Distant end", "0002", Site("5450110000", 2, true)),
        Case<TDetailModem>("410", Answers410(), "Modem 1, Local end", "0001", Site()),
    };
}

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

INSTANTIATE_TEST_SUITE_P(EveryDetailScreen, HostileTyping, ::testing::ValuesIn(Screens()),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) {
                             std::string n = "Screen" + info.param.name;
                             for (char& c : n) if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

} // namespace
} // namespace kestro::test
