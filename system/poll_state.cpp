/*
 * Maps each PollState to a fixed name and back by a linear search of one table. An unknown state
 * gives "" and an unknown name gives None.
 */
#include "system/poll_state.h"

namespace kestro {

namespace {
struct NamedState {
    PollState state;
    const char* name;
};
constexpr NamedState kNames[] = {
    {PollState::None, ""},          {PollState::Summary, "SUMSTATUSA"}, {PollState::OneLink, "SUMSTATUS1"},
    {PollState::Edit, "Edit"},      {PollState::ConfSw, "ConfSw"},      {PollState::DetMod, "DetMod"},
    {PollState::DetTra, "DetTra"},
};
} // namespace

const char* PollStateName(PollState state)
{
    for (const NamedState& n : kNames)
        if (n.state == state) return n.name;
    return "";
}

PollState PollStateNamed(const std::string& name)
{
    // The first matching name wins; each name appears once.
    for (const NamedState& n : kNames)
        if (name == n.name) return n.state;
    return PollState::None;
}

} // namespace kestro
