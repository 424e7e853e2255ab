#pragma once
// The operator's saved work: the device table and the automatic-log settings in
// one of four set-up files, and "SetFname.txt" naming the one used last.
//
// Set-up file: for each record 1..44 nine lines (Modem1Addr, Modem2Addr,
// Trans1Addr, Trans2Addr, EndId, EndText, DelayMs, TimeoutSec, AddrSpec), then
// one settings line "on,interval item,offset item" such as 1,3,5.
#include <array>
#include <string>
#include <vector>

#include "system/device_table.h"

namespace kestro {

struct AlogInterval {
    const char* text;
    int minutes;
};
// The interval list of the set-up dialog, in list order.
inline constexpr std::array<AlogInterval, 11> AlogIntervals{{
    {" 10 mins", 10}, {" 20 mins", 20}, {" 30 mins", 30}, {" 1 hour", 60},
    {" 2 hours", 120}, {" 3 hours", 180}, {" 4 hours", 240}, {" 6 hours", 360},
    {" 8 hours", 480}, {" 12 hours", 720}, {" 24 hours", 1440},
}};
inline constexpr int MaxOffsetItems = 20;

// The offset item for a number of minutes: " 0 mins", " 1 min", " 2 mins" ...
std::string OffsetItemText(int minutes);

// What the automatic log reads: whether it runs, every how many minutes, and how
// many minutes past each whole interval. Indexes are the dialog's list items, so
// the minutes always agree with what the dialog shows.
struct AutoLogSettings {
    bool On = false;
    int IntervalIndex = 0; // into AlogIntervals
    int OffsetIndex = 1;   // = minutes

    int IntervalMinutes() const;
    int OffsetMinutes() const { return OffsetIndex; }
    // 10 offsets (0..9) with the 10-minute interval, 20 with every longer one.
    int OffsetCount() const { return IntervalIndex == 0 ? 10 : MaxOffsetItems; }
    std::string IntervalText() const;
    std::string OffsetText() const { return OffsetItemText(OffsetIndex); }
    // An interval outside the list becomes its first item; an offset that does
    // not fit the interval becomes 0.
    void Fit();

    bool operator==(const AutoLogSettings&) const = default;
};

// "1,10,12": on, interval item, offset item.
std::string SettingsLine(const AutoLogSettings& s);

// The set-up files as the dialog's list names them: a blank, then the file name.
inline constexpr std::array<const char*, 4> SetupFileItems{" SysSetup.txt", " SysSet2.txt", " SysSet3.txt", " SysSet4.txt"};
inline constexpr const char* DefaultSetupFile = " SysSetup.txt";
inline constexpr const char* SetFnameFile = "SetFname.txt";
inline constexpr int SetupRecordLines = 9 * RecordCount; // 396

// The file name on disk for a list item (characters 2 to 13: the name without its blank).
std::string SetupDiskName(const std::string& listName);
// Full path of the set-up file in the program folder.
std::string SetupFilePath(const std::string& listName);

// The whole saved state the set-up dialog works on.
struct SystemSetup {
    std::string FileName = DefaultSetupFile; // the list item in use, with its leading blank
    AutoLogSettings AutoLog;
};

struct SetupLoadResult {
    bool found = false;       // the file existed (false: defaults were applied)
    bool failed = false;      // it existed but could not be read: table and settings untouched
    std::string error;        // why, in words, when failed
    std::vector<std::string> problems; // what was damaged and replaced; empty for a sound file
    bool damaged() const { return !problems.empty(); }
};

// File content for the table and settings (396 record lines, the settings line;
// LF line ends).
std::string SetupFileContent(const DeviceTable& table, const AutoLogSettings& alog);
// Reads file content into the table and the settings with every normalisation;
// damage is described in problems. Never reads outside the content.
void ParseSetupContent(const std::string& content, DeviceTable& table, AutoLogSettings& alog,
                       std::vector<std::string>& problems);

// Loads the set-up file named by the list item. A missing file applies the
// defaults; an unreadable one leaves table and settings as they were.
SetupLoadResult LoadSetup(const std::string& listName, DeviceTable& table, AutoLogSettings& alog);
// Saves without ever destroying the previous file: on failure the old file is
// intact and error says why.
bool SaveSetup(const std::string& listName, const DeviceTable& table, const AutoLogSettings& alog,
               std::string& error);

// "SetFname.txt": the list item used last. Missing, unreadable or naming anything
// but one of the four set-up files gives " SysSetup.txt".
std::string ReadSetFname();
// A name not beginning with a blank and "S" is written as " SysSetup.txt".
bool WriteSetFname(const std::string& listName, std::string& error);

} // namespace kestro
