#pragma once
// The log download of the modem screens (the 710 and the 450 family): the
// unit hands out its event or statistics log five entries at a time; each entry
// becomes one readable line, the lines are stored in a data file the operator
// chooses (new, overwritten or appended to), and only then may the unit be told
// to clear its log. The file controls and the download itself are here, one
// for every modem; the step numbers and a model's own texts are the screen's.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "polling/log_batch.h"
#include "ui/controls.h"
#include "ui/services.h"

namespace kestro {

// The file box every log download asks with: a text file, in the program folder first.
ui::FileSpec LogFileChoice(const std::string& title);

// The file-choice boxes and the memo of a modem's Log view.
struct ModemLogControls {
    ui::GroupBox BoxNewDataFile, BoxExistDataFile, LoadDataBox;
    ui::Label LblNewDataFile, LblExistDataFile, LblLoadData;
    ui::Button BtnNewDataFile, BtnExistDataFile, BtnAppendDataFile, BtnReadModemLog;
    ui::Memo MemoLog;

    std::string FileName;
    bool Append = false;

    // Every control with its form name, for the screen to register.
    std::vector<std::pair<ui::Control*, const char*>> All();
    // Captions of the boxes and buttons, and their handlers; `read` runs on "&Read Log".
    void Setup(std::function<void()> read);
    // Keeps the chosen name and shows the matching box (existing file or new file).
    void Chosen(const std::string& path);
    void HideBoxes();
};

// One of the two logs a modem keeps: how its entries read and how the view names it.
struct ModemLogKind {
    const char* clear;  // the command that clears it in the unit
    int entryLength;    // characters of one entry in an answer
    std::string (*decode)(const std::string&);
    const char* word;   // "Events": "Reading Events Log completed"
    const char* stored; // the note once the file holds it, before the file's name
};
extern const ModemLogKind EventsLog, StatisticsLog;

// What a model's Log view says differently.
struct ModemLogTexts {
    int eventsDigits = 3;                  // characters of the "NUE?" answer that are the count
    const char* completed = nullptr;       // nullptr: "Reading Events Log completed" (or Statistics)
    const char* clearRefused = "Log: ";    // before the unit's reason
    bool storedNote = true;                // where the data went is noted once the file holds it
};

// The Log view's labels and buttons that the download writes to.
struct ModemLogView {
    ui::Label &events, &statistics; // the unread counts
    ui::Label &guide, &progress;    // what to do and where the data went; how the download went
    ui::Button &readEvents, &readStatistics;
    ui::Memo& memo;
};

// The download of one log: the unread counts, the file chosen for it, the
// batches of five entries, the file written, and the clear answered. The screen
// runs the steps (its own numbers) and asks this for what each step does.
class ModemLogDownload {
public:
    // Rounds of "RNE?" or "RNS?" one download may take: a unit that kept answering
    // would otherwise hold the view for ever.
    static constexpr int MaxRounds = 400;

    explicit ModemLogDownload(ModemLogView view, ModemLogTexts texts = {}) : texts(texts), v_(view) {}

    const ModemLogTexts texts;
    int eventsToRead = 0, statisticsToRead = 0;
    bool statistics = false;        // the log chosen is the statistics log
    std::vector<std::string> lines; // this download's lines, for the file

    const ModemLogKind& Kind() const { return statistics ? StatisticsLog : EventsLog; }

    // The answers to "NUE?" and "NUS?", whether they count or not.
    void CountEvents(const std::string& reply);
    void CountStatistics(const std::string& reply);
    // The counts read: a log with nothing unread cannot be chosen.
    void Counted();
    // The operator's choice of a log, then of its file: `chosen` runs with the
    // name; a cancelled box lets the operator choose again.
    void Choose(bool statisticsLog, ui::IDialogs& dialogs, std::weak_ptr<bool> alive,
                std::function<void(const std::string&)> chosen);
    // "&Read Log": the download begins.
    void Start();
    // One answer: its entries' lines added. False once the download is over: an
    // answer without entries, or the last round.
    bool Batch(const std::string& reply, const std::string& address);
    // The download written to the file, replacing it or appended after a line of
    // one blank. The unit's log is cleared only once the file holds it: `clearStep`
    // when the unit may be cleared, `after` otherwise and when the file could not
    // be written.
    int Store(const std::string& file, bool append, bool clear, int clearStep, int after);
    std::string ClearCommand() const { return Kind().clear; }
    // The clear answered, or refused.
    void Completed();
    void ClearRefused(const std::string& reply);

private:
    ModemLogView v_;
    int rounds_ = 0;
};

// One batch of a log answer read as the automatic log reads it (ReadLogBatch),
// every line starting with the unit's address and two blanks.
LogBatch DecodeLogBatch(const std::string& reply, int entryLength, std::string (*decode)(const std::string&),
                        const std::string& address);

} // namespace kestro
