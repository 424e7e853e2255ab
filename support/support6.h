#pragma once
// Shared routines used by the main window and every detail screen: number entry
// and formatting, fault and event decoding, date and time text, report printing.
// None of them throws; conversions report failure through an error position.
#include <string>

#include "support/colour.h"

namespace kestro {

// ---- Entry validation and number formatting ---------------------------------
std::string CleanNumberText(const std::string& text);
std::string SpacesToZeros(const std::string& text);
// errorPos: 0 on success, else the 1-based position of the first unreadable character.
double TextToReal(const std::string& text, int& errorPos);
int TextToWhole(const std::string& text, int& errorPos);
std::string RealToField(int width, int decimals, double value);
// Leaves result as the caller had it when text is not a number.
void RealToCommandText(const std::string& text, int width, int decimals, std::string& result);
int TextToInteger(const std::string& text);
std::string AddressToText(int address);
// Both leave result unchanged for an index they do not know.
void IndexToRateCode(int index, std::string& result);
void IndexToDigit(int index, std::string& result);

// ---- Fault and event decoders -------------------------------------------------
enum Severity { SeverityOK = 1, SeverityAlarm = 2, SeverityFault = 3 };

struct FaultText {
    std::string text;
    int severity = SeverityOK;
};

FaultText UnitFaultText(const std::string& code);
FaultText TxFaultText(const std::string& code);
FaultText RxFaultText(const std::string& code); // reads CurrentModemModel()
FaultText OpenNetworkFaultText(const std::string& code);
std::string InfoEventText(const std::string& code);
std::string EventLogLine(const std::string& entry); // 15 characters; empty for no entry
std::string StatsLogLine(const std::string& entry); // 26 characters; empty for no entry

// lime / yellow / red for severities 1 / 2 / 3
Colour SeverityColour(int severity);
Colour StateDigitColour(const std::string& status);
Colour AlarmDigitColour(const std::string& status, int position);
Colour WarnDigitColour(const std::string& status, int position);
Colour DisabledTextColour(bool disabled);
Colour PresenceColour(const std::string& text);
Colour PresenceHighlight(const std::string& text);

// The model of the modem screen that became active last (710, 450, ...).
int CurrentModemModel();
void SetCurrentModemModel(int model);

// ---- Date and time text ---------------------------------------------------------
std::string TimeText(const std::string& hhmmss);
std::string DayText(int days);
std::string DateText(const std::string& ddmmyy);
std::string DateTextMDY(const std::string& mmddyy);
std::string MonthName(int month); // empty for a number outside 1..12
// Carries an offset time over midnight; returns the day offset -1, 0 or +1.
int NormaliseOffsetTime(int& hours, int& minutes);

// ---- Report printing ---------------------------------------------------------------
struct PrintState {
    bool active = false;
    bool firstRound = false;
    // Printed lines are appended to "PrintLog.txt" in the program folder.
    bool printerEnabled = true;
};
PrintState& Printing();
void PrintLine(const std::string& text);
void TogglePrinting();
void PrintStatusLine(const std::string& summary, const std::string& unitLabel,
                     const std::string& deviceName);

} // namespace kestro
