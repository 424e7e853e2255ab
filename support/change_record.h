#pragma once
// A change an operator made to a unit, in the words the screen shows: which
// setting, from what, to what, and what the unit made of it. Screens describe
// their changes this way; the alarm journal keeps them beside the alarms.
#include <string>

namespace kestro {

enum class ChangeResult { Accepted, Refused, NoAnswer };

// "accepted", "refused", "no answer": the words of the journal and the system log.
const char* ChangeResultText(ChangeResult r);
// "accepted", "refused", "no_answer": the label value of the metrics.
const char* ChangeResultLabel(ChangeResult r);

struct ChangeRecord {
    std::string setting; // "Tx frequency"
    std::string from;    // as the unit held it on the screen: "62.0000 MHz"; empty when not known
    std::string to;      // as the operator set it: "64.5000 MHz"
    ChangeResult result = ChangeResult::Accepted;
    std::string reason;  // the unit's reason for a refusal ("Not permitted")
    std::string command; // the command as it went out, for whoever needs the wire's words
};

// The setting and the value out of a confirmation text "Tx frequency to 64.5000 MHz";
// a text without " to " is all setting.
ChangeRecord ChangeFromQuestion(const std::string& question);

// "Tx frequency 62.0000 MHz -> 64.5000 MHz", "Tx frequency -> 64.5000 MHz" when the
// old value is not known; the result follows: ", refused (Not permitted)".
std::string ChangeWords(const ChangeRecord& c);

// The operator's login name; "unknown" when the system cannot say.
std::string OperatorName();

} // namespace kestro
