#pragma once
// The unit clock of a detail screen's Utilities view: the unit's date and time
// as read, the computer's time moved by the operator's hour and quarter-hour
// offsets, and the setting of the unit's clock to it with the day carried over
// midnight. The units differ only in the order of day and month.
#include <functional>
#include <string>
#include <vector>

#include "screens/common/step_engine.h"

namespace kestro {

enum class DateOrder { MonthDayYear, DayMonthYear };

// The form's controls the clock writes and reads.
struct UnitClockControls {
    ui::Label& unit;          // the unit's time and date ("Label66")
    ui::Label& computer;      // the computer's ("Label71")
    ui::Label& offsetCaption; // "Computer w/offset:" ("Label78")
    ui::Label& offsetTime;    // the computer's with the offset ("Label79")
    ui::Label& dateNote;      // result of reading or setting the date ("Label89")
    ui::Label& timeNote;      // result of reading or setting the time ("Label80")
    ui::ComboBox& hours;      // "+23" .. "-23" ("OffsetListBox")
    ui::ComboBox& part;       // "+3/4" .. "-3/4" ("OffsetPart")
    ui::Button& set;          // the set button ("BtnSetTimeDate")
};

class UnitClock {
public:
    UnitClock(UnitClockControls controls, DateOrder order) : c_(controls), order_(order) {}

    // The clock's controls inside its box, with the captions every screen names
    // "LblUnitClock", "LblPcClock", "LblOffset" and "LblPart".
    static std::vector<ui::Place> Layout(const std::string& box);

    // The offset lists' items and the captions of the clock's own controls; once.
    // `zeroHour` is the no-offset item of the hour list ("0", or " 0" on the modems).
    void Prepare(const char* zeroHour = "0");
    // No offset chosen: each opening of the screen.
    void NoOffset();

    // The computer's clock lines, the offset line and the set button's caption;
    // every tick of the Utilities view.
    void Refresh();
    // The computer's date and time moved by the offset chosen, as the offset
    // line shows it; empty when no offset is chosen.
    std::string OffsetShown() const;

    // The replies to "DAY?" and "TIM?": only the clock lines change. A failed
    // read's note is cleared by the next good read; the note of an operator's
    // action stays until the next action.
    Go OnDay(const std::string& reply);
    Go NoDay(const std::string& reply);
    Go OnTime(const std::string& reply);
    Go NoTime(const std::string& reply);

    // Setting the clock: the date of today moved by the day carry, then the offset time.
    void StartSetting(); // the operator's press: "Setting date..."
    bool BeforeSetDate();
    std::string SetDateCommand() const;
    Go DateSet(const std::string& reply);
    // Told when the date's answer is in: the time is the next command, whatever
    // the operator asks for meanwhile (set by the screen's Utilities cycle).
    std::function<void()> timeFollows;
    bool BeforeSetTime();
    // The time sent is the one of the instant the date was taken, so that a set
    // across midnight never pairs one day's date with the next day's time.
    std::string SetTimeCommand() const { return "TIM=" + setTime_; }
    Go TimeSet(const std::string& reply);

    std::string UnitDate;   // from the last "DAY?"
    int DayOffset = 0;      // -1, 0 or +1
    std::string OffsetTime; // HHMMSS of the computer's clock with the offset
    // The unit's date and time lines read date first ("05 Mar 2001 14:03:22").
    bool DateFirst = false;

private:
    void Note(ui::Label& label, const std::string& text, Colour colour, bool fromRead);

    UnitClockControls c_;
    DateOrder order_;
    bool dateNoteFromRead_ = false, timeNoteFromRead_ = false;
    std::string setDate_, setTime_; // DDMMYY (or MMDDYY) and HHMMSS of one instant
};

} // namespace kestro
