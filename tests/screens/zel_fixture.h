#pragma once
// A ZEL screen on a fake clock and a scripted link, with helpers that run its
// step timer the way the program does.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "screens/transceiver/zel.h"
#include "support/clock.h"
#include "tests/common/scripted_dialogs.h"
#include "tests/screens/fake_link.h"

namespace kestro::test {

// A "RCS?" answer: fields written at their positions (position 1 is "=").
inline std::string ZelRcs(const std::string& up = "14250.0", const std::string& down = "11700.0",
                          char rf = '1', const std::string& upAtt = "10.0", const std::string& downAtt = "05.0",
                          char agc = '1', char amp = '1', char kfe = '1')
{
    std::string s = "=" + std::string(67, '0');
    const auto put = [&s](int pos, const std::string& text) { s.replace(pos - 1, text.size(), text); };
    put(3, up == "X" ? "X" : "1");
    put(7, up == "X" ? "XXXXXXX" : up);
    put(19, down == "X" ? "XXXXXXX" : down);
    put(31, std::string(1, rf));
    put(37, upAtt);
    put(46, downAtt);
    put(61, std::string(1, agc));
    put(67, std::string(1, amp));
    put(68, std::string(1, kfe));
    return s;
}

// A ZEL unit with both converters, an SSPA of its own make, no faults.
inline std::map<std::string, std::string> ZelAnswers()
{
    return {
        {"RET?", "=0ZEL-2000A KU-BAND TX"},
        {"CID?", "=LAGOS-ACCRA 256K        "},
        {"ANM?", "=AS10021AS10032AS10043AS10054"},
        {"SNM?", "=ZM0012345ZU0023456ZD0034567ZH0045678"},
        {"FRW?", "=FW10021010203FW10032010100FW10043010100FW10054020001"},
        {"REF?", "=128"},
        {"CLS?", "=11"},
        {"RCS?", ZelRcs()},
        {"CFS?", "=0000000"},
        {"CES?", "=00000"},
        {"CRS?", "=110000"},
        {"CAS?", "=000"},
        {"CUS?", "=0000"},
        {"CDS?", "=0000"},
        {"CHS?", "=00000"},
        {"FAC=E ", "="},
        {"UIF?", PadTo("=14000 0500", 40, "20")},
        {"DIF?", PadTo("=10950 1750", 40, "25")},
        {"FAC=D ", "="},
        {"LOK?", "=0"},
    };
}

class ZelFixture : public ::testing::Test {
protected:
    ScriptedDialogs dialogs;
    FakeClock clock;
    ScopedClock useClock{clock};
    FakeLink link;
    std::unique_ptr<TDetailZel> screen;

    void SetUp() override
    {
        clock.now = {2024, 3, 14, 10, 0, 0, 0};
        link.answers = ZelAnswers();
    }

    static UnitSite Site()
    {
        UnitSite s;
        s.linkId = "LAGOS-ACCRA";
        s.delayMs = "50";
        s.timeoutSec = "1";
        return s;
    }

    void Open()
    {
        screen = std::make_unique<TDetailZel>(link, dialogs, "Transceiver 1, Local", "1302", Site());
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
        ASSERT_TRUE(RunUntil([&] { return link.Count("LOK?") > 0 && screen->Step == 23; }));
    }
    // Runs one more pass of the status loop.
    void Pass()
    {
        const int before = link.Count("CHS?");
        ASSERT_TRUE(RunUntil([&] { return link.Count("CHS?") > before && !screen->Busy; }));
    }
    bool RunToIdle(int step, int maxTicks = 3000)
    {
        return RunUntil([&] { return screen->Step == step && !screen->Busy && screen->StepRequest == 0; }, maxTicks);
    }
    void ShowConfiguration()
    {
        screen->BtnConfigClick();
        ASSERT_TRUE(RunToIdle(TDetailZel::ConfigWait));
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
    std::size_t Sent() const { return link.sent.size(); }

private:
    long ticks_ = 0;
};

} // namespace kestro::test
