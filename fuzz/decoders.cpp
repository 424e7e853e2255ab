// The fault, event and statistics decoders on whatever a unit's log or fault
// word holds, for every modem model the Rx texts depend on.
#include "fuzz/fuzz_support.h"
#include "protocol/modem_models.h"
#include "screens/common/modem_log.h"
#include "support/support6.h"

using namespace kestro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Input in(data, size);
    // Every model of the registry, and none (0) as before any modem screen opened.
    const auto models = ModemModels();
    const std::size_t pick = in.Byte() % (models.size() + 1);
    UseModemModel(pick < models.size() ? models[pick].code : 0);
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
