// What every detail screen does alike, one table per behaviour and one row per
// screen: closing waits for the reply in flight, a silent unit is noticed and
// the loop carries on from its own step, a refused, invalid or unanswered
// change is read back from the unit, the clock offset carries the date across
// midnight, an events file that cannot be written keeps the unit's log, and No
// puts the old value back.
//
// A screen's own tests keep only what goes beyond a row here: the fields a
// time-out or a re-read paints, the notes that stay until the operator acts,
// the commands of a whole change, each unit's date and time formats.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/support6.h"
#include "support/text.h"
#include "trends/modem_readings.h"
#include "tests/screens/screen_bench.h"

namespace kestro::test {
namespace {

class EveryScreenShares : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(EveryScreenShares, ClosingWaitsForTheReplyInFlight)
{
    Bench b(GetParam());
    b.Tick(600);
    b.link.autoReply = false;
    const std::size_t quiet = b.link.sent.size();
    ASSERT_TRUE(b.RunUntil([&] { return b.link.sent.size() > quiet && b.screen->Busy; }, 100));
    const std::string inFlight = b.link.Last();
    const std::size_t sent = b.link.sent.size();
    b.link.capture = true;
    b.screen->BtnCloseDetail.OnClick();
    // The transceivers and the switch take their view away at once; the modems keep it until the end.
    static const std::map<std::string, std::string> hiddenAtOnce = {
        {"ORNA", "StatusBox"}, {"ZEL", "StatusBox"}, {"switch", "StatusBox"}};
    if (const auto view = hiddenAtOnce.find(GetParam().name); view != hiddenAtOnce.end()) {
        auto* box = b.Find<ui::Control>(view->second, ui::Kind::GroupBox);
        ASSERT_NE(box, nullptr) << view->second;
        EXPECT_FALSE(box->Visible) << view->second;
    }
    b.Tick(3);
    EXPECT_FALSE(b.screen->CloseRequested) << "closed with " << inFlight << " unanswered";
    b.link.Reply(GetParam().address, Mid(inFlight, 1, 3), b.AnswerTo(inFlight));
    ASSERT_TRUE(b.RunUntil([&] { return b.screen->CloseRequested; }, 10)) << inFlight;
    EXPECT_EQ(b.screen->Result, ui::ModalResult::OK);
    EXPECT_FALSE(b.screen->Timer2.Enabled);
    EXPECT_EQ(b.link.sent.size(), sent) << "nothing more goes out once closing";
    ASSERT_FALSE(b.link.captured.empty());
    EXPECT_EQ(b.link.captured.back(), (std::pair<std::string, std::string>{"[New]", "EXITMODAL"}))
        << "the capture file says the screen closed";
}

TEST_P(EveryScreenShares, ClosingGivesUpASilentUnitOnceItsTimeIsOver)
{
    Bench b(GetParam());
    b.Tick(600);
    b.link.autoReply = false;
    const std::size_t quiet = b.link.sent.size();
    ASSERT_TRUE(b.RunUntil([&] { return b.link.sent.size() > quiet && b.screen->Busy; }, 100));
    const std::size_t sent = b.link.sent.size();
    b.screen->BtnCloseDetail.OnClick();
    // The unit's time-out is one second: twenty ticks.
    ASSERT_TRUE(b.RunUntil([&] { return b.screen->CloseRequested; }, 40));
    EXPECT_EQ(b.screen->Result, ui::ModalResult::OK);
    EXPECT_EQ(b.link.sent.size(), sent);
}

INSTANTIATE_TEST_SUITE_P(EveryDetailScreen, EveryScreenShares, ::testing::ValuesIn(EveryScreen()),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) { return ScreenTestName(info.param.name); });

// A unit that stops answering one query of the status loop: the notice, and the
// command the loop goes on with (the modems start the loop again, the switch
// starts again at its ID, the transceivers simply move on).
TEST(SharedBehaviour, ATimeOutIsNoticedAndTheLoopGoesOnWhereItShould)
{
    struct Row {
        std::string screen, silent, next, notice;
    };
    const std::string system = "Communications were timed out, check system";
    const Row rows[] = {
        {"ORNA", "SFS?", "TNA?", system},
        {"ZEL", "CFS?", "CES?", system},
        {"switch", "FLT?", "SID?", system},
        {"710", "EBN?", "LRS?", system + " set-up"},
        {"450T", "BER?", "LRS?", system + " set-up"},
        {"410", "BER?", "FLT?", system},
        {"710distant", "EBN?", "LRS?", system + " set-up"},
        {"450Tdistant", "BER?", "LRS?", system + " set-up"},
        {"410distant", "BER?", "FLT?", system},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.screen);
        Bench b(ScreenNamed(r.screen));
        b.Tick(600);
        b.link.answers.erase(r.silent);
        b.link.capture = true;
        const std::size_t from = b.link.sent.size();
        const auto after = [&] {
            const auto sent = b.SentSince(from);
            const auto it = std::find(sent.begin(), sent.end(), r.silent);
            return it == sent.end() || it + 1 == sent.end() ? std::string() : *(it + 1);
        };
        ASSERT_TRUE(b.RunUntil([&] { return !after().empty(); }, 400));
        EXPECT_EQ(after(), r.next);
        EXPECT_EQ(b.screen->Label54.Caption, r.notice);
        EXPECT_EQ(b.screen->Label54.FontColor, Colours::Red);
        EXPECT_NE(std::find(b.link.captured.begin(), b.link.captured.end(),
                            std::pair<std::string, std::string>{"[timed out]", " at 1 sec"}),
                  b.link.captured.end())
            << "the capture file notes the time-out";
        // The unit answers again: it is still polled, and its answer clears the notice.
        b.link.answers = ScreenNamed(r.screen).answers;
        const int asked = b.link.Count(r.silent);
        EXPECT_TRUE(b.RunUntil([&] { return b.link.Count(r.silent) > asked && !b.screen->Busy; }, 400));
        EXPECT_EQ(b.screen->Label54.Caption, "");
    }
}

// A change the unit refuses ("*" or "?") or never answers is sent once, noted,
// and (after the modems' pause) the unit's own value is read back into the box.
TEST(SharedBehaviour, ARefusedOrUnansweredChangeIsNotedAndReadBackFromTheUnit)
{
    struct Row {
        std::string screen, box, typed, refused, reread;
        int pause; // ticks with nothing sent after the reply or its time-out
        ui::Label StepScreen::*noteLine;
        std::string refusedNote, silentNote; // "": not checked
        std::string after;                   // the box once re-read ("": not checked)
    };
    const std::string transceiver = "Command was not accepted; parameter re-read from unit...";
    const std::string modem = "Command was not accepted, re-reading from unit...";
    const Row rows[] = {
        {"ORNA", "UFQ", "6000", "UFQ=", "CCS?", 0, &StepScreen::Instruction, transceiver, transceiver, " 5925.0"},
        {"ZEL", "UAT", "15", "UAT=", "RCS?", 0, &StepScreen::Instruction, transceiver, transceiver, " 10.0"},
        {"switch", "BKH", "20", "BKH=", "BKH?", 0, &StepScreen::Instruction, transceiver, transceiver, " 5"},
        {"710", "TPL", "-3", "TPL=", "MGC?", 30, &StepScreen::Label54, "Command was not accepted. Re-reading unit...",
         "Timed out. Check Timeout-Time. Re-reading unit...", "- 10.0"},
        {"450T", "TxFreq", "70.5", "TFQ=", "MGC?", 20, &StepScreen::Label54, modem, modem, " 70.0000"},
        {"410", "TxFreq", "70.5", "TFQ=", "MGC?", 14, &StepScreen::Label54, modem, modem, " 70.0000"},
        {"710distant", "TPL", "-3", "TPL=", "MGC?", 30, &StepScreen::Label54,
         "Command was not accepted. Re-reading unit...", "Timed out. Check Timeout-Time. Re-reading unit...", "- 10.0"},
        {"450Tdistant", "TxFreq", "70.5", "TFQ=", "MGC?", 20, &StepScreen::Label54, modem, modem, " 70.0000"},
        {"410distant", "TxFreq", "70.5", "TFQ=", "MGC?", 14, &StepScreen::Label54, modem, modem, " 70.0000"},
    };
    for (const auto& r : rows) {
        for (const std::string answer : {"*", "?", ""}) {
            SCOPED_TRACE(r.screen + " " + r.box + " answered \"" + answer + "\"");
            Bench b(ScreenNamed(r.screen));
            ui::Edit* box = b.ConfigBox(r.box);
            ASSERT_NE(box, nullptr);
            ChangesMade().clear();
            b.UnitAnswers(r.refused, answer);
            const std::size_t from = b.link.sent.size();
            b.Type(*box, r.typed);
            ASSERT_TRUE(b.RunUntil([&] { return b.link.sent.size() > from; }, 40));
            EXPECT_EQ(b.SentSince(from)[0].substr(0, 4), r.refused);
            ASSERT_TRUE(b.RunUntil([&] { return !b.screen->Busy; }, 40));
            const std::string& note = answer.empty() ? r.silentNote : r.refusedNote;
            if (!note.empty()) {
                EXPECT_EQ(((*b.screen).*r.noteLine).Caption, note);
            }
            int quiet = 0;
            while (b.link.sent.size() == from + 1 && quiet < 200) {
                b.Tick();
                ++quiet;
            }
            EXPECT_GT(quiet, r.pause);
            EXPECT_LE(quiet, r.pause + 3) << "the re-read follows the pause";
            ASSERT_GE(b.SentSince(from).size(), 2u);
            EXPECT_EQ(b.SentSince(from)[1], r.reread);
            b.Tick(300);
            int refusedSent = 0;
            for (const auto& c : b.SentSince(from)) refusedSent += c.substr(0, 4) == r.refused;
            EXPECT_EQ(refusedSent, 1) << "a refused change is not sent again";
            // The record of changes has it once, with what the unit made of it.
            ASSERT_EQ(ChangesMade().size(), 1u);
            const ChangeRecord& told = ChangesMade()[0];
            EXPECT_EQ(told.result, answer.empty() ? ChangeResult::NoAnswer : ChangeResult::Refused);
            EXPECT_EQ(told.reason, answer == "*" ? "Not permitted" : answer == "?" ? "Invalid args" : "");
            EXPECT_EQ(told.command.substr(0, 4), r.refused);
            if (!r.after.empty()) {
                EXPECT_EQ(box->Text, r.after);
            }
        }
    }
}

// Every change a screen sends is told to its site once the unit has answered,
// in the words the screen shows: the setting, what the box held, what was set.
TEST(SharedBehaviour, AnAcceptedChangeIsToldWithTheSettingAndItsOldAndNewValue)
{
    struct Row {
        std::string screen, box, typed, command, setting, from, to;
    };
    const Row rows[] = {
        {"ORNA", "UFQ", "6000", "UFQ=", "Up Frequency", "5925.0 MHz", "6000.0 MHz"},
        {"ZEL", "UAT", "15", "UAT=", "Up Attenuation", "10.0 dB", "15.0 dB"},
        {"switch", "BKH", "20", "BKH=", "Backup Holdoff Delay Time (sec)", "5", "20"},
        {"710", "TPL", "-3", "TPL=", "Tx power level", "- 10.0 dBm", "- 3.0 dBm"},
        {"450T", "TxFreq", "70.5", "TFQ=", "Tx frequency", "70.0000 MHz", "70.5000 MHz"},
        {"410", "TxFreq", "70.5", "TFQ=", "Tx frequency", "70.0000 MHz", "70.5000 MHz"},
        {"710distant", "TPL", "-3", "TPL=", "Tx power level", "- 10.0 dBm", "- 3.0 dBm"},
        {"450Tdistant", "TxFreq", "70.5", "TFQ=", "Tx frequency", "70.0000 MHz", "70.5000 MHz"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.screen + " " + r.box);
        Bench b(ScreenNamed(r.screen));
        ui::Edit* box = b.ConfigBox(r.box);
        ASSERT_NE(box, nullptr);
        b.dialogs.answers = {ui::Answer::Yes};
        ChangesMade().clear();
        const std::size_t from = b.link.sent.size();
        b.Type(*box, r.typed);
        ASSERT_TRUE(b.RunUntil([&] { return !ChangesMade().empty(); }, 100));
        ASSERT_FALSE(b.SentSince(from).empty());
        EXPECT_EQ(b.SentSince(from)[0].substr(0, 4), r.command);
        b.Tick(300);
        ASSERT_EQ(ChangesMade().size(), 1u);
        const ChangeRecord& told = ChangesMade()[0];
        EXPECT_EQ(told.result, ChangeResult::Accepted);
        EXPECT_EQ(told.setting, r.setting);
        EXPECT_EQ(told.from, r.from);
        EXPECT_EQ(told.to, r.to);
        EXPECT_EQ(told.command, b.SentSince(from)[0]);
    }
}

// A value typed and left for a view button at once is not dropped: the change
// goes (asked about first where the screen asks) before the view changes, and
// is recorded; No sends nothing and the box shows the unit's value again.
TEST(SharedBehaviour, AValueLeftForAViewButtonGoesBeforeTheView)
{
    struct Row {
        std::string screen, box, typed, command, before;
        bool asks;
    };
    const Row rows[] = {
        {"ORNA", "UFQ", "6000", "UFQ=", " 5925.0", true},
        {"ZEL", "UAT", "15", "UAT=", " 10.0", true},
        {"switch", "BKH", "20", "BKH=", " 5", false},
        {"710", "TPL", "-3", "TPL=", "- 10.0", false},
        {"450T", "TxFreq", "70.5", "TFQ=", " 70.0000", false},
        {"410", "TxFreq", "70.5", "TFQ=", " 70.0000", false},
        {"710distant", "TPL", "-3", "TPL=", "- 10.0", true},
        {"450Tdistant", "TxFreq", "70.5", "TFQ=", " 70.0000", true},
        {"410distant", "TxFreq", "70.5", "TFQ=", " 70.0000", true},
    };
    for (const auto& r : rows) {
        for (const ui::Answer answer : {ui::Answer::Yes, ui::Answer::No}) {
            if (!r.asks && answer == ui::Answer::No) continue;
            SCOPED_TRACE(r.screen + " " + r.box + (answer == ui::Answer::Yes ? " Yes" : " No"));
            Bench b(ScreenNamed(r.screen));
            ui::Edit* box = b.ConfigBox(r.box);
            ASSERT_NE(box, nullptr);
            ASSERT_EQ(box->Text, r.before);
            b.dialogs.answers = {answer};
            ChangesMade().clear();
            const std::size_t asked = b.dialogs.messages.size();
            const std::size_t from = b.link.sent.size();
            b.Type(*box, r.typed);
            b.screen->OperatorAction();
            b.screen->BtnStatus.OnClick();
            b.Tick(300);
            EXPECT_FALSE(b.screen->ConfigVisible()) << "the view was taken";
            EXPECT_EQ(b.dialogs.messages.size() - asked, r.asks ? 1u : 0u);
            int set = 0;
            for (const auto& c : b.SentSince(from)) set += c.substr(0, 4) == r.command;
            if (answer == ui::Answer::No) {
                EXPECT_EQ(set, 0);
                EXPECT_TRUE(ChangesMade().empty());
                EXPECT_EQ(box->Text, r.before);
                continue;
            }
            EXPECT_EQ(set, 1) << "the typed value went out";
            ASSERT_EQ(ChangesMade().size(), 1u);
            EXPECT_EQ(ChangesMade()[0].result, ChangeResult::Accepted);
            EXPECT_EQ(ChangesMade()[0].command.substr(0, 4), r.command);
        }
    }
}

// A change on the line when the screen is closed is recorded once the close
// gives up its answer: as unanswered, never left out of the record.
TEST(SharedBehaviour, AChangeLeftUnansweredByAClosedScreenIsRecorded)
{
    struct Row {
        std::string screen, box, typed, command;
    };
    const Row rows[] = {
        {"ORNA", "UFQ", "6000", "UFQ="},          {"ZEL", "UAT", "15", "UAT="},
        {"switch", "BKH", "20", "BKH="},          {"710", "TPL", "-3", "TPL="},
        {"450T", "TxFreq", "70.5", "TFQ="},       {"410", "TxFreq", "70.5", "TFQ="},
        {"450Tdistant", "TxFreq", "70.5", "TFQ="}, {"710distant", "TPL", "-3", "TPL="},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.screen + " " + r.box);
        Bench b(ScreenNamed(r.screen));
        ui::Edit* box = b.ConfigBox(r.box);
        ASSERT_NE(box, nullptr);
        b.dialogs.answers = {ui::Answer::Yes};
        b.UnitAnswers(r.command, "");
        ChangesMade().clear();
        const std::size_t from = b.link.sent.size();
        b.Type(*box, r.typed);
        ASSERT_TRUE(b.RunUntil([&] { return b.link.sent.size() > from && b.screen->Busy; }, 40));
        ASSERT_EQ(b.SentSince(from)[0].substr(0, 4), r.command);
        b.screen->OperatorAction();
        b.screen->BtnCloseDetail.OnClick();
        ASSERT_TRUE(b.RunUntil([&] { return b.screen->CloseRequested; }, 100));
        ASSERT_EQ(ChangesMade().size(), 1u);
        EXPECT_EQ(ChangesMade()[0].result, ChangeResult::NoAnswer);
        EXPECT_EQ(ChangesMade()[0].command, b.SentSince(from)[0]);
    }
}

// A second choice in a list that kept the focus (it is not entered again) is
// recorded from what the unit holds after the first, without the items' blank.
TEST(SharedBehaviour, ASecondChoiceInTheSameListIsRecordedFromWhatTheUnitHolds)
{
    struct Row {
        std::string screen, list, held, first, second;
    };
    const Row rows[] = {
        {"ORNA", "AMP", "On", "Off", "On"},
        {"ZEL", "AMP", "On", "Off", "On"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.screen + " " + r.list);
        Bench b(ScreenNamed(r.screen));
        b.ShowConfiguration();
        auto* list = b.Find<ui::ComboBox>(r.list, ui::Kind::ComboBox);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(TrimBlanks(list->Text()), r.held);
        b.dialogs.answers = {ui::Answer::Yes, ui::Answer::Yes};
        ChangesMade().clear();
        b.Pick(*list, " " + r.first);
        ASSERT_TRUE(b.RunUntil([&] { return ChangesMade().size() == 1 && !b.screen->EditInHand(); }, 100));
        // The list keeps the focus: the second choice enters nothing.
        b.screen->OperatorAction();
        list->Select(" " + r.second);
        list->OnChange();
        ASSERT_TRUE(b.RunUntil([&] { return ChangesMade().size() == 2; }, 100));
        EXPECT_EQ(ChangesMade()[0].from, r.held);
        EXPECT_EQ(ChangesMade()[0].to, r.first);
        EXPECT_EQ(ChangesMade()[1].from, r.first) << "the unit held the first choice";
        EXPECT_EQ(ChangesMade()[1].to, r.second);
    }
}

// A choice in a list is recorded from the item the unit held to the one chosen,
// in the list's words: never from the new item to itself.
TEST(SharedBehaviour, AListChangeIsRecordedFromTheItemTheUnitHeldToTheOneChosen)
{
    struct Row {
        std::string screen, list, setting, held, chosen, command;
    };
    const Row rows[] = {
        {"ORNA", "AMP", "Amp On/Off setting", "On", "Off", "AMP=0"},
        {"ZEL", "AMP", "HPA power", "On", "Off", "AMP=0"},
        {"switch", "OPM", "Auto/Manual state", "Automatic Operation", "Manual Operation", "OPM=0"},
        {"710", "TSI", "Tx spectrum", "Normal", "Inverted", "TSI=1"},
        {"710distant", "TSI", "Tx spectrum", "Normal", "Inverted", "TSI=1"},
        {"450T", "RxSpectrum", "Rx spectrum", "Inverted", "Normal", "RSI=0"},
        {"450Tdistant", "TxSpectrum", "Tx spectrum", "Normal", "Inverted", "TSI=1"},
        {"410", "TxSpectrum", "Tx spectrum", "Normal", "Inverted", "TSI=1"},
        {"410distant", "RxSpectrum", "Rx spectrum", "Inverted", "Normal", "RSI=0"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.screen + " " + r.list);
        Bench b(ScreenNamed(r.screen));
        b.ShowConfiguration();
        auto* list = b.Find<ui::ComboBox>(r.list, ui::Kind::ComboBox);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(TrimBlanks(list->Text()), r.held);
        b.dialogs.answers = {ui::Answer::Yes};
        ChangesMade().clear();
        const std::size_t from = b.link.sent.size();
        b.Pick(*list, " " + r.chosen);
        ASSERT_TRUE(b.RunUntil([&] { return !ChangesMade().empty(); }, 100));
        const ChangeRecord& told = ChangesMade()[0];
        EXPECT_EQ(told.setting, r.setting);
        EXPECT_EQ(told.from, r.held);
        EXPECT_EQ(told.to, r.chosen);
        EXPECT_EQ(told.result, ChangeResult::Accepted);
        EXPECT_EQ(told.command, r.command);
        ASSERT_FALSE(b.SentSince(from).empty());
        EXPECT_EQ(b.SentSince(from)[0], r.command);
    }
}

// An open modem screen's status loop hands every quality reading the sampling
// keeps of its model to the sampling, with the unit's own reply.
TEST(SharedBehaviour, EveryQualityReadingOfAModemsStatusLoopIsHandedOnForSampling)
{
    struct Row {
        std::string screen, identity; // as the main window's identification gave it
    };
    const Row rows[] = {{"710", "=1710213100"},        {"450T", "=5450110000"},        {"410", "=0410100000"},
                        {"710distant", "=1710213100"}, {"450Tdistant", "=5450110000"}};
    for (const Row& r : rows) {
        const std::string& name = r.screen;
        SCOPED_TRACE(name);
        const ScreenCase c = ScreenNamed(name);
        const auto model = ModemModelFor(r.identity);
        ASSERT_TRUE(model);
        RepliesHandedOn().clear();
        Bench b(c);
        b.Tick(600);
        const auto& read = RepliesHandedOn();
        for (const QualityQuery& q : QualityQueries(*model)) {
            const std::string mnemonic = std::string(q.command).substr(0, 3);
            if (mnemonic == "MGC") continue; // read by the configuration view, not the status loop
            const auto answer = c.answers.find(q.command);
            ASSERT_NE(answer, c.answers.end()) << q.command;
            const std::pair<std::string, std::string> expected{mnemonic, answer->second};
            EXPECT_NE(std::find(read.begin(), read.end(), expected), read.end()) << mnemonic;
        }
    }
}

// A change the unit refuses or never answers shows the unit's value again at
// once, so a view chosen while its answer is awaited, which cuts the re-read
// short, cannot leave the typed text in the box.
TEST(SharedBehaviour, ARefusedChangeCutShortByAViewShowsTheUnitsValue)
{
    struct Row {
        std::string screen, box, typed, refused, held;
    };
    const Row rows[] = {
        {"ORNA", "CID", "NEW ID", "CID=", "EARTH STATION 1 UPLINK "},
        {"ZEL", "CID", "NEW ID", "CID=", "LAGOS-ACCRA 256K        "},
        {"switch", "SID", "NEW ID", "SID=", "SW1-LAGOS 1:N           "},
        {"switch", "BKH", "20", "BKH=", " 5"},
    };
    for (const auto& r : rows) {
        for (const std::string answer : {"*", ""}) {
            SCOPED_TRACE(r.screen + " " + r.box + " answered \"" + answer + "\"");
            Bench b(ScreenNamed(r.screen));
            ui::Edit* box = b.ConfigBox(r.box);
            ASSERT_NE(box, nullptr);
            ASSERT_EQ(box->Text, r.held);
            b.UnitAnswers(r.refused, answer);
            const std::size_t from = b.link.sent.size();
            b.Type(*box, r.typed);
            ASSERT_TRUE(b.RunUntil([&] { return b.link.sent.size() > from; }, 40));
            ASSERT_TRUE(b.screen->Busy);
            b.screen->OperatorAction();
            b.screen->BtnStatus.OnClick();
            ASSERT_TRUE(b.RunUntil([&] { return !b.screen->Busy; }, 40));
            EXPECT_EQ(box->Text, r.held) << "painted back as soon as the unit has not taken it";
            b.Tick(100);
            b.screen->OperatorAction();
            b.screen->BtnConfig.OnClick();
            b.Tick(100);
            EXPECT_EQ(box->Text, r.held);
        }
    }
}

// The operator answers No to one change after entering another box, whose own
// change was refused while the first was asked: the first box shows what the
// unit holds, not what the other box held when it was entered.
TEST(SharedBehaviour, NoAfterAnotherBoxWasEnteredShowsTheUnitsValue)
{
    struct Row {
        std::string screen;
        std::map<std::string, std::string> answers; // beside the screen's own
        std::string first, firstItem, firstTyped;   // a list's item or a box's text
        std::string second, secondItem, secondTyped;
        std::string held; // what the first control shows after No
    };
    const Row rows[] = {
        {"ORNA", {}, "AMP", " Off", "", "LCW", " 45 %", "", " On"},
        {"ORNA", {}, "UFQ", "", "6000", "REF", "", "200", " 5925.0"},
        {"ORNA", {}, "UFQ", "", "6000", "LCW", " 45 %", "", " 5925.0"},
        {"ZEL", {}, "UMU", " Off", "", "LOK", " On", "", " On"},
        {"ZEL", {}, "UFQ", "", "14300", "REF", "", "200", " 14250.0"},
        {"switch", {{"OPM?", "=0"}}, "BBU", " Backing up", "", "LRS", " Local Mode", "", " Bridging"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.screen + " " + r.first + " then " + r.second);
        ScreenCase c = ScreenNamed(r.screen);
        for (const auto& [command, answer] : r.answers) c.answers[command] = answer;
        Bench b(c);
        b.ShowConfiguration();
        b.dialogs.answerAtOnce = false;
        const auto act = [&b](const std::string& name, const std::string& item, const std::string& typed) {
            if (auto* list = b.Find<ui::ComboBox>(name, ui::Kind::ComboBox)) b.Pick(*list, item);
            else if (ui::Edit* box = b.Box(name)) b.Type(*box, typed);
            else ADD_FAILURE() << "no control " << name;
        };
        const auto shown = [&b](const std::string& name) {
            if (auto* list = b.Find<ui::ComboBox>(name, ui::Kind::ComboBox)) return list->Text();
            ui::Edit* box = b.Box(name);
            return box ? box->Text : std::string();
        };
        ASSERT_EQ(shown(r.first), r.held);
        const std::string secondHeld = shown(r.second);
        const std::size_t from = b.link.sent.size();
        act(r.first, r.firstItem, r.firstTyped);
        act(r.second, r.secondItem, r.secondTyped);
        EXPECT_EQ(shown(r.second), secondHeld) << "one change at a time";
        ASSERT_TRUE(b.RunUntil([&] { return b.dialogs.MessageOpen(); }, 20));
        b.dialogs.answers = {ui::Answer::No};
        b.dialogs.AnswerNext();
        EXPECT_EQ(shown(r.first), r.held) << "put back at once";
        b.Tick(300);
        EXPECT_EQ(shown(r.first), r.held);
        EXPECT_EQ(shown(r.second), secondHeld);
        for (const auto& sent : b.SentSince(from)) EXPECT_NE(At(sent, 4), '=') << "set after No: " << sent;
    }
}

// The unit's clock set with an offset that carries the computer's time over
// midnight, forwards and backwards: the date sent is the day the offset lands
// on, in the order each unit takes it.
TEST(SharedBehaviour, TheClockOffsetCarriesTheDateAcrossMidnight)
{
    struct Row {
        std::string screen, setButton;
        std::string tomorrow, yesterday; // the "DAY=" commands
    };
    const Row rows[] = {
        {"ORNA", "BtnSetTimeDate", "DAY=031524", "DAY=031324"}, // month, day, year
        {"switch", "BtnSetTimeDate", "DAY=150324", "DAY=130324"},
        {"710", "BtnSetModTime", "DAY=150324", "DAY=130324"},
        {"450T", "BtnSetModTime", "DAY=150324", "DAY=130324"},
        {"710distant", "BtnSetModTime", "DAY=150324", "DAY=130324"},
        {"450Tdistant", "BtnSetModTime", "DAY=150324", "DAY=130324"},
        {"410", "BtnSetModTime", "DAY=150324", "DAY=130324"},
        {"410distant", "BtnSetModTime", "DAY=150324", "DAY=130324"},
    };
    struct Setting {
        int hour, minute;
        std::string hours, quarter, time; // time: how "TIM=" begins
    };
    const Setting settings[] = {
        {23, 30, "+2", " 0", "TIM=0130"},   // 01:30 tomorrow
        {0, 10, " 0", "-3/4", "TIM=2325"},  // 23:25 yesterday
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.screen);
        Bench b(ScreenNamed(r.screen));
        b.Tick(600);
        auto* utilities = b.Find<ui::Button>("BtnUtilities", ui::Kind::Button);
        auto* hours = b.Find<ui::ComboBox>("OffsetListBox", ui::Kind::ComboBox);
        auto* quarter = b.Find<ui::ComboBox>("OffsetPart", ui::Kind::ComboBox);
        auto* set = b.Find<ui::Button>(r.setButton, ui::Kind::Button);
        ASSERT_TRUE(utilities && hours && quarter && set);
        b.screen->OperatorAction();
        utilities->OnClick();
        const int reads = b.link.Count("TIM?");
        ASSERT_TRUE(b.RunUntil([&] { return b.link.Count("TIM?") > reads && !b.screen->Busy; }, 200));
        ASSERT_TRUE(set->Enabled);
        for (std::size_t i = 0; i < 2; ++i) {
            const auto& t = settings[i];
            SCOPED_TRACE(t.time);
            b.clock.now = {2024, 3, 14, t.hour, t.minute, 0, 0};
            b.Pick(*hours, t.hours);
            b.Pick(*quarter, t.quarter);
            b.Tick();
            const std::size_t from = b.link.sent.size();
            b.screen->OperatorAction();
            set->OnClick();
            const auto timeSent = [&] {
                for (const auto& c : b.SentSince(from))
                    if (c.rfind("TIM=", 0) == 0) return c;
                return std::string();
            };
            ASSERT_TRUE(b.RunUntil([&] { return !timeSent().empty(); }, 100));
            const auto sent = b.SentSince(from);
            EXPECT_NE(std::find(sent.begin(), sent.end(), i == 0 ? r.tomorrow : r.yesterday), sent.end())
                << ::testing::PrintToString(sent);
            EXPECT_EQ(timeSent().substr(0, 8), t.time);
            ASSERT_TRUE(b.RunUntil([&] { return !b.screen->Busy; }, 40));
            b.Tick(20);
        }
    }
}

// The unit's events are read for a file that cannot be written (its folder
// does not exist): the unit's log is not cleared, nothing else is set, no file
// appears, and the log view says so in red.
TEST(SharedBehaviour, AnUnwritableLogFileKeepsTheUnitsLog)
{
    const std::string none = std::string(15, '0') + ",";
    const std::string ornaNone = "0" + std::string(26, ' ') + ",";
    struct Row {
        std::string screen;
        std::map<std::string, std::string> answers; // besides the healthy unit's
        std::string events;                          // the one batch before the refusal that ends the log
        std::vector<std::string> clicks;             // after the Log view is open, the file given
    };
    const Row rows[] = {
        {"ORNA", {}, "=5" "Power on      101500 031424," + ornaNone + ornaNone + ornaNone + ornaNone,
         {"BtnChooseFilename", "BtnNewDataFile", "BtnReadUnitLog"}},
        {"switch", {}, "=1F32140324101502," + none + none + none + none,
         {"BtnChooseFilename", "BtnNewDataFile", "BtnReadUnitLog"}},
        {"710", {}, "=5" "F12140324101500," "C12140324101600," "I42140324101700," + none + "F57140324101800,",
         {"BtnReadEvLog", "BtnNewDataFile", "BtnReadModemLog"}},
        {"450T", {{"NUE?", "=02"}, {"NUS?", "=001"}}, "=1F12050301140322,",
         {"BtnReadEvLog", "BtnNewDataFile", "BtnReadUnitLog"}},
        {"410", {}, "=2F12050301140322,C12050301140400,",
         {"BtnChooseFilename", "BtnNewDataFile", "BtnReadUnitLog"}},
        {"710distant", {}, "=5" "F12140324101500," "C12140324101600," "I42140324101700," + none + "F57140324101800,",
         {"BtnReadEvLog", "BtnNewDataFile", "BtnReadModemLog"}},
        {"450Tdistant", {{"NUE?", "=02"}, {"NUS?", "=001"}}, "=1F12050301140322,",
         {"BtnReadEvLog", "BtnNewDataFile", "BtnReadUnitLog"}},
        {"410distant", {}, "=2F12050301140322,C12050301140400,",
         {"BtnChooseFilename", "BtnNewDataFile", "BtnReadUnitLog"}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.screen);
        Bench b(ScreenNamed(r.screen));
        for (const auto& [command, answer] : r.answers) b.link.answers[command] = answer;
        const std::string events = r.screen == "ORNA" ? "LNA?" : "RNE?";
        b.link.sequences[events] = {r.events, "*"};
        b.Tick(600);
        auto* view = b.Find<ui::Button>("BtnViewLog", ui::Kind::Button);
        ASSERT_TRUE(view && view->OnClick);
        b.screen->OperatorAction();
        view->OnClick();
        b.Tick(200);
        const std::string path = b.folder.file("no-such-folder/events.txt");
        b.dialogs.files = {path};
        const std::size_t from = b.link.sent.size();
        for (const auto& name : r.clicks) {
            auto* button = b.Find<ui::Button>(name, ui::Kind::Button);
            ASSERT_TRUE(button && button->OnClick) << name;
            b.screen->OperatorAction();
            button->OnClick();
        }
        b.Tick(400);
        const auto sent = b.SentSince(from);
        EXPECT_NE(std::find(sent.begin(), sent.end(), events), sent.end()) << "the events were read";
        for (const auto& c : sent) EXPECT_NE(At(c, 4), '=') << "set with the file unwritten: " << c;
        EXPECT_FALSE(FileExists(path));
        auto* note = b.Find<ui::Label>("Label3", ui::Kind::Label);
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->FontColor, Colours::Red) << note->Caption;
    }
}

// The operator answers No to the question before a change: the box shows its
// old value at once, nothing is set, and the screens that re-read do so.
TEST(SharedBehaviour, NoPutsTheOldValueBackAndSetsNothing)
{
    struct Row {
        std::string screen, box, typed, before, reread; // reread "": nothing is sent
    };
    const Row rows[] = {
        {"ORNA", "UFQ", "6000", " 5925.0", "CCS?"},
        {"ZEL", "UFQ", "14300", " 14250.0", "RCS?"},
        {"710distant", "TFQ", "104", " 70.0000", ""},
        {"450Tdistant", "TxFreq", "70.1", " 70.0000", ""},
        {"410distant", "TxFreq", "70.1", " 70.0000", ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.screen + " " + r.box);
        Bench b(ScreenNamed(r.screen));
        ui::Edit* box = b.ConfigBox(r.box);
        ASSERT_NE(box, nullptr);
        ASSERT_EQ(box->Text, r.before);
        b.dialogs.answers = {ui::Answer::No};
        const std::size_t asked = b.dialogs.messages.size();
        const std::size_t from = b.link.sent.size();
        ChangesMade().clear();
        b.Type(*box, r.typed);
        ASSERT_TRUE(b.RunUntil([&] { return b.dialogs.messages.size() > asked && !b.dialogs.MessageOpen(); }, 20));
        EXPECT_EQ(box->Text, r.before) << "put back at once";
        EXPECT_EQ(b.screen->Instruction.Caption, "Edit of parameter has been replaced with previous value");
        b.Tick(300);
        const auto sent = b.SentSince(from);
        for (const auto& c : sent) EXPECT_NE(At(c, 4), '=') << "set after No: " << c;
        EXPECT_TRUE(ChangesMade().empty()) << "nothing was changed: " << ChangesMade().front().setting;
        if (r.reread.empty()) {
            EXPECT_TRUE(sent.empty());
        } else {
            ASSERT_FALSE(sent.empty());
            EXPECT_EQ(sent[0], r.reread);
        }
        EXPECT_EQ(box->Text, r.before);
    }
}

// The same for a list: the item chosen before comes back.
TEST(SharedBehaviour, NoPutsTheOldItemBackAndSetsNothing)
{
    struct Row {
        std::string screen, list;
        int index;
        std::string before, reread; // reread "": nothing is sent
    };
    const Row rows[] = {
        {"ORNA", "AMP", 0, " On", "CCS?"},
        {"ZEL", "AMP", 0, " On", "CLS?"},
        {"710distant", "TVL1", 6, " -2", ""},
        {"450Tdistant", "TxSpectrum", 1, " Normal", ""}, // " Inverted" offered
        {"410distant", "TxSpectrum", 1, " Normal", ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.screen + " " + r.list);
        Bench b(ScreenNamed(r.screen));
        b.ShowConfiguration();
        auto* list = b.Find<ui::ComboBox>(r.list, ui::Kind::ComboBox);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->Text(), r.before);
        b.dialogs.answers = {ui::Answer::No};
        const std::size_t asked = b.dialogs.messages.size();
        const std::size_t from = b.link.sent.size();
        b.screen->OperatorAction();
        if (list->OnEnter) list->OnEnter();
        list->ItemIndex = r.index;
        if (list->OnChange) list->OnChange();
        ASSERT_TRUE(b.RunUntil([&] { return b.dialogs.messages.size() > asked && !b.dialogs.MessageOpen(); }, 20));
        EXPECT_EQ(list->Text(), r.before) << "put back at once";
        EXPECT_EQ(b.screen->Instruction.Caption, "Edit of parameter has been replaced with previous value");
        b.Tick(300);
        const auto sent = b.SentSince(from);
        for (const auto& c : sent) EXPECT_NE(At(c, 4), '=') << "set after No: " << c;
        if (r.reread.empty()) {
            EXPECT_TRUE(sent.empty());
        } else {
            ASSERT_FALSE(sent.empty());
            EXPECT_EQ(sent[0], r.reread);
        }
        EXPECT_EQ(list->Text(), r.before);
    }
}

// The same for a mask at a distant unit: the tick comes back to what the unit
// holds, and no mask text is sent, then or with the next mask change.
TEST(SharedBehaviour, NoLeavesTheMaskAsTheUnitHoldsIt)
{
    struct Row {
        std::string screen, box;
        bool held;          // the unit's mask as the fixture's configuration gives it
        std::string second; // a mask answered Yes afterwards
        std::string sent;   // the mask text that then goes out
    };
    const Row rows[] = {
        // 710 masks 86-91 "100011": Tx AIS, Rx AGC, Eb/No masked.
        {"710distant", "MaskRxAGC", true, "MaskBuffer", "MSK=101011"},
        // 450T masks 61-65 "00100": Buffer masked.
        {"450Tdistant", "MaskTxAIS", false, "MaskRxAIS", "MSK=00110"},
        // 410 masks 57-61 "10000": Tx AIS masked.
        {"410distant", "MaskTxAIS", true, "MaskRxAIS", "MSK=10010"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.screen + " " + r.box);
        Bench b(ScreenNamed(r.screen));
        b.ShowConfiguration();
        auto* box = b.Find<ui::CheckBox>(r.box, ui::Kind::CheckBox);
        auto* second = b.Find<ui::CheckBox>(r.second, ui::Kind::CheckBox);
        ASSERT_TRUE(box && second && box->OnClick && second->OnClick);
        ASSERT_EQ(box->Checked, r.held);
        b.dialogs.answers = {ui::Answer::No};
        std::size_t asked = b.dialogs.messages.size();
        const std::size_t from = b.link.sent.size();
        b.screen->OperatorAction();
        box->Checked = !r.held;
        box->OnClick();
        ASSERT_TRUE(b.RunUntil([&] { return b.dialogs.messages.size() > asked && !b.dialogs.MessageOpen(); }, 20));
        b.Tick(100);
        EXPECT_EQ(box->Checked, r.held) << "put back to what the unit holds";
        for (const auto& c : b.SentSince(from)) EXPECT_NE(c.substr(0, 4), "MSK=") << "set after No: " << c;
        // The next mask change carries the unit's own tick for the first box.
        b.dialogs.answers = {ui::Answer::Yes};
        asked = b.dialogs.messages.size();
        b.screen->OperatorAction();
        second->Checked = !second->Checked;
        second->OnClick();
        ASSERT_TRUE(b.RunUntil([&] { return b.dialogs.messages.size() > asked && !b.dialogs.MessageOpen(); }, 20));
        b.Tick(100);
        std::vector<std::string> masks;
        for (const auto& c : b.SentSince(from))
            if (c.substr(0, 4) == "MSK=") masks.push_back(c);
        EXPECT_EQ(masks, std::vector<std::string>{r.sent});
    }
}

} // namespace
} // namespace kestro::test

namespace kestro::test {
namespace {

// The frame's last line says what the site tells of the rest of the station,
// red where it says so, and is asked again once a second; a screen whose site
// tells nothing has no such line.
TEST(SharedBehaviour, TheFramesLastLineSaysHowTheRestOfTheStationIsWatched)
{
    StationNews news{"Modem 1 of link 3 shown \u2014 the rest of the station last polled 45 s ago", false,
                     "Active alarms: 0, unacknowledged: 0", false};
    UnitSite site = EverySite("1710213100", 3);
    site.stationNews = [&news] { return news; };
    Bench b(MakeScreenCase<TDetail710>("710", M710Answers(), "Modem 1, Local end", "0001", site));
    b.Tick();
    EXPECT_EQ(b.screen->LblWatched.Caption, news.watched);
    EXPECT_EQ(b.screen->LblWatched.FontColor, Colours::Default);
    EXPECT_EQ(b.screen->LblStationAlarms.Caption, news.alarms);
    news = {"Modem 1 of link 3 shown \u2014 the rest of the station last polled 1 min 20 s ago", true,
            "Active alarms: 1, unacknowledged: 1", true};
    b.Tick(20);
    EXPECT_EQ(b.screen->LblWatched.Caption, news.watched);
    EXPECT_EQ(b.screen->LblWatched.FontColor, Colours::Red) << "the rest not covered for over a minute";
    EXPECT_EQ(b.screen->LblStationAlarms.Caption, news.alarms);
    EXPECT_EQ(b.screen->LblStationAlarms.FontColor, Colours::Red) << "an alarm came in meanwhile";

    Bench plain(ScreenNamed("710"));
    EXPECT_EQ(plain.screen->Find("LblWatched"), nullptr);
}

// A unit whose readings are kept gets a "Trend" button in the screen's foot, shown
// with the status view only, which asks for the unit's trend; a screen whose
// site offers none has no such button at all.
TEST(SharedBehaviour, TheTrendButtonStandsWithTheStatusViewAndAsksForTheUnitsTrend)
{
    int asked = 0;
    const auto offered = [&asked](UnitSite site) {
        site.showTrend = [&asked] { ++asked; };
        return site;
    };
    const ScreenCase cases[] = {
        MakeScreenCase<TDetail710>("710", M710Answers(), "Modem 1, Local end", "0001", offered(EverySite("1710213100", 3))),
        MakeScreenCase<TDetail450T>("450T", Answers450(), "Modem 1, Local end", "0001",
                                    offered(EverySite("5450110000", 1))),
        MakeScreenCase<TDetailModem>("410", Answers410(), "Modem 1, Local end", "0001", offered(EverySite())),
        MakeScreenCase<TDetailOrna>("ORNA", OrnaAnswers(), "Transceiver 1, Local", "0007", offered(EverySite())),
    };
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(c.name);
        {
            Bench plain(ScreenNamed(c.name));
            EXPECT_EQ(plain.screen->Find("BtnTrend"), nullptr) << "no trend offered, no button";
        }
        asked = 0;
        Bench b(c);
        const auto layout = b.screen->Layout();
        EXPECT_TRUE(std::any_of(layout.begin(), layout.end(), [](const ui::Place& p) { return p.control == "BtnTrend"; }));
        b.Tick(600);
        EXPECT_TRUE(b.screen->BtnTrend.Visible) << "beside the status view";
        b.screen->BtnTrend.OnClick();
        EXPECT_EQ(asked, 1);
        b.ShowConfiguration();
        EXPECT_FALSE(b.screen->BtnTrend.Visible) << "not with the settings";
        b.screen->BtnStatus.OnClick();
        b.Tick(600);
        EXPECT_TRUE(b.screen->BtnTrend.Visible) << "back with the status view";
    }
}

} // namespace
} // namespace kestro::test

namespace kestro::test {
namespace {

// Configure pressed again with the panel shown starts a full re-read; a change
// made while it runs takes the line over. Once the change is read back (after
// its pause, when refused) the screen is idle, and its re-read must be over with it: a screen that still
// thinks it is re-reading never lends the line to the rest of the station.
TEST(ReReadWithAChange, EndsWhenTheChangeIsReadBack)
{
    struct Case {
        std::string screen, list;
        int item;
        int idleStep;
    };
    const Case cases[] = {
        {"ZEL", "AGC", 1, TDetailZel::ConfigWait},
        {"ZEL", "LOK", 1, TDetailZel::ConfigWait}, // read back alone, the rest of the read left out
        {"ORNA", "AMP", 0, TDetailOrna::ConfigWait},
        {"switch", "SAM", 2, TDetailSwitch::ConfigWait},
    };
    for (const Case& c : cases)
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(c.screen + (refused ? ", refused" : ", accepted"));
        Bench b(ScreenNamed(c.screen));
        // A refusal is paused after and read back before the view idles again.
        if (refused) b.UnitAnswers(c.list + "=", "*");
        b.ShowConfiguration();
        ASSERT_FALSE(b.screen->ReRead);
        b.screen->BtnConfig.OnClick();
        ASSERT_TRUE(b.RunUntil([&] { return b.screen->ReRead && b.screen->Busy; }, 20));
        auto* list = b.Find<ui::ComboBox>(c.list, ui::Kind::ComboBox);
        ASSERT_NE(list, nullptr) << c.list;
        b.screen->OperatorAction();
        if (list->OnEnter) list->OnEnter();
        list->ItemIndex = c.item;
        if (list->OnChange) list->OnChange();
        const std::size_t before = b.link.Commands().size();
        ASSERT_TRUE(b.RunUntil(
            [&] {
                const auto sent = b.SentSince(before);
                return std::any_of(sent.begin(), sent.end(), [&](const std::string& s) { return Contains(s, c.list + "="); });
            },
            200))
            << "the change goes out";
        ASSERT_TRUE(b.RunUntil([&] { return b.screen->Step == c.idleStep && !b.screen->Busy; }, 600));
        b.Tick(60);
        EXPECT_FALSE(b.screen->ReRead) << "the re-read taken over by the change never ended";
        EXPECT_EQ(b.screen->Step, c.idleStep);
    }
}

} // namespace
} // namespace kestro::test
