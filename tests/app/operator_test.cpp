// What the operator sees and does on the main window itself: the capture state
// shown as it is, and the window worked from the keyboard alone.
#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>

#include "app/topmodule.h"
#include "system/device_table.h"
#include "ui/qt/screen_window.h"
#include "tests/common/scripted_dialogs.h"
#include "tests/common/temp_folder.h"

namespace kestro {
namespace {

TEST(MainWindowCapture, OpeningCommsShowsCaptureOffAtOnce)
{
    test::TempFolder folder;
    test::ScriptedDialogs dialogs;
    TSerialComms comms(dialogs);
    TTopModule top(comms, comms, dialogs, "kestro");
    top.FormActivate();
    top.BtnCaptureFile.OnClick();
    ASSERT_TRUE(comms.CaptureOn());
    ASSERT_EQ(top.Label18.Caption, "Capture enabled");

    // The dialog is up (not yet closed): its opening turned capture off.
    top.BtnIOparam.OnClick();
    ASSERT_EQ(dialogs.modalScreens.size(), 1u);
    EXPECT_FALSE(comms.CaptureOn());
    EXPECT_EQ(top.Label18.Caption, "Capture disabled");
    EXPECT_EQ(top.BtnCaptureFile.Caption, "Enable &I/O Capture File");

    dialogs.CloseModal(ui::ModalResult::Cancel);
    EXPECT_EQ(top.Label18.Caption, "Capture disabled");
}

TEST(MainWindowStart, AMissingSetupFileMeansTheDefaultsWithoutAQuestion)
{
    test::TempFolder folder;
    folder.write("SetFname.txt", " SysSet2.txt\n");
    test::ScriptedDialogs dialogs;
    TSerialComms comms(dialogs);
    TTopModule top(comms, comms, dialogs, "kestro");
    top.FormActivate();
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(top.Table[1].Modem1Addr.empty());
    EXPECT_EQ(top.Table[1].DelayMs, "50");
    EXPECT_FALSE(top.Setup.AutoLog.On);
}

TEST(MainWindowStart, APortThatDoesNotOpenFromProceedSaysWhyAndWhatToDo)
{
    test::TempFolder folder;
    test::ScriptedDialogs dialogs;
    TSerialComms comms(dialogs);
    TTopModule top(comms, comms, dialogs, "kestro");
    top.FormActivate();
    // Run as root a real device cannot refuse us: the open call refuses instead.
    comms.Serial1.OpenDevice = [](const std::string&, int) {
        errno = EACCES;
        return -1;
    };
    top.BtnProceedDirect.OnClick();
    EXPECT_FALSE(comms.Serial1.Active());
    EXPECT_EQ(top.Label27.Caption, "Port did not open.");
    EXPECT_EQ(top.Label27.FontColor, Colours::Red);
    EXPECT_FALSE(top.BtnProceedDirect.Enabled);
    EXPECT_FALSE(top.Label26.Visible);
    EXPECT_TRUE(top.StartBox.Visible);
    EXPECT_TRUE(top.LblOpenProblem.Visible);
    const std::string& why = top.LblOpenProblem.Caption;
    EXPECT_EQ(why.rfind("Permission denied on " + comms.Serial1.DevicePath() + ":", 0), 0u) << why;
    EXPECT_NE(why.find("sudo usermod -aG "), std::string::npos) << why;
    EXPECT_NE(why.find("log out and in again"), std::string::npos) << why;
}

// The main window as real widgets, shown and active, so that keys reach it.
class MainWindowKeyboard : public ::testing::Test {
protected:
    MainWindowKeyboard()
    {
        win.Activate();
        QApplication::setActiveWindow(&win);
    }
    test::TempFolder folder;
    test::ScriptedDialogs dialogs;
    TSerialComms comms{dialogs};
    TTopModule top{comms, comms, dialogs, "kestro"};
    ui::qt::ScreenWindow win{top};
};

TEST_F(MainWindowKeyboard, IconsOpenOnEnterAndTheStartBoxsMnemonicsAct)
{
    ASSERT_TRUE(top.StartBox.Visible);

    // Every icon of the summary and of the One Link view takes the focus.
    for (const char* name : {"Local1", "Distant20", "Switch1", "Modem44", "Lblmod1L", "LblTr2"}) {
        auto* icon = win.findChild<QWidget*>(name);
        ASSERT_NE(icon, nullptr) << name;
        EXPECT_TRUE(icon->focusPolicy() & Qt::TabFocus) << name;
    }
    // The focused icon shows it, and Enter opens it as a double click does.
    auto* local = win.findChild<QWidget*>("Local3");
    ASSERT_TRUE(local && local->isVisible());
    const QImage before = local->grab().toImage();
    local->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(local->hasFocus());
    EXPECT_NE(local->grab().toImage(), before) << "a visible focus frame";
    QTest::keyClick(local, Qt::Key_Return);
    EXPECT_EQ(top.Poll.Pending, PollState::OneLink);
    EXPECT_EQ(top.Poll.RequestedDevice, LocalRecord(3));

    // Without the start box the frame's Quit is the one, and it asks.
    top.StartBox.Visible = false;
    win.binder().Push();
    dialogs.answers = {ui::Answer::No};
    QTest::keyClick(&win, Qt::Key_Q, Qt::AltModifier);
    (void)QTest::qWaitFor([&] { return !dialogs.messages.empty(); }, 1000); // a button's mnemonic clicks after a flash
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].title, "Quit Program");
    EXPECT_FALSE(top.CloseRequested);

    // Alt+Q while the start box is up: its own Quit ends at once, where the
    // frame's asks first.
    top.StartBox.Visible = true;
    win.binder().Push();
    QTest::keyClick(&win, Qt::Key_Q, Qt::AltModifier);
    EXPECT_TRUE(top.CloseRequested);
    EXPECT_EQ(dialogs.messages.size(), 1u) << "the frame's Quit did not ask";
    win.binder().Detach();
}

// The One Link view answers to its own keys: Escape and Close's Alt key leave
// it as its Close does, and the frame's Comms keeps its own.
TEST_F(MainWindowKeyboard, TheOneLinkViewLeavesOnEscapeAndEachButtonHasItsOwnAltKey)
{
    top.Table[LocalRecord(2)].Modem1Addr = "0200";
    top.StartBox.Visible = false;
    top.RecomputeSystemActive();
    top.Poll.RequestedDevice = LocalRecord(2);
    top.Poll.Pending = PollState::OneLink;
    top.Timer1Timer(); // the idle tick takes the request up; the timer itself stays off
    top.Timer1Timer();
    win.binder().Push();
    QApplication::processEvents();
    ASSERT_TRUE(top.OneLink.Visible);

    const auto close = win.findChild<QPushButton*>("BtnCloseLink");
    ASSERT_NE(close, nullptr);
    const struct {
        const char* how;
        QKeyCombination keys;
    } leaves[] = {{"Escape", QKeyCombination(Qt::Key_Escape)},
                  {"Close's Alt key", QKeyCombination(Qt::AltModifier, Qt::Key(QKeySequence::mnemonic(close->text())[0].key()))}};
    for (const auto& leave : leaves) {
        top.Poll.Pending = PollState::None;
        QTest::keyClick(&win, leave.keys.key(), leave.keys.keyboardModifiers());
        (void)QTest::qWaitFor([&] { return !(top.Poll.Pending == PollState::None); }, 1000); // a mnemonic clicks after a flash
        EXPECT_EQ(top.Poll.Pending, PollState::Summary) << leave.how;
    }
    EXPECT_TRUE(dialogs.modalScreens.empty()) << "Close's key is not the comms dialog's";
    QTest::keyClick(&win, Qt::Key_C, Qt::AltModifier);
    (void)QTest::qWaitFor([&] { return !dialogs.modalScreens.empty(); }, 1000);
    EXPECT_EQ(dialogs.modalScreens.size(), 1u) << "Alt+C opens the comms dialog";
    win.binder().Detach();
}

} // namespace
} // namespace kestro
