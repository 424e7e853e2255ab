// The alarm journal behind the main window, polling a simulated station over a
// real pseudo-terminal: faults raised and cleared while the station runs become
// entries in the journal and its file, and the frame shows the counts.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

#include "app/alarm_journal.h"
#include "app/topmodule.h"
#include "sim/simulator_port.h"
#include "tests/common/scripted_dialogs.h"
#include "tests/common/temp_folder.h"

namespace kestro {
namespace {

const char* const kStation = R"({
  "name": "three units",
  "links": [
    {"local": {"modems": ["0100"], "transceivers": ["0102"]}, "distant": {"modems": ["0104"]}},
    {"local": {"modems": ["0200"]}, "distant": {}}
  ],
  "units": [
    {"address": "0100", "model": "710"},
    {"address": "0102", "model": "ORNA"},
    {"address": "0104", "model": "450", "fault": {"unit": "2"}},
    {"address": "0200", "model": "710", "inject": {"silent": true}}
  ]
})";

class AlarmStationTest : public ::testing::Test {
protected:
    test::TempFolder folder;
    test::ScriptedDialogs dialogs;
    std::unique_ptr<sim::SimulatorPort> port;
    std::unique_ptr<TSerialComms> comms;
    std::unique_ptr<TTopModule> top;
    std::unique_ptr<AlarmJournal> journal;

    void SetUp() override
    {
        std::string error;
        auto station = sim::Station::FromJson(kStation, &error);
        ASSERT_TRUE(station) << error;
        port = std::make_unique<sim::SimulatorPort>(std::move(*station));
        ASSERT_TRUE(port->Start({0, 0}, &error)) << error;
        ::setenv("KESTRO_COM4", port->slavePath().c_str(), 1);
        comms = std::make_unique<TSerialComms>(dialogs);
        comms->Serial1.SetPort(4);
        comms->Serial1.SetActive(true);
        ASSERT_TRUE(comms->Serial1.Active());
        top = std::make_unique<TTopModule>(*comms, *comms, dialogs, "kestro");
        top->Table[1].Modem1Addr = "0100";
        top->Table[1].Trans1Addr = "0102";
        top->Table[1].EndId = "LAGOS, \"EAST\"";
        top->Table[2].Modem1Addr = "0104";
        top->Table[2].EndId = "KANO-1";
        top->Table[3].Modem1Addr = "0200";
        top->Table[3].TimeoutSec = "1";
        top->RecomputeSystemActive();
        journal = std::make_unique<AlarmJournal>(top->Table, dialogs);
        journal->Load();
        top->Watchers.push_back(journal.get());
        top->Journal = journal.get();
        top->PendingState = "SUMSTATUSA";
    }
    void TearDown() override
    {
        top.reset();
        journal.reset();
        comms.reset();
        port.reset();
        ::unsetenv("KESTRO_COM4");
    }

    // Ticks (faster than the real 50 ms: the station answers at once) until the
    // polling has gone round the station the given number of times.
    void Rounds(int n)
    {
        QElapsedTimer t;
        t.start();
        int wraps = 0, last = top->Engine.CurrentDevice;
        auto tick = [&] {
            top->Timer1Timer();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            ::usleep(2000);
        };
        while (wraps < n && t.elapsed() < 15000) {
            tick();
            const int cur = top->Engine.CurrentDevice;
            if (cur == 1 && last != 1) ++wraps;
            last = cur;
        }
        ASSERT_GE(wraps, n) << "the polling did not go round";
        while (top->Engine.CurrentDevice == 1 && t.elapsed() < 15000) tick();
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
