#pragma once
// What the operator is looking at, as the polling knows it: the state the
// main window's machine is in, and the state an editing screen hands back to.
#include <string>

namespace kestro {

enum class PollState { None, Summary, OneLink, Edit, ConfSw, DetMod, DetTra };

// The name a "[New]" capture line writes ("SUMSTATUSA", "SUMSTATUS1", "Edit", ...).
const char* PollStateName(PollState state);
// The state of a name the capture file writes; None for a name not known.
PollState PollStateNamed(const std::string& name);

} // namespace kestro
