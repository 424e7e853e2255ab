// "ports.txt" with any content: every port number still resolves to a path.
#include "fuzz/fuzz_support.h"
#include "serial/portname.h"

using namespace kestro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::WriteScratchFile("ports.txt", std::string(reinterpret_cast<const char*>(data), size));
    for (int port = -1; port <= 10; ++port) {
        serial::PortName(port);
        serial::ResolvePortDevice(port);
    }
    return 0;
}
