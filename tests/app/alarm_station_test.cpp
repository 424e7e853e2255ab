// The alarm journal behind the main window, polling a simulated station over a
// real pseudo-terminal: faults raised and cleared while the station runs become
// entries in the journal and its file, and the frame shows the counts.
#include <QDir>

#include <algorithm>

#include "app/alarm_journal.h"
#include "app/detail_screens.h"
#include "app/headless.h"
#include "northbound/station_status.h"
#include "screens/modem710/modem710.h"
#include "tests/app/sim_station_fixture.h"

namespace kestro {
namespace {

// Fixture over the simulated station: each test starts with a journal that the main window feeds
// through its watcher list and reaches through its Journal pointer.
class AlarmStationTest : public test::SimStationTest {
protected:
    // Owned here; the main window holds only raw pointers to it, in Watchers and Journal.
    std::unique_ptr<AlarmJournal> journal;

    void SetUp() override
    {
        StartStation();
        // A fatal failure while starting leaves nothing to wire up, so the rest of the setup is
        // skipped.
        if (HasFatalFailure()) return;
        // The comma and quotes in this link ID are what the CSV check at the end of the first test
        // needs quoted.
        top->Table[1].EndId = "LAGOS, \"EAST\"";
        top->Table[2].EndId = "KANO-1";
        journal = std::make_unique<AlarmJournal>(top->Table, dialogs);
        // Loaded before it is added to the watchers, so no round reaches a journal that is not yet
        // loaded.
        journal->Load();
        top->Watchers.push_back(journal.get());
        top->Journal = journal.get();
    }
    void TearDown() override
    {
        top.reset(); // the main window tells the journal until it goes
        // Released only after the main window, whose raw pointers would otherwise dangle.
        journal.reset();
        SimStationTest::TearDown();
    }
    // One expected journal row; rows are compared by position, so order matters.
    struct Expected {
        int link;
        const char* end;
        const char* unit;
        AlarmState state, previous;
        const char* fault;
    };
    void ExpectEntries(const std::vector<Expected>& expected)
    {
        // A fatal assertion, so a wrong count stops the loop before it indexes past the end.
        ASSERT_EQ(journal->Entries().size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const AlarmEntry& e = journal->Entries()[i];
            const Expected& x = expected[i];
            SCOPED_TRACE(i);
            EXPECT_EQ(e.link, x.link);
            EXPECT_EQ(e.end, x.end);
            EXPECT_EQ(e.unit, x.unit);
            EXPECT_EQ(e.state, x.state);
            EXPECT_EQ(e.previous, x.previous);
            EXPECT_EQ(e.fault, x.fault);
        }
    }
};

TEST_F(AlarmStationTest, FaultsRaisedAndClearedOnTheWireBecomeEntriesInTheJournalAndItsFile)
{
    // Two rounds give the station's starting faults: both entries come from Unknown because
    // nothing was known before the first answer.
    Rounds(2);
    using S = AlarmState;
    ExpectEntries({
        {1, "Distant", "Modem 1", S::Fault, S::Unknown, "Unit: PSU fault, 12V"},
        {2, "Local", "Modem 1", S::NoComms, S::Unknown, "No reply"},
    });
    EXPECT_EQ(top->LblAlarms.Caption, "Active alarms: 2\nUnacknowledged: 2");
    EXPECT_EQ(top->LblAlarms.FontColor, Colours::Red);
    EXPECT_TRUE(top->BtnAlarms.Visible);

    // Control's answer is checked for a leading "OK"; rfind at position 0 is a starts-with test.
    EXPECT_EQ(port->station().Control("fault 0100 rx 1").rfind("OK", 0), 0u);
    // The rounds between raising and clearing 0100 let the fault be seen, so it becomes an entry
    // of its own before the clear.
    Rounds(2);
    EXPECT_EQ(port->station().Control("clear 0100").rfind("OK", 0), 0u);
    EXPECT_EQ(port->station().Control("fault 0102 sfs 3").rfind("OK", 0), 0u);
    Rounds(2);
    ExpectEntries({
        {1, "Distant", "Modem 1", S::Fault, S::Unknown, "Unit: PSU fault, 12V"},
        {2, "Local", "Modem 1", S::NoComms, S::Unknown, "No reply"},
        {1, "Local", "Modem 1", S::Fault, S::Normal, "RX: Demodulator unlocked"},
        {1, "Local", "Modem 1", S::Normal, S::Fault, ""},
        {1, "Local", "Transceiver 1", S::Fault, S::Normal, "Summary fault, status 3"},
    });
    EXPECT_EQ(journal->Entries()[2].address, "0100");
    EXPECT_EQ(journal->Entries()[2].linkId, "LAGOS, \"EAST\"");
    // Link 1's distant fault, link 2's NoComms and the transceiver fault are active (3); of 5
    // entries, only the return to Normal is not counted as unacknowledged (4).
    EXPECT_EQ(top->LblAlarms.Caption, "Active alarms: 3\nUnacknowledged: 4");

    journal->AcknowledgeAll();
    // No round runs after acknowledging, so the label is refreshed by hand.
    top->RefreshAlarmCounts();
    EXPECT_EQ(top->LblAlarms.Caption, "Active alarms: 3\nUnacknowledged: 0");
    EXPECT_EQ(top->LblAlarms.FontColor, Colours::Default);

    // The file holds the same, quoted where the link ID needs it.
    journal->Flush();
    const auto records = ParseCsv(folder.read("AlarmLog.csv"));
    // One header row, one row per entry, and one Acknowledged row for each of the 4 unacknowledged
    // entries.
    ASSERT_EQ(records.size(), 1u + 5u + 4u);
    // Row 3 is the third entry, the one raised on 0100 behind the quoted link ID.
    EXPECT_EQ(records[3][6], "LAGOS, \"EAST\"");
    EXPECT_EQ(records[3][9], "RX: Demodulator unlocked");
    // Row 9 is the last of the acknowledgement rows.
    EXPECT_EQ(records[9][7], "Acknowledged");
}

// An end fitted with Modem 1 and Transceiver 2 only (the first transceiver taken
// out for repair): the transceiver is asked every round like any other unit, and
// its fault reaches the journal and the metrics.
TEST_F(AlarmStationTest, AnEndWithModem1AndTransceiver2OnlyHasItsTransceiverWatched)
{
    top->Table[1].Trans1Addr.clear();
    top->Table[1].Trans2Addr = "0102";
    // Recomputed after editing the table so that polling follows the changed fit.
    top->RecomputeSystemActive();
    StationStatus status(top->Table);
    ConnectJournal(status, *journal);
    top->Watchers.push_back(&status);
    // Unwatch is declared after status, so it is destroyed first and takes the pointer out of the
    // watchers before status goes.
    struct Unwatch {
        std::vector<IPollWatcher*>& watchers;
        IPollWatcher* watcher;
        ~Unwatch() { watchers.erase(std::find(watchers.begin(), watchers.end(), watcher)); }
    } unwatch{top->Watchers, &status};

    Rounds(3);
    EXPECT_EQ(status.UnitAt(1, Unit::Trans2).state, ResultOK);
    // Equal counts show the transceiver is asked in the same rounds as the modem.
    EXPECT_EQ(status.UnitAt(1, Unit::Trans2).polls, status.UnitAt(1, Unit::Modem1).polls)
        << "asked in every round its modem is asked in";
    EXPECT_GE(status.UnitAt(1, Unit::Trans2).polls, 3);
    EXPECT_EQ(top->Table[1].ColourOf(Unit::Trans2), Colours::Lime);

    EXPECT_EQ(port->station().Control("fault 0102 sfs 3").rfind("OK", 0), 0u);
    Rounds(2);
    const AlarmEntry& last = journal->Entries().back();
    EXPECT_EQ(last.link, 1);
    EXPECT_EQ(last.end, "Local");
    EXPECT_EQ(last.unit, "Transceiver 2");
    EXPECT_EQ(last.address, "0102");
    EXPECT_EQ(last.state, AlarmState::Fault);
    EXPECT_EQ(last.previous, AlarmState::Normal);
    EXPECT_EQ(last.fault, "Summary fault, status 3");
    EXPECT_EQ(top->Table[1].ColourOf(Unit::Trans2), Colours::Red);
    EXPECT_EQ(top->Table[1].EndColour, Colours::Red);
    const std::string metrics = status.Metrics();
    // The label prefix ends in a comma, so further labels may follow address.
    const std::string labels = "{link=\"1\",end=\"local\",role=\"transceiver2\",address=\"0102\",";
    const std::size_t at = metrics.find("kestro_unit_state" + labels);
    ASSERT_NE(at, std::string::npos) << metrics;
    const std::string line = metrics.substr(at, metrics.find('\n', at) - at);
    // A metrics line ends in a space and its value, so the text after the last space is the
    // numeric state.
    EXPECT_EQ(line.substr(line.rfind(' ') + 1), std::to_string(ResultFault)) << line;
}

TEST_F(AlarmStationTest, AJournalThatCannotBeWrittenSaysSoOnceAndPollingGoesOn)
{
    // A directory at the journal file's path makes every write to it fail.
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(folder.file("AlarmLog.csv"))));
    Rounds(2);
    EXPECT_EQ(port->station().Control("fault 0100 unit 1").rfind("OK", 0), 0u);
    Rounds(2);
    EXPECT_EQ(port->station().Control("clear 0100").rfind("OK", 0), 0u);
    Rounds(2);
    journal->Flush();
    // Two starting entries, plus the raise and the clear on 0100.
    EXPECT_EQ(journal->Entries().size(), 4u);
    EXPECT_EQ(top->Table[1].ColourOf(Unit::Modem1), Colours::Lime) << "the polling went on";
    int journalMessages = 0;
    for (const auto& m : dialogs.messages) journalMessages += m.title == "Alarm Journal" ? 1 : 0;
    // Several failed writes still give exactly one message with this title.
    EXPECT_EQ(journalMessages, 1);
}

// An operator's changes in a 710's detail screen, sent over the line to the
// simulated unit: each is one journal entry saying what was set, from what, by
// whom, and what the unit answered; the metrics count them by result.
TEST_F(AlarmStationTest, ChangesMadeInADetailScreenAreRecordedWithTheUnitsAnswer)
{
    // The detail screen is built over the same comms and dialogs, so its commands reach the
    // simulated unit.
    top->MakeDetailScreen = MakeDetailScreen(*comms, dialogs);
    Rounds(1);
    top->Poll.LinkRecord = 1;
    top->UnitDblClick(false, Unit::Modem1);
    // Ticks until the double-click has opened a screen, giving up after 200.
    for (int i = 0; i < 200 && !top->DetailScreen(); ++i) Tick();
    auto* screen = dynamic_cast<TDetail710*>(top->DetailScreen().get());
    ASSERT_NE(screen, nullptr);
    // Entries made after this point come only from the changes.
    const std::size_t alarms = journal->Entries().size(); // the polling rests while the screen is open
    // Drives the screen by hand: each step waits on comms, moves the clock 50 ms and fires its
    // timers. Up to 600 steps are tried, and the last check is returned.
    auto run = [&](const std::function<bool()>& done) {
        for (int i = 0; i < 600 && !done(); ++i) {
            comms->WaitUntil();
            clock.Advance(50);
            screen->Timer2Timer();
            if (screen->TimerModalBox.Enabled) screen->TimerModalBoxTimer();
        }
        return done();
    };
    ASSERT_TRUE(run([&] { return screen->StatusColour == Colours::Lime; }));
    screen->BtnConfigModClick();
    // Config mode is ready once the screen is idle and the Tx power field has been read from the
    // unit.
    ASSERT_TRUE(run([&] { return screen->Step == TDetail710::ConfigIdle && !screen->TPL.Text.empty(); }));
    const std::string before = screen->TPL.Text;
    auto change = [&](const std::string& typed) {
        // The screen reads the unit back after each change: the next waits for the panel.
        if (!run([&] { return screen->Step == TDetail710::ConfigIdle && !screen->Busy; })) return false;
        const std::size_t had = journal->Entries().size();
        // Operator action, entering the field, typing and leaving it; leaving the field is what
        // sends the value.
        screen->OperatorAction();
        screen->TPL.OnEnter();
        screen->TPL.Text = typed;
        screen->TPL.OnExit();
        // One new entry marks the unit's answer to this change.
        return run([&] { return journal->Entries().size() > had; });
    };
    ASSERT_TRUE(change("-3"));
    // Makes the unit refuse TPL, so the second change comes back refused.
    EXPECT_EQ(port->station().Control("refuse 0100 TPL *").rfind("OK", 0), 0u);
    ASSERT_TRUE(change("-4"));

    ASSERT_EQ(journal->Entries().size(), alarms + 2);
    const AlarmEntry& taken = journal->Entries()[alarms];
    const AlarmEntry& refused = journal->Entries()[alarms + 1];
    EXPECT_EQ(taken.state, AlarmState::Change);
    EXPECT_EQ(taken.link, 1);
    EXPECT_EQ(taken.end, "Local");
    EXPECT_EQ(taken.unit, "Modem 1");
    EXPECT_EQ(taken.address, "0100");
    EXPECT_EQ(taken.operatorName, OperatorName());
    EXPECT_EQ(taken.change.setting, "Tx power level");
    // The value shown before, with its leading spaces stripped and the unit added.
    EXPECT_EQ(taken.change.from, before.substr(before.find_first_not_of(' ')) + " dBm");
    // The typed "-3" is recorded in the unit's own format.
    EXPECT_EQ(taken.change.to, "- 3.0 dBm");
    EXPECT_EQ(taken.change.result, ChangeResult::Accepted);
    EXPECT_EQ(refused.change.from, "- 3.0 dBm") << "what the unit took last";
    EXPECT_EQ(refused.change.to, "- 4.0 dBm");
    EXPECT_EQ(refused.change.result, ChangeResult::Refused);
    EXPECT_EQ(refused.change.reason, "Not permitted");
    // Unacknowledged alarms are the same as before the screen opened: the two change entries are
    // not counted.
    EXPECT_EQ(journal->UnacknowledgedCount(), static_cast<int>(alarms)) << "changes are no alarms";

    StationStatus status(top->Table);
    // A fresh status connected to the journal counts all its changes, including the result no
    // change had.
    ConnectJournal(status, *journal);
    const std::string metrics = status.Metrics();
    EXPECT_NE(metrics.find("kestro_changes_total{result=\"accepted\"} 1\n"), std::string::npos) << metrics;
    EXPECT_NE(metrics.find("kestro_changes_total{result=\"refused\"} 1\n"), std::string::npos);
    EXPECT_NE(metrics.find("kestro_changes_total{result=\"no_answer\"} 0\n"), std::string::npos);
    dialogs.CloseModal(ui::ModalResult::OK);
}

} // namespace
} // namespace kestro
