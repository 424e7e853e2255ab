#pragma once
// Shared routines used by the main window and every detail screen: number entry
// and formatting, fault and event decoding, date and time text, report printing.
// None of them throws; conversions report failure through an error position.
#include <string>
#include <vector>

#include "support/colour.h"

namespace kestro {

// ---- Entry validation and number formatting ---------------------------------
// Texts are read with '.' as the decimal point whatever the computer's locale:
// device values and typed entries are both written that way.

// From the first minus sign onward (at most 33 characters of it) when there is
// one, then with every blank removed.
std::string CleanNumberText(const std::string& text);
std::string SpacesToZeros(const std::string& text);

// The text exactly as given: leading blanks, an optional sign, digits, an
// optional point and fraction (at least one digit in all), an optional exponent,
// nothing after. errorPos: 0 on success, else the 1-based position in the text of
// the first character that could not be read (one past the end when the text stops
// too early, 1 for an empty text). A value beyond the range of a double fails with
// errorPos at the start of the number; one too small to hold reads as 0.
double ReadReal(const std::string& text, int& errorPos);
// As ReadReal, for a whole number without point or exponent. A value outside the
// 32-bit range fails with errorPos at the digit that takes it out.
int ReadWhole(const std::string& text, int& errorPos);

// ReadReal of the cleaned text; errorPos counts in the cleaned text. 0 on failure.
double TextToReal(const std::string& text, int& errorPos);
// ReadWhole of the cleaned text cut before its first point (the fraction is
// dropped, not rounded). 0 on failure.
int TextToWhole(const std::string& text, int& errorPos);

// Fixed-point text with the given decimals, right-aligned in width (wider when the
// number needs it); an exact half rounds away from zero. Decimals are limited to
// 0..30 and width to 255.
std::string FixedText(double value, int width, int decimals);
// One blank followed by the cleaned fixed-point text.
std::string RealToField(int width, int decimals, double value);
// Reads text with ReadReal; blanks in the first four positions of the fixed-point
// text become 0 (a sign stays where it is). Leaves result as the caller had it
// when text is not a number.
void RealToCommandText(const std::string& text, int width, int decimals, std::string& result);
// The value of the leading blanks, sign and digits; 0 when there are no digits.
// Never fails: a value outside the 32-bit range is clamped to it.
int TextToInteger(const std::string& text);
// The last four characters of "000" + the number: 7 -> "0007", 12345 -> "2345".
std::string AddressToText(int address);
// Both leave result unchanged for an index they do not know.
void IndexToRateCode(int index, std::string& result);
void IndexToDigit(int index, std::string& result);

// ---- Fault and event decoders -------------------------------------------------
// The decoders look at the first character of the code only. A character the
// table does not know gives the table's invalid-code text followed by the whole
// code text, so the operator sees what actually came in.
enum Severity { SeverityOK = 1, SeverityAlarm = 2, SeverityFault = 3 };

struct FaultText {
    std::string text;
    int severity = SeverityOK;
};

FaultText UnitFaultText(const std::string& code);
FaultText TxFaultText(const std::string& code);
// The receive fault codes a modem reports: most models share one set; the
// extended set gives codes 2 to 8 meanings of their own. Which set a model uses
// is the model registry's to say.
enum class RxFaultCodes { Common, Extended };
FaultText RxFaultText(const std::string& code); // in the current modem model's set
FaultText RxFaultTextOf(const std::string& code, RxFaultCodes codes);
// The set a fault answer ("=" and the word) is read in: a word long enough to
// carry the open-network group comes from a modem with the extended set.
RxFaultCodes RxFaultCodesOfAnswer(const std::string& reply);

// What a modem's fault answer reports, group by group, read in the set its length
// shows (with the open-network group when it carries one); groups without a fault,
// and those a short answer lacks, are left out.
struct FaultGroup {
    const char* name; // "Unit", "TX", "RX", "ONet"
    FaultText fault;
};
std::vector<FaultGroup> ModemFaultGroups(const std::string& reply);
FaultText OpenNetworkFaultText(const std::string& code);
std::string InfoEventText(const std::string& code);
// One line "date  time  description" per stored entry; empty for an empty text
// or an entry the unit marks as unused. Short entries give short fields.
std::string EventLogLine(const std::string& entry); // 15 characters
std::string StatsLogLine(const std::string& entry); // 26 characters

// lime / yellow / red for severities 1 / 2 / 3
Colour SeverityColour(int severity);
Colour StateDigitColour(const std::string& status);
Colour AlarmDigitColour(const std::string& status, int position);
Colour WarnDigitColour(const std::string& status, int position);
Colour DisabledTextColour(bool disabled);
Colour PresenceColour(const std::string& text);
Colour PresenceHighlight(const std::string& text);

// The model of the modem screen that became active last (its registry code); 0
// until one has. Only the Rx fault texts depend on it, through its set of codes;
// the registry's UseModemModel sets both.
int CurrentModemModel();
void SetCurrentModemModel(int model, RxFaultCodes codes);

// ---- Date and time text ---------------------------------------------------------
// "HH:MM:SS", in the computer's long time format when it is a valid time of day,
// with a blank in front when the hour has one digit.
std::string TimeText(const std::string& hhmmss);
// Today + days as "05 Mar 2001".
std::string DayText(int days);
// "05 Mar 2001"; "date" / " unset date" when month or year is not a number.
// Two-digit years 97..99 are 1997..1999, the rest 2000..2096.
std::string DateText(const std::string& ddmmyy);
std::string DateTextMDY(const std::string& mmddyy);
std::string MonthName(int month); // empty for a number outside 1..12
// Carries an offset time over midnight; returns the day offset -1, 0 or +1.
int NormaliseOffsetTime(int& hours, int& minutes);

// ---- Report printing ---------------------------------------------------------------
struct PrintState {
    bool active = false;
    // Set when printing is switched on; the summary polling clears it after its
    // first full round, after which only summaries flagging a change are printed.
    bool firstRound = false;
    // Printed lines are appended to "PrintLog.txt" in the program folder, each
    // preceded by CR LF. A file that cannot be written drops the line silently.
    bool printerEnabled = true;
};
PrintState& Printing();
void PrintLine(const std::string& text);
void TogglePrinting();
// While printing is active: "date time name unit:" followed by " No faults" or the
// faults the summary's first three characters name.
void PrintStatusLine(const std::string& summary, const std::string& unitLabel,
                     const std::string& deviceName);

} // namespace kestro
