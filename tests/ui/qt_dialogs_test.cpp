// The program's own dialogs as real widgets: message boxes answered by click,
// by key and by their window's close, a file box that starts where it is told
// and gives the chosen path or nothing, and screens shown modally. None of them
// runs a loop of its own: each call returns at once and answers later.
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/qt/qt_dialogs.h"
#include "ui/qt/screen_window.h"

namespace kestro::ui::qt {
namespace {

// Finds the first visible window of type T among all of the application's windows, parented or
// not, or gives nullptr when none is shown.
template <class T>
T* OpenTopLevel()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<T*>(w); t && t->isVisible()) return t;
    return nullptr;
}

// Lets queued calls and deferred deletions run.
void Settle()
{
    // Runs three rounds because an answer may be queued, and the deletion it triggers may be
    // posted after that. processEvents alone does not run deleteLater outside a running loop, so
    // DeferredDelete is sent explicitly each round.
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A screen whose logic closes it, or refuses to be closed while busy.
class Modal : public Screen {
public:
    Modal()
    {
        Caption = "Set-up";
        KCONTROL(BtnOK);
        BtnOK.Caption = "&OK";
        // The screen's own OK closes it with ModalResult::OK, the one path that gives OK rather
        // than Cancel.
        BtnOK.OnClick = [this] { Close(ModalResult::OK); };
        // While busy is set, every close attempt is refused and no result is delivered; the last
        // test relies on this.
        OnCloseQuery = [this] { return !busy; };
    }
    std::vector<Place> Layout() const override { return {{"BtnOK", "", 0, 0}}; }
    Button BtnOK;
    bool busy = false;
};

TEST(QtDialogsMessage, EveryWayOfClosingABoxGivesItsAnswerOnce)
{
    // Builds one closing action per case: click and key return lambdas bound to a button or key,
    // so all ten cases run through one loop.
    auto click = [](QMessageBox::StandardButton b) {
        return [b](QMessageBox* box) { QTest::mouseClick(box->button(b), Qt::LeftButton); };
    };
    auto key = [](Qt::Key k) { return [k](QMessageBox* box) { QTest::keyClick(box, k); }; };
    const auto closeWindow = [](QMessageBox* box) { box->close(); };
    struct Case {
        const char* what;
        Buttons buttons;
        std::function<void(QMessageBox*)> close;
        Answer answer;
    } cases[] = {
        {"Yes clicked", Buttons::YesNo, click(QMessageBox::Yes), Answer::Yes},
        {"No clicked", Buttons::YesNo, click(QMessageBox::No), Answer::No},
        {"a confirmation closed with Escape", Buttons::YesNo, key(Qt::Key_Escape), Answer::No},
        {"a confirmation closed by its window", Buttons::YesNo, closeWindow, Answer::No},
        {"a confirmation taken with Enter", Buttons::YesNo, key(Qt::Key_Return), Answer::Yes},
        {"OK clicked on a question", Buttons::OKCancel, click(QMessageBox::Ok), Answer::OK},
        {"a question closed with Escape", Buttons::OKCancel, key(Qt::Key_Escape), Answer::Cancel},
        {"a question closed by its window", Buttons::OKCancel, closeWindow, Answer::Cancel},
        {"a message closed with Escape", Buttons::OK, key(Qt::Key_Escape), Answer::OK},
        {"a message taken with Enter", Buttons::OK, key(Qt::Key_Return), Answer::OK},
    };
    QWidget main; // the program's main window, which boxes belong to when no other window is active
    main.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QtDialogs dialogs;
        dialogs.owner = &main;
        std::vector<Answer> answers;
        // Texts are the program's own Latin-1: "\xB0" is the degree sign.
        dialogs.Message({"Link Log", "Set the frequency to 6235.0\xB0?", c.buttons, Icon::Question},
                        [&](Answer a) { answers.push_back(a); });
        // Message only shows the box; the answer arrives through the callback after the operator
        // acts, so the list must still be empty here.
        EXPECT_TRUE(answers.empty()) << "the call returns before the operator answers";
        QMessageBox* box = OpenTopLevel<QMessageBox>();
        ASSERT_NE(box, nullptr);
        // The QPointer clears itself when the box is deleted, which lets the loop check that
        // answering also destroys the box.
        QPointer<QMessageBox> alive(box);
        EXPECT_EQ(box->windowTitle(), "Link Log");
        EXPECT_EQ(box->text(), QString::fromUtf8("Set the frequency to 6235.0\u00B0?"));
        EXPECT_EQ(box->icon(), QMessageBox::Question);
        // A window-modal box needs a parent window to block, so both checks are needed together.
        EXPECT_NE(box->parentWidget(), nullptr);
        EXPECT_EQ(box->windowModality(), Qt::WindowModal);
        c.close(box);
        Settle();
        // Exactly one answer: a box closed by a button must not also report its window's close.
        EXPECT_EQ(answers, std::vector<Answer>{c.answer});
        EXPECT_TRUE(alive.isNull()) << "the box is gone once answered";
    }
}

TEST(QtDialogsMessage, ABoxAskedWhileAScreenIsModalBelongsToThatScreen)
{
    QWidget main;
    main.show();
    QtDialogs dialogs;
    dialogs.owner = &main;
    Modal screen;
    dialogs.ShowModal(screen, {});
    // ShowModal returns at once with the screen's window shown; that window is the active modal
    // widget, used below as the expected parent.
    QPointer<QWidget> modal = QApplication::activeModalWidget();
    ASSERT_FALSE(modal.isNull());
    int answered = 0;
    dialogs.Message({"Detail", "The unit refused the setting.", Buttons::OK, Icon::Error}, [&](Answer) { ++answered; });
    // findChild searches descendants, so finding the box here proves it is parented to the modal
    // screen, not to the main window.
    auto* box = modal->findChild<QMessageBox*>();
    ASSERT_NE(box, nullptr) << "over the screen that asked, not behind it over the main window";
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    Settle();
    EXPECT_EQ(answered, 1);
    // Closes the screen so its modal window does not block the next test.
    modal->close();
    Settle();
}

TEST(QtDialogsFile, TheBoxStartsWhereItIsToldAndGivesThePathOrNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // canonicalPath resolves symbolic links in the temporary path, so it compares equal with the
    // directory the box reports.
    const QString folder = QDir(dir.path()).canonicalPath();
    struct Case {
        const char* what;
        std::function<void(QFileDialog*)> act;
        std::string chosen;
    } cases[] = {
        {"a new name without its extension",
         [](QFileDialog* d) {
             d->selectFile("events");
             static_cast<QDialog*>(d)->accept(); // the box's own check of the name runs
         },
         (folder + "/events.txt").toStdString()},
        {"a new name with another extension",
         [](QFileDialog* d) {
             d->selectFile("events.log");
             static_cast<QDialog*>(d)->accept(); // the box's own check of the name runs
         },
         (folder + "/events.log").toStdString()},
        {"cancelled", [](QFileDialog* d) { d->reject(); }, ""},
        {"closed with Escape", [](QFileDialog* d) { QTest::keyClick(d, Qt::Key_Escape); }, ""},
    };
    // In the cancel and Escape cases the callback still runs once, with an empty string; no
    // callback at all would fail the check below.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QtDialogs dialogs;
        std::vector<std::string> chosen;
        dialogs.ChooseFile({"Save Event Log", "Text files (*.txt)", "txt", folder.toStdString()},
                           [&](std::string path) { chosen.push_back(path); });
        EXPECT_TRUE(chosen.empty()) << "the call returns before the operator chooses";
        QFileDialog* box = OpenTopLevel<QFileDialog>();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), "Save Event Log");
        EXPECT_EQ(QDir(box->directory()).canonicalPath(), folder);
        EXPECT_EQ(box->nameFilters(), QStringList{"Text files (*.txt)"});
        // With default suffix txt, "events" is completed to events.txt, while "events.log" already
        // has an extension and keeps it.
        EXPECT_EQ(box->defaultSuffix(), "txt");
        c.act(box);
        Settle();
        EXPECT_EQ(chosen, std::vector<std::string>{c.chosen});
    }
}

TEST(QtDialogsModal, AScreenShownModallyTellsHowItWasClosed)
{
    struct Case {
        const char* what;
        bool busy;
        std::function<void(QWidget*)> close;
        std::vector<ModalResult> results;
    } cases[] = {
        {"its own OK", false, [](QWidget* w) { QTest::mouseClick(w->findChild<QPushButton*>("BtnOK"), Qt::LeftButton); },
         {ModalResult::OK}},
        {"its window closed", false, [](QWidget* w) { w->close(); }, {ModalResult::Cancel}},
        {"its window closed while it is busy", true, [](QWidget* w) { w->close(); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QtDialogs dialogs;
        Modal screen;
        screen.busy = c.busy;
        std::vector<ModalResult> results;
        dialogs.ShowModal(screen, [&](ModalResult r) { results.push_back(r); });
        QPointer<QWidget> win = QApplication::activeModalWidget();
        ASSERT_FALSE(win.isNull());
        // A screen blocks the whole application, unlike the window-modal message boxes above.
        EXPECT_EQ(win->windowModality(), Qt::ApplicationModal);
        EXPECT_EQ(win->windowTitle(), "Set-up");
        c.close(win);
        Settle();
        EXPECT_EQ(results, c.results);
        // The window is gone or hidden exactly when a result was delivered; in the busy case it
        // must still be showing.
        EXPECT_EQ(win.isNull() || !win->isVisible(), !c.results.empty());
        // Only the busy case gets here: clearing busy and closing again must deliver Cancel once,
        // with no earlier refused attempt counted.
        if (!win.isNull() && win->isVisible()) {
            screen.busy = false;
            win->close();
            Settle();
            EXPECT_EQ(results, std::vector<ModalResult>{ModalResult::Cancel}) << "closed once no longer busy";
        }
    }
}

} // namespace
} // namespace kestro::ui::qt
