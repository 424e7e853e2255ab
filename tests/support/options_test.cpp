// "Kestro.ini": the program's own options, off unless the file says otherwise.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "support/options.h"
#include "support/program_files.h"
#include "tests/common/temp_folder.h"

namespace kestro {
namespace {

// ReadOptions takes no path: it reads Kestro.ini from the program folder, which is the test's
// folder here. A missing file, a file with only other groups, or a group without the key all leave
// the option off and report no problem.
TEST(Options, MissingFileGroupOrKeyMeansOffWithoutComplaint)
{
    test::TempFolder folder;
    OptionsRead read = ReadOptions();
    EXPECT_EQ(read.options, Options{});
    EXPECT_EQ(read.problem, "");

    folder.write("Kestro.ini", "[Trends]\nKeepDays=30\n");
    read = ReadOptions();
    EXPECT_FALSE(read.options.Polling.LineSpeed);
    EXPECT_FALSE(read.options.Polling.KeepWatching);
    EXPECT_EQ(read.problem, "");

    folder.write("Kestro.ini", "[Polling]\nLineSpeed=true\n");
    read = ReadOptions();
    EXPECT_TRUE(read.options.Polling.LineSpeed);
    EXPECT_FALSE(read.options.Polling.KeepWatching);
    EXPECT_FALSE(read.options.Editing.ConfirmEveryChange);
    EXPECT_EQ(read.problem, "");

    folder.write("Kestro.ini", "[Editing]\nConfirmEveryChange=yes\n");
    read = ReadOptions();
    EXPECT_TRUE(read.options.Editing.ConfirmEveryChange);
    EXPECT_FALSE(read.options.Polling.LineSpeed);
    EXPECT_EQ(read.problem, "");
}

// Each flag starts opposite to its expected value, so a successful parse has to set it. Case does
// not matter and surrounding spaces are dropped. yes/off and 1/0 count as well as true/false.
// Empty text, "2" and "truee" fail, and the flag is not checked after a failure.
TEST(Options, FlagsAsAnOperatorMightTypeThem)
{
    struct Case {
        const char* value;
        bool ok;
        bool flag;
    };
    const Case cases[] = {{"true", true, true},  {"false", true, false}, {"TRUE", true, true}, {" 1 ", true, true},
                          {"0", true, false},    {"yes", true, true},    {"off", true, false},
                          {"", false, false},    {"2", false, false},    {"truee", false, false}};
    for (const Case& c : cases) {
        bool flag = !c.flag;
        EXPECT_EQ(ParseOptionFlag(c.value, flag), c.ok) << c.value;
        if (c.ok) EXPECT_EQ(flag, c.flag) << c.value;
    }
}

// A read, change and write round trip. Keys the program does not own, such as Trends/KeepDays,
// survive the write, and the new Editing group is added.
TEST(Options, WrittenThenReadBackKeepingWhatElseTheFileHolds)
{
    test::TempFolder folder;
    folder.write("Kestro.ini", "[Trends]\nKeepDays=30\n\n[Polling]\nKeepWatching=true\n");
    Options o = ReadOptions().options;
    EXPECT_TRUE(o.Polling.KeepWatching);
    o.Polling.LineSpeed = true;
    o.Editing.ConfirmEveryChange = true;
    std::string error;
    ASSERT_TRUE(WriteOptions(o, error)) << error;

    const std::string text = folder.read("Kestro.ini");
    EXPECT_NE(text.find("[Editing]\nConfirmEveryChange=true"), std::string::npos) << text;
    EXPECT_NE(text.find("[Polling]"), std::string::npos) << text;
    EXPECT_NE(text.find("LineSpeed=true"), std::string::npos) << text;
    EXPECT_NE(text.find("KeepWatching=true"), std::string::npos) << text;
    EXPECT_NE(text.find("[Trends]"), std::string::npos) << text;
    EXPECT_NE(text.find("KeepDays=30"), std::string::npos) << text;
    EXPECT_EQ(ReadOptions().options, o);

    // Going back to the defaults writes the keys as false rather than dropping them, and reading
    // them back gives Options{} again.
    o.Polling = {};
    o.Editing = {};
    ASSERT_TRUE(WriteOptions(o, error)) << error;
    EXPECT_NE(folder.read("Kestro.ini").find("LineSpeed=false"), std::string::npos);
    EXPECT_NE(folder.read("Kestro.ini").find("ConfirmEveryChange=false"), std::string::npos);
    EXPECT_EQ(ReadOptions().options, Options{});
}

// One bad value turns only that key off and is named in the problem text. The other keys of the
// same group are still read.
TEST(Options, ValuesThatAreNoFlagAreOffAndSaid)
{
    test::TempFolder folder;
    folder.write("Kestro.ini", "[Polling]\nLineSpeed=perhaps\nKeepWatching=true\n");
    const OptionsRead read = ReadOptions();
    EXPECT_FALSE(read.options.Polling.LineSpeed);
    EXPECT_TRUE(read.options.Polling.KeepWatching) << "what can be read is still read";
    EXPECT_EQ(read.problem, "In \"Kestro.ini\", Polling/LineSpeed is neither true nor false; it is off.");
}

// The Trends defaults are sampling off, 5 minutes and 400 days. A number out of range is clamped
// to the nearer end and reported (0 gives 1, 90 gives 60). A non-number falls back to the default.
// A bad Sample is off, while the interval beside it is still used.
TEST(Options, TrendsSamplingRoundTripWithItsDefaultsAndLimits)
{
    test::TempFolder folder;
    const TrendsOptions defaults = ReadOptions().options.Trends;
    EXPECT_FALSE(defaults.Sample);
    EXPECT_EQ(defaults.IntervalMinutes, 5);
    EXPECT_EQ(defaults.RetentionDays, 400);

    Options o;
    o.Trends = {true, 15, 30};
    std::string error;
    ASSERT_TRUE(WriteOptions(o, error)) << error;
    const std::string text = folder.read("Kestro.ini");
    EXPECT_NE(text.find("[Trends]"), std::string::npos) << text;
    EXPECT_NE(text.find("Sample=true"), std::string::npos) << text;
    EXPECT_NE(text.find("IntervalMinutes=15"), std::string::npos) << text;
    EXPECT_NE(text.find("RetentionDays=30"), std::string::npos) << text;
    EXPECT_EQ(ReadOptions().options, o);

    struct Case {
        const char* file;
        TrendsOptions read;
        const char* problem;
    } cases[] = {
        {"[Trends]\nSample=yes\nIntervalMinutes= 60 \n", {true, 60, 400}, ""},
        {"[Trends]\nIntervalMinutes=0\n", {false, 1, 400},
         "In \"Kestro.ini\", Trends/IntervalMinutes must be from 1 to 60; it is 1."},
        {"[Trends]\nIntervalMinutes=90\nSample=true\n", {true, 60, 400},
         "In \"Kestro.ini\", Trends/IntervalMinutes must be from 1 to 60; it is 60."},
        {"[Trends]\nRetentionDays=a year\n", {false, 5, 400},
         "In \"Kestro.ini\", Trends/RetentionDays is not a whole number; it is 400."},
        {"[Trends]\nSample=often\nIntervalMinutes=2\n", {false, 2, 400},
         "In \"Kestro.ini\", Trends/Sample is neither true nor false; it is off."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        folder.write("Kestro.ini", c.file);
        const OptionsRead read = ReadOptions();
        EXPECT_EQ(read.options.Trends, c.read);
        EXPECT_EQ(read.problem, c.problem);
    }
}

// An unclosed group header followed by control bytes makes the file unreadable as an ini. Reading
// gives the defaults plus a problem. A write is refused with "left as it is", and the file's bytes
// stay unchanged.
TEST(Options, AFileThatIsNoIniIsSaidAndNeverOverwritten)
{
    test::TempFolder folder;
    const std::string garbage = std::string("[Polling\nLineSpeed=true\n\x01\x02", 26);
    folder.write("Kestro.ini", garbage);
    const OptionsRead read = ReadOptions();
    EXPECT_FALSE(read.options.Polling.LineSpeed);
    EXPECT_NE(read.problem, "");

    Options o;
    o.Polling.LineSpeed = true;
    std::string error;
    EXPECT_FALSE(WriteOptions(o, error));
    EXPECT_NE(error.find("left as it is"), std::string::npos) << error;
    EXPECT_EQ(folder.read("Kestro.ini"), garbage);
}

TEST(Options, AFileThatCannotBeReadOrWrittenIsSaid)
{
    // Root may write anywhere: a folder where the file should be, and a program
    // folder beneath a plain file, fail for everyone.
    test::TempFolder folder;
    // A folder named Kestro.ini can be neither read nor written as a file, and both failures name
    // the step that failed.
    ASSERT_EQ(::mkdir(folder.file("Kestro.ini").c_str(), 0755), 0);
    OptionsRead read = ReadOptions();
    EXPECT_EQ(read.options, Options{});
    EXPECT_NE(read.problem.find("Reading the options file"), std::string::npos) << read.problem;
    Options o;
    o.Polling.LineSpeed = true;
    std::string error;
    EXPECT_FALSE(WriteOptions(o, error));
    EXPECT_NE(error.find("Writing the options file"), std::string::npos) << error;

    folder.write("plain", "x");
    // A program folder beneath a plain file cannot hold the options file at all, so the write
    // fails the same way.
    SetProgramFolder(folder.file("plain") + "/");
    error.clear();
    EXPECT_FALSE(WriteOptions(o, error));
    EXPECT_NE(error.find("Writing the options file"), std::string::npos) << error;
    // Points the program folder back at the test's folder, so the setting made above does not
    // carry into later tests.
    SetProgramFolder(folder.path());
}

TEST(Options, NoFileBoxMayWriteOverTheOptionsFile)
{
    test::TempFolder folder;
    // The options file has a role, so a file box that checks before writing will not write over
    // it.
    EXPECT_EQ(ProgramFileRole(folder.file("Kestro.ini"), {}), "the program's options");
}

} // namespace
} // namespace kestro
