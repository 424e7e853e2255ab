/*
 * Runs the Log view that event-log screens share. The operator chooses a data file, and the screen
 * then shows the new-file note or the overwrite/append choice, depending on whether the file
 * exists. Choosing a write mode reveals the read button, which starts the download step.
 * AddLogControls must run first so the buttons reach their handlers. AddRecords turns download
 * answers into memo lines through a formatter the screen supplies.
 */
#include "screens/common/event_log_screen.h"

#include "screens/common/modem_log.h"
#include "screens/common/unit_clock.h"
#include "support/files.h"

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
    KCONTROL(NlogLines);
    BtnChooseFilename.OnClick = [this] { BtnChooseFilenameClick(); };
    BtnNewDataFile.OnClick = [this] { BtnNewDataFileClick(); };
    BtnExistDataFile.OnClick = [this] { BtnExistDataFileClick(); };
    BtnAppendDataFile.OnClick = [this] { BtnAppendDataFileClick(); };
    BtnReadUnitLog.OnClick = [this] { BtnReadUnitLogClick(); };
}

void EventLogScreen::ShowFileBoxes()
{
    // With no file chosen yet neither box appears, so a name must be chosen first.
    if (EventFileName().empty()) return;
    const bool exists = FileExists(EventFileName());
    BoxExistDataFile.Visible = exists;
    BoxNewDataFile.Visible = !exists;
}

void EventLogScreen::BtnChooseFilenameClick()
{
    if (!LogFileChoiceAllowed()) return;
    // The dialog answers later. The weak token lets the callback do nothing once the screen has
    // gone or its flag is false. An empty path means the choice was cancelled: the earlier name
    // stays and the boxes are shown for it.
    dialogs_.ChooseFile(LogFileChoice("Choose the event data file"), [this, alive = Alive()](std::string path) {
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
    // Overwrite and new share mode 2. The file boxes give way to the read box, so a mode is
    // settled before reading starts.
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
    // The view buttons are disabled for the read, and the memo is shown to receive the records.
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

std::vector<ui::Place> EventLogScreen::LogLayout(int row) const
{
    using P = ui::Place;
    // Nested boxes place their own controls from row 0; only the LogBox rows move with `row`, so
    // row 1 puts Label19 on row 1 and MemoLog on row 7.
    return {
        {"Label19", "LogBox", row, 0},
        {"BtnChooseFilename", "LogBox", row + 1, 0, 1, 1, P::Centre},
        {"BoxNewDataFile", "LogBox", row + 2, 0},
        {"BoxExistDataFile", "LogBox", row + 3, 0},
        {"LoadDataBox", "LogBox", row + 4, 0},
        {"Label3", "LogBox", row + 5, 0},
        {"MemoLog", "LogBox", row + 6, 0},
        {"LblNewDataFile", "BoxNewDataFile", 0, 0},
        {"BtnNewDataFile", "BoxNewDataFile", 0, 1},
        {"LblExistDataFile", "BoxExistDataFile", 0, 0},
        {"BtnExistDataFile", "BoxExistDataFile", 0, 1},
        {"BtnAppendDataFile", "BoxExistDataFile", 0, 2},
        {"LblLoadData", "LoadDataBox", 0, 0},
        {"BtnReadUnitLog", "LoadDataBox", 0, 1},
    };
}

Go EventLogScreen::ShowUnreadCount(const std::string& text)
{
    Note(NlogLines, text, Colours::Black);
    Label54.Caption.clear();
    return Go::Default();
}

Go EventLogScreen::NoUnreadCount(const std::string& reply)
{
    // The refusal shown is the reply's characters 2 to 22, leaving out its first character.
    Note(NlogLines, Range(reply, 2, 22), Colours::Red);
    return Go::Default();
}

void EventLogScreen::AddRecords(const std::string& reply, int width,
                                const std::function<std::string(const std::string&)>& line)
{
    // Skips the reply's first two characters. With width 10 the five records start at reply
    // characters 3, 14, 25, 36 and 47, each followed by one separator character.
    const std::string records = Mid(reply, 3, static_cast<long>(reply.size()));
    for (int i = 0; i < 5; ++i) {
        const std::string text = line(Mid(records, i * (width + 1) + 1, width));
        if (!text.empty()) MemoLog.Lines.push_back(text);
    }
}

std::vector<ui::Place> EventLogScreen::SharedLayout() const
{
    std::vector<ui::Place> p = ViewLayout();
    for (auto& c : UnitClock::Layout("ClockBox")) p.push_back(c);
    for (auto& l : LogLayout(1)) p.push_back(l);
    for (auto& f : FrameLayout(1)) p.push_back(f);
    return p;
}

void EventLogScreen::OpenLogView()
{
    OpenView(View::Log);
    Instruction.Caption.clear();
    // Each opening starts from an empty, hidden memo and no file boxes; ShowFileBoxes and the
    // write-mode buttons bring them back.
    MemoLog.Lines.clear();
    MemoLog.Visible = false;
    BoxExistDataFile.Visible = BoxNewDataFile.Visible = LoadDataBox.Visible = false;
}

void EventLogScreen::ReportFileError(const std::string& error)
{
    // The error appears twice: in red on the file note line and in an error message dialog.
    Note(Label19, error, Colours::Red);
    ui::MessageSpec request;
    request.title = "Error";
    request.text = error;
    request.icon = ui::Icon::Error;
    dialogs_.Message(request);
}

} // namespace kestro
