// The alarm journal: which polls make entries and what the entries say, the
// CSV file (quoting, renaming at its size limit, reading back after a restart, a
// folder that cannot be written), acknowledgement, and the window's filters.
#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QTest>
#include <QTime>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <future>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <string>
#include <vector>

#include "app/alarm_journal.h"
#include "app/alarm_window.h"
#include "app/headless.h"
#include "app/topmodule.h"
#include "northbound/station_status.h"
#include "support/clock.h"
#include "support/support6.h"
#include "tests/common/guards.h"
#include "tests/common/peak_memory.h"
#include "tests/common/scripted_dialogs.h"
#include "tests/common/temp_folder.h"

namespace kestro {
namespace {

// One poll result as the poller reports it: a device-table record index, the unit polled, a Result
// code and the raw reply. Feed adds the unit's address, read from the table at that moment, and
// passes all five to UnitPolled.
struct Poll {
    int record;
    Unit unit;
    int result;
    std::string reply;
};

// Each test gets a temporary folder, from which it reads the journal's files, and scripted dialogs
// that record messages and hand out file names and answers. It also gets a fake clock that is
// installed while the fixture lives, a device table, and a journal that SetUp builds through Open.
// Members are built in declaration order, so clock exists before useClock takes it, and every
// default member initializer below runs before SetUp.
class JournalTest : public ::testing::Test {
protected:
    test::TempFolder folder;
    test::ScriptedDialogs dialogs;
    FakeClock clock;
    ScopedClock useClock{clock};
    DeviceTable table;
    std::unique_ptr<AlarmJournal> journal;

    void SetUp() override
    {
        // A fixed time and a 60-minute offset produce every expected stamp "2026-12-13 14:02:31
        // +01:00" and the date in rotated names such as "AlarmLog-2026-12-13.csv".
        clock.now = {2026, 12, 13, 14, 2, 31, 0};
        clock.utcOffsetMinutes = 60;
        // Record 1 carries link 1's local units and record 4 a distant transceiver of link 2.
        // Record 41 is reported as "Switch 1" and record 42 as "Redundant modem 1". The entries'
        // link, end and unit columns are expected to come from these record numbers alone.
        table[1].Modem1Addr = "0100";
        table[1].Modem2Addr = "0101";
        table[1].Trans1Addr = "0102";
        table[1].EndId = "LAGOS-1";
        table[4].Trans2Addr = "0203";
        table[4].EndId = "ABUJA-2";
        table[41].Modem1Addr = "1000";
        table[41].EndId = "SW-NORTH";
        table[42].Modem1Addr = "1011";
        // Open runs after the table is filled, because the journal keeps a reference to it.
        Open();
    }
    // The default from Options; a test may lower it and call Open again to reload with the new
    // limit.
    std::size_t keepInMemory = AlarmJournal::Options{}.keep;

    // What the journal says of entries it could not write (standard error in the program).
    char* spillText = nullptr;
    std::size_t spillSize = 0;
    // POSIX open_memstream gives a FILE that writes into a growing buffer; spillText and spillSize
    // are brought up to date only on fflush or fclose.
    std::FILE* spill = ::open_memstream(&spillText, &spillSize);
    // How many unwritten entries may wait for the file; one test lowers it to 3 before reopening.
    std::size_t backlog = 10000;

    // The journal goes first because on destruction it still writes entries that were waiting to
    // spill, so spill must be open then. The memstream buffer may be freed only after fclose.
    ~JournalTest() override
    {
        journal.reset();
        std::fclose(spill);
        std::free(spillText);
    }
    // fflush brings spillText and spillSize up to date, and the copy uses the size so nothing is
    // cut at a zero byte.
    std::string Spilled()
    {
        std::fflush(spill);
        return std::string(spillText, spillSize);
    }
    // The default rotation size is 10 × 1024 × 1024 = 10485760 bytes. A 50 ms retry lets held-back
    // entries reach the file well inside the 3000 ms the disk-full test waits. Load then reads
    // whatever journal the folder already holds.
    void Open(long long rotateBytes = 10LL * 1024 * 1024)
    {
        AlarmJournal::Options o;
        o.rotateBytes = rotateBytes;
        o.keep = keepInMemory;
        o.retryMs = 50;
        o.backlog = backlog;
        o.spill = spill;
        // make_unique builds the new journal before the assignment destroys any previous one, so
        // both exist for a moment; several tests call journal.reset() before Open.
        journal = std::make_unique<AlarmJournal>(table, dialogs, o);
        journal->Load();
    }
    // Stands in for a program restart. Flush first so every entry is in the file, then destroy and
    // reopen, so the new journal knows only what it reads back, possibly with a different rotation
    // size.
    void Restart(long long rotateBytes = 10LL * 1024 * 1024)
    {
        journal->Flush();
        journal.reset();
        Open(rotateBytes);
    }
    // The address is looked up when the poll is fed, so changing a table address, as one test
    // does, changes the address the journal sees.
    void Feed(const Poll& p)
    {
        journal->UnitPolled({p.record, p.unit, table[p.record].Addr(p.unit), p.result, p.reply});
    }
    // back() on an empty list is undefined, so callers assert a size first.
    const AlarmEntry& Last() const { return journal->Entries().back(); }
    // Flushes before reading so pending entries are in the text; record 0 of the result is the
    // header.
    std::vector<std::vector<std::string>> FileRecords(const std::string& name = "AlarmLog.csv")
    {
        journal->Flush();
        return ParseCsv(folder.read(name));
    }
};

// ---- What makes an entry ---------------------------------------------------------------------

TEST_F(JournalTest, EachChangeOfWhatAnIconMeansIsOneEntryAndNothingElseIs)
{
    // Whichever modem screen was open last, a reply's own length says which model answered.
    const test::ScopedModemModel lastScreen(710);
    // entry says whether the poll should add exactly one entry; state, previous and fault are
    // checked only when it does.
    struct Case {
        Poll poll;
        bool entry; // whether this poll makes an entry
        AlarmState state, previous;
        std::string fault;
    };
    // The rows share one journal and run in order, so each row's previous state is what the rows
    // before left for that unit. For example, Modem 1 is first seen well and makes no entry; its
    // first fault then has previous Normal.
    const Case cases[] = {
        {{1, Unit::Modem1, ResultOK, "=00000"}, false, {}, {}, ""},          // first sight, well
        {{1, Unit::Modem1, ResultOK, "=00001"}, false, {}, {}, ""},          // a configuration change is no alarm
        {{1, Unit::Modem1, ResultFault, "=00200"}, true, AlarmState::Fault, AlarmState::Normal,
         "RX: AGC Alarm - high signal level"},
        {{1, Unit::Modem1, ResultFault, "=00201"}, false, {}, {}, ""},       // the same faults, marked changed
        {{1, Unit::Modem1, ResultFault, "=12200"}, true, AlarmState::Fault, AlarmState::Fault,
         "Unit: PSU fault, 5V; TX: Tx FIFO slip; RX: AGC Alarm - high signal level"},
        {{1, Unit::Modem1, ResultNoComms, "TNo comms"}, true, AlarmState::NoComms, AlarmState::Fault, "No reply"},
        {{1, Unit::Modem1, ResultNoComms, "TNo comms"}, false, {}, {}, ""},
        {{1, Unit::Modem1, ResultRefused, "*Not permitted"}, true, AlarmState::Refused, AlarmState::NoComms,
         "Refused: *Not permitted"},
        {{1, Unit::Modem1, ResultOK, "=00000"}, true, AlarmState::Normal, AlarmState::Refused, ""},
        // A 710 answers in seven characters; its receive codes and open-network group are its own.
        {{1, Unit::Modem2, ResultFault, "=002300"}, true, AlarmState::Fault, AlarmState::Unknown,
         "RX: AGC Alarm - signal level out of range; ONet: Loss of Tx multiframe"},
        {{1, Unit::Trans1, ResultFault, "=2"}, true, AlarmState::Fault, AlarmState::Unknown,
         "Summary fault, status 2"},
        {{1, Unit::Trans1, ResultUnreadable, "=X"}, true, AlarmState::Unreadable, AlarmState::Fault,
         "Status unreadable: =X"},
        {{4, Unit::Trans2, ResultNoComms, "TNo comms"}, true, AlarmState::NoComms, AlarmState::Unknown, "No reply"},
        {{41, Unit::Modem1, ResultFault, "=0101000000000"}, true, AlarmState::Fault, AlarmState::Unknown,
         "+5V PSU-A under; +5V PSU-B under"},
        // A garbled word the decoder finds no fault in is shown as read, never as an empty fault.
        {{41, Unit::Modem1, ResultFault, "=00000000X0000"}, true, AlarmState::Fault, AlarmState::Fault,
         "Fault word not understood: =00000000X0000"},
        {{42, Unit::Modem1, ResultFault, "=\x01\x02"}, true, AlarmState::Fault, AlarmState::Unknown,
         "Unit: Invalid code rcvd: ?; TX: Invalid code recvd: ?"},
        {{42, Unit::Modem1, ResultWaiting, "counted out"}, false, {}, {}, ""},
    };
    // Counting before each poll makes every row assert its own effect: zero or one new entry.
    for (const Case& c : cases) {
        const std::size_t before = journal->Entries().size();
        Feed(c.poll);
        SCOPED_TRACE(c.poll.reply);
        // ASSERT rather than EXPECT: later rows depend on the states earlier rows left, so the
        // test stops at the first miscount.
        ASSERT_EQ(journal->Entries().size(), before + (c.entry ? 1 : 0));
        if (!c.entry) continue;
        EXPECT_EQ(Last().state, c.state);
        EXPECT_EQ(Last().previous, c.previous);
        EXPECT_EQ(Last().fault, c.fault);
        EXPECT_EQ(Last().address, table[c.poll.record].Addr(c.poll.unit));
        // Every entry carries the fake clock's local time with its offset, whatever the unit.
        EXPECT_EQ(Last().time, "2026-12-13 14:02:31 +01:00");
    }
    // Where each entry stands, in the operator's words.
    struct Where {
        // number is the entry's sequence number. The entry-making rows above yield 12 entries
        // numbered from 1: the first Modem 1 fault is 1, the Transceiver 1 fault is 7, record 4's
        // silence is 9, the switch fault is 10 and record 42's fault is 12.
        long long number;
        int link;
        const char *end, *unit, *linkId;
    };
    // Link 0 and the Switch and Redundant modem ends are expected for records 41 and 42, which
    // belong to no link; the redundant modem has no link ID.
    const Where where[] = {
        {1, 1, "Local", "Modem 1", "LAGOS-1"},           {7, 1, "Local", "Transceiver 1", "LAGOS-1"},
        {9, 2, "Distant", "Transceiver 2", "ABUJA-2"},   {10, 0, "Switch", "Switch 1", "SW-NORTH"},
        {12, 0, "Redundant modem", "Redundant modem 1", ""},
    };
    // Find returns nullptr for an unknown number, hence the ASSERT before dereferencing.
    for (const Where& w : where) {
        const AlarmEntry* e = journal->Find(w.number);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->link, w.link);
        EXPECT_EQ(e->end, w.end);
        EXPECT_EQ(e->unit, w.unit);
        EXPECT_EQ(e->linkId, w.linkId);
    }
    // Of the 12 entries only entry 5, Modem 1 back to normal, is no alarm, so 11 are
    // unacknowledged. Of the six units, Modem 1 has returned to normal and the other five are
    // still active.
    EXPECT_EQ(journal->ActiveCount(), 5) << "Modem 2, Transceiver 1, Transceiver 2 of link 2, the switch, the redundant modem";
    EXPECT_EQ(journal->UnacknowledgedCount(), 11);
}

// A 710 answers with a fourth group, the open-network (framed interface) alarms:
// while the unit stays in fault, a change in that group alone is a new fault and
// an entry naming it. The 450's word has no such group.
TEST_F(JournalTest, AChangeInThe710sOpenNetworkGroupIsAnEntryNamingTheNewFault)
{
    // fault is checked only where entry is true; every entry here is expected to be in Fault.
    struct Case {
        Poll poll;
        bool entry;
        std::string fault;
    };
    // A 710 reply has seven characters and a 450 reply five. In the 710 rows a change in the
    // fourth group alone, with the unit still in fault, yields a new entry with the new fault
    // text. A change only in the character the table marks as changed yields none.
    const Case cases[] = {
        {{1, Unit::Modem2, ResultFault, "=002000"}, true, "RX: AGC Alarm - signal level out of range"},
        {{1, Unit::Modem2, ResultFault, "=002300"}, true,
         "RX: AGC Alarm - signal level out of range; ONet: Loss of Tx multiframe"},
        {{1, Unit::Modem2, ResultFault, "=002301"}, false, ""}, // marked changed: the same faults
        {{1, Unit::Modem2, ResultFault, "=002100"}, true,
         "RX: AGC Alarm - signal level out of range; ONet: Loss of TX frame"},
        {{1, Unit::Modem2, ResultFault, "=000100"}, true, "ONet: Loss of TX frame"},
        {{1, Unit::Modem2, ResultFault, "=002000"}, true, "RX: AGC Alarm - signal level out of range"},
        {{1, Unit::Modem1, ResultFault, "=00200"}, true, "RX: AGC Alarm - high signal level"},
        {{1, Unit::Modem1, ResultFault, "=00210"}, false, ""}, // a 450's fifth character is no fault group
    };
    // The trace is set before Feed so that it also labels a failing size assertion.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.poll.reply);
        const std::size_t before = journal->Entries().size();
        Feed(c.poll);
        ASSERT_EQ(journal->Entries().size(), before + (c.entry ? 1 : 0));
        if (!c.entry) continue;
        EXPECT_EQ(Last().state, AlarmState::Fault);
        EXPECT_EQ(Last().fault, c.fault);
        // The unit name is expected to follow the Unit fed, not the reply's model.
        EXPECT_EQ(Last().unit, c.poll.unit == Unit::Modem2 ? "Modem 2" : "Modem 1");
    }
}

TEST_F(JournalTest, ThePortLostAndReopenedIsRecordedAndTheSilenceItCausesIsNot)
{
    // A port reported open with no earlier state makes no entry.
    journal->PortState(true); // opened at start-up: nothing to say
    Feed({1, Unit::Modem1, ResultFault, "=10000"});
    ASSERT_EQ(journal->Entries().size(), 1u);

    // Losing the port is one entry of its own, end "Port", previous Normal, whatever the units
    // were doing.
    journal->PortState(false);
    ASSERT_EQ(journal->Entries().size(), 2u);
    EXPECT_EQ(Last().state, AlarmState::PortLost);
    EXPECT_EQ(Last().previous, AlarmState::Normal);
    EXPECT_EQ(Last().end, "Port");
    // While the port is lost, the silence of every unit is expected to make no entry.
    for (int i = 0; i < 5; ++i) Feed({1, Unit::Modem1, ResultNoComms, "TNo comms"});
    EXPECT_EQ(journal->Entries().size(), 2u) << "every unit goes silent with the port";
    // Two are active: the Modem 1 fault, which the outage did not end, and the lost port.
    EXPECT_EQ(journal->ActiveCount(), 2);

    // The port's return is one Normal entry with previous PortLost.
    journal->PortState(true);
    ASSERT_EQ(journal->Entries().size(), 3u);
    EXPECT_EQ(Last().state, AlarmState::Normal);
    EXPECT_EQ(Last().previous, AlarmState::PortLost);
    // The unit's Fault state survives the outage, so the same fault after reconnection is no new
    // entry.
    Feed({1, Unit::Modem1, ResultFault, "=10000"});
    EXPECT_EQ(journal->Entries().size(), 3u) << "the fault was there before the port went";
    // Back to normal compares with the Fault held from before the outage, and ends the last active
    // alarm.
    Feed({1, Unit::Modem1, ResultOK, "=00000"});
    EXPECT_EQ(Last().state, AlarmState::Normal);
    EXPECT_EQ(Last().previous, AlarmState::Fault);
    EXPECT_EQ(journal->ActiveCount(), 0);
}

TEST_F(JournalTest, AUnitTakenOutOfTheSetUpIsNoLongerAnActiveAlarm)
{
    // Two NoComms entries, both active.
    Feed({1, Unit::Modem2, ResultNoComms, "TNo comms"});
    Feed({1, Unit::Modem1, ResultNoComms, "TNo comms"});
    ASSERT_EQ(journal->ActiveCount(), 2);
    // Clearing Modem 2's address takes it out of the set-up. The next RoundDone drops its alarm
    // from the active count without adding an entry.
    table[1].Modem2Addr.clear();
    journal->RoundDone();
    EXPECT_EQ(journal->ActiveCount(), 1);
    // Another unit at the place starts afresh: well, it makes no entry.
    table[1].Modem1Addr = "0150";
    Feed({1, Unit::Modem1, ResultOK, "=00000"});
    EXPECT_EQ(journal->Entries().size(), 2u);
    EXPECT_EQ(journal->ActiveCount(), 0);
}

// ---- Acknowledgement ---------------------------------------------------------------------------

TEST_F(JournalTest, AcknowledgingIsRecordedWithItsTimeAndCountsOnlyOpenAlarms)
{
    // Entries 1 to 4; entry 2, a return to normal, is not counted among those to acknowledge.
    Feed({1, Unit::Modem1, ResultFault, "=10000"});  // 1
    Feed({1, Unit::Modem1, ResultOK, "=00000"});     // 2: a return to normal needs no acknowledgement
    Feed({1, Unit::Modem2, ResultNoComms, "TNo comms"}); // 3
    Feed({1, Unit::Trans1, ResultFault, "=1"});      // 4
    // Entries 1, 3 and 4 are the open alarms.
    ASSERT_EQ(journal->UnacknowledgedCount(), 3);

    // Moves the fake clock to 15:00:00 on the same day, so the acknowledgement's stamp differs
    // from the alarm's.
    clock.Set(15, 0, 0);
    // Of 1, 2, 1 and 99 only the first 1 counts: 2 is a Normal entry, the second 1 is a repeat and
    // 99 does not exist. The return value is that count, and one Acknowledged entry (5) is added.
    EXPECT_EQ(journal->Acknowledge({1, 2, 1, 99}), 1) << "a normal entry, a repeat and an unknown number are passed over";
    EXPECT_EQ(journal->UnacknowledgedCount(), 2);
    ASSERT_EQ(journal->Entries().size(), 5u);
    EXPECT_EQ(Last().state, AlarmState::Acknowledged);
    // The acknowledgement entry records the state of the entry it acknowledges as its previous
    // state, and that entry's number in acknowledges.
    EXPECT_EQ(Last().previous, AlarmState::Fault);
    EXPECT_EQ(Last().acknowledges, 1);
    EXPECT_EQ(Last().time, "2026-12-13 15:00:00 +01:00");
    // The acknowledged entry itself is stamped with the time it was acknowledged.
    EXPECT_EQ(journal->Find(1)->ackedAt, "2026-12-13 15:00:00 +01:00");
    // Acknowledging an entry already acknowledged counts nothing and adds nothing.
    EXPECT_EQ(journal->Acknowledge({1}), 0);

    // Entries 3 and 4 are left; each gets its own Acknowledged entry, taking the journal from 5 to
    // 7 entries.
    EXPECT_EQ(journal->AcknowledgeAll(), 2);
    EXPECT_EQ(journal->UnacknowledgedCount(), 0);
    EXPECT_EQ(journal->ActiveCount(), 2) << "acknowledged, the alarms are still there";
    EXPECT_EQ(journal->Entries().size(), 7u);
}

// Past the newest entries kept in memory, alarms drop out whether acknowledged or
// not: the count of those not yet acknowledged is always that of the alarms still
// there to acknowledge, on the main window and in the metrics alike, never below
// zero, and after a restart the same.
TEST_F(JournalTest, PastItsMemoryLimitTheUnacknowledgedCountIsThatOfTheAlarmsKept)
{
    // Keep at most four entries in memory, reopened with that limit.
    keepInMemory = 4;
    Open();
    // The status's kestro_unacknowledged_alarms line is expected to follow the journal once
    // ConnectJournal links them.
    StationStatus status(table);
    ConnectJournal(status, *journal);
    // Finds the metric by its leading newline and name, then takes the text up to the next
    // newline. The search for that newline starts past the leading one, so it ends this line. The
    // result is "missing" when no such line exists.
    auto metric = [&] {
        const std::string m = status.Metrics();
        const std::string name = "\nkestro_unacknowledged_alarms ";
        const std::size_t at = m.find(name);
        return at == std::string::npos ? std::string("missing") : m.substr(at + name.size(), m.find('\n', at + 1) - at - name.size());
    };
    struct Step {
        const char* what;
        std::function<void()> act;
        int unacknowledged; // after it
    };
    // With four kept, each new entry pushes out the oldest. Step 5 makes entry 5 and drops 1,
    // already acknowledged, leaving 2 and 4 open. Step 6 drops 2, unacknowledged, leaving 4. Step
    // 8 drops 4 but adds fault 8. Steps 11 and 12 keep 9 to 12, with only port-lost 11 open. Steps
    // 13 to 16 keep 13 to 16, with 13 and 15 open.
    const Step steps[] = {
        {"1: Modem 1 in fault", [&] { Feed({1, Unit::Modem1, ResultFault, "=10000"}); }, 1},
        {"2: Modem 2 silent", [&] { Feed({1, Unit::Modem2, ResultNoComms, "TNo comms"}); }, 2},
        {"3: 1 acknowledged", [&] { journal->Acknowledge({1}); }, 1},
        {"4: Transceiver 1 in fault", [&] { Feed({1, Unit::Trans1, ResultFault, "=1"}); }, 2},
        {"5: 1, acknowledged, drops out", [&] { Feed({1, Unit::Modem1, ResultOK, "=00000"}); }, 2},
        {"6: 2, not acknowledged, drops out", [&] { Feed({1, Unit::Modem2, ResultOK, "=00000"}); }, 1},
        {"7: the acknowledgement drops out", [&] { Feed({1, Unit::Trans1, ResultOK, "=0"}); }, 1},
        {"8: 4 drops out", [&] { Feed({1, Unit::Modem1, ResultFault, "=10000"}); }, 1},
        {"9: 8 acknowledged", [&] { EXPECT_EQ(journal->AcknowledgeAll(), 1); }, 0},
        {"10: Modem 1 well again", [&] { Feed({1, Unit::Modem1, ResultOK, "=00000"}); }, 0},
        {"11..12: the port lost and back; 8, acknowledged, drops out", [&] {
             journal->PortState(false);
             journal->PortState(true);
         }, 1},
        {"13..16: two alarms and their ends; 11, not acknowledged, drops out", [&] {
             Feed({1, Unit::Modem2, ResultNoComms, "TNo comms"});
             Feed({1, Unit::Modem2, ResultOK, "=00000"});
             Feed({1, Unit::Trans1, ResultFault, "=1"});
             Feed({1, Unit::Trans1, ResultOK, "=0"});
         }, 2},
        {"17..18: all acknowledged", [&] { EXPECT_EQ(journal->AcknowledgeAll(), 2); }, 0},
    };
    // After each step three views must agree: the window's own rule for listing,
    // UnacknowledgedCount and the exported metric. The in-memory list must never exceed the limit.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        ASSERT_LE(journal->Entries().size(), 4u);
        int open = 0;
        // Counted as the window counts: an entry whose state IsAlarm accepts and that has no
        // ackedAt.
        for (const AlarmEntry& e : journal->Entries()) open += IsAlarm(e.state) && e.ackedAt.empty() ? 1 : 0;
        EXPECT_EQ(open, s.unacknowledged) << "what the journal window lists to acknowledge";
        EXPECT_EQ(journal->UnacknowledgedCount(), s.unacknowledged);
        EXPECT_EQ(metric(), std::to_string(s.unacknowledged));
    }

    // Read back with the same limit: the same entries, the same count.
    Feed({1, Unit::Modem1, ResultFault, "=10000"});
    // Entries 19 and 20 follow 18. Last() is read before Acknowledge adds entry 21, so 20 is
    // acknowledged; kept are 18 to 21, with only 19 open.
    Feed({1, Unit::Modem2, ResultNoComms, "TNo comms"});
    journal->Acknowledge({Last().number});
    ASSERT_EQ(journal->UnacknowledgedCount(), 1);
    // Reloaded with the same limit of four, the count must come out the same from the file alone.
    Restart();
    // Connecting again after clearing ties the metric to the reloaded journal only.
    status.MoreMetrics.clear(); // the lines of the journal that is gone
    ConnectJournal(status, *journal);
    EXPECT_EQ(journal->Entries().size(), 4u);
    EXPECT_EQ(journal->UnacknowledgedCount(), 1);
    EXPECT_EQ(metric(), "1");
}

// ---- The file ------------------------------------------------------------------------------------

TEST_F(JournalTest, TheFileIsCsvThatASpreadsheetReadsBack)
{
    // A comma, double quotes and a byte outside ASCII, all needing care in CSV.
    table[1].EndId = "A,\"B\" \xE9";
    Feed({1, Unit::Modem1, ResultFault, "=10000"});
    // The comma operator flushes first, then reads the file.
    const std::string text = (journal->Flush(), folder.read("AlarmLog.csv"));
    // rfind(..., 0) == 0 tests that the text starts with the byte-order mark and the 18-column
    // header, ended by CRLF.
    EXPECT_EQ(text.rfind("\xEF\xBB\xBF" "Entry,Time,Link,End,Unit,Address,Link ID,State,Previous state,Fault,Acknowledges,"
                         "Kind,Operator,Setting,From,To,Result,Reason\r\n", 0), 0u);
    // Fields holding commas or quotes are quoted, with inner quotes doubled. The high byte comes
    // out as the two-byte sequence shown. The fault text, containing a comma, is quoted too, and
    // an alarm's Kind column reads "Alarm".
    EXPECT_NE(text.find("1,2026-12-13 14:02:31 +01:00,1,Local,Modem 1,0100,\"A,\"\"B\"\" \xC3\xA9\",Fault,,"
                        "\"Unit: PSU fault, 5V\",,Alarm,,,,,,\r\n"),
              std::string::npos)
        << text;

    // Quoting as CSV has it: commas, quotes, line ends and blanks at either end.
    struct Case {
        std::string field, written;
    };
    // Quotes are expected only where the field holds a comma, a quote, a line break or a leading
    // blank; an empty field stays empty, not "".
    const Case cases[] = {
        {"plain", "plain"},        {"a,b", "\"a,b\""},       {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""}, {" lead", "\" lead\""}, {"", ""},
    };
    // Each field goes through AlarmCsvLine and back through ParseCsv. The written form must sit
    // between the empty address and the state, and column 6 must read back as the original.
    for (const Case& c : cases) {
        AlarmEntry e;
        e.number = 7;
        e.linkId = c.field;
        e.state = AlarmState::Fault;
        const std::string line = AlarmCsvLine(e);
        EXPECT_NE(line.find(",," + c.written + ",Fault,"), std::string::npos) << line;
        const auto back = ParseCsv(line);
        ASSERT_EQ(back.size(), 1u);
        ASSERT_EQ(back[0].size(), 18u);
        EXPECT_EQ(back[0][6], c.field);
    }
}

TEST_F(JournalTest, PastItsSizeTheFileIsRenamedWithItsDateAndANewOneBegins)
{
    // A 700-byte limit leaves room for the header and a few entries, so 20 entries must roll over
    // several files.
    Restart(700); // room for the header and a few entries
    // Odd and even polls alternate between NoComms and OK, so every poll changes the state and
    // makes an entry: 20 in all.
    for (int i = 0; i < 20; ++i) Feed({1, Unit::Modem1, i % 2 ? ResultOK : ResultNoComms, i % 2 ? "=00000" : "TNo comms"});
    journal->Flush();
    // The first renamed file carries the date alone, the second adds "-2".
    ASSERT_TRUE(folder.exists("AlarmLog-2026-12-13.csv"));
    ASSERT_TRUE(folder.exists("AlarmLog-2026-12-13-2.csv"));
    // Every entry is in exactly one file, in order, and every file is whole on its own.
    std::vector<long long> numbers;
    // Oldest to newest, ending with the current file; names that were not made are skipped.
    // Reading in this order, the numbers must run 1 to 20 with no gap or repeat, and each file
    // must be within the limit and start with its own header.
    for (const std::string name : {"AlarmLog-2026-12-13.csv", "AlarmLog-2026-12-13-2.csv", "AlarmLog-2026-12-13-3.csv",
                                   "AlarmLog-2026-12-13-4.csv", "AlarmLog.csv"}) {
        if (!folder.exists(name)) continue;
        const std::string text = folder.read(name);
        EXPECT_LE(text.size(), 700u) << name;
        EXPECT_EQ(text.rfind("\xEF\xBB\xBF" "Entry,", 0), 0u) << name;
        const auto records = ParseCsv(text);
        for (std::size_t r = 1; r < records.size(); ++r) numbers.push_back(std::stoll(records[r][0]));
    }
    ASSERT_EQ(numbers.size(), 20u);
    for (std::size_t i = 0; i < numbers.size(); ++i) EXPECT_EQ(numbers[i], static_cast<long long>(i + 1));
}

TEST_F(JournalTest, AfterARestartTheEntriesActiveAlarmsAndAcknowledgementsAreBack)
{
    // Entries 1 to 6 as numbered in the side notes.
    Feed({1, Unit::Modem1, ResultFault, "=10000"});       // 1
    Feed({1, Unit::Trans1, ResultNoComms, "TNo comms"});  // 2
    Feed({41, Unit::Modem1, ResultFault, "=0100000000000"}); // 3
    journal->Acknowledge({2});                            // 4
    Feed({41, Unit::Modem1, ResultOK, "=0000000000000"}); // 5
    journal->PortState(false);                            // 6

    Restart();
    ASSERT_EQ(journal->Entries().size(), 6u);
    EXPECT_EQ(journal->Find(1)->fault, "Unit: PSU fault, 5V");
    EXPECT_EQ(journal->Find(2)->ackedAt, "2026-12-13 14:02:31 +01:00");
    // Entry 5 ended the switch fault. Modem 1's fault, Transceiver 1's silence (acknowledged but
    // not over) and the lost port are still active.
    EXPECT_EQ(journal->ActiveCount(), 3) << "Modem 1, Transceiver 1 and the port";
    // Entries 1, 3 and 6 are unacknowledged. Entry 3's alarm is over but was never acknowledged,
    // so it still counts.
    EXPECT_EQ(journal->UnacknowledgedCount(), 3);
    EXPECT_TRUE(journal->IsActive(*journal->Find(1)));
    EXPECT_FALSE(journal->IsActive(*journal->Find(3)));

    // The first polls compare with what was read back: what has not changed makes no entry.
    journal->PortState(true);
    ASSERT_EQ(journal->Entries().size(), 7u);
    EXPECT_EQ(Last().previous, AlarmState::PortLost);
    // These match the states read back, so no entry is added.
    Feed({1, Unit::Modem1, ResultFault, "=10000"});
    Feed({1, Unit::Trans1, ResultNoComms, "TNo comms"});
    Feed({41, Unit::Modem1, ResultOK, "=0000000000000"});
    EXPECT_EQ(journal->Entries().size(), 7u);
    // Entry 8: numbering goes on from the file, and the state compared with is the Fault read
    // back.
    Feed({1, Unit::Modem1, ResultOK, "=00000"});
    EXPECT_EQ(Last().number, 8) << "numbers go on";
    EXPECT_EQ(Last().previous, AlarmState::Fault);
    // A unit not in the journal that is not well is recorded at its first poll.
    Feed({1, Unit::Modem2, ResultFault, "=01000"});
    EXPECT_EQ(Last().previous, AlarmState::Unknown);

    // An alarm raised before the file was last renamed is still known.
    Restart(400);
    Feed({4, Unit::Trans2, ResultNoComms, "TNo comms"});
    Feed({4, Unit::Trans2, ResultOK, "=0"});
    journal->Flush();
    ASSERT_TRUE(folder.exists("AlarmLog-2026-12-13.csv"));
    // Entry 9 now lies in the renamed file, yet after the restart it is still found and still
    // active. All 11 entries are read back across both files.
    Restart(400);
    ASSERT_NE(journal->Find(9), nullptr);
    EXPECT_TRUE(journal->IsActive(*journal->Find(9)));
    EXPECT_EQ(journal->ActiveCount(), 2) << "Modem 2 and Transceiver 1";
    EXPECT_EQ(journal->Entries().size(), 11u);
}

TEST_F(JournalTest, AFileDamagedOrWrittenByHandLoadsWhatItCan)
{
    // An older 11-column header and seven lines: a good line, one numbered below its predecessor,
    // a line of garbage, one with no time, one naming a unit that does not exist, an
    // acknowledgement of entry 3, and one ending inside an open quote.
    folder.write("AlarmLog.csv",
                 "\xEF\xBB\xBF" "Entry,Time,Link,End,Unit,Address,Link ID,State,Previous state,Fault,Acknowledges\r\n"
                 "3,2026-12-01 10:00:00 +01:00,1,Local,Modem 1,0100,LAGOS-1,Fault,Normal,x,\r\n"
                 "2,older,1,Local,Modem 1,0100,,Normal,Fault,,\r\n"          // out of order
                 "garbage\r\n"
                 "4,,1,Local,Modem 1,0100,,Acknowledged,Fault,x,3\r\n"     // no time
                 "5,2026-12-01 10:00:01 +01:00,1,Local,Modem 9,0100,,Fault,,y,\r\n" // no such unit
                 "6,2026-12-01 10:00:02 +01:00,1,Local,Modem 1,0100,,Acknowledged,Fault,x,3\r\n"
                 "7,\"unfinished");
    // The journal built in SetUp has no entries, so Restart's flush leaves the hand-written file
    // as it is before it is read.
    Restart();
    // Three of the lines load; the counts below follow from which they are.
    ASSERT_EQ(journal->Entries().size(), 3u);
    EXPECT_EQ(journal->ActiveCount(), 1);
    EXPECT_EQ(journal->UnacknowledgedCount(), 1) << "entry 5, whose unit is unknown";
    Feed({1, Unit::Modem1, ResultOK, "=00000"});
    EXPECT_EQ(Last().number, 7);
    journal->AcknowledgeAll();
    EXPECT_EQ(journal->UnacknowledgedCount(), 0);
}

// A folder where the journal cannot be written: one message, the entries are
// kept, and they reach the file once it can be written again. (The tests run as
// the superuser, whom permissions do not stop: a folder stands where the file goes.)
TEST_F(JournalTest, AFileThatCannotBeWrittenGivesOneMessageAndLosesNoEntry)
{
    // A directory at the file's path makes every attempt to open the file for writing fail.
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(folder.file("AlarmLog.csv"))));
    // Six entries, each flushed, so six failed writes; only one message is expected for all of
    // them.
    for (int i = 0; i < 6; ++i) {
        Feed({1, Unit::Modem1, i % 2 ? ResultOK : ResultFault, i % 2 ? "=00000" : "=10000"});
        journal->Flush();
    }
    EXPECT_EQ(journal->Entries().size(), 6u);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].title, "Alarm Journal");
    EXPECT_NE(dialogs.LastText().find("cannot be written"), std::string::npos);
    EXPECT_NE(dialogs.LastText().find("AlarmLog.csv"), std::string::npos);

    // Once the directory is gone, entry 7 and the flush in FileRecords write all seven held
    // entries, in order, with no further message.
    ASSERT_TRUE(QDir().rmdir(QString::fromStdString(folder.file("AlarmLog.csv"))));
    Feed({1, Unit::Modem1, ResultFault, "=10000"});
    const auto records = FileRecords();
    ASSERT_EQ(records.size(), 8u) << "the header and all seven entries";
    EXPECT_EQ(records[1][0], "1");
    EXPECT_EQ(records[7][0], "7");
    EXPECT_EQ(dialogs.messages.size(), 1u);
}

// ---- A disk that fills and empties, a file cut off or damaged, a file that is no file ----------

// Entries that cannot be written wait and are tried again on their own; beyond
// the backlog, and at the end, what cannot be written goes to standard error,
// counted, never dropped without a word.
TEST_F(JournalTest, EntriesHeldBackByAFullDiskAreWrittenWhenItEmptiesOrToldWhenTheyCannotBe)
{
    // Reopened with a backlog of three, so the second half can overflow it.
    journal.reset();
    backlog = 3;
    Open();
    Feed({1, Unit::Modem1, ResultFault, "=10000"});
    journal->Flush();
    // The file's size after one entry; the guard stops writes from growing the file past this size
    // while it is in scope.
    const auto size = static_cast<rlim_t>(folder.read("AlarmLog.csv").size());
    {
        test::DiskFullPast full(size);
        // Two changes of state, Normal then Fault, neither of which can be written.
        for (int i = 0; i < 2; ++i) {
            Feed({1, Unit::Modem1, i % 2 ? ResultFault : ResultOK, i % 2 ? "=10000" : "=00000"});
            journal->Flush();
        }
        EXPECT_EQ(journal->WaitingCount(), 2);
        EXPECT_NE(dialogs.LastText().find("cannot be written"), std::string::npos);
    }
    // Room again: the two reach the file with no entry to bring them.
    const bool written = QTest::qWaitFor([&] { return ParseCsv(folder.read("AlarmLog.csv")).size() == 4; }, 3000);
    EXPECT_TRUE(written) << "held back until the next entry";
    EXPECT_EQ(journal->WaitingCount(), 0);

    // Full again, and more waiting than the backlog holds: the oldest are told, counted.
    const auto now = static_cast<rlim_t>(folder.read("AlarmLog.csv").size());
    test::DiskFullPast full(now);
    for (int i = 0; i < 5; ++i) {
        Feed({1, Unit::Modem1, i % 2 ? ResultFault : ResultOK, i % 2 ? "=10000" : "=00000"});
        journal->Flush();
    }
    // Each drop is written to the spill as it happens, one entry at a time, with the reason for
    // the failed write and the entry's CSV line. The dialog reports the total.
    EXPECT_EQ(journal->DroppedCount(), 2);
    std::string said = Spilled();
    EXPECT_NE(said.find("1 entry could not be written to \"" + journal->FilePath() + "\" (too many were waiting)"),
              std::string::npos) << said;
    EXPECT_NE(said.find("the file has grown to the largest size allowed"), std::string::npos) << said;
    EXPECT_NE(said.find("\n4,2026-12-13 14:02:31 +01:00,1,Local,Modem 1,0100,"), std::string::npos) << said;
    EXPECT_NE(said.find("\n5,"), std::string::npos) << said;
    EXPECT_NE(dialogs.LastText().find("2 entries of the alarm journal could not be written"), std::string::npos)
        << dialogs.LastText();
    EXPECT_NE(journal->Metrics().find("kestro_journal_dropped_entries_total 2\n"), std::string::npos);
    EXPECT_NE(journal->Metrics().find("kestro_journal_waiting_entries 3\n"), std::string::npos);
    // Stopped with three still waiting: they are told as well.
    journal.reset();
    said = Spilled();
    EXPECT_NE(said.find("3 entries could not be written to"), std::string::npos) << said;
    EXPECT_NE(said.find("the program stopped"), std::string::npos) << said;
    for (const char* n : {"\n6,", "\n7,", "\n8,"}) EXPECT_NE(said.find(n), std::string::npos) << n << said;
    EXPECT_EQ(ParseCsv(folder.read("AlarmLog.csv")).size(), 4u);
}

TEST_F(JournalTest, AnEntryAfterALastLineCutOffStartsALineOfItsOwn)
{
    // One whole entry in the file, then the journal is gone.
    Feed({1, Unit::Modem1, ResultFault, "=10000"});
    journal->Flush();
    journal.reset();
    // The program was killed while it wrote its second entry.
    const std::string whole = folder.read("AlarmLog.csv");
    // Appends part of a second line with no line end.
    folder.write("AlarmLog.csv", whole + "2,2026-12-13 14:02:31 +01:00,1,Local,Mod");
    // The journal reads the file back.
    Open();
    Feed({1, Unit::Modem1, ResultNoComms, "TNo comms"});
    const AlarmEntry recorded = Last();
    journal->Flush();
    const std::string text = folder.read("AlarmLog.csv");
    // The journal ends the cut-off line before writing, so the new entry starts a line of its own.
    EXPECT_NE(text.find("Mod\r\n" + AlarmCsvLine(recorded)), std::string::npos) << text;
    // Read back, the last entry is the new one, whole, with its number, state and time.
    Restart();
    ASSERT_FALSE(journal->Entries().empty());
    EXPECT_EQ(Last().number, recorded.number);
    EXPECT_EQ(Last().state, AlarmState::NoComms);
    EXPECT_EQ(Last().time, recorded.time);
}

TEST_F(JournalTest, ALineThatCannotBeReadIsLeftOutAndSaidAndTheRestIsKept)
{
    // The byte-order mark and the current header, as the journal writes them.
    const std::string head = std::string("\xEF\xBB\xBF") + AlarmCsvHeader();
    // Builds a well-formed line. The seconds digit is n % 10, and only Fault entries carry a fault
    // text.
    auto line = [](long long n, AlarmState state, long long acks = 0) {
        AlarmEntry e;
        e.number = n;
        e.time = "2026-12-01 10:00:0" + std::to_string(n % 10) + " +01:00";
        e.link = 1;
        e.end = "Local";
        e.unit = "Modem 1";
        e.address = "0100";
        e.state = state;
        e.fault = state == AlarmState::Fault ? "Unit: PSU fault, 5V" : "";
        e.acknowledges = acks;
        return AlarmCsvLine(e);
    };
    // says is the start of the expected single message; an empty string means no message.
    struct Case {
        const char* what;
        std::string content;
        std::size_t entries;
        int unacknowledged;
        const char* says; // "": no message
    } cases[] = {
        {"a number damaged into a larger one",
         head + line(1, AlarmState::Fault) + line(2, AlarmState::Normal) + line(3, AlarmState::Fault)
             + "99999999" + line(4, AlarmState::Normal).substr(1) + line(5, AlarmState::Fault)
             + line(6, AlarmState::Acknowledged, 3) + line(7, AlarmState::Acknowledged, 5),
         6, 1, "1 line of the alarm journal could not be read and was left out, the first at line 5 of"},
        {"a number damaged into a smaller one",
         head + line(1, AlarmState::Fault) + line(2, AlarmState::Normal) + "1" + line(3, AlarmState::Fault).substr(1)
             + line(4, AlarmState::Normal),
         3, 1, "1 line of the alarm journal could not be read and was left out, the first at line 4 of"},
        {"junk", "this is\nno journal\x01\x02,\"at all\r\n", 0, 0, "2 lines of the alarm journal could not be read"},
        {"a line beyond any entry's length", head + line(1, AlarmState::Fault) + std::string(200000, 'x') + "\r\n"
             + line(2, AlarmState::Fault), 2, 2, "1 line of the alarm journal could not be read and was left out, the first at line 3"},
        {"a whole journal", head + line(1, AlarmState::Fault) + line(2, AlarmState::Acknowledged, 1), 2, 0, ""},
    };
    // Each case starts from a closed journal, its own file and an empty message list, then opens.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        journal.reset();
        folder.write("AlarmLog.csv", c.content);
        dialogs.messages.clear();
        Open();
        EXPECT_EQ(journal->Entries().size(), c.entries);
        EXPECT_EQ(journal->UnacknowledgedCount(), c.unacknowledged);
        if (*c.says) {
            ASSERT_EQ(dialogs.messages.size(), 1u);
            EXPECT_NE(dialogs.LastText().find(c.says), std::string::npos) << dialogs.LastText();
            EXPECT_NE(dialogs.LastText().find("AlarmLog.csv"), std::string::npos) << dialogs.LastText();
        } else {
            EXPECT_TRUE(dialogs.messages.empty()) << dialogs.LastText();
        }
    }
}

// Runs `work` on a thread of its own, giving it `ms` to end; a pipe it waits on
// is then given a writer and a reader so it ends after all. False when it hung.
bool EndsInTime(const std::function<void()>& work, const std::string& fifo, int ms = 3000)
{
    // std::launch::async runs the work on its own thread. The future's destructor waits for it, so
    // the function never returns while the work still runs.
    auto done = std::async(std::launch::async, work);
    // Finished within ms, so the work did not hang.
    if (done.wait_for(std::chrono::milliseconds(ms)) == std::future_status::ready) return true;
    // Up to 50 more waits of 100 ms. Each one opens the path read-write and non-blocking, which on
    // Linux does not block on a FIFO and gives a blocked open at the other end its partner; the
    // descriptor is closed at once. The result is false even if the work finishes here.
    for (int i = 0; i < 50 && done.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready; ++i) {
        const int fd = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
    }
    return false;
}

TEST_F(JournalTest, AJournalThatIsAPipeOrADeviceIsRefusedWithAMessageAndNothingWaits)
{
    // make puts something that is not a regular file at the journal's path.
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
    } cases[] = {
        {"a pipe", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
        {"a link to an endless device", [](const std::string& path) { ASSERT_EQ(::symlink("/dev/zero", path.c_str()), 0); }},
    };
    const std::string path = folder.file("AlarmLog.csv");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        journal.reset();
        ::unlink(path.c_str());
        // Leftovers of the previous case are unlinked first; the result of unlink is not checked.
        c.make(path);
        dialogs.messages.clear();
        // Opening must not block on the path. The ASSERT on journal relies on Open having run to
        // its end on the other thread.
        EXPECT_TRUE(EndsInTime([&] { Open(); }, path)) << "the start waited on the journal";
        ASSERT_TRUE(journal);
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_NE(dialogs.LastText().find("is not a regular file"), std::string::npos) << dialogs.LastText();
        // Entries go on in memory; writing them is refused, not waited on.
        Feed({1, Unit::Modem1, ResultFault, "=10000"});
        EXPECT_TRUE(EndsInTime([&] { journal->Flush(); }, path)) << "the writer waited on the journal";
        EXPECT_EQ(journal->Entries().size(), 1u);
        EXPECT_NE(dialogs.LastText().find("cannot be written"), std::string::npos) << dialogs.LastText();
        // Destroying the journal must not block either, and it spills the one unwritten entry.
        EXPECT_TRUE(EndsInTime([&] { journal.reset(); }, path));
        EXPECT_NE(Spilled().find("1 entry could not be written"), std::string::npos);
    }
}

TEST_F(JournalTest, AJournalOfTenMegabytesIsReadBackInMemoryNearItsSize)
{
    // No journal is alive while the file is built or the baseline is taken.
    journal.reset();
    std::string text = std::string("\xEF\xBB\xBF") + AlarmCsvHeader();
    AlarmEntry e;
    e.time = "2026-12-01 10:00:00 +01:00";
    e.link = 3;
    e.end = "Local";
    e.unit = "Modem 1";
    e.address = "0301";
    e.linkId = "LAGOS-3";
    // Alternating Fault and Normal lines until the text reaches 10 × 1024 × 1024 bytes.
    for (long long n = 1; text.size() < 10 * 1024 * 1024; ++n) {
        e.number = n;
        e.state = n % 2 ? AlarmState::Fault : AlarmState::Normal;
        e.previous = n % 2 ? AlarmState::Normal : AlarmState::Fault;
        e.fault = n % 2 ? "Unit: PSU fault, 5V; RX: Demodulator unlocked" : "";
        text += AlarmCsvLine(e);
    }
    folder.write("AlarmLog.csv", text);
    const auto size = static_cast<long long>(text.size());
    // The text's memory is given up before the baseline is taken.
    text = std::string();
    // PeakBytes(true) resets the peak and returns the baseline; a negative value means peak memory
    // cannot be measured here.
    const long long before = test::PeakBytes(true);
    if (before < 0) GTEST_SKIP() << "peak memory is not measured here (no /proc/self/clear_refs, or a sanitizer build)";
    Open();
    const long long grown = test::PeakBytes(false) - before;
    EXPECT_GT(journal->Entries().size(), 50000u);
    // Loading must grow the peak by less than six times the file's size, about 60 MiB for 10 MiB.
    EXPECT_LT(grown, 6 * size) << "the start took " << grown / (1024 * 1024) << " MB for a journal of "
                               << size / (1024 * 1024) << " MB";
}

// ---- Operators' changes ------------------------------------------------------------------------------

TEST(ChangeRecord, TheQuestionGivesTheSettingAndTheValueAndTheWordsSayWhatCameOfIt)
{
    // A question is split at its first " to ". "Lock Mode to Auto to start" gives "Lock Mode" and
    // "Auto to start", and the blanks after the split are dropped. A question ending in "to" gives
    // an empty value; one with no "to" is all setting.
    struct Case {
        std::string question, setting, to;
    };
    const Case questions[] = {
        {"Tx frequency to 64.5000 MHz", "Tx frequency", "64.5000 MHz"},
        {"Circuit ID to  LAGOS", "Circuit ID", "LAGOS"},
        {"Down Mute to", "Down Mute", ""},
        {"Rx Backward Alarms", "Rx Backward Alarms", ""},
        {"Lock Mode to Auto to start", "Lock Mode", "Auto to start"},
        {"", "", ""},
    };
    for (const Case& c : questions) {
        const ChangeRecord r = ChangeFromQuestion(c.question);
        EXPECT_EQ(r.setting, c.setting) << c.question;
        EXPECT_EQ(r.to, c.to) << c.question;
    }
    // The words read as the setting, then the from value if any, then "-> to" if there is a to
    // value, then the result, then the reason in parentheses if given.
    struct Words {
        ChangeRecord change;
        std::string words;
    };
    const Words words[] = {
        {{"Tx frequency", "62.0000 MHz", "64.5000 MHz", ChangeResult::Accepted, "", ""},
         "Tx frequency 62.0000 MHz -> 64.5000 MHz, accepted"},
        {{"Data rate", "", "64.000", ChangeResult::Refused, "Invalid args", ""}, "Data rate -> 64.000, refused (Invalid args)"},
        {{"Carrier", "On", "Off", ChangeResult::NoAnswer, "", ""}, "Carrier On -> Off, no answer"},
        {{"Rx Backward Alarms", "", "", ChangeResult::Accepted, "", ""}, "Rx Backward Alarms, accepted"},
    };
    for (const Words& w : words) EXPECT_EQ(ChangeWords(w.change), w.words);
    EXPECT_FALSE(OperatorName().empty());
}

TEST_F(JournalTest, AChangeIsAnEntryOfItsOwnKindThatNeverCountsAsAnAlarm)
{
    // Entry 1, an alarm that stays active throughout.
    Feed({1, Unit::Modem1, ResultFault, "=10000"}); // 1: an alarm that stays active
    struct Case {
        int record;
        const char* address;
        ChangeRecord change;
        // What the entry says.
        int link;
        const char* end;
        const char* unit;
        const char* words;
        std::string line; // the system log's, with the severity's level
    };
    const std::string by = OperatorName();
    // Accepted changes are logged at <6>info; refused and unanswered ones at <4>warning. The
    // switch's line has no link or end part. The link ID follows in parentheses.
    const Case cases[] = {
        {1, "0100", {"Tx frequency", "62.0000 MHz", "64.5000 MHz", ChangeResult::Accepted, "", "TFQ=64.5000"},
         1, "Local", "Modem 1", "Tx frequency 62.0000 MHz -> 64.5000 MHz, accepted",
         "<6>info link 1 local Modem 1 0100: change by " + by + ": Tx frequency 62.0000 MHz -> 64.5000 MHz, accepted (LAGOS-1)"},
        {1, "0102", {"Down Attenuation", "10.0", "12.5", ChangeResult::Refused, "Invalid args", "DAT=12.5"},
         1, "Local", "Transceiver 1", "Down Attenuation 10.0 -> 12.5, refused (Invalid args)",
         "<4>warning link 1 local Transceiver 1 0102: change by " + by + ": Down Attenuation 10.0 -> 12.5, refused (Invalid args) (LAGOS-1)"},
        {41, "1000", {"Bridge/Backup mode", "", "Auto", ChangeResult::NoAnswer, "", "BBU=1"},
         0, "Switch", "Switch 1", "Bridge/Backup mode -> Auto, no answer",
         "<4>warning Switch 1 1000: change by " + by + ": Bridge/Backup mode -> Auto, no answer (SW-NORTH)"},
    };
    // Entries 2, 3 and 4, in the order of the cases.
    for (const Case& c : cases) journal->ChangeMade(c.record, c.address, c.change);
    ASSERT_EQ(journal->Entries().size(), 4u);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // Entries()[0] is the fault, so case i is entry i + 2.
        const AlarmEntry& e = journal->Entries()[i + 1];
        SCOPED_TRACE(c.words);
        EXPECT_EQ(e.number, static_cast<long long>(i + 2));
        EXPECT_EQ(e.state, AlarmState::Change);
        EXPECT_EQ(e.link, c.link);
        EXPECT_EQ(e.end, c.end);
        EXPECT_EQ(e.unit, c.unit);
        EXPECT_EQ(e.address, c.address);
        EXPECT_EQ(e.operatorName, by);
        EXPECT_EQ(e.fault, c.words);
        EXPECT_EQ(e.time, "2026-12-13 14:02:31 +01:00");
        EXPECT_EQ(AlarmLogLine(e, true), c.line);
    }
    EXPECT_EQ(journal->ChangeCount(ChangeResult::Accepted), 1);
    EXPECT_EQ(journal->ChangeCount(ChangeResult::Refused), 1);
    EXPECT_EQ(journal->ChangeCount(ChangeResult::NoAnswer), 1);
    // Changes are neither active nor waiting for an acknowledgement.
    EXPECT_EQ(journal->ActiveCount(), 1);
    EXPECT_EQ(journal->UnacknowledgedCount(), 1);
    EXPECT_FALSE(journal->IsActive(journal->Entries()[1]));
    // A change between two polls of a unit in fault leaves its alarm as it was.
    Feed({1, Unit::Modem1, ResultFault, "=10000"});
    EXPECT_EQ(journal->Entries().size(), 4u);

    // The file keeps every word of a change, and a restart brings them back.
    const auto records = FileRecords();
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[0][11], "Kind");
    EXPECT_EQ(records[1][11], "Alarm");
    EXPECT_EQ(std::vector<std::string>(records[3].begin() + 7, records[3].end()),
              (std::vector<std::string>{"Change", "", "Down Attenuation 10.0 -> 12.5, refused (Invalid args)", "",
                                        "Change", by, "Down Attenuation", "10.0", "12.5", "refused", "Invalid args"}));
    // Each change column is read back into change, and the state counts are unaffected.
    Restart();
    ASSERT_EQ(journal->Entries().size(), 4u);
    const AlarmEntry& back = journal->Entries()[2];
    EXPECT_EQ(back.state, AlarmState::Change);
    EXPECT_EQ(back.change.setting, "Down Attenuation");
    EXPECT_EQ(back.change.from, "10.0");
    EXPECT_EQ(back.change.to, "12.5");
    EXPECT_EQ(back.change.result, ChangeResult::Refused);
    EXPECT_EQ(back.change.reason, "Invalid args");
    EXPECT_EQ(back.operatorName, by);
    EXPECT_EQ(journal->ActiveCount(), 1);
    EXPECT_EQ(journal->UnacknowledgedCount(), 1);
    // Only entry 1 is acknowledged, by entry 5.
    EXPECT_EQ(journal->AcknowledgeAll(), 1) << "only the alarm";

    // The window shows alarms, changes or both.
    TAlarmWindow w(*journal, dialogs);
    w.FormActivate();
    // Newest first: all five, the alarm kind (entry 1 and its acknowledgement 5), and the changes
    // 4, 3 and 2.
    const std::vector<std::vector<long long>> byKind = {{5, 4, 3, 2, 1}, {5, 1}, {4, 3, 2}};
    for (int k = 0; k < 3; ++k) {
        w.CmbKind.ItemIndex = k;
        w.FilterChange();
        EXPECT_EQ(w.Rows.Numbers(), byKind[static_cast<std::size_t>(k)]) << w.CmbKind.Text();
    }
    // The kind filter stays on changes, so row 0 is entry 4, the switch's unanswered change, and
    // row 2 is entry 2, the accepted one.
    EXPECT_EQ(w.Rows.Cell(0, AlarmRows::ColState), "Change");
    EXPECT_EQ(w.Rows.Cell(0, AlarmRows::ColOperator), by);
    EXPECT_EQ(w.Rows.RowFontColour(0), Colours::Maroon) << "the switch never answered";
    EXPECT_EQ(w.Rows.RowFontColour(2), Colours::Navy) << "the modem took it";
    EXPECT_EQ(w.Rows.RowColour(2), Colours::Default);
    // The last item of the state list is "Change", giving the same three rows with the kind filter
    // back on all.
    w.CmbState.ItemIndex = static_cast<int>(w.CmbState.Items.size()) - 1;
    w.CmbKind.ItemIndex = 0;
    w.FilterChange();
    EXPECT_EQ(w.CmbState.Text(), "Change");
    EXPECT_EQ(w.Rows.Numbers(), (std::vector<long long>{4, 3, 2}));

    // An export of the changes on show carries every column of each.
    dialogs.files.push_back(folder.file("changes.csv"));
    w.BtnExportClick();
    const auto exported = ParseCsv(folder.read("changes.csv"));
    // The header and entries 4, 3 and 2; row 3 is entry 2, whose reason column is empty.
    ASSERT_EQ(exported.size(), 4u);
    EXPECT_EQ(exported[0][15], "To");
    EXPECT_EQ(std::vector<std::string>(exported[3].begin() + 11, exported[3].end()),
              (std::vector<std::string>{"Change", by, "Tx frequency", "62.0000 MHz", "64.5000 MHz", "accepted", ""}));
}

TEST_F(JournalTest, AJournalBegunBeforeTheChangeColumnsIsPutAsideWholeAndStillReadBack)
{
    // A journal with the 11-column header and one active fault.
    const std::string older = "\xEF\xBB\xBF" "Entry,Time,Link,End,Unit,Address,Link ID,State,Previous state,Fault,Acknowledges\r\n"
                              "1,2026-12-12 10:00:00 +01:00,1,Local,Modem 1,0100,LAGOS-1,Fault,Normal,x,\r\n";
    folder.write("AlarmLog.csv", older);
    Restart();
    ASSERT_EQ(journal->Entries().size(), 1u);
    EXPECT_EQ(journal->ActiveCount(), 1);
    // The first entry written to the old-format file renames it, unchanged, to the dated name. A
    // new 18-column file then starts with entry 2 alone.
    journal->ChangeMade(1, "0100", {"Tx frequency", "62.0000 MHz", "64.5000 MHz", ChangeResult::Accepted, "", ""});
    journal->Flush();
    EXPECT_EQ(folder.read("AlarmLog-2026-12-13.csv"), older);
    const auto records = FileRecords();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].size(), 18u);
    EXPECT_EQ(records[1][0], "2");
    // Both files are read back, keeping the old fault active and the change's value.
    Restart();
    ASSERT_EQ(journal->Entries().size(), 2u);
    EXPECT_EQ(journal->ActiveCount(), 1);
    EXPECT_EQ(journal->Entries()[1].change.to, "64.5000 MHz");
}

// ---- The window's rows ------------------------------------------------------------------------------

TEST_F(JournalTest, TheWindowFiltersSortsAcknowledgesAndExportsWhatItShows)
{
    // Entries 1 to 6 as in the side notes.
    Feed({1, Unit::Modem1, ResultFault, "=10000"});       // 1
    Feed({1, Unit::Modem1, ResultOK, "=00000"});          // 2
    Feed({1, Unit::Trans1, ResultNoComms, "TNo comms"});  // 3
    Feed({4, Unit::Trans2, ResultFault, "=3"});           // 4
    Feed({41, Unit::Modem1, ResultFault, "=1000000000000"}); // 5
    journal->PortState(false);                            // 6

    TAlarmWindow w(*journal, dialogs);
    w.FormActivate();
    auto numbers = [&] { return w.Rows.Numbers(); };
    EXPECT_EQ(numbers(), (std::vector<long long>{6, 5, 4, 3, 2, 1})) << "newest first";
    // Row 0 is the newest entry, 6, and row 5 the oldest, 1.
    EXPECT_EQ(w.Rows.Cell(0, AlarmRows::ColState), "Port lost");
    EXPECT_EQ(w.Rows.Cell(5, AlarmRows::ColUnit), "Modem 1");

    // link, unit and state are indexes into the filter lists, 0 meaning all; active keeps only
    // alarms not yet over.
    struct Case {
        int link, unit, state;
        bool active;
        std::vector<long long> shown;
    };
    const Case cases[] = {
        {1, 0, 0, false, {3, 2, 1}},  // link 1
        {2, 0, 0, false, {4}},        // link 2
        {21, 0, 0, false, {5}},       // the switches
        {22, 0, 0, false, {6}},       // the port
        {0, 1, 0, false, {2, 1}},     // Modem 1
        {0, 5, 0, false, {5}},        // "Switch" takes switch 1
        {0, 0, 1, false, {5, 4, 1}},  // faults
        {0, 0, 6, false, {2}},        // back to normal
        {0, 0, 0, true, {6, 5, 4, 3}},
        {1, 0, 0, true, {3}},
    };
    for (const Case& c : cases) {
        w.CmbLink.ItemIndex = c.link;
        w.CmbUnit.ItemIndex = c.unit;
        w.CmbState.ItemIndex = c.state;
        w.ChkActive.Checked = c.active;
        w.FilterChange();
        EXPECT_EQ(numbers(), c.shown) << c.link << " " << c.unit << " " << c.state << " " << c.active;
    }
    // The chained assignment sets all three lists back to all.
    w.CmbLink.ItemIndex = w.CmbUnit.ItemIndex = w.CmbState.ItemIndex = 0;
    w.ChkActive.Checked = false;
    // Sorted by unit name, ascending: Modem 1 (2, 1), Port (6), Switch 1 (5), Transceiver 1 (3),
    // Transceiver 2 (4). Equal names keep newest first.
    w.GridAlarms.SortColumn = AlarmRows::ColUnit;
    w.GridAlarms.SortDescending = false;
    w.GridAlarmsHeaderClick();
    EXPECT_EQ(numbers(), (std::vector<long long>{2, 1, 6, 5, 3, 4}));
    w.GridAlarms.SortColumn = AlarmRows::ColTime;
    w.GridAlarms.SortDescending = true;
    w.GridAlarmsHeaderClick();
    // Entries 1, 3, 4, 5 and 6 are open; entry 2 is a return to normal. A count above zero is
    // shown in red.
    EXPECT_NE(w.LblCounts.Caption.find("Unacknowledged: 5"), std::string::npos) << w.LblCounts.Caption;
    EXPECT_EQ(w.LblCounts.FontColor, Colours::Red);

    // Acknowledge the rows the operator selected; the counts follow.
    int told = 0;
    w.OnAcknowledged = [&] { ++told; };
    // Rows in newest-first order: row 4 is entry 2, a normal entry, and row 2 is entry 4. Only
    // entry 4 is acknowledged, and OnAcknowledged fires once for the click.
    w.GridAlarms.Selected = {4, 2};
    w.BtnAckSelectedClick();
    EXPECT_EQ(told, 1);
    EXPECT_EQ(journal->UnacknowledgedCount(), 4);
    // The acknowledgement is the newest row, naming the entry it acknowledges, with no alarm
    // colour.
    EXPECT_EQ(w.Rows.Cell(0, AlarmRows::ColState), "Acknowledged");
    EXPECT_EQ(w.Rows.Cell(0, AlarmRows::ColAcked), "No. 4");
    EXPECT_EQ(w.Rows.RowColour(0), Colours::Default);
    EXPECT_NE(w.LblCounts.Caption.find("Unacknowledged: 4"), std::string::npos);
    // Acknowledging with nothing selected only shows the message.
    w.GridAlarms.Selected.clear();
    w.BtnAckSelectedClick();
    EXPECT_EQ(dialogs.LastText(), "Select the alarms to acknowledge first.");
    // With none left, the count turns to the default colour and acknowledge-all is disabled.
    w.BtnAckAllClick();
    EXPECT_EQ(journal->UnacknowledgedCount(), 0);
    EXPECT_EQ(w.LblCounts.FontColor, Colours::Default);
    EXPECT_FALSE(w.BtnAckAll.Enabled);

    // New entries appear on the window's own timer.
    journal->PortState(true);
    Feed({1, Unit::Modem2, ResultNoComms, "TNo comms"});
    w.RefreshTimerTimer();
    EXPECT_EQ(w.Rows.Cell(0, AlarmRows::ColUnit), "Modem 2");

    // Export: exactly the rows on show, in the order shown.
    w.CmbLink.ItemIndex = 1;
    w.FilterChange();
    dialogs.files.push_back(folder.file("export.csv"));
    w.BtnExportClick();
    const auto exported = ParseCsv(folder.read("export.csv"));
    ASSERT_EQ(exported.size(), w.Rows.Numbers().size() + 1);
    EXPECT_EQ(exported[0][0], "Entry");
    for (std::size_t i = 1; i < exported.size(); ++i)
        EXPECT_EQ(std::stoll(exported[i][0]), w.Rows.Numbers()[i - 1]);
    // A place that cannot be written says so.
    dialogs.files.push_back(folder.file("no/such/folder/export.csv"));
    w.BtnExportClick();
    EXPECT_EQ(dialogs.messages.back().title, "Export Alarms");
}

// Export to the program's own files: refused with what the file is, nothing
// written, the journal whole after a restart; any other existing file is
// replaced only on Yes, and No leaves the box up for another name.
TEST_F(JournalTest, ExportNeverReplacesTheJournalOrTheProgramsFilesAndAsksBeforeReplacingOthers)
{
    // Three entries, written to the file.
    Feed({1, Unit::Modem1, ResultFault, "=10000"});
    Feed({4, Unit::Trans2, ResultFault, "=3"});
    Feed({1, Unit::Modem1, ResultOK, "=00000"});
    journal->Flush();
    // Files the program owns: an earlier rotated journal, the serial port settings and a set-up
    // file.
    folder.write("AlarmLog-2026-12-01.csv", "earlier journal\r\n");
    folder.write("comms.txt", "4,9600\n");
    folder.write("SysSetup.txt", "set-up\n");

    TAlarmWindow w(*journal, dialogs);
    w.FormActivate();
    // The link 1 view holds entries 1 and 3.
    w.CmbLink.ItemIndex = 1; // the Link 1 view: fewer rows than the journal
    w.FilterChange();
    ASSERT_EQ(w.Rows.Numbers().size(), 2u);

    const struct {
        const char* name;
        const char* says;
    } refused[] = {
        {"AlarmLog.csv", "\"AlarmLog.csv\" is the alarm journal"},
        {"AlarmLog-2026-12-01.csv", "\"AlarmLog-2026-12-01.csv\" is an earlier alarm journal"},
        {"comms.txt", "\"comms.txt\" is the serial port settings"},
        {"SysSetup.txt", "\"SysSetup.txt\" is a station set-up file"},
    };
    // With one scripted name, the box comes back after the refusal and finds no next name. Each
    // refusal is one message starting with the file's name and what it is, and the file stays byte
    // for byte as it was.
    for (const auto& c : refused) {
        const std::string before = folder.read(c.name);
        dialogs.messages.clear();
        dialogs.files = {folder.file(c.name)}; // then the operator cancels the box
        w.BtnExportClick();
        EXPECT_EQ(folder.read(c.name), before) << c.name;
        ASSERT_EQ(dialogs.messages.size(), 1u) << c.name;
        EXPECT_EQ(dialogs.messages[0].title, "Export Alarms");
        EXPECT_EQ(dialogs.messages[0].text.rfind(c.says, 0), 0u) << dialogs.messages[0].text;
    }

    // Another existing file: No keeps it and the box takes the next name.
    folder.write("mine.csv", "the operator's\n");
    dialogs.messages.clear();
    dialogs.files = {folder.file("mine.csv"), folder.file("export.csv")};
    dialogs.answers = {ui::Answer::No};
    w.BtnExportClick();
    EXPECT_EQ(folder.read("mine.csv"), "the operator's\n");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].buttons, ui::Buttons::YesNo);
    EXPECT_EQ(dialogs.messages[0].text, "\"mine.csv\" already exists.\nDo you want to replace it?");
    EXPECT_EQ(ParseCsv(folder.read("export.csv")).size(), 3u) << "the header and the two rows shown";

    // Yes replaces it; a new name is not asked about.
    dialogs.messages.clear();
    dialogs.files = {folder.file("mine.csv")};
    dialogs.answers = {ui::Answer::Yes};
    w.BtnExportClick();
    EXPECT_EQ(ParseCsv(folder.read("mine.csv")).size(), 3u);
    dialogs.files = {folder.file("fresh.csv")};
    w.BtnExportClick();
    EXPECT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(folder.exists("fresh.csv"));

    // After all the attempts the journal still reads back its three entries.
    Restart();
    EXPECT_EQ(journal->Entries().size(), 3u) << "every entry is still in the journal";
}

// ---- The journal as the headless poller's log and as the northbound status's memory --------------

TEST(AlarmLogLine, EachEntryIsOneLineWithTheSeverityAnOperationsCentreRoutesBy)
{
    // Builds an entry with only what AlarmLogLine uses.
    const auto entry = [](int link, const char* end, const char* unit, const char* address, AlarmState state,
                          const char* fault = "", const char* linkId = "", long long acknowledges = 0) {
        AlarmEntry e;
        e.link = link;
        e.end = end;
        e.unit = unit;
        e.address = address;
        e.state = state;
        e.fault = fault;
        e.linkId = linkId;
        e.acknowledges = acknowledges;
        return e;
    };
    struct Case {
        AlarmEntry entry;
        bool prefix;
        std::string line;
    };
    // With prefix set, the line starts with the syslog priority of its severity: 2 for critical, 3
    // for major, 4 for warning, 6 for info. The link ID follows in parentheses when not empty.
    // Switches and redundant modems have no link part, and the port has no address.
    const Case cases[] = {
        {entry(3, "Local", "Modem 1", "0301", AlarmState::Fault, "Rx: Demod unlock"), false,
         "major link 3 local Modem 1 0301: Rx: Demod unlock"},
        {entry(3, "Local", "Modem 1", "0301", AlarmState::Fault, "Rx: Demod unlock", "LAGOS-3"), true,
         "<3>major link 3 local Modem 1 0301: Rx: Demod unlock (LAGOS-3)"},
        {entry(4, "Distant", "Transceiver 2", "0403", AlarmState::NoComms), false,
         "major link 4 distant Transceiver 2 0403: No comms"},
        {entry(4, "Distant", "Transceiver 2", "0403", AlarmState::Refused), false,
         "major link 4 distant Transceiver 2 0403: Refused"},
        {entry(3, "Local", "Modem 1", "0301", AlarmState::Normal), true, "<6>info link 3 local Modem 1 0301: back to normal"},
        {entry(0, "Switch", "Switch 1", "1000", AlarmState::Fault, "fault word 0100"), false,
         "major Switch 1 1000: fault word 0100"},
        {entry(0, "Redundant modem", "Redundant modem 2", "1011", AlarmState::Unreadable), false,
         "major Redundant modem 2 1011: Unreadable"},
        {entry(0, "Port", "Port", "", AlarmState::PortLost), true, "<2>critical port: Port lost"},
        {entry(0, "Port", "Port", "", AlarmState::Normal), false, "info port: back to normal"},
        {entry(3, "Local", "Modem 1", "0301", AlarmState::Acknowledged, "", "", 12), false,
         "info link 3 local Modem 1 0301: acknowledged entry 12"},
    };
    for (const Case& c : cases) EXPECT_EQ(AlarmLogLine(c.entry, c.prefix), c.line);
}

TEST_F(JournalTest, EveryEntryRecordedIsToldToItsListener)
{
    std::vector<std::string> told;
    // The listener is called once for every entry added, with each entry as recorded.
    journal->OnEntry = [&told](const AlarmEntry& e) { told.push_back(AlarmLogLine(e)); };
    // A NoComms reply with empty text is still described as "No comms".
    Feed({1, Unit::Trans1, ResultNoComms, ""});
    journal->AcknowledgeAll();
    Feed({1, Unit::Trans1, ResultOK, "=0000"});
    EXPECT_EQ(told, (std::vector<std::string>{"major link 1 local Transceiver 1 0102: No comms (LAGOS-1)",
                                              "info link 1 local Transceiver 1 0102: acknowledged entry 1 (LAGOS-1)",
                                              "info link 1 local Transceiver 1 0102: back to normal (LAGOS-1)"}));
}

// A poller started again finds its units as the journal left them: a state that
// goes on keeps the time it began; one that changed meanwhile starts now.
TEST_F(JournalTest, AStateThatGoesOnAcrossARestartKeepsItsStartTime)
{
    // Both entries are stamped 14:02:31 +01:00, that is 13:02:31 UTC.
    Feed({1, Unit::Trans1, ResultNoComms, ""}); // 14:02:31 +01:00 = 13:02:31Z
    Feed({1, Unit::Modem2, ResultNoComms, ""});
    Restart();
    // Ten minutes later on the restarted journal.
    clock.now = {2026, 12, 13, 14, 12, 31, 0};
    StationStatus status(table);
    ConnectJournal(status, *journal);
    // Transceiver 1 is still silent, so its state keeps the journal's start time. Modem 2 now
    // answers well, a new state that starts at 13:12:31 UTC: began plus 10 × 60 × 1000 = 600000
    // ms.
    status.UnitPolled({1, Unit::Trans1, "0102", ResultNoComms, ""});
    status.UnitPolled({1, Unit::Modem2, "0101", ResultOK, "=0000000"});
    const long long began = QDateTime(QDate(2026, 12, 13), QTime(13, 2, 31), Qt::UTC).toMSecsSinceEpoch();
    EXPECT_EQ(status.UnitAt(1, Unit::Trans1).lastChangeMs, began);
    EXPECT_EQ(status.UnitAt(1, Unit::Modem2).lastChangeMs, began + 10 * 60 * 1000);
    // Both counts are expected at 2 in the metrics after these polls.
    const std::string metrics = status.Metrics();
    EXPECT_NE(metrics.find("\nkestro_active_alarms 2\n"), std::string::npos) << metrics;
    EXPECT_NE(metrics.find("\nkestro_unacknowledged_alarms 2\n"), std::string::npos) << metrics;
}

} // namespace
} // namespace kestro
