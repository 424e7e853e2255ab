// The set-up file loader on any content: the device table and the automatic-log
// settings come out sound, and saving them again gives a file that reads back alike.
#include "fuzz/fuzz_support.h"
#include "system/setup_files.h"

using namespace kestro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string content(reinterpret_cast<const char*>(data), size);
    DeviceTable table;
    AutoLogSettings alog;
    std::vector<std::string> problems;
    ParseSetupContent(content, table, alog, problems);
    alog.IntervalText();
    alog.OffsetText();

    // What was read is written and read again: a second pass finds nothing to mend.
    const std::string saved = SetupFileContent(table, alog);
    DeviceTable again;
    AutoLogSettings alogAgain;
    std::vector<std::string> problemsAgain;
    ParseSetupContent(saved, again, alogAgain, problemsAgain);
    if (!problemsAgain.empty() || SetupFileContent(again, alogAgain) != saved || !(alogAgain == alog)) std::abort();

    fuzz::WriteScratchFile("SysSet2.txt", content);
    LoadSetup(" SysSet2.txt", table, alog);
    return 0;
}
