#pragma once
// A detail screen whose Log view downloads the unit's event log into a file the
// operator chooses: the file choice, the new/overwrite/append boxes and the
// read button are the same on every such screen; what is read, and how it is
// stored, is the screen's own.
#include <string>

#include "screens/common/step_engine.h"

namespace kestro {

class EventLogScreen : public StepScreen {
public:
    ui::Button BtnChooseFilename, BtnNewDataFile, BtnExistDataFile, BtnAppendDataFile, BtnReadUnitLog;
    ui::GroupBox BoxNewDataFile, BoxExistDataFile, LoadDataBox;
    ui::Label LblNewDataFile, LblExistDataFile, LblLoadData, Label19, Label3;
    ui::Memo MemoLog;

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
    // The captions of the log controls; the read button and the last step's line name the unit.
    void CaptionLogControls(const std::string& readButton, const std::string& readLine);
    // Shows the overwrite/append choice when the chosen file exists, the new-file note otherwise.
    void ShowFileBoxes();
    // The data file, kept by each kind of screen from one opening to the next.
    virtual std::string& EventFileName() = 0;
    // Whether the operator may choose a file now (the switch only in remote mode).
    virtual bool LogFileChoiceAllowed() const { return true; }
};

} // namespace kestro
