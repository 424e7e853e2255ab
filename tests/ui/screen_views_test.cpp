// The checks every window is walked with: the views found from a layout, and
// the Alt keys of the buttons shown together.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/screen_views.h"

namespace kestro::test {
namespace {

// Two views taking turns in one cell, a frame beside them, a group whose keys come first.
struct Form : ui::Screen {
    Form()
    {
        KCONTROL(ViewA);
        KCONTROL(ViewB);
        KCONTROL(Frame);
        KCONTROL(First);
        KCONTROL(BtnA);
        KCONTROL(BtnB);
        KCONTROL(BtnFrame);
        KCONTROL(BtnFirst);
        KCONTROL(BtnRow1);
        KCONTROL(BtnRow2);
        KCONTROL(Notice);
        First.MnemonicsFirst = true;
    }
    std::vector<ui::Place> Layout() const override
    {
        return {{"ViewA", "", 0, 0},        {"ViewB", "", 0, 0},      {"Frame", "", 0, 1},
                {"First", "", 1, 0},        {"BtnA", "ViewA", 0, 0},  {"BtnB", "ViewB", 0, 0},
                {"BtnFrame", "Frame", 0, 0}, {"Notice", "Frame", 1, 0}, {"BtnFirst", "First", 0, 0},
                {"BtnRow1", "ViewA", 1, 0}, {"BtnRow2", "ViewA", 1, 1}};
    }
    ui::GroupBox ViewA, ViewB, Frame, First;
    ui::Button BtnA, BtnB, BtnFrame, BtnFirst, BtnRow1, BtnRow2;
    ui::Label Notice;
};

TEST(ScreenViews, ViewsAreTheBoxesThatShareACellAndTheRestMayShowWithAny)
{
    Form f;
    const auto views = ViewsOf(f);
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views[0].name, "ViewA");
    EXPECT_EQ(views[1].name, "ViewB");

    f.ViewA.Visible = false;
    f.BtnA.Visible = false;    // hidden by the screen within its view: stays hidden
    f.Notice.Visible = false;  // a notice outside the views: may come up with any view
    ShowView(f, views[0]);
    EXPECT_TRUE(f.ViewA.Visible);
    EXPECT_FALSE(f.ViewB.Visible);
    EXPECT_FALSE(f.BtnA.Visible);
    EXPECT_TRUE(f.Notice.Visible);
}

TEST(ScreenViews, ButtonsShownTogetherNeedTheirOwnAltKeys)
{
    struct Case {
        const char *a, *b, *frame, *first, *row;
        std::vector<std::string> problems;
    };
    const Case cases[] = {
        {"&Go", "&Go", "&Help", "&Start", "Edit", {}},  // the same key in two views does not clash
        {"&Go", "", "&Get", "&Start", "Edit", {"Alt+G is on BtnA \"&Go\" BtnFrame \"&Get\""}},
        {"Go", "", "&Help", "&Start", "Edit", {"BtnA \"Go\" has no Alt key"}},
        {"&Go", "", "&Help", "&Help", "Edit", {}},      // the group whose keys come first takes it
        {"Fish && &Chips", "", "&Cancel", "&Start", "Edit", {"Alt+C is on BtnA \"Fish && &Chips\" BtnFrame \"&Cancel\""}},
        {"Fish &&Chips", "", "&Help", "&Start", "Edit", {"BtnA \"Fish &&Chips\" has no Alt key"}},
        // The system's own captions clash like any others: one key must not serve two buttons.
        {"Read &Status", "", "&Send Message", "&Go", "Edit", {"Alt+S is on BtnA \"Read &Status\" BtnFrame \"&Send Message\""}},
    };
    for (const auto& c : cases) {
        Form f;
        f.BtnA.Caption = c.a;
        f.BtnB.Caption = c.b;
        f.BtnFrame.Caption = c.frame;
        f.BtnFirst.Caption = c.first;
        f.BtnRow1.Caption = f.BtnRow2.Caption = c.row; // a numbered row alike: reached with Tab
        ShowView(f, ViewsOf(f)[0]);
        EXPECT_EQ(MnemonicProblems(f), c.problems) << c.a << " / " << c.frame;
    }
}

} // namespace
} // namespace kestro::test
