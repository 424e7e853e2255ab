// Station files: what a bad one is told, and the demo station matching the demo
// set-up file that the program loads.
#include "protocol/modem_models.h"
#include "sim/station.h"
#include "support/files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace kestro::simtest {
namespace {

// One refused station file: its JSON text and a fragment that the error message must contain; the
// match is by substring, so the message may say more.
struct BadFile {
    const char* json;
    const char* says;
};

// Cases run from whole-file errors through unit fields to links. A text address must be four
// decimal digits and a numeric one below 10000; numeric 1 is taken as an address but collides with
// "0001", hence "used twice".
const BadFile kBadFiles[] = {
    {"not json", "not valid JSON"},
    {"[1, 2]", "one JSON object"},
    {R"({"units": []})", "no \"units\""},
    {R"({"units": [7]})", "must be an object"},
    {R"({"seed": -4, "units": [{"address": "0001", "model": "710"}]})", "\"seed\" must be a whole number"},
    {R"({"units": [{"model": "710"}]})", "no valid \"address\""},
    {R"({"units": [{"address": "12345", "model": "710"}]})", "no valid \"address\""},
    {R"({"units": [{"address": "12a4", "model": "710"}]})", "no valid \"address\""},
    {R"({"units": [{"address": 10000, "model": "710"}]})", "no valid \"address\""},
    {R"({"units": [{"address": "0001", "model": "999"}]})", "unknown model \"999\""},
    {R"({"units": [{"address": "0001", "model": "710"}, {"address": 1, "model": "410"}]})", "used twice"},
    {R"({"units": [{"address": "0001", "model": "710", "colour": "red"}]})", "unknown field \"colour\""},
    {R"({"units": [{"address": "0001", "model": "710", "fault": "0000"}]})", "has 6 characters"},
    {R"({"units": [{"address": "0001", "model": "710", "fault": {"onet": "Z"}}]})", "0-9 or A-F"},
    {R"({"units": [{"address": "0001", "model": "450", "fault": {"onet": "1"}}]})", "open network"},
    {R"({"units": [{"address": "0001", "model": "ORNA", "fault": "12"}]})", "one digit"},
    {R"({"units": [{"address": "0001", "model": "710", "config": {"TXO": "7"}}]})", "does not accept TXO=7"},
    {R"({"units": [{"address": "0001", "model": "ORNA", "config": {"UFQ": "9999.0"}}]})", "does not accept UFQ"},
    {R"({"units": [{"address": "0001", "model": "ORNA", "hasUp": false, "hasDown": false}]})", "up- or a down-converter"},
    {R"({"units": [{"address": "0001", "model": "ORNA", "alarms": [19]}]})", "1 to 18"},
    {R"({"units": [{"address": "0001", "model": "ORNA", "carrier": true}]})", "only modems"},
    {R"({"units": [{"address": "0001", "model": "710", "online": "yes"}]})", "true or false"},
    {R"({"units": [{"address": "0001", "model": "710", "partner": "0009"}]})", "partner 0009"},
    {R"({"units": [{"address": "0001", "model": "710", "via": ["0002"]}]})", "not a modem"},
    {R"({"units": [{"address": "0001", "model": "710", "inject": {"garble": 2}}]})", "fractions"},
    {R"({"units": [{"address": "0001", "model": "710", "inject": {"loud": true}}]})", "unknown injected fault"},
    {R"({"units": [{"address": "0001", "model": "710", "events": ["F1"]}]})", "15-character"},
    {R"({"units": [{"address": "0001", "model": "710"}],
         "links": [{"local": {"modems": ["0002"]}}]})", "not units of the station"},
    {R"({"units": [{"address": "0001", "model": "ORNA"}],
         "links": [{"local": {"modems": ["0001"]}}]})", "listed as one of the modems"},
    {R"({"units": [{"address": "0001", "model": "710"}, {"address": "0002", "model": "710"},
                   {"address": "0003", "model": "710"}],
         "links": [{"local": {"modems": ["0001", "0002", "0003"]}}]})", "at most two"},
};

// The simulator offers every modem model the program knows, by its name, and
// each unit introduces itself as that model: its "EID?" answer starts with one
// of the model's identity codes.
TEST(StationFile, EveryKnownModemModelIsSimulatedAsItself)
{
    // Builds a one-unit station at 0001 for each model in ModemModels(), using the model's name as
    // its "model" field.
    for (const ModemModel& m : ModemModels()) {
        std::string error;
        const auto station = sim::Station::FromJson(
            R"({"units": [{"address": "0001", "model": ")" + std::string(m.name) + R"("}]})", &error);
        ASSERT_TRUE(station) << m.name << ": " << error;
        // Peek's first reply must exist, since at throws otherwise; its first four characters go
        // through atoi, so "1710231100" gives 1710 and a non-numeric start gives 0.
        const std::string eid = station->Peek("0001", {"EID?"}).at(0);
        // The identity must lead back to this very table entry, not merely to one with the same
        // name.
        EXPECT_EQ(ModemModelByIdentity(std::atoi(eid.substr(0, 4).c_str())), &m)
            << m.name << " answers \"" << eid << "\"";
    }
}

TEST(StationFile, BadFilesAreRefusedWithAReason)
{
    // Each bad file must both fail to parse and name its reason; the checks are separate, so a
    // wrong message is reported even when parsing fails as expected.
    for (const auto& b : kBadFiles) {
        std::string error;
        EXPECT_FALSE(sim::Station::FromJson(b.json, &error).has_value()) << b.json;
        EXPECT_NE(error.find(b.says), std::string::npos) << b.json << "\n  said: " << error;
    }
    std::string error;
    EXPECT_FALSE(sim::Station::FromFile("/nonexistent/station.json", &error).has_value());
    EXPECT_NE(error.find("cannot read"), std::string::npos);
}

TEST(StationFile, LinksPairUnitsAndRouteTheDistantEnd)
{
    // Two local 450s, and a distant end of one 450 at 0005 with two ZEL transceivers, of which
    // 0007 is marked on line in the file.
    const char* json = R"({"units": [
        {"address": "0001", "model": "450"}, {"address": "0002", "model": "450"},
        {"address": "0005", "model": "450"}, {"address": "0006", "model": "ZEL"},
        {"address": "0007", "model": "ZEL", "online": true}],
      "links": [{"local": {"modems": ["0001", "0002"]},
                 "distant": {"modems": ["0005"], "transceivers": ["0006", "0007"]}}]})";
    std::string error;
    auto s = sim::Station::FromJson(json, &error);
    ASSERT_TRUE(s) << error;
    // The second local modem of the pair starts off line.
    EXPECT_EQ(s->Exchange("<0002/RED?").bytes, ">0002/RED=0\r\n");
    EXPECT_EQ(s->Exchange("<0007/ONL?").bytes, ">0007/ONL=1\r\n"); // stated in the file: kept
    // 0006 answers only while 0005's carrier is on; with it off the exchange returns no bytes at
    // all.
    s->Control("carrier 0005 off");
    EXPECT_EQ(s->Exchange("<0006/SFS?").bytes, "");
    s->Control("carrier 0005 on");
    EXPECT_EQ(s->Exchange("<0006/SFS?").bytes, ">0006/SFS=0\r\n");
}

// The demo folder's files, beside the sources.
std::filesystem::path SourceRoot()
{
    // Set by the build: a compiler cache may hand the compiler relative file names.
    return std::filesystem::path(KESTRO_SOURCE_DIR);
}

TEST(DemoStation, TheBuiltInStationIsTheDemoStationFile)
{
    std::string text, error;
    // The demo file is read from the source tree, not the working directory, so the test does not
    // depend on where it runs.
    ASSERT_TRUE(ReadFile((SourceRoot() / "sim/stations/demo.json").string(), text, error)) << error;
    // The built-in text must equal the file byte for byte, and Default() must build a station from
    // it without throwing.
    EXPECT_EQ(sim::Station::DefaultJson(), text);
    EXPECT_NO_THROW(sim::Station::Default());
}

TEST(DemoStation, SetUpFileDescribesExactlyTheSimulatedStation)
{
    std::string text, error;
    ASSERT_TRUE(ReadFile((SourceRoot() / "sim/demo/SysSetup.txt").string(), text, error)) << error;
    const auto lines = SplitLines(text);
    // 44 records of nine lines each, plus one closing line: 397 lines.
    ASSERT_EQ(lines.size(), 44u * 9 + 1);
    EXPECT_NE(lines.back().find(','), std::string::npos); // the automatic-log settings

    sim::Station station = sim::Station::Default();
    std::map<std::string, std::string> models;
    for (const auto& u : station.Units()) models[u.address] = u.model;
    const std::set<std::string> modems = {"710", "450", "450T", "450R", "410", "5120"};
    const std::set<std::string> transceivers = {"ORNA", "ZEL"};

    std::set<std::string> described;
    int links = 0;
    for (int record = 1; record <= 44; ++record) {
        const auto* f = &lines[(record - 1) * 9];
        const std::string where = "record " + std::to_string(record);
        EXPECT_EQ(f[6], "50") << where;
        // f[7] alternates with the record: "2" on odd records, "3" on even ones.
        EXPECT_EQ(f[7], record % 2 ? "2" : "3") << where;
        EXPECT_TRUE(f[8] == "90" || f[8] == "52") << where;
        // f[0] and f[1] must name modems and f[2] and f[3] transceivers, except in record 41,
        // where every named unit must be the switch; blank fields are skipped.
        for (int k = 0; k < 4; ++k) {
            if (f[k].empty()) continue;
            ASSERT_EQ(f[k].size(), 4u) << where;
            ASSERT_TRUE(models.count(f[k])) << where << ": " << f[k] << " is not simulated";
            // insert returns false for an address already seen, so no unit may appear in two
            // places.
            EXPECT_TRUE(described.insert(f[k]).second) << f[k] << " described twice";
            const std::string& model = models[f[k]];
            if (record == 41) EXPECT_EQ(model, "switch") << where;
            else if (k < 2) EXPECT_TRUE(modems.count(model)) << where << ": " << f[k] << " is a " << model;
            else EXPECT_TRUE(transceivers.count(model)) << where << ": " << f[k] << " is a " << model;
        }
        // A record is in use when it names a first modem or a first transceiver; each such record
        // among the first 40 needs a link ID in f[4].
        const bool active = !f[0].empty() || !f[2].empty();
        if (record <= 40 && active) {
            EXPECT_FALSE(f[4].empty()) << where << " has no link ID";
            // Records 1 to 40 come in pairs, odd for the local end and even for the distant end,
            // so each link is counted once, on its odd record.
            if (record % 2) ++links;
        }
        // New addressing: every address of the link is the local Modem 1 plus its offset.
        if (record <= 40 && record % 2 && f[8] == "52") {
            const int base = std::stoi(f[0]);
            const auto* d = &lines[record * 9];
            const std::string fields[8] = {f[0], f[1], f[2], f[3], d[0], d[1], d[2], d[3]};
            for (int k = 0; k < 8; ++k) {
                if (!fields[k].empty()) {
                    EXPECT_EQ(std::stoi(fields[k]), base + k) << where << " unit " << k;
                }
            }
        }
    }
    // Every described address is a simulated unit and none repeats, so equal counts mean the two
    // sets match.
    EXPECT_EQ(described.size(), models.size()) << "units simulated but not in the set-up";
    EXPECT_GE(links, 6);
    // Switch 1 on: the local Modem 1 of its links sits at the switch's address + 100 x the link.
    const int sw = std::stoi(lines[40 * 9]);
    for (int link = 1; link <= 10; ++link) {
        const std::string& m1 = lines[(2 * link - 2) * 9];
        if (!m1.empty()) {
            EXPECT_EQ(std::stoi(m1), sw + 100 * link) << "link " << link;
        }
    }
    // Record 42's first field must sit 1100 above the switch.
    EXPECT_EQ(std::stoi(lines[41 * 9]), sw + 1100); // the redundant modem

    std::string comms;
    ASSERT_TRUE(ReadFile((SourceRoot() / "sim/demo/comms.txt").string(), comms, error)) << error;
    // comms.txt must hold exactly the single line "1,9600".
    EXPECT_EQ(SplitLines(comms), std::vector<std::string>{"1,9600"});
}

TEST(DemoStation, ShowsAFaultAndAUnitThatDoesNotAnswer)
{
    sim::Station s = sim::Station::Default();
    // Fault words keep their model's width: five characters here, six at 1100 and thirteen at
    // 1000.
    EXPECT_EQ(s.Exchange("<1201/FLT?").bytes, ">1201/FLT=20000\r\n"); // standby modem, PSU fault
    EXPECT_EQ(s.Exchange("<1607/SFS?").bytes, "");                   // powered off
    // A unit with its carrier off stays silent to queries yet still takes TXO=1, after which it
    // answers again.
    EXPECT_EQ(s.Exchange("<1704/EID?").bytes, "");                   // its carrier is off ...
    EXPECT_EQ(s.Exchange("<1704/TXO=1").bytes, ">1704/TXO=1\r\n");   // ... until "turn on RF"
    EXPECT_EQ(s.Exchange("<1704/EID?").bytes, ">1704/EID=2710231300\r\n");
    EXPECT_EQ(s.Exchange("<1100/FLT?").bytes, ">1100/FLT=000000\r\n");
    EXPECT_EQ(s.Exchange("<1000/FLT?").bytes, ">1000/FLT=0000000000000\r\n");
}

} // namespace
} // namespace kestro::simtest
