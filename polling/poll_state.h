#pragma once
// The states and steps of the summary cycle. A state is what the operator is
// looking at; a step is where the current exchange stands. The step numbers are
// the ones the capture file writes ("[Pno]", "[pn ]"), so they never change.
#include <string>

namespace kestro {

enum class PollState { None, Summary, OneLink, Edit, ConfSw, DetMod, DetTra };

// The name a "[New]" capture line writes ("SUMSTATUSA", "SUMSTATUS1", "Edit", ...).
const char* PollStateName(PollState state);
// The state an editing screen asks to go back to by name; None for a name not known.
PollState PollStateNamed(const std::string& name);

enum class CycleStep : int {
    Enter = 0, // enter the state
    // The summary cycle, one end at a time
    NextEnd = 1, ReadModem1Fault = 2, AskModem1Online = 3, ReadModem1Online = 4,
    AskModem2Fault = 5, ReadModem2Fault = 6, AskModem2Online = 7, ReadModem2Online = 8,
    AskTrans1Status = 15, ReadTrans1Status = 16, AskTrans1Online = 17, ReadTrans1Online = 18,
    AskTrans2Status = 19, ReadTrans2Status = 20, AskTrans2Online = 21, ReadTrans2Online = 22,
    ReadSwitchFault = 52,
    ReadSample = 60, // a link-quality sample's reply, between two ends
    // Identification (states DetMod and DetTra)
    AskIdentity = 1, ReadIdentity = 2, TurnOnRf = 10, SendTxo = 11, ReadTxo = 12,
    Idle = 99, // nothing until an operator answer or a pending state moves on
    // The automatic log
    LogStart = 200, LogNextLink = 202, LogUnit = 205, LogOpen = 303, AskIdentityText = 304,
    ReadIdentityText = 306, ReadConfiguration = 308, ReadFaults = 312, ReadEvents = 314,
    ReadStatistics = 324, LogUnitDone = 353,
    // After a detail screen closes, and the configuration-change entry
    AfterDetail = 400, ReadFaultAfterDetail = 401, ChangeOpen = 403, ChangeRead = 404, BackToView = 405,
    LogDone = 1000,
};

inline int StepNumber(CycleStep s) { return static_cast<int>(s); }

} // namespace kestro
