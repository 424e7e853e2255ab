#pragma once
// The steps of the poller. A state (system/poll_state.h) is what the operator
// is looking at; a step is where the current exchange stands. The step numbers
// are the ones the capture file writes ("[Pno]", "[pn ]"), so they never change.
#include "system/poll_state.h"

namespace kestro {

enum class CycleStep : int {
    Enter = 0, // enter the state
    // The summary cycle, one end at a time. Each command is sent at an odd step
    // and read at the step after it.
    NextEnd = 1, ReadModem1Fault = 2, AskModem1Online = 3, ReadModem1Online = 4,
    AskModem2Fault = 5, ReadModem2Fault = 6, AskModem2Online = 7, ReadModem2Online = 8,
    AskTrans1Status = 15, ReadTrans1Status = 16, AskTrans1Online = 17, ReadTrans1Online = 18,
    AskTrans2Status = 19, ReadTrans2Status = 20, AskTrans2Online = 21, ReadTrans2Online = 22,
    // A switch's fault word: asked in the tick that begins its end (51 never ends a tick).
    AskSwitchFault = 51, ReadSwitchFault = 52,
    ReadSample = 60, // a link-quality sample's reply, between two ends
    // Identification (states DetMod and DetTra)
    AskIdentity = 1, ReadIdentity = 2, TurnOnRf = 10, SendTxo = 11, ReadTxo = 12,
    Idle = 99, // nothing until an operator answer or a pending state moves on
    // The automatic log. The commands after the first of a unit go out in the
    // step that read the one before (their send steps never end a tick).
    LogStart = 200, LogNextLink = 202, LogUnit = 205, LogOpen = 303, AskIdentityText = 304,
    ReadIdentityText = 306, AskConfiguration = 307, ReadConfiguration = 308, AskFaults = 311,
    ReadFaults = 312, AskEvents = 313, ReadEvents = 314, AskStatistics = 323, ReadStatistics = 324,
    LogUnitDone = 353,
    // After a detail screen closes, and the configuration-change entry
    AfterDetail = 400, ReadFaultAfterDetail = 401, ChangeOpen = 403, ChangeRead = 404, BackToView = 405,
    LogDone = 1000,
};

inline int StepNumber(CycleStep s) { return static_cast<int>(s); }

} // namespace kestro
