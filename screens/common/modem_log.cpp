#include "screens/common/modem_log.h"

#include "polling/log_batch.h"
#include "screens/common/step_engine.h"
#include "support/files.h"
#include "support/folder.h"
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

void ModemLogControls::Choose(ui::IDialogs& dialogs, const std::string& title, std::weak_ptr<bool> alive,
                              std::function<void(const std::string&)> chosen)
{
    dialogs.ChooseFile(LogFileChoice(title), [this, alive, chosen = std::move(chosen)](std::string path) {
        const auto on = alive.lock();
        if (!on || !*on || path.empty()) return;
        FileName = path;
        const bool exists = FileExists(path);
        BoxExistDataFile.Visible = exists;
        BoxNewDataFile.Visible = !exists;
        chosen(path);
    });
}

bool ModemLogControls::Store(std::string& error) const
{
    std::vector<std::string> lines;
    if (Append) lines.push_back(" ");
    lines.insert(lines.end(), MemoLog.Lines.begin(), MemoLog.Lines.end());
    return StoreLines(FileName, lines, Append, error);
}

std::vector<std::string> DecodeLogBatch(const std::string& reply, int entryLength,
                                        std::string (*decode)(const std::string&), const std::string& address)
{
    std::vector<std::string> lines = LogBatchLines(reply, entryLength, decode);
    for (std::string& line : lines) line = address + "  " + line;
    return lines;
}

} // namespace kestro
