#pragma once
// The "Options" dialog: the program's own options (support/options.h), read from
// "Kestro.ini" when it opens and written there by OK. What cannot be read or
// written is said on the dialog's message line; the file is never half written.
#include <functional>

#include "support/options.h"
#include "ui/screen.h"
#include "ui/services.h"

namespace kestro {

class TOptionsDialog : public ui::Screen {
public:
    TOptionsDialog();

    ui::GroupBox PollingBox;
    ui::CheckBox ChkLineSpeed;
    ui::Label LblLineSpeed;
    ui::CheckBox ChkKeepWatching;
    ui::Label LblKeepWatching;
    ui::GroupBox TrendsBox;
    ui::CheckBox ChkSample;
    ui::Label LblSample;
    ui::Label LblInterval;
    ui::Edit EdtInterval;
    ui::Label LblRetention;
    ui::Edit EdtRetention;
    ui::GroupBox EditingBox;
    ui::CheckBox ChkConfirmEveryChange;
    ui::Label LblConfirmEveryChange;
    ui::Label LblProblem;
    ui::Button BtnOK, BtnCancel;

    void FormActivate();
    void BtnOKClick();
    void BtnCancelClick();

    // What OK saved, for the program to apply at once.
    std::function<void(const Options&)> OnSaved;
    const Options& Shown() const { return options_; }

    std::vector<ui::Place> Layout() const override;

private:
    Options options_; // as read; options this dialog does not show are written back unchanged
};

} // namespace kestro
