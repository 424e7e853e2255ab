// "SetFname.txt" with any content names one of the four set-up files.
#include "fuzz/fuzz_support.h"
#include "system/setup_files.h"

using namespace kestro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::WriteScratchFile(SetFnameFile, std::string(reinterpret_cast<const char*>(data), size));
    const std::string name = ReadSetFname();
    bool known = false;
    for (const char* item : SetupFileItems) known = known || name == item;
    if (!known) std::abort();
    SetupFilePath(name);
    return 0;
}
