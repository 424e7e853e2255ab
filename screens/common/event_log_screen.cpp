#include "screens/common/event_log_screen.h"

#include "support/files.h"
#include "support/folder.h"

namespace kestro {

void EventLogScreen::AddLogControls()
{
    KCONTROL(Label19);
    KCONTROL(BtnChooseFilename);
    KCONTROL(BoxNewDataFile);
    KCONTROL(LblNewDataFile);
    KCONTROL(BtnNewDataFile);
    KCONTROL(BoxExistDataFile);
    KCONTROL(LblExistDataFile);
    KCONTROL(BtnExistDataFile);
    KCONTROL(BtnAppendDataFile);
    KCONTROL(LoadDataBox);
    KCONTROL(LblLoadData);
    KCONTROL(BtnReadUnitLog);
    KCONTROL(Label3);
    KCONTROL(MemoLog);
    BtnChooseFilename.OnClick = [this] { BtnChooseFilenameClick(); };
    BtnNewDataFile.OnClick = [this] { BtnNewDataFileClick(); };
    BtnExistDataFile.OnClick = [this] { BtnExistDataFileClick(); };
    BtnAppendDataFile.OnClick = [this] { BtnAppendDataFileClick(); };
    BtnReadUnitLog.OnClick = [this] { BtnReadUnitLogClick(); };
}

void EventLogScreen::ShowFileBoxes()
{
    if (EventFileName().empty()) return;
    const bool exists = FileExists(EventFileName());
    BoxExistDataFile.Visible = exists;
    BoxNewDataFile.Visible = !exists;
}

void EventLogScreen::BtnChooseFilenameClick()
{
    if (!LogFileChoiceAllowed()) return;
    ui::FileSpec request;
    request.title = "Choose the event data file";
    request.filter = "Text Files (*.txt)";
    request.defaultExtension = "txt";
    request.folder = ProgramFolder();
    dialogs_.ChooseFile(request, [this, alive = Alive()](std::string path) {
        const auto on = alive.lock();
        if (!on || !*on) return;
        if (!path.empty()) {
            EventFileName() = path;
            Label19.Caption = "Going to store event data to: " + path;
            Label19.FontColor = Colours::Blue;
        }
        ShowFileBoxes();
    });
}

void EventLogScreen::BtnNewDataFileClick()
{
    WriteMode = 2;
    BoxNewDataFile.Visible = BoxExistDataFile.Visible = false;
    LoadDataBox.Visible = true;
}

void EventLogScreen::BtnAppendDataFileClick()
{
    WriteMode = 1;
    BoxNewDataFile.Visible = BoxExistDataFile.Visible = false;
    LoadDataBox.Visible = true;
}

void EventLogScreen::BtnReadUnitLogClick()
{
    EnableViewButtons(false, false, false, false);
    LoadDataBox.Visible = false;
    MemoLog.Visible = true;
    Label3.Caption = "Reading...";
    Label3.FontColor = Colours::Blue;
    StartStep(603);
}

void EventLogScreen::CaptionLogControls(const std::string& readButton, const std::string& readLine)
{
    BtnChooseFilename.Caption = "Choose File &Name";
    BtnNewDataFile.Caption = "Ne&w Data File";
    BtnExistDataFile.Caption = "&Overwrite Data File";
    BtnAppendDataFile.Caption = "&Append to Data File";
    BtnReadUnitLog.Caption = readButton;
    LblNewDataFile.Caption = "There is no pre-existing data file. A new file will be made to store the event data";
    LblExistDataFile.Caption = "A data file of that name exists. Please choose to:";
    LblLoadData.Caption = readLine;
}

} // namespace kestro
