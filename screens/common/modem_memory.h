#pragma once
// What the modem screens (the 710 and the 450 family) make of the answers of
// their one-off utilities: the configuration memories (query a location, load
// it, store into it), the receive buffer's centring and the 1:1 switchover.
// The steps that send are each screen's; the texts are handed in as data.
#include <string>

#include "support/colour.h"

namespace kestro {

// The memory texts of one model; the location digit is put after (or between) them.
struct MemoryTexts {
    const char* presentLoad;  // + digit + presentLoadTail
    const char* presentLoadTail;
    const char* confirmButton;
    const char* presentStore; // + digit + presentStoreTail
    const char* presentStoreTail;
    const char* overwriteButton;
    const char* emptyLoad;    // + digit
    const char* storing;
    const char* loading;
    const char* loaded;       // + digit
    const char* loadProblem;
    const char* stored;       // + digit
    const char* storeProblem;
};

struct MemoryQuery {
    // Present: the location holds a configuration (preview it, ask); EmptyLoad:
    // nothing to load; EmptyStore: store at once; Retry: ask again; GiveUp: the
    // query kept failing, back to the Utilities view.
    enum Kind { Present, EmptyLoad, EmptyStore, Retry, GiveUp } kind = GiveUp;
    std::string text;
    Colour colour = Colours::Blue;
    std::string button; // the proceed button's caption for Present
};

struct MemoryResult {
    std::string text;
    Colour colour = Colours::Blue;
};

// A query that fails this many times in a row is given up.
inline constexpr int MemoryQueryAttempts = 3;

struct MemoryFlow {
    const MemoryTexts& texts;
    std::string digit;
    bool load = true;
    bool distant = false;

    // The answer to the memory query ("MGC?" + digit); `failures` so far.
    MemoryQuery Query(const std::string& reply, int failures) const;
    MemoryResult Loaded(const std::string& reply) const;
    MemoryResult Stored(const std::string& reply) const;
};

struct BufferResult {
    std::string text;
    Colour colour;
};
// "Buffer centered OK", or the unit's reason in red.
BufferResult BufferCentreResult(const std::string& reply);

struct SwitchoverResult {
    std::string text;
    Colour colour;
};
// "Switchover command acknowledged" for an answer; a refusal shows as one. A
// distant unit that does not answer has most likely switched: its answer would
// come back over the link the switchover itself interrupts.
SwitchoverResult SwitchoverAnswer(const std::string& reply, bool distant);

} // namespace kestro
