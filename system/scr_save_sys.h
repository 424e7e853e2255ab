#pragma once
// "Save System Setup": saves the device table and the automatic-log settings to
// one of the four set-up files, loads one back, and holds the automatic-log
// settings. It lives for the whole run and is shown modally from the main window.
#include <functional>
#include <string>

#include "system/device_table.h"
#include "system/setup_files.h"
#include "ui/screen.h"
#include "ui/services.h"

namespace kestro {

class TScrSaveSys : public ui::Screen {
public:
    TScrSaveSys(DeviceTable& table, SystemSetup& setup, ui::IDialogs& dialogs);

    // The main window recomputes whether the system is active after a load.
    std::function<void()> RecomputeSystemActive;

    // Selects the set-up file in use in the file list (its first item when the
    // name is not there). The main window calls it before showing the dialog.
    void SelectCurrentFile();

    ui::GroupBox GroupSetupFile;   // "System Set-up File"
    ui::ComboBox SysSaveFname;
    ui::Button BtnSaveData;
    ui::Button BtnLoadData;
    ui::Label Label2;              // "saved", hidden until a save
    ui::Label Label5;              // which file is loaded

    ui::GroupBox GroupAutoLog;     // "Auto Log"
    ui::CheckBox AlogEna;
    ui::Label LblAlogInt;
    ui::ComboBox AlogInt;
    ui::Label LblAlogOff;
    ui::ComboBox AlogOff;

    ui::Button BtnExitSaveBox;

    void FormActivate();
    void SysSaveFnameChange();
    void BtnSaveDataClick();
    void BtnLoadDataClick();
    void AlogEnaClick();
    void AlogIntChange();
    void AlogOffChange();
    void BtnExitSaveBoxClick();

    std::vector<ui::Place> Layout() const override;

private:
    // Loads the named set-up file into the table and the settings and says so.
    void LoadFile(const std::string& name);
    void ShowAutoLog();
    void FillOffsetItems(int count);

    DeviceTable& table_;
    SystemSetup& setup_;
    ui::IDialogs& dialogs_;
};

} // namespace kestro
