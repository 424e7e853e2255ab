/*
 * Log download for the modem screens. ModemLogControls holds the file-choice boxes: Chosen shows
 * the new-file or the existing-file box, and each of their buttons sets Append and reveals the
 * load box. ModemLogDownload turns the unread-count answers into labels and read-button states,
 * and lets the operator pick a log and then a file through Choose. After Start, Batch collects
 * each answer's decoded lines, and Store writes them and returns the step that decides whether the
 * clear command may follow. Kind() follows the `statistics` flag that Choose sets, so Choose must
 * come before Start, Batch and Store.
 */
#include "screens/common/modem_log.h"

#include "polling/log_batch.h"
#include "screens/common/step_engine.h"
#include "support/files.h"
#include "support/folder.h"
#include "support/support6.h"
#include "support/text.h"

namespace kestro {

std::vector<std::pair<ui::Control*, const char*>> ModemLogControls::All()
{
    return {{&BoxNewDataFile, "BoxNewDataFile"},     {&LblNewDataFile, "LblNewDataFile"},
            {&BtnNewDataFile, "BtnNewDataFile"},     {&BoxExistDataFile, "BoxExistDataFile"},
            {&LblExistDataFile, "LblExistDataFile"}, {&BtnExistDataFile, "BtnExistDataFile"},
            {&BtnAppendDataFile, "BtnAppendDataFile"}, {&LoadDataBox, "LoadDataBox"},
            {&LblLoadData, "LblLoadData"},           {&BtnReadModemLog, "BtnReadModemLog"},
            {&MemoLog, "MemoLog"}};
}

void ModemLogControls::Setup(std::function<void()> read)
{
    LblNewDataFile.Caption = "There is no pre-existing data file. A new file will be made to store the log data.";
    BtnNewDataFile.Caption = "Ne&w Data File";
    LblExistDataFile.Caption = "A data file of that name exists. Please choose to:";
    BtnExistDataFile.Caption = "&Overwrite Data File";
    BtnAppendDataFile.Caption = "&Append to Data File";
    LblLoadData.Caption = "Now read the modem and store the log information to file";
    BtnReadModemLog.Caption = "&Read Log";
    // Each choice hides both file boxes and shows the load box, so the read button is reachable
    // only after a file decision; `choose` captures `this`, so these handlers must not outlive the
    // controls.
    const auto choose = [this](bool append) {
        Append = append;
        BoxNewDataFile.Visible = BoxExistDataFile.Visible = false;
        LoadDataBox.Visible = true;
    };
    BtnNewDataFile.OnClick = [choose] { choose(false); };
    BtnExistDataFile.OnClick = [choose] { choose(false); };
    BtnAppendDataFile.OnClick = [choose] { choose(true); };
    BtnReadModemLog.OnClick = std::move(read);
    HideBoxes();
}

void ModemLogControls::HideBoxes()
{
    BoxNewDataFile.Visible = BoxExistDataFile.Visible = LoadDataBox.Visible = false;
}

ui::FileSpec LogFileChoice(const std::string& title)
{
    ui::FileSpec request;
    request.title = title;
    request.filter = "Text Files (*.txt)";
    request.defaultExtension = "txt";
    request.folder = ProgramFolder();
    // An existing file is offered for overwriting or appending by the Log view itself.
    request.use = ui::FileUse::SaveOrAppend;
    return request;
}

void ModemLogControls::Chosen(const std::string& path)
{
    FileName = path;
    // Exactly one of the two boxes becomes visible, decided by whether the file exists at the
    // moment of choosing.
    const bool exists = FileExists(path);
    BoxExistDataFile.Visible = exists;
    BoxNewDataFile.Visible = !exists;
}

LogBatch DecodeLogBatch(const std::string& reply, int entryLength, std::string (*decode)(const std::string&),
                        const std::string& address)
{
    LogBatch batch = ReadLogBatch(reply, entryLength, decode);
    for (std::string& line : batch.lines) line = address + "  " + line;
    return batch;
}

const ModemLogKind EventsLog{"CAE=", 15, &EventLogLine, "Events", "Event Log data stored in "};
const ModemLogKind StatisticsLog{"CAS=", 26, &StatsLogLine, "Statistics", "Statistics Log data stored in "};

namespace {

// The unread count of one log: the number, or the unit's reason and nothing to read.
int ShowCount(ui::Label& label, const std::string& reply, int digits, const char* text)
{
    // A reply IsAnswer rejects shows characters 2 to 22 of itself as the unit's reason and counts
    // as zero, which leaves that log's read button disabled in Counted.
    if (!IsAnswer(reply)) {
        label.Caption = Range(reply, 2, 22);
        return 0;
    }
    const int n = TextToInteger(Mid(reply, 2, digits));
    label.Caption = std::to_string(n) + text;
    return n;
}

} // namespace

void ModemLogDownload::CountEvents(const std::string& reply)
{
    // The events count's width comes from the model's texts (3 by default); the statistics count
    // below always uses 3.
    eventsToRead = ShowCount(v_.events, reply, texts.eventsDigits, " Events Log lines to read");
}

void ModemLogDownload::CountStatistics(const std::string& reply)
{
    statisticsToRead = ShowCount(v_.statistics, reply, 3, " Statistics Log lines to read");
    // Where the last download went stays in view until the operator leaves the view.
    if (!Contains(v_.guide.Caption, " stored in ")) v_.guide.Caption = "Select Log to download; data will be saved to disk";
}

void ModemLogDownload::Counted()
{
    // A count of zero, or a refused count, leaves that log's button disabled.
    v_.readStatistics.Enabled = statisticsToRead > 0;
    v_.readEvents.Enabled = eventsToRead > 0;
}

void ModemLogDownload::Choose(bool statisticsLog, ui::IDialogs& dialogs, std::weak_ptr<bool> alive,
                              std::function<void(const std::string&)> chosen)
{
    statistics = statisticsLog;
    // Both read buttons stay disabled while the file box is open, so a second choice cannot begin
    // meanwhile.
    v_.readEvents.Enabled = v_.readStatistics.Enabled = false;
    dialogs.ChooseFile(LogFileChoice("Choose a filename for storing Log data"),
                       [this, alive = std::move(alive), chosen = std::move(chosen)](std::string path) {
                           // The callback may run after the screen has gone: an expired `alive`,
                           // or one holding false, drops the answer without touching `v_`.
                           const auto on = alive.lock();
                           if (!on || !*on) return;
                           if (path.empty()) {
                               // Nothing chosen: the operator may choose again.
                               Counted();
                               return;
                           }
                           v_.guide.Caption = std::string("Going to store ") + Kind().word + " Log data to: " + path;
                           chosen(path);
                       });
}

void ModemLogDownload::Start()
{
    v_.memo.Visible = true;
    Note(v_.progress, "Reading...", Colours::Blue);
    // Lines and rounds restart on each download, so Store writes only this download's lines.
    lines.clear();
    rounds_ = 0;
}

bool ModemLogDownload::Batch(const std::string& reply, const std::string& address)
{
    LogBatch batch = DecodeLogBatch(reply, Kind().entryLength, Kind().decode, address);
    for (std::string& line : batch.lines) {
        v_.memo.Lines.push_back(line);
        lines.push_back(std::move(line));
    }
    // Thanks to the short-circuit, rounds_ counts only batches with entries; with MaxRounds 400,
    // the 400th such batch still has its lines added but returns false.
    return batch.entries > 0 && ++rounds_ < MaxRounds;
}

int ModemLogDownload::Store(const std::string& file, bool append, bool clear, int clearStep, int after)
{
    v_.memo.Visible = true;
    std::vector<std::string> written;
    // When appending, a line of one blank separates this download from what the file already
    // holds.
    if (append) written.push_back(" ");
    written.insert(written.end(), lines.begin(), lines.end());
    std::string error;
    if (!StoreLines(file, written, append, error)) {
        // The unit keeps its log when the data could not be kept.
        Note(v_.progress, "Log not cleared: " + error, Colours::Red);
        // On failure `after` is returned even when `clear` was asked, so the clear step is never
        // reached and the unit keeps its log.
        return after;
    }
    if (texts.storedNote) {
        v_.guide.Caption = Kind().stored + file;
        // Only the statistics count label is emptied here; the events label keeps its text.
        if (statistics) v_.statistics.Caption.clear();
    }
    // On the clear path no completion note is shown here; Completed is not called before returning
    // `clearStep`.
    if (clear) return clearStep;
    Completed();
    return after;
}

void ModemLogDownload::Completed()
{
    Note(v_.progress, texts.completed ? texts.completed : std::string("Reading ") + Kind().word + " Log completed",
         Colours::Blue);
}

void ModemLogDownload::ClearRefused(const std::string& reply)
{
    // The model's prefix ("Log: " by default) precedes characters 2 to 22 of the refusing reply.
    Note(v_.progress, texts.clearRefused + Range(reply, 2, 22), Colours::Red);
}

} // namespace kestro
