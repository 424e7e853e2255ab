/*
 * Keeps a screen's clock panel in step with the unit's "DAY?" and "TIM?" replies and with the
 * computer's clock shifted by the chosen hour and quarter-hour offset, and prepares the date and
 * time sent to set the unit. Refresh and OffsetShown each take their own reading of the clock
 * through ComputeOffsetClock. BeforeSetDate takes a single reading and fills both setDate_ and
 * setTime_, so the date and time commands describe the same instant. A setting runs StartSetting,
 * BeforeSetDate, SetDateCommand, DateSet (which calls timeFollows), BeforeSetTime, the time
 * command, then TimeSet.
 */
#include "screens/common/unit_clock.h"

#include <cstdio>

#include "support/clock.h"
#include "support/support6.h"

namespace kestro {

namespace {

std::string TwoDigits(int n)
{
    char buf[8];
    // Folding into 0..99 keeps negative values two digits wide: -5 gives (-5 + 100) % 100 = 95,
    // and 2001 gives 1, printed "01".
    std::snprintf(buf, sizeof buf, "%02d", ((n % 100) + 100) % 100);
    return buf;
}

} // namespace

// Any label other than dateNote counts as the time note, so fromRead goes to timeNoteFromRead_ for
// it.
void UnitClock::Note(ui::Label& label, const std::string& text, Colour colour, bool fromRead)
{
    label.Caption = text;
    label.FontColor = colour;
    (&label == &c_.dateNote ? dateNoteFromRead_ : timeNoteFromRead_) = fromRead;
}

std::vector<ui::Place> UnitClock::Layout(const std::string& box)
{
    using P = ui::Place;
    return {
        {"LblUnitClock", box, 0, 0}, {"Label66", box, 0, 1},
        {"LblPcClock", box, 1, 0},   {"Label71", box, 1, 1},
        {"Label78", box, 2, 0},      {"Label79", box, 2, 1},
        {"LblOffset", box, 3, 0},    {"OffsetListBox", box, 3, 1},
        {"LblPart", box, 4, 0},      {"OffsetPart", box, 4, 1},
        {"BtnSetTimeDate", box, 5, 0, 1, 2, P::Centre},
        {"Label89", box, 6, 0, 1, 2},
        {"Label80", box, 7, 0, 1, 2},
    };
}

void UnitClock::Prepare(const char* zeroHour)
{
    c_.hours.Items.clear();
    // Indices 0..22 hold "+23" down to "+1", index 23 the zero item and 24..46 hold "-1" to "-23";
    // NoOffset depends on index 23 being the zero item.
    for (int h = 23; h >= 1; --h) c_.hours.Items.push_back("+" + std::to_string(h));
    c_.hours.Items.push_back(zeroHour);
    for (int h = 1; h <= 23; ++h) c_.hours.Items.push_back("-" + std::to_string(h));
    // Index 3 is the " 0" item that NoOffset selects.
    c_.part.Items = {"+3/4", "+1/2", "+1/4", " 0", "-1/4", "-1/2", "-3/4"};
    c_.offsetCaption.Caption = "Computer w/offset:";
    c_.set.Caption = "Set &Time (including offset)";
}

void UnitClock::NoOffset()
{
    c_.hours.ItemIndex = 23; // "0"
    c_.part.ItemIndex = 3;   // " 0"
}

void UnitClock::Refresh()
{
    const DateTime now = Clock().Now();
    // The hour offset is the hour list's text read as an integer; the quarter-hour part is passed
    // as the part list's index, not its text.
    const OffsetClock o =
        ComputeOffsetClock(now.hour, now.minute, now.second, TextToInteger(c_.hours.Text()), c_.part.ItemIndex);
    OffsetTime = o.hhmmss;
    DayOffset = o.dayOffset;
    // The offset caption and line are visible only while some offset is chosen.
    c_.offsetCaption.Visible = c_.offsetTime.Visible = o.offset;
    // One Alt key whatever the offset: Alt+O is a memory button's ("L&oad").
    c_.set.Caption = o.offset ? "Set Offset &Time + Date" : "Set &Time and Date";
    // The computer's own time is built as HHMMSS, e.g. 9:05:03 as "090503", before TimeText
    // formats it.
    const std::string computer = TimeText(TwoDigits(now.hour) + TwoDigits(now.minute) + TwoDigits(now.second));
    if (o.offset) c_.offsetTime.Caption = OffsetShown();
    c_.computer.Caption = DateFirst ? DayText(0) + " " + computer : computer + " " + DayText(0);
}

std::string UnitClock::OffsetShown() const
{
    const DateTime now = Clock().Now();
    const OffsetClock o =
        ComputeOffsetClock(now.hour, now.minute, now.second, TextToInteger(c_.hours.Text()), c_.part.ItemIndex);
    if (!o.offset) return {};
    return DateFirst ? DayText(o.dayOffset) + " " + TimeText(o.hhmmss) : TimeText(o.hhmmss) + " " + DayText(o.dayOffset);
}

Go UnitClock::OnDay(const std::string& reply)
{
    // Six characters from position 2 of the reply hold the date; month-day-year units read them
    // through DateTextMDY.
    UnitDate = order_ == DateOrder::MonthDayYear ? DateTextMDY(Mid(reply, 2, 6)) : DateText(Mid(reply, 2, 6));
    return Go::Default();
}

Go UnitClock::NoDay(const std::string& reply)
{
    UnitDate.clear();
    // The note is marked as coming from a read, so the next good OnTime clears it.
    Note(c_.dateNote, "Date:" + Range(reply, 2, 22), Colours::Red, true);
    return Go::Default();
}

Go UnitClock::OnTime(const std::string& reply)
{
    // Only notes left by failed reads are cleared; results of the operator's setting stay.
    if (dateNoteFromRead_) Note(c_.dateNote, "", Colours::Blue, false);
    if (timeNoteFromRead_) Note(c_.timeNote, "", Colours::Blue, false);
    c_.unit.Caption = DateFirst ? UnitDate + " " + TimeText(Mid(reply, 2, 6)) : TimeText(Mid(reply, 2, 6)) + " " + UnitDate;
    return Go::Default();
}

Go UnitClock::NoTime(const std::string& reply)
{
    // A failed time read hides the offset caption and leaves only the date on the unit line.
    c_.offsetCaption.Visible = false;
    c_.unit.Caption = UnitDate;
    Note(c_.timeNote, "Time:" + Range(reply, 2, 22), Colours::Red, true);
    return Go::Default();
}

void UnitClock::StartSetting()
{
    Note(c_.dateNote, "Setting date...", Colours::Blue, false);
}

bool UnitClock::BeforeSetDate()
{
    c_.unit.Caption = "Setting time, date...";
    // Date and time from one reading of the clock.
    const DateTime now = Clock().Now();
    const OffsetClock o =
        ComputeOffsetClock(now.hour, now.minute, now.second, TextToInteger(c_.hours.Text()), c_.part.ItemIndex);
    // OffsetTime and the time to send come from the same reading as the date below.
    OffsetTime = setTime_ = o.hhmmss;
    DayOffset = o.dayOffset;
    // The date is moved by the day carry from this same reading, so an offset that crosses
    // midnight moves the date with it.
    const DateTime d = Clock().AddDays(now, DayOffset);
    const std::string day = TwoDigits(d.day), month = TwoDigits(d.month);
    // For 5 March 2001, day-month-year units get "050301" and month-day-year units "030501".
    setDate_ = (order_ == DateOrder::MonthDayYear ? month + day : day + month) + TwoDigits(d.year % 100);
    return true;
}

std::string UnitClock::SetDateCommand() const
{
    return "DAY=" + setDate_;
}

Go UnitClock::DateSet(const std::string& reply)
{
    // Set results are not marked as from a read, so a later good read does not clear them.
    if (IsAnswer(reply)) Note(c_.dateNote, "Date set OK", Colours::Blue, false);
    else Note(c_.dateNote, "Date:" + Range(reply, 2, 22), Colours::Red, false);
    // timeFollows is optional; when set it queues the time command next.
    if (timeFollows) timeFollows();
    return Go::Default();
}

bool UnitClock::BeforeSetTime()
{
    Note(c_.timeNote, "Setting time...", Colours::Blue, false);
    return true;
}

Go UnitClock::TimeSet(const std::string& reply)
{
    if (IsAnswer(reply)) Note(c_.timeNote, "Time set OK", Colours::Blue, false);
    else Note(c_.timeNote, "Time:" + Range(reply, 2, 22), Colours::Red, false);
    return Go::Default();
}

} // namespace kestro
