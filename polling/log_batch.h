#pragma once
// One batch of a modem's event or statistics log: the unit hands its logs out
// five entries an answer, for the automatic log and the modem screens alike.
#include <string>
#include <vector>

namespace kestro {

// The decoded entries of one answer: "=", one character skipped, then up to
// five entries of `entryLength` characters each followed by a separator. An
// entry that decodes to nothing (an empty slot) gives no line but is read; an
// entry cut short ends the batch, so a garbled answer is never written as an
// entry. An answer that held no entry at all ends a download.
struct LogBatch {
    std::vector<std::string> lines;
    int entries = 0; // whole entries read, empty slots counted
};
LogBatch ReadLogBatch(const std::string& reply, int entryLength, std::string (*decode)(const std::string&));

} // namespace kestro
