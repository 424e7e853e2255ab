// Kestro: monitor and control of a satellite earth station over one serial line.
#include <QApplication>
#include <QFileInfo>
#include <QStyleFactory>

#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "app/alogging.h"
#include "app/detail_screens.h"
#include "app/headless.h"
#include "app/topmodule.h"
#include "serial/comms.h"
#include "support/folder.h"
#include "ui/qt/qt_dialogs.h"
#include "ui/qt/screen_window.h"

namespace {

const char* const kUsage =
    "Usage: kestro [--headless] [--listen [ADDRESS:]PORT] | --help | --version\n"
    "\n"
    "Kestro monitors and controls a satellite earth station over one serial line.\n"
    "The serial port is chosen in the program and remembered in \"comms.txt\".\n"
    "Its files live in the program's folder, or in the folder named by KESTRO_HOME.\n"
    "On Linux, port COMn is the device named by KESTRO_COMn, else by a line\n"
    "\"n=/dev/...\" in \"ports.txt\", else /dev/ttyS(n-1).\n"
    "\n"
    "  --listen [ADDRESS:]PORT  serve /metrics (Prometheus) and /status.json over\n"
    "                           HTTP, read-only; a bare PORT listens on 127.0.0.1.\n"
    "                           An address other than loopback is warned about.\n"
    "  --headless               run without a window or display: open the port\n"
    "                           from \"comms.txt\" at once, poll the summary, run the\n"
    "                           automatic log; messages go to standard error.\n"
    "                           SIGTERM or SIGINT stop it cleanly (exit 0); exit 1\n"
    "                           when the port or the address cannot be opened, 3\n"
    "                           when the port is lost while polling.\n";

} // namespace

int main(int argc, char** argv)
{
    bool headless = false;
    std::optional<kestro::ListenSpec> listen;
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--version")) {
            std::printf("kestro %s\n", KESTRO_VERSION);
            return 0;
        }
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (!std::strcmp(argv[i], "--headless")) {
            headless = true;
        } else if (!std::strcmp(argv[i], "--listen") || !std::strncmp(argv[i], "--listen=", 9)) {
            const char* value = argv[i][8] == '=' ? argv[i] + 9 : (i + 1 < argc ? argv[++i] : "");
            kestro::ListenSpec spec;
            std::string error;
            if (!kestro::ParseListen(value, spec, error)) {
                std::fprintf(stderr, "kestro: --listen: %s\n\n%s", error.c_str(), kUsage);
                return 2;
            }
            listen = spec;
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
            std::fprintf(stderr, "kestro: unknown option %s\n\n%s", argv[1], kUsage);
            return 2;
        }
        QCoreApplication::setApplicationName("Kestro");
        kestro::InitProgramFolder(QCoreApplication::applicationDirPath().toStdString());
        return kestro::RunHeadless(listen);
    }

    // Qt takes its own options (-platform, -style ...); anything left is not ours either.
    QApplication app(argc, argv);
    if (argc > 1) {
        std::fprintf(stderr, "kestro: unknown option %s\n\n%s", argv[1], kUsage);
        return 2;
    }
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    QApplication::setApplicationName("Kestro");
    kestro::InitProgramFolder(QCoreApplication::applicationDirPath().toStdString());

    kestro::ui::qt::QtDialogs dialogs;
    dialogs.helpFile = kestro::ProgramFile("Kestro35.HLP");
    if (!QFileInfo::exists(QString::fromStdString(dialogs.helpFile)))
        dialogs.helpFile = (QCoreApplication::applicationDirPath() + "/Kestro35.HLP").toStdString();

    // The forms that live for the whole run.
    kestro::TSerialComms comms(dialogs);
    kestro::TTopModule top(comms, comms, dialogs, QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString());
    kestro::TALogging alogging;
    kestro::TScrSaveSys saveSys(top.Table, top.Setup, dialogs);
    saveSys.RecomputeSystemActive = [&top] { top.RecomputeSystemActive(); };
    top.SaveDialog = &saveSys;
    top.LoggingNotice = &alogging;
    top.MakeDetailScreen = kestro::MakeDetailScreen(comms, dialogs);

    // The northbound interface, when asked for, watches the same polling.
    std::string error;
    const auto northbound = kestro::StartNorthbound(top, listen, stderr, error);
    if (listen && !northbound) {
        std::fprintf(stderr, "kestro: %s\n", error.c_str());
        return 1;
    }

    kestro::ui::qt::ScreenWindow mainWindow(top);
    dialogs.owner = &mainWindow;
    mainWindow.onClosed = [](kestro::ui::ModalResult) { QApplication::quit(); };
    mainWindow.Activate();
    return app.exec();
}
