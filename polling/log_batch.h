#pragma once
// One batch of a modem's event or statistics log: the unit hands its logs out
// five entries an answer, for the automatic log and the modem screens alike.
#include <string>
#include <vector>

namespace kestro {

// The decoded entries of one answer: "=", one character skipped, then up to
// five entries of `entryLength` characters each followed by a separator. An
// entry that decodes to nothing (an empty slot) gives no line; an entry cut
// short ends the batch, so a garbled answer is never written as an entry.
std::vector<std::string> LogBatchLines(const std::string& reply, int entryLength,
                                       std::string (*decode)(const std::string&));

} // namespace kestro
