/*
 * Reads and writes the options file in the program folder through QSettings in the INI format. Two
 * tables drive both directions, so each key is read and written under the same name: flags reached
 * through accessor functions, and bounded trend numbers reached through member pointers. Before
 * QSettings is trusted with the file, LooksLikeIni judges its text. A file-wide problem ends
 * reading with every option at its default. A bad key keeps its default and adds a complaint, and
 * only the first complaint is kept. Writing refuses a file that fails the text check, so the other
 * groups it holds are not lost.
 */
#include "support/options.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QString>

#include "support/folder.h"

namespace kestro {

namespace {

// The path is built on every call, so it follows the program folder as it is at that moment.
QString IniPath() { return QString::fromStdString(ProgramFile(OptionsFileName)); }

// Every flag of every group, read and written alike.
struct Key {
    const char* name;
    // Returning a reference lets the same entry fill an Options when reading and supply its value
    // when writing.
    bool& (*flag)(Options&);
};
constexpr Key kFlags[] = {
    {"Polling/KeepWatching", [](Options& o) -> bool& { return o.Polling.KeepWatching; }},
    {"Polling/LineSpeed", [](Options& o) -> bool& { return o.Polling.LineSpeed; }},
    {"Trends/Sample", [](Options& o) -> bool& { return o.Trends.Sample; }},
    {"Editing/ConfirmEveryChange", [](Options& o) -> bool& { return o.Editing.ConfirmEveryChange; }},
};

struct NumberKey {
    const char* name;
    // The field of TrendsOptions this key sets; min and max are the bounds an out-of-range value
    // is clamped to.
    int TrendsOptions::*value;
    int min, max;
};
constexpr NumberKey kTrendsNumbers[] = {
    {"Trends/IntervalMinutes", &TrendsOptions::IntervalMinutes, TrendsOptions::kMinInterval, TrendsOptions::kMaxInterval},
    {"Trends/RetentionDays", &TrendsOptions::RetentionDays, TrendsOptions::kMinRetention, TrendsOptions::kMaxRetention},
};

// A flag as Qt hands it back: what this process last wrote as it was written (a
// bool); from the file it is text. A list ("a, b") is not a flag.
bool FlagOf(const QVariant& v, bool& flag)
{
    if (v.typeId() == QMetaType::Bool) {
        flag = v.toBool();
        return true;
    }
    // Text such as " ON " passes, because ParseOptionFlag trims the text and lowers its case
    // before matching.
    return v.typeId() == QMetaType::QString && ParseOptionFlag(v.toString().toStdString(), flag);
}

// A whole number, as written (an int) or as text.
bool NumberOf(const QVariant& v, int& n)
{
    bool ok = false;
    // ok stays false for any other type, and for text such as "5.5"; "5 " reads as 5 after
    // trimming.
    if (v.typeId() == QMetaType::Int) n = v.toInt(&ok);
    else if (v.typeId() == QMetaType::QString) n = v.toString().trimmed().toInt(&ok);
    return ok;
}

// Qt's INI reader takes almost anything and keeps its verdict with the file it
// has cached, so the program judges the text itself: every line blank, a
// comment, a "[group]" or a "key=value", and no control characters.
bool LooksLikeIni(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return true; // nothing there to lose
    const QByteArray text = f.readAll();
    // Trimming each line also removes a '\r', so a file with CR LF line ends passes.
    for (const QByteArray& raw : text.split('\n')) {
        const QByteArray line = raw.trimmed();
        for (char c : line)
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t') return false;
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#')) continue;
        if (line.startsWith('[')) {
            if (!line.endsWith(']')) return false;
            continue;
        }
        // One line such as "Sample" with no '=' condemns the whole file.
        if (!line.contains('=')) return false;
    }
    return true;
}

// A format error names only the file; any other status names the full path and the action, as in
// "Reading the options file ... failed."
std::string Problem(QSettings::Status status, const std::string& doing)
{
    if (status == QSettings::FormatError)
        return "The options file \"" + std::string(OptionsFileName) + "\" is not in the INI format; its options are off.";
    return doing + " the options file \"" + ProgramFile(OptionsFileName) + "\" failed.";
}

} // namespace

// Example: "Yes" becomes "yes" and sets true; "y" matches nothing, and value is left as it was.
bool ParseOptionFlag(const std::string& text, bool& value)
{
    const QString t = QString::fromStdString(text).trimmed().toLower();
    if (t == "true" || t == "1" || t == "yes" || t == "on") value = true;
    else if (t == "false" || t == "0" || t == "no" || t == "off") value = false;
    else return false;
    return true;
}

// The checks run in order: a missing file gives defaults and no problem; a path that is not a
// readable regular file is an access problem; text that fails LooksLikeIni is a format problem.
// Each of these returns all defaults.
OptionsRead ReadOptions()
{
    OptionsRead read;
    const QFileInfo info(IniPath());
    if (!info.exists()) return read;
    if (!info.isFile() || !info.isReadable()) {
        read.problem = Problem(QSettings::AccessError, "Reading");
        return read;
    }
    if (!LooksLikeIni(IniPath())) {
        read.problem = Problem(QSettings::FormatError, "Reading");
        return read;
    }
    QSettings ini(IniPath(), QSettings::IniFormat);
    if (ini.status() != QSettings::NoError) {
        read.problem = Problem(ini.status(), "Reading");
        return read;
    }
    // Only the first complaint is kept; later bad keys are still reset or skipped, but without a
    // message.
    auto complain = [&read](const std::string& text) {
        if (read.problem.empty()) read.problem = "In \"" + std::string(OptionsFileName) + "\", " + text;
    };
    for (const Key& key : kFlags) {
        const QVariant v = ini.value(key.name);
        // A key that is absent keeps its default, which is off for flags.
        if (!v.isValid()) continue;
        bool flag = false;
        if (!FlagOf(v, flag)) {
            complain(std::string(key.name) + " is neither true nor false; it is off.");
            continue;
        }
        key.flag(read.options) = flag;
    }
    for (const NumberKey& key : kTrendsNumbers) {
        const QVariant v = ini.value(key.name);
        if (!v.isValid()) continue;
        int n = 0;
        // value still holds the default here, so the message for a non-number reports the value
        // that stays in force.
        int& value = read.options.Trends.*key.value;
        if (!NumberOf(v, n)) {
            complain(std::string(key.name) + " is not a whole number; it is " + std::to_string(value) + ".");
            continue;
        }
        // Example: IntervalMinutes=90 becomes 60, with the complaint "must be from 1 to 60; it is
        // 60."; 0 becomes 1.
        if (n < key.min || n > key.max) {
            value = n < key.min ? key.min : key.max;
            complain(std::string(key.name) + " must be from " + std::to_string(key.min) + " to "
                     + std::to_string(key.max) + "; it is " + std::to_string(value) + ".");
            continue;
        }
        value = n;
    }
    return read;
}

bool WriteOptions(const Options& options, std::string& error)
{
    const QFileInfo info(IniPath());
    // A missing file is allowed, because QSettings creates it when it syncs; a folder or other
    // non-file in its place is refused.
    if (info.exists() && !info.isFile()) {
        error = Problem(QSettings::AccessError, "Writing");
        return false;
    }
    QSettings ini(IniPath(), QSettings::IniFormat);
    // Both verdicts count: the program's own check of the text and the status QSettings reports
    // for the file.
    if (!LooksLikeIni(IniPath()) || ini.status() == QSettings::FormatError) {
        // Writing now would throw away what the file holds beyond these options.
        error = "The options file \"" + ProgramFile(OptionsFileName)
                + "\" is not in the INI format; it has been left as it is and the options were not saved.";
        return false;
    }
    // The flag accessors take a non-const Options, so they work on a copy and leave the caller's
    // options alone.
    Options written = options;
    for (const Key& key : kFlags) ini.setValue(key.name, key.flag(written));
    for (const NumberKey& key : kTrendsNumbers) ini.setValue(key.name, options.Trends.*key.value);
    // sync performs the write, so the status checked after it tells whether the file was actually
    // saved.
    ini.sync();
    if (ini.status() != QSettings::NoError) {
        error = Problem(ini.status(), "Writing");
        return false;
    }
    return true;
}

} // namespace kestro
