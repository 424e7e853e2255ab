// The option that asks before every change ([Editing] ConfirmEveryChange), on
// each modem model and at each kind of unit: a local one (front-panel control),
// a remote one and a distant one. One table of changes, each made with the
// option on and off, answered Yes and No.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "screens/modem450/modem410.h"
#include "tests/screens/screen_bench.h"

namespace kestro::test {
namespace {

enum class Unit { Local, Remote, Distant };
enum class Act { Type, Pick, Click };

struct Row {
    const char* model; // "710", "450T", "410"
    Unit unit;
    Act act;
    const char* control; // the box, list or button
    const char* value;   // typed text or item chosen; "" for a button
    const char* view;    // "config" or "utilities"
    // The question's words after the line that names the unit; the distant
    // units' questions are the screens' own and are asked without the option too.
    const char* question;
    const char* command; // what Yes sends (its beginning)
    const char* before;  // what the control shows before, and again after No; "" for a button
    std::function<void(Bench&)> prepare = nullptr;
};

ScreenCase CaseFor(const Row& r, bool confirm)
{
    const bool distant = r.unit == Unit::Distant;
    const std::string role = distant ? "Modem 1, Distant end" : "Modem 1, Local end";
    const std::string address = distant ? "0002" : "0001";
    const std::string model = r.model;
    UnitSite site;
    std::map<std::string, std::string> answers;
    if (model == "710") {
        site = EverySite("1710213100", distant ? 4 : 3, distant);
        answers = M710Answers();
    } else if (model == "450T") {
        site = EverySite("5450110000", distant ? 2 : 1, distant);
        answers = Answers450();
    } else {
        site = EverySite("", distant ? 2 : 0, distant);
        answers = Answers410();
    }
    site.confirmEveryChange = confirm;
    answers["LRS?"] = r.unit == Unit::Local ? "=0" : "=1";
    // An empty memory location: a store goes at once.
    answers["CST?"] = "*";
    if (model == "710") return MakeScreenCase<TDetail710>(model, answers, role, address, site);
    if (model == "450T") return MakeScreenCase<TDetail450T>(model, answers, role, address, site);
    return MakeScreenCase<TDetailModem>(model, answers, role, address, site);
}

std::string UnitLine(const Row& r)
{
    return r.unit == Unit::Distant ? "Modem 1, Distant end, address 0002, on line:"
                                   : "Modem 1, Local end, address 0001, on line:";
}

const char* UnitName(Unit u) { return u == Unit::Local ? "local" : u == Unit::Remote ? "remote" : "distant"; }

std::vector<Row> Rows()
{
    const auto location3 = [](Bench& b) {
        auto* list = b.Find<ui::ComboBox>("MemConfigListBox", ui::Kind::ComboBox);
        ASSERT_NE(list, nullptr);
        list->ItemIndex = 3;
    };
    return {
        // A local unit takes only what brings it under remote control, or a switchover.
        {"710", Unit::Local, Act::Pick, "LRS", " Remote", "config", "Change Local/Remote to Remote?", "LRS=1",
         " Local"},
        {"450T", Unit::Local, Act::Pick, "ConfLRS", " Remote", "config", "Change Remote/Local state to Remote?",
         "LRS=1", " Local"},
        {"410", Unit::Local, Act::Click, "BtnForceSwitch", "", "utilities", "Force a 1:1 switchover?", "FSW=", ""},
        // Remote and distant units: a field, and the one-off actions.
        {"710", Unit::Remote, Act::Type, "TFQ", "70.1", "config",
         "Change Tx frequency to 70.1000 MHz. Comms may be affected.", "TFQ=070.1000", " 70.0000"},
        {"710", Unit::Remote, Act::Pick, "TXO", " Off", "config",
         "Change Tx carrier setting to Off. Comms may be affected.", "TXO=0", " On"},
        {"710", Unit::Remote, Act::Click, "DoCenterBuff", "", "utilities", "Re-center the receive buffer?", "RCB=", ""},
        {"710", Unit::Distant, Act::Type, "TFQ", "70.1", "config",
         "Change Tx frequency to 70.1000 MHz. Comms may be affected.", "TFQ=070.1000", " 70.0000"},
        {"710", Unit::Distant, Act::Click, "BtnForceSwitch", "", "utilities", "Force a 1:1 switchover?", "FSW=", ""},
        {"450T", Unit::Remote, Act::Type, "TxFreq", "70.1", "config",
         "Change Tx frequency to 70.1000 MHz. Comms may be affected.", "TFQ=070.1000", " 70.0000"},
        {"450T", Unit::Remote, Act::Click, "BtnStoreMem", "", "utilities",
         "Store the current configuration in memory location 3?", "CST=3", "", location3},
        {"450T", Unit::Distant, Act::Pick, "TxCarrier", " Off", "config",
         "Change Tx carrier setting to Off. Comms may be affected.", "TXO=0", " On"},
        {"450T", Unit::Distant, Act::Click, "BtnStoreMem", "", "utilities",
         "Store the current configuration in memory location 3?", "CST=3", "", location3},
        {"410", Unit::Remote, Act::Type, "TxFreq", "70.1", "config",
         "Change Tx frequency to 70.1000 MHz. Comms may be affected.", "TFQ=070.1000", " 70.0000"},
        {"410", Unit::Remote, Act::Click, "BtnSetModTime", "", "utilities",
         "Set the unit's date and time from the computer's clock?", "DAY=", ""},
        {"410", Unit::Distant, Act::Type, "TxFreq", "70.1", "config",
         "Change Tx frequency to 70.1000 MHz. Comms may be affected.", "TFQ=070.1000", " 70.0000"},
        {"410", Unit::Distant, Act::Click, "DoCenterBuff", "", "utilities", "Re-center the receive buffer?", "RCB=",
         ""},
    };
}

// What the control shows: a box's text or a list's item.
std::string Shown(Bench& b, const Row& r)
{
    if (r.act == Act::Type) return b.Box(r.control)->Text;
    if (r.act == Act::Pick) return b.Find<ui::ComboBox>(r.control, ui::Kind::ComboBox)->Text();
    return {};
}

// Opens the row's view and makes its change; false when the control is missing.
bool MakeChange(Bench& b, const Row& r)
{
    b.Tick(600);
    ui::Button* open = &b.screen->BtnConfig;
    if (std::string(r.view) != "config") open = b.Find<ui::Button>("BtnUtilities", ui::Kind::Button);
    if (!open || !open->OnClick) return false;
    b.screen->OperatorAction();
    open->OnClick();
    b.Tick(600);
    if (r.prepare) r.prepare(b);
    switch (r.act) {
    case Act::Type: {
        ui::Edit* box = b.Box(r.control);
        if (!box) return false;
        EXPECT_EQ(box->Text, r.before);
        b.Type(*box, r.value);
        return true;
    }
    case Act::Pick: {
        auto* list = b.Find<ui::ComboBox>(r.control, ui::Kind::ComboBox);
        if (!list) return false;
        EXPECT_EQ(list->Text(), r.before);
        EXPECT_TRUE(list->Enabled) << r.control;
        b.Pick(*list, r.value);
        return true;
    }
    case Act::Click: {
        auto* press = b.Find<ui::Button>(r.control, ui::Kind::Button);
        if (!press || !press->OnClick) return false;
        EXPECT_TRUE(press->Enabled && press->Visible) << r.control;
        b.screen->OperatorAction();
        press->OnClick();
        return true;
    }
    }
    return false;
}

bool Sent(const std::vector<std::string>& sent, const std::string& command)
{
    for (const auto& c : sent)
        if (c.rfind(command, 0) == 0) return true;
    return false;
}

// Off: a local or remote unit's change goes at once; a distant unit's field asks
// the screen's own question, without the unit's line, as it always has.
TEST(ConfirmEveryChange, OffAsksOnlyWhatTheScreensAlwaysAsk)
{
    for (const Row& r : Rows()) {
        SCOPED_TRACE(std::string(r.model) + " " + UnitName(r.unit) + " " + r.control);
        Bench b(CaseFor(r, false));
        const std::size_t from = b.link.sent.size();
        ASSERT_TRUE(MakeChange(b, r));
        b.Tick(200);
        const bool screenAsks = r.unit == Unit::Distant && r.act != Act::Click;
        if (screenAsks) {
            ASSERT_EQ(b.dialogs.messages.size(), 1u);
            EXPECT_EQ(b.dialogs.messages[0].text, r.question);
        } else {
            EXPECT_TRUE(b.dialogs.messages.empty()) << b.dialogs.LastText();
        }
        EXPECT_TRUE(Sent(b.SentSince(from), r.command)) << r.command;
    }
}

// On: every change asks first, naming the unit and whether it is on line; Yes
// sends it.
TEST(ConfirmEveryChange, OnAsksBeforeEveryChangeAndYesSends)
{
    for (const Row& r : Rows()) {
        SCOPED_TRACE(std::string(r.model) + " " + UnitName(r.unit) + " " + r.control);
        Bench b(CaseFor(r, true));
        b.dialogs.answerAtOnce = false;
        const std::size_t from = b.link.sent.size();
        ASSERT_TRUE(MakeChange(b, r));
        ASSERT_TRUE(b.RunUntil([&] { return b.dialogs.MessageOpen(); }, 10)) << "no question";
        ASSERT_EQ(b.dialogs.messages.size(), 1u);
        const ui::MessageSpec& asked = b.dialogs.messages[0];
        EXPECT_EQ(asked.text, UnitLine(r) + "\n" + r.question);
        EXPECT_EQ(asked.title, "Confirm");
        EXPECT_EQ(asked.buttons, ui::Buttons::YesNo);
        // Nothing goes out while the question is up, however long it stays.
        b.Tick(40);
        EXPECT_FALSE(Sent(b.SentSince(from), r.command)) << "sent before the answer";
        b.dialogs.answers = {ui::Answer::Yes};
        b.dialogs.AnswerNext();
        b.Tick(200);
        EXPECT_TRUE(Sent(b.SentSince(from), r.command)) << r.command;
        EXPECT_EQ(b.dialogs.messages.size(), 1u) << "asked once: " << b.dialogs.LastText();
    }
}

// On, answered No: nothing that sets anything goes out, and the control shows
// what the unit holds.
TEST(ConfirmEveryChange, OnNoSendsNothingAndShowsWhatTheUnitHolds)
{
    for (const Row& r : Rows()) {
        SCOPED_TRACE(std::string(r.model) + " " + UnitName(r.unit) + " " + r.control);
        Bench b(CaseFor(r, true));
        b.dialogs.answers = {ui::Answer::No};
        ASSERT_TRUE(MakeChange(b, r));
        const std::size_t from = b.link.sent.size();
        b.Tick(300);
        ASSERT_EQ(b.dialogs.messages.size(), 1u);
        for (const auto& c : b.SentSince(from)) EXPECT_NE(At(c, 4), '=') << "set after No: " << c;
        if (r.act != Act::Click) EXPECT_EQ(Shown(b, r), r.before);
        else EXPECT_NE(b.screen->Label54.Caption.find("not sent"), std::string::npos) << b.screen->Label54.Caption;
    }
}

// The unit's line says off line when the unit's last "RED?" answer said so.
TEST(ConfirmEveryChange, TheQuestionSaysWhenTheUnitIsOffLine)
{
    Row r{"450T", Unit::Remote, Act::Type, "TxFreq", "70.1", "config", "", "TFQ=", " 70.0000"};
    ScreenCase c = CaseFor(r, true);
    c.answers["RED?"] = "=0";
    Bench b(c);
    b.dialogs.answers = {ui::Answer::No};
    // An off-line 450 keeps its configuration locked: the question comes from
    // the one setting it takes, the local/remote state.
    r = {"450T", Unit::Remote, Act::Pick, "ConfLRS", " Local", "config", "", "LRS=", " Remote"};
    ASSERT_TRUE(MakeChange(b, r));
    b.Tick(20);
    ASSERT_EQ(b.dialogs.messages.size(), 1u);
    EXPECT_EQ(b.dialogs.messages[0].text,
              "Modem 1, Local end, address 0001, off line:\nChange Remote/Local state to Local?");
}


// Any unit, not only a modem: a transceiver's and a switch's one-off actions
// ask too, naming the unit (without an on-line state where none was read).
TEST(ConfirmEveryChange, TheTransceiversAndTheSwitchAskToo)
{
    UnitSite site = EverySite();
    site.confirmEveryChange = true;
    struct Case {
        ScreenCase screen;
        const char* button;
        const char* question;
        const char* command;
    } cases[] = {
        {MakeScreenCase<TDetailOrna>("ORNA", OrnaAnswers(), "Transceiver 1, Local", "0007", site), "BtnCalLNA",
         "Transceiver 1, Local, address 0007:\nCalibrate the LNA current?", "CAL="},
        {MakeScreenCase<TDetailSwitch>("switch", SwitchAnswers(), "switch 1", "1000", site), "BtnSetTimeDate",
         "switch 1, address 1000:\nSet the unit's date and time from the computer's clock?", "DAY="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen.name);
        for (const ui::Answer answer : {ui::Answer::No, ui::Answer::Yes}) {
            Bench b(c.screen);
            b.dialogs.answers = {answer};
            b.Tick(600);
            auto* utilities = b.Find<ui::Button>("BtnUtilities", ui::Kind::Button);
            ASSERT_TRUE(utilities && utilities->OnClick);
            utilities->OnClick();
            b.Tick(400);
            auto* press = b.Find<ui::Button>(c.button, ui::Kind::Button);
            ASSERT_TRUE(press && press->OnClick);
            ASSERT_TRUE(press->Enabled);
            const std::size_t from = b.link.sent.size();
            b.screen->OperatorAction();
            press->OnClick();
            b.Tick(200);
            ASSERT_EQ(b.dialogs.messages.size(), 1u);
            EXPECT_EQ(b.dialogs.messages[0].text, c.question);
            EXPECT_EQ(Sent(b.SentSince(from), c.command), answer == ui::Answer::Yes);
        }
    }
}

} // namespace
} // namespace kestro::test
