// Every window of the program, in every view, fits a 1280x800 screen, and the
// buttons shown together in a view each answer to their own Alt key. The
// detail screens come from the program's own factory, one of each kind it
// knows (and each 450-family variant), so a new screen is walked as soon as
// the factory makes it.
#include <QApplication>
#include <QLayout>
#include <QScreen>

#include <algorithm>
#include <cctype>
#include <map>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/alarm_journal.h"
#include "app/alarm_window.h"
#include "app/trends_window.h"
#include "app/alogging.h"
#include "app/detail_screens.h"
#include "protocol/identification.h"
#include "serial/port_problem.h"
#include "system/scr_save_sys.h"
#include "tests/app/main_window_fixture.h"
#include "tests/common/screen_views.h"

namespace kestro::test {
namespace {

// The identity texts worth a look for a kind: the options change what a modem's views hold.
std::vector<std::string> IdentitiesFor(DetailKind kind)
{
    switch (kind) {
    case DetailKind::Modem450:
        return {"0450100000", "5450110000", "7450110000", "7450130000", "2450120000", "1450110000"};
    case DetailKind::Modem410: return {"0410100000", "5120100000"};
    case DetailKind::Modem710: return {"0710100000", "2710100000"};
    default: return {""};
    }
}

std::string FileName(std::string s)
{
    for (char& c : s)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '-';
    return s;
}

// The window as the program shows it on this screen (run under a 1280x800 X server to see the operator's view).
void Picture(ui::qt::ScreenWindow& window, const QString& file)
{
    // Shown as the program shows it, without the screen's own opening (which would leave the view).
    if (window.screen().Maximised) window.setGeometry(window.QWidget::screen()->availableGeometry());
    else window.adjustSize();
    window.show();
    QApplication::processEvents();
    EXPECT_TRUE(window.grab().save(file)) << file.toStdString();
    window.hide();
}

class WindowFit : public MainWindowTest {
protected:
    struct Named {
        std::string name;
        ui::Screen* screen;
    };
    std::vector<std::unique_ptr<ui::Screen>> details;
    std::unique_ptr<TScrSaveSys> saveSys;
    std::unique_ptr<AlarmJournal> journal;
    std::unique_ptr<TAlarmWindow> alarms;
    std::unique_ptr<TrendStore> trendStore;
    std::unique_ptr<TTrendsWindow> trends;

    // A station whose every text is as long as the set-up allows, the main window showing its last link.
    void FillStation()
    {
        for (int n = 1; n <= RecordCount; ++n) {
            DeviceRecord& r = top->Table[n];
            for (Unit u : AllUnits) r.Addr(u) = "9999";
            r.EndId = std::string(EndIdLen, 'W');
            r.EndText = std::string(EndTextLen, 'W');
        }
        top->RedrawSummary();
        Start("SUMSTATUS1", LocalRecord(LinkCount));
        Tick(2);
        ASSERT_TRUE(top->OneLink.Visible);
        ASSERT_EQ(top->LblLinkInfo.Caption, std::string(EndTextLen, 'W'));
        // The editing boxes as they stand when open, their captions set.
        ASSERT_TRUE(top->LinkEdit.Enter(LocalRecord(LinkCount)));
        ASSERT_TRUE(top->SwitchConfig.Enter(1));
    }

    // A window other than the main one as it opens; its timers stay still, the test measures a moment.
    static void Open(ui::Screen& s)
    {
        if (s.OnShow) s.OnShow();
        for (ui::Timer* t : s.Timers()) t->Enabled = false;
    }

    // Every window the program shows, by a name for the messages.
    std::vector<Named> AllWindows()
    {
        FillStation();
        std::vector<Named> all = {{"main window", top.get()}, {"comms dialog", &comms}, {"logging notice", &notice}};
        saveSys = std::make_unique<TScrSaveSys>(top->Table, top->Setup, dialogs);
        all.push_back({"set-up dialog", saveSys.get()});
        journal = std::make_unique<AlarmJournal>(top->Table, dialogs);
        alarms = std::make_unique<TAlarmWindow>(*journal, dialogs);
        Open(*alarms);
        all.push_back({"alarm journal", alarms.get()});
        trendStore = std::make_unique<TrendStore>(TrendStore::Options{}, nullptr);
        trendStore->Flush();
        trends = std::make_unique<TTrendsWindow>(*trendStore, dialogs);
        Open(*trends);
        all.push_back({"trends window", trends.get()});
        Open(top->OptionsDialog);
        all.push_back({"options dialog", &top->OptionsDialog});
        Open(comms);
        Open(*saveSys);
        // The longest words each window may have to find room for.
        const std::string refused = serial::PortOpenProblem("/dev/ttyUSB0", EACCES, "operator", "dialout");
        comms.LblDevice.Caption = "Com1: " + refused;
        top->LblOpenProblem.Caption = refused;
        const DetailFactory make = MakeDetailScreen(link, dialogs);
        for (int k = 1; std::string(DetailKindName(static_cast<DetailKind>(k))) != "unknown"; ++k) {
            const auto kind = static_cast<DetailKind>(k);
            for (const std::string& identity : IdentitiesFor(kind)) {
                DetailRequest req;
                req.kind = kind;
                req.unitName = "Modem 1, Distant end";
                req.address = "1200";
                req.identity = identity;
                req.linkId = "LAGOS-2";
                req.delayMs = "50";
                req.timeoutSec = "1";
                req.distantEnd = true;
                req.pair = true;
                // As the main window gives it to the units whose readings are kept.
                if (kind != DetailKind::Zel && kind != DetailKind::Switch) req.showTrend = [] {};
                // The frame's last line at its longest.
                req.stationNews = [] {
                    return StationNews{"Modem 2 of link 20 shown \u2014 the rest of the station last polled 23 h 59 min ago",
                                       true, "Active alarms: 164, unacknowledged: 164", true};
                };
                details.push_back(make(req));
                EXPECT_NE(details.back(), nullptr) << DetailKindName(kind);
                if (!details.back()) { details.pop_back(); continue; }
                Open(*details.back());
                all.push_back({std::string(DetailKindName(kind)) + " " + identity, details.back().get()});
            }
        }
        return all;
    }
};

// Where each shown control stands across the window: its left edge and width.
std::map<std::string, std::pair<int, int>> Across(ui::qt::ScreenWindow& window, const ui::Screen& s,
                                                  const std::vector<ui::Label*>& skip)
{
    std::map<std::string, std::pair<int, int>> at;
    for (const ui::Control* c : s.Controls()) {
        if (std::find(skip.begin(), skip.end(), c) != skip.end()) continue;
        const QWidget* w = window.binder().widget(c->Name);
        if (!w || !w->isVisibleTo(&window)) continue;
        at[c->Name] = {w->mapTo(&window, QPoint(0, 0)).x(), w->width()};
    }
    return at;
}

// The controls that move sideways or change width when every message line of
// the view gets a message, the window keeping its size.
std::vector<std::string> MovedByMessages(ui::qt::ScreenWindow& window, ui::Screen& s)
{
    const std::vector<ui::Label*> lines = MessageLinesOf(s);
    window.resize(window.sizeHint().expandedTo(MinimumWindowSize(window)));
    window.show();
    QApplication::processEvents();
    const auto before = Across(window, s, lines);
    for (ui::Label* l : lines) l->Caption = kSampleMessage;
    window.binder().Push();
    QApplication::processEvents();
    if (QLayout* l = window.layout()) l->activate();
    QApplication::processEvents();
    const auto after = Across(window, s, lines);
    for (ui::Label* l : lines) l->Caption.clear();
    window.binder().Push();
    window.hide();
    std::vector<std::string> moved;
    for (const auto& [control, place] : before) {
        const auto now = after.find(control);
        if (now != after.end() && now->second != place)
            moved.push_back(control + " from x " + std::to_string(place.first) + " width " + std::to_string(place.second) +
                            " to x " + std::to_string(now->second.first) + " width " + std::to_string(now->second.second));
    }
    return moved;
}

TEST_F(WindowFit, EveryViewOfEveryWindowFitsTheScreenAndHasItsOwnAltKeys)
{
    ProgramStyle style;
    const bool report = std::getenv("KESTRO_FIT_REPORT") != nullptr;
    const QString shots = QString::fromLocal8Bit(std::getenv("KESTRO_SCREENSHOTS"));
    for (const auto& [name, screen] : AllWindows()) {
        ui::qt::ScreenWindow window(*screen);
        for (const ScreenView& view : ViewsOf(*screen)) {
            // The view as it opens, then with all its own buttons may bring up.
            for (const bool all : {false, true}) {
                if (all) ShowAllOf(*screen, view);
                else ShowView(*screen, view);
                const std::string where = name + ", " + view.name + (all ? " with all it can show" : "");
                const QSize min = MinimumWindowSize(window);
                if (report) std::printf("%-24s %-22s%s min %4dx%-4d\n", name.c_str(), view.name.c_str(), all ? "+" : " ", min.width(), min.height());
                EXPECT_LE(min.width(), kFitWidth) << where;
                EXPECT_LE(min.height(), kFitHeight) << where;
                for (const std::string& problem : MnemonicProblems(*screen)) ADD_FAILURE() << where << ": " << problem;
                if (all)
                    for (const std::string& moved : MovedByMessages(window, *screen))
                        ADD_FAILURE() << where << ": a message moves " << moved;
                if (!shots.isEmpty())
                    Picture(window, shots + "/fit-" + QString::fromStdString(FileName(name + "-" + view.name + (all ? "-all" : ""))) + ".png");
            }
        }
        window.binder().Detach();
    }
}

} // namespace
} // namespace kestro::test
