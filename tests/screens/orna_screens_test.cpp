// The ORNA screen as real widgets: every view built from the layout without
// complaints, nothing squeezed below its natural size, and, when
// KESTRO_SCREENSHOTS names a folder, a picture of each view saved there as
// orna-<view>.png.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QStyleFactory>

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/screens/orna_fixture.h"
#include "ui/qt/screen_window.h"

namespace kestro::test {
namespace {

QStringList& LayoutWarnings()
{
    static QStringList w;
    return w;
}

void CollectWarnings(QtMsgType type, const QMessageLogContext&, const QString& msg)
{
    if (type == QtWarningMsg && msg.startsWith("layout of")) LayoutWarnings() << msg;
}

class OrnaScreens : public OrnaFixture {
protected:
    std::unique_ptr<ui::qt::ScreenWindow> window;
    QString shots;

    void SetUp() override
    {
        OrnaFixture::SetUp();
        if (const char* dir = std::getenv("KESTRO_SCREENSHOTS")) {
            shots = QString::fromLocal8Bit(dir);
            QDir().mkpath(shots);
            QApplication::setStyle(QStyleFactory::create("Fusion"));
        }
        // A pair's on-line unit with a few alarms, so that every kind of field shows.
        link.answers["CAS?"] = "=00000000000001000X";
        link.answers["TNA?"] = "=03";
        const auto record = [](std::string text, const std::string& hhmmss) {
            text.resize(13, ' ');
            return text + " " + hhmmss + " 031424,";
        };
        const std::string empty = "0" + std::string(26, ' ') + ",";
        link.sequences["LNA?"] = {"=5" + record("Power on", "063000") + record("Fan fault", "101502")
                                      + record("Fan fault clr", "101547") + empty + empty,
                                  "*"};
    }

    void Build()
    {
        screen = std::make_unique<TDetailOrna>(link, dialogs, "Transceiver 1, Local", "1102", Site(false, true));
        auto previous = qInstallMessageHandler(CollectWarnings);
        window = std::make_unique<ui::qt::ScreenWindow>(*screen);
        qInstallMessageHandler(previous);
        window->Activate(); // runs the screen's opening
        // The test drives the step timer itself, tick by tick.
        screen->Timer2.Enabled = false;
        window->binder().Push();
    }
    // Runs the step timer, keeping the widgets in step with it (Tick runs it
    // whether or not the real timer is on).
    bool Run(const std::function<bool()>& done, int maxTicks = 3000)
    {
        for (int i = 0; i < maxTicks && !done(); ++i) {
            Tick();
            window->binder().Push();
        }
        window->binder().Push();
        QApplication::processEvents();
        return done();
    }
    void Check(const char* view)
    {
        QApplication::processEvents();
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(window.get()) || w->objectName().isEmpty()) continue;
            const QSize min = w->minimumSizeHint();
            EXPECT_GE(w->width(), min.width()) << view << ": " << w->objectName().toStdString() << " is clipped";
            EXPECT_GE(w->height(), min.height()) << view << ": " << w->objectName().toStdString() << " is clipped";
        }
        for (const ui::Control* c : screen->Controls()) {
            const QWidget* w = window->binder().widget(c->Name);
            ASSERT_NE(w, nullptr) << c->Name;
            EXPECT_EQ(w->isEnabledTo(window.get()) || !w->parentWidget()->isEnabled(), c->Enabled) << view << ": " << c->Name;
        }
        if (shots.isEmpty()) return;
        const QString file = shots + "/orna-" + view + ".png";
        EXPECT_TRUE(window->grab().save(file)) << file.toStdString();
    }
};

TEST_F(OrnaScreens, EveryViewLaysOutCleanly)
{
    Build();
    EXPECT_TRUE(LayoutWarnings().isEmpty()) << LayoutWarnings().join("\n").toStdString();

    ASSERT_TRUE(Run([&] { return link.Count("CMS?") >= 2 && screen->Step == 23; }));
    screen->BtnMaintClick();
    window->binder().Push();
    Check("status");

    screen->BtnConfigClick();
    ASSERT_TRUE(Run([&] { return screen->Step == TDetailOrna::ConfigWait && !screen->Busy; }));
    Check("configuration");

    screen->BtnUtilitiesClick();
    ASSERT_TRUE(Run([&] { return !screen->Label57.Caption.empty() && !screen->Busy; }))
        << "step " << screen->Step << " after " << link.Last();
    screen->OffsetListBox.ItemIndex = 22; // "+1"
    screen->OffsetPart.ItemIndex = 1;     // "+1/2"
    screen->BtnSetTimeDateClick();
    ASSERT_TRUE(Run([&] { return screen->Label80.Caption == "Time set OK" && !screen->Busy; }));
    ASSERT_TRUE(Run([&] { return screen->Label66.Caption.find(':') != std::string::npos && !screen->Busy; }));
    EXPECT_TRUE(screen->Label79.Visible);
    Check("utilities");

    screen->BtnViewLogClick();
    ASSERT_TRUE(Run([&] { return screen->Step == 0 && !screen->Busy; }));
    dialogs.files = {folder.file("events.txt")};
    screen->BtnChooseFilenameClick();
    screen->BtnNewDataFileClick();
    screen->BtnReadUnitLogClick();
    ASSERT_TRUE(Run([&] { return screen->Step == 605 && !screen->Busy; }));
    Check("log");
}

} // namespace
} // namespace kestro::test
