// The 710 screen as real widgets: every view built from the layout without
// complaints, nothing squeezed below its natural size, and, when
// KESTRO_SCREENSHOTS names a folder, a picture of each view saved there as
// 710-<view>.png.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QStyleFactory>

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/screens/m710_fixture.h"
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

class M710Screens : public M710Fixture {
protected:
    std::unique_ptr<ui::qt::ScreenWindow> window;
    QString shots;

    void SetUp() override
    {
        M710Fixture::SetUp();
        if (const char* dir = std::getenv("KESTRO_SCREENSHOTS")) {
            shots = QString::fromLocal8Bit(dir);
            QDir().mkpath(shots);
            QApplication::setStyle(QStyleFactory::create("Fusion"));
        }
        link.answers["FLT?"] = "=007500";
        link.sequences["RNE?"] = {"=3" "I41140324063000," "F27140324101502," "C27140324101547," +
                                      std::string(15, '0') + "," + std::string(15, '0') + ",",
                                  "*"};
        link.answers["MGC?3"] = "=" + M710Body();
        link.answers["DNI?3"] = "=" + M710Dni();
    }

    void Build()
    {
        screen = std::make_unique<TDetail710>(link, dialogs, "Modem 1, Local end", "1100", Site());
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
        }
        if (shots.isEmpty()) return;
        const QString file = shots + "/710-" + view + ".png";
        EXPECT_TRUE(window->grab().save(file)) << file.toStdString();
    }
};

TEST_F(M710Screens, EveryViewLaysOutCleanly)
{
    Build();
    EXPECT_TRUE(LayoutWarnings().isEmpty()) << LayoutWarnings().join("\n").toStdString();

    ASSERT_TRUE(Run([&] { return link.Count("PLI?") >= 1 && !screen->Busy; }));
    Check("status");

    screen->BtnConfigModClick();
    ASSERT_TRUE(Run([&] { return screen->StateName == "CONFIG" && screen->Step == TDetail710::ConfigIdle && !screen->Busy; }));
    screen->BtnDNIClick();
    window->binder().Push();
    Check("configuration");

    screen->BtnUtilitiesClick();
    ASSERT_TRUE(Run([&] { return screen->StateName == "UTILITIES" && screen->Label66.Caption.find(':') != std::string::npos; }));
    screen->OffsetListBox.Select("+1");
    screen->MemConfigListBox.ItemIndex = 3;
    screen->BtnLoadMemClick();
    ASSERT_TRUE(Run([&] { return screen->BtnProceedLoad.Visible; }));
    Check("utilities");

    screen->BtnCancelLoadClick();
    screen->BtnViewLogClick();
    ASSERT_TRUE(Run([&] { return screen->StateName == "READLOG" && screen->Step == 6 && !screen->Busy; }));
    dialogs.files = {folder.file("events.txt")};
    screen->BtnReadEvLogClick();
    screen->LogFiles.BtnNewDataFile.OnClick();
    screen->BtnReadModemLogClick();
    ASSERT_TRUE(Run([&] { return screen->Label3.Caption == "Reading Events Log completed" && screen->Step == 6; }));
    Check("logs");
}

} // namespace
} // namespace kestro::test
