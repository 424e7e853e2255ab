#pragma once
// The station as the operator describes it: 44 records, one per end of a link,
// per 1:N switch and per redundant modem behind a switch. One table is owned by
// the main window and handed by reference to everything that reads or edits it.
#include <array>
#include <string>
#include <vector>

#include "support/colour.h"

namespace kestro {

inline constexpr int RecordCount = 44;   // records 1..44
inline constexpr int LinkCount = 20;     // links 1..20
inline constexpr int LinksPerSwitch = 10;

// Longest text each field may hold.
inline constexpr std::size_t AddrLen = 4;
inline constexpr std::size_t EndIdLen = 12;
inline constexpr std::size_t EndTextLen = 250;
inline constexpr std::size_t DelayLen = 6;
inline constexpr std::size_t TimeoutLen = 6;
inline constexpr std::size_t AddrSpecLen = 2;

// The units at one end, in the order of the address fields and of UnitColour.
enum class Unit { Modem1 = 0, Modem2 = 1, Trans1 = 2, Trans2 = 3 };
inline constexpr std::array<Unit, 4> AllUnits{Unit::Modem1, Unit::Modem2, Unit::Trans1, Unit::Trans2};

// The addressing scheme stored in a local record: "52" is the new one,
// anything else the original.
inline constexpr const char* NewAddrSpec = "52";
inline constexpr const char* OriginalAddrSpec = "50";
inline constexpr const char* DefaultAddrSpec = "90";

struct DeviceRecord {
    std::string Modem1Addr;
    std::string Modem2Addr;
    std::string Trans1Addr;
    std::string Trans2Addr;
    std::array<Colour, 4> UnitColour{Colours::Silver, Colours::Silver, Colours::Silver, Colours::Silver};
    Colour EndColour = Colours::Gray;
    std::string EndId;
    std::string EndText;
    std::string PollMark = " ";
    std::string DelayMs = "50";
    std::string TimeoutSec = "2";
    std::string AddrSpec = DefaultAddrSpec;

    std::string& Addr(Unit u);
    const std::string& Addr(Unit u) const;
    Colour& ColourOf(Unit u) { return UnitColour[static_cast<std::size_t>(u)]; }
    Colour ColourOf(Unit u) const { return UnitColour[static_cast<std::size_t>(u)]; }

    bool Active() const { return !Modem1Addr.empty() || !Trans1Addr.empty(); }
    bool Enabled(Unit u) const { return !Addr(u).empty(); }
    bool NewSpec() const { return AddrSpec == NewAddrSpec; }
    void ClearAddresses();

    bool operator==(const DeviceRecord&) const = default;
};

// ---- Record numbering --------------------------------------------------------------
bool IsValidRecord(int n);
int LocalRecord(int link);        // 2N-1
int DistantRecord(int link);      // 2N
int SwitchRecord(int sw);         // 41, 43
int RedundantRecord(int sw);      // 42, 44
bool IsLinkRecord(int n);         // 1..40
bool IsLocalRecord(int n);        // odd 1..39
bool IsSwitchRecord(int n);       // 41, 43
bool IsRedundantRecord(int n);    // 42, 44
int LinkOfRecord(int n);          // 1..20 for a link record, 0 otherwise
int SwitchOfLink(int link);       // 1 for links 1..10, 2 for 11..20, 0 otherwise
int SwitchOfRecord(int n);        // the switch serving a link record, a switch or a redundant modem; 0 if none
int PositionInSwitch(int link);   // 1..10: which traffic modem M1..M10 of its switch the link is
// The labels the northbound interface and the trends give a record:
// "1".."20" for a link, "S1", "S2" for a switch and its redundant modem;
// "local", "distant", "switch" or "redundant".
std::string LinkLabel(int record);
const char* EndLabel(int record);

class DeviceTable {
public:
    DeviceTable() { SetDefaults(); }

    // 1-based; throws std::out_of_range outside 1..44 (a caller's mistake, not an operator's).
    DeviceRecord& Record(int n);
    const DeviceRecord& Record(int n) const;
    DeviceRecord& operator[](int n) { return Record(n); }
    const DeviceRecord& operator[](int n) const { return Record(n); }

    // Every record as it is when no set-up file exists.
    void SetDefaults();

    // Derived facts. They take any number and answer false outside 1..44, since
    // the polling state uses 0 for "no current record".
    bool EndActive(int n) const;
    bool UnitEnabled(int n, Unit u) const;
    bool SystemActive() const;
    bool SwitchOn(int sw) const;
    // A link is logged when its distant record's text is "Log".
    bool LinkLogged(int link) const;
    // The addresses of the modems at both ends of the logged links: each has a link
    // log named by its address.
    std::vector<std::string> LoggedModemAddresses() const;

    // Unit colours aqua (enabled) / silver, end colour green (active) / grey.
    void ColourRecordByConfig(int n);

    bool operator==(const DeviceTable&) const = default;

private:
    std::array<DeviceRecord, RecordCount> records_;
};

// Walks the active records for the summary's polling round.
struct PollIterator {
    int Current = 0;           // the current device number, 0 = none
    bool WrappedAround = false; // set when the walk went past the highest record; the caller clears it

    // Moves Current to the next active record among 1..highest, wrapping to 1.
    // With no active record it leaves Current at 0 and returns false.
    bool Advance(const DeviceTable& table, int highest = RecordCount);
};

// The address text rule of every address box: blanks are zeros, the text is read
// as a whole number and written as four digits. Anything that is not an address
// from 0 to 9999 becomes "0000".
std::string NormaliseAddress(const std::string& text);
// base + offset as a four-digit address; empty when the sum leaves 0..9999 or the
// base is not a number.
std::string OffsetAddress(const std::string& base, int offset);
// The address a switch gives its traffic modem at position 1..10, or (11) its
// redundant modem: switch address + 100 x position. Empty when the switch has none.
std::string DictatedAddress(const std::string& switchAddr, int position);
inline constexpr int RedundantPosition = 11;

// Text as a field keeps it: control characters (line ends, NUL) dropped, tabs as
// blanks, cut to the field's length.
std::string FieldText(const std::string& text, std::size_t maxLen);

} // namespace kestro
