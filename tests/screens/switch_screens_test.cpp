// The switch screen as real widgets: every view built from the layout without
// complaints, nothing squeezed below its natural size, and, when
// KESTRO_SCREENSHOTS names a folder, a picture of each view saved there as
// switch-<view>.png.
#include <QApplication>
#include <QDir>
#include <QStyleFactory>

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/screens/switch_fixture.h"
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

class SwitchScreens : public SwitchFixture {
protected:
    std::unique_ptr<ui::qt::ScreenWindow> window;
    QString shots;

    void SetUp() override
    {
        SwitchFixture::SetUp();
        if (const char* dir = std::getenv("KESTRO_SCREENSHOTS")) {
            shots = QString::fromLocal8Bit(dir);
            QDir().mkpath(shots);
            QApplication::setStyle(QStyleFactory::create("Fusion"));
        }
        // A supply alarm and every kind of interface, so that every colour shows.
        link.answers["FLT?"] = "=0000001000000";
        link.answers["AMQ?"] = "=3333321000";
        link.answers["ACT?"] = "=1111000000";
        link.answers["CST?1"] = "=111110000000010510";
        const std::string empty = std::string(15, '0') + ",";
        link.sequences["RNE?"] = {"=3F32140324101502,C32140324101547,FR1140324111111," + empty + empty, "*"};
    }

    void Build()
    {
        screen = std::make_unique<TDetailSwitch>(link, dialogs, "switch 1", "1000", Site());
        auto previous = qInstallMessageHandler(CollectWarnings);
        window = std::make_unique<ui::qt::ScreenWindow>(*screen);
        qInstallMessageHandler(previous);
        window->Activate();
        screen->Timer2.Enabled = false;
        window->binder().Push();
    }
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
            EXPECT_EQ(w->isEnabledTo(window.get()) || !w->parentWidget()->isEnabled(), c->Enabled)
                << view << ": " << c->Name;
        }
        if (shots.isEmpty()) return;
        const QString file = shots + "/switch-" + view + ".png";
        EXPECT_TRUE(window->grab().save(file)) << file.toStdString();
    }
};

TEST_F(SwitchScreens, EveryViewLaysOutCleanly)
{
    Build();
    EXPECT_TRUE(LayoutWarnings().isEmpty()) << LayoutWarnings().join("\n").toStdString();

    ASSERT_TRUE(Run([&] { return link.Count("LRS?") >= 2 && !screen->Busy; }));
    Check("status");

    screen->BtnConfigClick();
    ASSERT_TRUE(Run([&] { return screen->Step == TDetailSwitch::ConfigWait && !screen->Busy; }));
    Check("configuration");

    screen->BtnUtilitiesClick();
    ASSERT_TRUE(Run([&] { return screen->Label66.Caption.find(':') != std::string::npos && !screen->Busy; }));
    screen->MemConfigListBox.ItemIndex = 1;
    screen->BtnLoadMemClick();
    ASSERT_TRUE(Run([&] { return screen->BtnProceedLoad.Visible && !screen->Busy; }));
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
