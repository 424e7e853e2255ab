// The configuration memories every modem screen runs alike, one row per model:
// a query that times out is told while it is asked again, and a load the unit
// refuses or leaves unanswered is reported in the model's words.
#include <gtest/gtest.h>

#include <string>

#include "tests/screens/screen_bench.h"

namespace kestro::test {
namespace {

struct MemoryBench : Bench {
    explicit MemoryBench(const std::string& model) : Bench(ScreenNamed(model)) {}

    ui::Label& Line(const std::string& name) { return *Find<ui::Label>(name, ui::Kind::Label); }
    ui::Button& Button(const std::string& name) { return *Find<ui::Button>(name, ui::Kind::Button); }

    // The Utilities view open, location `n` chosen and `button` pressed.
    void Press(const std::string& button, int n)
    {
        Tick(600);
        Button("BtnUtilities").OnClick();
        Tick(100);
        Find<ui::ComboBox>("MemConfigListBox", ui::Kind::ComboBox)->ItemIndex = n;
        Button(button).OnClick();
    }
};

TEST(ModemMemories, AQueryThatTimesOutIsToldWhileItIsAskedAgain)
{
    const struct {
        const char* model;
        const char* query; // of location 5
        const char* notice;
    } rows[] = {
        {"710", "MGC?5", "Communications were timed out, check system set-up"},
        {"450T", "CST?5", "Communications were timed out, check system set-up"},
        {"410", "CST?5", "Communications were timed out, check system"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.model);
        MemoryBench b(r.model);
        b.Tick(600);
        b.link.answers.erase(std::string(r.query, 4)); // the 710's configuration read is over
        b.Press("BtnLoadMem", 5);
        ASSERT_TRUE(b.RunUntil([&] { return !b.Line("Label90").Caption.empty(); }, 100));
        // The first time-out: asked again, and the operator is told meanwhile.
        EXPECT_EQ(b.link.Count(r.query), 1);
        EXPECT_EQ(b.screen->StateName, "LOADSTMEM");
        EXPECT_EQ(b.Line("Label90").Caption, "No comms");
        EXPECT_EQ(b.Line("Label90").FontColor, Colours::Red);
        EXPECT_EQ(b.Line("Label54").Caption, r.notice);
        ASSERT_TRUE(b.RunUntil([&] { return b.screen->StateName == "UTILITIES"; }, 200));
        EXPECT_EQ(b.link.Count(r.query), 3);
        EXPECT_EQ(b.Line("Label90").Caption, "No comms");
    }
}

TEST(ModemMemories, ALoadTheUnitRefusesOrLeavesUnansweredIsReported)
{
    const struct {
        const char* model;
        const char* query; // of location 1
        const char* answer; // to "CLD=1"; "": none
        const char* shown;
    } rows[] = {
        {"710", "MGC?1", "*", "Problem with memory load: Not permitted"},
        {"710", "MGC?1", "", "Problem with memory load: No comms"},
        {"710", "MGC?1", "?", "Problem with memory load."},
        {"450T", "CST?1", "*", "Problem with memory load: Not permitted"},
        {"450T", "CST?1", "", "Problem with memory load: No comms"},
        {"410", "CST?1", "*", "Problem! Is the Modem in Remote mode?"},
        {"410", "CST?1", "", "Problem with memory load: No comms"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.model) + " answering \"" + r.answer + "\"");
        MemoryBench b(r.model);
        b.link.answers[r.query] = b.link.answers.at("MGC?"); // the location holds what the unit runs
        b.UnitAnswers("CLD=1", r.answer);
        b.Press("BtnLoadMem", 1);
        ASSERT_TRUE(b.RunUntil([&] { return b.Button("BtnProceedLoad").Visible; }, 100));
        b.Button("BtnProceedLoad").OnClick();
        ASSERT_TRUE(b.RunUntil([&] { return b.screen->StateName == "UTILITIES"; }, 200));
        EXPECT_EQ(b.link.Count("CLD=1"), 1);
        EXPECT_EQ(b.Line("Label90").Caption, r.shown);
        EXPECT_EQ(b.Line("Label90").FontColor, Colours::Red);
    }
}

// The screen closed while the unit loads a memory: the close waits for the
// load's answer, and the load is recorded as the unit answered it.
TEST(ModemMemories, ALoadAnsweredAfterTheScreenWasClosedIsRecorded)
{
    for (const auto& [model, query] :
         {std::pair{"710", "MGC?1"}, std::pair{"450T", "CST?1"}, std::pair{"410", "CST?1"}}) {
        SCOPED_TRACE(model);
        MemoryBench b(model);
        b.link.answers[query] = b.link.answers.at("MGC?");
        b.UnitAnswers("CLD=1", "=");
        b.Press("BtnLoadMem", 1);
        ASSERT_TRUE(b.RunUntil([&] { return b.Button("BtnProceedLoad").Visible; }, 100));
        ChangesMade().clear();
        b.Button("BtnProceedLoad").OnClick();
        ASSERT_TRUE(b.RunUntil([&] { return b.link.Count("CLD=1") == 1; }, 20));
        b.Tick(2);
        b.screen->OperatorAction();
        b.screen->BtnCloseDetail.OnClick();
        ASSERT_TRUE(b.RunUntil([&] { return b.screen->CloseRequested; }, 300));
        ASSERT_EQ(ChangesMade().size(), 1u);
        EXPECT_EQ(ChangesMade()[0].setting, "Configuration loaded from memory");
        EXPECT_EQ(ChangesMade()[0].result, ChangeResult::Accepted);
        EXPECT_EQ(b.link.Count("CLD=1"), 1);
    }
}

} // namespace
} // namespace kestro::test
