// KeepWatching end to end: the main window and a unit's detail screen over the
// real serial layer against the simulated station, on the fake clock. With the
// option on, a fault raised on another link while the One Link view or a
// detail screen is open reaches the alarm journal; off, only the shown unit is
// asked. Whatever the mix (summary, One Link, screen, KeepWatching, LineSpeed,
// an automatic log, changes confirmed at any moment), no command goes while
// another is on the line; and an idle Configuration view lends the line as an
// idle status view does.
#include <QObject>

#include <algorithm>
#include <random>

#include "app/alarm_journal.h"
#include "app/detail_screens.h"
#include "app/headless.h"
#include "screens/modem450/modem450.h"
#include "screens/modem710/modem710.h"
#include "support/freshness.h"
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

// The same line with a 410 where link 3's 710 was.
const char* const kWithA410 = R"({
  "name": "three links, a 410",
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
    {"address": "0300", "model": "410"}
  ]
})";

class KeepWatchingTest : public test::SimStationTest {
protected:
    std::unique_ptr<AlarmJournal> journal;
    QObject lineSpeedContext;
    int overlaps = 0; // commands sent while another was awaited
    long long wakeAtMs = -1; // LineSpeed: when the polling's wait is over, on the fake clock

    void Start(bool keepWatching, bool lineSpeed = false, const char* station = kThreeLinks)
    {
        wakeAtMs = -1;
        overlaps = 0;
        StartStation(station);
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
        if (lineSpeed) {
            // Each answer sets the next command going at once, but for a unit's
            // message delay, waited out on the fake clock: a delay longer than a
            // tick gives every answer its wait, so the line falls quiet between two
            // commands and time passes only as the test moves it.
            for (int record = 1; record <= RecordCount; ++record) top->Table[record].DelayMs = "100";
            top->Poll.Wake = [this](int ms) { wakeAtMs = MsOf(clock.now) + ms; };
        }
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

    void Settle() { comms->WaitUntil(); }
    void WindowTick()
    {
        Settle();
        clock.Advance(50);
        if (wakeAtMs >= 0 && MsOf(clock.now) >= wakeAtMs) {
            wakeAtMs = -1;
            top->Poll.WakeUp();
        }
        top->Timer1Timer();
    }

    // The screen of Modem 1 at the local end of the link whose record is given.
    template <class S = TDetail710> S* OpenModemScreen(int linkRecord = 1)
    {
        top->Poll.LinkRecord = linkRecord;
        top->UnitDblClick(false, Unit::Modem1);
        for (int i = 0; i < 200 && !top->DetailScreen(); ++i) WindowTick();
        return dynamic_cast<S*>(top->DetailScreen().get());
    }
    // The screen's ticks, as its own timers give them, the window's resting.
    long screenTicks = 0;
    void ScreenTicks(StepScreen& screen, int n)
    {
        for (int i = 0; i < n; ++i) {
            Settle();
            clock.Advance(50);
            screen.Timer2Timer();
            if (++screenTicks % 2 == 0 && screen.TimerModalBox.Enabled) screen.TimerModalBox.OnTimer();
        }
    }
    template <class F> bool ScreenTicksUntil(StepScreen& screen, F done, int limit)
    {
        for (int i = 0; i < limit && !done(); ++i) ScreenTicks(screen, 1);
        return done();
    }
    // The Configuration view has read the unit and waits for the operator.
    bool ConfigurationIdle(StepScreen& screen)
    {
        screen.BtnConfig.OnClick();
        return ScreenTicksUntil(
            screen, [&] { return screen.ConfigVisible() && screen.Step == screen.Editing().idleStep && !screen.Busy; },
            400);
    }
    // The Tx frequency's box ("TFQ" on the 710, "TxFreq" on the 450 family).
    ui::Edit& FreqBox(StepScreen& screen)
    {
        auto* box = dynamic_cast<ui::Edit*>(screen.Find("TFQ"));
        if (!box) box = dynamic_cast<ui::Edit*>(screen.Find("TxFreq"));
        if (!box) ADD_FAILURE() << "no Tx frequency box";
        static ui::Edit none;
        return box ? *box : none;
    }
    // The operator types into a box and leaves it.
    void Type(StepScreen& screen, ui::Edit& box, const std::string& text)
    {
        screen.OperatorAction();
        if (box.OnEnter) box.OnEnter();
        box.Text = text;
        if (box.OnExit) box.OnExit();
    }
    // Changes of the Tx frequency, every one asked about, each answered Yes at a
    // moment of `random`'s choosing while the screen and the background share the
    // line; every other one is made while the background's query to the unit that
    // does not answer (`silent`) is out, so its Yes comes within that query's wait.
    void ConfirmedChanges(StepScreen& screen, int changes, std::mt19937& random, const std::string& silent)
    {
        ASSERT_TRUE(ConfigurationIdle(screen));
        ui::Edit& freq = FreqBox(screen);
        for (int i = 0; i < changes; ++i) {
            SCOPED_TRACE(testing::Message() << "change " << i);
            if (i % 2 == 1)
                ScreenTicksUntil(
                    screen, [&] { return top->Poll.Watching() && comms->lines.back().rfind("<" + silent, 0) == 0; },
                    400);
            Type(screen, freq, i % 2 == 0 ? "70.1" : "70.2");
            ASSERT_TRUE(ScreenTicksUntil(screen, [&] { return dialogs.MessageOpen(); }, 40)) << "no question";
            ScreenTicks(screen, std::uniform_int_distribution<int>(0, 12)(random));
            dialogs.AnswerNext();
            ASSERT_TRUE(ScreenTicksUntil(
                screen, [&] { return !screen.EditInHand() && !screen.Busy && screen.Step == screen.Editing().idleStep; },
                400));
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
// KeepWatching and LineSpeed on or off, an automatic log falling due while
// the One Link view polls, and changes asked about ([Editing] ConfirmEveryChange)
// whose Yes comes at any moment, on the 710 and on a 450.
TEST_F(KeepWatchingTest, NoCommandGoesWhileAnotherIsAwaitedInAnyMix)
{
    enum Screen { None, M710, M450 };
    struct Mix {
        bool watching, lineSpeed;
        Screen screen;
        bool autoLog, confirmed;
    };
    const Mix mixes[] = {
        {false, false, None, true, false}, {true, false, None, true, false},
        {false, true, None, true, false},  {true, true, None, true, false},
        {false, false, M710, false, false}, {true, false, M710, false, false},
        {false, true, M710, false, false},  {true, true, M710, false, false},
        {true, false, M710, false, true},   {true, true, M450, false, true},
        {false, false, M450, false, true},
    };
    std::mt19937 random(36);
    for (const Mix& m : mixes) {
        SCOPED_TRACE(testing::Message() << "KeepWatching " << m.watching << ", LineSpeed " << m.lineSpeed
                                        << ", screen " << m.screen << ", automatic log " << m.autoLog
                                        << ", confirmed changes " << m.confirmed);
        Start(m.watching, m.lineSpeed);
        ASSERT_FALSE(HasFatalFailure());
        top->Poll.ConfirmEveryChange = m.confirmed;
        dialogs.answerAtOnce = !m.confirmed;
        top->Table[2].EndText = "Log"; // link 1 is logged
        top->Setup.AutoLog.On = m.autoLog;
        top->Setup.AutoLog.IntervalIndex = 0; // every 10 minutes: 08:10 falls due below
        top->Setup.AutoLog.OffsetIndex = 0;
        clock.now = {2026, 12, 13, 8, 9, 40, 0};
        for (int i = 0; i < 40; ++i) WindowTick();
        if (m.screen != None) {
            StepScreen* screen = m.screen == M710 ? static_cast<StepScreen*>(OpenModemScreen())
                                                  : OpenModemScreen<TDetail450T>(3);
            ASSERT_NE(screen, nullptr);
            const std::size_t from = comms->lines.size();
            if (m.confirmed) {
                // Link 3's 710 does not answer: the background's query to it is
                // awaited for its whole time-out.
                top->Table[5].TimeoutSec = "2";
                ASSERT_EQ(port->station().Control("silent 0300 on").rfind("OK", 0), 0u);
                ConfirmedChanges(*screen, 8, random, "0300");
                ASSERT_FALSE(HasFatalFailure());
                const std::string address = m.screen == M710 ? "0100" : "0200";
                long sent = 0;
                for (std::size_t i = from; i < comms->lines.size(); ++i)
                    sent += comms->lines[i].rfind("<" + address + "/TFQ=", 0) == 0;
                EXPECT_EQ(sent, 8) << "every change answered Yes goes out once";
            }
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

// An idle Configuration view lends the line as an idle status view does: on the
// 710 and a 450 after an accepted change (the view then in the mode that sends
// changes), and on a 410 from its first read on. Past a minute of it, the rest
// of the station has been asked and the frame's last line is not red.
TEST_F(KeepWatchingTest, AnIdleConfigurationViewLendsTheLine)
{
    struct Case {
        const char* name;
        int linkRecord;
        const char* address;
        bool change;
    };
    const Case cases[] = {{"710 after a change", 1, "0100", true},
                          {"450 after a change", 3, "0200", true},
                          {"410", 5, "0300", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(true, false, kWithA410);
        ASSERT_FALSE(HasFatalFailure());
        Rounds(1);
        StepScreen* screen = OpenModemScreen<StepScreen>(c.linkRecord);
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(ConfigurationIdle(*screen));
        if (c.change) {
            Type(*screen, FreqBox(*screen), "70.1");
            ASSERT_TRUE(ScreenTicksUntil(
                *screen,
                [&] { return !screen->EditInHand() && !screen->Busy && screen->Step == screen->Editing().idleStep; },
                400));
            EXPECT_NE(std::find_if(comms->lines.begin(), comms->lines.end(),
                                   [&](const std::string& l) { return l.rfind("<" + std::string(c.address) + "/TFQ=", 0) == 0; }),
                      comms->lines.end())
                << "the change went out";
        }
        EXPECT_EQ(screen->StateName, "SETCONFIG");
        const std::size_t from = comms->lines.size();
        ScreenTicks(*screen, 1400); // 70 s
        long rest = 0;
        for (std::size_t i = from; i < comms->lines.size(); ++i) rest += comms->lines[i].rfind("<" + std::string(c.address), 0) != 0;
        EXPECT_GT(rest, 0) << "the rest of the station is asked while the view idles";
        EXPECT_NE(screen->LblWatched.FontColor, Colours::Red) << screen->LblWatched.Caption;
        EXPECT_EQ(overlaps, 0);
        CloseScreen(*screen);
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
