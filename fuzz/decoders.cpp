// The fault, event and statistics decoders on whatever a unit's log or fault
// word holds, for every modem model the Rx texts depend on.
#include "fuzz/fuzz_support.h"
#include "screens/common/modem_log.h"
#include "support/support6.h"

using namespace kestro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Input in(data, size);
    static const int models[] = {0, 410, 450, 710, 5120};
    SetCurrentModemModel(models[in.Byte() % 5]);
    const std::string code = in.Rest();
    UnitFaultText(code);
    TxFaultText(code);
    RxFaultText(code);
    OpenNetworkFaultText(code);
    InfoEventText(code);
    EventLogLine(code);
    StatsLogLine(code);
    StateDigitColour(code);
    for (int p = -1; p < 20; ++p) {
        AlarmDigitColour(code, p);
        WarnDigitColour(code, p);
    }
    PresenceColour(code);
    PresenceHighlight(code);
    TimeText(code);
    DateText(code);
    DateTextMDY(code);
    // A whole log answer as the modems send it, batch by batch.
    DecodeLogBatch(code, 15, &EventLogLine, "0001");
    DecodeLogBatch(code, 26, &StatsLogLine, "0001");
    return 0;
}
