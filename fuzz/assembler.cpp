// The message assembler fed whatever the line brings: any frame characters, any
// bytes. A message never outgrows its bound and always begins with the start character.
#include "fuzz/fuzz_support.h"
#include "serial/assembler.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kestro::fuzz::Input in(data, size);
    kestro::serial::TMessageAssembler a;
    const char start = static_cast<char>(in.Byte());
    const char end = static_cast<char>(in.Byte());
    a.SetFrame(start, end, in.Byte() % 8);
    while (!in.Empty()) {
        const std::uint8_t b = in.Byte();
        if (b == 0xFF && in.Byte() == 0xFF) { a.Reset(); continue; }
        if (a.Feed(static_cast<char>(b))) {
            const std::string& m = a.Message();
            if (m.empty() || m[0] != start || m.size() > kestro::serial::TMessageAssembler::MaxMessage + 8) std::abort();
        }
    }
    return 0;
}
