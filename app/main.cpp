// Kestro: monitor and control of a satellite earth station over one serial line.
#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <QStyleFactory>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <vector>

#include "app/alarm_journal.h"
#include "app/alarm_window.h"
#include "app/alogging.h"
#include "app/detail_screens.h"
#include "app/headless.h"
#include "app/topmodule.h"
#include "app/trends_command.h"
#include "app/trends_window.h"
#include "serial/comms.h"
#include "support/folder.h"
#include "support/options.h"
#include "ui/qt/qt_dialogs.h"
#include "ui/qt/screen_window.h"

namespace {

const char* const kUsage =
    "Usage: kestro [--headless] [--listen [ADDRESS:]PORT] | --help | --version\n"
    "       kestro --export-trends ADDRESS [--from YYYY-MM-DD] [--to YYYY-MM-DD]\n"
    "\n"
    "Kestro monitors and controls a satellite earth station over one serial line.\n"
    "The serial port is chosen in the program and remembered in \"comms.txt\".\n"
    "On Linux, port COMn is the device named by KESTRO_COMn, else by a line\n"
    "\"n=/dev/...\" in \"ports.txt\", else /dev/ttyS(n-1).\n"
    "\n"
    "  --listen [ADDRESS:]PORT  serve /metrics (Prometheus) and /status.json over\n"
    "                           HTTP, read-only; a bare PORT listens on 127.0.0.1.\n"
    "                           An address other than loopback is warned about.\n"
    "  --headless               run without a window or display: open the port\n"
    "                           from \"comms.txt\" at once, poll the summary, run the\n"
    "                           automatic log and the alarm journal; messages go to\n"
    "                           standard error. SIGTERM or SIGINT stop it cleanly\n"
    "                           (exit 0); exit 1 when the port or the address cannot\n"
    "                           be opened, 3 when the port is lost while polling.\n"
    "%s"    "\n"
    "Files (set-ups, comms.txt, ports.txt, logs, captures) are kept in one folder:\n"
    "  the folder named by KESTRO_HOME, if set;\n"
    "  else, when installed, the user's data folder ($XDG_DATA_HOME/kestro,\n"
    "  by default ~/.local/share/kestro), made on the first start;\n"
    "  else the program's own folder.\n"
    "The help file and the demo station are found there first, then in\n"
    "/usr/share/kestro.\n"
    "\n"
    "Options are kept in \"Kestro.ini\" in that folder (Qt's INI format), set in the\n"
    "window's \"Options\" dialog and read by the window and by --headless alike:\n"
    "  [Polling]\n"
    "  LineSpeed=true           ask the next unit as soon as a reply is in, not on\n"
    "                           the next 50 ms tick (the units' delays still apply)\n"
    "  KeepWatching=true        while the One Link view or a unit's screen is open,\n"
    "                           poll the rest of the station in its gaps (headless\n"
    "                           polls the whole station anyway)\n"
    "  [Editing]\n"
    "  ConfirmEveryChange=true  ask before every change to any unit (a field, a\n"
    "                           switchover, buffer centring, a memory, the clock),\n"
    "                           naming the unit and whether it is on line\n"
    "  [Trends]\n"
    "  Sample=true              read every modem's link quality once per interval\n"
    "                           into \"Trends.sqlite\" in that folder; the window's\n"
    "                           \"Trends\" button draws them\n"
    "  IntervalMinutes=5        the sampling interval, 1 to 60\n"
    "  RetentionDays=400        samples older than this are removed once a day\n"
    "Every flag is false when missing; a missing figure takes the value shown.\n";

void PrintUsage(FILE* to) { std::fprintf(to, kUsage, kestro::kExportTrendsUsage); }

} // namespace

int main(int argc, char** argv)
{
    bool headless = false;
    std::optional<kestro::ListenAddress> listen;
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--version")) {
            std::printf("kestro %s\n", KESTRO_VERSION);
            return 0;
        }
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            PrintUsage(stdout);
            return 0;
        }
        if (!std::strcmp(argv[i], "--export-trends")) {
            // Everything after it is the export's; no window, no port.
            QCoreApplication app(argc, argv);
            QCoreApplication::setApplicationName("Kestro");
            const kestro::FolderChoice folder = kestro::InitProgramFolder(QCoreApplication::applicationDirPath().toStdString());
            if (!folder.error.empty()) std::fprintf(stderr, "kestro: %s\n", kestro::FolderNote(folder).c_str());
            std::ios::sync_with_stdio(true);
            const int code =
                kestro::ExportTrendsCommand(std::vector<std::string>(argv + i + 1, argv + argc), std::cout, std::cerr);
            // What is still buffered must reach standard output too, or the table is not whole.
            errno = 0;
            if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
                std::fprintf(stderr, "kestro: the CSV could not be written to standard output: %s\n",
                             errno ? std::strerror(errno) : "the output failed");
                return 1;
            }
            return code;
        }
        if (!std::strcmp(argv[i], "--headless")) {
            headless = true;
        } else if (!std::strcmp(argv[i], "--listen") || !std::strncmp(argv[i], "--listen=", 9)) {
            const char* value = argv[i][8] == '=' ? argv[i] + 9 : (i + 1 < argc ? argv[++i] : "");
            kestro::ListenAddress where;
            std::string error;
            if (!kestro::ParseListen(value, where, error)) {
                std::fprintf(stderr, "kestro: --listen: %s\n\n", error.c_str());
                PrintUsage(stderr);
                return 2;
            }
            listen = where;
        } else {
            rest.push_back(argv[i]);
        }
    }
    rest.push_back(nullptr);
    argc = static_cast<int>(rest.size()) - 1;
    argv = rest.data();

    if (headless) {
        // No display is needed: a core application, and no widget is ever made.
        QCoreApplication app(argc, argv);
        if (argc > 1) {
            std::fprintf(stderr, "kestro: unknown option %s\n\n", argv[1]);
            PrintUsage(stderr);
            return 2;
        }
        QCoreApplication::setApplicationName("Kestro");
        const kestro::FolderChoice folder = kestro::InitProgramFolder(QCoreApplication::applicationDirPath().toStdString());
        if (const std::string note = kestro::FolderNote(folder); !note.empty()) std::fprintf(stderr, "kestro: %s\n", note.c_str());
        return kestro::RunHeadless(listen);
    }

    // Qt takes its own options (-platform, -style ...); anything left is not ours either.
    QApplication app(argc, argv);
    if (argc > 1) {
        std::fprintf(stderr, "kestro: unknown option %s\n\n", argv[1]);
        PrintUsage(stderr);
        return 2;
    }
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    QApplication::setApplicationName("Kestro");
    const std::string exeFolder = QCoreApplication::applicationDirPath().toStdString();
    const kestro::FolderChoice folder = kestro::InitProgramFolder(exeFolder);

    kestro::ui::qt::QtDialogs dialogs;
    dialogs.helpFile = kestro::SharedFile("Kestro35.HLP", exeFolder);

    // The forms that live for the whole run.
    kestro::TSerialComms comms(dialogs);
    kestro::TTopModule top(comms, comms, dialogs, QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString());
    dialogs.filesInUse = [&top] { return top.ProgramFilesInUse(); };
    kestro::TALogging alogging;
    kestro::TScrSaveSys saveSys(top.Table, top.Setup, dialogs);
    saveSys.RecomputeSystemActive = [&top] { top.RecomputeSystemActive(); };
    top.SaveDialog = &saveSys;
    top.LoggingNotice = &alogging;
    top.MakeDetailScreen = kestro::MakeDetailScreen(comms, dialogs);
    top.ShowFolderNote(kestro::FolderNote(folder), !folder.error.empty());
    // The wake-ups of a poller at line speed live as long as the run.
    QObject lineSpeed;
    kestro::ConnectLineSpeed(top.Poll, comms, &lineSpeed);

    // The alarm journal watches the polling from the start; its window is opened on demand
    // and stands beside the main window without stopping it.
    kestro::AlarmJournal journal(top.Table, dialogs);
    journal.Load();
    top.Watchers.push_back(&journal);
    top.Journal = &journal;
    kestro::TAlarmWindow alarmScreen(journal, dialogs);
    alarmScreen.OnAcknowledged = [&top] { top.RefreshAlarmCounts(); };
    QPointer<kestro::ui::qt::ScreenWindow> alarmWindow;
    top.ShowAlarms = [&alarmScreen, &alarmWindow] {
        if (!alarmWindow) {
            alarmWindow = new kestro::ui::qt::ScreenWindow(alarmScreen);
            alarmWindow->setAttribute(Qt::WA_DeleteOnClose);
        }
        alarmWindow->Activate();
    };

    // The Trends window reads "Trends.sqlite"; the store is made when the window is first
    // opened, so a station that never samples gets no database.
    std::unique_ptr<kestro::TrendStore> trendStore;
    std::unique_ptr<kestro::TTrendsWindow> trendsScreen, trendOverDetail;
    QPointer<kestro::ui::qt::ScreenWindow> trendsWindow;
    // The window itself says when the file cannot be read. While sampling is on the
    // window reads through the sampling's own store: one store per program.
    const auto storeToRead = [&]() -> kestro::TrendStore& {
        if (kestro::TrendStore* store = top.Recording().Store()) return *store;
        if (!trendStore) {
            trendStore = std::make_unique<kestro::TrendStore>(kestro::TrendStore::Options{}, nullptr);
            trendStore->Flush(); // a new file gets its tables before the window reads it
        }
        return *trendStore;
    };
    top.ShowTrends = [&] {
        if (!trendsScreen) trendsScreen = std::make_unique<kestro::TTrendsWindow>(storeToRead(), dialogs);
        if (!trendsWindow) {
            trendsWindow = new kestro::ui::qt::ScreenWindow(*trendsScreen);
            trendsWindow->setAttribute(Qt::WA_DeleteOnClose);
        }
        trendsWindow->Activate();
    };
    // From a detail screen's "Trend" button: the screen is modal, so the window on its
    // unit is too, above it; its own instance, as the main one may be open behind.
    top.ShowTrendFor = [&](const std::string& address) {
        if (!trendOverDetail) trendOverDetail = std::make_unique<kestro::TTrendsWindow>(storeToRead(), dialogs);
        trendOverDetail->ChooseUnit(address);
        dialogs.ShowModal(*trendOverDetail, {});
    };

    // The northbound interface, when asked for, watches the same polling.
    std::string error;
    const auto northbound = kestro::StartNorthbound(top.Poll, listen, stderr, error);
    if (listen && !northbound) {
        std::fprintf(stderr, "kestro: %s\n", error.c_str());
        return 1;
    }
    if (northbound) kestro::ConnectJournal(northbound->status, journal);

    kestro::ui::qt::ScreenWindow mainWindow(top);
    dialogs.owner = &mainWindow;
    mainWindow.onClosed = [](kestro::ui::ModalResult) { QApplication::quit(); };
    mainWindow.Activate();
    top.ApplyOptions(kestro::ReadOptions());
    const int result = app.exec();
    delete alarmWindow.data();
    delete trendsWindow.data();
    // The journal goes before the main window's logic: nothing may tell it of a poll or a port now.
    top.Watchers.clear();
    top.Journal = nullptr;
    return result;
}
