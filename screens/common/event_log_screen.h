#pragma once
// A detail screen whose Log view downloads the unit's event log into a file the
// operator chooses: the file choice, the new/overwrite/append boxes and the
// read button are the same on every such screen; what is read, and how it is
// stored, is the screen's own.
#include <functional>
#include <string>
#include <vector>

#include "screens/common/step_engine.h"

namespace kestro {

class EventLogScreen : public StepScreen {
public:
    ui::Button BtnChooseFilename, BtnNewDataFile, BtnExistDataFile, BtnAppendDataFile, BtnReadUnitLog;
    ui::GroupBox BoxNewDataFile, BoxExistDataFile, LoadDataBox;
    ui::Label LblNewDataFile, LblExistDataFile, LblLoadData, Label19, Label3;
    ui::Memo MemoLog;
    ui::Label NlogLines; // the number of unread events

    int UnreadEvents = 0;

    void BtnChooseFilenameClick();
    void BtnNewDataFileClick();
    void BtnExistDataFileClick() { BtnNewDataFileClick(); }
    void BtnAppendDataFileClick();
    void BtnReadUnitLogClick();

    int WriteMode = 2; // 1 append, 2 overwrite or new

protected:
    using StepScreen::StepScreen;

    // Registers the log controls and connects their handlers.
    void AddLogControls();
    // The log controls in "LogBox" from `row` down: the file note, the file choice,
    // the new/overwrite/append boxes, the progress line and the memo.
    std::vector<ui::Place> LogLayout(int row) const;
    // The captions of the log controls; the read button and the last step's line name the unit.
    void CaptionLogControls(const std::string& readButton, const std::string& readLine);
    // The Log view's count of unread events, and the unit's refusal to give it.
    Go ShowUnreadCount(const std::string& text);
    Go NoUnreadCount(const std::string& reply);
    // The event file lines of a download answer: five records of `width`
    // characters after the count digit, each followed by a separator; empty
    // lines (unused records) are left out.
    void AddRecords(const std::string& reply, int width, const std::function<std::string(const std::string&)>& line);

    // Shows the overwrite/append choice when the chosen file exists, the new-file note otherwise.
    void ShowFileBoxes();
    // The data file, kept by each kind of screen from one opening to the next.
    virtual std::string& EventFileName() = 0;
    // Whether the operator may choose a file now (the switch only in remote mode).
    virtual bool LogFileChoiceAllowed() const { return true; }
};

} // namespace kestro
