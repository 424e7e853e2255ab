/*
 * Reads the options file each time the dialog is shown, fills the check boxes and edits from it,
 * and on OK checks the two numbers, writes the whole set back and closes. FormActivate keeps what
 * was read in options_, so BtnOKClick starts from it and overwrites only the fields the dialog
 * shows; any other field is written back as read. A number out of range or a failed write leaves
 * the dialog open with the reason in LblProblem. OnSaved hears of a choice only once it is
 * written.
 */
#include "app/options_dialog.h"

#include <charconv>

#include "support/text.h"

namespace kestro {

TOptionsDialog::TOptionsDialog()
{
    Caption = "Options";
    KCONTROL(PollingBox);
    KCONTROL(ChkLineSpeed);
    KCONTROL(LblLineSpeed);
    KCONTROL(ChkKeepWatching);
    KCONTROL(LblKeepWatching);
    KCONTROL(TrendsBox);
    KCONTROL(ChkSample);
    KCONTROL(LblSample);
    KCONTROL(LblInterval);
    KCONTROL(EdtInterval);
    KCONTROL(LblRetention);
    KCONTROL(EdtRetention);
    KCONTROL(EditingBox);
    KCONTROL(ChkConfirmEveryChange);
    KCONTROL(LblConfirmEveryChange);
    KCONTROL(LblProblem);
    KCONTROL(BtnOK);
    KCONTROL(BtnCancel);
    PollingBox.Caption = "Polling";
    ChkLineSpeed.Caption = "Poll at the speed of the &line";
    LblLineSpeed.Caption = "The next unit is asked as soon as a reply is in, instead of on the next 50 ms tick; "
                           "each unit's delay and time-out still apply.";
    LblLineSpeed.WordWrap = true;
    ChkKeepWatching.Caption = "&Keep watching the whole station";
    LblKeepWatching.Caption = "While the One Link view or a unit's screen is open, the rest of the station is "
                              "polled between its commands, with a quarter of the line's time at most.";
    LblKeepWatching.WordWrap = true;
    TrendsBox.Caption = "Trends";
    ChkSample.Caption = "&Sample the modems' link quality";
    LblSample.Caption = "Every modem's Eb/No, BER and the other readings its status view shows are read once "
                        "per interval as part of the polling and kept in \"Trends.sqlite\".";
    LblSample.WordWrap = true;
    LblInterval.Caption = "Interval, minutes (1 to 60):";
    EdtInterval.MaxLength = 2;
    LblRetention.Caption = "Keep samples, days:";
    EdtRetention.MaxLength = 5;
    EditingBox.Caption = "Editing";
    ChkConfirmEveryChange.Caption = "Confirm &every change";
    LblConfirmEveryChange.Caption = "Every change to any unit, a switchover, buffer centring, a memory load or store "
                                    "and the clock set included, is asked about first, naming the unit and whether "
                                    "it is on line. Off, only a distant unit's changes are.";
    LblConfirmEveryChange.WordWrap = true;
    LblProblem.FontColor = Colours::Red;
    LblProblem.WordWrap = true;
    LblProblem.Message = true;
    BtnOK.Caption = "&OK";
    BtnCancel.Caption = "&Cancel";
    BtnCancel.Cancel = true;

    // Every showing reads the file again, so edits left from a cancelled earlier showing are
    // dropped.
    OnShow = [this] { FormActivate(); };
    BtnOK.OnClick = [this] { BtnOKClick(); };
    BtnCancel.OnClick = [this] { BtnCancelClick(); };
}

std::vector<ui::Place> TOptionsDialog::Layout() const
{
    // Each place names a control, then the box it sits in (empty for the dialog itself), then its
    // row and column.
    return {
        {"PollingBox", "", 0, 0, 1, 2},
        {"ChkLineSpeed", "PollingBox", 0, 0},
        {"LblLineSpeed", "PollingBox", 1, 0},
        {"ChkKeepWatching", "PollingBox", 2, 0},
        {"LblKeepWatching", "PollingBox", 3, 0},
        {"TrendsBox", "", 1, 0, 1, 2},
        {"ChkSample", "TrendsBox", 0, 0, 1, 2},
        {"LblSample", "TrendsBox", 1, 0, 1, 2},
        {"LblInterval", "TrendsBox", 2, 0},
        {"EdtInterval", "TrendsBox", 2, 1},
        {"LblRetention", "TrendsBox", 3, 0},
        {"EdtRetention", "TrendsBox", 3, 1},
        {"EditingBox", "", 2, 0, 1, 2},
        {"ChkConfirmEveryChange", "EditingBox", 0, 0},
        {"LblConfirmEveryChange", "EditingBox", 1, 0},
        {"LblProblem", "", 3, 0, 1, 2},
        {"BtnOK", "", 4, 0},
        {"BtnCancel", "", 4, 1},
    };
}

void TOptionsDialog::FormActivate()
{
    // Missing entries come back with their defaults; read.problem says what could not be read.
    const OptionsRead read = ReadOptions();
    options_ = read.options;
    ChkLineSpeed.Checked = options_.Polling.LineSpeed;
    ChkKeepWatching.Checked = options_.Polling.KeepWatching;
    ChkSample.Checked = options_.Trends.Sample;
    ChkConfirmEveryChange.Checked = options_.Editing.ConfirmEveryChange;
    EdtInterval.Text = std::to_string(options_.Trends.IntervalMinutes);
    EdtRetention.Text = std::to_string(options_.Trends.RetentionDays);
    // Set even when empty, so a problem left from an earlier OK attempt is cleared.
    LblProblem.Caption = read.problem;
}

void TOptionsDialog::BtnOKClick()
{
    Options chosen = options_;
    chosen.Polling.LineSpeed = ChkLineSpeed.Checked;
    chosen.Polling.KeepWatching = ChkKeepWatching.Checked;
    chosen.Trends.Sample = ChkSample.Checked;
    chosen.Editing.ConfirmEveryChange = ChkConfirmEveryChange.Checked;
    // Binds each edit to the field it fills and to its limits, so one loop checks both numbers.
    struct Box {
        ui::Edit& edit;
        int& value;
        int min, max;
        const char* what;
    } boxes[] = {
        {EdtInterval, chosen.Trends.IntervalMinutes, TrendsOptions::kMinInterval, TrendsOptions::kMaxInterval,
         "The sampling interval"},
        {EdtRetention, chosen.Trends.RetentionDays, TrendsOptions::kMinRetention, TrendsOptions::kMaxRetention,
         "The days samples are kept"},
    };
    // The edits are checked in order and the first bad one stops the loop; since chosen is then
    // discarded, values already taken from earlier edits are lost with it.
    for (const Box& b : boxes) {
        const std::string t = TrimBlanks(b.edit.Text);
        int n = 0;
        const char* begin = t.data();
        const char* end = t.data() + t.size();
        const auto [stop, ec] = std::from_chars(begin, end, n);
        // For example, "  12 " trims to "12" and is whole, so it passes if within min..max; "12a"
        // stops at 'a' so stop != end; an empty edit gives begin == end; "+5" fails because
        // from_chars takes no plus sign.
        if (begin == end || ec != std::errc() || stop != end || n < b.min || n > b.max) {
            LblProblem.Caption = std::string(b.what) + " must be a whole number from " + std::to_string(b.min)
                                 + " to " + std::to_string(b.max) + ".";
            KeepFocus(b.edit);
            return;
        }
        // Writes through the reference into chosen, not into options_.
        b.value = n;
    }
    std::string error;
    if (!WriteOptions(chosen, error)) {
        // The dialog stays open with the choice in hand: Cancel gives it up.
        LblProblem.Caption = error;
        return;
    }
    // options_ now matches what was written to the file.
    options_ = chosen;
    // Runs before the dialog closes, and only after the write has succeeded.
    if (OnSaved) OnSaved(chosen);
    Close(ui::ModalResult::OK);
}

// Writes nothing: the file and options_ keep what they held.
void TOptionsDialog::BtnCancelClick() { Close(ui::ModalResult::Cancel); }

} // namespace kestro
