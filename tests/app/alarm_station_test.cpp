// The alarm journal behind the main window, polling a simulated station over a
// real pseudo-terminal: faults raised and cleared while the station runs become
// entries in the journal and its file, and the frame shows the counts.
#include <QDir>

#include "app/alarm_journal.h"
#include "tests/app/sim_station_fixture.h"

namespace kestro {
namespace {

class AlarmStationTest : public test::SimStationTest {
protected:
    std::unique_ptr<AlarmJournal> journal;

    void SetUp() override
    {
        StartStation();
        if (HasFatalFailure()) return;
        top->Table[1].EndId = "LAGOS, \"EAST\"";
        top->Table[2].EndId = "KANO-1";
        journal = std::make_unique<AlarmJournal>(top->Table, dialogs);
        journal->Load();
        top->Watchers.push_back(journal.get());
        top->Journal = journal.get();
    }
    void TearDown() override
    {
        top.reset(); // the main window tells the journal until it goes
        journal.reset();
        SimStationTest::TearDown();
    }
    struct Expected {
        int link;
        const char* end;
        const char* unit;
        AlarmState state, previous;
        const char* fault;
    };
    void ExpectEntries(const std::vector<Expected>& expected)
    {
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
    Rounds(2);
    using S = AlarmState;
    ExpectEntries({
        {1, "Distant", "Modem 1", S::Fault, S::Unknown, "Unit: PSU fault, 12V"},
        {2, "Local", "Modem 1", S::NoComms, S::Unknown, "No reply"},
    });
    EXPECT_EQ(top->LblAlarms.Caption, "Active alarms: 2\nUnacknowledged: 2");
    EXPECT_EQ(top->LblAlarms.FontColor, Colours::Red);
    EXPECT_TRUE(top->BtnAlarms.Visible);

    EXPECT_EQ(port->station().Control("fault 0100 rx 1").rfind("OK", 0), 0u);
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
    EXPECT_EQ(top->LblAlarms.Caption, "Active alarms: 3\nUnacknowledged: 4");

    journal->AcknowledgeAll();
    top->RefreshAlarmCounts();
    EXPECT_EQ(top->LblAlarms.Caption, "Active alarms: 3\nUnacknowledged: 0");
    EXPECT_EQ(top->LblAlarms.FontColor, Colours::Default);

    // The file holds the same, quoted where the link ID needs it.
    journal->Flush();
    const auto records = ParseCsv(folder.read("AlarmLog.csv"));
    ASSERT_EQ(records.size(), 1u + 5u + 4u);
    EXPECT_EQ(records[3][6], "LAGOS, \"EAST\"");
    EXPECT_EQ(records[3][9], "RX: Demodulator unlocked");
    EXPECT_EQ(records[9][7], "Acknowledged");
}

TEST_F(AlarmStationTest, AJournalThatCannotBeWrittenSaysSoOnceAndPollingGoesOn)
{
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(folder.file("AlarmLog.csv"))));
    Rounds(2);
    EXPECT_EQ(port->station().Control("fault 0100 unit 1").rfind("OK", 0), 0u);
    Rounds(2);
    EXPECT_EQ(port->station().Control("clear 0100").rfind("OK", 0), 0u);
    Rounds(2);
    journal->Flush();
    EXPECT_EQ(journal->Entries().size(), 4u);
    EXPECT_EQ(top->Table[1].ColourOf(Unit::Modem1), Colours::Lime) << "the polling went on";
    int journalMessages = 0;
    for (const auto& m : dialogs.messages) journalMessages += m.title == "Alarm Journal" ? 1 : 0;
    EXPECT_EQ(journalMessages, 1);
}

} // namespace
} // namespace kestro
