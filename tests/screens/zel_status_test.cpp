// The ZEL screen's read sequence and status display: the order of the first
// pass and the loop, the reply layouts, the alarm groups and the summary.
#include "support/support6.h"
#include "tests/screens/zel_fixture.h"

namespace kestro::test {
namespace {

using ZelStatus = ZelFixture;

TEST_F(ZelStatus, FirstPassReadsEverythingThenLoopsOverTheStatus)
{
    OpenAndRead();
    // The scripted link logs every command it is sent, so comparing the whole log with this list
    // pins both the content and the order of the first pass: identity and numbers, the settings
    // and the seven alarm groups, then "FAC=E " and "FAC=D " around the two range reads, and
    // "LOK?" last.
    const std::vector<std::string> first = {"RET?", "CID?", "ANM?", "SNM?", "FRW?", "REF?", "CLS?", "RCS?",
                                            "CFS?", "CES?", "CRS?", "CAS?", "CUS?", "CDS?", "CHS?", "FAC=E ",
                                            "UIF?", "DIF?", "FAC=D ", "LOK?"};
    EXPECT_EQ(link.Commands(), first);
    Pass();
    const std::vector<std::string> loop = {"RCS?", "CFS?", "CES?", "CRS?", "CAS?", "CUS?", "CDS?", "CHS?"};
    const auto all = link.Commands();
    // Everything sent after the first twenty commands must be exactly one loop pass, the eight
    // queries from "RCS?" to "CHS?", with no identity, range or lock read repeated.
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(first.size()), all.end()), loop);

    auto& s = *screen;
    EXPECT_EQ(s.Caption, "Detail of ZEL-2000A   Transceiver 1, Local, Link: LAGOS-ACCRA");
    EXPECT_EQ(s.StaRET2.Caption, "HPA type: VTRL-SSPA");
    EXPECT_EQ(s.RET2.Caption, "HPA type: VTRL-SSPA");
    EXPECT_EQ(s.RET.Caption, "ZEL-2000A KU-BAND TX");
    EXPECT_EQ(s.StaCID.Caption, "LAGOS-ACCRA 256K        ");
    EXPECT_EQ(s.a2.Caption, "AS10032");
    EXPECT_EQ(s.s4.Caption, "ZH0045678");
    EXPECT_EQ(s.f1.Caption, "FW10021");
    EXPECT_EQ(s.v1.Caption, "01.02.03");
    EXPECT_EQ(s.v4.Caption, "02.00.01");
    EXPECT_EQ(s.REF.Text, " 128");
    EXPECT_EQ(s.StaREF.Caption, "128");
    // The expected ranges follow from the "UIF?" and "DIF?" answers in ZelAnswers: UpHigh 14500 is
    // 14000+500, DownHigh 12700 is 10950+1750, and the attenuation maxima 20 and 25 are the values
    // given to PadTo.
    EXPECT_EQ(s.UpLow, 14000);
    EXPECT_EQ(s.UpHigh, 14500);
    EXPECT_EQ(s.UpAttMax, 20);
    EXPECT_EQ(s.DownHigh, 12700);
    EXPECT_EQ(s.DownAttMax, 25);
    EXPECT_EQ(s.LOK.Text(), " Off");
    EXPECT_EQ(s.StaSFS.Color, Colours::Lime);
    EXPECT_EQ(s.Label54.Caption, "");
    EXPECT_TRUE(s.BtnConfig.Enabled);
    // After the first pass the status view is the one showing, so the configuration button is
    // usable and the status button is not.
    EXPECT_FALSE(s.BtnStatus.Enabled);
}

TEST_F(ZelStatus, HpaTypeComesFromTheIdentity)
{
    struct Case {
        char digit;
        const char* type;
    };
    // The character right after "=" in the "RET?" answer picks the HPA type; the cases cover the
    // three named types, with '7' giving "None" and a letter giving "Unknown".
    const Case cases[] = {{'0', "VTRL-SSPA"}, {'1', "OEM-SSPA"}, {'2', "OEM-TWTA"}, {'7', "None"}, {'A', "Unknown"}};
    for (const auto& c : cases) {
        link.answers["RET?"] = std::string("=") + c.digit + "ZEL-2000A KU-BAND TX";
        OpenAndRead();
        EXPECT_EQ(screen->StaRET2.Caption, std::string("HPA type: ") + c.type) << c.digit;
        EXPECT_EQ(screen->RET2.Caption, screen->StaRET2.Caption);
        // Clearing the log matters because OpenAndRead waits for a "LOK?" in it; with the previous
        // round's "LOK?" still there, the wait would end at once.
        link.sent.clear();
    }
}

TEST_F(ZelStatus, SettingsShowWhatTheUnitHas)
{
    struct Case {
        std::string rcs;
        bool upBox, downBox;
        std::string ufq, uat, dfq, dat, agc, umu;
        Colour agcColour, umuColour;
    };
    // In the second row, "X" for the uplink makes ZelRcs fill the flag and frequency with X's; the
    // screen shows "NA" and hides the up box. The RF character at position 31 drives StaUMU ('1'
    // On, '2' Off, 'X' blank), the AGC character at 61 gives On, Burst or Off, and "05.0" shows as
    // " 5.0 dB".
    const Case cases[] = {
        {ZelRcs(), true, true, "14250.0 MHz", " 10.0 dB", "11700.0 MHz", " 5.0 dB", "On", "On", Colours::Lime,
         Colours::Lime},
        {ZelRcs("X", "11700.0", 'X', "XXXX", "05.0", '2'), false, true, "NA", "NA", "11700.0 MHz", " 5.0 dB",
         "Burst", "", Colours::Yellow, Colours::Default},
        {ZelRcs("14000.0", "X", '2', "20.0", "XXXX", '0'), true, false, "14000.0 MHz", " 20.0 dB", "NA", "NA", "Off",
         "Off", Colours::Green, Colours::Yellow},
    };
    for (const auto& c : cases) {
        link.answers["RCS?"] = c.rcs;
        OpenAndRead();
        auto& s = *screen;
        EXPECT_EQ(s.UpConfBox.Visible, c.upBox) << c.rcs;
        EXPECT_EQ(s.DnConfBox.Visible, c.downBox) << c.rcs;
        EXPECT_EQ(s.StaUFQ.Caption, c.ufq);
        EXPECT_EQ(s.StaUAT.Caption, c.uat);
        EXPECT_EQ(s.StaDFQ.Caption, c.dfq);
        EXPECT_EQ(s.StaDAT.Caption, c.dat);
        // A side whose box is hidden has its readout greyed; StaUFQ stands for the up side and
        // StaDAT for the down side.
        EXPECT_EQ(s.StaUFQ.Color, c.upBox ? Colours::White : Colours::Gray);
        EXPECT_EQ(s.StaDAT.Color, c.downBox ? Colours::White : Colours::Gray);
        EXPECT_EQ(s.StaAGC.Caption, c.agc);
        EXPECT_EQ(s.StaAGC.Color, c.agcColour);
        EXPECT_EQ(s.StaUMU.Caption, c.umu);
        EXPECT_EQ(s.StaUMU.Color, c.umuColour);
        EXPECT_EQ(s.StaAMP.Color, Colours::Lime);
        if (c.upBox) {
            // The entry box holds the bare number behind a leading blank, " 14250.0", while the
            // status caption adds " MHz".
            EXPECT_EQ(s.UFQ.Text, c.ufq == "14250.0 MHz" ? " 14250.0" : " 14000.0");
        }
        link.sent.clear();
    }
}

TEST_F(ZelStatus, AlarmGroupsAndTheSummary)
{
    OpenAndRead();
    struct Case {
        const char* what;
        std::map<std::string, std::string> answers;
        // Panels are named as pointers to TDetailZel members, so one table can check cells from
        // different alarm groups against their expected colours.
        std::vector<std::pair<ui::Panel TDetailZel::*, Colour>> colours;
        Colour summary;
    };
    using S = TDetailZel;
    // Each row overrides only the listed answers. A fifth "CES?" character or a fifth "CFS?"
    // character leaves the checked cell lime yet turns the summary StaSFS red; "CUS?" = "=1101"
    // greys the first three cells and shows the fourth red; an 'X' in "CHS?" greys its cell.
    const Case cases[] = {
        {"all clear", {}, {{&S::Det1, Colours::Lime}, {&S::Det23, Colours::Lime}, {&S::Det65, Colours::Lime}},
         Colours::Lime},
        {"a supply alarm", {{"CES?", "=0100"}}, {{&S::Det2, Colours::Red}, {&S::Det1, Colours::Lime}}, Colours::Red},
        {"the fifth supply character", {{"CES?", "=00001"}}, {{&S::Det4, Colours::Lime}}, Colours::Red},
        {"the summary word", {{"CFS?", "=0000100"}}, {{&S::CLS, Colours::Lime}}, Colours::Red},
        {"the LNA alarm", {{"CFS?", "=0000001"}}, {{&S::CLS, Colours::Red}}, Colours::Red},
        {"AGC off hides its alarms", {{"RCS?", ZelRcs("14250.0", "11700.0", '1', "10.0", "05.0", '0')}, {"CAS?", "=110"}},
         {{&S::Det31, Colours::Gray}, {&S::Det32, Colours::Gray}, {&S::Det33, Colours::Gray}}, Colours::Red},
        {"AGC on shows them", {{"CAS?", "=010"}}, {{&S::Det31, Colours::Lime}, {&S::Det32, Colours::Red}},
         Colours::Red},
        {"up-converter comms fault", {{"CUS?", "=1101"}},
         {{&S::Det41, Colours::Gray}, {&S::Det42, Colours::Gray}, {&S::Det43, Colours::Gray}, {&S::Det44, Colours::Red}},
         Colours::Red},
        {"down-converter lock", {{"CDS?", "=0010"}}, {{&S::Det53, Colours::Red}, {&S::Det54, Colours::Lime}},
         Colours::Red},
        {"HPA bias", {{"CHS?", "=0001X"}}, {{&S::Det64, Colours::Red}, {&S::Det65, Colours::Gray}}, Colours::Red},
        {"reference lock lost", {{"CRS?", "=111000"}}, {{&S::Det23, Colours::Red}}, Colours::Red},
        // A warm oscillator on the internal reference is the healthy state.
        {"reference not applicable", {{"CRS?", "=010222"}}, {{&S::Det23, Colours::Lime}}, Colours::Lime},
    };
    for (const auto& c : cases) {
        // Answers are reset for every row, so an override from the previous row does not carry
        // into this one.
        link.answers = ZelAnswers();
        for (const auto& [k, v] : c.answers) link.answers[k] = v;
        Pass();
        Pass(); // the AGC mode of this pass's "RCS?" applies to its "CAS?"
        for (const auto& [cell, colour] : c.colours)
            EXPECT_EQ(((*screen).*cell).Color, colour) << c.what << ": " << ((*screen).*cell).Name;
        EXPECT_EQ(screen->StaSFS.Color, c.summary) << c.what;
    }
}

TEST_F(ZelStatus, ReferenceWordsAndHiddenLocks)
{
    // In "CRS?" the first character picks the reference ('0' Internal, '1' External) and the
    // second the oscillator state ('0' Cold in yellow); with "=002222" Det24 to Det26 are hidden
    // while Det23 stays.
    link.answers["CRS?"] = "=002222";
    OpenAndRead();
    auto& s = *screen;
    EXPECT_EQ(s.Det21.Caption, "Internal");
    EXPECT_EQ(s.Det21.Color, Colours::Lime);
    EXPECT_EQ(s.Det22.Caption, "Osc: Cold");
    EXPECT_EQ(s.Det22.Color, Colours::Yellow);
    EXPECT_TRUE(s.Det23.Visible) << "always shown";
    EXPECT_FALSE(s.Det24.Visible);
    EXPECT_FALSE(s.Det25.Visible);
    EXPECT_FALSE(s.Det26.Visible);

    // A '?' as the oscillator character reads "Unknown" in green, and with zeros in the later
    // places the lock cells Det24 and Det26 show again.
    link.answers["CRS?"] = "=1?0000";
    Pass();
    EXPECT_EQ(s.Det21.Caption, "External");
    EXPECT_EQ(s.Det22.Caption, "Unknown");
    EXPECT_EQ(s.Det22.Color, Colours::Green);
    EXPECT_TRUE(s.Det24.Visible);
    EXPECT_TRUE(s.Det26.Visible);
}

TEST_F(ZelStatus, RangesAreRetriedUntilTheUnitGivesThem)
{
    link.answers["FAC=E "] = "*";
    OpenAndRead();
    // Refused factory mode: straight to leaving it, no range read.
    EXPECT_EQ(link.Count("UIF?"), 0);
    EXPECT_EQ(link.Count("FAC=D "), 1);
    EXPECT_EQ(screen->UpLow, 0);
    Pass();
    // The range read is tried again from the status loop: a second "FAC=E " appears without
    // reopening the screen.
    ASSERT_TRUE(RunUntil([&] { return link.Count("FAC=E ") == 2; }));
    link.answers["FAC=E "] = "=";
    // Once factory mode is accepted, the ranges are read and UpLow takes 14000 from "UIF?".
    ASSERT_TRUE(RunUntil([&] { return screen->UpLow == 14000; }));
    const int tries = link.Count("FAC=E ");
    Pass();
    Pass();
    // With the ranges known, two more passes send no further "FAC=E ", so the retries stop once
    // the unit has given them.
    EXPECT_EQ(link.Count("FAC=E "), tries);
}

TEST_F(ZelStatus, SilentUnitIsReportedAndPolledOn)
{
    // With autoReply off every command times out. The screen still moves on from "RET?" to "CID?"
    // and reports the time-out in red on Label54; the wait is given the longer limit of 200 so the
    // time-outs can elapse.
    link.autoReply = false;
    Open();
    ASSERT_TRUE(RunUntil([&] { return link.Count("CID?") == 1 && !screen->Busy; }, 200));
    EXPECT_EQ(screen->Label54.Caption, "Communications were timed out, check system");
    EXPECT_EQ(screen->Label54.FontColor, Colours::Red);
    link.autoReply = true;
    link.answers = ZelAnswers();
    // A second "RCS?" shows that the screen kept polling through the silence into the status loop,
    // and the warning is cleared once replies come back.
    ASSERT_TRUE(RunUntil([&] { return link.Count("RCS?") >= 2; }));
    EXPECT_EQ(screen->Label54.Caption, "");
}

TEST_F(ZelStatus, CaptureRecordsEveryStep)
{
    // With capture on, the screen records the step it runs under the "[pn]" tag; three ticks give
    // at least two entries, "400" then "1".
    link.capture = true;
    Open();
    Tick(3);
    ASSERT_GE(link.captured.size(), 2u);
    EXPECT_EQ(link.captured[0], std::make_pair(std::string("[pn]"), std::string("400")));
    EXPECT_EQ(link.captured[1], std::make_pair(std::string("[pn]"), std::string("1")));
}

} // namespace
} // namespace kestro::test
