// The report printout: time-stamped activation lines and one status line per
// fault summary while printing is on. Lines go to "PrintLog.txt" in the program
// folder; printing is a convenience, so a file that cannot be written loses the
// line rather than disturbing the polling that produced it.
#include <string>

#include "support/clock.h"
#include "support/files.h"
#include "support/folder.h"
#include "support/support6.h"
#include "support/text.h"

namespace kestro {

namespace {

constexpr int kDeviceNameWidth = 12;

// A summary character that names a fault: a fault code other than "0". The unit
// codes run up to "E", so letters count as well as digits.
bool IsFaultCode(char c) { return (c >= '1' && c <= '9') || (c >= 'A' && c <= 'E'); }

std::string Now() { return Clock().DateTimeText(Clock().Now()); }

} // namespace

PrintState& Printing()
{
    static PrintState state;
    return state;
}

void PrintLine(const std::string& text)
{
    if (!Printing().printerEnabled) return;
    // Through the same append as the link logs: a full disk leaves no half line.
    std::string error;
    (void)AppendToFile(ProgramFile("PrintLog.txt"), "\r\n" + text, error);
}

void TogglePrinting()
{
    PrintState& p = Printing();
    if (p.active) {
        PrintLine("\r\n" + Now() + " Printing de-activated");
        p.active = false;
    } else {
        p.active = true;
        p.firstRound = true;
        PrintLine(Now() + " Printing activated");
    }
}

void PrintStatusLine(const std::string& summary, const std::string& unitLabel,
                     const std::string& deviceName)
{
    const PrintState& p = Printing();
    if (!p.active) return;

    std::string name = Mid(deviceName, 1, kDeviceNameWidth);
    name.resize(kDeviceNameWidth, ' ');
    std::string line = Now() + " " + name + " " + unitLabel + ":";

    // After the first round only summaries that flag a change are printed.
    if (At(summary, 4) != '1' && !p.firstRound) return;

    if (Range(summary, 1, 3) == "000") {
        line += " No faults";
    } else {
        if (IsFaultCode(At(summary, 1))) line += " unit fault";
        if (IsFaultCode(At(summary, 2))) line += " tx fault";
        if (IsFaultCode(At(summary, 3))) line += RxFaultText(Mid(summary, 3, 1)).text;
    }
    PrintLine(line);
}

} // namespace kestro
