#pragma once
// How old something the operator is shown is, in the words the status lines use.
#include <string>

#include "support/clock.h"

namespace kestro {

// "45 s", "1 min 20 s", "2 h 5 min": seconds below an hour, minutes above; a
// part that is zero is left out ("1 min", "2 h"). Negative ages read as "0 s".
std::string AgeText(long long seconds);

// A clock reading as milliseconds on one continuous scale (days counted from
// 1970), for the time between two readings.
long long MsOf(const DateTime& t);

} // namespace kestro
