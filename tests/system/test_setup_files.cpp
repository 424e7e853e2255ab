/*
 * Checks SaveSetup, LoadSetup, ReadSetFname and WriteSetFname against files in a temporary folder.
 * A set-up file is plain LF text: nine lines per record, 396 in all, then one settings line of
 * on,interval,offset. A record's last three lines are its delay, time-out and addressing scheme.
 * Loading carries on through short, long, binary or unusable input, cutting each field to its
 * limit, falling back to defaults and reporting damage; a file that cannot be read leaves the
 * table and settings untouched. Saves go through a temporary file, so a failed save keeps the
 * previous file.
 */
#include <gtest/gtest.h>

#include <QDir>

#include <functional>

#include "support/files.h"
#include "system/setup_files.h"
#include "tests/common/temp_folder.h"

using namespace kestro;

namespace {

// A table with something in every kind of field.
DeviceTable SampleTable()
{
    DeviceTable t;
    t[1].Modem1Addr = "0100";
    t[1].Modem2Addr = "0101";
    t[1].Trans1Addr = "0102";
    t[1].EndId = "London-12345";
    // An EndText at its 250-character limit must survive the round trip unchanged.
    t[1].EndText = std::string(250, 'x');
    t[1].AddrSpec = "52";
    t[2].Modem1Addr = "0104";
    t[2].EndText = "Log";
    t[2].DelayMs = "200";
    t[2].TimeoutSec = "5";
    t[21].Trans2Addr = "9999";
    // A single byte above 0x7f checks that non-ASCII text is kept byte for byte.
    t[21].EndId = "Caf\xe9";
    t[41].Modem1Addr = "1000";
    t[41].EndId = "Switch A";
    t[42].Modem1Addr = "2100";
    for (int n = 1; n <= RecordCount; ++n) {
        auto& r = t[n];
        // Each unit's colour is set from whether it is enabled, Aqua or Silver, because loading
        // colours units that way and the round-trip test compares whole records.
        for (Unit u : AllUnits) r.ColourOf(u) = r.Enabled(u) ? Colours::Aqua : Colours::Silver;
    }
    return t;
}

std::string Lines(const std::vector<std::string>& lines, const char* end = "\n")
{
    std::string s;
    // The terminator follows every line, the last one included, so the content ends with it.
    for (const auto& l : lines) s += l + end;
    return s;
}

// 396 record lines of a sound file with every record at its defaults but record 1.
std::vector<std::string> RecordLines()
{
    std::vector<std::string> lines;
    for (int n = 1; n <= RecordCount; ++n) {
        const bool first = n == 1;
        for (const char* l : {first ? "0001" : "", "", first ? "0003" : "", "", first ? "Id1" : "", "", "100", "4", "90"})
            lines.push_back(l);
    }
    return lines;
}

} // namespace

TEST(SetupFiles, SaveThenLoadGivesTheSameTableAndSettings)
{
    test::TempFolder folder;
    const DeviceTable saved = SampleTable();
    AutoLogSettings alog;
    alog.On = true;
    alog.IntervalIndex = 10;
    alog.OffsetIndex = 12;
    std::string error;
    // On, with interval index 10 and offset index 12, must come back as the settings line
    // "1,10,12".
    ASSERT_TRUE(SaveSetup(" SysSet2.txt", saved, alog, error)) << error;

    const auto lines = SplitLines(folder.read("SysSet2.txt"));
    // 396 record lines plus the settings line.
    ASSERT_EQ(lines.size(), 397u);
    EXPECT_EQ(lines[396], "1,10,12");
    EXPECT_EQ(lines[0], "0100");
    EXPECT_EQ(lines[4], "London-12345");
    EXPECT_EQ(lines[8], "52");
    // No temporary file is left once the save succeeds.
    EXPECT_FALSE(folder.exists("SysSet2.txt.tmp"));

    DeviceTable loaded;
    AutoLogSettings back;
    const auto r = LoadSetup(" SysSet2.txt", loaded, back);
    EXPECT_TRUE(r.found);
    EXPECT_FALSE(r.failed);
    EXPECT_FALSE(r.damaged()) << r.problems.front();
    // Whole records, colours included, must match.
    for (int n = 1; n <= RecordCount; ++n) {
        EXPECT_EQ(loaded[n], saved[n]) << "record " << n;
    }
    EXPECT_EQ(back, alog);
}

TEST(SetupFiles, StoredFormatIsPlainLines)
{
    test::TempFolder folder;
    DeviceTable t;
    std::string error;
    ASSERT_TRUE(SaveSetup(" SysSetup.txt", t, AutoLogSettings{}, error));
    const std::string content = folder.read("SysSetup.txt");
    // An empty table writes six empty lines per record, then its defaults: delay 50, a time-out of
    // 2 for record 1 and 3 for record 2, and scheme 90.
    const std::string twoRecords = std::string("\n\n\n\n\n\n50\n2\n90\n") + "\n\n\n\n\n\n50\n3\n90\n";
    EXPECT_EQ(content.substr(0, twoRecords.size()), twoRecords);
    // Default settings save as "0,0,1"; the file uses LF line ends only.
    const std::string tail = "\n\n50\n3\n90\n0,0,1\n";
    ASSERT_GE(content.size(), tail.size());
    EXPECT_EQ(content.substr(content.size() - tail.size()), tail);
    EXPECT_EQ(SplitLines(content).back(), "0,0,1");
    EXPECT_EQ(content.find('\r'), std::string::npos);
}

TEST(SetupFiles, LineEndsInFieldsNeverShiftTheFile)
{
    test::TempFolder folder;
    DeviceTable t;
    // The CR LF inside EndText is dropped, so it never splits a field over two lines; the
    // unchanged delay and time-out that follow prove nothing shifted.
    t[1].EndText = "call\r\nBob";
    std::string error;
    ASSERT_TRUE(SaveSetup(" SysSetup.txt", t, AutoLogSettings{}, error));
    DeviceTable back;
    AutoLogSettings alog;
    LoadSetup(" SysSetup.txt", back, alog);
    EXPECT_EQ(back[1].EndText, "callBob");
    EXPECT_EQ(back[1].DelayMs, "50");
    EXPECT_EQ(back[2].TimeoutSec, "3");
}

TEST(SetupFiles, MissingFileGivesTheDefaults)
{
    test::TempFolder folder;
    DeviceTable t = SampleTable();
    AutoLogSettings alog{true, 5, 7};
    // SysSet4.txt does not exist, so found is false but failed is not set, and the table and
    // settings are reset to defaults rather than kept.
    const auto r = LoadSetup(" SysSet4.txt", t, alog);
    EXPECT_FALSE(r.found);
    EXPECT_FALSE(r.failed);
    EXPECT_EQ(t, DeviceTable{});
    EXPECT_EQ(t[2].TimeoutSec, "3");
    EXPECT_FALSE(alog.On);
    // Default settings are off, with an offset of 1 minute.
    EXPECT_EQ(alog.OffsetMinutes(), 1);
}

TEST(SetupFiles, SettingsLineAndNormalisation)
{
    test::TempFolder folder;
    auto lines = RecordLines();
    // A delay of 54 loads as 50, record 2's empty time-out and scheme become 2 and 90, and record
    // 3's 100 is untouched; none of this counts as damage.
    lines[6] = "54"; // record 1's delay
    lines[9 + 6] = "54";
    lines[9 + 7] = "";  // record 2's time-out
    lines[9 + 8] = "";  // record 2's addressing scheme
    lines.push_back("1,3,5");
    folder.write("SysSetup.txt", Lines(lines));

    DeviceTable t;
    AutoLogSettings alog;
    const auto r = LoadSetup(" SysSetup.txt", t, alog);
    EXPECT_FALSE(r.damaged());
    EXPECT_EQ(t[1].DelayMs, "50");
    EXPECT_EQ(t[2].DelayMs, "50");
    EXPECT_EQ(t[3].DelayMs, "100");
    EXPECT_EQ(t[2].TimeoutSec, "2");
    EXPECT_EQ(t[2].AddrSpec, "90");
    EXPECT_EQ(t[1].Modem1Addr, "0001");
    EXPECT_EQ(t[1].ColourOf(Unit::Modem1), Colours::Aqua);
    EXPECT_EQ(t[1].ColourOf(Unit::Modem2), Colours::Silver);
    // Loading colours each unit from its address but leaves EndColour Gray.
    EXPECT_EQ(t[1].EndColour, Colours::Gray);
    EXPECT_TRUE(alog.On);
    // Interval index 3 is 60 minutes.
    EXPECT_EQ(alog.IntervalMinutes(), 60);
    EXPECT_EQ(alog.OffsetMinutes(), 5);
}

TEST(SetupFiles, FileWithoutSettingsLineLoadsWithAutoLogOff)
{
    test::TempFolder folder;
    folder.write("SysSetup.txt", Lines(RecordLines()));
    DeviceTable t;
    // The settings start non-default to show that a file without a settings line turns auto-log
    // off instead of keeping them.
    AutoLogSettings alog{true, 10, 12};
    const auto r = LoadSetup(" SysSetup.txt", t, alog);
    EXPECT_FALSE(r.damaged());
    EXPECT_FALSE(alog.On);
    EXPECT_EQ(t[1].EndId, "Id1");
}

TEST(SetupFiles, CrLfFileLoadsAsLf)
{
    test::TempFolder folder;
    auto lines = RecordLines();
    lines.push_back("1,10,12");
    folder.write("SysSetup.txt", Lines(lines));
    DeviceTable lf;
    AutoLogSettings lfLog;
    LoadSetup(" SysSetup.txt", lf, lfLog);
    // The same lines with CR LF ends must load to an equal table and equal settings, so no CR is
    // left in any field.
    folder.write("SysSetup.txt", Lines(lines, "\r\n"));
    DeviceTable crlf;
    AutoLogSettings crlfLog;
    const auto r = LoadSetup(" SysSetup.txt", crlf, crlfLog);
    EXPECT_FALSE(r.damaged());
    EXPECT_EQ(crlf, lf);
    EXPECT_EQ(crlfLog, lfLog);
    EXPECT_EQ(crlf[1].TimeoutSec, "4");
    EXPECT_EQ(crlfLog.OffsetIndex, 12);
}

TEST(SetupFiles, DamagedFilesLoadWhatTheyCan)
{
    // Each case gives a file's content and checks on what loaded. The loop starts every case from
    // SampleTable and settings {true,9,9}, so any value that survives would show it was not
    // replaced.
    struct Case {
        const char* what;
        std::function<std::string()> content;
        std::function<void(const DeviceTable&, const AutoLogSettings&)> check;
    };
    auto withSettings = [](const std::string& line) {
        auto l = RecordLines();
        l.push_back(line);
        return Lines(l);
    };
    const Case cases[] = {
        {"empty file", [] { return std::string(); },
         [](const DeviceTable& t, const AutoLogSettings& a) {
             // An empty file is found but damaged, and every record falls back to defaults, down
             // to record 44.
             EXPECT_FALSE(t.SystemActive());
             EXPECT_EQ(t[44].DelayMs, "50");
             EXPECT_EQ(t[44].TimeoutSec, "2");
             EXPECT_EQ(t[44].AddrSpec, "90");
             EXPECT_FALSE(a.On);
         }},
        {"too few lines",
         [] {
             // 16 lines hold all 9 of record 1 and the first 7 of record 2, which reach its delay.
             // Record 2 keeps its delay of 100 but falls back to a time-out of 2, and record 3
             // starts from defaults.
             auto l = RecordLines();
             l.resize(16);
             return Lines(l);
         },
         [](const DeviceTable& t, const AutoLogSettings&) {
             EXPECT_EQ(t[1].Modem1Addr, "0001");
             EXPECT_EQ(t[1].AddrSpec, "90");
             EXPECT_EQ(t[2].DelayMs, "100"); // lines of record 2 up to its delay were there
             EXPECT_EQ(t[2].TimeoutSec, "2");
             EXPECT_EQ(t[3].DelayMs, "50");
         }},
        {"overlong lines",
         [] {
             auto l = RecordLines();
             // Each field is cut to its limit where it stands: Modem1 to its first 4 characters,
             // EndId to 12, EndText to 250 and scheme 5299 to 52, without moving later lines.
             l[0] = "123456789";
             l[4] = std::string(100, 'I');
             l[5] = std::string(100000, 'T');
             l[8] = "5299";
             return Lines(l);
         },
         [](const DeviceTable& t, const AutoLogSettings&) {
             EXPECT_EQ(t[1].Modem1Addr, "1234");
             EXPECT_EQ(t[1].EndId, std::string(12, 'I'));
             EXPECT_EQ(t[1].EndText, std::string(250, 'T'));
             EXPECT_EQ(t[1].AddrSpec, "52");
             EXPECT_EQ(t[2].DelayMs, "100"); // no shift of later lines
         }},
        {"NUL and binary bytes",
         [] {
             auto l = RecordLines();
             // Control bytes and NULs are dropped from the address and EndId, leaving 09 and an
             // empty id, while EndText keeps bytes above 0x7f.
             l[0] = std::string("\0\x01" "0\x02" "9\x7f", 6);
             l[4] = std::string("\0\0\0", 3);
             l[5] = "\xff\xfe\x80";
             return Lines(l);
         },
         [](const DeviceTable& t, const AutoLogSettings&) {
             EXPECT_EQ(t[1].Modem1Addr, "09");
             EXPECT_EQ(t[1].EndId, "");
             EXPECT_EQ(t[1].EndText, "\xff\xfe\x80");
             EXPECT_EQ(t[2].TimeoutSec, "4");
         }},
        {"binary junk throughout",
         [] {
             std::string s;
             // 5000 bytes of a deterministic mix of values, newlines included; only the field
             // limits and a non-empty delay are checked.
             for (int i = 0; i < 5000; ++i) s += static_cast<char>((i * 7919) & 0xFF);
             return s;
         },
         [](const DeviceTable& t, const AutoLogSettings&) {
             for (int n = 1; n <= RecordCount; ++n) {
                 EXPECT_LE(t[n].Modem1Addr.size(), 4u);
                 EXPECT_LE(t[n].EndText.size(), 250u);
                 EXPECT_FALSE(t[n].DelayMs.empty());
             }
         }},
        {"unusable delay and time-out",
         [] {
             auto l = RecordLines();
             // Delays of abc and -20 become 50; time-outs of 0 and x1 become 2.
             l[6] = "abc";
             l[7] = "0";
             l[9 + 6] = "-20";
             l[9 + 7] = "x1";
             return Lines(l);
         },
         [](const DeviceTable& t, const AutoLogSettings&) {
             EXPECT_EQ(t[1].DelayMs, "50");
             EXPECT_EQ(t[1].TimeoutSec, "2");
             EXPECT_EQ(t[2].DelayMs, "50");
             EXPECT_EQ(t[2].TimeoutSec, "2");
         }},
        {"garbage settings numbers", [=] { return withSettings("1,abc,xyz"); },
         [](const DeviceTable&, const AutoLogSettings& a) {
             // Unreadable numbers become index 0, while a readable on mark still counts.
             EXPECT_TRUE(a.On);
             EXPECT_EQ(a.IntervalIndex, 0);
             EXPECT_EQ(a.OffsetIndex, 0);
         }},
        {"settings indexes out of range", [=] { return withSettings("1,11,25"); },
         [](const DeviceTable&, const AutoLogSettings& a) {
             // Interval index 11 and offset 25 are out of range and become 0.
             EXPECT_EQ(a.IntervalIndex, 0);
             EXPECT_EQ(a.OffsetIndex, 0);
         }},
        {"negative and huge indexes", [=] { return withSettings("1,-1,99999999999999999999"); },
         [](const DeviceTable&, const AutoLogSettings& a) {
             // A negative index and one larger than a 64-bit integer can hold both become 0 rather
             // than wrapping.
             EXPECT_EQ(a.IntervalIndex, 0);
             EXPECT_EQ(a.OffsetIndex, 0);
         }},
        {"offset missing", [=] { return withSettings("1,3"); },
         [](const DeviceTable&, const AutoLogSettings& a) {
             // A missing offset becomes 0, and the rest stands.
             EXPECT_TRUE(a.On);
             EXPECT_EQ(a.IntervalIndex, 3);
             EXPECT_EQ(a.OffsetIndex, 0);
         }},
        {"on/off mark unreadable", [=] { return withSettings("x,3,5"); },
         [](const DeviceTable&, const AutoLogSettings& a) {
             // Only the on mark is lost; the indexes still load.
             EXPECT_FALSE(a.On);
             EXPECT_EQ(a.IntervalIndex, 3);
             EXPECT_EQ(a.OffsetIndex, 5);
         }},
        {"settings line without comma", [=] { return withSettings("1 10 12"); },
         [](const DeviceTable&, const AutoLogSettings& a) {
             // Without commas the line is not used, so the settings are the defaults: off, with
             // offset index 1.
             EXPECT_FALSE(a.On);
             EXPECT_EQ(a.OffsetIndex, 1);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempFolder folder;
        // A fresh folder per case keeps one case's file out of the next.
        folder.write("SysSetup.txt", c.content());
        DeviceTable t = SampleTable();
        AutoLogSettings alog{true, 9, 9};
        const auto r = LoadSetup(" SysSetup.txt", t, alog);
        EXPECT_TRUE(r.found);
        EXPECT_FALSE(r.failed);
        // Every case is found and not failed, but damaged.
        EXPECT_TRUE(r.damaged());
        c.check(t, alog);
    }
}

TEST(SetupFiles, OffsetIsFittedToTheTenMinuteInterval)
{
    test::TempFolder folder;
    auto lines = RecordLines();
    // An offset of 15 cannot fit a 10-minute interval, so it becomes 0 without counting as damage.
    lines.push_back("1,0,15");
    folder.write("SysSetup.txt", Lines(lines));
    DeviceTable t;
    AutoLogSettings alog;
    const auto r = LoadSetup(" SysSetup.txt", t, alog);
    EXPECT_FALSE(r.damaged());
    EXPECT_EQ(alog.IntervalMinutes(), 10);
    EXPECT_EQ(alog.OffsetMinutes(), 0);
}

TEST(SetupFiles, UnreadableFileLeavesTableAndSettingsAlone)
{
    test::TempFolder folder;
    // A folder at the file's path makes reading fail, so failed is set with an error and nothing
    // changes.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder.file("SysSetup.txt"))));
    DeviceTable t = SampleTable();
    AutoLogSettings alog{true, 4, 4};
    const auto r = LoadSetup(" SysSetup.txt", t, alog);
    EXPECT_TRUE(r.failed);
    EXPECT_FALSE(r.error.empty());
    EXPECT_EQ(t, SampleTable());
    EXPECT_EQ(alog, (AutoLogSettings{true, 4, 4}));
}

// Tests run as root, where permissions do not stop a write; the failures are
// made instead by putting a folder where the save needs a file, and by naming a
// program folder that does not exist.
TEST(SetupFiles, FailedSaveKeepsThePreviousFile)
{
    test::TempFolder folder;
    folder.write("SysSetup.txt", "previous content\n");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder.file("SysSetup.txt.tmp/busy"))));
    std::string error;
    // The message names the file and says it is unchanged.
    EXPECT_FALSE(SaveSetup(" SysSetup.txt", SampleTable(), AutoLogSettings{}, error));
    EXPECT_NE(error.find("SysSetup.txt"), std::string::npos) << error;
    EXPECT_NE(error.find("unchanged"), std::string::npos) << error;
    EXPECT_EQ(folder.read("SysSetup.txt"), "previous content\n");

    // A program folder that does not exist fails with its own reason.
    SetProgramFolder(folder.file("no-such-folder"));
    error.clear();
    EXPECT_FALSE(SaveSetup(" SysSetup.txt", SampleTable(), AutoLogSettings{}, error));
    EXPECT_NE(error.find("folder does not exist"), std::string::npos) << error;
}

TEST(SetFname, ReadAndWrite)
{
    test::TempFolder folder;
    // With no SetFname.txt, the default name comes back.
    EXPECT_EQ(ReadSetFname(), " SysSetup.txt"); // no file yet

    struct Case { std::string content; const char* name; };
    // The stored name is trimmed of line ends and trailing spaces and given its leading space.
    // Anything but the set-up names, such as a path or SysSet9.txt, falls back to " SysSetup.txt".
    const Case cases[] = {
        {" SysSet2.txt\n", " SysSet2.txt"},
        {" SysSet3.txt\r\n", " SysSet3.txt"},
        {" SysSet4.txt   ", " SysSet4.txt"},
        {"SysSet2.txt\n", " SysSet2.txt"},
        {" ../../etc/passwd\n", " SysSetup.txt"},
        {" SysSet9.txt\n", " SysSetup.txt"},
        {std::string("\0\0\0", 3), " SysSetup.txt"},
        {"", " SysSetup.txt"},
    };
    for (const auto& c : cases) {
        folder.write(SetFnameFile, c.content);
        EXPECT_EQ(ReadSetFname(), c.name) << c.content;
    }

    std::string error;
    ASSERT_TRUE(WriteSetFname(" SysSet3.txt", error)) << error;
    EXPECT_EQ(folder.read(SetFnameFile), " SysSet3.txt\n");
    // An unknown name still writes and returns true, but the file gets the default name.
    ASSERT_TRUE(WriteSetFname("garbage", error));
    EXPECT_EQ(folder.read(SetFnameFile), " SysSetup.txt\n");
}

TEST(AutoLogSettingsText, ItemsAndLine)
{
    // Offset items start with a space, and only 1 takes the singular.
    EXPECT_EQ(OffsetItemText(0), " 0 mins");
    EXPECT_EQ(OffsetItemText(1), " 1 min");
    EXPECT_EQ(OffsetItemText(2), " 2 mins");
    EXPECT_EQ(OffsetItemText(19), " 19 mins");
    AutoLogSettings a{true, 10, 12};
    EXPECT_EQ(SettingsLine(a), "1,10,12");
    EXPECT_EQ(a.IntervalMinutes(), 1440);
    EXPECT_EQ(a.IntervalText(), " 24 hours");
    EXPECT_EQ(a.OffsetText(), " 12 mins");
    // Off writes 0, and offset 12 is fitted to index 0's 10-minute interval, which gives 0.
    EXPECT_EQ(SettingsLine(AutoLogSettings{false, 0, 12}), "0,0,0");
}
