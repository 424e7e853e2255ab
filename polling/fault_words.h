#pragma once
// What a unit's fault answer means: the poll result its icon shows, and the
// words the alarm journal writes for a switch's supply alarms.
#include <span>
#include <string>

#include "protocol/identification.h"

namespace kestro {

// Reads a fault word; the configuration-change mark is set for a modem that reports one.
int ModemFaultResult(const std::string& reply, bool& configChanged);
int TransceiverStatusResult(const std::string& reply);
int SwitchFaultResult(const std::string& reply);

// Each model marks a changed configuration at its own place in its fault
// answer: the 710 at the seventh character, the 410 at the fifth (the fourth
// after "="), the 450 at the sixth.
bool ConfigChangeMarked(DetailKind kind, const std::string& faultAnswer);

// A "1" at `position` of a switch's "FLT?" answer turns the named supply red with `text`.
struct SwitchSupplyAlarm {
    int position;
    bool psuA;
    const char* text;
};
std::span<const SwitchSupplyAlarm> SwitchSupplyAlarms();

// A "FLT?" answer in the words the switch screen shows: "No Comms" and each
// supply alarm it reports, in answer order, joined by "; "; empty when none.
std::string SwitchFaultText(const std::string& reply);

} // namespace kestro
