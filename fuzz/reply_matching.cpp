// Reply matching: any message against any address and mnemonic, and the one
// exchange on the line taking it, refusals and time-outs included.
#include "fuzz/fuzz_support.h"
#include "protocol/exchange.h"

using namespace kestro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Input in(data, size);
    const std::string address = in.Line();
    const std::string mnemonic = in.Line();
    const std::string message = in.Rest();
    MatchReply(message, address, mnemonic);
    MatchReply(message, "0001", "FLT");

    fuzz::Input replies(data, size);
    fuzz::ScriptedLink link(replies);
    Exchange ex(link);
    for (int i = 0; i < 4 && !replies.Empty(); ++i) {
        ex.Send("0001", "FLT?");
        if (!ex.Match("0001", "FLT")) ex.TimedOut(1, i % 2 ? TimeoutCapture::Detail : TimeoutCapture::Polling);
    }
    return 0;
}
