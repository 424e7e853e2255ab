// The detail screens under the operator's keys, as real widgets: a key the
// operator did not aim at a control that acts on the unit never reaches the
// unit (the focus does not land there when a view opens, when a Confirm hides
// itself, or when an entry is refused), Escape closes as Close does, and Tab
// goes along the button row in the order it is drawn.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "screens/modem450/modem410.h"
#include "tests/screens/m710_fixture.h"
#include "tests/screens/modem450_fixture.h"
#include "tests/screens/widget_check.h"

namespace kestro::test {
namespace {

// Behaviour shared by the screens' keyboard fixtures.
template <class Fixture> class Keys : public OnWidgets<Fixture> {
protected:
    void Open()
    {
        this->Show();
        QApplication::setActiveWindow(this->window.get());
        QApplication::processEvents();
    }
    QWidget* Widget(const char* name) const
    {
        QWidget* w = this->window->binder().widget(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // The operator clicks a control with the mouse (which also gives it the focus).
    void Click(const char* name)
    {
        QTest::mouseClick(Widget(name), Qt::LeftButton);
        QApplication::processEvents();
    }
    static std::string Focused()
    {
        const QWidget* w = QApplication::focusWidget();
        return w ? w->objectName().toStdString() : std::string("(nothing)");
    }
    // The settings (mnemonic "=" value) sent from the `from`th command on.
    std::vector<std::string> SettingsSince(std::size_t from) const
    {
        std::vector<std::string> out;
        for (const std::string& c : this->SentSince(from))
            if (c.size() > 3 && c[3] == '=') out.push_back(c);
        return out;
    }
    // Keys an operator presses without looking where the focus is; the screen
    // runs on between them. Nothing may be set in the unit by them.
    void ExpectStrayKeysSendNothing(const std::string& where, std::initializer_list<Qt::Key> keys)
    {
        const std::string focus = Focused();
        if (std::getenv("KESTRO_KEYS_REPORT")) std::printf("%s: focus on %s\n", where.c_str(), focus.c_str());
        const std::size_t from = this->Sent();
        for (Qt::Key k : keys) {
            if (QWidget* w = QApplication::focusWidget()) QTest::keyClick(w, k);
            QApplication::processEvents();
            this->Run([] { return false; }, 40);
        }
        std::string sent;
        for (const auto& c : SettingsSince(from)) sent += " " + c;
        EXPECT_TRUE(sent.empty()) << where << ": the focus was on " << focus << " and the keys sent" << sent;
    }
};

// ---- The 710 ---------------------------------------------------------------------------------------------------

class M710Keys : public Keys<M710Fixture> {
protected:
    void SetUp() override
    {
        M710Fixture::SetUp();
        SetUpWidgets("710-keys");
        link.answers["MGC?4"] = "=" + M710Body();
        link.answers["DNI?4"] = "=" + M710Dni();
        screen = std::make_unique<TDetail710>(link, dialogs, "Modem 1, Local end", "0001", Site());
        Open();
        ASSERT_TRUE(Run([&] { return link.Count("PLI?") > 0 && !screen->Busy; }));
    }
    void ShowUtilities()
    {
        Click("BtnUtilities");
        ASSERT_TRUE(Run([&] { return screen->StateName == "UTILITIES" && link.Last() == "TIM?" && !screen->Busy; }));
    }
};

TEST_F(M710Keys, AConfirmedLoadLeavesTheFocusOffTheSwitchover)
{
    ShowUtilities();
    screen->MemConfigListBox.ItemIndex = 4;
    Click("BtnLoadMem");
    ASSERT_TRUE(Run([&] { return screen->BtnProceedLoad.Visible && !screen->Busy; }));
    Click("BtnProceedLoad");
    ASSERT_TRUE(Run([&] {
        return link.Count("CLD=4") == 1 && screen->StateName == "UTILITIES" && screen->PendingState.empty() &&
               !screen->Busy;
    }));
    ASSERT_FALSE(screen->BtnProceedLoad.Visible);
    ExpectStrayKeysSendNothing("after the load", {Qt::Key_Space, Qt::Key_Down, Qt::Key_Space});
    EXPECT_EQ(link.Count("FSW="), 0);
}

TEST_F(M710Keys, EscapeClosesAsCloseDoesOnceTheReplyInFlightIsIn)
{
    link.autoReply = false;
    ASSERT_TRUE(Run([&] { return screen->Busy; }, 200)) << "a query awaits its answer";
    const std::string awaited = screen->LastMnemonic;
    QTest::keyClick(window.get(), Qt::Key_Escape);
    Tick(3);
    EXPECT_FALSE(screen->CloseRequested) << "the reply in flight is waited for";
    EXPECT_EQ(screen->PendingState, "EXITMODAL");
    link.Reply("0001", awaited, link.answers.count(awaited + "?") ? link.answers[awaited + "?"] : "=0");
    ASSERT_TRUE(Run([&] { return screen->CloseRequested; }, 200));
    EXPECT_EQ(screen->Result, ui::ModalResult::OK);
}

TEST_F(M710Keys, TabGoesAlongTheButtonRowInTheOrderItIsDrawn)
{
    Click("BtnConfigMod");
    ASSERT_TRUE(Run([&] { return screen->StateName == "CONFIG" && screen->Step == TDetail710::ConfigIdle && !screen->Busy; }));
    const std::vector<std::string> row = {"BtnStatusMod", "BtnConfigMod",      "BtnUtilities", "BtnViewLog",
                                          "BtnCaptureFile", "BtnHelp", "BtnCloseDetail"};
    Widget("BtnStatusMod")->setFocus(Qt::TabFocusReason);
    std::vector<std::string> visited = {Focused()};
    for (std::size_t i = 1; i < row.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.push_back(Focused());
    }
    EXPECT_EQ(visited, row);
}

// ---- The 450 family and the 410 -----------------------------------------------------------------------------

class FamilyKeys : public Keys<Modem450Fixture> {
protected:
    bool modem410 = false;
    void Make(UnitSite site) override
    {
        if (modem410)
            screen = std::make_unique<TDetailModem>(link, dialogs, "Modem 1, Local end", "0001", std::move(site));
        else
            screen = std::make_unique<TDetail450T>(link, dialogs, "Modem 1, Local end", "0001", std::move(site));
    }
    void Start(bool is410, const std::string& identity)
    {
        SetUpWidgets("family-keys");
        modem410 = is410;
        if (is410) link.answers = Answers410();
        Make(Site(identity));
        Open();
        ASSERT_TRUE(Run([&] { return screen->StateName == "STATUS2" && link.Count("TXO?") >= 1 && !screen->Busy; }));
    }
};

TEST_F(FamilyKeys, TheUtilitiesViewOpensWithTheFocusOffTheBufferAndTheSwitchover)
{
    const struct {
        const char* model;
        bool is410;
        const char* identity;
    } cases[] = {{"450T", false, "5450110000"}, {"450R", false, "2450120000"}, {"410", true, ""}};
    for (const auto& c : cases) {
        link.sent.clear();
        Start(c.is410, c.identity);
        Click("BtnUtilities");
        ASSERT_TRUE(Run([&] { return screen->Label66.Caption.find(':') != std::string::npos && !screen->Busy; }))
            << c.model;
        ExpectStrayKeysSendNothing(std::string(c.model) + " Utilities", {Qt::Key_Space, Qt::Key_Down, Qt::Key_Space});
        window->binder().Detach();
        window.reset();
    }
}

TEST_F(FamilyKeys, ARefusedEntryKeepsTheFocusInItsBoxWithTheTextSelected)
{
    Start(true, "");
    Click("BtnConfigMod");
    ASSERT_TRUE(Run([&] {
        return Contains(screen->StateName, "CONFIG") && screen->Step == TDetail450T::CfgIdle && !screen->Busy;
    }));
    auto* power = qobject_cast<QLineEdit*>(Widget("TxPowLev"));
    ASSERT_NE(power, nullptr);
    QTest::mouseClick(power, Qt::LeftButton);
    ASSERT_EQ(Focused(), "TxPowLev");
    power->selectAll();
    QTest::keyClicks(power, "45"); // far below the lowest level a 410 sends
    QTest::keyClick(power, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(Focused(), "TxPowLev") << "the box keeps the keyboard";
    EXPECT_FALSE(power->text().isEmpty());
    EXPECT_EQ(power->selectedText(), power->text()) << "ready to be typed over";
    EXPECT_EQ(screen->Label54.FontColor, Colours::Red) << "the refusal is said";
    ExpectStrayKeysSendNothing("after the refused entry", {Qt::Key_Down, Qt::Key_Up});
    EXPECT_EQ(link.Count("TCK=2"), 0);
}

// An entry not taken now (another change is awaited) is told on the message
// line, and Enter, which takes the focus on to the next box, leaves the word there.
TEST_F(FamilyKeys, AnEntryNotTakenNowIsToldAndTheWordStaysAsTheFocusMovesOn)
{
    Start(true, "");
    Click("BtnConfigMod");
    ASSERT_TRUE(Run([&] {
        return Contains(screen->StateName, "CONFIG") && screen->Step == TDetail450T::CfgIdle && !screen->Busy;
    }));
    link.autoReply = false;
    auto* target = qobject_cast<QLineEdit*>(Widget("TxFreq"));
    auto* freq = qobject_cast<QLineEdit*>(Widget("RxFreq"));
    ASSERT_NE(target, nullptr);
    ASSERT_NE(freq, nullptr);
    QTest::mouseClick(target, Qt::LeftButton);
    target->selectAll();
    QTest::keyClicks(target, "71");
    QTest::mouseClick(freq, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_TRUE(Run([&] { return screen->Busy; })) << "the Tx frequency's change is awaited";
    freq->selectAll();
    QTest::keyClicks(freq, "68.6522");
    QTest::keyClick(freq, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_NE(Focused(), "RxFreq") << "Enter moved on";
    EXPECT_EQ(screen->Label54.Caption, "Please wait until the configuration has been read");
    EXPECT_EQ(screen->Label54.FontColor, Colours::Red);
    EXPECT_EQ(link.Count("RFQ="), 0);
}

} // namespace
} // namespace kestro::test
