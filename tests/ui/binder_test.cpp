// The binder against real widgets on the offscreen platform: widgets named as
// their controls, state pushed only where it changed, operator events reaching
// the named handlers, and a tick never re-entered by a question it asks.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QScreen>
#include <QTableWidget>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include "ui/qt/binder.h"
#include "ui/qt/screen_window.h"

namespace kestro::ui::qt {
namespace {

class DemoScreen : public Screen {
public:
    DemoScreen()
    {
        Caption = "Demo";
        KCONTROL(Box);
        KCONTROL(Title);
        KCONTROL(TFQ);
        KCONTROL(Rate);
        KCONTROL(Auto);
        KCONTROL(BtnGo);
        KCONTROL(Icon);
        KTIMER(Timer2);
        Box.Caption = "Group";
        Title.Caption = "Frequency";
        BtnGo.Caption = "&Go";
        Rate.Items = {" Rate 1/2", " Rate 3/4", " Rate 7/8"};
        BtnGo.OnClick = [this] { ++clicks; Title.Caption = "clicked"; };
        TFQ.OnExit = [this] { exits.push_back(TFQ.Text); };
        TFQ.OnChange = [this] { ++changes; };
        Rate.OnChange = [this] { chosen = Rate.ItemIndex; };
        Auto.OnClick = [this] { autoOn = Auto.Checked; };
        Icon.OnDblClick = [this] { ++doubleClicks; };
        Timer2.OnTimer = [this] { ++ticks; };
    }
    std::vector<Place> Layout() const override
    {
        return {{"Box", "", 0, 0}, {"Title", "Box", 0, 0}, {"TFQ", "Box", 0, 1},
                {"Rate", "Box", 1, 0}, {"Auto", "Box", 1, 1}, {"BtnGo", "", 1, 0}};
    }
    GroupBox Box;
    Label Title;
    Edit TFQ;
    ComboBox Rate;
    CheckBox Auto;
    Button BtnGo;
    Panel Icon; // left out of the layout on purpose
    Timer Timer2;
    int clicks = 0, changes = 0, chosen = -2, doubleClicks = 0, ticks = 0, actions = 0;
    void OperatorAction() override { ++actions; }
    bool autoOn = false;
    std::vector<std::string> exits;
};

template <class W> W* Find(QWidget& root, const char* name)
{
    W* w = root.findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
}

TEST(Binder, BuildsNamedWidgetsInTheirGroupsAndPushesOnlyChanges)
{
    DemoScreen s;
    ScreenWindow win(s);
    win.show();
    auto* title = Find<QLabel>(win, "Title");
    auto* box = Find<QGroupBox>(win, "Box");
    ASSERT_TRUE(title && box);
    EXPECT_EQ(title->parentWidget(), box);
    EXPECT_EQ(box->title(), "Group");
    EXPECT_NE(Find<QFrame>(win, "Icon"), nullptr) << "a control missing from the layout still appears";

    s.Title.Caption = "Tx Frequency";
    s.Title.Color = Colours::Lime;
    s.TFQ.Text = "5930.0000";
    s.TFQ.ReadOnly = true;
    s.Rate.ItemIndex = 1;
    s.BtnGo.Visible = false;
    win.binder().Push();
    EXPECT_EQ(title->text(), "Tx Frequency");
    EXPECT_EQ(title->palette().color(QPalette::Window), QColor(0, 255, 0));
    EXPECT_EQ(Find<QLineEdit>(win, "TFQ")->text(), "5930.0000");
    EXPECT_TRUE(Find<QLineEdit>(win, "TFQ")->isReadOnly());
    EXPECT_EQ(Find<QComboBox>(win, "Rate")->currentText(), " Rate 3/4");
    EXPECT_TRUE(Find<QPushButton>(win, "BtnGo")->isHidden());

    // A widget the logic did not change is left alone, even if something else touched it.
    title->setText("touched");
    win.binder().Push();
    EXPECT_EQ(title->text(), "touched");

    // Texts are 8-bit as the units' are, but a line written in UTF-8 shows its dash.
    const std::pair<std::string, QString> texts[] = {
        {"Temperature (\xB0" "C):", QString::fromUtf8("Temperature (\u00b0C):")},
        {"Link 3 shown \u2014 the rest", QString::fromUtf8("Link 3 shown \u2014 the rest")},
        {"38.5 \xB0" "C \xB1", QString::fromUtf8("38.5 \u00b0C \u00b1")},
    };
    for (const auto& [text, shown] : texts) {
        s.Title.Caption = text;
        win.binder().Push();
        EXPECT_EQ(title->text(), shown);
    }
}

TEST(Binder, OperatorEventsReachTheNamedHandlers)
{
    DemoScreen s;
    ScreenWindow win(s);
    win.show();
    QApplication::setActiveWindow(&win);

    QTest::mouseClick(Find<QPushButton>(win, "BtnGo"), Qt::LeftButton);
    EXPECT_EQ(s.clicks, 1);
    EXPECT_GE(s.actions, 1) << "the screen hears of the operator's action";
    EXPECT_EQ(Find<QLabel>(win, "Title")->text(), "clicked") << "state pushed after the handler";

    auto* tfq = Find<QLineEdit>(win, "TFQ");
    tfq->setFocus();
    QTest::keyClicks(tfq, "70.1");
    EXPECT_EQ(s.TFQ.Text, "70.1");
    EXPECT_EQ(s.changes, 4);
    s.exits.clear();
    QTest::keyClick(tfq, Qt::Key_Return); // Enter finishes the entry like leaving the box
    QApplication::processEvents();
    ASSERT_EQ(s.exits.size(), 1u);
    EXPECT_EQ(s.exits[0], "70.1");
    EXPECT_FALSE(tfq->hasFocus());

    auto* rate = Find<QComboBox>(win, "Rate");
    emit rate->activated(2);
    EXPECT_EQ(s.chosen, 2);
    EXPECT_EQ(s.Rate.Text(), " Rate 7/8");

    Find<QCheckBox>(win, "Auto")->click();
    EXPECT_TRUE(s.autoOn);
    EXPECT_TRUE(s.Auto.Checked);

    QTest::mouseDClick(Find<QFrame>(win, "Icon"), Qt::LeftButton);
    EXPECT_EQ(s.doubleClicks, 1);
}

// One notch of the wheel over a widget, as the mouse gives it.
void Wheel(QWidget* w, int notches)
{
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, -120 * notches), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

TEST(Binder, TheWheelChangesAListOnlyWhileItHasTheFocus)
{
    DemoScreen s;
    ScreenWindow win(s);
    win.show();
    QApplication::setActiveWindow(&win);
    auto* rate = Find<QComboBox>(win, "Rate");
    auto* tfq = Find<QLineEdit>(win, "TFQ");
    s.Rate.ItemIndex = 0;
    win.binder().Push();

    // Scrolling over a list the operator is not in leaves it and its setting alone,
    // and does not put the focus there either.
    tfq->setFocus();
    Wheel(rate, 1);
    QApplication::processEvents();
    EXPECT_EQ(rate->currentIndex(), 0);
    EXPECT_EQ(s.Rate.ItemIndex, 0);
    EXPECT_EQ(s.chosen, -2) << "no change handler ran";
    EXPECT_FALSE(rate->hasFocus());

    // In the list, the wheel chooses as the keys do.
    rate->setFocus();
    ASSERT_TRUE(rate->hasFocus());
    Wheel(rate, 1);
    EXPECT_EQ(s.Rate.ItemIndex, 1);
    EXPECT_EQ(s.chosen, 1);
}

TEST(Binder, TimersFollowTheLogicAndCloseRequestsCloseTheWindow)
{
    DemoScreen s;
    auto* win = new ScreenWindow(s);
    ModalResult result = ModalResult::None;
    bool closed = false;
    win->onClosed = [&](ModalResult r) { result = r; closed = true; };
    win->setAttribute(Qt::WA_DeleteOnClose);
    win->Activate();

    s.Timer2.Interval = 10;
    s.Timer2.Enabled = true;
    win->binder().Push();
    EXPECT_TRUE(QTest::qWaitFor([&] { return s.ticks >= 3; }, 2000));
    EXPECT_GE(s.ticks, 3);
    EXPECT_EQ(s.actions, 0) << "a tick is no operator's action";

    s.BtnGo.OnClick = [&s] { s.Timer2.Enabled = false; s.Close(ModalResult::OK); };
    QTest::mouseClick(win->findChild<QPushButton*>("BtnGo"), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed; }, 2000));
    EXPECT_TRUE(closed);
    EXPECT_EQ(result, ModalResult::OK);
    const int ticks = s.ticks;
    QTest::qWait(50);
    EXPECT_EQ(s.ticks, ticks) << "a disabled timer does not tick";
}

// A text typed without blanks (a link's information, say) must not widen the
// window past the screen: a wrapping label breaks it, a plain label keeps it whole.
TEST(Binder, AWrappingLabelBreaksAWordTooLongForItsLine)
{
    struct Wrapping : Screen {
        Wrapping()
        {
            KCONTROL(Info);
            KCONTROL(Plain);
            Info.WordWrap = true;
            Info.Caption = Plain.Caption = std::string(200, 'W');
        }
        std::vector<Place> Layout() const override { return {{"Info", "", 0, 0}, {"Plain", "", 1, 0}}; }
        Label Info, Plain;
    } s;
    ScreenWindow win(s);
    auto* info = Find<QLabel>(win, "Info");
    auto* plain = Find<QLabel>(win, "Plain");
    EXPECT_EQ(plain->text(), QString(200, 'W'));
    EXPECT_EQ(QString(info->text()).remove(QChar(0x200B)), QString(200, 'W')) << "only break chances are added";
    EXPECT_LT(info->minimumSizeHint().width(), plain->minimumSizeHint().width() / 4);

    s.Info.Caption = "Far end: Abuja earth station, duty engineer +234 9 555 0144";
    win.binder().Push();
    EXPECT_EQ(info->text(), QString::fromLatin1(s.Info.Caption.c_str())) << "words of a usual length are left alone";
}

// A window whose view grows past the screen's right and lower edges moves back
// onto the screen, so its buttons at the right and the bottom stay in reach.
TEST(ScreenWindowPlace, AWindowThatGrowsStaysOnTheScreen)
{
    struct Growing : Screen {
        Growing()
        {
            KCONTROL(View);
            View.Caption = "A view";
        }
        std::vector<Place> Layout() const override { return {{"View", "", 0, 0}}; }
        Label View;
    } s;
    ScreenWindow win(s);
    win.show();
    QApplication::processEvents();
    const QRect room = win.QWidget::screen()->availableGeometry();
    win.move(room.left() + room.width() / 2, room.top() + room.height() / 2);
    QApplication::processEvents();

    s.View.MinWidth = room.width() * 3 / 4;
    s.View.MinHeight = room.height() * 3 / 4;
    win.binder().Push();
    QApplication::processEvents();
    QApplication::processEvents();
    const QRect now = win.frameGeometry();
    EXPECT_GE(now.width(), room.width() * 3 / 4) << "the window grew to its view";
    EXPECT_LE(now.right(), room.right());
    EXPECT_LE(now.bottom(), room.bottom());
    EXPECT_GE(now.left(), room.left());
    EXPECT_GE(now.top(), room.top());
}

// A short legend asks for the room of its cells and keeps it; a grid of many
// columns asks for no more than a scrolling box, so it does not take the room
// its neighbours' lists need.
TEST(Binder, AGridAsksForTheRoomOfItsCells)
{
    struct Grids : Screen {
        Grids()
        {
            KCONTROL(Legend);
            KCONTROL(Wide);
            Legend.Resize(1, 3);
            Legend.FixedRows = 0;
            Legend.Cell(0, 0) = "Channel";
            Legend.Cell(0, 1) = "Drop timeslot";
            Legend.Cell(0, 2) = "Insert timeslot";
            Wide.Resize(24, 2);
            for (int c = 0; c < 24; ++c) Wide.Cell(c, 0) = std::to_string(c + 1);
        }
        std::vector<Place> Layout() const override { return {{"Legend", "", 0, 0}, {"Wide", "", 0, 1}}; }
        Grid Legend, Wide;
    } s;
    ScreenWindow win(s);
    auto* legend = Find<QTableWidget>(win, "Legend");
    auto* wide = Find<QTableWidget>(win, "Wide");
    const int legendCells = legend->columnWidth(0) + 2 * legend->frameWidth();
    EXPECT_LT(legend->sizeHint().width(), 200);
    EXPECT_GE(legend->minimumSizeHint().width(), legendCells) << "the legend is never cut";
    EXPECT_LE(wide->sizeHint().width(), 256);
    EXPECT_LT(wide->minimumSizeHint().width(), 100) << "a wide grid scrolls";
}

// A memo filled afresh (a memory's preview) is read from its first line; one that
// grows (a log coming in) follows its last.
TEST(Binder, AFreshMemoShowsItsFirstLineAndAGrowingOneItsLast)
{
    struct Memos : Screen {
        Memos() { KCONTROL(Preview); }
        std::vector<Place> Layout() const override { return {{"Preview", "", 0, 0}}; }
        Memo Preview;
    } s;
    ScreenWindow win(s);
    win.show();
    auto* memo = Find<QPlainTextEdit>(win, "Preview");
    const auto lines = [](const char* first, int n) {
        std::vector<std::string> l{first};
        for (int i = 1; i < n; ++i) l.push_back("line " + std::to_string(i));
        return l;
    };
    memo->setFixedHeight(30);
    s.Preview.Lines = lines("Tx", 40);
    win.binder().Push();
    QApplication::processEvents();
    memo->setFixedHeight(60);
    QApplication::processEvents();
    EXPECT_EQ(memo->verticalScrollBar()->value(), 0) << "filled: from the top";
    s.Preview.Lines.push_back("one more");
    win.binder().Push();
    EXPECT_EQ(memo->textCursor().blockNumber(), 40);
    EXPECT_GT(memo->verticalScrollBar()->value(), 0);
    EXPECT_TRUE(memo->viewport()->rect().contains(memo->cursorRect())) << "grown: the last line in sight";
    s.Preview.Lines = lines("Rx", 41);
    win.binder().Push();
    EXPECT_EQ(memo->verticalScrollBar()->value(), 0) << "filled afresh: from the top again";
}

} // namespace
} // namespace kestro::ui::qt
