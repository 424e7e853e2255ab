// KeepWatching end to end: the main window and a unit's detail screen over the
// real serial layer against the simulated station, on the fake clock. With the
// option on, a fault raised on another link while the One Link view or a
// detail screen is open reaches the alarm journal; off, only the shown unit is
// asked. Whatever the mix (summary, One Link, screen, KeepWatching, LineSpeed,
// an automatic log), no command goes while another is on the line.
#include <QObject>

#include "app/alarm_journal.h"
#include "app/detail_screens.h"
#include "app/headless.h"
#include "screens/modem710/modem710.h"
#include "tests/app/sim_station_fixture.h"

namespace kestro {
namespace {

// Link 1: a 710 and an ORNA at the local end, a 450 at the distant end;
// link 2: a 450; link 3: a 710 (where the fault is raised).
const char* const kThreeLinks = R"({
  "name": "three links",
  "links": [
    {"local": {"modems": ["0100"], "transceivers": ["0102"]}, "distant": {"modems": ["0104"]}},
    {"local": {"modems": ["0200"]}, "distant": {}},
    {"local": {"modems": ["0300"]}, "distant": {}}
  ],
  "units": [
    {"address": "0100", "model": "710"},
    {"address": "0102", "model": "ORNA"},
    {"address": "0104", "model": "450"},
    {"address": "0200", "model": "450"},
    {"address": "0300", "model": "710"}
  ]
})";

class KeepWatchingTest : public test::SimStationTest {
protected:
    std::unique_ptr<AlarmJournal> journal;
    QObject lineSpeedContext;
    int overlaps = 0; // commands sent while another was awaited

    void Start(bool keepWatching, bool lineSpeed = false)
    {
        StartStation(kThreeLinks);
        if (HasFatalFailure()) return;
        top->Table[3].Modem1Addr = "0200";
        top->Table[3].TimeoutSec = "2";
        top->Table[5].Modem1Addr = "0300";
        top->RecomputeSystemActive();
        journal = std::make_unique<AlarmJournal>(top->Table, dialogs);
        journal->Load();
        top->Watchers.push_back(journal.get());
        top->Journal = journal.get();
        top->MakeDetailScreen = MakeDetailScreen(*comms, dialogs);
        top->Poll.KeepWatching = keepWatching;
        ConnectLineSpeed(top->Poll, *comms, &lineSpeedContext);
        top->Poll.LineSpeed = lineSpeed;
        // Every party's own flag is raised only once its send has returned: at a
        // send, none may be waiting for a reply.
        comms->beforeSend = [this](const std::string&) {
            const auto* screen = dynamic_cast<const StepScreen*>(top->DetailScreen().get());
            if (top->Poll.Engine.Busy || top->Poll.Watching() || (screen && screen->Busy)) ++overlaps;
        };
    }
    void TearDown() override
    {
        top.reset();
        journal.reset();
        SimStationTest::TearDown();
    }

    // At line speed on an unpaced line the One Link view's answers set each other
    // going without end: the tick waits a little real time instead of for a quiet line.
    int settleMs = 3000;
    void Settle()
    {
        if (settleMs >= 3000) comms->WaitUntil();
        else comms->WaitUntil({}, settleMs);
    }
    void WindowTick()
    {
        Settle();
        clock.Advance(50);
        top->Timer1Timer();
    }

    TDetail710* OpenModemScreen()
    {
        top->Poll.LinkRecord = 1;
        top->UnitDblClick(false, Unit::Modem1);
        for (int i = 0; i < 200 && !top->DetailScreen(); ++i) WindowTick();
        return dynamic_cast<TDetail710*>(top->DetailScreen().get());
    }
    // The screen's ticks, as its own timer gives them, the window's resting.
    void ScreenTicks(StepScreen& screen, int n)
    {
        for (int i = 0; i < n; ++i) {
            Settle();
            clock.Advance(50);
            screen.Timer2Timer();
        }
    }
    void CloseScreen(StepScreen& screen)
    {
        screen.BtnCloseDetailClick();
        for (int i = 0; i < 60 && !screen.CloseRequested; ++i) ScreenTicks(screen, 1);
        ASSERT_TRUE(screen.CloseRequested);
        dialogs.CloseModal(ui::ModalResult::OK);
    }
    bool JournalHas(int link, AlarmState state) const
    {
        for (const AlarmEntry& e : journal->Entries())
            if (e.link == link && e.state == state) return true;
        return false;
    }
    long SentTo(const std::string& address, std::size_t from = 0) const
    {
        long n = 0;
        for (std::size_t i = from; i < comms->lines.size(); ++i) n += comms->lines[i].rfind("<" + address, 0) == 0;
        return n;
    }
};

TEST_F(KeepWatchingTest, AFaultOnAnotherLinkWhileAModemScreenIsOpenReachesTheJournalOnlyWhenWatching)
{
    for (bool watching : {false, true}) {
        SCOPED_TRACE(watching ? "KeepWatching" : "off");
        Start(watching);
        ASSERT_FALSE(HasFatalFailure());
        Rounds(1);
        TDetail710* screen = OpenModemScreen();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(top->Poll.Scope(), PollScope::Unit);
        const std::size_t from = comms->lines.size();
        ASSERT_EQ(port->station().Control("fault 0300 rx 1").rfind("OK", 0), 0u);
        ScreenTicks(*screen, 600); // 30 s
        EXPECT_EQ(JournalHas(3, AlarmState::Fault), watching);
        EXPECT_EQ(top->Table[5].EndColour == Colours::Red, watching);
        EXPECT_GT(SentTo("0100", from), 100) << "the screen's own loop goes on";
        EXPECT_EQ(SentTo("0300", from) > 0, watching);
        EXPECT_EQ(SentTo("0100", from) + SentTo("0300", from) + SentTo("0102", from) + SentTo("0104", from)
                      + SentTo("0200", from),
                  static_cast<long>(comms->lines.size() - from));
        if (watching) {
            // The rest is the whole station but the shown unit: its link's other units too.
            EXPECT_GT(SentTo("0102", from), 0);
            EXPECT_GT(SentTo("0104", from), 0);
            EXPECT_EQ(top->Poll.NarrowedSeconds() < 60, true) << "each round of the rest counts as covering it";
        } else {
            EXPECT_GE(top->Poll.NarrowedSeconds(), 30);
        }
        EXPECT_EQ(overlaps, 0);
        TearDown();
    }
}

TEST_F(KeepWatchingTest, AFaultElsewhereWhileTheOneLinkViewIsShownReachesTheJournal)
{
    Start(true);
    ASSERT_FALSE(HasFatalFailure());
    Rounds(1);
    top->Poll.Request(PollState::OneLink, 1);
    for (int i = 0; i < 10 && top->Poll.State != PollState::OneLink; ++i) Tick();
    ASSERT_EQ(top->Poll.State, PollState::OneLink);
    const std::size_t from = comms->lines.size();
    ASSERT_EQ(port->station().Control("fault 0300 rx 1").rfind("OK", 0), 0u);
    for (int i = 0; i < 600; ++i) Tick();
    EXPECT_TRUE(JournalHas(3, AlarmState::Fault));
    EXPECT_EQ(top->LblWatched.Caption, "Link 1 shown \u2014 the rest of the station is polled in the background");
    EXPECT_EQ(top->LblWatched.FontColor, Colours::Default) << "each round of the rest covers it again";
    // The link shown keeps most of the line: three quarters of its time at least.
    const long shown = SentTo("0100", from) + SentTo("0102", from) + SentTo("0104", from);
    const long rest = SentTo("0200", from) + SentTo("0300", from);
    EXPECT_GT(rest, 0);
    EXPECT_GE(shown, 3 * rest);
    EXPECT_EQ(overlaps, 0);
}

// Every mix of what can share the line: the One Link view or a modem screen,
// KeepWatching and LineSpeed on or off, and an automatic log falling due while
// the One Link view polls.
TEST_F(KeepWatchingTest, NoCommandGoesWhileAnotherIsAwaitedInAnyMix)
{
    struct Mix {
        bool watching, lineSpeed, screen, autoLog;
    };
    const Mix mixes[] = {
        {false, false, false, true}, {true, false, false, true}, {false, true, false, true}, {true, true, false, true},
        {false, false, true, false}, {true, false, true, false}, {false, true, true, false}, {true, true, true, false},
    };
    for (const Mix& m : mixes) {
        SCOPED_TRACE(testing::Message() << "KeepWatching " << m.watching << ", LineSpeed " << m.lineSpeed
                                        << ", screen " << m.screen << ", automatic log " << m.autoLog);
        Start(m.watching, m.lineSpeed);
        ASSERT_FALSE(HasFatalFailure());
        settleMs = m.lineSpeed ? 5 : 3000;
        top->Table[2].EndText = "Log"; // link 1 is logged
        top->Setup.AutoLog.On = m.autoLog;
        top->Setup.AutoLog.IntervalIndex = 0; // every 10 minutes: 08:10 falls due below
        top->Setup.AutoLog.OffsetIndex = 0;
        clock.now = {2026, 12, 13, 8, 9, 40, 0};
        for (int i = 0; i < 40; ++i) WindowTick();
        if (m.screen) {
            TDetail710* screen = OpenModemScreen();
            ASSERT_NE(screen, nullptr);
            ScreenTicks(*screen, 400);
            CloseScreen(*screen);
            ASSERT_FALSE(top->DetailScreen());
        } else {
            top->Poll.Request(PollState::OneLink, 1);
        }
        for (int i = 0; i < 600; ++i) WindowTick();
        if (m.autoLog) {
            EXPECT_TRUE(folder.exists("0100.txt")) << "the automatic log ran";
        }
        EXPECT_GT(comms->lines.size(), 100u);
        EXPECT_EQ(overlaps, 0);
        TearDown();
    }
}

// An automatic log that falls due while a unit's screen has the line (the
// window's tick resting) runs as soon as the screen has closed.
TEST_F(KeepWatchingTest, AnAutomaticLogDueWhileAScreenWasOpenRunsWhenItCloses)
{
    Start(false);
    ASSERT_FALSE(HasFatalFailure());
    top->Table[2].EndText = "Log"; // link 1 is logged: its modems 0100 and 0104
    top->Setup.AutoLog.On = true;
    top->Setup.AutoLog.IntervalIndex = 0; // every 10 minutes
    top->Setup.AutoLog.OffsetIndex = 0;
    comms->ToggleCaptureFile("CaptureM.txt");
    clock.now = {2026, 12, 13, 8, 9, 0, 0};
    for (int i = 0; i < 20; ++i) WindowTick();
    TDetail710* screen = OpenModemScreen();
    ASSERT_NE(screen, nullptr);
    ScreenTicks(*screen, 2400); // two minutes: 08:10 passes
    CloseScreen(*screen);
    ASSERT_FALSE(top->DetailScreen());
    EXPECT_FALSE(folder.exists("0100.txt")) << "nothing logged while the screen was open";
    for (int i = 0; i < 600 && !folder.exists("0104.txt"); ++i) WindowTick();
    for (int i = 0; i < 100 && top->Poll.LoggingInProgress; ++i) WindowTick();
    ASSERT_TRUE(folder.exists("0100.txt"));
    const std::string log = folder.read("0100.txt");
    EXPECT_EQ(log.find(" Auto Log at "), log.rfind(" Auto Log at ")) << "once";
    EXPECT_NE(log.find(" Auto Log at 13/12/2026 08:11:"), std::string::npos) << log.substr(0, 200);
    const AlarmEntry& late = journal->Entries().back();
    EXPECT_EQ(late.end, "Port");
    EXPECT_EQ(late.state, AlarmState::Normal);
    EXPECT_EQ(late.fault, "Automatic log due at 08:10 ran late: a unit's screen was open");
    EXPECT_EQ(journal->UnacknowledgedCount(), 0) << "a note, no alarm";
    comms->ToggleCaptureFile("CaptureM.txt");
    EXPECT_NE(folder.read("CaptureM.txt").find("due at 08:10 while a unit's screen was open, run late"),
              std::string::npos);
}

} // namespace
} // namespace kestro
