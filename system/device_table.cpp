/*
 * Keeps the station's device records, numbered from 1. The link records come first, odd for the
 * local end and even for the distant end, and records 41 to 44 are the switch and redundant
 * records of switches 1 and 2. The numbering helpers convert between links, switches, positions
 * and records. DeviceTable gives checked access to records and answers questions about the whole
 * table. PollIterator steps round the active records, and the address helpers produce four-digit
 * address texts.
 */
#include "system/device_table.h"

#include <stdexcept>

#include "support/support6.h"

namespace kestro {

// Unit::Trans2, and any value outside the listed cases, falls through to Trans2Addr, so a field
// reference is always returned.
std::string& DeviceRecord::Addr(Unit u)
{
    switch (u) {
    case Unit::Modem1: return Modem1Addr;
    case Unit::Modem2: return Modem2Addr;
    case Unit::Trans1: return Trans1Addr;
    case Unit::Trans2: break;
    }
    return Trans2Addr;
}

const std::string& DeviceRecord::Addr(Unit u) const
{
    return const_cast<DeviceRecord*>(this)->Addr(u);
}

void DeviceRecord::ClearAddresses()
{
    for (Unit u : AllUnits) Addr(u).clear();
}

// ---- Record numbering --------------------------------------------------------------

bool IsValidRecord(int n) { return n >= 1 && n <= RecordCount; }
// Example: link 3 owns records 5 and 6, and LinkOfRecord(6) = (6 + 1) / 2 = 3.
int LocalRecord(int link) { return 2 * link - 1; }
int DistantRecord(int link) { return 2 * link; }
// Any switch number other than 2, including an invalid one, maps to switch 1's records.
int SwitchRecord(int sw) { return sw == 2 ? 43 : 41; }
int RedundantRecord(int sw) { return sw == 2 ? 44 : 42; }
bool IsLinkRecord(int n) { return n >= 1 && n <= 2 * LinkCount; }
bool IsLocalRecord(int n) { return IsLinkRecord(n) && n % 2 == 1; }
bool IsSwitchRecord(int n) { return n == 41 || n == 43; }
bool IsRedundantRecord(int n) { return n == 42 || n == 44; }
int LinkOfRecord(int n) { return IsLinkRecord(n) ? (n + 1) / 2 : 0; }

int SwitchOfLink(int link)
{
    if (link < 1 || link > LinkCount) return 0;
    return link <= LinksPerSwitch ? 1 : 2;
}

int SwitchOfRecord(int n)
{
    if (IsLinkRecord(n)) return SwitchOfLink(LinkOfRecord(n));
    if (n == 41 || n == 42) return 1;
    if (n == 43 || n == 44) return 2;
    return 0;
}

int PositionInSwitch(int link)
{
    if (link < 1 || link > LinkCount) return 0;
    // Positions restart on each switch: link LinksPerSwitch + 1 is position 1 on switch 2.
    return (link - 1) % LinksPerSwitch + 1;
}

// ---- The table ---------------------------------------------------------------------

DeviceRecord& DeviceTable::Record(int n)
{
    // Callers that may hold any number check IsValidRecord first, as EndActive and UnitEnabled do,
    // rather than catching this exception.
    if (!IsValidRecord(n)) throw std::out_of_range("device record " + std::to_string(n) + " is not in 1..44");
    return records_[static_cast<std::size_t>(n - 1)];
}

const DeviceRecord& DeviceTable::Record(int n) const
{
    return const_cast<DeviceTable*>(this)->Record(n);
}

void DeviceTable::SetDefaults()
{
    for (int n = 1; n <= RecordCount; ++n) {
        DeviceRecord r;
        // Odd-numbered records get "2" and even-numbered records "3", and every other field
        // returns to the DeviceRecord default.
        r.TimeoutSec = n % 2 == 1 ? "2" : "3";
        Record(n) = r;
    }
}

bool DeviceTable::EndActive(int n) const { return IsValidRecord(n) && Record(n).Active(); }

bool DeviceTable::UnitEnabled(int n, Unit u) const { return IsValidRecord(n) && Record(n).Enabled(u); }

bool DeviceTable::SystemActive() const
{
    for (const auto& r : records_)
        if (r.Active()) return true;
    return false;
}

bool DeviceTable::LinkLogged(int link) const
{
    // A link counts as logged only when its distant record's EndText is exactly "Log".
    return link >= 1 && link <= LinkCount && Record(DistantRecord(link)).EndText == "Log";
}

std::vector<std::string> DeviceTable::LoggedModemAddresses() const
{
    std::vector<std::string> addresses;
    for (int link = 1; link <= LinkCount; ++link) {
        if (!LinkLogged(link)) continue;
        // Addresses are collected local record first, then distant, and Modem1 before Modem2; a
        // disabled unit is skipped even when it has an address.
        for (const int rec : {LocalRecord(link), DistantRecord(link)})
            for (const Unit u : {Unit::Modem1, Unit::Modem2})
                if (Record(rec).Enabled(u)) addresses.push_back(Record(rec).Addr(u));
    }
    return addresses;
}

bool DeviceTable::SwitchOn(int sw) const
{
    if (sw != 1 && sw != 2) return false;
    // A switch counts as on when its switch record has a Modem1 address.
    return !Record(SwitchRecord(sw)).Modem1Addr.empty();
}

void DeviceTable::ColourRecordByConfig(int n)
{
    if (!IsValidRecord(n)) return;
    DeviceRecord& r = Record(n);
    for (Unit u : AllUnits) r.ColourOf(u) = r.Enabled(u) ? Colours::Aqua : Colours::Silver;
    r.EndColour = r.Active() ? Colours::Green : Colours::Gray;
}

bool PollIterator::Advance(const DeviceTable& table, int highest)
{
    if (highest < 1) highest = 1;
    if (highest > RecordCount) highest = RecordCount;
    // Example: with highest = 10 and Current = 10, the first step takes n to 11, which wraps to 1
    // and sets WrappedAround. Current = 0 starts the search at record 1.
    int n = (Current < 0 || Current > highest) ? highest : Current;
    // One full turn at most: the table may hold no active record at all.
    for (int tries = 0; tries < highest; ++tries) {
        ++n;
        if (n > highest) {
            n = 1;
            WrappedAround = true;
        }
        if (table.EndActive(n)) {
            Current = n;
            return true;
        }
    }
    // With no active record found, Current becomes 0, so the next call begins again at record 1.
    Current = 0;
    return false;
}

// ---- Address texts -------------------------------------------------------------------

std::string NormaliseAddress(const std::string& text)
{
    int err = 0;
    const int value = TextToWhole(SpacesToZeros(text), err);
    // Example: "12" reads as 12, and the four-wide text "  12" becomes "0012"; an unreadable
    // entry, or one outside 0..9999, gives "0000".
    if (err != 0 || value < 0 || value > 9999) return "0000";
    std::string result = "0000";
    RealToCommandText(std::to_string(value), 4, 0, result);
    return result;
}

std::string OffsetAddress(const std::string& base, int offset)
{
    if (base.empty()) return {};
    int err = 0;
    const int value = TextToWhole(base, err);
    if (err != 0) return {};
    const long sum = static_cast<long>(value) + offset;
    // A result outside the four-digit range gives an empty text, as an unreadable base does.
    if (sum < 0 || sum > 9999) return {};
    return AddressToText(static_cast<int>(sum));
}

std::string DictatedAddress(const std::string& switchAddr, int position)
{
    // Example: switch address "0200" at position 3 gives 200 + 300, which is "0500".
    return OffsetAddress(switchAddr, 100 * position);
}

std::string FieldText(const std::string& text, std::size_t maxLen)
{
    std::string out;
    out.reserve(std::min(text.size(), maxLen));
    for (char ch : text) {
        if (out.size() >= maxLen) break;
        const auto c = static_cast<unsigned char>(ch);
        // A tab becomes a blank; other control characters and DEL are dropped, and at most maxLen
        // characters are kept.
        if (c == '\t') out += ' ';
        else if (c >= 0x20 && c != 0x7F) out += ch;
    }
    return out;
}

std::string LinkLabel(int record)
{
    if (IsLinkRecord(record)) return std::to_string(LinkOfRecord(record));
    // Records that are not link records are labelled "S" plus the switch number; a number
    // belonging to no switch gives "S0".
    return "S" + std::to_string(SwitchOfRecord(record));
}

const char* EndLabel(int record)
{
    if (IsSwitchRecord(record)) return "switch";
    if (IsRedundantRecord(record)) return "redundant";
    // Any number that is neither a switch, a redundant or an odd link record, including an invalid
    // one, reads "distant".
    return IsLocalRecord(record) ? "local" : "distant";
}

} // namespace kestro
