#pragma once
// What the ORNA screen makes of the operator's typing: a value moved onto the
// unit's permitted range and steps, with the note that says so. Values out of
// range are never refused, only corrected; the operator confirms the result.
#include <string>

namespace kestro::orna {

struct EntryResult {
    std::string field; // what the edit box shows, e.g. " 5930.0"
    std::string note;  // for the note line; empty when nothing was changed
};

// MHz on steps of 1 or 2.5 MHz between low and high. A high limit of 0 means
// the unit never told its range: only the step rule applies then.
EntryResult FrequencyEntry(const std::string& typed, int low, int high);
// dB on steps of 0.25 between 0 and max (max 0: range not known, as above).
EntryResult AttenuationEntry(const std::string& typed, int max);
// The reference oscillator adjust, 0..255.
EntryResult RefEntry(const std::string& typed);

// One line of the event file for a 27-character "LNA?" record, empty for an
// unused record (first character "0") or a missing one.
std::string LogRecordLine(const std::string& address, const std::string& record);

} // namespace kestro::orna
