// The Alarm Journal window as real widgets: a hundred thousand entries in one
// table view, the operator's selection kept on its rows as new entries arrive,
// sorting from the column headings; and the main window's "&Alarms" button and
// counts. When KESTRO_SCREENSHOTS names a folder, pictures of both windows are
// saved there.
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QStyleFactory>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "app/alarm_journal.h"
#include "app/alarm_window.h"
#include "app/topmodule.h"
#include "support/clock.h"
#include "tests/common/screenshots.h"
#include "tests/common/scripted_dialogs.h"
#include "tests/common/temp_folder.h"
#include "ui/qt/screen_window.h"

namespace kestro {
namespace {

using test::Shots;

class AlarmWindowTest : public ::testing::Test {
protected:
    test::TempFolder folder;
    test::ScriptedDialogs dialogs;
    FakeClock clock;
    ScopedClock useClock{clock};
    DeviceTable table;
    std::unique_ptr<AlarmJournal> journal;

    void SetUp() override
    {
        clock.now = {2026, 12, 13, 6, 0, 0, 0};
        const char* ids[] = {"LAGOS-1", "KANO-1", "ABUJA-2", "ENUGU, \"B\""};
        for (int n = 1; n <= 4; ++n) {
            table[LocalRecord(n)].Modem1Addr = "0" + std::to_string(n) + "00";
            table[LocalRecord(n)].Trans1Addr = "0" + std::to_string(n) + "02";
            table[LocalRecord(n)].EndId = ids[n - 1];
            table[DistantRecord(n)].Modem1Addr = "0" + std::to_string(n) + "04";
        }
        journal = std::make_unique<AlarmJournal>(table, dialogs);
    }
    // What a night of flapping units gives: faults and silences raised and cleared.
    void Flap(int entries)
    {
        static const struct {
            int result;
            const char* reply;
        } polls[] = {{ResultFault, "=01000"}, {ResultOK, "=00000"}, {ResultNoComms, "TNo comms"},
                     {ResultOK, "=00000"},    {ResultFault, "=00100"}, {ResultOK, "=00000"}};
        const int records[] = {1, 2, 3, 5, 7};
        for (int i = 0; static_cast<int>(journal->Entries().size()) < entries; ++i) {
            const int rec = records[i % 5];
            const auto& p = polls[(i / 5) % 6];
            clock.Advance(7000);
            journal->UnitPolled({rec, Unit::Modem1, table[rec].Modem1Addr, p.result, p.reply});
        }
    }
};

TEST_F(AlarmWindowTest, AHundredThousandEntriesInOneTableWithTheSelectionKeptOnItsRows)
{
    Flap(100000);
    TAlarmWindow screen(*journal, dialogs);
    ui::qt::ScreenWindow win(screen);
    win.Activate();
    auto* view = win.findChild<QTableView*>("GridAlarms");
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->model()->rowCount(), 100000);
    EXPECT_EQ(view->model()->columnCount(), AlarmRows::Columns);
    EXPECT_EQ(view->model()->headerData(0, Qt::Horizontal).toString(), "No.");
    // Entry n is the n-th poll: records 1, 2, 3, 5, 7 in turn, each round of five
    // the next of fault, normal, silent, normal, fault, normal. The newest: record 7
    // (link 4's local end) back to normal.
    EXPECT_EQ(view->model()->index(0, 0).data().toString(), "100000") << "newest first";
    EXPECT_EQ(view->model()->index(0, AlarmRows::ColLink).data().toString(), "4");
    EXPECT_EQ(view->model()->index(0, AlarmRows::ColLinkId).data().toString(), "ENUGU, \"B\"");
    EXPECT_EQ(view->model()->index(0, AlarmRows::ColState).data().toString(), "Normal");

    // The operator selects two faults, entries 99995 and 99994 (records 7 and 5 in
    // the first round of a cycle); a new entry above them leaves the selection on them.
    view->selectionModel()->select(QItemSelection(view->model()->index(5, 0), view->model()->index(6, 0)),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ASSERT_EQ(screen.GridAlarms.Selected.size(), 2u);
    EXPECT_EQ(screen.GridAlarms.Selected, (std::vector<long long>{99995, 99994}));
    for (int row : {5, 6}) {
        EXPECT_EQ(view->model()->index(row, AlarmRows::ColState).data().toString(), "Fault") << row;
        EXPECT_EQ(view->model()->index(row, AlarmRows::ColFault).data().toString(), "TX: No clock from terr. interface")
            << row;
        EXPECT_EQ(view->model()->index(row, AlarmRows::ColAcked).data().toString(), "") << row;
    }
    journal->UnitPolled({9, Unit::Modem1, "", ResultOK, "=00000"}); // an unknown place: nothing
    table[9].Modem1Addr = "0900";
    journal->UnitPolled({9, Unit::Modem1, "0900", ResultNoComms, "TNo comms"});
    screen.RefreshTimerTimer();
    win.binder().Push();
    ASSERT_EQ(view->model()->rowCount(), 100001);
    const QModelIndexList rows = view->selectionModel()->selectedRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].row() + rows[1].row(), 6 + 7);

    // Acknowledged from the button: the selected alarms, and no other. The clock has
    // moved seven seconds a poll: 100,000 polls after 06:00 on the 13th.
    const int open = journal->UnacknowledgedCount();
    QTest::mouseClick(win.findChild<QWidget*>("BtnAckSelected"), Qt::LeftButton);
    EXPECT_EQ(journal->UnacknowledgedCount(), open - 2);
    for (long long n : {99995LL, 99994LL}) EXPECT_EQ(journal->Find(n)->ackedAt, "2026-12-21 08:26:40 +01:00") << n;
    EXPECT_EQ(journal->Find(99985)->ackedAt, "") << "a fault not selected";
    EXPECT_EQ(journal->Find(100001)->ackedAt, "") << "the silence not selected";
    ASSERT_EQ(journal->Entries().size(), 100003u) << "one acknowledgement entry for each";
    EXPECT_EQ((std::set<long long>{journal->Find(100002)->acknowledges, journal->Find(100003)->acknowledges}),
              (std::set<long long>{99994, 99995}));
    screen.RefreshTimerTimer();
    win.binder().Push();
    const QModelIndexList still = view->selectionModel()->selectedRows();
    ASSERT_EQ(still.size(), 2);
    for (const QModelIndex& r : still)
        EXPECT_EQ(view->model()->index(r.row(), AlarmRows::ColAcked).data().toString(), "2026-12-21 08:26:40");

    // A heading sorts; a second click on it turns the order round.
    QHeaderView* header = view->horizontalHeader();
    const int x = header->sectionViewportPosition(AlarmRows::ColUnit) + 5;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    EXPECT_EQ(screen.GridAlarms.SortColumn, AlarmRows::ColUnit);
    EXPECT_EQ(view->model()->index(0, AlarmRows::ColUnit).data().toString(), "Modem 1");
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    EXPECT_TRUE(screen.GridAlarms.SortDescending);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
    win.close();
}

// Escape closes the journal as its Close does, wherever in it the keyboard is.
TEST_F(AlarmWindowTest, EscapeClosesTheJournalAsCloseDoes)
{
    Flap(16);
    TAlarmWindow screen(*journal, dialogs);
    auto* win = new ui::qt::ScreenWindow(screen);
    win->setAttribute(Qt::WA_DeleteOnClose);
    bool closed = false;
    ui::ModalResult result = ui::ModalResult::None;
    win->onClosed = [&](ui::ModalResult r) { closed = true; result = r; };
    win->Activate();
    QApplication::setActiveWindow(win);
    auto* view = win->findChild<QTableView*>("GridAlarms");
    ASSERT_NE(view, nullptr);
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed; }, 1000));
    EXPECT_EQ(result, ui::ModalResult::OK) << "as Close closes it";
}

TEST_F(AlarmWindowTest, TheMainWindowShowsTheCountsAndOpensTheJournalOnAltA)
{
    TSerialComms comms(dialogs);
    TTopModule top(comms, comms, dialogs, "kestro");
    top.Journal = journal.get();
    int opened = 0;
    top.ShowAlarms = [&] { ++opened; };
    ui::qt::ScreenWindow win(top);
    win.Activate();
    top.Table = table; // after the activation, which loads the (missing) set-up
    top.RecomputeSystemActive();
    QApplication::setActiveWindow(&win);
    top.StartBox.Visible = false;
    top.RefreshAlarmCounts();
    win.binder().Push();
    EXPECT_EQ(top.LblAlarms.Caption, "Active alarms: 0\nUnacknowledged: 0");
    QTest::keyClick(&win, Qt::Key_A, Qt::AltModifier);
    (void)QTest::qWaitFor([&] { return opened > 0; }, 1000);
    EXPECT_EQ(opened, 1);

    Flap(16); // faults raised and cleared, then four units silent
    journal->Acknowledge({1, 2});
    top.RefreshAlarmCounts();
    EXPECT_EQ(top.LblAlarms.Caption, "Active alarms: 4\nUnacknowledged: 8");
    EXPECT_EQ(top.LblAlarms.FontColor, Colours::Red);

    if (const QString shots = Shots(); !shots.isEmpty()) {
        // Pictures for the manual: the main window with its counts, the journal with some entries.
        for (const AlarmEntry& e : journal->Entries()) {
            if (e.state == AlarmState::Acknowledged) continue;
            DeviceRecord& rec = top.Table[e.source / 4 + 1];
            rec.ColourOf(Unit::Modem1) = rec.EndColour = e.state == AlarmState::Fault ? Colours::Red
                : e.state == AlarmState::NoComms                                       ? Colours::Blue
                                                                                       : Colours::Lime;
        }
        top.SummaryBox.Visible = true;
        top.RedrawSummary();
        win.binder().Push();
        QApplication::processEvents();
        EXPECT_TRUE(win.grab().save(shots + "/main-window-alarms.png"));

        // Operators' changes beside the alarms.
        const std::string m1 = table[1].Modem1Addr;
        journal->ChangeMade(1, m1, {"Tx frequency", "62.0000 MHz", "64.5000 MHz", ChangeResult::Accepted, "", ""});
        journal->ChangeMade(1, m1, {"Tx power level", "- 10.0 dBm", "- 3.0 dBm", ChangeResult::Refused, "Not permitted", ""});
        journal->ChangeMade(1, m1, {"Switchover", "", "", ChangeResult::Accepted, "", ""});
        TAlarmWindow screen(*journal, dialogs);
        ui::qt::ScreenWindow journalWin(screen);
        journalWin.Activate();
        QApplication::processEvents();
        EXPECT_TRUE(journalWin.grab().save(shots + "/alarm-journal.png"));
        journalWin.close();
    }

    // While a link is edited the journal stays shut (polling rests meanwhile).
    top.BtnEditLinkClick(1);
    for (int i = 0; i < 3; ++i) top.Timer1Timer();
    win.binder().Push();
    ASSERT_TRUE(top.LinkEdit.GroupLinkEdit.Visible);
    EXPECT_FALSE(top.BtnAlarms.Enabled);
    win.binder().Detach();
}

} // namespace
} // namespace kestro
