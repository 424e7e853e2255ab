/*
 * Reads one answer of a modem's log into decoded lines. With entries of 10 characters, the five
 * entries start at 3, 14, 25, 36 and 47. An answer without '=' at 1 gives an empty batch.
 */
#include "polling/log_batch.h"

#include "support/text.h"

namespace kestro {

LogBatch ReadLogBatch(const std::string& reply, int entryLength, std::string (*decode)(const std::string&))
{
    LogBatch batch;
    if (At(reply, 1) != '=') return batch;
    for (int i = 0; i < 5; ++i) {
        const long from = 3 + static_cast<long>(i) * (entryLength + 1);
        const std::string entry = Mid(reply, from, entryLength);
        if (static_cast<int>(entry.size()) < entryLength) break;
        ++batch.entries;
        std::string line = decode(entry);
        if (!line.empty()) batch.lines.push_back(std::move(line));
    }
    return batch;
}

} // namespace kestro
