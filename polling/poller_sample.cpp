// The sampling's turn in the summary cycle: between two ends, with the line
// free, a due modem of the end just polled is asked one of its quality readings.
#include "polling/poller.h"

#include "support/clock.h"
#include "support/freshness.h"
#include "trends/readings.h"

namespace kestro {

bool Poller::SampleNow()
{
    if (!Sampling.On()) return false;
    const auto command = Sampling.Next(Table, Engine.CurrentDevice, MsOf(Clock().Now()));
    if (!command) return false;
    Engine.CurrentAddress = command->address;
    Send(command->command, CycleStep::ReadSample);
    return true;
}

void Poller::ReadSample()
{
    const std::string r = ReadStep(Sampling.AwaitedMnemonic());
    if (r == CountedOut) return;
    Sampling.Answer(r, MsOf(Clock().Now()), UtcNow());
    Step = CycleStep::NextEnd;
}

std::function<void(const std::string&, const std::string&)> Poller::SampleTap(const std::string& identityAnswer)
{
    if (!Sampling.On()) return {};
    const int record = Engine.CurrentDevice;
    const std::string address = Engine.CurrentAddress;
    const Unit first = Modem() ? Unit::Modem1 : Unit::Trans1, second = Modem() ? Unit::Modem2 : Unit::Trans2;
    const Unit unit = Current().Addr(first) == address ? first : second;
    return [this, record, unit, address, identityAnswer](const std::string& mnemonic, const std::string& reply) {
        Sampling.Read(record, unit, address, identityAnswer, mnemonic, reply, MsOf(Clock().Now()), UtcNow());
    };
}

} // namespace kestro
