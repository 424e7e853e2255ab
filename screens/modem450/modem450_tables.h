#pragma once
// The 450 family's vocabulary as data: what the identity text says about the
// unit, the FEC type lists the options give, the data-rate limits of each
// coding, and the lists' items with the values the unit uses for them.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "screens/common/params.h"

namespace kestro {

// What the identity text ("EID?" answer after "=") tells of a 450-family unit.
struct ModemVariant {
    int modelCode = 450;       // 450 plain, 451 the 450T
    std::string modelName = "QRV-450";
    std::string bandText;      // ", 70 MHz IF band"
    std::string optionsText;   // ", Turbo Codec installed"
    std::string rxOnlyText;    // ", RX only"
    bool reedSolomon = false, turboA = false, turboB = false, cim = false;
    bool receiveOnly = false;
    int freqLow = 52, freqHigh = 88;
    bool band140 = false;
};
ModemVariant VariantFromIdentity(const std::string& identity);

// An IF band as an identity's digit names it: its words and frequency limits, MHz.
struct IfBand {
    char digit;
    const char* name; // "70 MHz"
    const char* text; // in the caption: ", 70 MHz IF band"
    int low, high;
    bool band140;
};
// The band of `digit`; nullptr when no band has it.
const IfBand* IfBandOf(char digit);

// One entry of a FEC type list and the unit's code for it. Each entry carries
// its own code, so the list can be any length the options give.
struct FecEntry {
    std::string text;
    int code;
};
std::vector<FecEntry> FecTypeList(const ModemVariant& v, double softwareRevision);

// The FEC type codes of the units.
namespace fec {
inline constexpr int None = 0, Turbo34QPSK = 5, Turbo2144BPSK = 6, Turbo516BPSK = 7, Turbo34OQPSK = 8;
} // namespace fec

// Modulation list positions.
enum class Modulation { BPSK = 0, QPSK = 1, OQPSK = 2 };

// The data-rate limits and what a coding does to the rate and modulation lists.
struct RateLimits {
    double min = 0, max = 0;
    bool rateFixedHalf = false; // FEC rate " Rate 1/2" and disabled
    bool turbo = false;         // the rate and modulation box is hidden
    int forcedRate = -1;        // list position the coding selects (-1: none)
    int forcedModulation = -1;
};
// fecCode: the unit's FEC type code; modulation and rate: list positions.
RateLimits DataRateLimits(int fecCode, int modulation, int ratePosition);

// Where a setting stands in a model's configuration text (the "MGC?" answer
// after "="), counting from 1. A model's layout is the one place that says so:
// the rows, the fill, the held copy and the memory preview all read it.
struct FieldPlace {
    const char* field; // the setting's mnemonic; "MSK" the five masks, "ESA" the PAXEL
                       // slave address, "APP" the four AUPC settings as "APP=" carries them
    int position, width;
};
// The place of `field`; nullptr when the model's configuration does not carry it.
const FieldPlace* PlaceOf(std::span<const FieldPlace> layout, std::string_view field);
// The characters of `field` in `configuration`; empty when the layout has none.
std::string FieldText(const std::string& configuration, std::span<const FieldPlace> layout, std::string_view field);
// The 450 family's 78 characters; a model with other places has its own layout.
std::span<const FieldPlace> Layout450();

// The four AUPC settings as "APP=" sends them and the configuration keeps
// them: action at maximum power, action on demodulator unlock, target Eb/No
// (three characters), maximum power increase.
struct AupcText {
    std::string action, unlock, target, increase;
};
AupcText SplitAupc(const std::string& app);

// The drop-downs' items with their wire values.
namespace items450 {
extern const ListItem FecRate[3];
extern const ListItem Modulation[3];
extern const ListItem Spectrum[2];
extern const ListItem OffOn[2];
extern const ListItem ClockSource[3];
extern const ListItem Carrier[3];
extern const ListItem ClockMode[2];
extern const ListItem Buffer[5];
extern const ListItem Interface[4];
extern const ListItem TestModes[6];
extern const ListItem Impedance[2];
extern const ListItem DisabledEnabled[2];
extern const ListItem Framing[2];
extern const ListItem StatsInterval[10];
extern const ListItem LocalRemote[2];
extern const ListItem MaxPowerAction[2];
extern const ListItem UnlockAction[2];
extern const ListItem MaxIncrease[10];
} // namespace items450

std::vector<std::string> Texts(std::span<const ListItem> items);

// A limit in general number format with one significant digit (2.4 is 2, 4.8
// is 5, 9.6 is 1E1), and one as a whole number, as the prompts show them.
std::string LimitText(double value);
std::string WholeText(double value);

// The status loop's displays, each from one reply: the text shown and the
// colour it is shown on. The readings that differ by model are decoded by the
// model's family where they are shown.
struct Shown {
    std::string text;
    Colour colour = Colours::White;
};
Shown FreqOffsetShown(const std::string& reply);
Shown BerShown(const std::string& reply);
Shown RemoteEbNoShown(const std::string& reply);
Shown PowerIncreaseShown(const std::string& reply);

} // namespace kestro
