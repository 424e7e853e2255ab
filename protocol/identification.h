#pragma once
// Which detail screen a unit gets, from what the unit says it is: modems
// answer "EID?" with an identity code, transceivers "RET?" with a model name.
#include <string>

namespace kestro {

enum class DetailKind { None, Modem410, Modem450, Modem710, Zel, Orna, Switch };

// The unit names a double click chooses.
inline constexpr const char* const ModemUnitNames[] = {"Modem 1, Local end", "Modem 2, Local end",
                                                        "Modem 1, Distant end", "Modem 2, Distant end"};
inline constexpr const char* const TransceiverUnitNames[] = {"Transceiver 1, Local", "Transceiver 2, Local",
                                                              "Transceiver 1, Distant", "Transceiver 2, Distant"};

// The identity text of an "EID" answer (characters 2 to 11, the "=" removed).
std::string IdentityText(const std::string& eidAnswer);
// The screen for an "EID" answer; None for a code not in the table.
DetailKind ModemKindFor(const std::string& eidAnswer);
// The screen for a "RET" answer; None when the model is not known.
DetailKind TransceiverKindFor(const std::string& retAnswer);
// "710", "450", ... for messages.
const char* DetailKindName(DetailKind kind);

} // namespace kestro
