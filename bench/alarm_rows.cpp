// The alarm journal at 100,000 entries: what a poll costs when nothing changes,
// what recording an entry costs, and how long the Alarm Journal window takes to
// filter and sort its rows.
//
//   QT_QPA_PLATFORM=offscreen build/bench/alarm_rows [entries]
#include <QApplication>
#include <QTableView>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>

#include "app/alarm_journal.h"
#include "app/alarm_window.h"
#include "app/headless.h"
#include "app/topmodule.h"
#include "ui/qt/screen_window.h"

using namespace kestro;

namespace {

// Divides the elapsed nanoseconds by one million so a timing keeps its fraction of a millisecond;
// 1,500,000 ns gives 1.5 ms.
double Ms(const QElapsedTimer& t) { return static_cast<double>(t.nsecsElapsed()) / 1e6; }

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // A non-numeric argument makes atoi return 0, and then the fill loop below stops before its
    // first poll, because a size cast to int is never below 0.
    const int entries = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir dir;
    DeviceTable table;
    for (int n = 1; n <= LinkCount; ++n)
        for (int rec : {LocalRecord(n), DistantRecord(n)}) {
            table[rec].EndId = "LINK-" + std::to_string(n);
            // Each address is 1000 + record × 4 + the unit's enum value; for record 3 and a unit
            // whose value is 2, that gives "1014".
            for (Unit u : AllUnits) table[rec].Addr(u) = std::to_string(1000 + rec * 4 + static_cast<int>(u));
        }
    StreamDialogs dialogs(stderr); // a message in a benchmark is worth seeing
    AlarmJournal::Options options;
    options.folder = dir.path().toStdString();
    AlarmJournal journal(table, dialogs, options);

    struct Poll {
        int result;
        const char* reply;
    };
    const Poll cycle[] = {{ResultFault, "=01000"}, {ResultOK, "=00000"}, {ResultNoComms, "TNo comms"},
                          {ResultOK, "=00000"},    {ResultFault, "=00100"}, {ResultRefused, "*Not permitted"}};
    QElapsedTimer t;
    t.start();
    // The loop counts polls with i but stops on the journal's size, because not every poll adds an
    // entry; the requested count is what the recording time is divided by.
    for (long i = 0; static_cast<int>(journal.Entries().size()) < entries; ++i) {
        // Records 1 to 40 change fastest, the unit every 40 polls, and the reply pattern every 160
        // polls (one sweep of 40 records × 4 units); for i = 170 that is record 11, unit index
        // (170 / 40) % 4 = 0 and cycle entry (170 / 160) % 6 = 1, a ResultOK reply.
        const int rec = static_cast<int>(i % 40) + 1;
        const Unit u = AllUnits[static_cast<std::size_t>((i / 40) % 4)];
        const Poll& p = cycle[(i / 160) % 6];
        journal.UnitPolled({rec, u, table[rec].Addr(u), p.result, p.reply});
    }
    // The recording time covers every poll the loop made, including any that added no entry.
    const double recordMs = Ms(t);

    // A round of 160 units none of which changed, many times over.
    const int rounds = 2000;
    t.restart();
    for (int r = 0; r < rounds; ++r)
        for (int i = 0; i < 160; ++i) {
            const int rec = i % 40 + 1;
            const Unit u = AllUnits[static_cast<std::size_t>(i / 40)];
            journal.UnitPolled({rec, u, table[rec].Addr(u), ResultOK, "=00000"});
        }
    // The first round may have recorded the changes to normal; the rest changed nothing.
    const double unchangedNs = static_cast<double>(t.nsecsElapsed()) / (rounds * 160.0);

    // A quarter of the units in an alarm at the end.
    for (int i = 0; i < 160; i += 4) {
        const int rec = i % 40 + 1;
        const Unit u = AllUnits[static_cast<std::size_t>(i / 40)];
        journal.UnitPolled({rec, u, table[rec].Addr(u), ResultNoComms, "TNo comms"});
    }

    t.restart();
    // Only the Flush call is timed here, apart from the recording time above.
    journal.Flush();
    const double flushMs = Ms(t);

    AlarmRows rows(journal);
    struct Case {
        const char* what;
        AlarmRows::Filter filter;
        int sort;
        bool descending;
    };
    const Case cases[] = {
        {"every entry, newest first", {}, AlarmRows::ColTime, true},
        {"link 7", {7, "", AlarmState::Unknown, false}, AlarmRows::ColTime, true},
        {"faults of Modem 1", {0, "Modem 1", AlarmState::Fault, false}, AlarmRows::ColTime, true},
        {"active only", {0, "", AlarmState::Unknown, true}, AlarmRows::ColTime, true},
        {"every entry by unit", {}, AlarmRows::ColUnit, false},
        {"every entry by fault text", {}, AlarmRows::ColFault, true},
        {"every entry by link ID", {}, AlarmRows::ColLinkId, false},
    };
    std::printf("entries: %zu (recorded in %.0f ms, %.2f us each; file written %.0f ms later)\n",
                journal.Entries().size(), recordMs, recordMs * 1000.0 / static_cast<double>(entries), flushMs);
    std::printf("a poll that changes nothing: %.0f ns\n", unchangedNs);
    std::printf("%-28s %10s %10s\n", "rows shown", "rows", "ms (best of 5)");
    for (const Case& c : cases) {
        rows.filter = c.filter;
        rows.sortColumn = c.sort;
        rows.sortDescending = c.descending;
        // best starts at 1e9, so the first of the five runs always replaces it; the lowest of five
        // runs is the figure printed.
        double best = 1e9;
        for (int i = 0; i < 5; ++i) {
            t.restart();
            rows.Refresh();
            best = std::min(best, Ms(t));
        }
        // RowCount is read after the last of the five refreshes, with the filter and sort of this
        // case.
        std::printf("%-28s %10d %10.1f\n", c.what, rows.RowCount(), best);
    }
    // What the view asks for one screenful.
    t.restart();
    std::string cells;
    // The cells of rows 0 to 39 are appended to one string, as a view would fetch one screenful.
    for (int r = 0; r < 40; ++r)
        for (int c = 0; c < rows.ColumnCount(); ++c) cells += rows.Cell(r, c);
    std::printf("one screenful of cells (40 rows): %.3f ms\n", Ms(t));

    // The window itself: opened on every entry, then a new entry taken in by its timer.
    TAlarmWindow screen(journal, dialogs);
    t.restart();
    // Building and activating the window falls inside the timing, and processEvents lets the paint
    // happen before the time is read.
    ui::qt::ScreenWindow win(screen);
    win.Activate();
    QApplication::processEvents();
    std::printf("window opened on %d rows and painted: %.1f ms\n",
                win.findChild<QTableView*>("GridAlarms")->model()->rowCount(), Ms(t));
    double worst = 0;
    for (int i = 0; i < 20; ++i) {
        // Record 1's Modem 1 alternates between a fault and OK, starting with a fault at i = 0, so
        // every poll differs from the one before it.
        journal.UnitPolled({1, Unit::Modem1, table[1].Modem1Addr, i % 2 ? ResultOK : ResultFault,
                            i % 2 ? "=00000" : "=10000"});
        // Only the reload, the binder's push and the event processing are timed, not the poll; the
        // worst of 20 is kept.
        t.restart();
        screen.Reload();
        win.binder().Push();
        QApplication::processEvents();
        worst = std::max(worst, Ms(t));
    }
    std::printf("a new entry into the open window (rebuild, view reset, repaint), worst of 20: %.1f ms\n", worst);

    rusage ru{};
    ::getrusage(RUSAGE_SELF, &ru);
    // On Linux ru_maxrss is given in kilobytes, so dividing by 1024 gives megabytes.
    std::printf("peak resident memory: %.1f MB\n", static_cast<double>(ru.ru_maxrss) / 1024.0);
    return 0;
}
