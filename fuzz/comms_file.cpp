// "comms.txt" with any content: the comms dialog still offers a port and a rate
// it can open, and says so when it cannot read the file.
#include "fuzz/fuzz_support.h"
#include "serial/comms.h"
#include "tests/common/scripted_dialogs.h"

using namespace kestro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::WriteScratchFile("comms.txt", std::string(reinterpret_cast<const char*>(data), size));
    test::ScriptedDialogs dialogs;
    TSerialComms comms(dialogs);
    comms.LoadCommsFile();
    return 0;
}
