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

// What the frame's last line says while a screen has the line: where the
// operator is looking and how fresh the rest of the station is, and the
// station's alarm counts.
struct StationNews {
    std::string watched;   // "Modem 1 of link 3 shown — the rest of the station last polled 1 min 20 s ago"
    bool stale = false;    // the rest was last covered more than a minute ago
    std::string alarms;    // "Active alarms: 2, unacknowledged: 1"
    bool newAlarm = false; // an alarm came in since the screen opened
};

} // namespace kestro
