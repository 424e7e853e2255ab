// What each model answers, with the expected replies written from the wire
// layouts the program reads: positions, lengths and codes.
#include "support/text.h"
#include "tests/sim/sim_fixture.h"

#include <string>

namespace kestro::simtest {
namespace {

struct Exchange {
    const char* command;
    const char* reply; // the whole reply, carriage return and line feed included
};

// The main window's vocabulary for every model, at factory settings.
const Exchange kMainWindow[] = {
    // 710: identity code 1710 with option digits; fault word of six characters.
    {"<0001/EID?", ">0001/EID=1710231100\r\n"},
    {"<0001/FLT?", ">0001/FLT=000000\r\n"},
    {"<0001/RED?", ">0001/RED=1\r\n"},
    {"<0002/RED?", ">0002/RED=0\r\n"},
    {"<0001/CID?", ">0001/CID=TEST LINK                               \r\n"}, // forty characters
    // 450 family: identity position 1 the variant, 2-4 "450", 5 the IF band, 6 transmit/receive.
    {"<0016/EID?", ">0016/EID=0450110000\r\n"},
    {"<0010/EID?", ">0010/EID=2450110000\r\n"},
    {"<0011/EID?", ">0011/EID=0450120000\r\n"},
    {"<0010/FLT?", ">0010/FLT=00000\r\n"},
    {"<0010/RED?", ">0010/RED=1\r\n"},
    {"<0010/CID?", ">0010/CID=                        \r\n"}, // twenty-four blanks
    // 410 and 5120: code in characters 2-5, IF band digit after it; four-character fault word.
    {"<0012/EID?", ">0012/EID=0410100000\r\n"},
    {"<0013/EID?", ">0013/EID=5120100000\r\n"},
    {"<0012/FLT?", ">0012/FLT=0000\r\n"},
    {"<0013/FLT?", ">0013/FLT=0000\r\n"},
    // Switch: thirteen fault characters after "=".
    {"<0015/FLT?", ">0015/FLT=0000000000000\r\n"},
    {"<0015/EID?", ">0015/EID=0110100000\r\n"},
    // Transceivers.
    {"<0003/RET?", ">0003/RET=ORNA C-BAND 10W TRX \r\n"},
    {"<0014/RET?", ">0014/RET=0ZEL-2000A KU-BAND TX\r\n"},
    {"<0003/SFS?", ">0003/SFS=0\r\n"},
    {"<0014/SFS?", ">0014/SFS=0\r\n"},
    {"<0003/ONL?", ">0003/ONL=1\r\n"},
    {"<0004/ONL?", ">0004/ONL=0\r\n"},
    {"<0014/ONL?", ">0014/ONL=1\r\n"},
    // The carrier: a setting echoes the value it took.
    {"<0001/TXO?", ">0001/TXO=1\r\n"},
    {"<0011/TXO?", ">0011/TXO=0\r\n"},
    // Refusals and rejections.
    {"<0001/XYZ?", ">0001/XYZ?\r\n"},
    {"<0001/FLT", ">0001/FLT?\r\n"},
    {"<0001/FLT?X", ">0001/FLT?\r\n"},
    {"<0001/RNS?", ">0001/RNS*\r\n"}, // nothing logged yet
    {"<0012/RNS?", ">0012/RNS*\r\n"}, // the 410 keeps no statistics
    {"<0003/UIF?", ">0003/UIF*\r\n"}, // factory data, outside factory mode
    {"<0006/RRS?", ">0006/RRS*\r\n"}, // no redundancy controller on a single unit
};

TEST_F(SimLine, AnswersTheMainWindowsVocabularyOfEveryModel)
{
    for (const auto& e : kMainWindow) EXPECT_EQ(Ask(e.command), e.reply) << e.command;
}

TEST_F(SimLine, IdentityCodesSelectTheDetailScreens)
{
    // The identity code is the first four characters after "=", read as a number.
    EXPECT_EQ(std::stoi(Range(Answer("<0001/EID?"), 2, 5)), 1710);
    EXPECT_EQ(std::stoi(Range(Answer("<0010/EID?"), 2, 5)), 2450);
    EXPECT_EQ(std::stoi(Range(Answer("<0012/EID?"), 2, 5)), 410);
    EXPECT_EQ(std::stoi(Range(Answer("<0013/EID?"), 2, 5)), 5120);
    // Transceivers: characters 2-5 "ORNA"; characters 3-5 "ZEL".
    EXPECT_EQ(Range(Answer("<0003/RET?"), 2, 5), "ORNA");
    EXPECT_EQ(Range(Answer("<0014/RET?"), 3, 5), "ZEL");
    // The 450R's receive-only digit is identity position 6.
    EXPECT_EQ(At(Answer("<0011/EID?"), 7), '2');
}

TEST_F(SimLine, ModemConfigurationHasTheModelsLayout)
{
    // "=" then the body: 116 characters for the 710 (TXO at 36), 78 for the 450
    // family (carrier at 27), 66 for the 410 and 5120 (carrier at 25).
    const std::string m710 = Answer("<0001/MGC?");
    ASSERT_EQ(m710.size(), 117u);
    EXPECT_EQ(Range(m710, 2, 9), "070.0000");   // Tx frequency
    EXPECT_EQ(Range(m710, 10, 18), "02048.000"); // Tx data rate
    EXPECT_EQ(At(m710, 37), '1');              // carrier on
    EXPECT_EQ(Range(m710, 42, 49), "070.0000");  // Rx frequency
    const std::string m450 = Answer("<0010/MGC?");
    ASSERT_EQ(m450.size(), 79u);
    EXPECT_EQ(At(m450, 28), '1');
    EXPECT_EQ(Range(m450, 53, 56), "04.0"); // Eb/No alarm point
    const std::string m410 = Answer("<0012/MGC?");
    ASSERT_EQ(m410.size(), 67u);
    EXPECT_EQ(At(m410, 26), '1');
    EXPECT_EQ(Range(m410, 10, 16), "064.000");
}

TEST_F(SimLine, SettingsChangeTheModemAndRaiseItsConfigurationFlag)
{
    // 710: configuration-changed is the sixth fault character (answer position 7).
    EXPECT_EQ(Ask("<0001/TXO=0"), ">0001/TXO=0\r\n");
    EXPECT_EQ(Answer("<0001/TXO?"), "=0");
    EXPECT_EQ(Answer("<0001/FLT?"), "=000001");
    const std::string mgc = Answer("<0001/MGC?");
    EXPECT_EQ(At(mgc, 37), '0');
    // Collecting the configuration clears the flag.
    EXPECT_EQ(Answer("<0001/FLT?"), "=000000");

    EXPECT_EQ(Answer("<0001/TFQ=70.5"), "=070.5000");
    EXPECT_EQ(Range(Answer("<0001/MGC?"), 2, 9), "070.5000");
    EXPECT_EQ(Answer("<0001/TFQ=999"), "?");
    EXPECT_EQ(Answer("<0001/TXO=5"), "?");

    // 450: fifth character (answer position 6); "TXO=3" is RTI, "2" is not a setting.
    EXPECT_EQ(Answer("<0010/TXO=3"), "=3");
    EXPECT_EQ(Answer("<0010/FLT?"), "=00001");
    EXPECT_EQ(Answer("<0010/TXO=2"), "?");
    // 410: fourth character.
    EXPECT_EQ(Answer("<0012/TMD=1"), "=1");
    EXPECT_EQ(Answer("<0012/FLT?"), "=0001");
    // A receive-only modem has no carrier to switch.
    EXPECT_EQ(Answer("<0011/TXO=1"), "*");
    // Circuit ID: padded to the unit's width.
    EXPECT_EQ(Answer("<0010/CID=NEW ID"), "=NEW ID");
    EXPECT_EQ(Answer("<0010/CID?"), "=NEW ID                  ");
}

TEST_F(SimLine, ALocalModemInLocalModeRefusesSettings)
{
    EXPECT_EQ(Answer("<0001/LRS=0"), "=0");
    EXPECT_EQ(Answer("<0001/TFQ=070.0000"), "*");
    EXPECT_EQ(Answer("<0001/TXO=0"), "*");
    EXPECT_EQ(Answer("<0001/FLT?"), "=000000"); // queries still answered
    EXPECT_EQ(Answer("<0001/LRS=1"), "=1");
    EXPECT_EQ(Answer("<0001/TXO=0"), "=0");
}

TEST_F(SimLine, ModemLogsComeFiveEntriesAtATimeUntilEmpty)
{
    for (int i = 1; i <= 7; ++i) {
        const std::string entry = "F1" + std::to_string(i) + "0503011403" + std::to_string(10 + i);
        ASSERT_EQ(Control("event 0001 " + entry).substr(0, 2), "OK");
    }
    EXPECT_EQ(Answer("<0001/NUE?"), "=007"); // the 710 counts in three digits

    // From position 3: five entries of 15 characters, each followed by one separator.
    const std::string first = Answer("<0001/RNE?");
    ASSERT_EQ(first.size(), 2u + 5 * 16);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Mid(first, 3 + 16 * i, 15), "F1" + std::to_string(i + 1) + "0503011403" + std::to_string(11 + i));
    const std::string second = Answer("<0001/RNE?");
    EXPECT_EQ(Mid(second, 3, 15), "F16050301140316");
    EXPECT_EQ(Mid(second, 19, 15), "F17050301140317");
    for (int i = 2; i < 5; ++i) EXPECT_EQ(At(second, 3 + 16 * i), '0') << "empty entry " << i;
    EXPECT_EQ(Answer("<0001/RNE?"), "*");
    EXPECT_EQ(Answer("<0001/NUE?"), "=000");

    // Statistics: 26-character entries, the third figure character not "0".
    ASSERT_EQ(Control("stat 0010 09.110.21E7042").substr(0, 2), "OK");
    EXPECT_EQ(Answer("<0010/NUS?"), "=001");
    const std::string stats = Answer("<0010/RNS?");
    ASSERT_EQ(stats.size(), 2u + 5 * 27);
    EXPECT_EQ(Mid(stats, 3, 14), "09.110.21E7042");
    EXPECT_EQ(At(stats, 3 + 27), '0');
    EXPECT_EQ(Answer("<0010/RNS?"), "*");

    // Clearing the event log leaves only the "log cleared" entry.
    Control("event 0012 F11");
    EXPECT_EQ(Answer("<0012/NUE?"), "=01"); // two digits on the 410
    EXPECT_EQ(Answer("<0012/CAE="), "=");
    EXPECT_EQ(Mid(Answer("<0012/RNE?"), 3, 3), "I42");
}

TEST_F(SimLine, OrnaStatusAnswersHaveTheirLayouts)
{
    // "CCS?": up frequency 2-7, down 8-13, attenuations 14-18 and 19-23, then
    // on line, transmitter, amplifier, up mute, receiver, down mute, cold start,
    // auto recovery, external reference.
    EXPECT_EQ(Ask("<0003/CCS?"), ">0003/CCS=5925.03700.010.0005.00111010011\r\n");
    EXPECT_EQ(At(Answer("<0004/CCS?"), 24), '0'); // the off-line unit of the pair
    // "CUS?": reference adjust 3-5, slopes 6-8 and 9-11.
    EXPECT_EQ(Range(Answer("<0003/CUS?"), 3, 11), "1280.50.5");
    // "CLS?": source 2, window 3-4, fault logic 5.
    EXPECT_EQ(Answer("<0003/CLS?"), "=1301");
    // "CAS?": eighteen alarm characters.
    EXPECT_EQ(Answer("<0003/CAS?"), "=000000000000000000");
    // "CMS?": sixteen readings of five characters.
    const std::string cms = Answer("<0003/CMS?");
    ASSERT_EQ(cms.size(), 81u);
    EXPECT_NEAR(std::stod(Range(cms, 2, 6)), 24.1, 0.2);
    EXPECT_NEAR(std::stod(Range(cms, 27, 31)), -5.0, 0.2);
    EXPECT_NEAR(std::stod(Range(cms, 57, 61)), 145.0, 2.0); // LNA current, mA
    EXPECT_EQ(Answer("<0003/TNA?"), "=00");
    EXPECT_EQ(Answer("<0003/RAM?"), "=1");
    EXPECT_EQ(Answer("<0003/UGO?"), "=-0.00");
    EXPECT_EQ(Answer("<0003/MUT?"), "=0");
    EXPECT_EQ(Answer("<0003/USM?"), "=1");
    EXPECT_EQ(Answer("<0003/XRF?"), "=0");
    EXPECT_EQ(Answer("<0003/RSN?"), "=OR04512345");
    // Redundancy controller: "OK" six places after "TX" and after "RX"; the
    // supplies three places after "5V" and four after "12V".
    const std::string rrs = Answer("<0003/RRS?");
    const long tx = Pos("TX", rrs), rx = Pos("RX", rrs), v5 = Pos("5V", rrs), v12 = Pos("12V", rrs);
    EXPECT_EQ(Mid(rrs, tx + 6, 2), "OK");
    EXPECT_EQ(Mid(rrs, rx + 6, 2), "OK");
    EXPECT_EQ(Mid(rrs, v5 + 3, 3), "5.1");
    EXPECT_EQ(Mid(rrs, v12 + 4, 4), "12.1");
}

TEST_F(SimLine, OrnaFactoryBracketOpensTheConverterRanges)
{
    EXPECT_EQ(Answer("<0003/UIF?"), "*");
    EXPECT_EQ(Ask("<0003/FAC=E "), ">0003/FAC=E \r\n");
    // Low limit 2-6, span 8-11, attenuation maximum 40-41.
    const std::string up = Answer("<0003/UIF?");
    ASSERT_EQ(up.size(), 41u);
    EXPECT_EQ(Range(up, 2, 6), "05850");
    EXPECT_EQ(Range(up, 8, 11), "0800");
    EXPECT_EQ(Range(up, 40, 41), "30");
    const std::string down = Answer("<0003/DIF?");
    EXPECT_EQ(Range(down, 2, 6), "03625");
    EXPECT_EQ(Range(down, 8, 11), "0575");
    EXPECT_EQ(Answer("<0003/FAC=D "), "=D ");
    EXPECT_EQ(Answer("<0003/DIF?"), "*");
    EXPECT_EQ(Answer("<0003/FAC=X"), "?");
}

struct Setting {
    const char* command;
    const char* answer;   // "=value", "*" or "?"
    const char* query;    // read back with this query ...
    int from, length;     // ... at these answer positions
    const char* shows;
};

// ORNA settings as the program sends them, and where a re-read shows them.
const Setting kOrnaSettings[] = {
    {"<0003/UFQ=5930.0", "=5930.0", "<0003/CCS?", 2, 6, "5930.0"},
    {"<0003/UFQ=5932.5", "=5932.5", "<0003/CCS?", 2, 6, "5932.5"},
    {"<0003/UFQ=5930.7", "?", "<0003/CCS?", 2, 6, "5925.0"},   // off the 1 and 2.5 MHz rasters
    {"<0003/UFQ=7000.0", "?", "<0003/CCS?", 2, 6, "5925.0"},   // above the up-converter's range
    {"<0004/UFQ=5930.0", "*", "<0004/CCS?", 2, 6, "5925.0"},   // off-line unit of a pair
    {"<0003/DFQ=3710.0", "=3710.0", "<0003/CCS?", 8, 6, "3710.0"},
    {"<0003/UAT=02.25", "=02.25", "<0003/CCS?", 14, 5, "02.25"},
    {"<0003/UAT=12.30", "?", "<0003/CCS?", 14, 5, "10.00"},
    {"<0003/DAT=30.00", "=30.00", "<0003/CCS?", 19, 5, "30.00"},
    {"<0003/DAT=31.00", "?", "<0003/CCS?", 19, 5, "05.00"},
    {"<0003/AMP=0", "=0", "<0003/CCS?", 26, 1, "0"},
    {"<0003/UMU=1", "=1", "<0003/CCS?", 25, 3, "011"},         // muted: transmitter off
    {"<0003/DMU=1", "=1", "<0003/CCS?", 28, 2, "01"},
    {"<0003/CLD=1", "=1", "<0003/CCS?", 30, 1, "1"},
    {"<0003/AFR=0", "=0", "<0003/CCS?", 31, 1, "0"},
    {"<0003/REF=128", "=128", "<0003/CUS?", 3, 3, "128"},
    {"<0003/REF=000", "=000", "<0003/CUS?", 3, 3, "000"},
    {"<0003/REF=256", "?", "<0003/CUS?", 3, 3, "128"},
    {"<0003/USA=0.7", "*", "<0003/CUS?", 6, 3, "0.5"},         // calibrated slope mode
    {"<0003/LCW=99", "=99", "<0003/CLS?", 3, 2, "99"},
    {"<0003/LCW=35", "=35", "<0003/CLS?", 3, 2, "35"},
    {"<0003/LCW=33", "?", "<0003/CLS?", 3, 2, "30"},
    {"<0003/LCS=0", "=0", "<0003/CLS?", 2, 1, "0"},
    {"<0003/LFL=0", "=0", "<0003/CLS?", 5, 1, "0"},
    {"<0003/UGO=-1.25", "=-1.25", "<0003/UGO?", 2, 5, "-1.25"},
    {"<0003/DGO=-4.25", "?", "<0003/DGO?", 2, 5, "-0.00"},
    {"<0003/XRF=1", "=1", "<0003/XRF?", 2, 1, "1"},
    {"<0003/MUT=1", "=1", "<0003/MUT?", 2, 1, "1"},
    {"<0003/CID=ABC-DE", "=ABC-DE", "<0003/CID?", 2, 24, "ABC-DE                  "},
};

TEST(OrnaSettings, AreCheckedAndShowOnReRead)
{
    for (const auto& s : kOrnaSettings) {
        sim::Station station = TestStation();
        auto answer = [&](const std::string& cmd) {
            const auto r = station.Exchange(cmd).bytes;
            return r.size() < 12 ? r : r.substr(9, r.size() - 11);
        };
        EXPECT_EQ(answer(s.command), s.answer) << s.command;
        EXPECT_EQ(Mid(answer(s.query), s.from, s.length), s.shows) << s.command;
    }
}

TEST_F(SimLine, OrnaSlopeMuteClockAndSwitchover)
{
    // Manual slope mode allows the slope to be set by hand.
    EXPECT_EQ(Answer("<0003/USM=0"), "=0");
    EXPECT_EQ(Answer("<0003/USA=0.7"), "=0.7");
    EXPECT_EQ(Range(Answer("<0003/CUS?"), 6, 8), "0.7");
    // Muted after a frequency change: a new up frequency mutes the up-converter.
    EXPECT_EQ(Answer("<0003/MUT=1"), "=1");
    EXPECT_EQ(Answer("<0003/UFQ=5940.0"), "=5940.0");
    EXPECT_EQ(At(Answer("<0003/CCS?"), 27), '1');
    // The unit's clock: month, day, year; hours, minutes, seconds.
    EXPECT_EQ(Answer("<0003/DAY=031524"), "=031524");
    EXPECT_EQ(Answer("<0003/TIM=123000"), "=123000");
    EXPECT_EQ(Answer("<0003/DAY?"), "=031524");
    EXPECT_EQ(Range(Answer("<0003/TIM?"), 2, 5), "1230");
    EXPECT_EQ(Answer("<0003/DAY=133124"), "?");
    EXPECT_EQ(Answer("<0003/TIM=250000"), "?");
    // Forced switchover, only from the on-line unit.
    EXPECT_EQ(Answer("<0004/RTG="), "*");
    EXPECT_EQ(Answer("<0003/RTG="), "=");
    EXPECT_EQ(Answer("<0003/ONL?"), "=0");
    EXPECT_EQ(Answer("<0004/ONL?"), "=1");
    // The redundancy controller's mode, from the on-line unit.
    EXPECT_EQ(Answer("<0003/RAM=0"), "*");
    EXPECT_EQ(Answer("<0004/RAM=0"), "=0");
    EXPECT_EQ(Answer("<0004/RAM?"), "=0");
    EXPECT_EQ(Answer("<0003/CAL="), "=");
}

TEST_F(SimLine, OrnaEventLogDrainsFiveRecordsAtATimeAndClears)
{
    for (int i = 1; i <= 6; ++i) Control("event 0003 TEST EVENT " + std::to_string(i));
    EXPECT_EQ(Answer("<0003/TNA?"), "=06");
    // From position 3: records of 27 characters (event 1-13, time 15-20,
    // date 22-27), each followed by one separator.
    const std::string first = Answer("<0003/LNA?");
    ASSERT_EQ(first.size(), 2u + 5 * 28);
    for (int i = 0; i < 5; ++i) {
        const std::string rec = Mid(first, 3 + 28 * i, 27);
        EXPECT_EQ(Mid(rec, 1, 13), "TEST EVENT " + std::to_string(i + 1) + " ");
        EXPECT_EQ(At(rec, 14), ' ');
        EXPECT_EQ(At(rec, 21), ' ');
        EXPECT_LE(std::stoi(Mid(rec, 22, 2)), 12); // month first
    }
    const std::string second = Answer("<0003/LNA?");
    EXPECT_EQ(Mid(second, 3, 12), "TEST EVENT 6");
    EXPECT_EQ(At(second, 3 + 28), '0');
    EXPECT_EQ(Answer("<0003/LNA?"), "*");
    Control("event 0003 ONE MORE");
    EXPECT_EQ(Answer("<0003/CAA="), "=");
    EXPECT_EQ(Answer("<0003/TNA?"), "=00");
}

TEST(FrameSplitter, FindsCommandLinesInAnyChunking)
{
    sim::FrameSplitter s;
    EXPECT_TRUE(s.Feed("noise\n<0001/FL").empty());
    auto lines = s.Feed("T?\r\n<0002/RED?\r<00");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "<0001/FLT?");
    EXPECT_EQ(lines[1], "<0002/RED?");
    // A new "<" abandons the unfinished command.
    lines = s.Feed("03/<0004/SFS?\r");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "<0004/SFS?");
    // A runaway line without a carriage return is dropped.
    EXPECT_TRUE(s.Feed("<" + std::string(2000, 'A')).empty());
    EXPECT_EQ(s.Feed("\r<0001/EID?\r").size(), 1u);
}

TEST_F(SimLine, StaysSilentForWhatNoUnitCanTake)
{
    ExpectSilence("<0099/FLT?");       // nobody at that address
    ExpectSilence("<00x1/FLT?");       // not an address
    ExpectSilence("<0001FLT?");        // no separator
    ExpectSilence("garbage without a start");
}

} // namespace
} // namespace kestro::simtest
