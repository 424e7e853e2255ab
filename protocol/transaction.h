#pragma once
// The main window's command transaction engine: frames a command for the unit
// of the current record, hands it to the link, and later picks the matching
// reply out of what the link received. It never blocks: the caller's timer
// sends in one tick and reads on the following ticks until the result is
// something other than "counted out". One command is outstanding at most.
#include <functional>
#include <string>

#include "protocol/exchange.h"
#include "serial/link.h"
#include "system/device_table.h"

namespace kestro {

using replies::CountedOut;
using replies::InvalidArgs;
using replies::NoComms;
using replies::NotPermitted;

class TransactionEngine {
public:
    TransactionEngine(ILink& link, const DeviceTable& table) : link_(link), exchange_(link), table_(table) {}

    int CurrentDevice = 0;       // record whose delay and time-out apply
    std::string CurrentAddress;  // four digits, set by the caller before each send
    std::string LastCommand;     // without the carriage return
    std::string LastReply;
    double SendTime = 0;         // time of day of the last send, fraction of a day
    int WaitingCountdown = 0;    // ms; the polling timer shows and lowers it
    int MessageDelay = 0;        // ms; spent by the polling cycle before its next send
    bool Busy = false;
    std::string LastResult;

    // Sends "<" + address + "/" + command and advances the caller's step by one.
    // False, with nothing sent and nothing changed, while another sender's reply
    // is awaited on the line: the caller asks again on a later tick.
    bool SendCommand(const std::string& command, int& step);
    // The line would be this engine's now (see Exchange::MayWrite).
    bool MayWrite() const { return exchange_.MayWrite(); }
    // The answer text, "*Not permitted", "?Invalid args", "TNo comms", or "counted out".
    std::string ReadReply(const std::string& mnemonic);

    // Runs at each send so the caller's timer is running while a reply is awaited.
    std::function<void()> EnableTimer;

private:
    int RecordDelay() const;
    int RecordTimeout() const;

    ILink& link_;
    Exchange exchange_;
    const DeviceTable& table_;
};

} // namespace kestro
