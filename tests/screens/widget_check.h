#pragma once
// A detail screen as real widgets: built from its layout without complaints,
// nothing squeezed below its natural size, every widget enabled as its control
// says, and, when KESTRO_SCREENSHOTS names a folder, a picture of each view
// saved there as <prefix>-<view>.png.
#include <QApplication>
#include <QDir>
#include <QStyleFactory>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "screens/common/step_engine.h"
#include "support/freshness.h"
#include "tests/common/screen_views.h"
#include "ui/qt/screen_window.h"

namespace kestro::test {

template <class Fixture> class OnWidgets : public Fixture {
protected:
    std::unique_ptr<ui::qt::ScreenWindow> window;
    QString shots;
    QString prefix;

    // After the fixture's own set-up; `name` begins each picture's file name.
    void SetUpWidgets(const char* name)
    {
        prefix = name;
        if (const char* dir = std::getenv("KESTRO_SCREENSHOTS")) {
            shots = QString::fromLocal8Bit(dir);
            QDir().mkpath(shots);
            QApplication::setStyle(QStyleFactory::create("Fusion"));
        }
    }

    // The site as the main window gives it: the frame's last line, and the Trend
    // button for a unit whose readings are kept, so that the pictures show the whole frame.
    static UnitSite AsOpenedFromTheStation(UnitSite site, const std::string& unit, bool readingsKept = true)
    {
        if (readingsKept) site.showTrend = [] {};
        site.stationNews = [unit] {
            return StationNews{unit + " shown \u2014 the rest of the station last polled 4 s ago", false,
                               "Active alarms: 2, unacknowledged: 0", false};
        };
        return site;
    }

    // Puts the fixture's screen into a window; the test drives the step timer itself, tick by tick.
    void Show()
    {
        LayoutWarnings().clear();
        auto previous = qInstallMessageHandler(CollectWarnings);
        window = std::make_unique<ui::qt::ScreenWindow>(*this->screen);
        qInstallMessageHandler(previous);
        window->Activate(); // runs the screen's opening
        this->screen->Timer2.Enabled = false;
        window->binder().Push();
    }

    // Runs the step timer, keeping the widgets in step with it.
    bool Run(const std::function<bool()>& done, int maxTicks = 3000)
    {
        for (int i = 0; i < maxTicks && !done(); ++i) {
            this->Tick();
            window->binder().Push();
        }
        window->binder().Push();
        QApplication::processEvents();
        return done();
    }

    void Check(const char* view)
    {
        QApplication::processEvents();
        // The view as it stands fits a 1280x800 screen, and its buttons each have their own Alt key.
        const QSize least = MinimumWindowSize(*window);
        if (std::getenv("KESTRO_FIT_REPORT"))
            std::printf("%-10s %-20s min %4dx%-4d size %4dx%-4d\n", prefix.toStdString().c_str(), view, least.width(),
                        least.height(), window->width(), window->height());
        EXPECT_LE(least.width(), kFitWidth) << view << ": the window is too wide for the screen";
        EXPECT_LE(least.height(), kFitHeight) << view << ": the window is too tall for the screen";
        for (const std::string& problem : MnemonicProblems(*this->screen)) ADD_FAILURE() << view << ": " << problem;
        // The test's screen is smaller than the station's: a window shown there first may have been cut to it.
        if (window->width() < least.width() || window->height() < least.height()) {
            window->resize(window->size().expandedTo(least));
            QApplication::processEvents();
        }
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(window.get()) || w->objectName().isEmpty()) continue;
            const QSize min = w->minimumSizeHint();
            EXPECT_GE(w->width(), min.width()) << view << ": " << w->objectName().toStdString() << " is clipped";
            EXPECT_GE(w->height(), min.height()) << view << ": " << w->objectName().toStdString() << " is clipped";
        }
        for (const ui::Control* c : this->screen->Controls()) {
            const QWidget* w = window->binder().widget(c->Name);
            ASSERT_NE(w, nullptr) << c->Name;
            EXPECT_EQ(w->isEnabledTo(window.get()) || !w->parentWidget()->isEnabled(), c->Enabled)
                << view << ": " << c->Name;
        }
        if (shots.isEmpty()) return;
        const QString file = shots + "/" + prefix + "-" + view + ".png";
        EXPECT_TRUE(window->grab().save(file)) << file.toStdString();
    }

    static QStringList& LayoutWarnings()
    {
        static QStringList w;
        return w;
    }

private:
    static void CollectWarnings(QtMsgType type, const QMessageLogContext&, const QString& msg)
    {
        if (type == QtWarningMsg && msg.startsWith("layout of")) LayoutWarnings() << msg;
    }
};

} // namespace kestro::test
