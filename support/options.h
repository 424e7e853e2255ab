#pragma once
// The program's own options, kept in "Kestro.ini" in the program folder (Qt's
// INI format), one group per subject. Every option is off when the file, its
// group or its key is missing, so a station without the file runs exactly as
// it always has. The window's Options dialog writes the file; the window and
// the headless poller read it at start.
#include <string>

namespace kestro {

struct PollingOptions {
    // While the One Link view or a detail screen is open, the rest of the station is polled too.
    bool KeepWatching = false;
    // The next unit is asked as soon as the reply is in, not on the next 50 ms tick.
    bool LineSpeed = false;
    bool operator==(const PollingOptions&) const = default;
};

struct TrendsOptions {
    // Every configured modem's link-quality readings are read once per interval
    // as part of the summary cycle and kept in "Trends.sqlite".
    bool Sample = false;
    int IntervalMinutes = 5;   // 1 to 60
    int RetentionDays = 400;   // samples older than this are removed, once a day
    static constexpr int kMinInterval = 1, kMaxInterval = 60;
    static constexpr int kMinRetention = 1, kMaxRetention = 36500;
    bool operator==(const TrendsOptions&) const = default;
};

struct EditingOptions {
    // Every change to any unit is asked about first, naming the unit and whether
    // it is on line; off: only a distant unit's changes are (and what each screen
    // always asks).
    bool ConfirmEveryChange = false;
    bool operator==(const EditingOptions&) const = default;
};

struct Options {
    PollingOptions Polling;
    TrendsOptions Trends;
    EditingOptions Editing;
    bool operator==(const Options&) const = default;
};

inline constexpr const char* OptionsFileName = "Kestro.ini";

struct OptionsRead {
    Options options;
    // Empty when the file was read (or is simply not there); else what was wrong,
    // in the operator's words. Whatever could be read is still in `options`.
    std::string problem;
};

// Reads "Kestro.ini" from the program folder.
OptionsRead ReadOptions();
// Writes the options into "Kestro.ini", keeping every other group and key the
// file holds. False, with the reason in the operator's words, when it cannot be
// written; the file as it was is then left untouched.
bool WriteOptions(const Options& options, std::string& error);

// "true"/"false" as the file keeps them; also "1"/"0", "yes"/"no", "on"/"off"
// in any case. False when the text is none of these.
bool ParseOptionFlag(const std::string& text, bool& value);

} // namespace kestro
