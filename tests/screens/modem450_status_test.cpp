// The 450 screen's opening, variants and status read against a scripted unit.
#include "tests/screens/modem450_fixture.h"

#include <cstdio>

#include "protocol/modem_models.h"
#include "screens/modem450/modem450_model.h"
#include "screens/modem450/modem450_tables.h"

namespace kestro::test {
namespace {

using Modem450 = Modem450Fixture;

// VariantFromIdentity decodes the model code, caption text, option flags and IF range from the
// identity. The 70 MHz band gives 52 to 88 and the 140 MHz band 104 to 176. An empty or
// unrecognised identity falls back to a plain 450 in the 70 MHz range.
TEST(Modem450Variants, IdentityTextGivesModelOptionsBandAndCaption)
{
    struct Case {
        const char* identity;
        int code;
        const char* caption;
        bool rs, a, b, cim, rx;
        int low, high;
    } cases[] = {
        {"5450110000", 451, "QRV-450T, 70 MHz IF band, Turbo Codec installed", false, true, true, false, false, 52, 88},
        {"0450210000", 450, "QRV-450, 140 MHz IF band", false, false, false, false, false, 104, 176},
        {"1450110000", 450, "QRV-450, 70 MHz IF band, Reed-Solomon Codec installed", true, false, false, false, false, 52, 88},
        {"7450220000", 451, "QRV-450R DEMOD, 140 MHz IF band, CIM, Turbo Codec installed, RX only", false, true, true,
         true, true, 104, 176},
        {"4450120000", 451, "QRV-450R DEMOD, 70 MHz IF band, Turbo Codec installed, RX only", false, true, false, false,
         true, 52, 88},
        {"9450930000", 450, "QRV-450", false, false, false, false, false, 52, 88}, // unknown digits change nothing
        {"", 450, "QRV-450", false, false, false, false, false, 52, 88},
    };
    for (const auto& c : cases) {
        const ModemVariant v = VariantFromIdentity(c.identity);
        EXPECT_EQ(v.modelCode, c.code) << c.identity;
        // The caption is the four parts joined in this order, so CIM and Turbo come before the
        // trailing ", RX only".
        EXPECT_EQ(v.modelName + v.bandText + v.optionsText + v.rxOnlyText, c.caption) << c.identity;
        EXPECT_EQ(std::vector<bool>({v.reedSolomon, v.turboA, v.turboB, v.cim, v.receiveOnly}),
                  std::vector<bool>({c.rs, c.a, c.b, c.cim, c.rx}))
            << c.identity;
        EXPECT_EQ(v.freqLow, c.low);
        EXPECT_EQ(v.freqHigh, c.high);
    }
}

// Which model of the family a unit is comes from the registry's identity codes
// alone: every identity code of a model the family's screen runs gives that
// model's description, whatever options its first digit says.
TEST(Modem450Variants, EveryIdentityCodeOfTheFamilyGivesItsModel)
{
    // Only registry entries of kind Modem450 are checked, and each must have a description that
    // Model450ByCode can find.
    for (const ModemModel& m : ModemModels()) {
        if (m.kind != DetailKind::Modem450) continue;
        const Model450* description = Model450ByCode(m.code);
        ASSERT_NE(description, nullptr) << m.name;
        for (const int code : m.identityCodes) {
            char identity[16];
            // Zero-pads the code to four digits ahead of "110000"; code 450 gives "0450110000",
            // ten characters, which fit the 16-byte buffer with the terminator.
            std::snprintf(identity, sizeof identity, "%04d110000", code);
            const ModemVariant v = VariantFromIdentity(identity);
            EXPECT_EQ(v.modelCode, m.code) << identity;
            EXPECT_EQ(v.modelName, description->name) << identity;
        }
    }
    // A 410's identity is no model of this screen's: read as a plain 450.
    EXPECT_EQ(VariantFromIdentity("0410110000").modelCode, 450);
}

TEST(Modem450Variants, FecTypeListsFollowOptionsAndRevision)
{
    // Flattens the entries into text-and-code pairs, leading spaces included, so that a whole list
    // compares in one expectation.
    const auto texts = [](const std::vector<FecEntry>& l) {
        std::vector<std::pair<std::string, int>> out;
        for (const auto& e : l) out.emplace_back(e.text, e.code);
        return out;
    };
    using L = std::vector<std::pair<std::string, int>>;
    // A plain 450 lists only Viterbi and Sequential. The Reed-Solomon unit adds uncoded and the
    // two R-S combinations, codes 3 and 4.
    EXPECT_EQ(texts(FecTypeList(VariantFromIdentity("0450110000"), 1.19)), (L{{" Viterbi", 1}, {" Sequential", 2}}));
    EXPECT_EQ(texts(FecTypeList(VariantFromIdentity("3450110000"), 1.10)),
              (L{{" None (uncoded)", 0}, {" Viterbi", 1}, {" Sequential", 2}, {" Viterbi + R-S", 3},
                 {" Sequential + R-S", 4}}));
    EXPECT_EQ(texts(FecTypeList(VariantFromIdentity("5450110000"), 1.19)),
              (L{{" None (uncoded)", 0}, {" Viterbi", 1}, {" Sequential", 2}, {" Turbo  3/4  QPSK", 5},
                 {" Turbo 21/44 BPSK", 6}, {" Turbo  5/16  BPSK", 7}, {" Turbo  3/4  OQPSK", 8}}));
    // At 1.18 the both-groups Turbo list keeps six entries: the seven above without the OQPSK one.
    EXPECT_EQ(FecTypeList(VariantFromIdentity("5450110000"), 1.18).size(), 6u) << "no OQPSK turbo before 1.19";
    // Turbo group A alone: the offset-QPSK entry follows the four others and keeps its own code.
    EXPECT_EQ(texts(FecTypeList(VariantFromIdentity("4450110000"), 1.20)),
              (L{{" None (uncoded)", 0}, {" Viterbi", 1}, {" Sequential", 2}, {" Turbo  3/4  QPSK", 5},
                 {" Turbo  3/4  OQPSK", 8}}));
}

// DataRateLimits maps coding code, modulation and rate index to a minimum and a maximum. In this
// table only codes 0 and 1 fix the rate at one half, and only codes 5 to 8 are Turbo. Code 6 with
// modulation 1 tops out at 1145, and code 7 at 750.
TEST(Modem450Variants, DataRateLimitsByCodingModulationAndRate)
{
    struct Case {
        int code, mod, rate;
        double min, max;
        bool fixedHalf, turbo;
    } cases[] = {
        {0, 0, 0, 4.8, 2048, true, false},   {0, 2, 1, 9.6, 2048, true, false},  {1, 0, 2, 2.4, 1024, true, false},
        {3, 1, 0, 4.8, 2048, false, false},  {2, 2, 1, 7.2, 2048, false, false}, {4, 1, 2, 8.4, 2048, false, false},
        {5, 0, 0, 7.2, 2048, false, true},   {6, 1, 0, 2.4, 1145, false, true},  {7, 1, 0, 2.4, 750, false, true},
        {8, 0, 0, 7.2, 2048, false, true},
    };
    for (const auto& c : cases) {
        const RateLimits l = DataRateLimits(c.code, c.mod, c.rate);
        EXPECT_DOUBLE_EQ(l.min, c.min) << c.code << "/" << c.mod << "/" << c.rate;
        EXPECT_DOUBLE_EQ(l.max, c.max) << c.code << "/" << c.mod << "/" << c.rate;
        EXPECT_EQ(l.rateFixedHalf, c.fixedHalf) << c.code;
        EXPECT_EQ(l.turbo, c.turbo) << c.code;
    }
}

// The first pass asks LRS?, CID?, SWR? and ESN?. The loop then repeats LRS? through PLI?, with
// REB? and PLI? present because of power control, and the 18th command, LRS?, opens the next
// round.
TEST_F(Modem450, FirstReadThenTheLoopWithUplinkPowerControlOnA450T)
{
    OpenAndLoop();
    ASSERT_TRUE(RunUntil([&] { return link.Count("PLI?") > 0 && link.Count("LRS?") >= 3; }));
    const auto cmds = link.Commands();
    const std::vector<std::string> expected = {"LRS?", "CID?", "SWR?", "ESN?", "LRS?", "NUE?", "NUS?", "FLT?",
                                               "EBN?", "RFO?", "BER?", "BFS?", "RED?", "AGC?", "TXO?", "REB?",
                                               "PLI?", "LRS?"};
    EXPECT_EQ(std::vector<std::string>(cmds.begin(), cmds.begin() + 18), expected);
    // Each request goes out as '<', the unit address, '/' and the mnemonic.
    EXPECT_EQ(link.sent.front(), "<0001/LRS?");
    EXPECT_EQ(screen->Caption,
              "Detail of Modem 1, Local end, link: LINK-A       QRV-450T, 70 MHz IF band, Turbo Codec installed");
    EXPECT_EQ(screen->ModelCode, 451);
    // Opening the screen also sets the value that CurrentModemModel returns.
    EXPECT_EQ(CurrentModemModel(), 451);
    // The status button is disabled because the status view is the one showing.
    EXPECT_FALSE(screen->BtnStatusMod.Enabled);
    EXPECT_TRUE(screen->BtnConfigMod.Enabled && screen->BtnViewLog.Enabled && screen->BtnUtilities.Enabled);
}

// ESN? refused with "*" makes the screen ask SNO? next and show its answer as the serial number. A
// plain 450 asks neither REB? nor PLI? and hides the AUPC controls.
TEST_F(Modem450, APlain450LoopsWithoutPowerControlAndAskesSNOOnlyAfterARefusedESN)
{
    link.answers["ESN?"] = "*";
    OpenAndLoop(Site("0450110000"));
    ASSERT_TRUE(RunUntil([&] { return link.Count("LRS?") >= 3; }));
    const auto cmds = link.Commands();
    EXPECT_EQ(std::vector<std::string>(cmds.begin(), cmds.begin() + 5),
              (std::vector<std::string>{"LRS?", "CID?", "SWR?", "ESN?", "SNO?"}));
    EXPECT_EQ(link.Count("REB?"), 0);
    EXPECT_EQ(link.Count("PLI?"), 0);
    EXPECT_EQ(screen->SerialNo.Caption, "12345678");
    EXPECT_FALSE(screen->BtnSwopAUPCunit.Visible);
    EXPECT_FALSE(screen->AUPCbox.Visible);
}

// Each reply is scripted alone, and the named panel's caption and colour are checked. 99.9, 99999
// and a buffer of 00 read as Unlocked. Event counts turn yellow from 88 and statistics from 221.
TEST_F(Modem450, EachStatusReplyShowsInItsField)
{
    struct Case {
        const char* query;
        const char* answer;
        // A pointer to member lets one loop check whichever panel a case names.
        ui::Panel TDetail450T::*field;
        const char* shown;
        Colour colour;
    } cases[] = {
        {"EBN?", "=05.2", &TDetail450T::EbNo, "5.2 dB", Colours::White},
        {"EBN?", "=+016", &TDetail450T::EbNo, "> 16 dB", Colours::White},
        {"EBN?", "=99.9", &TDetail450T::EbNo, "Unlocked", Colours::White},
        {"RFO?", "=+01.2", &TDetail450T::FreqOffset, "+ 1.2 kHz", Colours::White},
        {"RFO?", "=-12.5", &TDetail450T::FreqOffset, "-12.5 kHz", Colours::White},
        {"RFO?", "=99999", &TDetail450T::FreqOffset, "Unlocked", Colours::White},
        {"BER?", "=1.0E5", &TDetail450T::BER, "1.0 E-5", Colours::White},
        {"BER?", "=99999", &TDetail450T::BER, "Unlocked", Colours::White},
        {"BFS?", "=00", &TDetail450T::BufferFill, "Unlocked", Colours::White},
        {"BFS?", "=07", &TDetail450T::BufferFill, "7 %", Colours::White},
        {"BFS?", "=50", &TDetail450T::BufferFill, "50 %", Colours::White},
        {"NUE?", "=87", &TDetail450T::NrLogEvents, "87", Colours::White},
        {"NUE?", "=88", &TDetail450T::NrLogEvents, "88", Colours::Yellow},
        {"NUS?", "=220", &TDetail450T::NrLogStats, "220", Colours::White},
        {"NUS?", "=221", &TDetail450T::NrLogStats, "221", Colours::Yellow},
        {"NUS?", "*", &TDetail450T::NrLogStats, "none", Colours::White},
        {"RED?", "=0", &TDetail450T::Redundancy, "Off line", Colours::Yellow},
        {"RED?", "=1", &TDetail450T::Redundancy, "On line", Colours::White},
        {"RED?", "=7", &TDetail450T::Redundancy, "Invalid code received: =7", Colours::White},
        {"RED?", "*", &TDetail450T::Redundancy, "Not permitted", Colours::Yellow},
        {"AGC?", "=45", &TDetail450T::AGC, "45 %", Colours::White},
        {"TXO?", "=0", &TDetail450T::TXO, "Off", Colours::Yellow},
        {"TXO?", "=1", &TDetail450T::TXO, "On", Colours::Lime},
        {"TXO?", "=2", &TDetail450T::TXO, "Off by External Control", Colours::Red},
        {"TXO?", "=3", &TDetail450T::TXO, "Under RTI control", Colours::Yellow},
        {"TXO?", "=9", &TDetail450T::TXO, "Other: 9", Colours::Red},
        {"REB?", "=xx.x", &TDetail450T::StaREB, "Not available", Colours::White},
        {"REB?", "=16.0", &TDetail450T::StaREB, "> 16 dB", Colours::White},
        {"REB?", "=08.5", &TDetail450T::StaREB, "8.5 dB", Colours::White},
        {"PLI?", "=x.x", &TDetail450T::StaPLI, "Not available", Colours::White},
        {"PLI?", "=1.5", &TDetail450T::StaPLI, "1.5 dB", Colours::White},
        {"SWR?", "=V1.0", &TDetail450T::SwareRev, "1.10", Colours::White},
        {"CID?", "?", &TDetail450T::CircuitID2, "Invalid args", Colours::White},
        {"LRS?", "=0", &TDetail450T::LocRemState, "LOCAL", Colours::Yellow},
        {"LRS?", "*", &TDetail450T::LocRemState, "Not permitted", Colours::Red},
    };
    // Answers and sent commands are reset and the screen reopened for each case, so no override
    // leaks into the next.
    for (const auto& c : cases) {
        link.answers = Answers450();
        link.answers[c.query] = c.answer;
        link.sent.clear();
        OpenAndLoop();
        ASSERT_TRUE(RunUntil([&] { return link.Count("PLI?") > 0; }));
        // A few more ticks give the screen time to show the last replies of the round.
        Tick(4);
        EXPECT_EQ(((*screen).*c.field).Caption, c.shown) << c.query << " " << c.answer;
        EXPECT_EQ(((*screen).*c.field).Color, c.colour) << c.query << " " << c.answer;
    }
}

// Switchover, a memory load and configuration edits need the on-line unit: a
// unit that answered "On line" and then refuses "RED?" is no longer taken to be.
TEST_F(Modem450, AUnitThatStopsSayingItIsOnLineIsNoLongerTakenToBe)
{
    // The unit first answers on line; then RED? is refused mid-loop.
    link.answers["RED?"] = "=1";
    OpenAndLoop();
    ASSERT_TRUE(RunUntil([&] { return link.Count("RED?") > 0; }));
    Tick(4);
    ASSERT_TRUE(screen->OnLine);
    link.answers["RED?"] = "*";
    // The count is noted so that the wait below sees a RED? asked after the answer changed.
    const auto asked = link.Count("RED?");
    ASSERT_TRUE(RunUntil([&] { return link.Count("RED?") > asked; }));
    Tick(4);
    EXPECT_FALSE(screen->OnLine);
    EXPECT_EQ(screen->Redundancy.Caption, "Not permitted");
}

TEST_F(Modem450, SoftwareRevisionDecidesTheCarrierListAndTheSeventhFecEntry)
{
    struct Case {
        const char* swr;
        std::size_t carrierItems, fecItems;
    } cases[] = {{"=V1.0", 2, 6}, {"=1.11", 3, 6}, {"=1.19", 3, 7}};
    for (const auto& c : cases) {
        link.answers["SWR?"] = c.swr;
        OpenAndLoop();
        EXPECT_EQ(screen->TxCarrier.Items.size(), c.carrierItems) << c.swr;
        EXPECT_EQ(screen->TxFECtype.Items.size(), c.fecItems) << c.swr;
        EXPECT_EQ(screen->RxFECtype.Items.size(), c.fecItems) << c.swr;
    }
}

// "=01300" leaves the unit OK but shows a Tx fault in red and an Rx fault, with no marker. A fifth
// character of 1 sets FaultMarker and tells the main window. "*" shows Not permitted in yellow and
// greys the Tx fault.
TEST_F(Modem450, FaultsAreDecodedAndColouredAndTheFifthCharacterMarksAChange)
{
    link.answers["FLT?"] = "=01300";
    OpenAndLoop();
    EXPECT_EQ(screen->UnitFault.Caption, "OK");
    EXPECT_EQ(screen->UnitFault.Color, Colours::Lime);
    EXPECT_EQ(screen->TXfault.Caption, "No clock from terr. interface");
    EXPECT_EQ(screen->TXfault.Color, Colours::Red);
    EXPECT_EQ(screen->RXfault.Caption, "Frame sync lost (PAXEL or RS)");
    EXPECT_FALSE(screen->FaultMarker);
    EXPECT_FALSE(configChanged);

    link.answers["FLT?"] = "=00001";
    ASSERT_TRUE(RunUntil([&] { return screen->FaultMarker; }));
    EXPECT_TRUE(configChanged) << "the main window learns of it";

    link.answers["FLT?"] = "*";
    const int before = link.Count("FLT?");
    // FLT? and EBN? are each asked once per round with EBN? later, so EBN? passing the old FLT?
    // count means the refused FLT? reply has been handled.
    ASSERT_TRUE(RunUntil([&] { return link.Count("FLT?") > before && link.Count("EBN?") > before; }));
    EXPECT_EQ(screen->UnitFault.Caption, "Not permitted");
    EXPECT_EQ(screen->UnitFault.Color, Colours::Yellow);
    EXPECT_EQ(screen->TXfault.Color, Colours::Gray);
    // Opening again clears the marker.
    Open();
    EXPECT_FALSE(screen->FaultMarker);
}

// The receive-only unit hides every transmit-side control yet still asks TXO?, so BoxRXO can stay
// shown.
TEST_F(Modem450, AReceiveOnlyUnitHidesTheTransmitSideButStillAsksTXO)
{
    OpenAndLoop(Site("2450120000"));
    EXPECT_EQ(screen->Caption, "Detail of Modem 1, Local end, link: LINK-A       QRV-450R DEMOD, 70 MHz IF band, RX only");
    EXPECT_FALSE(screen->TxBox.Visible);
    EXPECT_FALSE(screen->TXfault.Visible);
    EXPECT_FALSE(screen->TXO.Visible);
    EXPECT_FALSE(screen->StaPLI.Visible);
    EXPECT_FALSE(screen->TestMode.Visible);
    EXPECT_FALSE(screen->MaskTxAIS.Visible);
    EXPECT_FALSE(screen->BtnSwopAUPCunit.Visible);
    EXPECT_TRUE(screen->BoxRXO.Visible);
    EXPECT_GT(link.Count("TXO?"), 0);
}

// With replies held back, a view change made while busy only shows the waiting box with its msec
// count. The state switches to CONFIG after the reply arrives, and the button's caption then
// becomes Re-Read.
TEST_F(Modem450, ARequestWaitsForTheReplyInFlightWithTheWaitingBox)
{
    OpenAndLoop();
    link.autoReply = false;
    ASSERT_TRUE(RunUntil([&] { return screen->Busy; }));
    screen->BtnConfigModClick();
    Tick();
    EXPECT_TRUE(screen->KeyPressedBox.Visible);
    EXPECT_NE(screen->Label69.Caption.find(" msec"), std::string::npos);
    EXPECT_EQ(screen->StateName, "STATUS2");
    link.autoReply = true;
    link.Reply("0001", screen->LastMnemonic, "=1");
    ASSERT_TRUE(RunUntil([&] { return screen->StateName == "CONFIG"; }));
    EXPECT_EQ(screen->BtnConfigMod.Caption, "Re-Read Con&fig");
}

// A reply addressed from 0002 and a partial ">00" both leave the request open. With nothing more
// arriving it ends within 40 ticks as "TNo comms".
TEST_F(Modem450, RepliesFromAnotherAddressOrGarbledAreNotTaken)
{
    Open();
    link.autoReply = false;
    Tick(); // takes up STATUS1
    Tick(); // sends LRS?
    ASSERT_EQ(link.Last(), "LRS?");
    link.SetRx(">0002/LRS=1\r\n");
    Tick(3);
    EXPECT_TRUE(screen->Busy) << "another unit's reply";
    link.SetRx(">00");
    Tick(3);
    EXPECT_TRUE(screen->Busy);
    link.SetRx("");
    ASSERT_TRUE(RunUntil([&] { return !screen->Busy; }, 40));
    EXPECT_EQ(screen->LastReply, "TNo comms");
}

// SendCommand raises the wait for a TST= command to 3000 ms, while TXO=1 waits 1000 ms.
TEST_F(Modem450, ATestModeCommandIsAwaitedAtLeastThreeSeconds)
{
    Open();
    Tick(2);
    screen->SendCommand("TST=0");
    EXPECT_EQ(screen->WaitingMs, 3000);
    screen->SendCommand("TXO=1");
    EXPECT_EQ(screen->WaitingMs, 1000);
}

} // namespace
} // namespace kestro::test

namespace kestro::test {
namespace {

// Help opens topic 5. Capture toggles the button caption, writes to CaptureM.txt and records
// "[num]" step-number entries. A close clicked while a reply is in flight waits until that reply
// arrives.
TEST_F(Modem450Fixture, HelpTopicFiveCaptureToggleAndClosingAfterTheReplyInFlight)
{
    OpenAndLoop();
    screen->BtnHelp.OnClick();
    EXPECT_EQ(dialogs.helpTopics, std::vector<int>{5});
    screen->BtnCaptureFile.OnClick();
    EXPECT_EQ(screen->BtnCaptureFile.Caption, "Disable &I/O Capture File");
    EXPECT_EQ(screen->Label18.Caption, "Capture enabled");
    EXPECT_EQ(link.captureFile, "CaptureM.txt");
    ASSERT_TRUE(RunUntil([&] { return !link.captured.empty(); }));
    EXPECT_NE(std::find_if(link.captured.begin(), link.captured.end(), [](const auto& c) { return c.first == "[num]"; }),
              link.captured.end())
        << "step numbers are captured on the 450 screen";
    link.autoReply = false;
    ASSERT_TRUE(RunUntil([&] { return screen->Busy; }));
    screen->BtnCloseDetail.OnClick();
    Tick();
    EXPECT_FALSE(screen->CloseRequested) << "waits for the reply in flight";
    link.Reply("0001", screen->LastMnemonic, "=1");
    ASSERT_TRUE(RunUntil([&] { return screen->CloseRequested; }, 10));
}

} // namespace
} // namespace kestro::test
