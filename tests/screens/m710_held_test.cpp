// The 710's Configuration view against what the unit holds: a value typed
// into a box is sent or refused aloud, never kept silently; a command that
// carries several settings carries only the one changed beside what the unit
// holds; a list shows only what the unit took; and the record of each change
// says what the unit held and what went out.
#include <algorithm>

#include "tests/screens/m710_fixture.h"

namespace kestro::test {
namespace {

using M710AsHeld = M710Fixture;

// The operator leaves one box with Tab and lands in the next, as the binder
// does: the next box is entered whatever its state, read-only included.
TEST_F(M710AsHeld, ABoxTabbedIntoWhileThePanelIsLockedSendsWhatIsTypedOnceUnlocked)
{
    OpenAndPoll();
    ShowConfiguration();
    Act(screen->TFQ.OnEnter);
    screen->TFQ.Text = "72";
    Act(screen->TFQ.OnExit);
    Act(screen->TDR.OnEnter);
    EXPECT_TRUE(screen->TDR.ReadOnly) << "the panel is locked while the change is answered";
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(screen->TDR.ReadOnly);

    // Typed after the answer, in the box the focus stayed in.
    const auto from = Sent();
    screen->TDR.Text = "1024";
    Act(screen->TDR.OnExit);
    ASSERT_TRUE(Settle());
    ASSERT_FALSE(SentSince(from).empty());
    EXPECT_EQ(SentSince(from).front(), "TDR=01024.000");
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(ChangeWords(told.back()), "Tx data rate 2048.000 kbps -> 1024.000 kbps, accepted");
}

// A target typed into its box and not yet sent (its box not left) never rides
// along with a change of an AUPC list: the command carries the target the unit
// holds, and the question and the record name only the list's change.
TEST_F(M710AsHeld, AnAupcListChangeCarriesTheTargetTheUnitHolds)
{
    OpenAndPoll(Site("1710213100", 4));
    ShowConfiguration();
    screen->ConfAPPc.Text = "7.5";
    dialogs.answers = {ui::Answer::Yes};
    const auto from = Sent();
    Choose(screen->ConfAPPd, 5);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(dialogs.LastText(), "Change max power increase permitted to 5 dB. Comms may be affected.");
    EXPECT_EQ(SentSince(from), std::vector<std::string>{"APP=016.05"});
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.back().command, "APP=016.05");
    EXPECT_EQ(ChangeWords(told.back()), "max power increase permitted 3 dB -> 5 dB, accepted");
}

// LNB power is never read from the unit: the list shows what the unit took
// from here, and nothing before that.
TEST_F(M710AsHeld, LnbPowerShowsOnlyWhatTheUnitTook)
{
    struct Case {
        const char* what;
        bool everyChangeAsked;
        std::function<void()> choose; // chooses On; the unit does not get it
    };
    const Case cases[] = {
        {"refused", false,
         [this] {
             link.answers["LNB="] = "*";
             Choose(screen->LNB, 1);
         }},
        {"No to the question", true,
         [this] {
             dialogs.answers = {ui::Answer::No};
             Choose(screen->LNB, 1);
         }},
        {"chosen while a mask change is awaited", false,
         [this] {
             link.autoReply = false;
             Click(screen->MaskBuffer);
             Tick(2);
             Choose(screen->LNB, 1);
             link.autoReply = true;
             link.Reply("0001", "MSK", "=");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        link.answers = M710Answers();
        UnitSite site = Site();
        site.confirmEveryChange = c.everyChangeAsked;
        OpenAndPoll(site);
        ShowConfiguration();
        EXPECT_EQ(screen->LNB.ItemIndex, -1) << "not read";
        const auto from = Sent();
        c.choose();
        ASSERT_TRUE(Settle());
        const auto sent = SentSince(from);
        EXPECT_EQ(std::count(sent.begin(), sent.end(), "LNB=1"), c.what[0] == 'r' ? 1 : 0);
        EXPECT_EQ(screen->LNB.ItemIndex, -1);

        // Once the unit takes a choice, a refused one shows it again.
        link.answers.erase("LNB=");
        dialogs.answers = {ui::Answer::Yes};
        Choose(screen->LNB, 0);
        ASSERT_TRUE(Settle());
        link.answers["LNB="] = "*";
        Choose(screen->LNB, 1);
        ASSERT_TRUE(Settle());
        EXPECT_EQ(screen->LNB.Text(), " Off");
    }
}

// A reference type chosen while the panel locks for another change (the click
// that chose it left a frequency box, whose change went out) is not taken:
// the list shows the unit's type again, never the one chosen.
TEST_F(M710AsHeld, AReferenceTypeChosenWhileThePanelIsLockedShowsTheUnits)
{
    OpenAndPoll();
    ShowConfiguration();
    ASSERT_EQ(screen->REF2.Text(), " Unbalanced");
    const auto from = Sent();
    link.autoReply = false;
    Type(screen->TFQ, "72");
    Tick(2);
    Choose(screen->REF2, 1);
    link.autoReply = true;
    link.Reply("0001", "TFQ", "=");
    ASSERT_TRUE(Settle());
    for (const auto& line : SentSince(from)) EXPECT_NE(line.rfind("REF=", 0), 0u) << line;
    EXPECT_EQ(screen->REF2.Text(), " Unbalanced");
}

// The fixture's D+I text with one character changed (index from 0).
std::string DniWith(std::size_t at, char c)
{
    std::string t = M710Dni();
    t[at] = c;
    return t;
}

TEST_F(M710AsHeld, TheRecordSaysWhatTheUnitHeldAndWhatWentOut)
{
    struct Case {
        std::function<void()> change;
        std::string words; // of the last record
    };
    const Case cases[] = {
        // A refused entry before the one sent is not what the unit held.
        {[this] {
             Type(screen->TFQ, "90");
             Type(screen->TFQ, "104");
         },
         "Tx frequency 70.0000 MHz -> 104.0000 MHz, accepted"},
        {[this] { Choose(screen->TVL2, 6); }, "Tx audio volume -2, +4 -> -2, +6, accepted"},
        {[this] { Choose(screen->TBA1, 2); }, "Tx Backward Alarms Off, S/W, H/W, Off -> H/W, S/W, H/W, Off, accepted"},
        {[this] { Choose(screen->DNIloop, 1); },
         "D+I configuration " + M710Dni() + " -> " + DniWith(50, '1') + ", accepted"},
        {[this] { Choose(screen->TFT, 2); }, "Tx FEC type Viterbi -> Viterbi + Reed-Sol, accepted"},
        {[this] { Click(screen->MaskRxAIS); }, "alarms masks 100011 -> 110011, accepted"},
        {[this] { Choose(screen->ConfAPPd, 5); }, "max power increase permitted 3 dB -> 5 dB, accepted"},
        {[this] { Type(screen->ConfAPPc, "7.5"); }, "AUPC Eb/No target value 6.0 dB -> 7.5 dB, accepted"},
        {[this] { Type(screen->REF, "12"); }, "Ext REF 10.000 MHz, Unbalanced -> 12.000 MHz, Unbalanced, accepted"},
        {[this] {
             screen->GridDrop.Col = 3;
             screen->BtnDupClick();
             screen->BtnSendDNIclick();
         },
         "D+I configuration " + M710Dni() + " -> " + DniWith(3, '1') + ", accepted"},
        {[this] { Click(screen->tx_DNI_alarm_box); }, "Drop alarm mask 0 -> 1, accepted"},
        {[this] { Click(screen->rx_DNI_alarm_box); }, "Insert alarm mask 1 -> 0, accepted"},
        {[this] { Choose(screen->DTY, 1); }, "Drop type E1-CAS -> T1-ESF, accepted"},
    };
    OpenAndPoll();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words);
        ShowConfiguration();
        told.clear();
        c.change();
        ASSERT_TRUE(Settle());
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(ChangeWords(told.back()), c.words);
    }
}

} // namespace
} // namespace kestro::test
