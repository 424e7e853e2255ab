// Setting a modem's clock: the date and the time go out as one pair, whatever
// view the operator takes meanwhile, and the question asked first names the
// time that goes out.
#include "tests/screens/m710_fixture.h"
#include "tests/screens/modem450_fixture.h"

namespace kestro::test {
namespace {

// The setting commands sent since `from`, each as its mnemonic and "=".
std::vector<std::string> Settings(const std::vector<std::string>& sent)
{
    std::vector<std::string> out;
    for (const auto& command : sent)
        if (At(command, 4) == '=') out.push_back(command);
    return out;
}

// When the operator takes another view while the clock is being set.
enum class Moment { DateAwaited, DateAnswered };

class M710Clock : public M710Fixture {
protected:
    void ShowUtilities()
    {
        screen->BtnUtilitiesClick();
        ASSERT_TRUE(RunUntil([&] { return screen->StateName == "UTILITIES" && link.Last() == "TIM?" && !screen->Busy; }));
    }
};

TEST_F(M710Clock, TheDateAndTheTimeGoOutAsOnePairWhateverViewIsTakenMeanwhile)
{
    for (const Moment moment : {Moment::DateAwaited, Moment::DateAnswered}) {
        SCOPED_TRACE(moment == Moment::DateAwaited ? "while the date is awaited" : "once the date is answered");
        clock.now = {2024, 3, 14, 23, 30, 0, 0};
        link.sent.clear();
        OpenAndPoll();
        ShowUtilities();
        screen->OffsetListBox.Select("+2");
        Tick();
        const auto from = Sent();
        if (moment == Moment::DateAwaited)
            link.onSend = [&](const std::string& command) {
                if (command.rfind("DAY=", 0) == 0) screen->BtnStatusModClick();
            };
        screen->BtnSetModTimeClick();
        if (moment == Moment::DateAnswered) {
            ASSERT_TRUE(RunUntil([&] { return link.Count("DAY=150324") == 1 && screen->Step == 33; }));
            screen->BtnStatusModClick();
        }
        ASSERT_TRUE(RunUntil([&] { return screen->StateName == "STATUS2"; }));
        link.onSend = nullptr;
        const auto settings = Settings(SentSince(from));
        EXPECT_EQ(settings.size(), 2u);
        if (settings.size() != 2) continue;
        EXPECT_EQ(settings[0], "DAY=150324");
        EXPECT_EQ(settings[1].substr(0, 8), "TIM=0130");
    }
}

// The date answered at the very end of its wait, and the screen closed at once:
// the close waits for the time to go out, and nothing is given up as unanswered.
TEST_F(M710Clock, AClosingBetweenTheDateAndTheTimeWaitsForTheTime)
{
    clock.now = {2024, 3, 14, 23, 30, 0, 0};
    OpenAndPoll();
    ShowUtilities();
    screen->OffsetListBox.Select("+2");
    Tick();
    const auto from = Sent();
    link.acceptSettings = false;
    screen->BtnSetModTimeClick();
    ASSERT_TRUE(RunUntil([&] { return link.Count("DAY=150324") == 1; }));
    ASSERT_TRUE(RunUntil([&] { return screen->WaitingMs <= screen->Timer2.Interval; }));
    link.acceptSettings = true;
    link.Reply(Mid(link.sent.back(), 2, 4), "DAY", "=");
    Tick();
    ASSERT_EQ(screen->Step, 33);
    screen->BtnCloseDetail.OnClick();
    ASSERT_TRUE(RunUntil([&] { return screen->CloseRequested; }));
    const auto settings = Settings(SentSince(from));
    ASSERT_EQ(settings.size(), 2u);
    EXPECT_EQ(settings[1].substr(0, 8), "TIM=0130");
}

// With every change asked about, the question names the time the unit is set to.
TEST_F(M710Clock, TheQuestionNamesTheTimeThatGoesOut)
{
    struct Case {
        const char* hours;
        std::string question;
        std::string sent;
    };
    const Case cases[] = {
        {" 0", "Set the unit's date and time from the computer's clock?", "TIM=2330"},
        {"+2", "Set the unit's date and time to the computer's clock with its offset, now 15 Mar 2024 01:30:00?",
         "TIM=0130"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hours);
        clock.now = {2024, 3, 14, 23, 30, 0, 0};
        UnitSite site = Site();
        site.confirmEveryChange = true;
        OpenAndPoll(site);
        ShowUtilities();
        screen->OffsetListBox.Select(c.hours);
        Tick();
        dialogs.answers = {ui::Answer::Yes};
        const auto from = Sent();
        screen->BtnSetModTimeClick();
        const std::string asked = dialogs.LastText();
        EXPECT_EQ(asked.substr(asked.find('\n') + 1), c.question);
        ASSERT_TRUE(RunUntil([&] { return Settings(SentSince(from)).size() == 2 && !screen->Busy; }));
        EXPECT_EQ(Settings(SentSince(from))[1].substr(0, 8), c.sent);
    }
}

// The 450 family sets its clock through the same cycle.
using M710Clock450 = Modem450Fixture;

TEST_F(M710Clock450, TheDateAndTheTimeGoOutAsOnePairWhateverViewIsTakenMeanwhile)
{
    for (const Moment moment : {Moment::DateAwaited, Moment::DateAnswered}) {
        SCOPED_TRACE(moment == Moment::DateAwaited ? "while the date is awaited" : "once the date is answered");
        clock.now = {2026, 12, 14, 23, 30, 0, 0};
        OpenAndLoop();
        screen->BtnUtilitiesClick();
        ASSERT_TRUE(RunUntil([&] { return screen->StateName == "UTILITIES" && link.Count("TIM?") > 0 && !screen->Busy; }));
        screen->OffsetListBox.Select("+2");
        Tick();
        const auto from = Sent();
        if (moment == Moment::DateAwaited)
            link.onSend = [&](const std::string& command) {
                if (command.rfind("DAY=", 0) == 0) screen->BtnStatusModClick();
            };
        screen->BtnSetModTimeClick();
        if (moment == Moment::DateAnswered) {
            ASSERT_TRUE(RunUntil([&] {
                return link.Count("DAY=151226") == 1 && screen->Step == TDetail450T::UtilSetTime;
            }));
            screen->BtnStatusModClick();
        }
        ASSERT_TRUE(RunUntil([&] { return screen->StateName == "STATUS2"; }));
        link.onSend = nullptr;
        const auto settings = Settings(SentSince(from));
        EXPECT_EQ(settings.size(), 2u);
        if (settings.size() != 2) continue;
        EXPECT_EQ(settings[0], "DAY=151226");
        EXPECT_EQ(settings[1].substr(0, 8), "TIM=0130");
    }
}

} // namespace
} // namespace kestro::test
