// The 710 screen's Configuration view: the read, the panel filled from the
// configuration layout, entries and their refusals, lists and their commands,
// the distant unit's confirmation, refusals and re-reads, the lock rule.
#include <cstring>
#include <utility>

#include "tests/screens/m710_fixture.h"

namespace kestro::test {
namespace {

using M710Config = M710Fixture;

TEST_F(M710Config, ReadsTheWholeConfigurationAndFillsThePanel)
{
    OpenAndPoll();
    const auto from = link.sent.size();
    ShowConfiguration();
    // The six queries must go out in exactly this order, so adding, dropping or reordering a read
    // in the Configuration view breaks this comparison first.
    const std::vector<std::string> reads = {"CID?", "REF?", "LRS?", "DNI?", "MGC?", "DRL?"};
    EXPECT_EQ(SentSince(from), reads);
    auto& s = *screen;
    // Positive values are shown with a leading space and negative ones with "- ": TPL's "- 10.0"
    // is the unit's -10.0 dBm.
    EXPECT_EQ(s.TFQ.Text, " 70.0000");
    EXPECT_EQ(s.TDR.Text, " 2048.000");
    EXPECT_EQ(s.TFT.Text(), " Viterbi");
    EXPECT_EQ(s.TCR.Text(), " Rate 3/4");
    EXPECT_EQ(s.TMD.Text(), " QPSK");
    EXPECT_EQ(s.TPL.Text, "- 10.0");
    EXPECT_EQ(s.ConfAPPc.Text, " 6.0");
    EXPECT_EQ(s.ConfAPPb.Text(), " Go to Maximum Power");
    EXPECT_EQ(s.ConfAPPd.Text(), " 3 dB");
    EXPECT_EQ(s.TIT.Text(), " V.35");
    EXPECT_EQ(s.TIP.Text(), " 75 ohm");
    EXPECT_EQ(s.RIP.Text(), " 50 ohm");
    EXPECT_EQ(s.RFQ.Text, " 71.5000");
    EXPECT_EQ(s.RDR.Text, " 1024.000");
    EXPECT_EQ(s.RSW.Text, " 30");
    EXPECT_EQ(s.RCK.Text(), " Tx Terrestrial (TT)");
    EXPECT_EQ(s.EBA.Text, " 4.0");
    EXPECT_EQ(s.RBS.Text, " 4096");
    EXPECT_EQ(s.ESA.Text, " 20");
    EXPECT_EQ(s.SSI.Text(), " 30 minutes");
    EXPECT_TRUE(s.MaskTxAIS.Checked);
    EXPECT_FALSE(s.MaskRxAIS.Checked);
    EXPECT_FALSE(s.MaskBuffer.Checked);
    EXPECT_TRUE(s.MaskRxAGC.Checked);
    EXPECT_TRUE(s.MaskEbNo.Checked);
    EXPECT_TRUE(s.rx_DNI_alarm_box.Checked);
    EXPECT_FALSE(s.tx_DNI_alarm_box.Checked);
    EXPECT_EQ(s.TBA2.Text(), " S/W");
    EXPECT_EQ(s.TBA3.Text(), " H/W");
    EXPECT_EQ(s.RBA1.Text(), " On");
    EXPECT_EQ(s.TVL1.Text(), " -2");
    EXPECT_EQ(s.TVL2.Text(), " +4");
    EXPECT_EQ(s.RVL2.Text(), " +6");
    EXPECT_EQ(s.TET.Text(), " 64k data channel");
    EXPECT_EQ(s.RET.Text(), " 2 Audio channels");
    EXPECT_EQ(s.CID.Text, "LAGOS-ABUJA 2M");
    EXPECT_EQ(s.REF.Text, "00010.000"); // as the unit writes it
    EXPECT_EQ(s.REF2.Text(), " Unbalanced");
    // The four rate limits are numbers, not text, so they are compared as doubles.
    EXPECT_DOUBLE_EQ(s.TxMaxRate, 20000);
    EXPECT_DOUBLE_EQ(s.TxMinRate, 2.4);
    EXPECT_DOUBLE_EQ(s.RxMaxRate, 8448);
    EXPECT_DOUBLE_EQ(s.RxMinRate, 4.8);
    // D+I: drop grid from the text, E1-CAS drop, T1-D4 insert.
    EXPECT_EQ(s.GridDrop.Cell(0, 1), "1");
    // Grid columns count channels from 0, so column 3 is channel 4; a channel with no timeslot
    // shows "na".
    EXPECT_EQ(s.GridDrop.Cell(2, 1), "10");
    EXPECT_EQ(s.GridDrop.Cell(3, 1), "na");
    EXPECT_EQ(s.GridInsert.Cell(0, 1), "31");
    EXPECT_EQ(s.DTY.Text(), " E1-CAS");
    EXPECT_EQ(s.ITY.Text(), " T1-D4");
    // A unit in Remote and normal operation leaves the panel unlocked, and "CONFIG" is the idle
    // state of this view.
    EXPECT_FALSE(s.Locked);
    EXPECT_EQ(s.Instruction.Caption, "Click on a box to change the configuration parameters");
    EXPECT_EQ(s.StateName, "CONFIG");
}

TEST_F(M710Config, InstructionLineSaysWhatTheScreenIsDoing)
{
    OpenAndPoll();
    // With automatic answers off, the first query stays unanswered, so the reading message can be
    // checked while it waits.
    link.autoReply = false;
    screen->BtnConfigModClick();
    ASSERT_TRUE(RunUntil([&] { return link.Last() == "CID?"; }));
    EXPECT_EQ(screen->Instruction.Caption, "Reading the QRV-710, please wait...");
    link.autoReply = true;
    // The pending CID query is answered by hand; automatic answers are back on, so the rest of the
    // read completes without help.
    link.Reply("0001", "CID", "=X");
    ASSERT_TRUE(RunToIdle(TDetail710::ConfigIdle));
    link.autoReply = false;
    // Typing 7 into the sweep width sends "RSW=07": the value is padded to two digits, and the
    // caption then shows the configuring message, not the reading one.
    Type(screen->RSW, "7");
    ASSERT_TRUE(RunUntil([&] { return link.Last() == "RSW=07"; }));
    EXPECT_EQ(screen->Instruction.Caption, "Configuring the QRV-710, please wait...");
}

TEST_F(M710Config, PanelFillSurvivesOddLayouts)
{
    // A short body, a slave PAXEL unit, audio volumes the lists do not know,
    // no ESC types.
    std::string body = M710Body();
    // Index 79 is body position 80, counting from 1 as the case tables in these files do.
    body[79] = '2';
    // Positions 105 to 108 get text no audio-volume list holds, so the list falls back to its
    // first item rather than failing.
    body.replace(104, 4, "+9xx");
    // Positions 115 and 116 hold "x" for both ESC types, shown as each list's first item.
    body.replace(114, 2, "xx");
    link.answers["MGC?"] = "=" + body;
    OpenAndPoll();
    ShowConfiguration();
    EXPECT_EQ(screen->EFM.Text(), "PAXEL slave");
    EXPECT_FALSE(screen->EFM.Enabled);
    EXPECT_EQ(screen->TVL1.ItemIndex, 0);
    EXPECT_EQ(screen->TET.ItemIndex, 0);
    EXPECT_EQ(screen->RET.ItemIndex, 0);

    // A body cut to its first field still fills the transmit frequency, dropping the leading zero
    // of "070.0000"; TFT has no character to read, so it is left at -1.
    link.answers["MGC?"] = "=070.0000";
    link.answers["DNI?"] = "=12";
    link.answers["DRL?"] = "=garbage";
    ShowConfiguration();
    EXPECT_EQ(screen->TFQ.Text, " 70.0000");
    EXPECT_EQ(screen->TFT.ItemIndex, -1);
    EXPECT_EQ(screen->GridDrop.Cell(1, 1), "2");
    EXPECT_EQ(screen->GridDrop.Cell(5, 1), "na");
}

TEST_F(M710Config, TypedValuesAreCheckedFormattedAndSent)
{
    OpenAndPoll();
    ShowConfiguration();
    struct Case {
        ui::Edit TDetail710::*box;
        const char* typed;
        const char* command; // nullptr: nothing is sent
        // A value the screen takes is reformatted on leaving the box, but a refused one stays
        // exactly as typed, so the operator can correct it.
        const char* shown;   // what the box shows once left (and keeps when nothing is sent)
        const char* error;   // the message line; nullptr: none
    };
    const char* freq = "ERROR: Bad frequency value. Please correct it";
    // Worked examples: 70 equals the held frequency, so nothing goes out, but it is reformatted;
    // 104 goes out as three integer digits and four decimals; -5 goes out as TPL=05.0, without its
    // sign, and a positive level is refused; the APP target 4.5 goes out as 0, 1, 4.5 and 3, the
    // other AUPC settings as the unit holds them.
    const Case cases[] = {
        {&TDetail710::TFQ, "70", nullptr, " 70.0000", nullptr},
        {&TDetail710::TFQ, "90", nullptr, "90", freq},
        {&TDetail710::TFQ, "104", "TFQ=104.0000", " 104.0000", nullptr},
        {&TDetail710::TFQ, "abc", nullptr, " 70.0000", freq},
        {&TDetail710::RFQ, "52", "RFQ=052.0000", " 52.0000", nullptr},
        {&TDetail710::TPL, "-5", "TPL=05.0", "- 5.0", nullptr},
        {&TDetail710::TPL, "5", nullptr, "5", "ERROR: Bad power level rate value. Please correct it"},
        {&TDetail710::TPL, "x", nullptr, "- 10.0", "ERROR: Bad power level rate value. Please correct it"},
        {&TDetail710::RBS, "33", nullptr, "33", "ERROR: Bad buffer size. Please correct it"},
        {&TDetail710::RBS, "32768", "RBS=32768", " 32768", nullptr},
        {&TDetail710::RSW, "0", nullptr, "0", "ERROR: Bad sweep width. Please correct it"},
        {&TDetail710::RSW, "31", nullptr, "31", "ERROR: Bad sweep width. Please correct it"},
        {&TDetail710::RSW, "5", "RSW=05", " 5", nullptr},
        {&TDetail710::EBA, "16.5", nullptr, "16.5", "ERROR: Bad alarm point value. Please correct it"},
        {&TDetail710::EBA, "?!", nullptr, " 4.0", "ERROR: Bad alarm point value. Please correct it"},
        {&TDetail710::EBA, "0.1", "EBA=00.1", " 0.1", nullptr},
        {&TDetail710::TDR, "1", nullptr, "1", "ERROR: Bad data rate value. Please correct it"},
        {&TDetail710::TDR, "64", "TDR=00064.000", " 64.000", nullptr},
        {&TDetail710::ConfAPPc, "4.5", "APP=014.53", " 4.5", nullptr},
        {&TDetail710::ConfAPPc, "zz", nullptr, " 6.0", "ERROR: Bad value. Please correct it"},
        {&TDetail710::ESA, "35", nullptr, "35", "ERROR: Bad slave address value. Please correct it"},
    };
    for (const auto& c : cases) {
        // Each case starts from a fresh read, so a refused entry from one case never lingers into
        // the next.
        ShowConfiguration();
        // PAXEL framing lets the slave address be edited.
        if (c.box == &TDetail710::ESA) {
            // The framing index is set directly and the enables are recomputed by hand, so the
            // slave address box is editable before anything is typed.
            screen->TFM.ItemIndex = 4;
            screen->SetEditEnables(false);
        }
        const auto from = link.sent.size();
        Type((*screen).*c.box, c.typed);
        // Checked before the screen runs, this shows the formatting or refusal happens as the box
        // is left, not when an answer arrives.
        EXPECT_EQ(((*screen).*c.box).Text, c.shown) << c.typed;
        ASSERT_TRUE(RunToIdle(TDetail710::ConfigIdle)) << c.typed;
        const auto sent = SentSince(from);
        if (c.command) {
            ASSERT_FALSE(sent.empty()) << c.typed;
            EXPECT_EQ(sent.front(), c.command);
        } else {
            // On failure, the message prints the first command that went out when nothing was
            // expected.
            EXPECT_TRUE(sent.empty()) << c.typed << " sent " << (sent.empty() ? "" : sent.front());
            // Checked again after running to idle, so that no re-read has repainted a refused or
            // unchanged entry.
            EXPECT_EQ(((*screen).*c.box).Text, c.shown) << c.typed;
        }
        if (c.error) {
            EXPECT_EQ(screen->Label54.Caption, c.error) << c.typed;
        }
    }
}

TEST_F(M710Config, ExternalReferenceIsValueAndType)
{
    OpenAndPoll();
    ShowConfiguration();
    // Entering the box shows the allowed range, and 10 is the held value, so nothing goes out for
    // it.
    Type(screen->REF, "10");
    EXPECT_EQ(screen->Instruction.Caption, "Enter Ext Ref Freq, between 2.4 and 20MHz");
    ASSERT_TRUE(Settle());
    EXPECT_EQ(link.Count("REF=00010.000U"), 0); // the same value
    Type(screen->REF, "25");
    // 25 MHz is above the 20 MHz limit, so it is refused in red and nothing is sent.
    EXPECT_EQ(screen->Label54.Caption, "ERROR: Bad value. Please correct it");
    EXPECT_EQ(screen->Label20.FontColor, Colours::Red);
    Type(screen->REF, "5");
    ASSERT_TRUE(Settle());
    EXPECT_EQ(link.Count("REF=00005.000U"), 1);
    EXPECT_EQ(screen->REF.Text, "00005.000"); // taken, and shown as the unit writes it
    // The REF command carries the frequency and a type letter: U for the first type item, B for
    // the second, sent here with the 5 MHz just taken.
    Choose(screen->REF2, 1);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(link.Count("REF=00005.000B"), 1);
}

TEST_F(M710Config, RefusedEntryTurnsItsCaptionRed)
{
    OpenAndPoll();
    ShowConfiguration();
    Type(screen->TFQ, "90");
    EXPECT_EQ(screen->TxFreqLbl.FontColor, Colours::Red);
    EXPECT_EQ(screen->Label54.FontColor, Colours::Red);
    Type(screen->TFQ, "104");
    ASSERT_TRUE(Settle());
    // A corrected, accepted entry turns its caption back to black.
    EXPECT_EQ(screen->TxFreqLbl.FontColor, Colours::Black);
}

TEST_F(M710Config, CircuitIdIsCapitalsPaddedToFortyAndCannotBreakTheFrame)
{
    OpenAndPoll();
    ShowConfiguration();
    // Lower case becomes capitals, and the angle brackets, CR and LF are dropped, leaving
    // "LAGOS1B".
    Type(screen->CID, "lagos<1>\r\nB");
    ASSERT_TRUE(RunToIdle(TDetail710::ConfigIdle));
    // Seven characters plus 33 spaces make the fixed 40-character field; the box shows the text
    // without its padding.
    EXPECT_EQ(link.Last(), "CID=LAGOS1B" + std::string(33, ' '));
    EXPECT_EQ(screen->CID.Text, "LAGOS1B");
}

TEST_F(M710Config, ListsSendTheirCommandsAndReReadWhatTheyMove)
{
    OpenAndPoll();
    ShowConfiguration();
    struct Case {
        ui::ComboBox TDetail710::*list;
        int index;
        const char* command;
        const char* reread; // the first command after the answer; nullptr: none
    };
    // The cases run in order and share state: ConfAPPd sets the increase to 9, so the ConfAPPa
    // case sends "APP=116.09" with that 9. Paired settings go out together: TVL=-2+6 keeps the
    // held -2 and sends the chosen +6.
    const Case cases[] = {
        {&TDetail710::TFT, 2, "TFT=2", "MGC?"},
        {&TDetail710::TSC, 0, "TSC=0", nullptr},
        {&TDetail710::TIP, 0, "TIP=5", "MGC?"},
        {&TDetail710::TVL2, 6, "TVL=-2+6", nullptr},
        {&TDetail710::RVL1, 0, "RVL=-6+6", nullptr},
        {&TDetail710::TBA4, 2, "TBA=0122", nullptr},
        {&TDetail710::RBA2, 1, "RBA=1100", nullptr},
        {&TDetail710::ConfAPPd, 9, "APP=016.09", nullptr},
        {&TDetail710::ConfAPPa, 1, "APP=116.09", nullptr},
        {&TDetail710::DTY, 2, "DTY=2", "DNI?"},
        {&TDetail710::SSI, 9, "SSI=9", nullptr},
        {&TDetail710::EFM, 1, "EFM=1", "ESA?"},
        {&TDetail710::RFM, 1, "RFM=1", "MGC?"},
    };
    for (const auto& c : cases) {
        const auto from = link.sent.size();
        Choose((*screen).*c.list, c.index);
        ASSERT_TRUE(RunToIdle(TDetail710::ConfigIdle)) << c.command;
        const auto sent = SentSince(from);
        ASSERT_FALSE(sent.empty()) << c.command;
        EXPECT_EQ(sent[0], c.command);
        if (c.reread) {
            ASSERT_GT(sent.size(), 1u) << c.command;
            EXPECT_EQ(sent[1], c.reread) << c.command;
        } else {
            EXPECT_EQ(sent.size(), 1u) << c.command;
        }
    }
    // Once a setting has been made, the view reports "SETCONFIG" even when idle.
    EXPECT_EQ(screen->StateName, "SETCONFIG");
}

// Coding, interface and framing settings move what the unit reports elsewhere
// (rates, ranges, other lists): once the unit takes one, the whole configuration
// is read again before anything else.
TEST_F(M710Config, EverySettingThatMovesOthersIsFollowedByAReadOfTheWholeConfiguration)
{
    OpenAndPoll();
    ShowConfiguration();
    const std::pair<const char*, ui::ComboBox TDetail710::*> lists[] = {
        {"TFT", &TDetail710::TFT}, {"RFT", &TDetail710::RFT}, {"TCR", &TDetail710::TCR},
        {"RCR", &TDetail710::RCR}, {"TMD", &TDetail710::TMD}, {"RMD", &TDetail710::RMD},
        {"TIT", &TDetail710::TIT}, {"RIT", &TDetail710::RIT}, {"TIP", &TDetail710::TIP},
        {"RIP", &TDetail710::RIP}, {"TFM", &TDetail710::TFM}, {"RFM", &TDetail710::RFM},
    };
    for (const auto& [mnemonic, member] : lists) {
        SCOPED_TRACE(mnemonic);
        ui::ComboBox& list = (*screen).*member;
        // The list must be usable and hold a second item, or the choice below could not differ
        // from the one shown.
        ASSERT_TRUE(list.Enabled);
        ASSERT_GT(list.Items.size(), 1u);
        const auto from = Sent();
        // Choosing 0 when 1 is shown, and 1 otherwise, always makes a real change, including when
        // nothing is selected (-1).
        Choose(list, list.ItemIndex == 1 ? 0 : 1);
        ASSERT_TRUE(RunToIdle(TDetail710::ConfigIdle));
        const auto sent = SentSince(from);
        ASSERT_GE(sent.size(), 2u);
        // A mnemonic and "=" are four characters, so the value itself is not checked here.
        EXPECT_EQ(sent[0].substr(0, 4), std::string(mnemonic) + "=");
        EXPECT_EQ(sent[1], "MGC?");
    }
}

TEST_F(M710Config, EveryListShowsAndSendsTheCharacterTheUnitReports)
{
    // Each list's last item (or one the fixture does not use), as its character
    // stands in the configuration body, and the command its choice sends.
    struct Case {
        ui::ComboBox TDetail710::*list;
        int position;     // in the body, from 1
        const char* held; // the character(s) there
        const char* shown;
        int choose;
        const char* command;
    };
    const Case cases[] = {
        {&TDetail710::TFT, 18, "7", " Turbo", 3, "TFT=3"},
        {&TDetail710::TRS, 19, "1", " IESS-310 mode", 0, "TRS=0"},
        {&TDetail710::TSI, 22, "1", " Inverted", 0, "TSI=0"},
        {&TDetail710::TCK, 35, "3", " External Ref", 2, "TCK=2"},
        {&TDetail710::TXO, 36, "2", " RTI", 0, "TXO=0"},
        {&TDetail710::TTC, 38, "2", " B6ZS", 1, "TTC=1"},
        {&TDetail710::TIP, 40, "3", " 75 ohm", 0, "TIP=5"}, // anything but 5 is 75 ohm
        {&TDetail710::RFT, 58, "6", " TCM + Reed-Sol", 4, "RFT=4"},
        {&TDetail710::RCK, 66, "3", " Insert", 2, "RCK=2"},
        {&TDetail710::RTC, 77, "0", " AMI", 2, "RTC=2"},
        {&TDetail710::RIP, 79, "7", " 75 ohm", 0, "RIP=5"},
        {&TDetail710::SSI, 93, "9", " 90 minutes", 1, "SSI=1"},
        {&TDetail710::ConfAPPb, 30, "0", " Go to Nominal Power", 1, "APP=016.03"},
        {&TDetail710::RVL1, 109, "-4", " -4", 6, "RVL=+6+6"},
        {&TDetail710::TET, 115, "1", " 2 Audio channels", 0, "TET=0"},
        {&TDetail710::RET, 116, "0", " 64k data channel", 1, "RET=1"},
    };
    std::string body = M710Body();
    // The body is 1-based in the table, so each case writes at position minus one; RVL1's "-4"
    // takes two characters.
    for (const auto& c : cases) body.replace(static_cast<std::size_t>(c.position - 1), std::strlen(c.held), c.held);
    link.answers["MGC?"] = "=" + body;
    OpenAndPoll();
    ShowConfiguration();
    // Every list is checked after a single read and before any choice, since later choices can
    // re-read the body.
    for (const auto& c : cases) EXPECT_EQ(((*screen).*c.list).Text(), c.shown) << c.command;
    // Example: ConfAPPb item 1 sends "APP=016.03", with a 0, b 1, the target 6.0 and the increase
    // 3; RVL1 item 6 sends both receive volumes as "+6+6".
    for (const auto& c : cases) {
        const auto from = link.sent.size();
        Choose((*screen).*c.list, c.choose);
        ASSERT_TRUE(RunToIdle(TDetail710::ConfigIdle)) << c.command;
        const auto sent = SentSince(from);
        ASSERT_FALSE(sent.empty()) << c.command;
        EXPECT_EQ(sent[0], c.command);
    }

    // The loop goes out in the D+I text, its last character, after the two types.
    const auto from = link.sent.size();
    Choose(screen->DNIloop, 1);
    ASSERT_TRUE(RunToIdle(TDetail710::ConfigIdle));
    ASSERT_FALSE(SentSince(from).empty());
    EXPECT_EQ(SentSince(from)[0], "DNI=12A" + std::string(21, '0') + "3" + "V" + std::string(23, '0') + "0" + "1");
}

TEST_F(M710Config, PaxelFramingIsSetThroughTheTransmitSide)
{
    std::string body = M710Body();
    // Index 77 is position 78; with PAXEL there, choosing the receive framing goes out as a TFM
    // command, not RFM.
    body[77] = '4'; // receive framing PAXEL
    link.answers["MGC?"] = "=" + body;
    OpenAndPoll();
    ShowConfiguration();
    const auto from = link.sent.size();
    Choose(screen->RFM, 1);
    ASSERT_TRUE(RunToIdle(TDetail710::ConfigIdle));
    EXPECT_EQ(SentSince(from).front(), "TFM=1");
}

TEST_F(M710Config, DataRateReReadsDropAndInsertOnlyWhenFitted)
{
    OpenAndPoll();
    ShowConfiguration();
    auto from = link.sent.size();
    Type(screen->TDR, "128");
    ASSERT_TRUE(RunToIdle(TDetail710::ConfigIdle));
    EXPECT_EQ(SentSince(from), (std::vector<std::string>{"TDR=00128.000", "DNI?", "MGC?", "DRL?"}));

    link.sent.clear();
    // On this site code the same rate sends only its setting, and the panel must not have been
    // locked as local.
    OpenAndPoll(Site("1710213000"));
    ShowConfiguration();
    from = link.sent.size();
    Type(screen->TDR, "128");
    ASSERT_TRUE(RunToIdle(TDetail710::ConfigIdle));
    EXPECT_EQ(SentSince(from), std::vector<std::string>{"TDR=00128.000"});
    EXPECT_NE(screen->Label54.Caption, "Unit is in LOCAL mode. Need REMOTE to change configuration");
}

TEST_F(M710Config, DistantChangesAreConfirmedAndNoPutsEveryControlBack)
{
    // Record 4 puts the unit at the distant end, so every change first asks a question, and No
    // sends nothing and restores the control.
    OpenAndPoll(Site("1710213100", 4));
    ShowConfiguration();
    dialogs.answers = {ui::Answer::No};
    const auto from = link.sent.size();
    Choose(screen->TVL1, 6);
    ASSERT_TRUE(Settle());
    ASSERT_FALSE(dialogs.messages.empty());
    EXPECT_EQ(dialogs.messages.back().title, "Confirm");
    // The question names the pair that would go out: the chosen +6 and the held +4.
    EXPECT_EQ(dialogs.LastText(), "Change Tx audio volume to +6, +4. Comms may be affected.");
    EXPECT_EQ(screen->TVL1.Text(), " -2");
    EXPECT_EQ(screen->Instruction.Caption, "Edit of parameter has been replaced with previous value");

    dialogs.answers = {ui::Answer::No};
    Choose(screen->ConfAPPb, 0);
    ASSERT_TRUE(Settle());
    // Item 1, Go to Maximum Power, is what the unit holds.
    EXPECT_EQ(screen->ConfAPPb.ItemIndex, 1);

    dialogs.answers = {ui::Answer::No};
    Type(screen->EBA, "9");
    ASSERT_TRUE(Settle());
    EXPECT_EQ(screen->EBA.Text, " 4.0");

    dialogs.answers = {ui::Answer::No};
    // A click is made by setting the check and then calling its handler, as a user's click would.
    screen->MaskBuffer.Checked = true;
    screen->MaskBuffer.OnClick();
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(screen->MaskBuffer.Checked);
    EXPECT_EQ(dialogs.LastText(), "Change alarms masks. Comms may be affected.");
    // None of the four No answers sent anything since `from`.
    EXPECT_TRUE(SentSince(from).empty());

    dialogs.answers = {ui::Answer::Yes};
    // With automatic answers off, the distant waiting message can be read before the answer.
    link.autoReply = false;
    Type(screen->TFQ, "150");
    ASSERT_TRUE(RunUntil([&] { return link.Last() == "TFQ=150.0000"; }));
    EXPECT_EQ(screen->Instruction.Caption, "Distant modem re-configuration sent, please wait...");
    link.autoReply = true;
    link.Reply("0001", "TFQ", "=150.0000");
    ASSERT_TRUE(Settle());
    EXPECT_EQ(dialogs.LastText(), "Change Tx frequency to 150.0000 MHz. Comms may be affected.");
    EXPECT_EQ(SentSince(from).front(), "TFQ=150.0000");

    // A long question is cut at 79 characters.
    dialogs.answers = {ui::Answer::No};
    screen->REF2.OnEnter();
    screen->REF.Text = "12.5";
    screen->REF.OnExit();
    ASSERT_TRUE(Settle());
    // The restored frequency is the unit's own 10 MHz in its 9-character form.
    EXPECT_LE(dialogs.LastText().size(), 79u);
    EXPECT_EQ(screen->REF.Text, "00010.000");
}

TEST_F(M710Config, RefusedChangeIsReadBackAfterAPause)
{
    // "*" is the unit's refusal for any TPL setting.
    link.answers["TPL="] = "*";
    OpenAndPoll();
    ShowConfiguration();
    const auto from = link.sent.size();
    Type(screen->TPL, "-3");
    // The step after PauseStep shows the refusal has been seen and the pause has begun.
    ASSERT_TRUE(RunUntil([&] { return screen->Step == TDetail710::PauseStep + 1; }));
    EXPECT_EQ(screen->Label54.Caption, "Command was not accepted. Re-reading unit...");
    EXPECT_EQ(screen->Label54.FontColor, Colours::Red);
    // 25 ticks are not enough to end the pause, so no read-back has gone out yet.
    Tick(25);
    EXPECT_EQ(SentSince(from).size(), 1u); // still pausing
    ASSERT_TRUE(RunToIdle(TDetail710::ConfigIdle));
    EXPECT_EQ(SentSince(from), (std::vector<std::string>{"TPL=03.0", "MGC?", "DRL?"}));
    // The read-back repaints the box with the unit's -10.0 and discards the refused -3.
    EXPECT_EQ(screen->TPL.Text, "- 10.0");

    link.answers.erase("TPL=");
    // With settings unanswered, the wait ends in a timeout, reported by its own message.
    link.acceptSettings = false;
    Type(screen->TPL, "-4");
    ASSERT_TRUE(RunUntil([&] { return screen->Step == TDetail710::PauseStep + 1; }));
    EXPECT_EQ(screen->Label54.Caption, "Timed out. Check Timeout-Time. Re-reading unit...");
}

TEST_F(M710Config, LocalUnitIsLockedAndCanBeSwitchedToRemote)
{
    // "0" from LRS? means Local: every setting is locked except the Local/Remote list itself.
    link.answers["LRS?"] = "=0";
    OpenAndPoll();
    ShowConfiguration();
    auto& s = *screen;
    EXPECT_TRUE(s.Locked);
    EXPECT_TRUE(s.TFQ.ReadOnly);
    EXPECT_FALSE(s.TFT.Enabled);
    EXPECT_FALSE(s.MaskEbNo.Enabled);
    EXPECT_TRUE(s.LRS.Enabled);
    EXPECT_EQ(s.Label54.Caption, "Unit is in LOCAL mode. Need REMOTE to change configuration");
    EXPECT_EQ(s.Instruction.Caption, "");
    // Typing into a locked box sends nothing.
    const auto from = link.sent.size();
    Type(s.TFQ, "100");
    ASSERT_TRUE(RunToIdle(TDetail710::ConfigIdle));
    EXPECT_TRUE(SentSince(from).empty());

    // The next LRS? answers Remote, so the read that follows LRS=1 unlocks the panel.
    link.answers["LRS?"] = "=1";
    Choose(s.LRS, 1);
    ASSERT_TRUE(RunToIdle(TDetail710::ConfigIdle));
    const auto sent = SentSince(from);
    // `from` still marks the point before the locked typing, so LRS=1 is the first command sent
    // since then.
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[0], "LRS=1");
    EXPECT_EQ(sent[1], "MGC?");
    EXPECT_FALSE(s.Locked);

    // Back in remote, the first change is read back in full, but not its D+I
    // text: an insert type moves only its own character of what the unit holds.
    const std::string dropType = s.DTY.Text();
    Choose(s.ITY, 2);
    ASSERT_TRUE(RunToIdle(TDetail710::ConfigIdle));
    // Only the insert type changes, here to E1-CCS; the drop type keeps what the unit held.
    EXPECT_EQ(s.ITY.Text(), " E1-CCS");
    EXPECT_EQ(s.DTY.Text(), dropType);
}

TEST_F(M710Config, TestModesLockTheSettingsButNotTheTestMode)
{
    std::string body = M710Body();
    // Position 85 holds the test mode; a loopback locks every setting but leaves the test-mode
    // list usable.
    body[84] = '3'; // IF loopback
    link.answers["MGC?"] = "=" + body;
    OpenAndPoll();
    ShowConfiguration();
    EXPECT_TRUE(screen->Locked);
    EXPECT_TRUE(screen->TST.Enabled);
    EXPECT_FALSE(screen->TFT.Enabled);
    EXPECT_EQ(screen->Label54.Caption, "IF loopback. Need NORMAL operation to change configuration");
}

TEST_F(M710Config, CodingRulesEnableModulationAndRate)
{
    OpenAndPoll();
    ShowConfiguration();
    auto& s = *screen;
    struct Case {
        int fec, mod;
        bool modOn, rateOn;
    };
    // Each row is FEC index, modulation index, modulation enabled, rate enabled: for example, FEC
    // 7 leaves modulation on, with the rate usable at modulation 0 but not at 1.
    const Case cases[] = {{1, 1, true, true}, {5, 1, false, false}, {1, 0, true, false}, {7, 0, true, true},
                          {7, 1, true, false}};
    for (const auto& c : cases) {
        s.TFT.ItemIndex = c.fec;
        s.TMD.ItemIndex = c.mod;
        s.SetEditEnables(false);
        EXPECT_EQ(s.TMD.Enabled, c.modOn) << c.fec << c.mod;
        EXPECT_EQ(s.TCR.Enabled, c.rateOn) << c.fec << c.mod;
    }
}

TEST_F(M710Config, UnreadableConfigurationStaysLockedWithItsError)
{
    // "?" as the MGC? answer leaves the panel locked, with the reading problem as its instruction.
    link.answers["MGC?"] = "?";
    OpenAndPoll();
    ShowConfiguration();
    EXPECT_TRUE(screen->Locked);
    EXPECT_EQ(screen->Instruction.Caption, "problem reading MGC...");
    EXPECT_TRUE(screen->TFQ.ReadOnly);
}

TEST_F(M710Config, MasksAndDropInsertSendOneAtATimeWithoutLocking)
{
    OpenAndPoll();
    ShowConfiguration();
    link.autoReply = false;
    screen->MaskRxAIS.Checked = true;
    screen->MaskRxAIS.OnClick();
    EXPECT_FALSE(screen->Locked);
    Tick(2);
    // Ticking RxAIS changes the second digit of the held 100011, giving 110011.
    EXPECT_EQ(link.Last(), "MSK=110011");
    // A second change is not taken while the first is in flight, and its box shows the unit.
    screen->MaskBuffer.Checked = true;
    screen->MaskBuffer.OnClick();
    Tick(2);
    EXPECT_EQ(link.Count("MSK=111011"), 0);
    EXPECT_FALSE(screen->MaskBuffer.Checked);
    EXPECT_EQ(screen->Label54.Caption, "Waiting for response, please wait...");
    link.autoReply = true;
    link.Reply("0001", "MSK", "=");
    ASSERT_TRUE(RunToIdle(TDetail710::ConfigIdle));

    // The D+I timeslots: E1-CAS skips timeslot 16.
    auto& g = screen->GridDrop;
    g.Col = 3;
    g.Cell(3, 1) = "15";
    screen->BtnDupClick();
    // E1-CAS skips timeslot 16 both ways, 15 up to 17 and back down to 15.
    EXPECT_EQ(g.Cell(3, 1), "17");
    screen->BtnDdnClick();
    EXPECT_EQ(g.Cell(3, 1), "15");
    g.Cell(3, 1) = "1";
    screen->BtnDdnClick();
    // Stepping down from 1 gives "na", and "na" is the floor.
    EXPECT_EQ(g.Cell(3, 1), "na");
    screen->BtnDdnClick();
    EXPECT_EQ(g.Cell(3, 1), "na");
    g.Cell(3, 1) = "31";
    screen->BtnDupClick();
    // 31 is the E1 top, so stepping up leaves it.
    EXPECT_EQ(g.Cell(3, 1), "31");
    // T1 stops at 24.
    auto& ins = screen->GridInsert;
    ins.Col = 1;
    ins.Cell(1, 1) = "24";
    screen->BtnIupClick();
    EXPECT_EQ(ins.Cell(1, 1), "24");
    // A column past the grid's end must leave the step harmless; nothing is checked after it.
    ins.Col = 40; // no such column
    screen->BtnIupClick();

    const auto from = link.sent.size();
    screen->BtnSendDNIclick();
    ASSERT_TRUE(RunToIdle(TDetail710::ConfigIdle));
    const auto sent = SentSince(from);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0], "DNI=12AV" + std::string(20, '0') + "3" + "VO" + std::string(22, '0') + "00");
    EXPECT_EQ(sent[0].size(), 4u + 51u);

    Click(screen->tx_DNI_alarm_box);
    ASSERT_TRUE(RunToIdle(TDetail710::ConfigIdle));
    EXPECT_EQ(link.Count("TTA=1"), 1);
}

TEST_F(M710Config, RateListsFollowInterfaceFramingAndOptions)
{
    std::string body = M710Body();
    body[36] = '3'; // G.703 balanced
    body[38] = '3'; // drop framing
    link.answers["MGC?"] = "=" + body;
    OpenAndPoll();
    ShowConfiguration();
    auto& s = *screen;
    EXPECT_TRUE(s.TDRlist.Visible);
    // G.703 balanced with drop framing lists E1-CAS's nine drop rates, and the held 2048 is not
    // among them, so nothing is selected; item 3 is 384.
    EXPECT_EQ(s.TDRlist.Items.size(), 9u); // E1-CAS
    EXPECT_EQ(s.TDRlist.Text(), "");        // 2048 is not a drop rate
    EXPECT_FALSE(s.RDRlist.Visible);
    const auto from = link.sent.size();
    Choose(s.TDRlist, 3);
    ASSERT_TRUE(RunToIdle(TDetail710::ConfigIdle));
    EXPECT_EQ(SentSince(from).front(), "TDR=00384.000");

    body[38] = '1'; // IBS framing: 1544 and 2048 only
    link.answers["MGC?"] = "=" + body;
    ShowConfiguration();
    // IBS framing narrows the list to two rates, and the held 2048 is selected.
    EXPECT_EQ(s.TDRlist.Items, (std::vector<std::string>{"1544", "2048"}));
    EXPECT_EQ(s.TDRlist.Text(), "2048");
}

} // namespace
} // namespace kestro::test
