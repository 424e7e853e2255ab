/*
 * Runs the modal "Save System Setup" dialog, which works directly on the shared DeviceTable and
 * SystemSetup passed in by reference. The file list and setup_.FileName are kept in step: a list
 * change copies the item into FileName, and save, load and activation read it back. Saving and
 * loading go through SaveSetup, LoadSetup and WriteSetFname, and failures or damage are reported
 * through IDialogs. The auto-log controls write straight into setup_.AutoLog. ShowAutoLog rebuilds
 * those controls from the settings after construction, activation and each load.
 */
#include "system/scr_save_sys.h"

#include <filesystem>
#include <system_error>

namespace kestro {

namespace {
constexpr const char* Title = "Save System Setup";
}

TScrSaveSys::TScrSaveSys(DeviceTable& table, SystemSetup& setup, ui::IDialogs& dialogs)
    : table_(table), setup_(setup), dialogs_(dialogs)
{
    // The same title is used for every message box this dialog raises.
    Caption = Title;

    KCONTROL(GroupSetupFile).Caption = "System Set-up File";
    KCONTROL(SysSaveFname);
    for (const char* item : SetupFileItems) SysSaveFname.Items.push_back(item);
    SysSaveFname.OnChange = [this] { SysSaveFnameChange(); };
    KCONTROL(BtnSaveData).Caption = "&Save File";
    BtnSaveData.OnClick = [this] { BtnSaveDataClick(); };
    KCONTROL(BtnLoadData).Caption = "&Load File";
    BtnLoadData.OnClick = [this] { BtnLoadDataClick(); };
    KCONTROL(Label2).Caption = "saved";
    Label2.Visible = false;
    Label2.FontColor = Colours::Blue;
    KCONTROL(Label5);

    KCONTROL(GroupAutoLog).Caption = "Auto Log";
    KCONTROL(AlogEna).Caption = "Automatic Log (enabled when checked)";
    AlogEna.OnClick = [this] { AlogEnaClick(); };
    KCONTROL(LblAlogInt).Caption = "Interval:";
    KCONTROL(AlogInt);
    for (const auto& i : AlogIntervals) AlogInt.Items.push_back(i.text);
    AlogInt.OnChange = [this] { AlogIntChange(); };
    KCONTROL(LblAlogOff).Caption = "Offset:";
    KCONTROL(AlogOff);
    AlogOff.OnChange = [this] { AlogOffChange(); };

    KCONTROL(BtnExitSaveBox).Caption = "&Close";
    BtnExitSaveBox.OnClick = [this] { BtnExitSaveBoxClick(); };

    // Each showing re-selects the file, hides the "saved" note and refreshes the auto-log
    // controls. This picks up any change to the shared settings made while the dialog was closed.
    OnShow = [this] { FormActivate(); };
    // The offset list is empty until this first fill, so the controls must be built from the
    // settings before the dialog is first shown.
    ShowAutoLog();
}

void TScrSaveSys::SelectCurrentFile()
{
    // Only the list selection changes here; setup_.FileName keeps a name the list lacks. Select
    // returns a negative index when the name is not one of the items.
    if (SysSaveFname.Select(setup_.FileName) < 0) SysSaveFname.ItemIndex = 0;
}

void TScrSaveSys::FormActivate()
{
    SelectCurrentFile();
    Label2.Visible = false;
    Label5.Caption = setup_.FileName + " system file data currently loaded";
    ShowAutoLog();
}

void TScrSaveSys::SysSaveFnameChange()
{
    const std::string name = SysSaveFname.Text();
    // An empty text, such as a list with nothing selected, leaves the file in use unchanged.
    if (!name.empty()) setup_.FileName = name;
    Label2.Visible = false;
}

void TScrSaveSys::BtnSaveDataClick()
{
    // This re-selection means a FileName the list does not offer is saved under the first item,
    // and FileName is then set to that item.
    SelectCurrentFile();
    setup_.FileName = SysSaveFname.Text();
    Label2.Visible = false;

    std::string error;
    if (!SaveSetup(setup_.FileName, table_, setup_.AutoLog, error)) {
        dialogs_.Message({Title, "The system set-up was NOT saved.\n\n" + error, ui::Buttons::OK, ui::Icon::Error});
        return;
    }
    // The save itself has already succeeded at this point, so failing to record the start-up file
    // only earns a warning, and the "saved" note is still shown.
    if (!WriteSetFname(setup_.FileName, error)) {
        dialogs_.Message({Title,
                          "The system set-up was saved in" + setup_.FileName +
                              ", but it could not be recorded as the file to load at the next start.\n\n" + error,
                          ui::Buttons::OK, ui::Icon::Warning});
    }
    Label2.Caption = "System data saved in file:" + SysSaveFname.Text();
    Label2.Visible = true;
}

void TScrSaveSys::BtnLoadDataClick()
{
    // Taken from setup_.FileName, which SysSaveFnameChange keeps equal to the list's choice.
    const std::string name = setup_.FileName;
    // Loading a file that is not there would put every record back to its
    // defaults and make the empty slot the start-up file: the operator says so first.
    // (Something there that cannot be read is reported by the load itself.)
    std::error_code ec;
    // Only a definite "not there" asks first. If the check itself fails (ec set), the load goes
    // ahead and reports its own error.
    if (!std::filesystem::exists(SetupFilePath(name), ec) && !ec) {
        dialogs_.Message({Title, SetupDiskName(name) + " does not exist. Clear the station set-up?",
                          ui::Buttons::YesNo, ui::Icon::Warning},
                         [this, name](ui::Answer a) {
                             if (a == ui::Answer::Yes) LoadFile(name);
                         });
        return;
    }
    LoadFile(name);
}

void TScrSaveSys::LoadFile(const std::string& name)
{
    const SetupLoadResult r = LoadSetup(name, table_, setup_.AutoLog);
    // A failed load leaves the table, the settings and every control as they were, so nothing
    // below may run.
    if (r.failed) {
        dialogs_.Message({Title, "The system set-up was not loaded; the set-up in use is unchanged.\n\n" + r.error,
                          ui::Buttons::OK, ui::Icon::Error});
        return;
    }
    // The hook is optional; the dialog works without it.
    if (RecomputeSystemActive) RecomputeSystemActive();
    ShowAutoLog();
    // A blank list text falls back to the name that was loaded.
    const std::string shown = SysSaveFname.Text().empty() ? name : SysSaveFname.Text();
    Label5.Caption = shown + " system file data now loaded; Summary screen not updated until <Close>";

    std::string error;
    // The start-up file is recorded even for a damaged file, because what could be read is now in
    // use.
    if (!WriteSetFname(name, error)) {
        dialogs_.Message({Title,
                          "The set-up was loaded, but it could not be recorded as the file to load at the next start.\n\n" +
                              error,
                          ui::Buttons::OK, ui::Icon::Warning});
    }
    if (r.damaged()) {
        std::string text = "The file" + name + " was damaged. What could be read has been loaded:";
        for (const auto& p : r.problems) text += "\n- " + p;
        text += "\nCheck the set-up before saving it again.";
        dialogs_.Message({Title, text, ui::Buttons::OK, ui::Icon::Warning});
    }
}

void TScrSaveSys::AlogEnaClick() { setup_.AutoLog.On = AlogEna.Checked; }

void TScrSaveSys::AlogIntChange()
{
    // A selection outside the list counts as the first item, the 10-minute interval.
    if (AlogInt.ItemIndex < 0 || AlogInt.ItemIndex >= static_cast<int>(AlogInt.Items.size())) AlogInt.ItemIndex = 0;
    AutoLogSettings& a = setup_.AutoLog;
    // Only a change into or out of the shortest interval alters how many offsets exist (10 against
    // 20). Only then is the offset list rebuilt and the offset refitted. For example, offset 15 at
    // " 1 hour" followed by a switch to " 10 mins" makes Fit set the offset to 0. A switch from "
    // 20 mins" to " 1 hour" keeps the offset and the list.
    const bool wasShortest = a.IntervalIndex == 0;
    a.IntervalIndex = AlogInt.ItemIndex;
    if (wasShortest != (a.IntervalIndex == 0)) {
        a.Fit();
        FillOffsetItems(a.OffsetCount());
        AlogOff.ItemIndex = a.OffsetIndex;
    }
}

void TScrSaveSys::AlogOffChange()
{
    // An out-of-range selection is stored as offset 0, so OffsetIndex is always a valid list
    // position.
    if (AlogOff.ItemIndex < 0 || AlogOff.ItemIndex >= static_cast<int>(AlogOff.Items.size())) AlogOff.ItemIndex = 0;
    setup_.AutoLog.OffsetIndex = AlogOff.ItemIndex;
}

void TScrSaveSys::BtnExitSaveBoxClick() { Close(ui::ModalResult::OK); }

void TScrSaveSys::ShowAutoLog()
{
    AutoLogSettings& a = setup_.AutoLog;
    // The settings are fitted before they become ItemIndex values, so each index is a real list
    // position.
    a.Fit();
    AlogEna.Checked = a.On;
    AlogInt.ItemIndex = a.IntervalIndex;
    // The list is refilled before OffsetIndex is assigned; assigning first could select an item
    // the new list lacks.
    FillOffsetItems(a.OffsetCount());
    AlogOff.ItemIndex = a.OffsetIndex;
}

void TScrSaveSys::FillOffsetItems(int count)
{
    AlogOff.Items.clear();
    // The item index equals the minutes: item m reads " m mins", for example " 1 min" or " 5
    // mins".
    for (int m = 0; m < count; ++m) AlogOff.Items.push_back(OffsetItemText(m));
}

std::vector<ui::Place> TScrSaveSys::Layout() const
{
    // Each entry names a control by the name it was registered under, followed by its parent group
    // and grid position.
    return {
        {"GroupSetupFile", "", 0, 0},
        {"SysSaveFname", "GroupSetupFile", 0, 0},
        {"BtnSaveData", "GroupSetupFile", 0, 1},
        {"BtnLoadData", "GroupSetupFile", 0, 2},
        {"Label2", "GroupSetupFile", 1, 0, 1, 3},
        {"Label5", "GroupSetupFile", 2, 0, 1, 3},
        {"GroupAutoLog", "", 1, 0},
        {"AlogEna", "GroupAutoLog", 0, 0, 1, 2},
        {"LblAlogInt", "GroupAutoLog", 1, 0},
        {"AlogInt", "GroupAutoLog", 1, 1},
        {"LblAlogOff", "GroupAutoLog", 2, 0},
        {"AlogOff", "GroupAutoLog", 2, 1},
        {"BtnExitSaveBox", "", 2, 0},
    };
}

} // namespace kestro
