// The 710 screen's Configuration view: the whole configuration read with a
// few queries, every setting a row, one change at a time (confirmed first for
// the distant unit), and the re-read of what a change may have moved.
#include <algorithm>
#include <cmath>

#include "screens/common/entry.h"
#include "screens/modem710/modem710.h"
#include "screens/modem710/modem710_tables.h"
#include "support/support6.h"

namespace kestro {

using T = M710Tables;
using S = TDetail710;
using Row = ParamRow<TDetail710>;

namespace {

// Shared by the transmit and receive frequency rows. FreqEntry also returns it for a number that
// lies between the two synthesizer bands.
const char* const FreqError = "ERROR: Bad frequency value. Please correct it";
// Shared by the typed transmit and receive data-rate rows, whose limits come from TxRateLimits and
// RxRateLimits rather than from the row.
const char* const RateError = "ERROR: Bad data rate value. Please correct it";

// Settings whose acceptance changes what the unit reports elsewhere: the whole
// configuration is read again.
const char* const ReReadAll[] = {"TFT", "RFT", "TCR", "RCR", "TMD", "RMD", "TIT", "RIT", "TIP", "RIP", "TFM", "RFM"};

// Every lookup in this file goes through this one table, which M710Tables::Params builds once from
// Rows().
const ParamTable<TDetail710>& Params() { return T::Params(); }

// The reference as "REF?" gives it: the frequency's nine characters, then its type's letter.
std::string RefFrequency(const std::string& ref) { return Mid(ref, 1, 9); }
std::string RefType(const std::string& ref) { return Mid(ref, 10, 1); }

// The value is returned even when it is unreadable. Callers must test ok, which is true only when
// TextToReal leaves errorPos at zero.
double ReadNumber(const std::string& text, bool& ok)
{
    int errorPos = 0;
    const double v = TextToReal(text, errorPos);
    ok = errorPos == 0;
    return v;
}

} // namespace

// ---- The rows -------------------------------------------------------------------------------------------

const ParamTable<TDetail710>& M710Tables::Params()
{
    // The function-local static is built on the first call, so Rows() must already describe every
    // setting by then.
    static const ParamTable<TDetail710> table{Rows()};
    return table;
}

// A linear search by member pointer that returns the first row naming this list. A list with no
// row gets a shared static row whose mnemonic is empty and whose other fields keep their defaults,
// so callers never receive a dangling reference.
const Row& M710Tables::RowOf(ui::ComboBox S::*list)
{
    for (const auto& r : Rows())
        if (r.list == list) return r;
    // The fallback shared by every unmatched list. It is never written to.
    static const Row none{.mnemonic = ""};
    return none;
}

// The same search for typed boxes. Each edit appears in at most one row, so the first match is the
// only one.
const Row& M710Tables::RowOf(ui::Edit S::*edit)
{
    for (const auto& r : Rows())
        if (r.edit == edit) return r;
    static const Row none{.mnemonic = ""};
    return none;
}

// These are the items ItemFor falls back to when the reported characters match no item of the
// list. The impedance lists fall back to their second item and the four volume lists to their
// first.
std::span<const M710Tables::Otherwise> M710Tables::Otherwises()
{
    static const Otherwise rows[] = {
        {&S::TIP, 1}, {&S::RIP, 1}, {&S::TVL1, 0}, {&S::TVL2, 0}, {&S::RVL1, 0}, {&S::RVL2, 0},
    };
    return rows;
}

std::span<const M710Tables::DniPlace> M710Tables::DniPlaces()
{
    static const DniPlace places[] = {{&S::DTY, 25}, {&S::ITY, 50}, {&S::DNIloop, 51}};
    return places;
}

int M710Tables::DniPositionOf(ui::ComboBox S::*list)
{
    for (const auto& p : DniPlaces())
        if (p.list == list) return p.position;
    return 0;
}

std::string M710Tables::TimeslotCell(char c)
{
    const int n = c >= '1' && c <= '9' ? c - '0' : c >= 'A' && c <= 'V' ? c - 'A' + 10 : 0;
    return n == 0 ? "na" : std::to_string(n);
}

// This is the inverse of TimeslotCell. "na", text that is no number, and any value outside 1-31
// all become '0'. For example, "12" gives 55+12, which is 'C'.
char M710Tables::TimeslotChar(const std::string& cell)
{
    const int n = TextToInteger(cell);
    if (cell == "na" || n <= 0 || n > 31) return '0';
    // Adding 55 makes 10 land on 'A', so the two functions agree over the whole 1-31 range.
    return n < 10 ? static_cast<char>('0' + n) : static_cast<char>(55 + n);
}

std::span<const Row> M710Tables::Rows()
{
    using K = ParamKind;
    // Row order matters. RowOf returns the first match, HeldShown(mnemonic) takes the edit row
    // before any list, and the lists sent together are joined in table order.
    static const Row rows[] = {
        // Transmit
        {.mnemonic = "TFQ", .kind = K::Number, .edit = &S::TFQ, .position = 1, .width = 8, .min = 52, .max = 176,
         .decimals = 4, .fieldWidth = 8, .commandWidth = 8, .error = FreqError,
         .prompt = "Enter Tx frequency, 52-88MHz or 104-176MHz, resolution 100Hz", .confirm = "Tx frequency to",
         .unit = " MHz", .reread = S::ConfigIdle, .enabled = &S::Unlocked, .entry = &S::FreqEntry,
         .label = &S::TxFreqLbl},
        {.mnemonic = "TDR", .kind = K::Number, .edit = &S::TDR, .position = 9, .width = 9, .decimals = 3,
         .fieldWidth = 9, .commandWidth = 9, .error = RateError,
         .prompt = "Enter Tx data rate, between {min} and {max} kbps", .confirm = "Tx data rate to", .unit = " kbps",
         .reread = S::ConfigIdle, .enabled = &S::TdrEnabled, .limits = &S::TxRateLimits, .label = &S::LblTDR},
        {.mnemonic = "TPL", .kind = K::Number, .edit = &S::TPL, .position = 24, .width = 4, .min = -20, .max = 0,
         .decimals = 1, .fieldWidth = 4, .commandWidth = 4,
         .error = "ERROR: Bad power level rate value. Please correct it",
         .prompt = "Enter Tx power level, between 0 and -20 dBm, resolution .1 dB", .confirm = "Tx power level to ",
         .unit = " dBm", .reread = S::ConfigIdle, .enabled = &S::Unlocked, .entry = &S::TplEntry,
         .label = &S::TxPowLevLbl},
        {.mnemonic = "TFT", .kind = K::List, .list = &S::TFT, .position = 18, .width = 1, .items = T::FecTypes,
         .confirm = "Tx FEC type to", .reread = S::ConfigIdle, .enabled = &S::TxFecEnabled},
        {.mnemonic = "TRS", .kind = K::List, .list = &S::TRS, .position = 19, .width = 1, .items = T::ReedSolomon,
         .confirm = "Tx Reed-Sol setting to", .reread = S::ConfigIdle, .enabled = &S::TrsEnabled},
        {.mnemonic = "TCR", .kind = K::List, .list = &S::TCR, .position = 20, .width = 1, .items = T::CodeRates,
         .confirm = "Tx FEC rate to", .reread = S::ConfigIdle, .enabled = &S::TcrEnabled},
        {.mnemonic = "TMD", .kind = K::List, .list = &S::TMD, .position = 21, .width = 1, .items = T::Modulations,
         .confirm = "Tx modulation to", .reread = S::ConfigIdle, .enabled = &S::TmdEnabled},
        {.mnemonic = "TSI", .kind = K::List, .list = &S::TSI, .position = 22, .width = 1, .items = T::Spectrum,
         .confirm = "Tx spectrum to", .reread = S::ConfigIdle, .enabled = &S::Unlocked},
        {.mnemonic = "TSC", .kind = K::List, .list = &S::TSC, .position = 23, .width = 1, .items = T::OffOn,
         .confirm = "Tx scrambler to", .reread = S::ConfigIdle, .enabled = &S::Unlocked},
        {.mnemonic = "TCK", .kind = K::List, .list = &S::TCK, .position = 35, .width = 1, .items = T::TxClocks,
         .confirm = "Tx clock source to", .reread = S::ConfigIdle, .enabled = &S::Unlocked},
        {.mnemonic = "TXO", .kind = K::List, .list = &S::TXO, .position = 36, .width = 1, .items = T::Carrier,
         .confirm = "Tx carrier setting to", .reread = S::ConfigIdle, .enabled = &S::Unlocked},
        {.mnemonic = "TIT", .kind = K::List, .list = &S::TIT, .position = 37, .width = 1, .items = T::Interfaces,
         .confirm = "Tx Interface type to", .reread = S::ConfigIdle, .enabled = &S::Unlocked},
        {.mnemonic = "TTC", .kind = K::List, .list = &S::TTC, .position = 38, .width = 1, .items = T::Ternary,
         .confirm = "Tx Ternary code to", .reread = S::ConfigIdle, .enabled = &S::Unlocked},
        {.mnemonic = "TFM", .kind = K::List, .list = &S::TFM, .position = 39, .width = 1, .items = T::TxFraming,
         .confirm = "Tx framing mode to", .reread = S::ConfigIdle, .enabled = &S::FramingEnabled},
        {.mnemonic = "TIP", .kind = K::List, .list = &S::TIP, .position = 40, .width = 1, .items = T::Impedances,
         .confirm = "Tx Impedance to", .reread = S::ConfigIdle, .enabled = &S::Unlocked},
        {.mnemonic = "TVL", .kind = K::List, .list = &S::TVL1, .position = 105, .width = 2, .items = T::Volumes,
         .confirm = "Tx audio volume to", .reread = S::ConfigIdle, .enabled = &S::Unlocked, .command = &S::TvlCommand,
         .shown = &S::TvlShown},
        {.mnemonic = "TVL", .kind = K::List, .list = &S::TVL2, .position = 107, .width = 2, .items = T::Volumes,
         .confirm = "Tx audio volume to", .reread = S::ConfigIdle, .enabled = &S::Unlocked, .command = &S::TvlCommand,
         .shown = &S::TvlShown},
        {.mnemonic = "TET", .kind = K::List, .list = &S::TET, .position = 115, .width = 1, .items = T::EscTypes,
         .confirm = "IDR Tx ESC type to", .reread = S::ConfigIdle, .enabled = &S::Unlocked},
        {.mnemonic = "TDR", .kind = K::List, .list = &S::TDRlist, .items = T::DataRates, .confirm = "Tx Data Rate to ",
         .reread = S::ConfigIdle, .enabled = &S::TdrListEnabled, .command = &S::RateListCommand,
         .shown = &S::TdrShown},
        // Receive
        {.mnemonic = "RFQ", .kind = K::Number, .edit = &S::RFQ, .position = 41, .width = 8, .min = 52, .max = 176,
         .decimals = 4, .fieldWidth = 8, .commandWidth = 8, .error = FreqError,
         .prompt = "Enter Rx frequency, 52-88MHz or 104-176MHz, resolution 100Hz", .confirm = "Rx frequency to",
         .unit = " MHz", .reread = S::ConfigIdle, .enabled = &S::Unlocked, .entry = &S::FreqEntry,
         .label = &S::Label25},
        {.mnemonic = "RDR", .kind = K::Number, .edit = &S::RDR, .position = 49, .width = 9, .decimals = 3,
         .fieldWidth = 9, .commandWidth = 9, .error = RateError,
         .prompt = "Enter Rx data rate, between {min} and {max} kbps", .confirm = "Rx data rate to", .unit = " kbps",
         .reread = S::ConfigIdle, .enabled = &S::RdrEnabled, .limits = &S::RxRateLimits, .label = &S::LblRDR},
        {.mnemonic = "RFT", .kind = K::List, .list = &S::RFT, .position = 58, .width = 1, .items = T::FecTypes,
         .confirm = "Rx FEC type to", .reread = S::ConfigIdle, .enabled = &S::TxFecEnabled},
        {.mnemonic = "RRS", .kind = K::List, .list = &S::RRS, .position = 59, .width = 1, .items = T::ReedSolomon,
         .confirm = "Rx Reed-Sol setting to", .reread = S::ConfigIdle, .enabled = &S::RrsEnabled},
        {.mnemonic = "RCR", .kind = K::List, .list = &S::RCR, .position = 60, .width = 1, .items = T::CodeRates,
         .confirm = "Rx FEC rate to", .reread = S::ConfigIdle, .enabled = &S::RcrEnabled},
        {.mnemonic = "RMD", .kind = K::List, .list = &S::RMD, .position = 61, .width = 1, .items = T::Modulations,
         .confirm = "Rx modulation type to", .reread = S::ConfigIdle, .enabled = &S::RmdEnabled},
        {.mnemonic = "RSI", .kind = K::List, .list = &S::RSI, .position = 62, .width = 1, .items = T::Spectrum,
         .confirm = "Rx spectrum to", .reread = S::ConfigIdle, .enabled = &S::Unlocked},
        {.mnemonic = "RDS", .kind = K::List, .list = &S::RDS, .position = 63, .width = 1, .items = T::OffOn,
         .confirm = "Rx De-scrambler to", .reread = S::ConfigIdle, .enabled = &S::Unlocked},
        {.mnemonic = "RSW", .kind = K::Whole, .edit = &S::RSW, .position = 64, .width = 2, .min = 1, .max = 30,
         .fieldWidth = 0, .commandWidth = 2, .error = "ERROR: Bad sweep width. Please correct it",
         .prompt = "Enter Rx demodulator acquisition sweep range, integer between 1 and 30",
         .confirm = "Rx sweep width to +/-", .unit = " kHz", .reread = S::ConfigIdle, .enabled = &S::Unlocked,
         .label = &S::Label32},
        {.mnemonic = "RCK", .kind = K::List, .list = &S::RCK, .position = 66, .width = 1, .items = T::RxClocks,
         .confirm = "Rx clock mode to", .reread = S::ConfigIdle, .enabled = &S::Unlocked},
        {.mnemonic = "EBA", .kind = K::Number, .edit = &S::EBA, .position = 67, .width = 4, .min = 0.1, .max = 16,
         .decimals = 1, .fieldWidth = 4, .commandWidth = 4, .error = "ERROR: Bad alarm point value. Please correct it",
         .prompt = "Enter Eb/No alarm point, between 0.1 and 16dB, resolution 0.1dB",
         .confirm = "Eb/No alarm point to", .unit = " dB", .reread = S::ConfigIdle, .enabled = &S::Unlocked,
         .label = &S::Label36},
        {.mnemonic = "RBS", .kind = K::Whole, .edit = &S::RBS, .position = 71, .width = 5, .min = 16, .max = 32768,
         .fieldWidth = 0, .commandWidth = 5, .step = 2, .error = "ERROR: Bad buffer size. Please correct it",
         .prompt = "Enter buffer size, even integer value between 16 and 32768", .confirm = "Buffer size to",
         .unit = " bytes", .reread = S::ConfigIdle, .enabled = &S::RbsEnabled, .entry = &S::RbsEntry,
         .label = &S::LblRBS},
        {.mnemonic = "RIT", .kind = K::List, .list = &S::RIT, .position = 76, .width = 1, .items = T::Interfaces,
         .confirm = "Rx Interface type to", .reread = S::ConfigIdle, .enabled = &S::Unlocked},
        {.mnemonic = "RTC", .kind = K::List, .list = &S::RTC, .position = 77, .width = 1, .items = T::Ternary,
         .confirm = "Rx Ternary code to", .reread = S::ConfigIdle, .enabled = &S::Unlocked},
        {.mnemonic = "RFM", .kind = K::List, .list = &S::RFM, .position = 78, .width = 1, .items = T::RxFraming,
         .confirm = "Rx framing mode to", .reread = S::ConfigIdle, .enabled = &S::FramingEnabled,
         .command = &S::RfmCommand},
        {.mnemonic = "RIP", .kind = K::List, .list = &S::RIP, .position = 79, .width = 1, .items = T::Impedances,
         .confirm = "Rx Impedance to", .reread = S::ConfigIdle, .enabled = &S::Unlocked},
        {.mnemonic = "RVL", .kind = K::List, .list = &S::RVL1, .position = 109, .width = 2, .items = T::Volumes,
         .confirm = "Rx audio volume to", .reread = S::ConfigIdle, .enabled = &S::Unlocked, .command = &S::RvlCommand,
         .shown = &S::RvlShown},
        {.mnemonic = "RVL", .kind = K::List, .list = &S::RVL2, .position = 111, .width = 2, .items = T::Volumes,
         .confirm = "Rx audio volume to", .reread = S::ConfigIdle, .enabled = &S::Unlocked, .command = &S::RvlCommand,
         .shown = &S::RvlShown},
        {.mnemonic = "RET", .kind = K::List, .list = &S::RET, .position = 116, .width = 1, .items = T::EscTypes,
         .confirm = "IDR Rx ESC type to", .reread = S::ConfigIdle, .enabled = &S::Unlocked},
        {.mnemonic = "RDR", .kind = K::List, .list = &S::RDRlist, .items = T::DataRates, .confirm = "Rx Data Rate to ",
         .reread = S::ConfigIdle, .enabled = &S::RdrListEnabled, .command = &S::RateListCommand,
         .shown = &S::RdrShown},
        // Unit
        {.mnemonic = "CID", .kind = K::Text, .edit = &S::CID,
         .prompt = "Enter Circuit ID, up to 40 chars, including )(*+-., 0 to 9, A to Z (ALL CAPITALS)",
         .confirm = "Circuit ID to ", .reread = S::ConfigIdle, .enabled = &S::Unlocked, .entry = &S::CidEntry,
         .label = &S::LblCID},
        {.mnemonic = "LRS", .kind = K::List, .list = &S::LRS, .items = T::LocalRemote, .reread = S::ConfigIdle,
         .enabled = &S::LrsEnabled, .name = "Local/Remote"},
        {.mnemonic = "TST", .kind = K::List, .list = &S::TST, .position = 85, .width = 1, .items = T::TestModes,
         .confirm = "Unit Test Mode to", .reread = S::ConfigIdle, .enabled = &S::TstEnabled},
        {.mnemonic = "ODU", .kind = K::List, .list = &S::ODU, .position = 96, .width = 1, .items = T::OduStates,
         .confirm = "ODU communications state to", .reread = S::ConfigIdle, .enabled = &S::Unlocked},
        {.mnemonic = "SSI", .kind = K::List, .list = &S::SSI, .position = 93, .width = 1, .items = T::StatsIntervals,
         .confirm = "Statistics Log Interval to", .reread = S::ConfigIdle, .enabled = &S::Unlocked},
        {.mnemonic = "LNB", .kind = K::List, .list = &S::LNB, .items = T::OffOn, .reread = S::ConfigIdle,
         .enabled = &S::Unlocked, .name = "LNB power"},
        {.mnemonic = "EFM", .kind = K::List, .list = &S::EFM, .position = 80, .width = 1, .items = T::PaxelModes,
         .reread = S::ConfigIdle, .enabled = &S::EfmEnabled, .name = "PAXEL mode"},
        {.mnemonic = "ESA", .kind = K::Whole, .edit = &S::ESA, .position = 81, .width = 4, .min = 0, .max = 9990,
         .fieldWidth = 0, .commandWidth = 4, .step = 10, .error = "ERROR: Bad slave address value. Please correct it",
         .prompt = "Enter PAXEL slave address range, 4 digits max, integer multiple of 10", .reread = S::ConfigIdle,
         .enabled = &S::EsaEnabled, .label = &S::LblESA},
        {.mnemonic = "TBA", .kind = K::List, .list = &S::TBA1, .position = 97, .width = 1, .items = T::TxBackward,
         .confirm = "Tx Backward Alarms", .reread = S::ConfigIdle, .enabled = &S::Unlocked, .command = &S::TbaCommand,
         .shown = &S::NothingShown},
        {.mnemonic = "TBA", .kind = K::List, .list = &S::TBA2, .position = 98, .width = 1, .items = T::TxBackward,
         .confirm = "Tx Backward Alarms", .reread = S::ConfigIdle, .enabled = &S::Unlocked, .command = &S::TbaCommand,
         .shown = &S::NothingShown},
        {.mnemonic = "TBA", .kind = K::List, .list = &S::TBA3, .position = 99, .width = 1, .items = T::TxBackward,
         .confirm = "Tx Backward Alarms", .reread = S::ConfigIdle, .enabled = &S::Unlocked, .command = &S::TbaCommand,
         .shown = &S::NothingShown},
        {.mnemonic = "TBA", .kind = K::List, .list = &S::TBA4, .position = 100, .width = 1, .items = T::TxBackward,
         .confirm = "Tx Backward Alarms", .reread = S::ConfigIdle, .enabled = &S::Unlocked, .command = &S::TbaCommand,
         .shown = &S::NothingShown},
        {.mnemonic = "RBA", .kind = K::List, .list = &S::RBA1, .position = 101, .width = 1, .items = T::OffOn,
         .confirm = "Rx Backward Alarms", .reread = S::ConfigIdle, .enabled = &S::Unlocked, .command = &S::RbaCommand,
         .shown = &S::NothingShown},
        {.mnemonic = "RBA", .kind = K::List, .list = &S::RBA2, .position = 102, .width = 1, .items = T::OffOn,
         .confirm = "Rx Backward Alarms", .reread = S::ConfigIdle, .enabled = &S::Unlocked, .command = &S::RbaCommand,
         .shown = &S::NothingShown},
        {.mnemonic = "RBA", .kind = K::List, .list = &S::RBA3, .position = 103, .width = 1, .items = T::OffOn,
         .confirm = "Rx Backward Alarms", .reread = S::ConfigIdle, .enabled = &S::Unlocked, .command = &S::RbaCommand,
         .shown = &S::NothingShown},
        {.mnemonic = "RBA", .kind = K::List, .list = &S::RBA4, .position = 104, .width = 1, .items = T::OffOn,
         .confirm = "Rx Backward Alarms", .reread = S::ConfigIdle, .enabled = &S::Unlocked, .command = &S::RbaCommand,
         .shown = &S::NothingShown},
        // AUPC
        {.mnemonic = "AUP", .kind = K::List, .list = &S::AUP, .position = 28, .width = 1, .items = T::Disabled,
         .confirm = "AUPControl to", .reread = S::ConfigIdle, .enabled = &S::AupEnabled},
        {.mnemonic = "APP", .kind = K::List, .list = &S::ConfAPPa, .position = 29, .width = 1, .items = T::MaxAction,
         .confirm = "action on reaching max power to", .reread = S::ConfigIdle, .enabled = &S::Unlocked,
         .command = &S::AppCommand},
        {.mnemonic = "APP", .kind = K::List, .list = &S::ConfAPPb, .position = 30, .width = 1,
         .items = T::UnlockAction, .confirm = "action on demod unlock to", .reread = S::ConfigIdle,
         .enabled = &S::Unlocked, .command = &S::AppCommand},
        {.mnemonic = "APP", .kind = K::Number, .edit = &S::ConfAPPc, .position = 31, .width = 3, .min = 0, .max = 9.9,
         .decimals = 1, .fieldWidth = 3, .commandWidth = 3, .error = "ERROR: Bad value. Please correct it",
         .prompt = "Enter target Eb/No for the remote demod, between 0 and 9.9 dB",
         .confirm = "AUPC Eb/No target value to", .unit = " dB", .reread = S::ConfigIdle, .enabled = &S::Unlocked,
         .command = &S::AppCommand},
        {.mnemonic = "APP", .kind = K::List, .list = &S::ConfAPPd, .position = 34, .width = 1,
         .items = T::PowerIncrease, .confirm = "max power increase permitted to", .reread = S::ConfigIdle,
         .enabled = &S::Unlocked, .command = &S::AppCommand},
        // Drop and insert
        {.mnemonic = "DTY", .kind = K::List, .list = &S::DTY, .items = T::DniTypes, .confirm = "Drop type to",
         .reread = S::ConfigIdle, .enabled = &S::Unlocked},
        {.mnemonic = "ITY", .kind = K::List, .list = &S::ITY, .items = T::DniTypes, .confirm = "Insert type to",
         .reread = S::ConfigIdle, .enabled = &S::Unlocked},
        {.mnemonic = "DNI", .kind = K::List, .list = &S::DNIloop, .items = T::OffOn, .confirm = "",
         .reread = S::ConfigIdle, .enabled = &S::Unlocked, .command = &S::DniCommand, .shown = &S::DniShown,
         .name = "D+I configuration"},
    };
    return rows;
}

// ---- Rules -------------------------------------------------------------------------------------------------

bool TDetail710::TstEnabled() const { return !lockRequested_ && Remote; }
// Reed-Solomon is offered only to a remote unit whose framing in that direction is not PAXEL.
bool TDetail710::TrsEnabled() const { return !Locked && Remote && TFM.ItemIndex != PaxelFraming; }
bool TDetail710::RrsEnabled() const { return !Locked && Remote && RFM.ItemIndex != PaxelFraming; }
// The buffer size is offered only when a receive clock item past the first is chosen.
bool TDetail710::RbsEnabled() const { return !Locked && RCK.ItemIndex > 0; }
// AUPC applies only while the transmit framing is PAXEL.
bool TDetail710::AupEnabled() const { return !Locked && TFM.ItemIndex == PaxelFraming; }
// Transmit interface item 5 turns off the typed data rate, and the receive rule below mirrors it.
bool TDetail710::TdrEnabled() const { return !Locked && TIT.ItemIndex != 5; }
bool TDetail710::RdrEnabled() const { return !Locked && RIT.ItemIndex != 5; }
// A rate list is offered only while FillRateLists keeps it visible, which happens only for
// interface items 3 and 4.
bool TDetail710::TdrListEnabled() const { return !Locked && TDRlist.Visible; }
bool TDetail710::RdrListEnabled() const { return !Locked && RDRlist.Visible; }
// Framing is never offered while DistantEnd is set. The PAXEL mode is also refused once the slave
// item is chosen.
bool TDetail710::FramingEnabled() const { return !Locked && !DistantEnd; }
bool TDetail710::EfmEnabled() const { return FramingEnabled() && EFM.ItemIndex != PaxelSlave; }
// The slave address needs a remote unit, no DistantEnd and PAXEL transmit framing, all at once.
bool TDetail710::EsaEnabled() const { return !Locked && Remote && !DistantEnd && TFM.ItemIndex == PaxelFraming; }

namespace {
// The coding rules of one direction: TCM chooses modulation and rate itself;
// BPSK carries a rate only with Turbo coding, the others only without it.
bool ModEnabled(int fec) { return fec != 5 && fec != 6; }
// Example: a FEC item other than 5 or 6 with modulation item 0 offers a rate only with Turbo. Any
// other modulation offers a rate only without Turbo.
bool RateEnabled(int fec, int mod, bool turbo)
{
    // FEC items 5 and 6 turn off both modulation and rate, whatever the other two arguments are.
    if (!ModEnabled(fec)) return false;
    return turbo ? mod == 0 : mod != 0;
}
} // namespace

// Turbo is recognised by the list's text, leading space included, not by an item index. Renaming
// that item would change these rules.
bool TDetail710::TmdEnabled() const { return !Locked && ModEnabled(TFT.ItemIndex); }
bool TDetail710::TcrEnabled() const
{
    // Transmit side: uses the TFT, TMD and TFT-text values.
    return !Locked && RateEnabled(TFT.ItemIndex, TMD.ItemIndex, TFT.Text() == " Turbo");
}
bool TDetail710::RmdEnabled() const { return !Locked && ModEnabled(RFT.ItemIndex); }
bool TDetail710::RcrEnabled() const
{
    // Receive side: the same rule applied to RFT and RMD.
    return !Locked && RateEnabled(RFT.ItemIndex, RMD.ItemIndex, RFT.Text() == " Turbo");
}

void TDetail710::SetCaptionColours(bool locked)
{
    // The colour is picked once and shared by all the groups listed below.
    const Colour c = locked ? Colours::Gray : Colours::Black;
    for (auto* g : {&TxGroup, &RxGroup, &UnitGroup, &AlarmMasks, &PaxelBox, &ClocksBox, &ExtRefBox, &BkwdBox,
                    &AupcBox, &DropChanBox, &InsertChanBox})
        g->FontColor = c;
    // Of the groups, only the drop and insert channel boxes are actually disabled.
    DropChanBox.Enabled = InsertChanBox.Enabled = !locked;
}

void TDetail710::SetEditEnables(bool busy)
{
    // The requested state is kept apart from Locked. TST is judged by it, so test mode can still
    // be changed while the line below locks everything else.
    lockRequested_ = busy;
    // A unit that is neither Remote nor DistantEnd is always locked, whatever busy says.
    Locked = (Remote || DistantEnd) ? busy : true;
    // Any test-mode item past the first also locks the panel.
    if (TST.ItemIndex > 0) Locked = true;
    // Locked must be fully settled before the captions and the table's enables are set from it.
    SetCaptionColours(Locked);
    Params().Enable(*this, false);
    // The reference's ReadOnly is set before the caption loop reads it.
    REF.ReadOnly = Locked;
    REF2.Enabled = !Locked;
    for (auto* m : {&MaskTxAIS, &MaskRxAGC, &MaskBuffer, &MaskRxAIS, &MaskEbNo, &tx_DNI_alarm_box, &rx_DNI_alarm_box})
        m->Enabled = !Locked;
    BtnSendDNI.Enabled = BtnDup.Enabled = BtnDdn.Enabled = BtnIup.Enabled = BtnIdn.Enabled = !Locked;
    // A caption beside a box that cannot be typed into is grey (a refused entry keeps its red).
    const struct {
        // A caption paired with the box whose ReadOnly decides its colour.
        ui::Label& label;
        const ui::Edit& box;
    } beside[] = {{TxFreqLbl, TFQ}, {Label25, RFQ}, {LblTDR, TDR},   {LblRDR, RDR},     {TxPowLevLbl, TPL},
                  {Label36, EBA},   {Label32, RSW}, {LblRBS, RBS},   {LblESA, ESA},     {Label20, REF},
                  {LblCID, CID},    {LblConfAPPc, ConfAPPc}};
    // A red caption keeps its colour only while its box can still be typed into. Otherwise the
    // caption is grey for a read-only box and black for an editable one.
    for (const auto& b : beside)
        if (b.label.FontColor != Colours::Red || b.box.ReadOnly)
            b.label.FontColor = b.box.ReadOnly ? Colours::Gray : Colours::Black;
    // A value that failed its check is still there to be corrected: its caption stays red.
    const HeldConfiguration& held = HeldConfig();
    // The reference is not in the row table, so its failed entry is re-reddened on its own here.
    if (held.Failed(REF) && !REF.ReadOnly) Label20.FontColor = Colours::Red;
    // Runs after the grey/black pass above, so a refused value in an editable box always ends with
    // a red caption.
    for (const auto& r : T::Rows())
        if (r.edit && r.label && held.Failed(this->*r.edit) && !(this->*r.edit).ReadOnly)
            (this->*r.label).FontColor = Colours::Red;
}

// ---- Entries and commands ------------------------------------------------------------------------------------

Entry TDetail710::TplEntry(const Row& row, const std::string& typed) const
{
    // Delegates to NegativeLevelEntry with the row's range, -20 to 0.
    return NegativeLevelEntry(typed, row.min, row.max, row.error);
}

// NumberEntry refuses anything outside 52-176. The check below then refuses the gap between the
// bands. For example, 95.0 passes NumberEntry and is refused here, while 88 and 104 themselves are
// accepted.
Entry TDetail710::FreqEntry(const Row& row, const std::string& typed) const
{
    // Out-of-range values are refused outright, with the row's frequency error.
    Entry e = NumberEntry(typed, false, row.min, row.max, row.decimals, row.fieldWidth, row.commandWidth, 0,
                          OutOfRange::Refuse, "", row.error);
    // The text is parsed again here only to get the value for the band test.
    int errorPos = 0;
    const double v = TextToReal(typed, errorPos);
    // The synthesizer has two bands, 52-88 and 104-176 MHz.
    if (e.ok && v > 88 && v < 104) return {false, {}, {}, row.error, {}};
    // A value inside either band keeps NumberEntry's result.
    return e;
}

// The text sent is padded to 40 characters, and the text shown drops the trailing spaces. The
// entry is always accepted.
Entry TDetail710::CidEntry(const Row&, const std::string& typed) const
{
    // Characters that would end or start a command on the line are dropped.
    const std::string padded = CircuitIdEntry(typed, 40);
    // The text shown is the padded text with its trailing spaces stripped.
    std::string shown = padded;
    while (!shown.empty() && shown.back() == ' ') shown.pop_back();
    return {true, shown, padded, {}, {}};
}

// The range is inclusive, 1-based and width characters long. For example, TFQ covers 1-8 and TDR
// covers 9-17. A row with no position yields an empty string.
std::string TDetail710::ValueAt(const Row& row, const std::string& body)
{
    if (row.position <= 0) return {};
    // Range takes the first and last positions, so the end is position + width - 1.
    return Range(body, row.position, row.position + row.width - 1);
}

// Only the range of the index is checked here, against the row's items, before the wire text is
// looked up.
std::string TDetail710::ChosenWire(ui::ComboBox TDetail710::*list) const
{
    // A list with nothing chosen goes out as its first item.
    const Row& row = T::RowOf(list);
    // The list to read is reached through the member pointer.
    const ui::ComboBox& l = this->*list;
    // An index outside the row's items, including -1, becomes 0.
    const int n = l.ItemIndex >= 0 && l.ItemIndex < static_cast<int>(row.items.size()) ? l.ItemIndex : 0;
    // The wire characters of that item.
    return Params().WireOf(row, n);
}

// Resolution order: the ESC 'x' case first, then an exact item, then the list's Otherwise
// fallback. If none applies, -1 is returned, which leaves the list blank.
int TDetail710::ItemFor(const Row& row, const std::string& body)
{
    // Until an ESC type is set the unit reports "x" for both: the first item of each.
    if ((row.list == &S::TET || row.list == &S::RET) && At(body, T::RowOf(&S::TET).position) == 'x') return 0;
    // The reported characters looked up among the row's items.
    const int n = Params().IndexOf(row, ValueAt(row, body));
    // An exact match wins over any fallback.
    if (n >= 0) return n;
    for (const auto& o : T::Otherwises())
        if (o.list == row.list) return o.item;
    // No match and no fallback.
    return -1;
}

// Gives the item text the unit's characters select, or an empty string when no item applies.
std::string TDetail710::ItemShown(ui::ComboBox TDetail710::*list, const std::string& body)
{
    // The row belonging to this list.
    const Row& row = T::RowOf(list);
    // The item index, resolved as in ItemFor.
    const int n = ItemFor(row, body);
    // A -1 from ItemFor, or an index past the items, gives an empty string.
    if (n < 0 || n >= static_cast<int>(row.items.size())) return {};
    return row.items[static_cast<std::size_t>(n)].text;
}

// The command is built as APP= followed by places 29, 30, 31-33 and 34 end to end. A list part
// comes from the control only for the row that changed, or when the unit holds nothing there.
std::string TDetail710::AppCommand(const Row& row, const std::string& value) const
{
    // One command carries the four AUPC settings: the one changed as the
    // operator set it, the others as the unit holds them. A target typed and
    // not sent, or refused, never goes out with a list's change.
    const auto part = [this, &row](ui::ComboBox TDetail710::*list) {
        // This list's characters as the unit holds them.
        const std::string held = ValueAt(T::RowOf(list), HeldConfig().Text());
        return row.list == list || held.empty() ? ChosenWire(list) : held;
    };
    // The target in places 31-33, as the unit holds it.
    std::string target = ValueAt(T::RowOf(&S::ConfAPPc), HeldConfig().Text());
    // Only a change to the target box itself sends the typed value.
    if (row.edit == &S::ConfAPPc) target = value;
    else if (target.empty()) target = "0.0";
    // The four parts go out in their place order.
    return "APP=" + part(&S::ConfAPPa) + part(&S::ConfAPPb) + target + part(&S::ConfAPPd);
}

// Unlike APP, both volumes come from the lists as they now stand, not from the unit's text.
std::string TDetail710::TvlCommand(const Row&, const std::string&) const
{
    // Both transmit volume lists, in order.
    return "TVL=" + ChosenWire(&S::TVL1) + ChosenWire(&S::TVL2);
}

// Both receive volume lists, in order.
std::string TDetail710::RvlCommand(const Row&, const std::string&) const
{
    return "RVL=" + ChosenWire(&S::RVL1) + ChosenWire(&S::RVL2);
}

// The four transmit backward-alarm lists, taken as chosen.
std::string TDetail710::TbaCommand(const Row&, const std::string&) const
{
    return "TBA=" + ChosenWire(&S::TBA1) + ChosenWire(&S::TBA2) + ChosenWire(&S::TBA3) + ChosenWire(&S::TBA4);
}

// The four receive backward-alarm lists, taken as chosen.
std::string TDetail710::RbaCommand(const Row&, const std::string&) const
{
    return "RBA=" + ChosenWire(&S::RBA1) + ChosenWire(&S::RBA2) + ChosenWire(&S::RBA3) + ChosenWire(&S::RBA4);
}

// Moving into PAXEL or out of it goes out as TFM with the RFM value. Any other framing change goes
// out as RFM.
std::string TDetail710::RfmCommand(const Row& row, const std::string& value) const
{
    // PAXEL framing is one setting for both directions, set through the transmit side.
    const std::string paxel = Params().WireOf(row, PaxelFraming);
    // The held value is checked as well as the new one, so leaving PAXEL is also sent through TFM.
    if (ValueAt(row, HeldConfig().Text()) == paxel || value == paxel) return "TFM=" + value;
    return "RFM=" + value;
}

// Any list other than TDRlist is given the receive items.
std::span<const ListItem> TDetail710::RateItemsOf(const ui::ComboBox& list) const
{
    return &list == &TDRlist ? txRateItems_ : rxRateItems_;
}

// Gives an empty string when nothing valid is chosen. RateListCommand would then send the mnemonic
// and '=' alone.
std::string TDetail710::RateWire(const ui::ComboBox& list) const
{
    const auto items = RateItemsOf(list);
    // The index is checked against the item set FillRateLists gave this list.
    if (list.ItemIndex < 0 || list.ItemIndex >= static_cast<int>(items.size())) return {};
    return items[static_cast<std::size_t>(list.ItemIndex)].wire;
}

// The mnemonic comes from the row, so one callback serves both the TDR and RDR lists.
std::string TDetail710::RateListCommand(const Row& row, const std::string&) const
{
    return std::string(row.mnemonic) + "=" + RateWire(this->*row.list);
}

std::string TDetail710::DniCommand(const Row&, const std::string&) const
{
    return "DNI=" + BuildDniText();
}

// These are the check boxes and their 1-based places. MSK ticks are sent together as the
// six-character mask that starts at 86. The RTE and TTA ticks each go out alone.
std::span<const M710Tables::Tick> M710Tables::Ticks()
{
    static const Tick ticks[] = {
        {&S::MaskTxAIS, "MSK", 86},        {&S::MaskRxAIS, "MSK", 87}, {&S::MaskBuffer, "MSK", 88},
        {&S::MaskRxAGC, "MSK", 90},        {&S::MaskEbNo, "MSK", 91},  {&S::rx_DNI_alarm_box, "RTE", 94},
        {&S::tx_DNI_alarm_box, "TTA", 95},
    };
    return ticks;
}

namespace {
// These are places 86 to 91. For example, MaskRxAGC at 90 sets mask index 4.
constexpr int MaskFrom = 86, MaskWidth = 6; // the mask text; its fourth character is unused
} // namespace

// Builds the mask from the boxes. Each unticked place, including the unused fourth, stays '0'.
std::string TDetail710::MaskText() const
{
    // Every place starts as '0'.
    std::string mask(MaskWidth, '0');
    for (const auto& t : T::Ticks())
        if (std::string(t.mnemonic) == "MSK" && (this->*t.box).Checked)
            mask[static_cast<std::size_t>(t.position - MaskFrom)] = '1';
    // The mask from the boxes, ready to compare with MaskText(body).
    return mask;
}

// Builds the same mask from the unit's text, so AlarmMaskExit can compare like with like.
std::string TDetail710::MaskText(const std::string& body)
{
    // Every place starts as '0'.
    std::string mask(MaskWidth, '0');
    for (const auto& t : T::Ticks())
        if (std::string(t.mnemonic) == "MSK" && At(body, t.position) == '1')
            mask[static_cast<std::size_t>(t.position - MaskFrom)] = '1';
    // The mask as the unit holds it.
    return mask;
}

std::string TDetail710::BuildDniText() const
{
    // Starting from the held text keeps any character this screen does not edit.
    std::string text = HeldConfig().Wire("DNI");
    // A short or missing held text is padded with '0' to the full length.
    text.resize(T::DniLength, '0');
    // Columns past a grid's ColCount keep their held characters.
    for (int c = 0; c < T::DniChannels; ++c) {
        // Drop timeslots come from row 1 of the drop grid.
        if (c < GridDrop.ColCount)
            text[static_cast<std::size_t>(T::DropFrom - 1 + c)] = T::TimeslotChar(GridDrop.Cells[c][1]);
        // Insert timeslots come from row 1 of the insert grid.
        if (c < GridInsert.ColCount)
            text[static_cast<std::size_t>(T::InsertFrom - 1 + c)] = T::TimeslotChar(GridInsert.Cells[c][1]);
    }
    // A list with nothing chosen keeps what the unit holds.
    for (const auto& p : T::DniPlaces()) {
        // Only a one-character wire is written, so a list whose lookup gives anything else leaves
        // its place as held.
        const std::string wire = Params().WireOf(T::RowOf(p.list), (this->*p.list).ItemIndex);
        // The character is written at its DniPlaces position.
        if (wire.size() == 1) text[static_cast<std::size_t>(p.position - 1)] = wire[0];
    }
    return text;
}

// Clears the entered box, so a later leave event from an edit not entered again does nothing. For
// LRS, it records whether item 0 was showing on entry, which EditAccepted reads as WasLocal.
void TDetail710::EnterAnyList(ui::ComboBox& list)
{
    // No box is entered while a list has the focus.
    enteredEdit_ = nullptr;
    // The prompt for any list.
    Instruction.Caption = "Choose from the selection provided";
    // Item 0 on entry counts as WasLocal.
    if (&list == &LRS) WasLocal = list.ItemIndex == 0;
}

// Marks the box that LeaveRowBox will act on. Leaving any other box is ignored.
void TDetail710::EnterAnyEdit(ui::Edit& box)
{
    // The box being entered.
    enteredEdit_ = &box;
}

// ---- Leaving a box, choosing in a list -----------------------------------------------------------------------

void TDetail710::LeaveRowBox(ui::Edit& box, const Row& row, const std::function<void()>& exit)
{
    // Nothing is taken unless the unit is Remote or DistantEnd, and only from the box that was
    // entered.
    if ((!Remote && !DistantEnd) || enteredEdit_ != &box) return;
    // A read-only box sends nothing.
    if (box.ReadOnly) {
        // Nothing is taken from a locked box: a text the unit does not hold
        // is painted back (with the reason when a change is under way).
        if (box.Text != HeldField(row) && !HeldConfig().Failed(box) && TakesChange()) ShowHeld();
        // The read-only box ends here.
        return;
    }
    // No new change is taken while another is under way.
    if (!TakesChange()) return;
    // The text is kept before exit() runs, since exit() may rewrite the box.
    const std::string typed = box.Text;
    // Cleared first, so a non-empty PendingCommand after exit() means exit() armed a change.
    PendingCommand.clear();
    // The entry is weighed against what the unit holds, not against the box's
    // text on entering (a refused entry, or nothing for a box entered locked):
    // the same value is not sent again, and the record's old value is the unit's.
    SavedText = HeldField(row);
    // The leave action runs here. A non-empty PendingCommand afterwards means it armed a change.
    exit();
    // An armed change: the failure mark and hint are cleared below.
    if (!PendingCommand.empty()) {
        // Any failure mark and hint are cleared before the panel locks.
        CorrectEntry(box);
        // The panel is locked from the send to the end of the re-read; a distant
        // unit's is locked by the Yes.
        if (!DistantEnd) SetEditEnables(true);
        // The change is armed and the box is done.
        return;
    }
    // The typed text is checked again, through the row's rules, to tell a refused entry apart from
    // one that simply matched the unit.
    const bool refused = !Params().Read(*this, row, typed).ok;
    // The text is marked failed only when the box still shows what was typed.
    if (refused && box.Text == typed) {
        // The held value becomes the hint's text.
        std::string held = HeldField(row);
        // Spaces are removed from numeric fields, so the hint reads as the held digits followed by
        // the row's unit.
        if (row.kind != ParamKind::Text) held.erase(std::remove(held.begin(), held.end(), ' '), held.end());
        // The hint names the value the unit holds.
        FailEntry(box, held + row.unit);
    } else if (HeldConfig().Failed(box)) {
        // Set by whichever parse suits the row's kind below.
        int errorPos = 0;
        // Whole rows are parsed as whole numbers, all others as reals, only to see whether the
        // text was a number at all.
        if (row.kind == ParamKind::Whole) TextToWhole(typed, errorPos);
        else TextToReal(typed, errorPos);
        // The same refused value typed another way stays to be corrected.
        if (refused && errorPos == 0) return;
        // Text that was no number gave way to the refused entry it replaced:
        // the box shows the unit's value again.
        if (refused) box.Text = HeldField(row);
        // The box now agrees with the unit, so its failure is cleared.
        CorrectEntry(box);
    }
}

// Handles a choice made in a list. It updates the dependent state, locks the panel, describes the
// change and arms a command.
void TDetail710::ChangeRowList(ui::ComboBox& list, const Row& row)
{
    // A list cleared to no choice sends nothing.
    if (list.ItemIndex < 0) return;
    // Nothing is sent while another change is in hand.
    if (!TakesChange()) return;
    // Remote is set before SetEditEnables, so the lock is worked out for the new mode.
    if (&list == &LRS) Remote = LRS.ItemIndex == 1;
    // A rate chosen from the list is shown in the box as the unit will report it.
    if (&list == &TDRlist) TDR.Text = Params().FieldOf(T::RowOf(&S::TDR), RateWire(TDRlist));
    // The same for the receive rate box.
    if (&list == &RDRlist) RDR.Text = Params().FieldOf(T::RowOf(&S::RDR), RateWire(RDRlist));
    // The panel is locked from here until the change is answered.
    SetEditEnables(true);
    // The wire characters of the chosen item.
    const std::string wire = Params().WireOf(row, list.ItemIndex);
    // Rows with a shown callback describe several lists at once.
    const std::string shown = row.shown ? (this->*row.shown)() : list.Text();
    // Rows with no confirm text (LRS, LNB, EFM) give an empty confirm.
    const std::string confirm = row.confirm ? row.confirm + shown : std::string();
    // Without a command callback, the command is the mnemonic, '=' and the item's wire characters.
    const std::string command = row.command ? (this->*row.command)(row, wire) : std::string(row.mnemonic) + "=" + wire;
    // The change record gets the unit's value and the value being sent.
    DescribeChange(Params().Words(*this, row, HeldShown(row), SentWords(row, command)));
    // The command is armed, with the row's re-read step, its confirm text and its warn flag.
    ArmEdit(command, row.reread, confirm, row.warn);
}

namespace {
// Settings whose command carries several lists: each list's item, in order.
const char* const ListsTogether[] = {"TVL", "RVL", "TBA", "RBA"};
} // namespace

// Describes the unit's current value in the words the change record uses. Each setting that is not
// in the configuration text has its own branch below.
std::string TDetail710::HeldShown(const Row& row) const
{
    // The unit's configuration that each branch reads.
    const HeldConfiguration& held = HeldConfig();
    // The row's mnemonic, for matching against the groups below.
    const std::string m = row.mnemonic;
    // Grouped settings are joined in table order. For example, TVL gives its two volumes' texts
    // separated by a comma.
    for (const char* together : ListsTogether) {
        // Only grouped mnemonics take this branch.
        if (m != together) continue;
        // The joined texts of the group's lists.
        std::string words;
        for (const auto& r : T::Rows())
            if (m == r.mnemonic) words += (words.empty() ? "" : ",") + ItemShown(r.list, held.Text());
        // Blanks are trimmed from the joined texts.
        return TrimBlanks(words);
    }
    // An edit row shows its box text as the unit holds it.
    if (row.edit) return TrimBlanks(HeldField(row));
    if (row.list == &S::DNIloop) return held.Wire("DNI");
    if (row.list == &S::DTY || row.list == &S::ITY) return TrimBlanks(DniItemShown(row.list, held.Wire("DNI")));
    // The rate lists are described by their boxes' held values.
    if (row.list == &S::TDRlist) return TrimBlanks(HeldField(T::RowOf(&S::TDR)));
    // The same for the receive rate.
    if (row.list == &S::RDRlist) return TrimBlanks(HeldField(T::RowOf(&S::RDR)));
    // These values come from their own records. Only the first character selects the item.
    if (row.list == &S::LNB || row.list == &S::LRS) {
        // Only the first character of the held value is used.
        const std::string wire = held.Wire(m).substr(0, 1);
        // An empty value gives -1.
        const int n = wire.empty() ? -1 : Params().IndexOf(row, wire);
        // An index out of range gives an empty string.
        return n >= 0 && n < static_cast<int>(row.items.size()) ? TrimBlanks(row.items[static_cast<std::size_t>(n)].text)
                                                                 : std::string();
    }
    // Any other list that has a position is read from the configuration text.
    if (row.list && row.position > 0) return TrimBlanks(ItemShown(row.list, held.Text()));
    // Anything left has no held description.
    return {};
}

// Gives the held description for a mnemonic rather than for a row.
std::string TDetail710::HeldShown(const std::string& mnemonic) const
{
    // A setting edited in a box and chosen from lists (the AUPC target, a data
    // rate) is named by its box.
    const Row* first = nullptr;
    // Every row is scanned in table order.
    for (const auto& r : T::Rows()) {
        // Rows with other mnemonics are skipped.
        if (mnemonic != r.mnemonic) continue;
        // The edit row's description is used.
        if (r.edit) return HeldShown(r);
        // Remembered for when no edit row exists.
        if (!first) first = &r;
    }
    // An unknown mnemonic gives an empty string.
    return first ? HeldShown(*first) : std::string();
}

// Describes the new value from the controls as they now stand, in the same form HeldShown uses for
// the old one.
std::string TDetail710::SentWords(const Row& row, const std::string& command) const
{
    // The row's mnemonic, for matching the groups below.
    const std::string m = row.mnemonic;
    // Grouped settings join every list's text.
    for (const char* together : ListsTogether) {
        // Only grouped mnemonics take this branch.
        if (m != together) continue;
        // The texts of the lists, as chosen now.
        std::string words;
        for (const auto& r : T::Rows())
            if (m == r.mnemonic) words += (words.empty() ? "" : ",") + (this->*r.list).Text();
        return TrimBlanks(words);
    }
    // The D+I text goes out whole.
    if (row.list == &S::DNIloop) return command.substr(command.find('=') + 1);
    // A row's shown callback wins over the list's own text.
    return TrimBlanks(row.shown ? (this->*row.shown)() : (this->*row.list).Text());
}

// The refused text is recorded for the box, and the hint names what the unit holds instead.
void TDetail710::FailEntry(ui::Edit& box, const std::string& held)
{
    // The refused text is kept against the box.
    HeldConfig().Fail(box, box.Text);
    // The hint names the unit's value.
    box.Hint = "the unit holds " + held;
}

// Clears the box's failure record and its hint together.
void TDetail710::CorrectEntry(ui::Edit& box)
{
    // The failure record is dropped.
    HeldConfig().Corrected(box);
    // The hint is cleared.
    box.Hint.clear();
}

// Clears every failure record, and the hints of every edit row and of the reference, which has no
// row.
void TDetail710::ForgetFailedEntries()
{
    // Every failure record is dropped.
    HeldConfig().ForgetFailed();
    for (const auto& r : T::Rows())
        if (r.edit) (this->*r.edit).Hint.clear();
    // The reference's hint, cleared separately because it has no row.
    REF.Hint.clear();
}

void TDetail710::SendChange(const std::string& command, const std::string& description, bool lock,
                            const std::string& held)
{
    // The entered box is cleared so its later leave event does nothing.
    enteredEdit_ = nullptr;
    // A distant unit's panel is locked by the Yes.
    if (lock && !DistantEnd) SetEditEnables(true);
    // Only the old value is filled in for these changes.
    ChangeRecord words;
    words.from = held;
    // The change record shows only the unit's old value.
    DescribeChange(words);
    // Each of these changes is followed by ConfigIdle and always warns.
    ArmEdit(command, ConfigIdle, description, true);
}

void TDetail710::AlarmMaskEnter()
{
    // The prompt for the alarm masks.
    Instruction.Caption = "Check boxes of desired alarms to be masked";
}

// Leaving the mask boxes sends one MSK command only when the whole mask differs from the one the
// unit holds.
void TDetail710::AlarmMaskExit()
{
    // A locked panel takes no mask.
    if (Locked) {
        // The unit's ticks are shown again.
        ShowHeld();
        // The locked panel ends here.
        return;
    }
    // Nothing is sent while another change is under way.
    if (!TakesChange()) return;
    // The mask from the boxes.
    const std::string mask = MaskText();
    // The mask the unit holds.
    const std::string held = MaskText(HeldConfig().Text());
    // An unchanged mask sends nothing.
    if (mask == held) return;
    // The held mask is the record's old value.
    SendChange("MSK=" + mask, "alarms masks", false, held);
}

// Sends this box's own mnemonic with "1" or "0" when the tick differs from the unit's character.
void TDetail710::AlarmBoxExit(ui::CheckBox& box, const char* description)
{
    // A locked panel paints the unit's tick back.
    if (Locked) {
        // The unit's ticks are shown again.
        ShowHeld();
        // The locked panel ends here.
        return;
    }
    // Nothing is sent while another change is under way.
    if (!TakesChange()) return;
    // The configuration text the unit holds.
    const std::string& body = HeldConfig().Text();
    // Each box appears once in Ticks, so at most one command is sent.
    for (const auto& t : T::Ticks()) {
        // Other boxes are skipped.
        if (&(this->*t.box) != &box) continue;
        // A tick that matches the unit sends nothing.
        if (box.Checked == (At(body, t.position) == '1')) return;
        // The held character is the record's old value.
        SendChange(std::string(t.mnemonic) + "=" + (box.Checked ? "1" : "0"), description, false,
                   Mid(body, t.position, 1));
    }
}

// The drop alarm box.
void TDetail710::tx_DNI_alarm_boxExit() { AlarmBoxExit(tx_DNI_alarm_box, "Drop alarm mask"); }

// The insert alarm box.
void TDetail710::rx_DNI_alarm_boxExit() { AlarmBoxExit(rx_DNI_alarm_box, "Insert alarm mask"); }

void TDetail710::BtnSendDNIclick()
{
    // A locked panel takes no D+I map: the grids show the unit's again.
    if (Locked) {
        // The grids show the unit's values again.
        ShowHeld();
        // The locked panel ends here.
        return;
    }
    // Nothing is sent while another change is under way.
    if (!TakesChange()) return;
    SendChange("DNI=" + BuildDniText(), "D+I configuration", false, HeldConfig().Wire("DNI"));
}

namespace {
// The reference as the record of changes names it: "10.000 MHz, Unbalanced".
std::string RefWords(const std::string& ref)
{
    // Gives an empty string when the held frequency cannot be read.
    bool ok = false;
    // The frequency part of the reference.
    const double mhz = ReadNumber(RefFrequency(ref), ok);
    // An unreadable frequency gives no words.
    if (!ok) return {};
    // The type letter is turned into the reference type's item text.
    return TrimBlanks(RealToField(9, 3, mhz) + " MHz," + T::TextOf(T::RefTypes, RefType(ref)));
}
} // namespace

// Handling order: an unchanged value and type only tidies the box; a bad or out-of-range number is
// refused; otherwise the formatted value goes out with the chosen type.
void TDetail710::REFexit()
{
    // A panel locked (a change under way, the unit in local mode) takes no
    // reference: the controls show the unit's again, as the choice could have
    // landed while the lock came on.
    if (Locked || (!Remote && !DistantEnd)) {
        // The unit's reference is shown again.
        ShowHeld();
        // The locked or local panel ends here.
        return;
    }
    // Nothing is sent while another change is under way.
    if (!TakesChange()) return;
    // The unit's reference: nine frequency characters, then its type letter.
    const std::string heldRef = HeldConfig().Wire("REF");
    // The held frequency, used to restore the box and to compare.
    const std::string heldValue = RefFrequency(heldRef);
    // Both start false and are set by ReadNumber.
    bool okTyped = false, okHeld = false;
    // The frequency in the box.
    const double typed = ReadNumber(REF.Text, okTyped);
    // The frequency the unit holds.
    const double held = ReadNumber(heldValue, okHeld);
    // Compares the type list's index with the held type letter's index.
    const bool sameType = REF2.ItemIndex == T::IndexOf(T::RefTypes, RefType(heldRef));
    // The same frequency typed differently, with the same type, sends nothing. The box takes the
    // unit's form again.
    if (okTyped && okHeld && typed == held && sameType) {
        // The unit's form of the frequency is restored.
        REF.Text = heldValue;
        // The failure record is cleared.
        CorrectEntry(REF);
        // An unchanged value and type end here.
        return;
    }
    // Only 2.4-20 MHz is accepted.
    if (!okTyped || typed < 2.4 || typed > 20) {
        // Only text that is no number is replaced by the unit's frequency.
        if (!okTyped) REF.Text = heldValue;
        // The caption turns red.
        Label20.FontColor = Colours::Red;
        // The error is shown on the message line.
        SetMessageLine("ERROR: Bad value. Please correct it", Colours::Red);
        // Text that is no number gives way to the unit's value, even over a refused entry.
        if (okTyped) FailEntry(REF, heldValue + " MHz");
        else CorrectEntry(REF);
        // A refused entry ends here.
        return;
    }
    // The value is good, so any earlier failure is cleared.
    CorrectEntry(REF);
    // The caption goes back to black.
    Label20.FontColor = Colours::Black;
    // The message line is cleared.
    SetMessageLine("", Colours::Black);
    // The box is rewritten as nine characters with three decimals, the form the description below
    // uses.
    REF.Text = RealToField(9, 3, typed);
    // Filled by RealToCommandText below.
    std::string value;
    // Turns the formatted text into the command's value.
    RealToCommandText(REF.Text, 9, 3, value);
    // With no type chosen, the first reference type is sent.
    const std::size_t type = REF2.ItemIndex >= 0 && REF2.ItemIndex < static_cast<int>(T::RefTypes.size())
                                 ? static_cast<std::size_t>(REF2.ItemIndex)
                                 : 0;
    // The new value and type, with the unit's old reference in words.
    SendChange("REF=" + value + T::RefTypes[type].wire, "Ext REF to" + REF.Text + " MHz," + REF2.Text(), true,
               RefWords(heldRef));
}

// With no refused frequency in the box, REFexit sends the type together with whatever frequency is
// shown.
void TDetail710::RefTypeChange()
{
    // Without a failed entry, REFexit handles the change.
    if (!HeldConfig().Failed(REF)) {
        // The type goes out with the typed frequency.
        REFexit();
        // Nothing more is done here.
        return;
    }
    // The box holds a refused frequency: the type goes out with the frequency
    // the unit holds, and the box keeps its entry to be corrected.
    if (Locked || (!Remote && !DistantEnd)) {
        // The unit's reference is shown again.
        ShowHeld();
        // The locked or local panel ends here.
        return;
    }
    // Nothing is sent while another change is under way.
    if (!TakesChange()) return;
    // With no type chosen, nothing is sent.
    if (REF2.ItemIndex < 0 || REF2.ItemIndex >= static_cast<int>(T::RefTypes.size())) return;
    // The wire letter of the chosen type.
    const std::string type = T::RefTypes[static_cast<std::size_t>(REF2.ItemIndex)].wire;
    // The unit's reference.
    const std::string heldRef = HeldConfig().Wire("REF");
    // The same type as held sends nothing.
    if (type == RefType(heldRef)) return;
    // Filled by RealToCommandText below.
    std::string value;
    // The held frequency goes out, not the refused one in the box.
    RealToCommandText(RefFrequency(heldRef), 9, 3, value);
    // A held frequency that gives no command text sends nothing.
    if (value.empty()) return;
    // Set by ReadNumber, but not tested here.
    bool ok = false;
    // The held frequency, formatted for the description.
    const std::string shown = RealToField(9, 3, ReadNumber(value, ok));
    // The held frequency with the new type, with the unit's old reference in words.
    SendChange("REF=" + value + type, "Ext REF to" + shown + " MHz," + REF2.Text(), true, RefWords(heldRef));
}

// Steps the timeslot in the selected column by one, within 1-24, or within 1-31 for type items 2
// and up. Zero shows as "na".
void TDetail710::StepTimeslot(ui::Grid& grid, const ui::ComboBox& type, int by)
{
    // A timeslot is not stepped while the panel is locked or another change is
    // under way: the map it would start could not be sent, and would stay on show.
    if (Locked || !TakesChange()) return;
    // A column must be selected, and row 1 must exist.
    if (grid.Col < 0 || grid.Col >= grid.ColCount || grid.RowCount < 2) return;
    // The timeslot cell is in row 1 of the selected column.
    std::string& cell = grid.Cell(grid.Col, 1);
    // Type items 2 and up allow 31 slots.
    const bool e1 = type.ItemIndex >= 2;
    // Type item 3 skips slot 16.
    const bool cas = type.ItemIndex == 3;
    // The highest slot for this type.
    const int top = e1 ? 31 : 24;
    // "na" or an empty cell counts as 0, so stepping up from it gives 1.
    int n = cell == "na" || cell.empty() ? 0 : TextToInteger(cell);
    if (by > 0) {
        // A slot at the top stays there.
        if (n >= top) return;
        ++n;
        // With item 3, stepping up from 15 gives 17.
        if (cas && n == 16) n = 17;
        // Stepping above the top leaves the cell unchanged.
        if (n > top) return;
    } else {
        // "na" cannot be stepped down.
        if (cell == "na" || cell.empty()) return;
        --n;
        // With item 3, stepping down from 17 gives 15.
        if (cas && n == 16) n = 15;
    }
    // Stepping down from 1 gives "na".
    cell = n <= 0 ? "na" : std::to_string(n);
}

// ---- Steps -------------------------------------------------------------------------------------------------------

std::span<const CommandStep<TDetail710>> M710Tables::ConfigReads()
{
    // The configuration reads go CID (1), REF (3), LRS (5), then DNI (7) when DandI is set, then
    // MGC (9), DRL (13) and action step 90. A change to EFM starts at ESA (105), which leads to
    // 99. OnCfgLRS picks 7 or 9, while NoCfgLRS and NoCfgDNI jump to 91.
    static const CommandStep<S> rows[] = {
        {1, "CID?", Go::To(3), Go::To(3), &S::OnCfgCID},
        {3, "REF?", Go::To(5), Go::To(5), &S::OnCfgREF},
        {5, "LRS?", Go::Default(), Go::Default(), &S::OnCfgLRS, &S::NoCfgLRS},
        {7, "DNI?", Go::To(9), Go::Default(), &S::OnCfgDNI, &S::NoCfgDNI},
        {9, "MGC?", Go::To(13), Go::To(13), &S::OnMGC, &S::NoMGC},
        {13, "DRL?", Go::To(90), Go::To(90), &S::OnDRL},
        {105, "ESA?", Go::To(99), Go::To(99), &S::OnESA, &S::NoESA},
    };
    return rows;
}

std::span<const ActionStep<TDetail710>> M710Tables::ConfigActions()
{
    // Step 90 opens the panel after a full read, 91 gives the advice, and 99 ends a change's
    // re-read.
    static const ActionStep<S> rows[] = {
        {90, &S::Step90}, {91, &S::Step91}, {99, &S::Step99}, {100, &S::Step100},
    };
    return rows;
}

void TDetail710::ClearConfiguration()
{
    // Each row's box is emptied and each list is set to no choice, so nothing from before shows
    // while the reads run.
    for (const auto& r : T::Rows()) {
        if (r.edit) {
            (this->*r.edit).Text.clear();
            (this->*r.edit).Color = Colours::White;
        }
        // No item is chosen while the read runs.
        if (r.list) (this->*r.list).ItemIndex = -1;
    }
    // The reference has no row, so it is cleared on its own.
    REF.Text.clear();
    // Its background goes back to white.
    REF.Color = Colours::White;
    // No type is chosen.
    REF2.ItemIndex = -1;
    // Every mask and alarm box is unticked.
    for (auto* m : {&MaskTxAIS, &MaskRxAGC, &MaskBuffer, &MaskRxAIS, &MaskEbNo, &tx_DNI_alarm_box, &rx_DNI_alarm_box})
        m->Checked = false;
}

// Forgets the held values and clears the controls before the view is shown. It locks the panel and
// starts the reads at step 1.
void TDetail710::ConfigEntry()
{
    // The held configuration is forgotten first.
    HeldConfig().ForgetHeld();
    // The controls are then emptied.
    ClearConfiguration();
    // Only the configuration view is shown.
    ShowView(false, true, false, false);
    // All four view buttons are enabled.
    EnableViewButtons(true, true, true, true);
    // Any earlier read failure is forgotten.
    ConfigReadFailed = false;
    // No change is armed.
    PendingCommand.clear();
    // The panel stays locked until step 90 or 99.
    SetEditEnables(true);
    // The prompt is cleared.
    Instruction.Caption.clear();
    // The configuration reads begin at CID.
    Step = 1;
}

// A change in hand is served first, then any action step, then the next query.
void TDetail710::ConfigSteps()
{
    // An exchange in hand handles this tick.
    if (RunEditExchange()) return;
    // An action step handles this tick.
    if (RunActionStep<TDetail710>(*this, T::ConfigActions())) return;
    // Otherwise the query of the current step runs.
    RunCommandStep<TDetail710>(*this, T::ConfigReads());
}

// The Circuit ID is characters 2-41 of the reply, all 40 of them.
Go TDetail710::OnCfgCID(const std::string& r)
{
    // The 40 characters are kept as the unit's CID.
    HeldConfig().HoldValue("CID", Range(r, 2, 41));
    // The panel shows the new CID.
    ShowHeld();
    // The step's usual next step follows.
    return Go::Default();
}

// Ten characters: the nine of the frequency, then the type letter.
Go TDetail710::OnCfgREF(const std::string& r)
{
    // The box shows the frequency as the unit writes it.
    HeldConfig().HoldValue("REF", Range(r, 2, 11));
    // The panel shows the new reference.
    ShowHeld();
    // The step's usual next step follows.
    return Go::Default();
}

// The mode before this reply becomes WasLocal. EditAccepted re-reads everything when the unit has
// just become Remote.
Go TDetail710::OnCfgLRS(const std::string& r)
{
    // The mode from before this reply.
    WasLocal = !Remote;
    // A '1' at character 2 means Remote.
    Remote = At(r, 2) == '1';
    // The mode is recorded only when the reply has a character there.
    if (At(r, 2)) HeldConfig().HoldValue("LRS", std::string(1, At(r, 2)));
    // The panel shows the mode.
    ShowHeld();
    // DNI is asked only of a unit with drop and insert.
    return Go::To(DandI ? 7 : 9);
}

// Without an answer, the unit is treated as local and locked. The remaining queries are skipped by
// going to 91.
Go TDetail710::NoCfgLRS(const std::string&)
{
    // The unit is taken as local.
    Remote = false;
    // The panel is locked.
    SetEditEnables(true);
    // The remaining queries are skipped.
    return Go::To(91);
}

Go TDetail710::OnCfgDNI(const std::string& r)
{
    HeldConfig().HoldValue("DNI", Mid(r, 2, T::DniLength));
    ShowHeld();
    // The step's usual next step follows.
    return Go::Default();
}

// Handled as for LRS: the unit is taken as local and locked, and step 91 follows.
Go TDetail710::NoCfgDNI(const std::string&)
{
    // The unit is taken as local.
    Remote = false;
    // The panel is locked.
    SetEditEnables(true);
    // The remaining queries are skipped.
    return Go::To(91);
}

// Up to 120 characters from the second form the configuration text that every row position counts
// within.
Go TDetail710::OnMGC(const std::string& r)
{
    // The configuration text is replaced with this reply's.
    HeldConfig().HoldText(Mid(r, 2, 120));
    // The read succeeded.
    ConfigReadFailed = false;
    // The panel is filled from the new text.
    ShowHeld();
    // The step's usual next step follows.
    return Go::Default();
}

Go TDetail710::NoMGC(const std::string&)
{
    // A configuration that could not be read stays locked, and says so.
    ConfigReadFailed = true;
    // The problem is reported in the prompt.
    Instruction.Caption = "problem reading MGC...";
    // The panel is locked.
    SetEditEnables(true);
    // The step's usual next step follows.
    return Go::Default();
}

Go TDetail710::OnDRL(const std::string& r)
{
    // These hold transmit max, transmit min, receive max and receive min.
    double v[4];
    // The four nine-character fields start at characters 2, 11, 20 and 29.
    for (int i = 0; i < 4; ++i) {
        // Set by ReadNumber.
        bool ok = false;
        // The field for this limit.
        v[i] = ReadNumber(Mid(r, 2 + 9 * i, 9), ok);
        // One unreadable field leaves all four limits as they were, since nothing is stored until
        // every field has parsed.
        if (!ok) return Go::Default();
    }
    // The transmit maximum.
    TxMaxRate = v[0];
    // The transmit minimum.
    TxMinRate = v[1];
    // The receive maximum.
    RxMaxRate = v[2];
    // The receive minimum.
    RxMinRate = v[3];
    // The step's usual next step follows.
    return Go::Default();
}

Go TDetail710::OnESA(const std::string& r)
{
    // The four address characters are merged into the configuration text, as an ESA command would
    // write them.
    HeldConfig().HoldText(HeldConfig().WithCommand("ESA=" + Mid(r, 2, 4)).text);
    // The panel is filled from the merged text.
    ShowHeld();
    // The box shows the address as a whole number after one space. For example, "0120" becomes "
    // 120".
    ESA.Text = " " + std::to_string(TextToInteger(Mid(r, 2, 4)));
    // The step's usual next step follows.
    return Go::Default();
}

Go TDetail710::NoESA(const std::string& r)
{
    // Only a reply whose first character is 'T' stops the reads. Any other reply takes the usual
    // next step.
    if (At(r, 1) != 'T') return Go::Default();
    // The failure is reported in the prompt.
    Instruction.Caption = "No comms with modem. Config data not avail.";
    // The panel is locked.
    SetEditEnables(true);
    // The reads stop at idle.
    return Go::Direct(ConfigIdle);
}

void TDetail710::Step90()
{
    // A failed read leaves the panel locked.
    if (!ConfigReadFailed) SetEditEnables(false);
    // The advice step follows.
    Step = 91;
}

void TDetail710::Step91()
{
    // No advice is given after a failed read.
    if (!ConfigReadFailed) PanelAdvice();
    // The screen is idle again.
    Step = ConfigIdle;
}

void TDetail710::Step99()
{
    // The state is named after the change.
    StateName = "SETCONFIG";
    // A failed read leaves the panel as it is.
    if (!ConfigReadFailed) {
        // The advice is shown.
        PanelAdvice();
        // The panel is opened.
        SetEditEnables(false);
    }
    // The screen is idle again.
    Step = ConfigIdle;
}

void TDetail710::PanelAdvice()
{
    // Nothing is said while the panel is hidden.
    if (!ConfigPanel.Visible) return;
    // The usual prompt.
    Instruction.Caption = "Click on a box to change the configuration parameters";
    // Test item 3 adds a warning but leaves the prompt.
    if (TST.ItemIndex == 3)
        SetMessageLine("IF loopback. Need NORMAL operation to change configuration", Colours::Yellow);
    // Local mode wins over the prompt, so it is shown last.
    if (!Remote && !DistantEnd) {
        // No prompt is shown in local mode.
        Instruction.Caption.clear();
        // The warning is shown.
        SetMessageLine("Unit is in LOCAL mode. Need REMOTE to change configuration", Colours::Yellow);
    }
}

// Maps a mnemonic to the read step that reads it again. DNI is read only with DandI. Anything else
// starts at the configuration text (9).
int TDetail710::ReReadStepFor(const std::string& mnemonic) const
{
    // CID is read again from step 1.
    if (mnemonic == "CID") return 1;
    // LRS is read again from step 5.
    if (mnemonic == "LRS") return 5;
    if ((mnemonic == "DTY" || mnemonic == "ITY" || mnemonic == "DNI") && DandI) return 7;
    // Anything else is read again from the configuration text.
    return 9;
}

void TDetail710::EditAccepted()
{
    // The engine has written the change where the unit reports it; what else it moves.
    HeldConfiguration& held = HeldConfig();
    // From all the unit holds: a drop or insert type moves one character of
    // the D+I text, and the rest of it stays the unit's.
    HeldConfiguration::Values moved = held.ShownValues(false);
    // The edits of this change are applied to the values.
    Reported(moved, PendingCommand);
    // The updated configuration text is kept.
    held.HoldText(std::move(moved.text));
    if (const auto dni = moved.values.find("DNI"); dni != moved.values.end()) held.HoldValue("DNI", dni->second);
    // The mnemonic of the change just accepted.
    const std::string& m = LastMnemonic;
    // The reference box shows the frequency as the unit writes it, and no re-read follows.
    if (m == "REF" && !held.Failed(REF)) REF.Text = RefFrequency(held.Wire("REF"));
    // Later assignments take precedence. For example, TFT gives 9. An accepted LRS that leaves the
    // unit local gives 5, whatever else was chosen.
    int next = 99;
    // An EFM change reads the slave address again.
    if (m == "EFM") next = 105;
    // The settings in ReReadAll read the configuration text again.
    for (const char* r : ReReadAll)
        if (m == r) next = 9;
    if ((m == "DTY" || m == "ITY") && DandI) next = 7;
    // Only a unit with drop and insert answers "DNI?".
    if ((m == "TDR" || m == "RDR") && DandI) next = 7;
    // A unit that has just become Remote is read again in full.
    if (WasLocal && Remote) next = 9;
    // A unit that is not Remote is read again from its mode.
    if (!Remote) next = 5;
    // The chosen step runs next.
    Step = next;
}

void TDetail710::RestoreSaved(const std::string& mnemonic)
{
    // A local/remote choice not sent leaves the unit as it reported itself.
    const std::string lrs = HeldConfig().Wire("LRS");
    // A held '0' means local. Any other character means Remote.
    if (mnemonic == "LRS" && !lrs.empty()) Remote = lrs[0] != '0';
    // The unit's values are painted back.
    ShowHeld();
    // The panel is opened again.
    SetEditEnables(false);
}

void TDetail710::DeclareSettings()
{
    // Each setting's place in the configuration text: where its controls'
    // characters stand, end to end (the AUPC's four, the volumes' two, the masks).
    std::map<std::string, std::pair<int, int>> places; // from, to
    // Widens a mnemonic's place to cover one more field.
    const auto span = [&places](const std::string& m, int position, int width) {
        // Created at zero on first use.
        auto& [from, to] = places[m];
        // A zero start means the place has just been created.
        if (from == 0 || position < from) from = position;
        // The end moves out to cover this field.
        to = std::max(to, position + width - 1);
    };
    // For example, APP's fields at 29, 30, 31-33 and 34 merge to 29-34, and TVL's merge to
    // 105-108. Rows without a position add nothing.
    for (const auto& r : T::Rows())
        if (r.position > 0) span(r.mnemonic, r.position, r.width);
    // Every tick mark is added as well.
    for (const auto& t : T::Ticks()) {
        // MSK ticks share one place.
        const bool mask = std::string(t.mnemonic) == "MSK";
        // Every MSK tick claims the whole six-character mask, 86-91.
        span(t.mnemonic, mask ? MaskFrom : t.position, mask ? MaskWidth : 1);
    }
    // The held configuration to declare into.
    HeldConfiguration& held = HeldConfig();
    // The width is inclusive, so 29-34 gives 6.
    for (const auto& [m, p] : places) held.DeclarePlace(m, p.first, p.second - p.first + 1);
    // Read by queries of their own; the LNB power by none: what the unit took from here.
    for (const char* m : {"CID", "REF", "LRS", "LNB", "DNI"}) held.DeclareValue(m);
    // A value that does not fill its place exactly is left to the re-read.
    held.SetFit([](const std::string&, const std::string& value, int width) {
        // The returned blank is one character longer than the place, so it cannot stand for a
        // value of that width.
        return static_cast<int>(value.size()) == width ? value : std::string(static_cast<std::size_t>(width) + 1, ' ');
    });
    // The record's words for a setting come from HeldShown.
    held.SetDisplay([this](const std::string& m, const std::string&) { return HeldShown(m); });
}

void TDetail710::Reported(HeldConfiguration::Values& v, const std::string& command)
{
    // The three-letter mnemonic at the start of the command.
    const std::string m = Mid(command, 1, 3);
    if (m == "DTY" || m == "ITY") {
        std::string& dni = v.values["DNI"];
        // The text is padded with '0' to its full length.
        dni.resize(T::DniLength, '0');
        // The character after '=' (command character 5) is written at the type's place, for
        // example DTY at 25.
        for (const auto& p : T::DniPlaces())
            if (m == T::RowOf(p.list).mnemonic) dni[static_cast<std::size_t>(p.position - 1)] = At(command, 5);
    }
    // Until an ESC type is set the unit reports "x" for both types, shown as
    // their first items; once it takes one, the other holds what was shown.
    if (m == "TET" || m == "RET")
        for (auto list : {&S::TET, &S::RET}) {
            // The row of this ESC list.
            const Row& r = T::RowOf(list);
            // The first item's first wire character replaces 'x'.
            if (At(v.text, r.position) == 'x') v.text[static_cast<std::size_t>(r.position - 1)] = r.items[0].wire[0];
        }
}

void TDetail710::ShowHeld()
{
    // The change not yet answered is shown as sent.
    const bool inFlight = ConfirmPending || Step == ChangeSend || Step == ChangeReply || StepRequest == ChangeSend;
    // The held values, with any change in hand as requested.
    HeldConfiguration::Values shown = HeldConfig().ShownValues(inFlight);
    // A change in flight is shown with its edits applied.
    if (inFlight) Reported(shown, HeldConfig().InHandCommand());
    // The panel is painted from the values.
    Paint(shown);
    // KeepFailed runs after painting, so refused entries survive a repaint.
    HeldConfig().KeepFailed();
}

void TDetail710::Paint(const HeldConfiguration::Values& v)
{
    // Gives a mnemonic's own value, or an empty string when there is none.
    const auto value = [&v](const char* m) {
        // Looks the mnemonic up.
        const auto it = v.values.find(m);
        // An absent value gives an empty string.
        return it == v.values.end() ? std::string() : it->second;
    };
    // The Circuit ID as held.
    std::string cid = value("CID");
    while (!cid.empty() && cid.back() == ' ') cid.pop_back();
    // The box shows the ID without its trailing spaces.
    CID.Text = cid;
    // The reference as held.
    const std::string ref = value("REF");
    // The box shows the frequency part.
    REF.Text = RefFrequency(ref);
    // The list shows the type letter's item.
    REF2.ItemIndex = T::IndexOf(T::RefTypes, RefType(ref));
    // Only the first character of a value selects the item. An empty value gives no choice.
    const auto item = [](ui::ComboBox S::*list, const std::string& wire) {
        // An empty value gives -1.
        return wire.empty() ? -1 : Params().IndexOf(T::RowOf(list), wire.substr(0, 1));
    };
    // The local/remote list.
    LRS.ItemIndex = item(&S::LRS, value("LRS"));
    // No query reads the LNB power: the list shows what the unit took from here, or nothing.
    LNB.ItemIndex = item(&S::LNB, value("LNB"));
    // The configuration text.
    const std::string& body = v.text;
    // The rows are filled only when there is a configuration text.
    if (!body.empty()) FillPanel(body);
    if (DandI) FillDandI(value("DNI"), body);
    // The framed rates of drop and insert depend on the D+I types.
    if (!body.empty()) {
        // Runs after FillPanel, because it reads the interface, framing and FEC lists.
        FillRateLists(body);
        // The captions follow the lists' visibility.
        SyncCaptions();
    }
    // Runs last, because it reads RDR, RFM and ITY as just painted.
    SetBufferStep();
}

std::string TDetail710::BoxText(const Row& row, const std::string& body) const
{
    // The row's characters from the text.
    const std::string text = ValueAt(row, body);
    // The power box always shows a minus sign.
    if (row.edit == &TDetail710::TPL) {
        // Set by ReadNumber.
        bool ok = false;
        // The power level read from the text.
        const double tpl = ReadNumber(text, ok);
        // The magnitude is taken, so a reported "5.0" and a reported "-5.0" both show as "-"
        // followed by the four-character field. Unreadable text is shown as it is.
        return ok ? "-" + RealToField(4, 1, std::fabs(tpl)) : text;
    }
    // Any other row is formatted by the table.
    return Params().FieldOf(row, text);
}

// CID comes from its own record. Rows with no position have no held field.
std::string TDetail710::HeldField(const Row& row) const
{
    // The Circuit ID has a record of its own.
    if (row.edit == &TDetail710::CID) {
        // The held Circuit ID.
        std::string cid = HeldConfig().Wire("CID");
        while (!cid.empty() && cid.back() == ' ') cid.pop_back();
        // Returned without its trailing spaces.
        return cid;
    }
    // A row with no position has no held field.
    if (row.position <= 0) return {};
    // Any other row is taken from the configuration text.
    return BoxText(row, HeldConfig().Text());
}

void TDetail710::SetBufferStep()
{
    // The default step.
    RbsStep = 2;
    // The default minimum.
    RbsMinimum = 16;
    // Without DandI the default step and minimum stay.
    if (!DandI) return;
    // Set by ReadNumber.
    bool ok = false;
    // The receive rate, rounded to whole kbps.
    const long kbps = std::lround(ReadNumber(RDR.Text, ok));
    // An unreadable rate keeps the defaults.
    if (!ok) return;
    // Stays 0 when no rule applies.
    long step = 0;
    // RFM item 2 takes the table below, so 2048 kbps gives a step and minimum of 1024.
    if (RFM.ItemIndex == 2) {
        // IDR framing: the buffer holds whole frames of the rate.
        const struct {
            // A rate and the bytes of one frame at that rate.
            long kbps, bytes;
        } frames[] = {{1544, 1158}, {2048, 1024}, {6312, 1578}, {8448, 528}};
        // A rate not in the table leaves the step at 0.
        for (const auto& f : frames)
            if (kbps == f.kbps) step = f.bytes;
    } else if (RFM.ItemIndex == 3) {
        // Insert framing: whole multiframes of the inserted channels.
        const long perChannel = ITY.ItemIndex == 0 ? 24 : ITY.ItemIndex == 1 ? 48 : ITY.ItemIndex >= 2 ? 32 : 0;
        // For example, 384 kbps with insert type 0 gives 384/64 × 24 = 144.
        step = kbps == 1920 ? 1024 : kbps / 64 * perChannel;
    }
    // A step of 0 keeps the defaults of 2 and 16.
    if (step > 0) RbsStep = RbsMinimum = static_cast<int>(step);
}

Entry TDetail710::RbsEntry(const Row& row, const std::string& typed) const
{
    // The minimum and step come from SetBufferStep, not from the row's fixed 16 and 2.
    return NumberEntry(typed, true, RbsMinimum, row.max, 0, row.fieldWidth, row.commandWidth, RbsStep,
                       OutOfRange::Refuse, "", row.error);
}

// ---- Filling the panel ---------------------------------------------------------------------------------------------

void TDetail710::FillPanel(const std::string& body)
{
    // The slave mode is listed only while the unit reports it.
    const bool slave = ValueAt(T::RowOf(&S::EFM), body) == T::PaxelModes[PaxelSlave].wire;
    // The slave item is left out unless it is reported.
    EFM.Items = T::Texts(T::PaxelModes, slave ? PaxelSlave + 1 : PaxelSlave);
    // The table fills the rows from the text first.
    Params().Fill(*this, body);
    // The lists that have a place are set from the text.
    for (const auto& r : T::Rows()) {
        // Lists without a place are filled elsewhere.
        if (!r.list || r.position <= 0) continue;
        // The list to set.
        ui::ComboBox& list = this->*r.list;
        // The item the text selects.
        const int n = ItemFor(r, body);
        // An item index past the list's current items, such as a slave mode trimmed away above,
        // gives no choice.
        list.ItemIndex = n < static_cast<int>(list.Items.size()) ? n : -1;
    }
    // The power box is rewritten, because only BoxText adds the minus sign.
    TPL.Text = BoxText(T::RowOf(&S::TPL), body);
    // Each box is ticked only by a '1' at its place.
    for (const auto& t : T::Ticks()) (this->*t.box).Checked = At(body, t.position) == '1';
    // A reported slave mode cannot be changed from here.
    if (slave) EFM.Enabled = false;
}

void TDetail710::SyncCaptions()
{
    // For each setting that has a caption, the control named "Cap" plus the setting's name is
    // shown only while the setting's control is shown.
    for (const auto& s : T::Settings())
        if (s.caption)
            if (ui::Control* c = Find(std::string("Cap") + s.name)) c->Visible = s.control(*this).Visible;
}

void TDetail710::FillRateLists(const std::string& body)
{
    const struct Direction {
        // The rate list of this direction.
        ui::ComboBox& list;
        // The item set the list will offer.
        std::span<const ListItem>& items;
        // The lists this direction's rates depend on.
        const ui::ComboBox &itf, &framing, &type, &fec;
        // The box that holds this direction's rate.
        ui::Edit TDetail710::*rate;
    } dirs[] = {{TDRlist, txRateItems_, TIT, TFM, DTY, TFT, &S::TDR},
                {RDRlist, rxRateItems_, RIT, RFM, ITY, RFT, &S::RDR}};
    // Each direction is filled the same way.
    for (const auto& d : dirs) {
        // Only interface items 3 and 4 have a rate list.
        const bool g703 = d.itf.ItemIndex == 3 || d.itf.ItemIndex == 4;
        // A hidden list also makes TdrListEnabled or RdrListEnabled false.
        d.list.Visible = g703;
        // No items are needed for a hidden list.
        if (!g703) continue;
        if (d.framing.ItemIndex == 3) {
            // Type item 3, then type item 2, then all other types.
            d.items = d.type.ItemIndex == 3   ? T::DropRatesE1Cas
                      : d.type.ItemIndex == 2 ? T::DropRatesE1Ccs
                                              : T::DropRatesT1;
        } else {
            // All the framed rates, unless cut below.
            std::size_t count = T::FramedRates.size();
            // OptRateDigit 0 allows only the first two rates.
            if (OptRateDigit == 0) count = 2;
            // Turbo with OptTurboDigit 1, or framing item 1, also allows at most two.
            if ((OptTurboDigit == 1 && d.fec.Text() == " Turbo") || d.framing.ItemIndex == 1)
                count = std::min<std::size_t>(count, 2);
            // The allowed leading part of the framed rates.
            d.items = T::FramedRates.first(count);
        }
        // The list shows the texts of these items.
        d.list.Items = T::Texts(d.items);
        // The item of the rate the unit holds is chosen; none when it holds another.
        bool ok = false;
        // The rate the unit holds.
        const double rate = ReadNumber(ValueAt(T::RowOf(d.rate), body), ok);
        // No item is chosen unless one matches.
        d.list.ItemIndex = -1;
        // Rates within 0.0005 of the held rate match, and a later match wins.
        for (std::size_t i = 0; ok && i < d.items.size(); ++i) {
            // Set by ReadNumber.
            bool itemOk = false;
            if (std::fabs(ReadNumber(d.items[i].wire, itemOk) - rate) < 0.0005 && itemOk)
                d.list.ItemIndex = static_cast<int>(i);
        }
    }
}

void TDetail710::FillDandI(const std::string& text, const std::string& body)
{
    const struct {
        // The grid of this side.
        ui::Grid& grid;
        // The box that holds this side's grid.
        ui::GroupBox& box;
        // The rate box this side's channel count comes from.
        ui::Edit TDetail710::*rate;
        int from;
    } sides[] = {{GridDrop, DropChanBox, &S::TDR, T::DropFrom}, {GridInsert, InsertChanBox, &S::RDR, T::InsertFrom}};
    // The drop side and then the insert side.
    for (const auto& s : sides) {
        // Set by ReadNumber.
        bool ok = false;
        // This side's rate in whole kbps.
        const int kbps = static_cast<int>(ReadNumber(ValueAt(T::RowOf(s.rate), body), ok));
        // A rate not known yet shows all 24 channels.
        int channels = ok && kbps > 0 ? kbps / 64 : T::DniChannels;
        // For example, 768 kbps gives 12 channels. Rates of 1600 kbps and up are held to
        // DniChannels.
        if (channels > T::DniChannels || (ok && kbps >= 25 * 64)) channels = T::DniChannels;
        // At least one channel is always shown.
        if (channels < 1) channels = 1;
        // The channel box is shown only below 1920 kbps, or while the rate is unknown.
        s.box.Visible = !ok || kbps < 1920;
        // One column per channel, in two rows.
        s.grid.Resize(channels, 2);
        for (int c = 0; c < channels; ++c) {
            // Row 0 holds the channel number.
            s.grid.Cell(c, 0) = std::to_string(c + 1);
            // Row 1 holds the timeslot.
            s.grid.Cell(c, 1) = T::TimeslotCell(At(text, s.from + c));
        }
        // A selected column past the new width is cleared.
        if (s.grid.Col >= channels) s.grid.Col = -1;
    }
    // The shared caption shows while either channel box does.
    Label87.Visible = DropChanBox.Visible || InsertChanBox.Visible;
    for (const auto& p : T::DniPlaces()) {
        // The list to set.
        ui::ComboBox& list = this->*p.list;
        const int n = Params().IndexOf(T::RowOf(p.list), Mid(text, p.position, 1));
        // An index past the list's items gives no choice.
        list.ItemIndex = n < static_cast<int>(list.Items.size()) ? n : -1;
    }
}

void TDetail710::BtnBkwdClick()
{
    // The backward alarms and the clocks take turns in one place.
    const bool show = !BkwdBox.Visible;
    // Shows or hides the backward alarms.
    BkwdBox.Visible = show;
    // The clocks take the other state.
    ClocksBox.Visible = !show;
    // The caption names the next action.
    BtnBkwd.Caption = show ? "Hide &Bkwd Alarms" : "View &Bkwd Alarms";
}

void TDetail710::BtnSwopAUPCunitClick()
{
    // The AUPC box and the unit group take turns in one place.
    const bool show = !AupcBox.Visible;
    // Shows or hides the AUPC box.
    AupcBox.Visible = show;
    // The unit group takes the other state.
    UnitGroup.Visible = !show;
    // The caption names the next action.
    BtnSwopAUPCunit.Caption = show ? "Hide AU&PC" : "View AU&PC";
}

} // namespace kestro
