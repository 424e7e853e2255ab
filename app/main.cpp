// Kestro: monitor and control of a satellite earth station over one serial line.
#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <QStyleFactory>

#include <cstdio>
#include <cstring>

#include "app/alarm_journal.h"
#include "app/alarm_window.h"
#include "app/alogging.h"
#include "app/detail_screens.h"
#include "app/topmodule.h"
#include "serial/comms.h"
#include "support/folder.h"
#include "ui/qt/qt_dialogs.h"
#include "ui/qt/screen_window.h"

namespace {

const char* const kUsage =
    "Usage: kestro [--help | --version]\n"
    "\n"
    "Kestro monitors and controls a satellite earth station over one serial line.\n"
    "It takes no other options: the serial port is chosen in the program and\n"
    "remembered in \"comms.txt\". On Linux, port COMn is the device named by\n"
    "KESTRO_COMn, else by a line \"n=/dev/...\" in \"ports.txt\", else /dev/ttyS(n-1).\n"
    "\n"
    "Files (set-ups, comms.txt, ports.txt, logs, captures) are kept in one folder:\n"
    "  the folder named by KESTRO_HOME, if set;\n"
    "  else, when installed, the user's data folder ($XDG_DATA_HOME/kestro,\n"
    "  by default ~/.local/share/kestro), made on the first start;\n"
    "  else the program's own folder.\n"
    "The help file and the demo station are found there first, then in\n"
    "/usr/share/kestro.\n";

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--version")) {
            std::printf("kestro %s\n", KESTRO_VERSION);
            return 0;
        }
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            std::fputs(kUsage, stdout);
            return 0;
        }
    }

    // Qt takes its own options (-platform, -style ...); anything left is not ours either.
    QApplication app(argc, argv);
    if (argc > 1) {
        std::fprintf(stderr, "kestro: unknown option %s\n\n%s", argv[1], kUsage);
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
    kestro::TALogging alogging;
    kestro::TScrSaveSys saveSys(top.Table, top.Setup, dialogs);
    saveSys.RecomputeSystemActive = [&top] { top.RecomputeSystemActive(); };
    top.SaveDialog = &saveSys;
    top.LoggingNotice = &alogging;
    top.MakeDetailScreen = kestro::MakeDetailScreen(comms, dialogs);
    top.ShowFolderNote(kestro::FolderNote(folder), !folder.error.empty());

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

    kestro::ui::qt::ScreenWindow mainWindow(top);
    dialogs.owner = &mainWindow;
    mainWindow.onClosed = [](kestro::ui::ModalResult) { QApplication::quit(); };
    mainWindow.Activate();
    const int result = app.exec();
    delete alarmWindow.data();
    // The journal goes before the main window's logic: nothing may tell it of a poll or a port now.
    top.Watchers.clear();
    top.Journal = nullptr;
    return result;
}
