// The 450 family, the 410 and the 5120 as their detail screens see them: every
// variant's answers, written by hand from the wire layouts the screens read.
#include "sim/station.h"
#include "support/text.h"

#include <gtest/gtest.h>

#include <string>

namespace kestro::simtest {
namespace {

// One unit per variant; a local 450T pair with a distant 450T.
const char* const kModemStation = R"({
  "name": "450 family",
  "links": [
    {"local": {"modems": ["0040", "0041"]}, "distant": {"modems": ["0044"]}}
  ],
  "units": [
    {"address": "0020", "model": "450", "identity": "0450110000"},
    {"address": "0021", "model": "450", "identity": "1450110000"},
    {"address": "0022", "model": "450T", "identity": "2450110000"},
    {"address": "0023", "model": "450T", "identity": "4450110000"},
    {"address": "0024", "model": "450T", "identity": "5450110000"},
    {"address": "0025", "model": "450T", "identity": "6450110000"},
    {"address": "0026", "model": "450T", "identity": "7450110000"},
    {"address": "0027", "model": "450R", "identity": "0450120000"},
    {"address": "0028", "model": "450T", "identity": "2450210000", "values": {"LBL": "4"},
     "config": {"TFQ": "102.0000", "RFQ": "178.0000"}},
    {"address": "0029", "model": "450T", "identity": "2450210000", "config": {"TFQ": "140.0000"}},
    {"address": "0030", "model": "450", "values": {"SWR": "V1.10"}},
    {"address": "0031", "model": "450T", "identity": "5450110000", "values": {"SWR": "1.18"}},
    {"address": "0032", "model": "410"},
    {"address": "0033", "model": "5120"},
    {"address": "0040", "model": "450T"},
    {"address": "0041", "model": "450T"},
    {"address": "0044", "model": "450T"}
  ]
})";

sim::Station ModemStation()
{
    std::string error;
    auto s = sim::Station::FromJson(kModemStation, &error);
    EXPECT_TRUE(s.has_value()) << error;
    return std::move(*s);
}

// The program's result: the reply from position 10 without the line end
// ("=value", "*" or "?").
std::string Result(sim::Station& s, const std::string& command)
{
    const std::string r = s.Exchange(command).bytes;
    if (r.size() < 12) return "<no reply: " + r + ">";
    return r.substr(9, r.size() - 11);
}

struct Case {
    const char* command;
    const char* result; // "=value", "*" (refused) or "?" (rejected)
};

// Each case on a fresh station.
const Case kCases[] = {
    // Serial numbers: "ESN?" nine characters (2-10) from software 1.15; older
    // software does not know it and the screen asks "SNO?" (eight, 2-9).
    {"<0020/ESN?", "=E45000020"},
    {"<0030/SWR?", "=V1.10"},
    {"<0030/ESN?", "?"},
    {"<0030/SNO?", "=45000030"},
    {"<0032/SNO?", "=41000032"},
    {"<0033/SNO?", "=51200033"},
    // Coarse AGC on every 450, the receive-only one included.
    {"<0022/AGC?", "=45"},
    {"<0027/AGC?", "=45"},
    // Remote Eb/No and power increase: a 450T's AUPC, "xx.x" / "x.x" while off.
    {"<0022/REB?", "=xx.x"},
    {"<0022/PLI?", "=x.x"},
    {"<0020/REB?", "*"},
    {"<0027/PLI?", "*"},
    // The LNB supply is the 450R's.
    {"<0027/LNB?", "=0"},
    {"<0027/LNB=1", "=1"},
    {"<0027/LNB=2", "?"},
    {"<0022/LNB?", "*"},
    {"<0022/LNB=1", "*"},
    // Band limit code, and the IF band's tuning range: 52-88 MHz, 104-176 MHz,
    // 102-178 MHz for a 140 MHz unit whose code is 4.
    {"<0020/LBL?", "=1"},
    {"<0028/LBL?", "=4"},
    {"<0020/TFQ=052.0000", "=052.0000"},
    {"<0020/TFQ=051.9000", "?"},
    {"<0020/RFQ=088.0000", "=088.0000"},
    {"<0020/RFQ=088.1000", "?"},
    {"<0029/TFQ=104.0000", "=104.0000"},
    {"<0029/TFQ=103.0000", "?"},
    {"<0029/RFQ=176.1000", "?"},
    {"<0028/TFQ=102.0000", "=102.0000"},
    {"<0028/RFQ=178.0000", "=178.0000"},
    {"<0028/RFQ=178.1000", "?"},
    // FEC types by the codecs fitted: 0 uncoded (450T), 1-2 always, 3-4 R-S,
    // 5 Turbo group A, 6-7 group B, 8 Turbo from software 1.19.
    {"<0020/TFT=0", "?"},
    {"<0022/TFT=0", "=0"},
    {"<0020/TFT=1", "=1"},
    {"<0020/RFT=2", "=2"},
    {"<0020/TFT=3", "?"},
    {"<0021/TFT=3", "=3"},
    {"<0021/RFT=4", "=4"},
    {"<0022/TFT=5", "?"},
    {"<0023/TFT=5", "=5"},
    {"<0023/TFT=6", "?"},
    {"<0024/RFT=7", "=7"},
    {"<0024/TFT=8", "=8"},
    {"<0031/TFT=8", "?"},
    {"<0024/TFT=9", "?"},
    // The IP interface (interface type 4) and its address: CIM units only.
    {"<0025/ITF=4", "=4"},
    {"<0026/ITF=4", "=4"},
    {"<0022/ITF=4", "?"},
    {"<0025/IPA=192.168.010/24", "=192.168.010/24"},
    {"<0026/IPA=10.1.2.3/16", "=10.1.2.3/16"},
    {"<0025/IPA=300.1.2/24", "?"},
    {"<0025/IPA=10.1.2", "?"},
    {"<0025/IPA=10.1.2/33", "?"},
    {"<0025/IPA=", "?"},
    {"<0022/IPA=10.1.2/24", "*"},
    {"<0025/IPA?", "="},
    // The carrier: RTI ("3") from software 1.11; none on a 450R.
    {"<0020/TXO=3", "=3"},
    {"<0030/TXO=3", "?"},
    {"<0027/TXO=1", "*"},
    // A 450R has no transmitter to set; its receiver is set as usual.
    {"<0027/TFQ=070.0000", "*"},
    {"<0027/TDR=0064.000", "*"},
    {"<0027/TST=1", "*"},
    {"<0027/RFQ=070.5000", "=070.5000"},
    // AUPC: 450T only, and only with framing on; APP is a + b + d.d + d.
    {"<0020/AUP=1", "*"},
    {"<0020/APP=013.05", "*"},
    {"<0022/AUP=1", "=1"},
    {"<0022/APP=113.05", "=113.05"},
    {"<0022/APP=123.05", "?"},
    {"<0022/APP=11305", "?"},
    // Alarm masks: five characters of 0 and 1.
    {"<0020/MSK=10101", "=10101"},
    {"<0020/MSK=10201", "?"},
    {"<0020/MSK=1010", "?"},
    // Circuit ID: the 450 shows capitals, digits, blanks and )(*+-., only;
    // the 410 takes the text as typed.
    {"<0020/CID=LAGOS-1 (A)", "=LAGOS-1 (A)"},
    {"<0020/CID=lagos", "?"},
    {"<0032/CID=lagos", "=lagos"},
    // Data rates: 2.4 to 2048 kbps on the 450 and 5120, to 512 on the 410.
    {"<0020/TDR=2048.000", "=2048.000"},
    {"<0020/TDR=2048.001", "?"},
    {"<0020/RDR=0002.400", "=0002.400"},
    {"<0020/RDR=0002.300", "?"},
    {"<0032/TDR=512.000", "=512.000"},
    {"<0032/TDR=512.001", "?"},
    {"<0032/RDR=002.400", "=002.400"},
    {"<0033/TDR=2048.000", "=2048.000"},
    {"<0033/TDR=0064.000", "=0064.000"},
    {"<0033/RDR=1234.567", "=1234.570"}, // kept to 10 bps from 1000 kbps
    {"<0033/TDR=2048.010", "?"},
    // Eb/No alarm point: 0-16 dB on the 450, 2-16 dB on the 410 and 5120.
    {"<0020/EBA=01.5", "=01.5"},
    {"<0032/EBA=01.5", "?"},
    {"<0033/EBA=02.0", "=02.0"},
    {"<0032/EBA=16.5", "?"},
    // Framing: the 450 answers a bare "=" (the PAXEL address is read apart).
    {"<0020/FRM=1", "="},
    {"<0020/FRM=2", "?"},
    {"<0032/FRM=1", "=1"},
    // Buffer centring, switchover.
    {"<0020/RCB=", "="},
    {"<0020/RCB=1", "?"},
    {"<0020/FSW=", "*"}, // not one of a pair
    {"<0044/FSW=", "*"},
    {"<0040/FSW=X", "?"},
    // Memories 0-9: "*" for an empty one; "?" for no location or a bad one.
    {"<0020/CST?5", "*"},
    {"<0020/CST?", "?"},
    {"<0020/CST?X", "?"},
    {"<0020/CST?12", "?"},
    {"<0020/CST=5", "=5"},
    {"<0020/CST=", "?"},
    {"<0020/CLD=5", "?"}, // nothing stored there
    {"<0020/CLD=0", "=0"},
    // Clock: day, month, year; hours, minutes, seconds.
    {"<0022/DAY=050799", "=050799"},
    {"<0022/DAY=053199", "?"},
    {"<0022/TIM=143005", "=143005"},
    {"<0022/TIM=240000", "?"},
    {"<0032/DAY=311299", "=311299"},
    // The 410 and 5120 have no statistics log.
    {"<0032/NUS?", "*"},
    {"<0033/CAS=", "*"},
    {"<0020/NUS?", "=000"},
    {"<0020/CAS=", "="},
};

TEST(Modem450Vocabulary, EveryVariantAnswersAsItsOptionsAllow)
{
    for (const auto& c : kCases) {
        sim::Station s = ModemStation();
        EXPECT_EQ(Result(s, c.command), c.result) << c.command;
    }
}

TEST(Modem450Vocabulary, EverySettingShowsAtItsPositionsOfTheConfiguration)
{
    sim::Station s = ModemStation();
    // A 450T with both Turbo groups, every setting changed.
    const char* const settings[] = {
        "TFQ=070.1000", "TDR=1024.000", "TFT=5", "TCR=3",  "TMD=2",     "TSI=1", "TSC=0",  "TPL=05.0",
        "TCK=2",        "TXO=3",        "RFQ=071.0000",    "RDR=0512.000", "RFT=6", "RCR=1", "RMD=1",
        "RSI=1",        "RDS=0",        "RSW=05", "RCK=0", "EBA=06.5",  "RBS=4", "ITF=2",  "FRM=1",
        "TST=4",        "IMP=5",        "MSK=11001",       "ODU=1",     "AUP=1", "APP=103.57", "SSI=9",
    };
    for (const char* setting : settings)
        EXPECT_NE(Result(s, std::string("<0024/") + setting).substr(0, 1), "?") << setting;
    const std::string expected = std::string("070.1000") // 1-8 Tx frequency
                                 + "1024.000"            // 9-16 Tx data rate
                                 + "5" + "3" + "2" + "1" + "0" // 17 FEC type, 18 rate, 19 modulation, 20 spectrum, 21 scrambler
                                 + "05.0"                // 22-25 power level
                                 + "2" + "3"             // 26 clock source, 27 carrier
                                 + "071.0000"            // 28-35 Rx frequency
                                 + "0512.000"            // 36-43 Rx data rate
                                 + "6" + "1" + "1" + "1" + "0" // 44-48 FEC type, rate, modulation, spectrum, descrambler
                                 + "05"                  // 49-50 sweep
                                 + "0"                   // 51 clock mode
                                 + "06.5"                // 52-55 Eb/No alarm
                                 + "4" + "2" + "1" + "4" + "5" // 56 buffer, 57 interface, 58 framing, 59 test, 60 impedance
                                 + "11001"               // 61-65 masks
                                 + "1"                   // 66 ODU comms
                                 + "0024"                // 67-70 PAXEL slave address, given on framing
                                 + "1"                   // 71 AUPC
                                 + "103.57"              // 72-77 AUPC actions, target, increase
                                 + "9";                  // 78 statistics interval
    ASSERT_EQ(expected.size(), 78u);
    EXPECT_EQ(Result(s, "<0024/MGC?"), "=" + expected);
    // With the receive clock past the buffer there is nothing to centre.
    EXPECT_EQ(Result(s, "<0024/RCB="), "*");
}

TEST(Modem450Vocabulary, The410And5120ConfigurationsAreSixtySixCharacters)
{
    sim::Station s = ModemStation();
    const char* const settings[] = {
        "TFQ=060.5000", "TDR=256.000", "TCR=1", "TMD=1", "TSI=1", "TSC=0", "TPL=12.5", "TCK=3", "TXO=0",
        "RFQ=061.2500", "RDR=128.000", "RCR=7", "RMD=2", "RSI=1", "RDS=0", "RSW=10", "RCK=0", "EBA=03.5",
        "RBS=5",        "ITF=3",       "FRM=1", "TST=2", "IMP=5", "MSK=01010", "ODU=1",
    };
    for (const char* setting : settings)
        EXPECT_NE(Result(s, std::string("<0032/") + setting).substr(0, 1), "?") << setting;
    const std::string expected = std::string("060.5000") // 1-8 Tx frequency
                                 + "256.000"             // 9-15 Tx data rate
                                 + "1" + "1" + "1" + "0" // 16 FEC rate, 17 modulation, 18 spectrum, 19 scrambler
                                 + "12.5"                // 20-23 power level
                                 + "3" + "0"             // 24 clock source, 25 carrier
                                 + "061.2500"            // 26-33 Rx frequency
                                 + "128.000"             // 34-40 Rx data rate
                                 + "7" + "2" + "1" + "0" // 41-44 FEC rate, modulation, spectrum, descrambler
                                 + "10" + "0"            // 45-46 sweep, 47 clock mode
                                 + "03.5"                // 48-51 Eb/No alarm
                                 + "5" + "3" + "1" + "2" + "5" // 52 buffer, 53 interface, 54 framing, 55 test, 56 impedance
                                 + "01010"               // 57-61 masks
                                 + "1"                   // 62 ODU comms
                                 + "0032";               // 63-66 PAXEL slave address, given on framing
    ASSERT_EQ(expected.size(), 66u);
    EXPECT_EQ(Result(s, "<0032/MGC?"), "=" + expected);
    // The 410 has no FEC type to set; its modulations are BPSK and QPSK.
    EXPECT_EQ(Result(s, "<0032/TFT=1"), "?");
    EXPECT_EQ(Result(s, "<0032/TMD=3"), "?");
}

TEST(Modem450Vocabulary, The5120KeepsEightCharacterRatesInItsSevenCharacterField)
{
    sim::Station s = ModemStation();
    EXPECT_EQ(Result(s, "<0033/TDR=2048.000"), "=2048.000");
    EXPECT_EQ(Result(s, "<0033/RDR=1544.000"), "=1544.000");
    std::string mgc = Result(s, "<0033/MGC?");
    ASSERT_EQ(mgc.size(), 67u);
    EXPECT_EQ(Range(mgc, 10, 16), "2048.00"); // configuration 9-15
    EXPECT_EQ(Range(mgc, 35, 41), "1544.00"); // configuration 34-40
    sim::Station fresh = ModemStation();
    EXPECT_EQ(Range(mgc, 42, 67), Range(Result(fresh, "<0033/MGC?"), 42, 67)) << "nothing after it moved";
    // Below 1000 kbps the field keeps three decimals, as on the 410.
    EXPECT_EQ(Result(s, "<0033/TDR=0064.512"), "=0064.512");
    EXPECT_EQ(Range(Result(s, "<0033/MGC?"), 10, 16), "064.512");
    EXPECT_EQ(Result(s, "<0033/TDR=999.9999"), "=1000.000");
    EXPECT_EQ(Range(Result(s, "<0033/MGC?"), 10, 16), "1000.00");
}

TEST(Modem450Vocabulary, MemoriesStoreAndLoadTheWholeConfiguration)
{
    sim::Station s = ModemStation();
    const std::string factory = Result(s, "<0022/MGC?");
    ASSERT_EQ(factory.size(), 79u);
    // Memory 0 holds the factory configuration; "CST?" answers it in the
    // configuration's own layout.
    EXPECT_EQ(Result(s, "<0022/CST?0"), factory);
    EXPECT_EQ(Result(s, "<0022/CST?3"), "*");
    EXPECT_EQ(Result(s, "<0022/TFQ=060.0000"), "=060.0000");
    EXPECT_EQ(Result(s, "<0022/CST=3"), "=3");
    EXPECT_EQ(Range(Result(s, "<0022/CST?3"), 2, 9), "060.0000");
    EXPECT_EQ(Result(s, "<0022/TFQ=065.0000"), "=065.0000");
    EXPECT_EQ(Result(s, "<0022/MGC?").size(), 79u); // collects the change
    EXPECT_EQ(Result(s, "<0022/FLT?"), "=00000");
    EXPECT_EQ(Result(s, "<0022/CLD=3"), "=3");
    EXPECT_EQ(Result(s, "<0022/FLT?"), "=00001"); // a load is a configuration change
    EXPECT_EQ(Range(Result(s, "<0022/MGC?"), 2, 9), "060.0000");
    EXPECT_EQ(Result(s, "<0022/CLD=0"), "=0");
    EXPECT_EQ(Result(s, "<0022/MGC?"), factory);

    // The 410's memories hold its own layout.
    EXPECT_EQ(Result(s, "<0032/CST=9"), "=9");
    EXPECT_EQ(Result(s, "<0032/CST?9").size(), 67u);

    // In Local mode the memories can be read but not stored or loaded.
    EXPECT_EQ(Result(s, "<0022/LRS=0"), "=0");
    EXPECT_EQ(Result(s, "<0022/CST=4"), "*");
    EXPECT_EQ(Result(s, "<0022/CLD=3"), "*");
    EXPECT_EQ(Range(Result(s, "<0022/CST?3"), 2, 9), "060.0000");
}

TEST(Modem450Vocabulary, SwitchoverHandsOnLineToThePartner)
{
    sim::Station s = ModemStation();
    EXPECT_EQ(Result(s, "<0041/FSW="), "*"); // the off-line unit cannot
    EXPECT_EQ(Result(s, "<0040/FSW="), "=");
    EXPECT_EQ(Result(s, "<0040/RED?"), "=0");
    EXPECT_EQ(Result(s, "<0041/RED?"), "=1");
    // Both units log a redundancy change (information event 4).
    EXPECT_EQ(Result(s, "<0040/NUE?"), "=01");
    EXPECT_EQ(Mid(Result(s, "<0041/RNE?"), 3, 3), "I44");
    EXPECT_EQ(Result(s, "<0041/FSW="), "=");
    EXPECT_EQ(Result(s, "<0040/RED?"), "=1");
    // Switchover is a remote order like any other.
    EXPECT_EQ(Result(s, "<0040/LRS=0"), "=0");
    EXPECT_EQ(Result(s, "<0040/FSW="), "*");
    EXPECT_EQ(Result(s, "<0040/RCB="), "*");
}

TEST(Modem450Vocabulary, FramingGivesAPaxelAddressAndCarriesAupc)
{
    sim::Station s = ModemStation();
    EXPECT_EQ(Result(s, "<0022/ESA?"), "=0000");
    EXPECT_EQ(Result(s, "<0022/AUP=1"), "=1");
    EXPECT_EQ(Result(s, "<0022/REB?"), "=xx.x"); // no framing yet
    EXPECT_EQ(Result(s, "<0022/PLI?"), "=x.x");
    EXPECT_EQ(Result(s, "<0022/FRM=1"), "=");
    EXPECT_EQ(Result(s, "<0022/ESA?"), "=0022");
    EXPECT_EQ(Result(s, "<0022/REB?"), "=09.1");
    EXPECT_EQ(Result(s, "<0022/PLI?"), "=0.0");
    // Without framing the AUPC stops.
    EXPECT_EQ(Result(s, "<0022/FRM=0"), "=");
    EXPECT_EQ(At(Result(s, "<0022/MGC?"), 72), '0'); // configuration 71
    EXPECT_EQ(Result(s, "<0022/REB?"), "=xx.x");
    // An address set before framing is kept.
    EXPECT_EQ(Result(s, "<0020/ESA=0123"), "=0123");
    EXPECT_EQ(Result(s, "<0020/FRM=1"), "=");
    EXPECT_EQ(Result(s, "<0020/ESA?"), "=0123");
}

TEST(Modem450Vocabulary, AupcReadsTheDemodulatorAtTheOtherEnd)
{
    sim::Station s = ModemStation();
    for (const char* a : {"0040", "0044"}) {
        EXPECT_EQ(Result(s, std::string("<") + a + "/FRM=1"), "=");
        EXPECT_EQ(Result(s, std::string("<") + a + "/AUP=1"), "=1");
    }
    // The local 450T hears the distant one's Eb/No, and the distant one the
    // on-line local unit's.
    EXPECT_EQ(Result(s, "<0040/REB?"), "=09.5");
    ASSERT_EQ(s.Control("fault 0044 rx 1").substr(0, 2), "OK");
    EXPECT_EQ(Result(s, "<0040/REB?"), "=99.9");
    EXPECT_EQ(Result(s, "<0044/REB?"), "=09.5");
    ASSERT_EQ(s.Control("fault 0040 rx 1").substr(0, 2), "OK");
    EXPECT_EQ(Result(s, "<0044/REB?"), "=99.9");
    // After a switchover the distant unit hears the new on-line unit.
    EXPECT_EQ(Result(s, "<0040/FSW="), "=");
    EXPECT_EQ(Result(s, "<0044/REB?"), "=09.5");
}

TEST(Modem450Vocabulary, AnUnlockedDemodulatorMeasuresNothing)
{
    sim::Station s = ModemStation();
    EXPECT_EQ(Result(s, "<0022/EBN?"), "=09.5");
    ASSERT_EQ(s.Control("fault 0022 rx 1").substr(0, 2), "OK");
    EXPECT_EQ(Result(s, "<0022/FLT?"), "=00100");
    EXPECT_EQ(Result(s, "<0022/EBN?"), "=99.9");
    EXPECT_EQ(Result(s, "<0022/RFO?"), "=99999");
    EXPECT_EQ(Result(s, "<0022/BER?"), "=99999");
    EXPECT_EQ(Result(s, "<0022/BFS?"), "=00");
    ASSERT_EQ(s.Control("fault 0032 rx 1").substr(0, 2), "OK");
    EXPECT_EQ(Result(s, "<0032/EBN?"), "=99.9");
    ASSERT_EQ(s.Control("clear 0022").substr(0, 2), "OK");
    EXPECT_EQ(Result(s, "<0022/EBN?"), "=09.5");
    EXPECT_EQ(Result(s, "<0022/BFS?"), "=50");
}

TEST(Modem450Vocabulary, LogsAndClockOfThe450R)
{
    sim::Station s = ModemStation();
    ASSERT_EQ(s.Control("event 0027 F21").substr(0, 2), "OK");
    ASSERT_EQ(s.Control("stat 0027 09.110.21E7042").substr(0, 2), "OK");
    EXPECT_EQ(Result(s, "<0027/NUE?"), "=01");
    EXPECT_EQ(Result(s, "<0027/NUS?"), "=001");
    // Records from position 3: 15-character events, 26-character statistics,
    // each followed by a separator.
    const std::string ev = Result(s, "<0027/RNE?");
    ASSERT_EQ(ev.size(), 2u + 5 * 16);
    EXPECT_EQ(Mid(ev, 3, 3), "F21");
    const std::string st = Result(s, "<0027/RNS?");
    ASSERT_EQ(st.size(), 2u + 5 * 27);
    EXPECT_EQ(Mid(st, 3, 14), "09.110.21E7042");
    EXPECT_EQ(Result(s, "<0027/RNE?"), "*");
    ASSERT_EQ(s.Control("stat 0027 09.110.21E7042").substr(0, 2), "OK");
    EXPECT_EQ(Result(s, "<0027/CAS="), "=");
    EXPECT_EQ(Result(s, "<0027/NUS?"), "=000");
    EXPECT_EQ(Result(s, "<0027/CAE="), "=");
    EXPECT_EQ(Mid(Result(s, "<0027/RNE?"), 3, 3), "I42");

    EXPECT_EQ(Result(s, "<0027/DAY=050799"), "=050799");
    EXPECT_EQ(Result(s, "<0027/TIM=143005"), "=143005");
    EXPECT_EQ(Result(s, "<0027/DAY?"), "=050799");
    EXPECT_EQ(Range(Result(s, "<0027/TIM?"), 2, 5), "1430");
}

TEST(Modem450Vocabulary, TheDemoStationHasEveryDetailScreensModem)
{
    sim::Station s = sim::Station::Default();
    // Link 2: 450T pairs with both Turbo groups, AUPC readings, Turbo coding.
    EXPECT_EQ(Result(s, "<1200/EID?"), "=5450110000");
    EXPECT_EQ(Result(s, "<1200/REB?"), "=xx.x");
    EXPECT_EQ(Result(s, "<1200/TFT=7"), "=7");
    EXPECT_EQ(Result(s, "<1200/NUS?").substr(0, 1), "=");
    EXPECT_EQ(Result(s, "<1200/FSW="), "=");
    // Link 5: the 450R with its LNB supply; the plain 450 with early software.
    EXPECT_EQ(At(Result(s, "<1504/EID?"), 7), '2');
    EXPECT_EQ(Result(s, "<1504/LNB?"), "=0");
    EXPECT_EQ(Result(s, "<1500/ESN?"), "?");
    EXPECT_EQ(Result(s, "<1500/SNO?").size(), 9u);
    // Link 8: the distant 450T has the IP interface.
    EXPECT_EQ(Result(s, "<1804/ITF=4"), "=4");
    // Links 3 and 4: a 410 and 5120s.
    EXPECT_EQ(Result(s, "<1300/MGC?").size(), 67u);
    EXPECT_EQ(Result(s, "<1400/TDR=2048.000"), "=2048.000");
}

} // namespace
} // namespace kestro::simtest
