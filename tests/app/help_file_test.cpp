// The help file against the program: every topic a Help button opens has its
// anchor in "Kestro35.HLP", every link inside the file lands on an anchor, and
// each detail screen's part of its topic names the screen's views and quotes
// the question the screen asks before a change.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/detail_screens.h"
#include "screens/common/step_engine.h"
#include "tests/app/main_window_fixture.h"
#include "tests/common/recording_link.h"
#include "tests/common/scripted_dialogs.h"

namespace kestro {
namespace {

// The file as the help window shows it, with HTML's runs of blanks and line
// breaks read as one blank, so a quoted text may wrap in the file.
std::string HelpText()
{
    std::ifstream in(KESTRO_SOURCE_DIR "/app/help/Kestro35.HLP", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return std::regex_replace(s.str(), std::regex("\\s+"), " ");
}

// From an anchor to the end of its part: the next heading that carries an
// anchor (a topic or a screen's part), or the next topic.
std::string Section(const std::string& help, const std::string& anchor, bool wholeTopic)
{
    const std::string mark = "<a name=\"" + anchor + "\">";
    const auto at = help.find(mark);
    if (at == std::string::npos) return {};
    auto end = help.find("<h2>", at + mark.size());
    if (!wholeTopic) end = std::min(end, help.find("<h3><a name=", at + mark.size()));
    return help.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

TEST(HelpFile, EveryLinkInsideTheFileLandsOnAnAnchor)
{
    const std::string help = HelpText();
    ASSERT_FALSE(help.empty()) << "the help file is not there";
    std::set<std::string> names;
    const std::regex name("<a name=\"([^\"]+)\">");
    for (std::sregex_iterator i(help.begin(), help.end(), name), e; i != e; ++i) names.insert((*i)[1]);
    const std::regex link("href=\"#([^\"]+)\"");
    int links = 0;
    for (std::sregex_iterator i(help.begin(), help.end(), link), e; i != e; ++i, ++links)
        EXPECT_TRUE(names.count((*i)[1])) << "#" << (*i)[1] << " leads nowhere";
    EXPECT_GT(links, 0) << "the contents at the top link to the topics";
    // The numbers the program has always opened the file at stay where they were.
    for (const char* kept : {"topic1", "topic2", "topic5", "topic6", "topic7"})
        EXPECT_TRUE(names.count(kept)) << kept;
    // The file is read without a declared encoding: anything past ASCII is written as an entity.
    const auto wide = std::find_if(help.begin(), help.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    EXPECT_EQ(wide, help.end()) << "non-ASCII at " << (wide - help.begin());
}

TEST(HelpFile, EachDetailScreensHelpButtonOpensATopicThatDescribesIt)
{
    const std::string help = HelpText();
    test::RecordingLink link;
    test::ScriptedDialogs dialogs;
    const DetailFactory make = MakeDetailScreen(link, dialogs);
    struct Case {
        DetailKind kind;
        const char* identity;
        const char* part;     // the anchor of the screen's own part of its topic
        const char* model;
        std::vector<std::string> views;
        const char* question; // a change's question, as the screen asks it
    } cases[] = {
        {DetailKind::Modem710, "0710000000", "m710", "QRV-710", {"Status", "Configuration", "Logs", "Utilities"},
         "Change Tx frequency to 70.1000 MHz. Comms may be affected."},
        {DetailKind::Modem450, "5450110000", "m450", "QRV-450T", {"Status", "Configuration", "Logs", "Utilities"},
         "Change Tx FEC type to Turbo 21/44 BPSK. Comms may be affected."},
        {DetailKind::Modem410, "", "m410", "DUV-5120", {"Status", "Configuration", "Stored Events", "Utilities"},
         "Change Tx frequency to 70.1000 MHz. Comms may be affected."},
        {DetailKind::Orna, "", "orna", "ORNA", {"Status", "Configuration", "Utilities", "Log"},
         "Change Up Frequency to 5930.0 MHz. Comms may be affected."},
        {DetailKind::Zel, "", "zel", "ZEL", {"Status", "Configuration"},
         "Change Up Frequency to 14250.0 MHz. Comms may be affected."},
        {DetailKind::Switch, "", "topic7", "Redundancy Switch", {"Status", "Configuration", "Utilities", "Log"},
         "Change Bridge/Backup mode to Bridging TM# 3. Comms may be affected."},
    };
    for (const Case& c : cases) {
        DetailRequest req;
        req.kind = c.kind;
        req.unitName = "Modem 1, Distant end";
        req.address = "0102";
        req.identity = c.identity;
        req.linkId = "LAGOS-2";
        req.distantEnd = true;
        req.deviceNumber = 2;
        auto screen = make(req);
        auto* step = dynamic_cast<StepScreen*>(screen.get());
        ASSERT_NE(step, nullptr) << c.part;
        dialogs.helpTopics.clear();
        ASSERT_TRUE(step->BtnHelp.OnClick) << c.part;
        step->BtnHelp.OnClick();
        ASSERT_EQ(dialogs.helpTopics.size(), 1u) << c.part;

        const std::string topic = Section(help, "topic" + std::to_string(dialogs.helpTopics[0]), true);
        ASSERT_FALSE(topic.empty()) << c.part << ": no anchor topic" << dialogs.helpTopics[0];
        const std::string own = Section(help, c.part, false);
        ASSERT_FALSE(own.empty()) << c.part << " has no part of its own";
        EXPECT_NE(topic.find(own), std::string::npos) << c.part << " is not within the topic its Help opens";
        EXPECT_NE(own.find(c.model), std::string::npos) << c.part;
        for (const std::string& v : c.views) EXPECT_NE(own.find(v), std::string::npos) << c.part << ": " << v;
        EXPECT_NE(own.find("\"" + std::string(c.question) + "\""), std::string::npos) << c.part << ": " << c.question;
        // What the operator meets after Yes, No, a refusal and a silence is explained in the topic.
        for (const char* said : {"\"Confirm\"", "\"Edit of parameter has been replaced with previous value\"",
                                 "Communications were timed out, check system", "Command was not accepted"})
            EXPECT_NE(topic.find(said), std::string::npos) << c.part << ": " << said;
    }
}

using HelpFromTheMainWindow = test::MainWindowTest;

TEST_F(HelpFromTheMainWindow, ItsTopicCoversTheOptionsTheJournalTheTrendsAndTheCommandLine)
{
    const std::string help = HelpText();
    top->BtnHelpClick();
    ASSERT_EQ(dialogs.helpTopics.size(), 1u);
    const std::string topic = Section(help, "topic" + std::to_string(dialogs.helpTopics[0]), true);
    ASSERT_FALSE(topic.empty());
    for (const char* said : {"Kestro.ini", "[Polling] LineSpeed", "[Polling] KeepWatching", "[Editing] ConfirmEveryChange", "[Trends] Sample",
                             "[Trends] IntervalMinutes", "[Trends] RetentionDays", "AlarmLog.csv", "\"Change\"",
                             "\"Alarms and changes\"", "\"Changes\"", "Trends.sqlite", "\"Last 30 days\"",
                             "kestro --headless", "kestro --export-trends"})
        EXPECT_NE(topic.find(said), std::string::npos) << said;
}

} // namespace
} // namespace kestro
