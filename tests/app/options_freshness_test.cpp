// The Options dialog and the main window's use of what it saves; how the
// operator is told what is shown while the polling is narrowed, and how fresh
// the rest of the station is.
#include "tests/app/main_window_fixture.h"

#include <sys/stat.h>

#include "app/options_dialog.h"

namespace kestro {
namespace {

using test::MainWindowTest;

// The file holds a Polling key and an unknown Site section but no LineSpeed key, so LineSpeed
// starts unchecked and KeepWatching checked; the Site key is there to show that saving rewrites
// the file without dropping keys the dialog has no control for.
TEST(OptionsDialog, ShowsTheFileSavesTheChoiceAndKeepsTheRest)
{
    test::TempFolder folder;
    folder.write("Kestro.ini", "[Polling]\nKeepWatching=true\n[Site]\nName=North\n");
    TOptionsDialog dialog;
    Options saved;
    int savedCount = 0;
    dialog.OnSaved = [&](const Options& o) {
        saved = o;
        ++savedCount;
    };
    // FormActivate is what loads the file into the check boxes, so every dialog here calls it
    // before its fields are read or changed.
    dialog.FormActivate();
    EXPECT_FALSE(dialog.ChkLineSpeed.Checked);
    EXPECT_TRUE(dialog.ChkKeepWatching.Checked);
    EXPECT_EQ(dialog.LblProblem.Caption, "");

    dialog.ChkLineSpeed.Checked = true;
    // OK both reports the options through OnSaved and writes them to the file; the file is read
    // back below so the test does not rest on the callback alone.
    dialog.BtnOKClick();
    EXPECT_TRUE(dialog.CloseRequested);
    EXPECT_EQ(dialog.Result, ui::ModalResult::OK);
    EXPECT_EQ(savedCount, 1);
    EXPECT_TRUE(saved.Polling.LineSpeed);
    const Options read = ReadOptions().options;
    EXPECT_TRUE(read.Polling.LineSpeed);
    EXPECT_TRUE(read.Polling.KeepWatching);
    EXPECT_NE(folder.read("Kestro.ini").find("Name=North"), std::string::npos) << "a key the dialog does not know is kept";

    // Cancel saves nothing.
    TOptionsDialog again;
    // A fresh dialog reads the file saved by the first one, which is why LineSpeed now shows
    // checked.
    again.FormActivate();
    EXPECT_TRUE(again.ChkLineSpeed.Checked);
    again.ChkLineSpeed.Checked = false;
    again.BtnCancelClick();
    EXPECT_EQ(again.Result, ui::ModalResult::Cancel);
    // After Cancel the file still holds the value the first dialog saved.
    EXPECT_TRUE(ReadOptions().options.Polling.LineSpeed);
}

// With no options file at all, sampling is off and the figures show their defaults, 5 and 400.
TEST(OptionsDialog, TrendsSamplingIsChosenAndItsFiguresChecked)
{
    test::TempFolder folder;
    TOptionsDialog dialog;
    Options saved;
    dialog.OnSaved = [&](const Options& o) { saved = o; };
    dialog.FormActivate();
    EXPECT_FALSE(dialog.ChkSample.Checked);
    EXPECT_EQ(dialog.EdtInterval.Text, "5");
    EXPECT_EQ(dialog.EdtRetention.Text, "400");

    dialog.ChkSample.Checked = true;
    // The rejected intervals are zero, one above the top of the range, a word, an empty field and
    // two numbers split by a blank; each keeps the dialog open and sends the focus back to the
    // interval field.
    for (const char* wrong : {"0", "61", "five", "", "1 5"}) {
        SCOPED_TRACE(wrong);
        dialog.EdtInterval.Text = wrong;
        dialog.BtnOKClick();
        EXPECT_FALSE(dialog.CloseRequested);
        EXPECT_EQ(dialog.LblProblem.Caption, "The sampling interval must be a whole number from 1 to 60.");
        EXPECT_EQ(dialog.FocusBack, &dialog.EdtInterval);
        EXPECT_FALSE(ReadOptions().options.Trends.Sample) << "nothing is written while a figure is wrong";
    }
    // Blanks around a number are accepted; the saved Trends reads as sampling on, interval 10,
    // retention 90.
    dialog.EdtInterval.Text = " 10 ";
    dialog.EdtRetention.Text = "90";
    dialog.BtnOKClick();
    EXPECT_TRUE(dialog.CloseRequested);
    EXPECT_EQ(saved.Trends, (TrendsOptions{true, 10, 90}));
    EXPECT_EQ(ReadOptions().options.Trends, (TrendsOptions{true, 10, 90}));
}

TEST(OptionsDialog, AFileThatCannotBeWrittenKeepsTheDialogOpenAndSaysWhy)
{
    test::TempFolder folder;
    TOptionsDialog dialog;
    bool saved = false;
    dialog.OnSaved = [&](const Options&) { saved = true; };
    dialog.FormActivate();
    // A directory standing at the file's path makes the write fail whatever the process's rights.
    ASSERT_EQ(::mkdir(folder.file("Kestro.ini").c_str(), 0755), 0); // root can write anywhere else
    dialog.ChkLineSpeed.Checked = true;
    dialog.BtnOKClick();
    EXPECT_FALSE(dialog.CloseRequested);
    EXPECT_FALSE(saved);
    // The message quotes the full path of the file that could not be written.
    EXPECT_EQ(dialog.LblProblem.Caption, "Writing the options file \"" + folder.file("Kestro.ini") + "\" failed.");
    // The check box keeps the operator's choice, so pressing OK again after the cause is cleared
    // can still save it.
    EXPECT_TRUE(dialog.ChkLineSpeed.Checked) << "the choice stays in hand";
}

TEST_F(MainWindowTest, TheOptionsButtonOpensTheDialogAndWhatItSavesTakesEffect)
{
    ASSERT_FALSE(top->Poll.LineSpeed);
    // The scripted dialogs record each modal screen shown, so the last one must be the window's
    // own Options dialog.
    top->BtnOptionsClick();
    ASSERT_FALSE(dialogs.modalScreens.empty());
    EXPECT_EQ(dialogs.modalScreens.back(), &top->OptionsDialog);
    top->OptionsDialog.ChkLineSpeed.Checked = true;
    top->OptionsDialog.ChkConfirmEveryChange.Checked = true;
    top->OptionsDialog.ChkKeepWatching.Checked = true;
    // OK applies the saved options to the window's poller at once, with no restart.
    top->OptionsDialog.BtnOKClick();
    EXPECT_TRUE(top->Poll.LineSpeed);
    EXPECT_TRUE(top->Poll.ConfirmEveryChange) << "the next detail screen asks before every change";
    EXPECT_TRUE(top->Poll.KeepWatching);

    // At start: what the file says, and a file that cannot be read is said once.
    folder.write("Kestro.ini", "[Polling]\nLineSpeed=maybe\n");
    const std::size_t before = dialogs.messages.size();
    // ApplyOptions takes the whole read result, options and problems together, and shows exactly
    // one message for the bad key.
    top->ApplyOptions(ReadOptions());
    EXPECT_FALSE(top->Poll.LineSpeed);
    ASSERT_EQ(dialogs.messages.size(), before + 1);
    EXPECT_EQ(dialogs.messages.back().title, "Options");
    // Unlike the write failure, this message names the file without its folder.
    EXPECT_EQ(dialogs.messages.back().text, "In \"Kestro.ini\", Polling/LineSpeed is neither true nor false; it is off.");
}

TEST_F(MainWindowTest, TheStatusLineSaysWhichLinkIsShownAndHowOldTheRestIs)
{
    // Records 1 and 5 are the local ends of links 1 and 3, which is why double-clicking record 5
    // shows Link 3.
    top->Table[1].Modem1Addr = "0001";
    top->Table[5].Modem1Addr = "0005";
    Modem("0001", "=000000");
    Modem("0005", "=000000");
    Start();
    Tick(10);
    EXPECT_EQ(top->LblWatched.Caption, "") << "the summary polls the whole station";

    top->LocalDblClick(5);
    // The loop gives the switch from summary to one link at most ten ticks.
    for (int i = 0; i < 10 && top->Poll.State != PollState::OneLink; ++i) Tick(); // left the summary now
    ASSERT_EQ(top->Poll.State, PollState::OneLink);
    struct Step {
        int ticks; // further ticks of 50 ms
        const char* age;
        Colour colour;
    };
    // The ticks add up: 900 ticks of 50 ms is 45 s, 300 more make 60 s, 400 more make 80 s; the
    // label turns red somewhere between one minute and one minute twenty.
    const Step steps[] = {{900, "45 s", Colours::Default},
                          {300, "1 min", Colours::Default},
                          {400, "1 min 20 s", Colours::Red}};
    for (const Step& s : steps) {
        Tick(s.ticks);
        EXPECT_EQ(top->LblWatched.Caption, std::string("Link 3 shown \u2014 the rest of the station last polled ") + s.age + " ago");
        EXPECT_EQ(top->LblWatched.FontColor, s.colour) << s.age;
    }

    // Closing the link view returns to the summary, which polls the whole station again, so the
    // label empties.
    top->BtnCloseLinkClick();
    for (int i = 0; i < 10 && top->Poll.State != PollState::Summary; ++i) Tick();
    ASSERT_EQ(top->Poll.State, PollState::Summary);
    EXPECT_EQ(top->LblWatched.Caption, "");
}

TEST_F(MainWindowTest, IconTooltipsListTheUnitsAndAnEndNotAskedLatelyIsMarkedNotRecoloured)
{
    top->Table[1].Modem1Addr = "0001";
    top->Table[1].Trans1Addr = "0003";
    top->Table[5].Modem1Addr = "0005";
    Modem("0001", "=100000"); // unit fault 1: "PSU fault, 5V"
    Transceiver("0003", "=0");
    Modem("0005", "=000000");
    Start();
    // Three units answer, then the round starts over at record 1.
    TickUntilSent(4); // a round, and record 1 asked again
    Tick(3);
    const std::string hint = top->Local[0].Hint;
    // rfind with position 0 checks that the tooltip starts with the modem's line; the
    // transceiver's line follows after a newline.
    EXPECT_EQ(hint.rfind("Modem 1 0001: fault, last answer 12:00:30 (0 s ago): PSU fault, 5V\n", 0), 0u) << hint;
    EXPECT_NE(hint.find("\nTransceiver 1 0003: no fault, last answer 12:00:30 (0 s ago)"), std::string::npos) << hint;
    EXPECT_EQ(top->Local[2].Hint, "Modem 1 0005: no fault, last answer 12:00:30 (0 s ago)");
    // Local[1] stands for link 2's local end, which has no addresses.
    EXPECT_EQ(top->Local[1].Hint, "") << "a link without units lists none";

    // The operator looks at link 3 for over a minute: link 1 is not asked meanwhile.
    top->LocalDblClick(5);
    for (int i = 0; i < 10 && top->Poll.State != PollState::OneLink; ++i) Tick();
    // 1220 ticks of 50 ms is 61 s, just past a minute without link 1 being asked.
    Tick(1220);
    // Staleness is shown by the label's mark, not by changing the icon's colour.
    EXPECT_EQ(top->LocLbl[0].Caption, TTopModule::StaleMark);
    EXPECT_EQ(top->Local[0].Color, Colours::Red) << "the colour stays what the last poll found";
    EXPECT_NE(top->Local[0].Hint.find("; not asked lately"), std::string::npos);
    EXPECT_NE(top->LocLbl[2].Caption, TTopModule::StaleMark) << "the link shown is asked all along";
    // Lblmod1L belongs to the one-link view, whose modem keeps answering, so its last answer is
    // about a minute after the start.
    EXPECT_EQ(top->Lblmod1L.Hint.rfind("Modem 1 0005: no fault, last answer 12:01:3", 0), 0u) << top->Lblmod1L.Hint;

    top->BtnCloseLinkClick();
    for (int i = 0; i < 10 && top->Poll.State != PollState::Summary; ++i) Tick();
    // Six summary ticks are enough to ask record 1 again, which clears the mark and the tooltip
    // note.
    Tick(6);
    EXPECT_NE(top->LocLbl[0].Caption, TTopModule::StaleMark);
    EXPECT_EQ(top->Local[0].Hint.find("not asked lately"), std::string::npos);
}

TEST_F(MainWindowTest, AUnitsScreenNarrowsThePollingToThatUnitUntilItCloses)
{
    // The watcher only records each scope it is told of, in order.
    struct Scopes : IPollWatcher {
        std::vector<PollScope> told;
        void ScopeChanged(PollScope s) override { told.push_back(s); }
    } scopes;
    top->Watchers.push_back(&scopes);
    top->Table[41].Modem1Addr = "4100";
    Modem("4100", "=0000000000000");
    Start();
    Tick(6);
    // Record 41 holds the switch, whose fourteen-character fault reply matches the one scripted
    // for 4100.
    top->SwitchDblClick(1);
    for (int i = 0; i < 20 && !top->DetailScreen(); ++i) Tick();
    ASSERT_TRUE(top->DetailScreen());
    // The window's tick rests meanwhile; the watchers heard at once, and the time runs.
    EXPECT_EQ(scopes.told, std::vector<PollScope>{PollScope::Unit});
    // The clock is moved without any tick, so NarrowedSeconds must come from the clock: 90000 ms
    // reads as 90 s.
    clock.Advance(90000);
    EXPECT_EQ(top->Poll.NarrowedSeconds(), 90);
    // Closing the detail screen ends the narrowing; the ticks after it bring the poller back to
    // the summary and the station scope.
    dialogs.CloseModal(ui::ModalResult::OK);
    for (int i = 0; i < 5 && top->Poll.State != PollState::Summary; ++i) Tick();
    Tick();
    EXPECT_EQ(scopes.told, (std::vector<PollScope>{PollScope::Unit, PollScope::Station}));
    EXPECT_EQ(top->Poll.NarrowedSeconds(), 0);
    // The watcher is a local object, so it is taken off the list before it is destroyed.
    top->Watchers.clear();
}

} // namespace
} // namespace kestro
