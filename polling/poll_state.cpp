/*
 * Names each poll scope; a value outside the enumeration falls back to "station".
 */
#include "polling/poll_state.h"
#include "polling/poll_watch.h"

namespace kestro {

const char* PollScopeName(PollScope scope)
{
    switch (scope) {
    case PollScope::Station: return "station";
    case PollScope::Link: return "link";
    case PollScope::Unit: return "unit";
    case PollScope::AutoLog: return "autolog";
    }
    return "station";
}

} // namespace kestro
