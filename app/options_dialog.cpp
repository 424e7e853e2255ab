#include "app/options_dialog.h"

namespace kestro {

TOptionsDialog::TOptionsDialog()
{
    Caption = "Options";
    KCONTROL(PollingBox);
    KCONTROL(ChkLineSpeed);
    KCONTROL(LblLineSpeed);
    KCONTROL(LblProblem);
    KCONTROL(BtnOK);
    KCONTROL(BtnCancel);
    PollingBox.Caption = "Polling";
    ChkLineSpeed.Caption = "Poll at the speed of the &line";
    LblLineSpeed.Caption = "The next unit is asked as soon as a reply is in, instead of on the next 50 ms tick; "
                           "each unit's delay and time-out still apply.";
    LblLineSpeed.WordWrap = true;
    LblProblem.FontColor = Colours::Red;
    LblProblem.WordWrap = true;
    LblProblem.Message = true;
    BtnOK.Caption = "&OK";
    BtnCancel.Caption = "&Cancel";
    BtnCancel.Cancel = true;

    OnShow = [this] { FormActivate(); };
    BtnOK.OnClick = [this] { BtnOKClick(); };
    BtnCancel.OnClick = [this] { BtnCancelClick(); };
}

std::vector<ui::Place> TOptionsDialog::Layout() const
{
    return {
        {"PollingBox", "", 0, 0, 1, 2},
        {"ChkLineSpeed", "PollingBox", 0, 0},
        {"LblLineSpeed", "PollingBox", 1, 0},
        {"LblProblem", "", 1, 0, 1, 2},
        {"BtnOK", "", 2, 0},
        {"BtnCancel", "", 2, 1},
    };
}

void TOptionsDialog::FormActivate()
{
    const OptionsRead read = ReadOptions();
    options_ = read.options;
    ChkLineSpeed.Checked = options_.Polling.LineSpeed;
    LblProblem.Caption = read.problem;
}

void TOptionsDialog::BtnOKClick()
{
    Options chosen = options_;
    chosen.Polling.LineSpeed = ChkLineSpeed.Checked;
    std::string error;
    if (!WriteOptions(chosen, error)) {
        // The dialog stays open with the choice in hand: Cancel gives it up.
        LblProblem.Caption = error;
        return;
    }
    options_ = chosen;
    if (OnSaved) OnSaved(chosen);
    Close(ui::ModalResult::OK);
}

void TOptionsDialog::BtnCancelClick() { Close(ui::ModalResult::Cancel); }

} // namespace kestro
