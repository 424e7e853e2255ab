// Help from any window, a modal detail screen included: a window of the asker's
// own (so the modal screen does not block it), closed by its Close button and
// by Escape, and placed beside the asker rather than over its corner.
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include "ui/qt/qt_dialogs.h"
#include "ui/qt/screen_window.h"

namespace kestro::ui::qt {
namespace {

class AskingScreen : public Screen {
public:
    AskingScreen()
    {
        Caption = "Detail";
        KCONTROL(BtnHelp);
        BtnHelp.Caption = "&Help";
    }
    std::vector<Place> Layout() const override { return {{"BtnHelp", "", 0, 0}}; }
    Button BtnHelp;
};

bool Closed(const QPointer<QWidget>& w) { return w.isNull() || !w->isVisible(); }

TEST(Help, AModalScreensHelpIsItsOwnUsableClosableAndBesideIt)
{
    QtDialogs dialogs;
    dialogs.helpFile = "/nonexistent/Kestro35.HLP";
    AskingScreen screen;
    dialogs.ShowModal(screen, {});
    QWidget* asker = QApplication::activeModalWidget();
    ASSERT_NE(asker, nullptr);
    asker->setGeometry(20, 30, 300, 200);
    QApplication::processEvents();

    dialogs.ShowHelp(5);
    QPointer<QWidget> help = dialogs.HelpWindow();
    ASSERT_FALSE(help.isNull());
    EXPECT_TRUE(help->isVisible());
    // Qt blocks, under an application-modal window, every window not its own.
    ASSERT_TRUE(help->windowHandle() && asker->windowHandle());
    EXPECT_TRUE(asker->windowHandle()->isAncestorOf(help->windowHandle(), QWindow::IncludeTransients))
        << "the modal screen would block its help";
    EXPECT_FALSE(help->frameGeometry().intersects(asker->frameGeometry())) << "beside the asker, not over it";
    EXPECT_GE(help->x(), asker->frameGeometry().right());

    QTest::keyClick(help, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(Closed(help)) << "Escape closes the help";

    dialogs.ShowHelp(5);
    help = dialogs.HelpWindow();
    ASSERT_FALSE(help.isNull());
    auto* close = help->findChild<QPushButton*>("BtnCloseHelp");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->text(), "&Close");
    QTest::mouseClick(close, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(Closed(help)) << "its Close button closes it";

    screen.Close(ModalResult::OK);
    static_cast<ScreenWindow*>(asker)->close();
    QApplication::processEvents();
}

// F1 asks for help as the window's Help button does, and not while that button
// may not be pressed.
TEST(Help, F1PressesTheWindowsHelpButton)
{
    AskingScreen screen;
    int asked = 0;
    screen.BtnHelp.OnClick = [&] { ++asked; };
    auto* win = new ScreenWindow(screen);
    win->setAttribute(Qt::WA_DeleteOnClose);
    win->Activate();
    QApplication::setActiveWindow(win);
    QTest::keyClick(win, Qt::Key_F1);
    EXPECT_EQ(asked, 1);

    screen.BtnHelp.Enabled = false;
    Binder::PushAll();
    QTest::keyClick(win, Qt::Key_F1);
    EXPECT_EQ(asked, 1) << "a disabled Help button is not pressed by F1 either";
    win->close();
    QApplication::processEvents();
}

TEST(Help, BesideTheAskerWhereverThereIsRoom)
{
    const QRect free(0, 0, 1280, 800);
    const QSize size(560, 600);
    struct Case {
        QRect asker;
        QPoint at;
    } cases[] = {
        {{100, 50, 400, 300}, {500, 50}},  // room on the right
        {{800, 100, 400, 300}, {240, 100}}, // only on the left
        {free, {720, 0}},                   // a maximised asker: its right-hand part, not its corner
        {{0, 700, 300, 100}, {300, 200}},   // kept on the screen
    };
    for (const auto& c : cases) EXPECT_EQ(BesideRect(c.asker, size, free).topLeft(), c.at) << c.asker.x();
}

} // namespace
} // namespace kestro::ui::qt
