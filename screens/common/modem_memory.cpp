/*
 * Turns the unit's replies to the one-off utilities into note text and colour. A memory query
 * becomes one of five outcomes for the screen to act on. Load, store, buffer-centring and
 * switchover answers each become a text, blue for success and otherwise red, mostly showing
 * characters 2 to 22 of the reply.
 */
#include "screens/common/modem_memory.h"

#include "protocol/exchange.h"
#include "support/text.h"

namespace kestro {

MemoryQuery MemoryFlow::Query(const std::string& reply, int failures) const
{
    MemoryQuery q;
    if (IsAnswer(reply)) {
        q.kind = MemoryQuery::Present;
        q.text = load ? texts.presentLoad + digit + texts.presentLoadTail
                      : texts.presentStore + digit + texts.presentStoreTail;
        q.button = load ? texts.confirmButton : texts.overwriteButton;
        q.colour = Colours::Blue;
        return q;
    }
    if (At(reply, 1) == '*') {
        q.kind = load ? MemoryQuery::EmptyLoad : MemoryQuery::EmptyStore;
        // The storing text is wrapped in std::string so that both branches of the conditional have
        // one type.
        q.text = load ? texts.emptyLoad + digit : std::string(texts.storing);
        q.colour = load ? Colours::Purple : Colours::Blue;
        return q;
    }
    q.text = Range(reply, 2, 22);
    q.colour = Colours::Red;
    // `failures` counts earlier failed queries: with 3 attempts, failures 0 and 1 give Retry, and
    // failures 2 (the third failure) gives GiveUp.
    q.kind = failures + 1 < MemoryQueryAttempts ? MemoryQuery::Retry : MemoryQuery::GiveUp;
    return q;
}

MemoryResult MemoryFlow::Loaded(const std::string& reply) const
{
    if (IsAnswer(reply)) return {texts.loaded + digit, Colours::Blue};
    if (At(reply, 1) == '?') return {texts.loadProblem, Colours::Red};
    return {Range(reply, 2, 22), Colours::Red};
}

MemoryResult MemoryFlow::Stored(const std::string& reply) const
{
    if (IsAnswer(reply)) return {texts.stored + digit, Colours::Blue};
    if (At(reply, 1) == '?') return {texts.storeProblem, Colours::Red};
    return {Range(reply, 2, 22), Colours::Red};
}

BufferResult BufferCentreResult(const std::string& reply)
{
    if (IsAnswer(reply)) return {"Buffer centered OK", Colours::Blue};
    return {Range(reply, 2, 22), Colours::Red};
}

SwitchoverResult SwitchoverAnswer(const std::string& reply, bool distant)
{
    if (IsAnswer(reply) || (distant && At(reply, 1) == 'T')) return {"Switchover command acknowledged", Colours::Blue};
    if (At(reply, 1) == 'T') return {"No comms", Colours::Red};
    return {Range(reply, 2, 22), Colours::Red};
}

} // namespace kestro
