// The ZEL screen as real widgets: both views built from the layout without
// complaints, nothing squeezed below its natural size, and, when
// KESTRO_SCREENSHOTS names a folder, a picture of each view saved there as
// zel-<view>.png.
#include <QApplication>
#include <QDir>
#include <QStyleFactory>

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/screens/zel_fixture.h"
#include "ui/qt/screen_window.h"

namespace kestro::test {
namespace {

QStringList& ZelLayoutWarnings()
{
    static QStringList w;
    return w;
}

void CollectZelWarnings(QtMsgType type, const QMessageLogContext&, const QString& msg)
{
    if (type == QtWarningMsg && msg.startsWith("layout of")) ZelLayoutWarnings() << msg;
}

class ZelScreens : public ZelFixture {
protected:
    std::unique_ptr<ui::qt::ScreenWindow> window;
    QString shots;

    void SetUp() override
    {
        ZelFixture::SetUp();
        if (const char* dir = std::getenv("KESTRO_SCREENSHOTS")) {
            shots = QString::fromLocal8Bit(dir);
            QDir().mkpath(shots);
            QApplication::setStyle(QStyleFactory::create("Fusion"));
        }
        // A few alarms, so that every kind of indicator shows.
        link.answers["CRS?"] = "=010222";
        link.answers["CDS?"] = "=0010";
        link.answers["CHS?"] = "=0000X";
    }

    void Build()
    {
        screen = std::make_unique<TDetailZel>(link, dialogs, "Transceiver 1, Local", "1302", Site());
        auto previous = qInstallMessageHandler(CollectZelWarnings);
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
        const QString file = shots + "/zel-" + view + ".png";
        EXPECT_TRUE(window->grab().save(file)) << file.toStdString();
    }
};

TEST_F(ZelScreens, BothViewsLayOutCleanly)
{
    Build();
    EXPECT_TRUE(ZelLayoutWarnings().isEmpty()) << ZelLayoutWarnings().join("\n").toStdString();

    ASSERT_TRUE(Run([&] { return link.Count("CHS?") >= 2 && screen->Step == 23; }));
    Check("status");

    screen->BtnConfigClick();
    ASSERT_TRUE(Run([&] { return screen->Step == TDetailZel::ConfigWait && !screen->Busy; }));
    Check("configuration");
}

} // namespace
} // namespace kestro::test
