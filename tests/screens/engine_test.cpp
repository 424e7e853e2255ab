// The detail-screen engine on a small screen of its own: modes, the engine's
// options, the edit exchange's options and settings declared as rows.
#include <gtest/gtest.h>

#include "screens/common/params.h"
#include "screens/common/unit_clock.h"
#include "support/clock.h"
#include "tests/common/scripted_dialogs.h"
#include "tests/screens/fake_link.h"

namespace kestro {
namespace {

using test::FakeLink;
using test::ScriptedDialogs;

// Each item pairs the text shown in the list with the value sent on the wire. The values are 1, 2
// and 4, so an item's index is not its wire value: index 2 sends "TMD=4", and a reply carrying 3
// selects no item.
const ListItem ModItems[] = {{" BPSK", "1"}, {" QPSK", "2"}, {" 8-PSK", "4"}};

// A small StepScreen that runs the engine's modes, step tables, parameter rows and unit clock. Its
// hooks record what the engine calls, so the tests can check the order of entries, mode changes,
// restores and acceptances.
class ProbeScreen : public StepScreen {
public:
    ProbeScreen(ILink& link, ui::IDialogs& dialogs, UnitSite site)
        : StepScreen(link, dialogs, "Modem 1, Local end", "0012", std::move(site), 5)
    {
        KCONTROL(ConfigBox);
        KCONTROL(TFQ);
        KCONTROL(TMD);
        KCONTROL(StaTFQ);
        KCONTROL(Label66); KCONTROL(Label71); KCONTROL(Label78); KCONTROL(Label79);
        KCONTROL(Label89); KCONTROL(Label80); KCONTROL(Label64);
        KCONTROL(OffsetListBox); KCONTROL(OffsetPart); KCONTROL(BtnSetTimeDate);
        // Only ConfigBox is passed as a view. Every other slot is null.
        SetViews(nullptr, &ConfigBox, nullptr, nullptr, nullptr, nullptr);
        TMD.Items = {" BPSK", " QPSK", " 8-PSK"};
        // Index 1 ("0") and, below, index 3 (" 0") start both offset lists at zero.
        OffsetListBox.Items = {"+1", "0", "-1"};
        OffsetListBox.ItemIndex = 1;
        OffsetPart.Items = {"+3/4", "+1/2", "+1/4", " 0", "-1/4", "-1/2", "-3/4"};
        OffsetPart.ItemIndex = 3;
        // clock is declared further down but is a member, so it is already built before the
        // constructor body runs. The same holds for params in the next line, whose Wire needs the
        // row controls.
        SetUnitClock(&clock);
        params.Wire(*this);
        // The entry function runs when the mode starts. It logs the mode and sets the first step.
        // The second function then runs the Status table on each later tick.
        AddMode("STATUS2", {[this] { entries.push_back("STATUS2"); Step = 1; },
                            [this] { RunCommandStep<ProbeScreen>(*this, Status()); }});
        AddMode("CONFIG", {[this] { entries.push_back("CONFIG"); Step = 100; },
                           [this] {
                               // An edit waiting to go out is handled first. The status steps run
                               // only on ticks when RunEditExchange reports it did nothing.
                               if (!RunEditExchange()) RunCommandStep<ProbeScreen>(*this, Status());
                           }});
        // No entry and a true third field. In AModeWithoutReplyDelayGoesOnAtOnce this mode leaves
        // DelayMs at 0 after a reply, while CONFIG keeps the site's 400.
        AddMode("SETCONFIG", {nullptr, [this] { RunEditExchange(); }, true});
        AddMode("UTILITIES", {nullptr, [this] { RunCommandStep<ProbeScreen>(*this, Clock()); }});
        // The tests call Timer2Timer themselves, one call per tick.
        Timer2.Enabled = true;
    }

    ui::GroupBox ConfigBox;
    ui::Edit TFQ;
    ui::ComboBox TMD;
    ui::Panel StaTFQ;
    ui::Label Label66, Label71, Label78, Label79, Label89, Label80, Label64;
    ui::ComboBox OffsetListBox, OffsetPart;
    ui::Button BtnSetTimeDate;
    UnitClock clock{{Label66, Label71, Label78, Label79, Label89, Label80, OffsetListBox, OffsetPart, BtnSetTimeDate},
                    DateOrder::DayMonthYear};

    // These record the entry calls, the ModeChanged calls and the mnemonics passed to
    // RestoreSaved, in the order they happened.
    std::vector<std::string> entries, modeChanges, restored;
    // Counts EditAccepted calls. The tests compare it after each acknowledged edit.
    int accepted = 0;
    // Holds the last busy flag passed to SetEditEnables. It stays false when lockOnYes is off.
    bool locked = false;
    // Read by NotDistant, which is the TMD row's enabled test.
    bool distant = false;

    // Rows read the MGC reply by position. Of "070.50004", characters 1–8 fill TFQ as " 70.5000"
    // and character 9 picks the TMD item whose wire value is 4. The prompt's {min} and {max}
    // become "52-176". Both rows re-read at step 9.
    static std::span<const ParamRow<ProbeScreen>> Rows()
    {
        static const ParamRow<ProbeScreen> rows[] = {
            {.mnemonic = "TFQ", .kind = ParamKind::Number, .edit = &ProbeScreen::TFQ, .position = 1, .width = 8,
             .min = 52, .max = 176, .decimals = 4, .fieldWidth = 8, .commandWidth = 8,
             .error = "ERROR: Bad frequency value. Please correct it", .status = &ProbeScreen::StaTFQ,
             .prompt = "Enter Tx frequency, {min}-{max}MHz", .confirm = "Tx frequency to", .unit = " MHz",
             .reread = 9},
            {.mnemonic = "TMD", .kind = ParamKind::List, .list = &ProbeScreen::TMD, .position = 9, .width = 1,
             .items = ModItems, .confirm = "Tx modulation to", .reread = 9, .enabled = &ProbeScreen::NotDistant},
        };
        return rows;
    }
    // Built from the static rows, which do not depend on any member, so declaration order does not
    // matter here.
    ParamTable<ProbeScreen> params{Rows()};
    bool NotDistant() const { return !distant; }

    // Steps 1 and 3 poll TST? and EBN? in a loop. Step 9 reads the configuration and hands the
    // reply to OnMGC. Each row gives the same next step twice, so the path is the same whichever
    // of the two the engine follows.
    static std::span<const CommandStep<ProbeScreen>> Status()
    {
        static const CommandStep<ProbeScreen> rows[] = {
            {1, "TST?", Go::To(3), Go::To(3)},
            {3, "EBN?", Go::To(1), Go::To(1)},
            {9, "MGC?", Go::To(100), Go::To(100), &ProbeScreen::OnMGC},
        };
        return rows;
    }
    // Steps 1 and 3 read the date and time in a loop. Steps 11 and 13 have no fixed command: their
    // make functions build the set-date and set-time commands. RequestStep(11) therefore sets the
    // date first, then the time, then goes back to reading.
    static std::span<const CommandStep<ProbeScreen>> Clock()
    {
        static const CommandStep<ProbeScreen> rows[] = {
            {1, "DAY?", Go::To(3), Go::To(3), &ProbeScreen::ClockOnDAY, &ProbeScreen::ClockNoDAY},
            {3, "TIM?", Go::To(1), Go::To(1), &ProbeScreen::ClockOnTIM, &ProbeScreen::ClockNoTIM},
            {11, nullptr, Go::To(13), Go::To(13), &ProbeScreen::ClockOnSetDate, &ProbeScreen::ClockNoSetDate,
             &ProbeScreen::ClockMakeSetDate, &ProbeScreen::ClockBeforeSetDate},
            {13, nullptr, Go::To(1), Go::To(1), &ProbeScreen::ClockOnSetTime, &ProbeScreen::ClockNoSetTime,
             &ProbeScreen::ClockMakeSetTime, &ProbeScreen::ClockBeforeSetTime},
        };
        return rows;
    }
    Go OnMGC(const std::string& r)
    {
        // Drops the reply's first character, its '=', before the rows read their positions.
        params.Fill(*this, Mid(r, 2, 100));
        // As the screens do once the configuration is read: their own advice on the lines.
        Instruction.Caption = "Click on a box to change the information";
        return Go::Default();
    }

    void ClearStatus() override {}
    // Passes the busy flag on to every row so that controls are locked or unlocked together.
    void SetEditEnables(bool busy) override
    {
        locked = busy;
        params.Enable(*this, busy);
    }
    void EditAccepted() override
    {
        ++accepted;
        // Goes back to step 100, the same step CONFIG's entry sets.
        Step = 100;
    }
    void RestoreSaved(const std::string& mnemonic) override
    {
        restored.push_back(mnemonic);
        // The row puts its saved value back. After a declined change TMD shows index 1 again.
        params.Restore(*this, mnemonic);
    }
    void ModeChanged(const std::string& mode) override { modeChanges.push_back(mode); }
    // A refused CID is re-read from step 1, the start of the status loop. Every other mnemonic is
    // re-read at step 9, the MGC? read.
    int ReReadStepFor(const std::string& mnemonic) const override { return mnemonic == "CID" ? 1 : 9; }
    std::vector<ui::Place> Layout() const override { return {}; }

    // Let the tests change the engine and edit options of an already built screen.
    EngineOptions& Engine() { return engine_; }
    EditOptions& Edit() { return edit_; }
};

class EngineTest : public ::testing::Test {
protected:
    FakeLink link;
    ScriptedDialogs dialogs;
    FakeClock fakeClock;
    ScopedClock useClock{fakeClock};
    std::unique_ptr<ProbeScreen> s;

    // Fixes the fake clock before the screen is built, so the unit clock starts from a known time.
    void Open(UnitSite site = {})
    {
        fakeClock.now = {2026, 12, 12, 23, 50, 10, 0};
        s = std::make_unique<ProbeScreen>(link, dialogs, std::move(site));
    }
    // Each call is one tick of the screen's timer. The close test counts 50 ms per tick.
    void Tick(int n = 1)
    {
        for (int i = 0; i < n; ++i) s->Timer2Timer();
    }
    void Mode(const std::string& mode)
    {
        // One tick after the request runs the new mode's entry.
        s->RequestMode(mode);
        Tick();
    }
};

TEST_F(EngineTest, ModesRunTheirEntryAtStepZeroThenTheirSteps)
{
    Open();
    link.answers = {{"TST?", "=0"}, {"EBN?", "=12.5"}};
    Mode("STATUS2");
    EXPECT_EQ(s->entries, std::vector<std::string>{"STATUS2"});
    EXPECT_EQ(s->modeChanges, std::vector<std::string>{"STATUS2"});
    EXPECT_EQ(s->Step, 1);
    Tick(5); // a send and its reply take a tick each (the 50 ms pause ends within the next)
    EXPECT_EQ(link.Commands(), (std::vector<std::string>{"TST?", "EBN?", "TST?"}));
    // A requested mode waits for the reply in flight, then starts at its entry.
    link.autoReply = false;
    Tick(4);
    ASSERT_TRUE(s->Busy);
    s->RequestMode("CONFIG");
    Tick();
    // While the request waits, the key-pressed box is shown and the old mode stays.
    EXPECT_TRUE(s->KeyPressedBox.Visible);
    EXPECT_EQ(s->StateName, "STATUS2");
    link.Reply("0012", s->LastMnemonic, "=0");
    Tick();
    // The reply alone does not switch modes. Two more ticks are needed before CONFIG's entry runs.
    EXPECT_EQ(s->StateName, "STATUS2");
    Tick(2);
    EXPECT_EQ(s->StateName, "CONFIG");
    EXPECT_EQ(s->entries.back(), "CONFIG");
}

TEST_F(EngineTest, EngineOptionsTimeoutNoticeMinimumReplyTimeAndStepCapture)
{
    UnitSite site;
    site.timeoutSec = "1";
    Open(site);
    s->Engine().timeoutNotice = "Communications were timed out, check system set-up";
    // TST replies are awaited at least 3 s even though the site gives 1 s.
    s->Engine().minimumReplySeconds = {{"TST", 3}};
    s->Engine().captureSteps = true;
    link.capture = true;
    link.autoReply = false;
    Mode("STATUS2");
    Tick(); // sends TST?
    ASSERT_EQ(link.Last(), "TST?");
    EXPECT_EQ(s->WaitingMs, 3000) << "a test-mode reply is awaited 3 s";
    // Sixty-one ticks pass the 3 s wait. The engine then reports the time-out and moves on to EBN?
    // at step 3.
    Tick(61);
    EXPECT_EQ(link.Last(), "EBN?");
    EXPECT_EQ(s->Label54.Caption, "Communications were timed out, check system set-up");
    EXPECT_EQ(s->WaitingMs, 1000) << "other replies keep the record's time-out";
    EXPECT_EQ(s->StatusColour, Colours::Blue);
    const auto& c = link.captured;
    EXPECT_NE(std::find(c.begin(), c.end(), std::pair<std::string, std::string>{"[New]", "STATUS2"}), c.end());
    EXPECT_NE(std::find(c.begin(), c.end(), std::pair<std::string, std::string>{"[num]", "2"}), c.end());
    EXPECT_NE(std::find(c.begin(), c.end(), std::pair<std::string, std::string>{"[timed out]", " at 1 sec"}), c.end());
    // The link must never hold an outstanding command while the screen does not count itself busy.
    EXPECT_FALSE(link.CommandOutstanding() && !s->Busy);
}

TEST_F(EngineTest, AModeWithoutReplyDelayGoesOnAtOnce)
{
    UnitSite site;
    site.delayMs = "400";
    Open(site);
    link.answers = {{"TFQ=", "="}};
    Mode("CONFIG");
    s->PendingCommand = "TFQ=070.0000";
    // Sends the pending edit straight away by jumping to the edit exchange's send step.
    s->Step = s->Edit().sendStep;
    Tick(2);
    EXPECT_EQ(s->accepted, 1);
    EXPECT_EQ(s->DelayMs, 400);
    s->RequestMode("SETCONFIG");
    // Leaves time for the switch to SETCONFIG to take effect before the second edit is sent.
    Tick(9);
    s->Step = s->Edit().sendStep;
    Tick(2);
    EXPECT_EQ(s->accepted, 2);
    EXPECT_EQ(s->DelayMs, 0) << "no pause after a reply in this mode";
}

TEST_F(EngineTest, RowsFillByWireValueAndPromptWithTheirLimits)
{
    Open();
    link.answers = {{"MGC?", "=070.50004"}};
    Mode("CONFIG");
    s->Step = 9;
    Tick(2);
    EXPECT_EQ(s->TFQ.Text, " 70.5000");
    EXPECT_EQ(s->TMD.ItemIndex, 2) << "wire value 4 is the third item, not the fifth";
    link.answers = {{"MGC?", "=070.50003"}};
    s->Step = 9;
    Tick(10);
    // The reply's ninth character is 3, which no item carries.
    EXPECT_EQ(s->TMD.ItemIndex, -1) << "a wire value no item carries selects nothing";

    s->TFQ.OnEnter();
    EXPECT_EQ(s->Instruction.Caption, "Enter Tx frequency, 52-176MHz");
    s->TMD.OnEnter();
    EXPECT_EQ(s->Instruction.Caption, "Choose from the selection provided");
}

TEST_F(EngineTest, RowsRefuseOutOfRangeAndSendTheWireValueOfAnItem)
{
    Open();
    // With only distant changes confirmed, this local screen sends at once, so no question gets in
    // the way.
    s->Edit().confirmDistantOnly = true; // a local unit: sent at once
    Mode("CONFIG");
    struct Case {
        const char* typed;
        const char* sent; // "" : nothing
        const char* note;
        const char* shown; // what the box shows afterwards: text that is no number gets the old text back
    } cases[] = {
        {"70.5", "TFQ=070.5000", "", nullptr},
        {"200", "", "ERROR: Bad frequency value. Please correct it", "200"},
        {"abc", "", "ERROR: Bad frequency value. Please correct it", " 70.0000"},
    };
    for (const auto& c : cases) {
        link.sent.clear();
        s->TFQ.Text = " 70.0000";
        s->TFQ.OnEnter();
        s->TFQ.Text = c.typed;
        s->TFQ.OnExit();
        Tick(12);
        EXPECT_EQ(link.Last(), c.sent) << c.typed;
        EXPECT_EQ(s->Label54.Caption, c.note) << c.typed;
        if (c.shown) {
            EXPECT_EQ(s->TFQ.Text, c.shown) << c.typed;
        }
    }
    link.sent.clear();
    s->TMD.ItemIndex = 0;
    s->TMD.OnEnter();
    s->TMD.ItemIndex = 2;
    s->TMD.OnChange();
    Tick(2);
    // Index 2 is " 8-PSK", whose wire value is 4.
    EXPECT_EQ(link.Last(), "TMD=4");
}

TEST_F(EngineTest, DistantChangesAreConfirmedAndDeclinedOnesRestored)
{
    Open();
    Mode("CONFIG");
    struct Case {
        bool atOnce, cut;
    } cases[] = {{false, true}, {true, false}};
    for (const auto& c : cases) {
        // Without askAtOnce the question waits for TimerModalBoxTimer. With cutQuestion it is cut
        // to 79 characters, shorter than the description passed in.
        s->Edit().askAtOnce = c.atOnce;
        s->Edit().cutQuestion = c.cut;
        dialogs.messages.clear();
        dialogs.answers = {ui::Answer::No};
        s->restored.clear();
        link.sent.clear();
        s->TMD.ItemIndex = 1;
        s->TMD.OnEnter();
        s->TMD.ItemIndex = 0;
        s->ConfirmChange("a description long enough to pass the seventy-nine characters of a message box",
                         true);
        if (!c.atOnce) {
            EXPECT_TRUE(dialogs.messages.empty()) << "asked from the 100 ms timer";
            s->TimerModalBoxTimer();
        }
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].text.size() <= 79, c.cut);
        s->PendingCommand = "TMD=1";
    }
    // The declined change is put back by its row.
    dialogs.messages.clear();
    dialogs.answers = {ui::Answer::No};
    s->Edit().askAtOnce = true;
    s->TMD.ItemIndex = 1;
    s->TMD.OnEnter();
    s->TMD.ItemIndex = 0;
    // Row 1 is TMD. The engine asks at once, the scripted answer is No, and the row restores index
    // 1 without sending anything.
    s->params.Change(*s, s->params.Rows()[1]);
    ASSERT_FALSE(dialogs.messages.empty());
    EXPECT_EQ(dialogs.messages.back().text, "Change Tx modulation to BPSK. Comms may be affected.");
    EXPECT_EQ(s->TMD.ItemIndex, 1);
    EXPECT_EQ(s->Instruction.Caption, "Edit of parameter has been replaced with previous value");
    EXPECT_TRUE(link.sent.empty());

    // Yes without locking the panel.
    s->Edit().lockOnYes = false;
    dialogs.answers = {ui::Answer::Yes};
    s->TMD.ItemIndex = 0;
    // The Yes answer sends index 0's wire value, 1.
    s->params.Change(*s, s->params.Rows()[1]);
    EXPECT_EQ(link.Last(), "TMD=1");
    EXPECT_FALSE(s->locked);
}

TEST_F(EngineTest, ARefusalIsNotedPausesAndReReadsByMnemonic)
{
    Open();
    Mode("CONFIG");
    s->Edit().refusedText = "Command was not accepted. Re-reading unit...";
    s->Edit().timedOutText = "Timed out. Check Timeout-Time. Re-reading unit...";
    s->Edit().refusalOnMessageLine = true;
    // After a refusal the engine waits at step 190. It moves on one step per tick for 30 ticks: 29
    // ticks reach 219, and the thirtieth goes to the CID re-read step.
    s->Edit().pauseStep = 190;
    s->Edit().pauseTicks = 30;
    link.answers = {{"CID=", "*"}, {"MGC?", "=070.00001"}, {"TST?", "=0"}};
    s->ArmEdit("CID=NEW", 9, "", false);
    Tick(2);
    EXPECT_EQ(s->Label54.Caption, "Command was not accepted. Re-reading unit...");
    EXPECT_EQ(s->Label54.FontColor, Colours::Red);
    EXPECT_EQ(s->Step, 190);
    Tick(29);
    EXPECT_EQ(s->Step, 219);
    Tick();
    EXPECT_EQ(s->Step, 1) << "a refused circuit ID is read back from the start";
}

TEST_F(EngineTest, ARefusalsNoteStaysUntilTheOperatorsNextAction)
{
    struct Case {
        bool onMessageLine;
        const char* note;
    } cases[] = {{true, "Command was not accepted. Re-reading unit..."},
                 {false, "Command was not accepted; parameter re-read from unit..."}};
    for (const auto& c : cases) {
        Open();
        // Even with replies clearing notes, a refusal's note stays until the operator acts.
        s->Engine().clearNoteOnReply = true;
        s->Edit().refusalOnMessageLine = c.onMessageLine;
        s->Edit().refusedText = c.note;
        link.answers = {{"TFQ=", "*"}, {"MGC?", "=070.00001"}, {"TST?", "=0"}, {"EBN?", "=12.5"}};
        Mode("CONFIG");
        ui::Label& line = c.onMessageLine ? s->Label54 : s->Instruction;
        const Colour colour = c.onMessageLine ? Colours::Red : Colours::Blue;
        s->ArmEdit("TFQ=080.0000", 9, "", false);
        Tick(2);
        ASSERT_EQ(line.Caption, c.note);
        // The re-read, its answers and the screen's own advice, then the status
        // read for a good while: the note stays, in its colour.
        Tick(4);
        EXPECT_EQ(s->TFQ.Text, " 70.0000") << "the unit's value was read back";
        // Forces the status loop so that many replies arrive while the note is held.
        s->Step = 1;
        Tick(100);
        EXPECT_GT(link.Count("TST?"), 10);
        EXPECT_EQ(line.Caption, c.note) << c.onMessageLine;
        EXPECT_EQ(line.FontColor, colour);
        EXPECT_TRUE(s->NoteHeld());
        // The operator's next action ends it: the line is the action's own again.
        s->OperatorAction();
        s->TFQ.OnEnter();
        Tick(10);
        EXPECT_FALSE(s->NoteHeld());
        EXPECT_EQ(s->Instruction.Caption, "Enter Tx frequency, 52-176MHz");
        EXPECT_EQ(s->Label54.Caption, "");
        link.sent.clear();
    }
}

TEST_F(EngineTest, TheClockKeepsTheNoteOfTheOperatorsLastAction)
{
    Open();
    link.answers = {{"DAY?", "=121226"}, {"TIM?", "=235010"}};
    Mode("UTILITIES");
    // An action's failure stays while the clock goes on being read.
    s->Label64.Caption = "Switchover prob:Not permitted";
    s->Label64.FontColor = Colours::Red;
    link.answers["DAY="] = "*";
    s->clock.StartSetting();
    // A failed set-date shows "Not permitted" on the date label and keeps it while the clock goes
    // on being read.
    s->RequestStep(11);
    Tick(3);
    EXPECT_EQ(s->Label89.Caption, "Date:Not permitted");
    Tick(20);
    EXPECT_EQ(s->Label89.Caption, "Date:Not permitted");
    EXPECT_EQ(s->Label64.Caption, "Switchover prob:Not permitted");
    EXPECT_EQ(link.Count("DAY=121226"), 1) << "day first for this unit";
    // A failed read is cleared by the next good one.
    link.answers["TIM?"] = "*";
    Tick(8);
    // A refused TIM? read marks the time label. The next good read clears it, but the date's
    // failure stays.
    EXPECT_EQ(s->Label80.Caption, "Time:Not permitted");
    link.answers["TIM?"] = "=235010";
    Tick(8);
    EXPECT_EQ(s->Label80.Caption, "");
    EXPECT_EQ(s->Label89.Caption, "Date:Not permitted");
}

// A change made before another view is asked for goes first: one due to be
// sent goes out and is answered, one whose question is pending or up keeps the
// screen until it is answered; only then is the view taken. Yes sends the
// change, No puts the control back and sends nothing.
TEST_F(EngineTest, AChangeMadeBeforeAViewButtonGoesFirst)
{
    struct Case {
        const char* what;
        bool confirm;
        // The number of modal-timer ticks before the view is asked for. 0 leaves the question
        // still to be asked from the timer. 1 puts it on screen.
        int modalTicks; // 1: the question is up when the view is asked for
        ui::Answer answer;
    } cases[] = {
        {"question from the timer, Yes", true, 0, ui::Answer::Yes},
        {"question up, Yes", true, 1, ui::Answer::Yes},
        {"question up, No", true, 1, ui::Answer::No},
        {"send due", false, 0, ui::Answer::Yes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Open();
        link.answers = {{"TST?", "=0"}, {"EBN?", "=12.5"}};
        Mode("CONFIG");
        dialogs.answerAtOnce = false;
        dialogs.answers = {c.answer};
        const int before = link.Count("TMD=1");
        s->TMD.ItemIndex = 1;
        s->TMD.OnEnter();
        s->TMD.ItemIndex = 0;
        // A confirmed change goes through its row and waits for an answer. An unconfirmed one is
        // armed to send at once.
        if (c.confirm) s->params.Change(*s, s->params.Rows()[1]);
        else s->ArmEdit("TMD=1", 9, "", false);
        for (int i = 0; i < c.modalTicks; ++i) s->TimerModalBoxTimer();
        s->RequestMode("STATUS2");
        Tick();
        EXPECT_EQ(s->StateName, "CONFIG") << "the view waits for the change";
        // Brings up a question still pending, then answers it. The view can be taken only after
        // this.
        s->TimerModalBoxTimer();
        dialogs.AnswerNext();
        Tick(6);
        EXPECT_EQ(s->StateName, "STATUS2");
        // Only an unconfirmed change or a Yes sends TMD=1 and keeps index 0. A No restores index
        // 1.
        const bool sent = !c.confirm || c.answer == ui::Answer::Yes;
        EXPECT_EQ(link.Count("TMD=1") - before, sent ? 1 : 0);
        EXPECT_EQ(s->TMD.ItemIndex, sent ? 0 : 1);
        EXPECT_EQ(dialogs.messages.size(), c.confirm ? 1u : 0u) << "the question is asked, never dropped";
        EXPECT_GE(link.Count("EBN?"), 1) << "the view's own steps run";
        dialogs.messages.clear();
    }
}

// A view asked for while a change's question is up waits for the answer; another
// asked for after the answer, before the screen's next tick (the line lent to the
// rest of the station meanwhile), is the one shown: the operator's last click wins.
TEST_F(EngineTest, TheViewAskedForLastIsShownAfterAChangesQuestion)
{
    for (const ui::Answer answer : {ui::Answer::No, ui::Answer::Yes}) {
        SCOPED_TRACE(answer == ui::Answer::Yes ? "Yes" : "No");
        Open();
        link.answers = {{"TST?", "=0"}, {"EBN?", "=12.5"}};
        Mode("CONFIG");
        dialogs.answerAtOnce = false;
        dialogs.answers = {answer};
        s->TMD.ItemIndex = 1;
        s->TMD.OnEnter();
        s->TMD.ItemIndex = 0;
        s->params.Change(*s, s->params.Rows()[1]);
        s->TimerModalBoxTimer();
        // The first request is made while the question is up. The second comes after the answer,
        // and that later one decides the view.
        s->RequestMode("STATUS2");
        dialogs.AnswerNext();
        s->RequestMode("UTILITIES");
        Tick(10);
        EXPECT_EQ(s->StateName, "UTILITIES");
        dialogs.messages.clear();
    }
}

// The same for a step asked for (the switch and the transceivers run every view as
// steps of one machine): one asked for while a change is due to go waits for it, and
// one asked for while that change's answer is awaited replaces it.
TEST_F(EngineTest, TheStepAskedForLastIsTakenAfterAChangeSent)
{
    Open();
    Mode("CONFIG");
    link.autoReply = false;
    s->ArmEdit("TMD=1", 9, "", false);
    // The armed change goes out before step 20 is taken.
    s->RequestStep(20);
    Tick();
    ASSERT_TRUE(s->Busy) << "the change went out first";
    // Asked for while TMD=1's reply is awaited, step 30 replaces 20 as the pending request.
    s->RequestStep(30);
    Tick();
    EXPECT_EQ(s->StepRequest, 30);
}

// One change in hand at a time: a second one, made while the first is awaited,
// is refused and put back; a close never waits past a time-out for a reply
// that no step reads.
TEST_F(EngineTest, OneChangeAtATimeAndACloseAlwaysCompletes)
{
    Open();
    Mode("CONFIG");
    link.autoReply = false;
    s->ArmEdit("TFQ=070.1000", 9, "", false);
    Tick();
    ASSERT_TRUE(s->Busy);
    s->TMD.ItemIndex = 1;
    s->TMD.OnEnter();
    s->TMD.ItemIndex = 0;
    // Refused while TFQ's reply is awaited: the list is put back to index 1 and the wait notice
    // shown.
    s->ArmEdit("TMD=1", 9, "", false);
    EXPECT_EQ(s->TMD.ItemIndex, 1);
    EXPECT_EQ(s->Label54.Caption, "Please wait until the last change has been answered");
    link.Reply("0012", "TFQ", "=");
    Tick(3);
    EXPECT_EQ(s->accepted, 1);
    // Only the first change ever reached the link.
    EXPECT_EQ(link.Commands(), std::vector<std::string>{"TFQ=070.1000"});

    // A command whose reply no step reads (the step machine has moved on).
    s->SendCommand("XYZ?");
    s->BtnCloseDetailClick();
    int ticks = 0;
    while (!s->CloseRequested && ticks < 200) {
        Tick();
        ++ticks;
    }
    EXPECT_TRUE(s->CloseRequested);
    // 42 ticks: the 2 s time-out at 50 ms a tick, plus two.
    EXPECT_LE(ticks, 2 * 1000 / 50 + 2) << "within the record's time-out";
}

TEST_F(EngineTest, AConfigurationChangeReachesTheMainWindow)
{
    bool told = false;
    UnitSite site;
    site.configChanged = [&told] { told = true; };
    Open(site);
    // Calls the site's configChanged callback at once and also records the change on the screen.
    s->MarkConfigChanged();
    EXPECT_TRUE(told);
    EXPECT_TRUE(s->ConfigChanged());
}

} // namespace
} // namespace kestro
