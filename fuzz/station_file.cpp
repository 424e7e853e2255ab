// The simulator's station file with any content: it loads or says why not, and a
// station that loads answers commands and control lines.
#include "fuzz/fuzz_support.h"
#include "sim/station.h"

using namespace kestro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string error;
    auto station = sim::Station::FromJson(std::string(reinterpret_cast<const char*>(data), size), &error);
    if (!station) return 0;
    for (const char* c : {"<0001/FLT?", "<0101/CCS?", "<1000/EID?", "<0002/MGC?", "<0001/CID=ABC"}) station->Exchange(c);
    station->Control("fault 0001 rx 1");
    station->Control("clear 0001");
    return 0;
}
