// The 450 screen's Configuration view: the read, the settings as rows, the
// lock rule, the data-rate limits and the edit exchange.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "screens/common/entry.h"
#include "screens/modem450/modem450.h"
#include "screens/modem450/modem450_internal.h"
#include "support/support6.h"

namespace kestro {

namespace {
using S = TDetail450T;
using I = ParamRow<S>;

// A change in the record's words.
ChangeRecord Described(std::string setting, std::string from, std::string to)
{
    // Fills the three words of a change record; `Described` is how each sender below hands
    // `DescribeChange` its setting, old value and new value.
    ChangeRecord c;
    c.setting = std::move(setting);
    c.from = std::move(from);
    c.to = std::move(to);
    return c;
}
// Both frequency rows share this refusal text, and both data-rate rows share `RateError` below.
constexpr const char* FreqError = "ERROR: Bad frequency value. Please correct it";
constexpr const char* RateError = "ERROR: Bad data rate value. Please correct it";
} // namespace

namespace {

} // namespace

// Formats a data-rate limit rounded to one significant digit. 2400 gives "2E3", 2.4 gives "2",
// 0.0024 gives "0.002", 9.6 gives "1E1", and zero or a negative limit gives "0".
std::string LimitText(double v)
{
    // Guards the logarithm, which has no value at zero or below.
    if (v <= 0) return "0";
    int exponent = static_cast<int>(std::floor(std::log10(v)));
    int digit = static_cast<int>(std::lround(v / std::pow(10.0, exponent)));
    // Rounding can carry to ten. For 9.6, the digit rounds to 10 and becomes 1 with the exponent
    // one higher, so the result is "1E1" and not "10".
    if (digit >= 10) {
        digit = 1;
        ++exponent;
    }
    if (exponent == 0) return std::to_string(digit);
    if (exponent > 0) return std::to_string(digit) + "E" + std::to_string(exponent);
    char buf[16];
    // A negative exponent prints as a fixed decimal with as many places as the exponent is deep.
    // Exponent -3 with digit 2 prints 0.002 as "0.002".
    std::snprintf(buf, sizeof buf, "%.*f", -exponent, digit * std::pow(10.0, exponent));
    return buf;
}

// Rounds to the nearest whole number, so a maximum of 2048.4 shows as "2048". The data-rate prompt
// uses this for its upper limit.
std::string WholeText(double v) { return std::to_string(static_cast<long>(std::lround(v))); }

std::span<const ParamRow<S>> Modem450Tables::Rows450()
{
    using K = ParamKind;
    // The family's settings as rows. Each row gives a mnemonic, the kind of control, the member it
    // fills, the texts for its prompt, refusal and confirmation, and the step that re-reads it. A
    // model's own table (`Params()`) is checked against this one by `DropAbsentSettings`.
    static const ParamRow<S> rows[] = {
        {.mnemonic = "TFQ", .kind = K::Number, .edit = &S::TxFreq, .decimals = 4, .fieldWidth = 8, .commandWidth = 8,
         .error = FreqError, .prompt = "Enter a Tx frequency, between {min} and {max} MHz, resolution 100Hz",
         .confirm = "Tx frequency to", .unit = " MHz", .reread = S::CfgMGC, .limits = &S::FreqLimits},
        // A data rate goes out in as many characters as the model's command takes.
        {.mnemonic = "TDR", .kind = K::Number, .edit = &S::TxDataRate, .decimals = 3, .fieldWidth = 8,
         .error = RateError, .confirm = "Tx data rate to", .unit = " kbps", .reread = S::CfgMGC,
         .limits = &S::TxRateLimits, .entry = &S::DataRateEntry},
        {.mnemonic = "TCR", .kind = K::List, .list = &S::TxFECrate, .items = items450::FecRate,
         .confirm = "Tx FEC rate to", .reread = S::CfgMGC},
        {.mnemonic = "TMD", .kind = K::List, .list = &S::TxMod, .items = items450::Modulation,
         .confirm = "Tx modulation type to", .reread = S::CfgMGC},
        {.mnemonic = "TSI", .kind = K::List, .list = &S::TxSpectrum, .items = items450::Spectrum,
         .confirm = "Tx spectrum to", .reread = S::CfgMGC},
        {.mnemonic = "TSC", .kind = K::List, .list = &S::TxScrambler, .items = items450::OffOn,
         .confirm = "Tx scrambler to", .reread = S::CfgMGC},
        {.mnemonic = "TPL", .kind = K::Number, .edit = &S::TxPowLev, .min = -20, .max = 0, .decimals = 1,
         .fieldWidth = 4, .commandWidth = 4, .error = "ERROR: Bad power level rate value. Please correct it",
         .prompt = "Enter Tx power level, between 0 and -20 dBm, resolution .1 dB", .confirm = "Tx power level to",
         .unit = " dBm", .reread = S::CfgMGC, .entry = &S::PowerEntry},
        {.mnemonic = "TCK", .kind = K::List, .list = &S::TxClkSrc, .items = items450::ClockSource,
         .confirm = "Tx clock source to", .reread = S::CfgMGC},
        {.mnemonic = "TXO", .kind = K::List, .list = &S::TxCarrier, .items = items450::Carrier,
         .confirm = "Tx carrier setting to", .reread = S::CfgMGC},
        {.mnemonic = "RFQ", .kind = K::Number, .edit = &S::RxFreq, .decimals = 4, .fieldWidth = 8, .commandWidth = 8,
         .error = FreqError, .prompt = "Enter a Rx frequency, between {min} and {max} MHz, resolution 100Hz",
         .confirm = "Rx frequency to", .unit = " MHz", .reread = S::CfgMGC, .limits = &S::FreqLimits},
        {.mnemonic = "RDR", .kind = K::Number, .edit = &S::RxDataRate, .decimals = 3, .fieldWidth = 8,
         .error = RateError, .confirm = "Rx data rate to", .unit = " kbps", .reread = S::CfgMGC,
         .limits = &S::RxRateLimits, .entry = &S::DataRateEntry},
        {.mnemonic = "RCR", .kind = K::List, .list = &S::RxFECrate, .items = items450::FecRate,
         .confirm = "Rx FEC rate to", .reread = S::CfgMGC},
        {.mnemonic = "RMD", .kind = K::List, .list = &S::RxMod, .items = items450::Modulation,
         .confirm = "Rx modulation type to", .reread = S::CfgMGC},
        {.mnemonic = "RSI", .kind = K::List, .list = &S::RxSpectrum, .items = items450::Spectrum,
         .confirm = "Rx spectrum to", .reread = S::CfgMGC},
        {.mnemonic = "RDS", .kind = K::List, .list = &S::RxDescrambler, .items = items450::OffOn,
         .confirm = "Rx De-scrambler to", .reread = S::CfgMGC},
        {.mnemonic = "RSW", .kind = K::Number, .edit = &S::RxSweep, .min = 1, .max = 30, .fieldWidth = 2,
         .commandWidth = 2, .error = "ERROR: Bad sweep width. Please correct it",
         .prompt = "Enter Rx demodulator acquisition sweep range, integer between 1 and 30",
         .confirm = "Rx sweep width to", .unit = " kHz", .reread = S::CfgMGC, .enabled = &S::RemoteSet,
         .takes = &S::RemoteSet},
        {.mnemonic = "RCK", .kind = K::List, .list = &S::RxClkMode, .items = items450::ClockMode,
         .confirm = "Rx clock mode to", .reread = S::CfgMGC},
        {.mnemonic = "EBA", .kind = K::Number, .edit = &S::EbNoAlarmPt, .min = 0, .max = 16, .decimals = 1,
         .fieldWidth = 4, .commandWidth = 4, .error = "ERROR: Bad alarm point value. Please correct it",
         .prompt = "Enter an Eb/No alarm point, up to 4 digits, between 0 and 16 dB, resolution .1 dB",
         .confirm = "Eb/No alarm point to", .unit = " dB", .reread = S::CfgMGC, .enabled = &S::RemoteSet,
         .takes = &S::RemoteSet},
        {.mnemonic = "RBS", .kind = K::List, .list = &S::RxBuffer, .items = items450::Buffer,
         .confirm = "Rx buffer mode to", .reread = S::CfgMGC, .enabled = &S::BufferSelectable},
        {.mnemonic = "ITF", .kind = K::List, .list = &S::InterfaceType, .items = items450::Interface,
         .confirm = "Unit Interface type to", .reread = S::CfgMGC},
        {.mnemonic = "FRM", .kind = K::List, .list = &S::FramingMode, .items = items450::Framing, .reread = S::CfgMGC,
         .enabled = &S::FramingSelectable, .name = "Framing mode"},
        {.mnemonic = "TST", .kind = K::List, .list = &S::TestMode, .items = items450::TestModes,
         .confirm = "Unit Test Mode to", .reread = S::CfgMGC},
        {.mnemonic = "IMP", .kind = K::List, .list = &S::IFimpedance, .items = items450::Impedance,
         .confirm = "Unit Impedance to", .reread = S::CfgMGC},
        {.mnemonic = "ODU", .kind = K::List, .list = &S::ODUcomms, .items = items450::DisabledEnabled,
         .confirm = "ODU communications state to", .reread = S::CfgMGC},
        {.mnemonic = "AUP", .kind = K::List, .list = &S::ConfAUP, .items = items450::DisabledEnabled,
         .confirm = "AUPControl to", .reread = S::CfgMGC, .enabled = &S::FramingOn},
        {.mnemonic = "SSI", .kind = K::List, .list = &S::ssi, .items = items450::StatsInterval,
         .confirm = "Statistics Log Interval to", .reread = S::CfgMGC, .enabled = &S::StatsOn},
        {.mnemonic = "CID", .kind = K::Text, .edit = &S::CircuitID,
         .prompt = "Enter Circuit ID, up to 24 chars, including )(*+-., 0 to 9, A to Z (ALL CAPITALS)",
         .confirm = "Circuit ID to ", .reread = S::CfgCID, .entry = &S::CircuitIdEntryOf},
        {.mnemonic = "IPA", .kind = K::Text, .edit = &S::IPaddress,
         .prompt = "Enter an IP address, format: aaa.bbb.ccc/dd", .reread = S::CfgMGC, .entry = &S::IpEntry,
         .name = "IP address"},
        {.mnemonic = "LNB", .kind = K::List, .list = &S::BoxLNB, .items = items450::OffOn, .reread = S::CfgLNB,
         .name = "LNB power"},
        {.mnemonic = "LRS", .kind = K::List, .list = &S::ConfLRS, .items = items450::LocalRemote,
         .reread = S::CfgMGC, .name = "Remote/Local state"},
    };
    // The array is a function-local static, so the span returned stays valid for the program's
    // life.
    return rows;
}

// Compares the list's exact text, including its leading blank. The buffer list can be chosen only
// while the Rx clock mode shows buffering enabled.
bool TDetail450T::BufferSelectable() const { return RxClkMode.Text() == " Buffer enabled"; }
bool TDetail450T::FramingOn() const { return Framing; }
bool TDetail450T::StatsOn() const { return StatsLog; }
// Framing can be chosen only at the local end and only while it is off. Once the unit has framing
// on, the list stays disabled.
bool TDetail450T::FramingSelectable() const { return !Distant && !Framing; }
// Used both as a row's `enabled` and its `takes`, so the sweep width and Eb/No alarm rows are both
// enabled and sent only under remote control.
bool TDetail450T::RemoteSet() const { return Remote; }

// ---- Wiring -------------------------------------------------------------------------------------------------

void TDetail450T::WireConfiguration()
{
    // Every list has the family's items, a model's own where its overlay gives them.
    for (const auto& row : Modem450Tables::Rows450())
        if (row.list && !row.items.empty()) (this->*row.list).Items = Texts(row.items);
    // The model's table runs after the family's, so a model's own items overwrite the family's in
    // any list both name.
    for (const auto& row : Params().Rows())
        if (row.list && !row.items.empty()) (this->*row.list).Items = Texts(row.items);
    // The three AUPC lists are not table rows. Their items are set here, and their index is the
    // digit that goes into the "APP" command.
    ConfAPPa.Items = Texts(items450::MaxPowerAction);
    ConfAPPb.Items = Texts(items450::UnlockAction);
    ConfAPPd.Items = Texts(items450::MaxIncrease);
    // Must come before the wrappers below: they copy the `OnChange` handlers this installs and
    // call them first.
    Params().Wire(*this);
    // Lists whose choice moves the data-rate limits.
    for (auto* l : {&TxFECrate, &TxMod, &RxFECrate, &RxMod}) {
        // The handler installed before this runs first. The limits are then recomputed from the
        // lists' new choices, which may force or trim the other controls of that side.
        auto change = l->OnChange;
        l->OnChange = [this, change] {
            change();
            ApplyRateLimits();
        };
    }
    // FEC type has no row in the family table. These two lists get their enter and change handlers
    // here, and the change replaces any earlier handler outright.
    for (bool tx : {true, false}) {
        ui::ComboBox& l = tx ? TxFECtype : RxFECtype;
        l.OnEnter = [this, &l] { EnterList(l, true); };
        l.OnChange = [this, tx] { ChangeFecType(tx); };
        (tx ? TxDataRate : RxDataRate).OnEnter = [this, tx] { EnterDataRate(tx); };
    }
    // `WasLocal` records whether the list showed Local when it was entered. `EditAccepted` uses it
    // to re-read from the circuit ID once the unit has gone remote.
    ConfLRS.OnEnter = [this] {
        EnterList(ConfLRS, true);
        WasLocal = ConfLRS.Text() == " Local";
    };
    // Wrapped only when the table gave a handler. At a distant end a choice in this list is
    // neither sent nor asked about.
    if (auto lrs = ConfLRS.OnChange)
        ConfLRS.OnChange = [this, lrs] {
            // The local/remote state is set only at the unit itself.
            if (Distant) return;
            lrs();
        };
    auto frm = FramingMode.OnChange;
    FramingMode.OnChange = [this, frm] {
        // At a distant end a framing choice does nothing.
        if (Distant) return;
        frm();
        // `Mid` is 1-based, so this reads the command's first three characters. When the handler
        // has armed an "FRM=" change, framing is taken as on at once and its list disabled and
        // greyed, before the unit answers.
        if (Mid(PendingCommand, 1, 3) == "FRM" && EditInHand()) {
            Framing = true;
            FramingMode.Enabled = false;
            Cap("LblFraming").FontColor = Colours::Gray;
        }
    };
    // The target box takes a typed number. The three lists take a choice, so each gets its own
    // prompt.
    const auto enterAPP = [this](ui::Control& c) {
        Instruction.Caption = &c == &ConfAPPc ? "Enter the target Eb/No for the remote demod, between 0 and 9.9 dB"
                                              : "Choose from the selection provided";
    };
    // The lists send as soon as their choice changes. The target box sends only when it is left
    // (below).
    for (ui::Control* c : std::initializer_list<ui::Control*>{&ConfAPPa, &ConfAPPb, &ConfAPPd, &ConfAPPc}) {
        c->OnEnter = [enterAPP, c] { enterAPP(*c); };
        c->OnChange = [this, c] {
            if (c != &ConfAPPc) SendAPP(false);
        };
    }
    ConfAPPc.OnExit = [this] {
        // The box is compared with the held target as the box would show it. Leaving " 3.0" when
        // the unit holds 3.0 dB sends nothing.
        if (ConfAPPc.Text != HeldTarget()) SendAPP(true);
    };
    // A list the model prompts for its own way (a distant unit's prompt apart).
    for (const RowOverlay& o : Model->overlay) {
        const Row* row = Params().Find(o.mnemonic);
        if (!row || !row->list || !o.prompt) continue;
        ui::ComboBox& list = this->*row->list;
        list.OnEnter = [this, &list, local = o.prompt, distant = o.distantPrompt] {
            EnterList(list, true);
            Instruction.Caption = Distant && distant ? distant : local;
        };
    }
    for (auto* m : {&MaskTxAIS, &MaskRxAGC, &MaskBuffer, &MaskRxAIS, &MaskEbNo}) {
        m->OnEnter = [this] { Instruction.Caption = Model->maskPrompt; };
        m->OnClick = [this] { MaskClick(); };
    }
    // Which box is being edited, for "Send To Unit".
    for (ui::Edit* e : {&TxFreq, &TxDataRate, &TxPowLev, &RxFreq, &RxDataRate, &RxSweep, &EbNoAlarmPt, &ConfAPPc,
                        &CircuitID, &IPaddress}) {
        auto enter = e->OnEnter;
        auto exit = e->OnExit;
        // `editing_` is set before the original enter handler runs. `editingFrom_` is taken after
        // it, so it holds any prompt-time text that handler puts in the box.
        e->OnEnter = [this, e, enter] {
            editing_ = e;
            if (enter) enter();
            editingFrom_ = e->Text;
        };
        e->OnExit = [this, e, exit] {
            // Cleared before the original exit runs. Whatever that exit triggers, such as
            // `ApplyRateLimits`, then treats the box as left and may trim it.
            if (editing_ == e) editing_ = nullptr;
            if (exit) exit();
        };
    }
    BtnSendToUnit.OnClick = [this] { BtnSendToUnitClick(); };
    // Runs after all the wiring above, so the handlers it clears on absent settings stay cleared.
    DropAbsentSettings();
    DeclareHeld();
}

void TDetail450T::DeclareHeld()
{
    HeldConfiguration& held = HeldConfig();
    // Declares where each setting stands in the configuration text: its 1-based position and
    // width, as the model lays them out.
    for (const FieldPlace& p : ConfigLayout()) held.DeclarePlace(p.field, p.position, p.width);
    // These four are held as separate values, not as fields of the configuration text: CID, LNB
    // and LRS have queries of their own, and IPA is not read back.
    for (const char* m : {"CID", "LNB", "LRS", "IPA"}) held.DeclareValue(m);
    // A 5120 is sent its rate with three decimals and keeps what its seven
    // characters hold: from 1000 kbps the rate to 10 bps, rounded.
    held.SetFit([](const std::string&, const std::string& value, int width) {
        // A value that fits its width, or has no decimal point, is kept unchanged.
        const auto w = static_cast<std::size_t>(width);
        const auto point = value.find('.');
        if (value.size() <= w || point == std::string::npos) return value;
        std::string kept = value;
        // Starting from the value's own count of decimals, `kept` is rewritten with one decimal
        // fewer on each pass. It stops as soon as it fits or once no decimal is left to drop.
        for (auto decimals = static_cast<int>(value.size() - point - 1); kept.size() > w && decimals >= 0; --decimals)
            RealToCommandText(value, width, decimals, kept);
        return kept;
    });
    held.SetDisplay([this](const std::string& m, const std::string& wire) { return DisplayOf(m, wire); });
}

std::string TDetail450T::DisplayOf(const std::string& mnemonic, const std::string& wire) const
{
    int errorPos = 0;
    if (mnemonic == "TFT" || mnemonic == "RFT") {
        // FEC type codes map to the `Fec` entries. An empty wire or an unknown code shows as an
        // empty text.
        const int at = FecPositionOf(TextToInteger(wire));
        return wire.empty() || at < 0 ? std::string() : Fec[static_cast<std::size_t>(at)].text;
    }
    if (mnemonic == "TPL") {
        const double level = TextToReal(wire, errorPos);
        // The level is shown as a minus sign before its magnitude, so a wire value read with or
        // without its sign shows negative. An unreadable value is shown as it came.
        return errorPos == 0 && !wire.empty() ? "-" + RealToField(4, 1, std::fabs(level)) : wire;
    }
    if (mnemonic == "LNB" || mnemonic == "LRS") {
        const ui::ComboBox& list = mnemonic == "LNB" ? BoxLNB : ConfLRS;
        // Only "1" and "0" pick an item, by index. Anything else, including an empty wire, shows
        // nothing.
        const int n = wire == "1" ? 1 : wire == "0" ? 0 : -1;
        return n >= 0 && n < static_cast<int>(list.Items.size()) ? list.Items[static_cast<std::size_t>(n)] : std::string();
    }
    const Row* r = Params().Find(mnemonic.c_str());
    // A setting outside the model's table, or with no place in the configuration text, shows its
    // wire value unchanged.
    if (!r || r->position <= 0) return wire;
    // Text boxes show the wire as is. Number boxes go through the table's field formatting, with
    // the row's decimals and width.
    if (r->edit) return r->kind == ParamKind::Text ? wire : ParamTable<S>::FieldOf(*r, wire);
    if (!r->list) return wire;
    std::string item = ItemAt(r->mnemonic, wire);
    // Codes the lists do not carry read as the last entry, as the unit means them.
    const ui::ComboBox& list = this->*r->list;
    const auto last = [&](std::size_t n) { return n < list.Items.size() ? list.Items[n] : std::string(); };
    // Matches `FillConfiguration`: an FEC rate code the list does not carry shows as the third
    // item, an impedance code as the second. The `last` lambda gives an empty text if the list is
    // shorter than that.
    if (item.empty() && !wire.empty() && (mnemonic == "TCR" || mnemonic == "RCR")) item = last(2);
    if (item.empty() && !wire.empty() && mnemonic == "IMP") item = last(1);
    return item;
}

void TDetail450T::DropAbsentSettings()
{
    std::vector<ui::Control*> absent;
    // A family row the model's table does not name is a setting the model lacks. Its edit box or
    // list is collected.
    for (const auto& row : Modem450Tables::Rows450())
        if (!Params().Find(row.mnemonic)) {
            if (row.edit) absent.push_back(&(this->*row.edit));
            if (row.list) absent.push_back(&(this->*row.list));
        }
    // The four uplink power control settings travel in one field.
    if (!PlaceOf(ConfigLayout(), "APP")) absent.insert(absent.end(), {&ConfAPPa, &ConfAPPb, &ConfAPPc, &ConfAPPd});
    for (ui::Control* c : absent) {
        // Handlers are cleared so a hidden control can never send. Hiding alone would leave them
        // callable.
        c->OnChange = c->OnExit = nullptr;
        c->Visible = c->Enabled = false;
    }
}

void TDetail450T::BtnSendToUnitClick()
{
    // Runs the box's exit handler directly, which reads, checks and sends (or asks about) the
    // entry exactly as leaving it would.
    if (ui::Edit* box = editing_) {
        box->OnExit();
        return;
    }
    // The box left for this click has already sent or asked about its change.
    if (EditInHand()) return;
    Instruction.Caption = "Nothing waits to be sent: each change goes to the unit when its box is left or its item chosen";
}

void TDetail450T::EnterDataRate(bool tx)
{
    // The prompt follows the limits last set for that side by `ApplyRateLimits`. Limits of 2.4 and
    // 2048.4 give "between 2 and 2048 kbps".
    const RateLimits& lim = tx ? TxLimits : RxLimits;
    EnterEdit(tx ? TxDataRate : RxDataRate, std::string(tx ? "Enter Tx" : "Enter Rx") + " data rate, between "
                                                + LimitText(lim.min) + " and " + WholeText(lim.max)
                                                + " kbps, resolution 1 bps, up to 8 characters");
}

Entry TDetail450T::DataRateEntry(const Row& row, const std::string& typed) const
{
    // The limits come from the row, i.e. `TxRateLimits` or `RxRateLimits`. An entry outside them
    // is refused, not clamped, and goes out in as many characters as the model's rate command
    // takes.
    const Limits l = Params().LimitsOf(*this, row);
    return NumberEntry(typed, false, l.min, l.max, 3, 8, RateCommandWidth(), 0, OutOfRange::Refuse, "", row.error);
}

// The first framing item is the one read as unframed.
bool TDetail450T::UnframedShown() const { return FramingMode.ItemIndex == 0; }

// ---- Reading typed values -------------------------------------------------------------------------------

Entry TDetail450T::PowerEntry(const Row& row, const std::string& typed) const
{
    // The row gives the range, -20 to 0 for "TPL", and the refusal text.
    return NegativeLevelEntry(typed, row.min, row.max, row.error);
}

std::string TDetail450T::CircuitIdField(const std::string& typed) const
{
    // Circuit IDs are cut or padded to 24 characters, and made capitals only where the model asks
    // for that.
    return CircuitIdEntry(typed, 24, Model->circuitId == Model450::CircuitIdCase::Capitals);
}

Entry TDetail450T::CircuitIdEntryOf(const Row&, const std::string& typed) const
{
    // `id` is what goes out, padded to 24 characters.
    const std::string id = CircuitIdField(typed);
    // As typed: what goes out, without the blanks that pad it.
    std::string shown = id;
    // Only an as-typed model trims the padding for display. A blank-only ID trims to an empty
    // text, since `find_last_not_of` gives `npos` and `npos + 1` is zero.
    if (Model->circuitId == Model450::CircuitIdCase::AsTyped) shown.erase(shown.find_last_not_of(' ') + 1);
    return {true, shown, id, {}, {}};
}

Entry TDetail450T::IpEntry(const Row&, const std::string& typed) const
{
    // Digits, points and the mask's slash only: anything else could break the frame on the line.
    std::string text;
    // Blanks are dropped first: " 10.1.2 /24" becomes "10.1.2/24" before the check.
    for (const char c : typed)
        if (c != ' ') text += c;
    bool ok = !text.empty();
    for (const char c : text) ok = ok && ((c >= '0' && c <= '9') || c == '.' || c == '/');
    // A refused entry keeps the operator's text, blanks included, so it can be corrected in place.
    if (!ok) return {false, typed, {}, "ERROR: Bad IP address. Please correct it", {}};
    return {true, text, text, {}, {}};
}

// ---- Sending ----------------------------------------------------------------------------------------------

void TDetail450T::ChangeFecType(bool tx)
{
    const ui::ComboBox& list = tx ? TxFECtype : RxFECtype;
    // A negative code means no choice or an entry the `Fec` table lacks, and nothing is sent.
    const int code = FecCodeOf(list);
    if (code < 0) return;
    // The limits go first, so any rate or modulation the new coding forces is shown before the
    // change is armed.
    ApplyRateLimits();
    DescribeChange(Described(tx ? "Tx FEC type" : "Rx FEC type", HeldConfig().Shown(tx ? "TFT" : "RFT"),
                             TrimBlanks(list.Text())));
    // The command carries the coding's numeric code, e.g. "TFT=" plus the code, and the
    // configuration is re-read with "MGC?" after it is accepted.
    ArmEdit(std::string(tx ? "TFT=" : "RFT=") + std::to_string(code), CfgMGC,
            std::string(tx ? "Tx FEC type to" : "Rx FEC type to") + list.Text(), true);
}

void TDetail450T::SendAPP(bool fromTarget)
{
    int errorPos = 0;
    const double target = TextToReal(ConfAPPc.Text, errorPos);
    // A valid target is a readable number from 0 to 9.9 dB.
    const bool targetOk = errorPos == 0 && target >= 0 && target <= 9.9;
    // A list changed while the target box holds a refused entry goes out with the
    // target the unit holds; the box keeps its entry to be corrected.
    const std::string heldTarget = fromTarget || targetOk ? std::string() : HeldTarget();
    // A target that is no number would go out as 0 dB: refuse it.
    if (!targetOk && heldTarget.empty()) {
        EntryRefused(ConfAPPc, "APP");
        SetMessageLine("ERROR: Bad value. Please correct it", Colours::Red);
        return;
    }
    // All three lists need a choice, since each gives one digit of the command.
    if (ConfAPPa.ItemIndex < 0 || ConfAPPb.ItemIndex < 0 || ConfAPPd.ItemIndex < 0) return;
    std::string field = heldTarget;
    if (targetOk) {
        EntryTaken(ConfAPPc);
        // The box is rewritten in the unit's format, so a typed "3" shows as the three-wide,
        // one-decimal field.
        field = RealToField(3, 1, target);
        ConfAPPc.Text = field;
    }
    std::string value;
    RealToCommandText(field, 3, 1, value);
    // The field is the three list indexes and the target in a fixed order: max-power action,
    // unlock action, target, max increase.
    const std::string command =
        "APP=" + std::to_string(ConfAPPa.ItemIndex) + std::to_string(ConfAPPb.ItemIndex) + value
        + std::to_string(ConfAPPd.ItemIndex);
    // The settings as the unit would hold them are what it holds ("3" typed for
    // a target of 3.0 dB): nothing is sent or asked.
    const std::string heldApp = HeldConfig().Wire("APP");
    // The held wire is compared with the command after its four characters "APP=". An unchanged
    // set is repainted rather than sent.
    if (command.substr(4) == heldApp) {
        RestoreSaved("APP");
        return;
    }
    // The question, and the record, name the part that differs from what the unit holds.
    const AupcText held = SplitAupc(heldApp);
    // Turns a held digit into its list's item for the record. An unreadable or out-of-range digit
    // gives an empty text.
    const auto item = [](const ui::ComboBox& list, const std::string& digit) {
        int errorPos = 0;
        const int n = TextToWhole(digit, errorPos);
        return digit.empty() || errorPos != 0 || n < 0 || n >= static_cast<int>(list.Items.size())
                   ? std::string()
                   : TrimBlanks(list.Items[static_cast<std::size_t>(n)]);
    };
    ChangeRecord words;
    std::string phrase;
    // Only the first part that differs is named, in the order max-power action, unlock action, max
    // increase, target. The whole field is still sent, however many parts changed.
    if (held.action != std::to_string(ConfAPPa.ItemIndex)) {
        phrase = "action on reaching max power to" + ConfAPPa.Text();
        words = Described("AUPC action on reaching max power", item(ConfAPPa, held.action),
                          TrimBlanks(ConfAPPa.Text()));
    } else if (held.unlock != std::to_string(ConfAPPb.ItemIndex)) {
        phrase = "action on demod unlock to" + ConfAPPb.Text();
        words = Described("AUPC action on demod unlock", item(ConfAPPb, held.unlock),
                          TrimBlanks(ConfAPPb.Text()));
    } else if (held.increase != std::to_string(ConfAPPd.ItemIndex)) {
        phrase = "max power increase permitted to" + ConfAPPd.Text();
        words = Described("AUPC max power increase permitted", item(ConfAPPd, held.increase),
                          TrimBlanks(ConfAPPd.Text()));
    } else {
        // Reached only when all three list digits match the unit's, so the target must be what
        // differs.
        phrase = "AUPC Eb/No target value to " + field + " dB";
        const std::string was = HeldTarget();
        words = Described("AUPC Eb/No target value", was.empty() ? std::string() : TrimBlanks(was) + " dB",
                          TrimBlanks(field) + " dB");
    }
    DescribeChange(std::move(words));
    ArmEdit(command, CfgMGC, phrase, true);
}

std::string TDetail450T::MaskText() const
{
    std::string m;
    // One character per box, in a fixed order: Tx AIS, Rx AGC, Buffer, Rx AIS, Eb/No. Tx AIS and
    // Buffer ticked give "10100".
    for (const auto* b : {&MaskTxAIS, &MaskRxAGC, &MaskBuffer, &MaskRxAIS, &MaskEbNo}) m += b->Checked ? '1' : '0';
    return m;
}

void TDetail450T::MaskClick()
{
    // Compared with what the unit holds, so a box ticked back off is sent too.
    const std::string mask = MaskText();
    const std::string held = HeldConfig().Wire("MSK");
    // Compared with the unit's value rather than the last click. Ticking a box and ticking it back
    // off before anything goes out sends nothing.
    if (mask == held) return;
    // When the unit's masks are not known, the record's old value is empty, not "none".
    DescribeChange(Described("Alarm masks", held.empty() ? std::string() : MaskWords(held), MaskWords(mask)));
    ArmEdit("MSK=" + mask, CfgMGC, "alarms masks", true);
}

std::string TDetail450T::MaskWords(const std::string& mask) const
{
    std::string words;
    // `At` is 1-based, so `++i` runs 1 to 5 over the boxes in the same order as `MaskText`.
    // "10100" lists the Tx AIS and Buffer boxes' captions.
    for (std::size_t i = 0; const auto* b : {&MaskTxAIS, &MaskRxAGC, &MaskBuffer, &MaskRxAIS, &MaskEbNo})
        if (At(mask, static_cast<long>(++i)) == '1') words += (words.empty() ? "" : ", ") + b->Caption;
    return words.empty() ? "none" : words;
}

std::string TDetail450T::HeldTarget() const
{
    int errorPos = 0;
    // The target is the part of the held APP field that `SplitAupc` separates out. An empty or
    // unreadable target gives an empty result, which `SendAPP` and `ShownWithUnit` treat as
    // unknown.
    const std::string text = SplitAupc(HeldConfig().Wire("APP")).target;
    const double target = TextToReal(text, errorPos);
    return errorPos == 0 && !text.empty() ? RealToField(3, 1, target) : std::string();
}

void TDetail450T::RestoreSaved(const std::string&)
{
    // Whichever control the change came from, and whatever it moved besides
    // (a coding forces modulation and rate, caps the data rate, hides its
    // details), all of it shows the unit again.
    PaintHeld(EditInHand());
    ApplyLock(LockRequest);
}

void TDetail450T::EntryRefused(ui::Edit& box, const std::string& mnemonic)
{
    // The typed text is kept with the failure so `PaintHeld` (through `KeepFailed`) puts it back
    // after each repaint.
    HeldConfig().Fail(box, box.Text);
    box.Color = Colours::Red;
    box.FontColor = Colours::White;
    const std::string held = ShownWithUnit(mnemonic);
    // The tool tip shows the unit's value, e.g. "the unit holds 70.0000 MHz". It stays empty while
    // that value is not known.
    box.Hint = held.empty() ? std::string() : "the unit holds " + held;
}

void TDetail450T::EntryTaken(ui::Edit& box)
{
    HeldConfig().Corrected(box);
    box.Color = Colours::White;
    // A read-only box goes back to grey, as the lock rule shows it, rather than black.
    box.FontColor = box.ReadOnly ? Colours::Gray : Colours::Black;
    box.Hint.clear();
}

std::string TDetail450T::ShownWithUnit(const std::string& mnemonic) const
{
    std::string shown;
    std::string unit;
    // The AUPC target and the power level have their own formatting. Other settings use their
    // row's unit, and only edit rows have one.
    if (mnemonic == "APP") {
        shown = HeldTarget();
        unit = " dB";
    } else if (mnemonic == "TPL") {
        shown = HeldConfig().Shown("TPL");
        unit = " dBm";
    } else if (const Row* r = Params().Find(mnemonic); r && r->edit) {
        shown = HeldConfig().Shown(mnemonic);
        unit = r->unit;
    }
    // Every blank is removed from the shown value; the unit keeps its own leading blank. "
    // 70.0000" with " MHz" gives "70.0000 MHz".
    shown.erase(std::remove(shown.begin(), shown.end(), ' '), shown.end());
    return shown.empty() ? std::string() : shown + unit;
}

void TDetail450T::ShowHeld()
{
    // Repaints with any change still being asked, sent or answered, then applies the last lock
    // request again.
    PaintHeld(EditInHand());
    ApplyLock(LockRequest);
}

void TDetail450T::EditRefused(const std::string&)
{
    // The refused value goes at once; the re-read after the pause confirms it.
    PaintHeld(false);
    ApplyLock(LockRequest);
}

void TDetail450T::KeepingTyped(const std::function<void()>& paint)
{
    ui::Edit* box = editing_;
    // A box counts as typed in when its text differs from its text at entry, or at its last
    // repaint.
    const bool typed = box && box->Text != editingFrom_;
    const std::string text = box ? box->Text : std::string();
    paint();
    if (!box) return;
    // Text the operator has typed survives the repaint. It is read only when the box is left.
    if (typed) {
        box->Text = text;
        return;
    }
    // The text the box was entered with is the one its leaving compares with.
    if (SavedText == editingFrom_) SavedText = box->Text;
    editingFrom_ = box->Text;
}

void TDetail450T::PaintHeld(bool withChangeInHand)
{
    // The data-rate boxes show the unit's rates again: a limit they were moved to
    // is noted afresh only if the lock rule moves them again.
    if (!RateNote.empty() && Label54.Caption == RateNote) SetMessageLine("", Colours::Black);
    RateNote.clear();
    const HeldConfiguration& held = HeldConfig();
    // `ShownValues` holds the configuration text and the separately held values, with or without
    // the change in hand.
    const auto v = held.ShownValues(withChangeInHand);
    const auto value = [&](const char* m) {
        const auto it = v.values.find(m);
        return it == v.values.end() ? std::string() : it->second;
    };
    // List values are "1" or "0". Anything else, including unknown, leaves the list with no
    // choice.
    const auto item = [](const std::string& wire) { return wire == "1" ? 1 : wire == "0" ? 0 : -1; };
    KeepingTyped([&] {
        FillConfiguration(v.text);
        // A box that says what the unit holds keeps its text (a 410's as typed).
        if (CircuitIdField(CircuitID.Text) != value("CID")) CircuitID.Text = value("CID");
        IPaddress.Text = value("IPA");
    });
    // Lists are set outside `KeepingTyped`, which only guards the edit box being typed in.
    BoxLNB.ItemIndex = item(value("LNB"));
    ConfLRS.ItemIndex = item(value("LRS"));
    // A typed value that failed its check stays, red, until it is corrected.
    held.KeepFailed();
}

int TDetail450T::ReReadStepFor(const std::string& mnemonic) const
{
    // The circuit ID and LNB power have queries of their own. Every other setting comes back in
    // the "MGC?" reply.
    if (mnemonic == "CID") return CfgCID;
    if (mnemonic == "LNB") return CfgLNB;
    return CfgMGC;
}

void TDetail450T::EditAccepted()
{
    // Called once the unit has answered the change and the engine has written it into the held
    // configuration.
    MarkConfigChanged();
    // The controls show what the unit now holds (the engine has written the
    // change into the held configuration) (a mask ticked back off while
    // the first tick was in flight shows it ticked, as the unit took it).
    PaintHeld(false);
    // The unit is under remote control once it has taken "LRS=1", not before.
    if (LastMnemonic == "LRS") Remote = HeldConfig().Wire("LRS") == "1";
    int next = CfgAccepted;
    // A framing change answered with "=" is followed by the slave address query at `CfgESA`, and
    // `OnESA` goes on to `CfgAccepted`.
    if (LastMnemonic == "FRM" && LastReply == "=") next = CfgESA;
    // What the unit may have adjusted besides is read again: the model's settings
    // for that, and a value its field cannot hold whole (a 5120's rate to 1 bps),
    // kept as the unit rounds it.
    for (const char* m : Model->rereadAfter.empty() ? Modem450Tables::Reread450() : Model->rereadAfter)
        if (LastMnemonic == m) next = CfgMGC;
    if (PlaceOf(ConfigLayout(), LastMnemonic)) {
        int sentError = 0, heldError = 0;
        // The sent number starts at character 5, after the three-letter mnemonic and "=".
        // "TDR=1024.123" against a held "1024.12" differs, so the configuration is read back.
        const double sent = TextToReal(Mid(PendingCommand, 5, static_cast<long>(PendingCommand.size())), sentError);
        if (sent != TextToReal(HeldConfig().Wire(LastMnemonic), heldError)) next = CfgMGC;
    }
    // A unit just taken from local to remote is read again from the circuit ID, the start of the
    // read.
    if (WasLocal && Remote) {
        WasLocal = false;
        next = CfgCID;
    }
    // Checked last, so it wins over every choice above. A unit not under remote control goes to
    // the local/remote query whenever the model's read asks it.
    if (!Remote && ReadsLocalRemote()) next = CfgLRS;
    Step = next;
}

// ---- The read ---------------------------------------------------------------------------------------------

void TDetail450T::SetAllEditColours(Colour back, Colour font)
{
    // Covers the PAXEL address box too, though it is not in the lock rule's list.
    for (auto* e : {&TxFreq, &TxDataRate, &TxPowLev, &RxFreq, &RxDataRate, &RxSweep, &EbNoAlarmPt, &PAXELslaveAdd,
                    &ConfAPPc, &CircuitID, &IPaddress}) {
        e->Color = back;
        e->FontColor = font;
        e->Hint.clear();
    }
}

void TDetail450T::ClearConfiguration()
{
    // The unit's configuration is read afresh: until it is, nothing is known of it.
    // The unit gives no IP address back: the last one accepted stays.
    HeldConfiguration& held = HeldConfig();
    // The IP address is never read back, so it survives the forget. Until one is accepted, the box
    // shows the format placeholder.
    const std::string ip = held.Known("IPA") ? held.Wire("IPA") : "aaa.bbb.ccc/dd";
    held.Forget();
    held.HoldValue("IPA", ip);
    // Cleared inside `KeepingTyped`, so the box being typed in keeps the operator's text. The IP
    // box is not in this list.
    KeepingTyped([this] {
        for (auto* e : {&TxFreq, &TxDataRate, &TxPowLev, &RxFreq, &RxDataRate, &RxSweep, &EbNoAlarmPt, &PAXELslaveAdd,
                        &ConfAPPc, &CircuitID})
            e->Text.clear();
    });
    for (auto* l : {&TxFECtype, &TxFECrate, &TxMod, &TxSpectrum, &TxScrambler, &TxClkSrc, &TxCarrier, &RxFECtype,
                    &RxFECrate, &RxMod, &RxSpectrum, &RxDescrambler, &RxClkMode, &RxBuffer, &InterfaceType,
                    &FramingMode, &TestMode, &IFimpedance, &ODUcomms, &ssi, &ConfLRS, &ConfAUP, &ConfAPPa, &ConfAPPb,
                    &ConfAPPd, &BoxLNB})
        l->ItemIndex = -1;
    for (auto* m : {&MaskTxAIS, &MaskRxAGC, &MaskBuffer, &MaskRxAIS, &MaskEbNo}) m->Checked = false;
    // Colours and tool tips go back to plain for every edit box.
    SetAllEditColours(Colours::White, Colours::Black);
}

void TDetail450T::ConfigEntry()
{
    ClearConfiguration();
    ShowView(false, true, false, false);
    EnableViewButtons(true, true, true, true);
    ConfigRead = false;
    // Locked until the configuration has been read; `OnMGC` unlocks.
    ApplyLock(true);
    SetMessageLine("Reading the configuration data...", Colours::Blue);
    Instruction.Caption.clear();
    // The read starts with the circuit ID query.
    Step = CfgCID;
}

std::span<const CommandStep<S>> Modem450Tables::Config450()
{
    // Each step gives its command, the next step after an answer and after a refusal, and its
    // handlers. `CfgLNB` is reached only when `OnMGC` sends a receive-only unit there, and
    // `CfgESA` only from `EditAccepted`.
    static const CommandStep<S> rows[] = {
        {S::CfgCID, "CID?", Go::To(S::CfgMGC), Go::To(S::CfgMGC), &S::OnCfgCID, &S::NoCfgCID},
        {S::CfgMGC, "MGC?", Go::To(S::CfgLBL), Go::To(S::CfgLBL), &S::OnMGC, &S::NoMGC},
        {S::CfgLNB, "LNB?", Go::To(S::CfgLBL), Go::To(S::CfgLBL), &S::OnLNB},
        {S::CfgLBL, "LBL?", Go::To(S::CfgLRS), Go::To(S::CfgLRS), &S::OnLBL},
        {S::CfgLRS, "LRS?", Go::To(S::CfgIdle), Go::To(S::CfgShow), &S::OnCfgLRS, &S::NoCfgLRS},
        {S::CfgESA, "ESA?", Go::To(S::CfgAccepted), Go::To(S::CfgAccepted), &S::OnESA, &S::OnESA},
    };
    return rows;
}

std::span<const CommandStep<S>> TDetail450T::ConfigReadSteps() const
{
    // A model with its own read sequence replaces the family's whole.
    return Model->configRead.empty() ? Modem450Tables::Config450() : Model->configRead;
}

bool TDetail450T::ReadsLocalRemote() const
{
    // A sequence with no `CfgLRS` step never asks the local/remote state, and `EditAccepted` then
    // never steers there.
    for (const auto& row : ConfigReadSteps())
        if (row.step == CfgLRS) return true;
    return false;
}

void TDetail450T::ConfigSteps()
{
    // An edit being sent or answered takes the tick before the read table. The two steps that send
    // no command follow.
    if (RunEditExchange()) return;
    if (RunCommandStep<S>(*this, ConfigReadSteps())) return;
    if (Step == CfgShow) {
        ShowInstructionMessages();
        Step = CfgIdle;
    } else if (Step == CfgAccepted) {
        StateName = "SETCONFIG";
        ApplyLock(false);
        // A model's instruction after acceptance is shown for one tick; the usual messages come on
        // the next, at `CfgShow`.
        if (Model->acceptedInstruction) {
            Instruction.Caption = Model->acceptedInstruction;
            Step = CfgShow;
        } else {
            ShowInstructionMessages();
            Step = CfgIdle;
        }
    }
}

Go TDetail450T::OnCfgCID(const std::string& r)
{
    // The ID is read from the reply's 2nd to 25th characters, the 24 the circuit ID field holds.
    HeldConfig().HoldValue("CID", Range(r, 2, 25));
    CircuitID.Text = HeldConfig().Wire("CID");
    return Go::Default();
}

Go TDetail450T::NoCfgCID(const std::string& r)
{
    // A refused query puts the reply's text in the instruction line.
    Instruction.Caption = Range(r, 2, 25);
    return Go::Default();
}

void TDetail450T::FillConfiguration(const std::string& text)
{
    const std::span<const FieldPlace> layout = ConfigLayout();
    std::string applied = text;
    // A receive-only unit has no test mode, PAXEL address or uplink power control.
    if (Variant.receiveOnly)
        for (const char* field : {"TST", "ESA", "AUP", "APP"})
            if (const FieldPlace* p = PlaceOf(layout, field))
                for (int pos = p->position; pos < p->position + p->width && pos <= static_cast<int>(applied.size()); ++pos)
                    applied[static_cast<std::size_t>(pos - 1)] = ' ';
    const auto at = [&](const char* field) { return FieldText(applied, layout, field); };
    Params().Fill(*this, applied);
    // The FEC type lists get a choice only from a readable code below; an empty field leaves them
    // with none.
    for (auto* l : {&TxFECtype, &RxFECtype}) l->ItemIndex = -1;
    // Codes the lists do not carry read as the last entry, as the unit means them.
    if (!at("TCR").empty() && TxFECrate.ItemIndex < 0) TxFECrate.ItemIndex = 2;
    if (!at("RCR").empty() && RxFECrate.ItemIndex < 0) RxFECrate.ItemIndex = 2;
    if (!at("IMP").empty() && IFimpedance.ItemIndex < 0) IFimpedance.ItemIndex = 1;
    if (!at("TFT").empty()) TxFECtype.ItemIndex = FecPositionOf(TextToInteger(at("TFT")));
    if (!at("RFT").empty()) RxFECtype.ItemIndex = FecPositionOf(TextToInteger(at("RFT")));
    int errorPos = 0;
    const std::string power = at("TPL");
    const double level = TextToReal(power, errorPos);
    TxPowLev.Text = errorPos == 0 && !power.empty() ? "-" + RealToField(4, 1, std::fabs(level)) : power;
    // The framing flag is the unit's, once its configuration is known.
    if (!applied.empty()) Framing = at("FRM") == "1";
    const std::string masks = at("MSK");
    for (std::size_t i = 0; auto* m : {&MaskTxAIS, &MaskRxAGC, &MaskBuffer, &MaskRxAIS, &MaskEbNo})
        m->Checked = At(masks, static_cast<long>(++i)) == '1';
    const std::string paxel = at("ESA");
    // A blank address shows nothing. Otherwise the box shows the number with a leading blank, so
    // "0012" shows " 12".
    PAXELslaveAdd.Text = paxel.find_first_not_of(' ') == std::string::npos ? "" : " " + std::to_string(TextToInteger(paxel));
    if (PlaceOf(layout, "APP") && !Variant.receiveOnly) {
        const AupcText aupc = SplitAupc(at("APP"));
        const auto choose = [](ui::ComboBox& list, const std::string& digit) {
            const int n = TextToInteger(digit);
            // An empty digit, or one past the list's items, leaves the list with no choice.
            list.ItemIndex = digit.empty() || n >= static_cast<int>(list.Items.size()) ? -1 : n;
        };
        choose(ConfAPPa, aupc.action);
        choose(ConfAPPb, aupc.unlock);
        choose(ConfAPPd, aupc.increase);
        const double target = TextToReal(aupc.target, errorPos);
        ConfAPPc.Text = errorPos == 0 && !aupc.target.empty() ? RealToField(3, 1, target) : "";
    }
}

Go TDetail450T::OnMGC(const std::string& r)
{
    // The configuration text is the reply's 2nd to 80th characters.
    HeldConfig().HoldText(Range(r, 2, 80));
    // A new read clears the old rate note. `ApplyLock` below notes it again only if the limits
    // still move a box.
    RateNote.clear();
    KeepingTyped([this] { FillConfiguration(HeldConfig().Text()); });
    ConfigRead = true;
    ApplyLock(false);
    // A receive-only unit goes on to the LNB query; others go straight to the band label.
    return Variant.receiveOnly ? Go::To(CfgLNB) : Go::Default();
}

Go TDetail450T::NoMGC(const std::string&)
{
    Instruction.Caption = "problem reading MGC...";
    ConfigRead = false;
    ApplyLock(true);
    return Go::Default();
}

Go TDetail450T::OnLNB(const std::string& r)
{
    const int n = TextToInteger(Range(r, 2, 2));
    // Only a reply whose second character is 0 or 1 is kept. Anything else holds an empty value
    // and leaves the list with no choice.
    const int lnb = At(r, 2) >= '0' && n < 2 ? n : -1;
    HeldConfig().HoldValue("LNB", lnb < 0 ? std::string() : std::to_string(lnb));
    BoxLNB.ItemIndex = lnb;
    return Go::Default();
}

Go TDetail450T::OnLBL(const std::string& r)
{
    LblValue = Range(r, 2, 2);
    // The model's variant decides whether this label moves the frequency limits, from 52–88 to
    // 102–178 MHz.
    if (LblValue == "4" && Variant.band140) {
        FreqLow = 102;
        FreqHigh = 178;
    }
    // A distant end's read stops here, before the local/remote query.
    return Distant ? Go::To(CfgShow) : Go::Default();
}

Go TDetail450T::OnCfgLRS(const std::string& r)
{
    // `WasLocal` comes from the state before this answer; a second character of '1' in the reply
    // means remote.
    WasLocal = !Remote;
    Remote = At(r, 2) == '1';
    HoldLocalRemote(r);
    ApplyLock(false);
    // A unit that has just gone remote is read again from the circuit ID.
    if (WasLocal && Remote) {
        WasLocal = false;
        return Go::To(CfgCID);
    }
    // The messages go out on the next step: the reply's own handling clears the message line.
    return Go::To(CfgShow);
}

Go TDetail450T::NoCfgLRS(const std::string&)
{
    // A refused query is taken as local, and the configuration is locked.
    Remote = false;
    ApplyLock(true);
    return Go::Default();
}

Go TDetail450T::OnESA(const std::string& r)
{
    // A reply starting with 'T' means the unit could not be reached: no configuration is shown,
    // and the read ends.
    if (At(r, 1) == 'T') {
        Instruction.Caption = "No comms with modem. Config data not avail.";
        ApplyLock(true);
        return Go::To(CfgIdle);
    }
    // The address the unit took is part of what it holds from now on.
    if (IsAnswer(r)) HeldConfig().HoldText(HeldConfig().WithCommand("ESA=" + Range(r, 2, 5)).text);
    // Runs for a refusal too, since both ways go through this handler. "0012" shows as " 12".
    PAXELslaveAdd.Text = " " + std::to_string(TextToInteger(Range(r, 2, 5)));
    return Go::Default();
}

// ---- Lock rule, limits, messages ----------------------------------------------------------------------

void TDetail450T::ApplyLock(bool lockRequest)
{
    // A local unit is locked while not in remote, and like a distant one while
    // it is being read; a configuration that could not be read is never edited.
    LockRequest = lockRequest;
    // Locked when asked, when the local end is not under remote control, or when the configuration
    // has not been read.
    bool locked = lockRequest || (!Distant && !Remote) || !ConfigRead;
    // A receive-only unit has no test mode to leave.
    if (!Variant.receiveOnly && TestMode.Text() != " Normal") locked = true;
    if (!OnLine) locked = true;
    Locked = locked;

    const Colour text = locked ? Colours::Gray : Colours::Black;
    for (auto* e : {&TxFreq, &TxDataRate, &TxPowLev, &RxFreq, &RxDataRate, &RxSweep, &EbNoAlarmPt}) {
        e->ReadOnly = locked;
        // A failed entry keeps its white text on red, whatever the lock.
        e->FontColor = HeldConfig().Failed(*e) ? Colours::White : text; // a failed entry stays marked
    }
    ConfAPPc.ReadOnly = locked;
    Params().Enable(*this, locked);
    for (auto* l : {&TxFECtype, &RxFECtype, &ConfAPPa, &ConfAPPb, &ConfAPPd}) {
        l->Enabled = !locked;
        l->FontColor = DisabledTextColour(locked);
    }
    for (auto* m : {&MaskTxAIS, &MaskRxAGC, &MaskBuffer, &MaskRxAIS, &MaskEbNo}) m->Enabled = !locked;
    for (auto& c : captions_)
        if (c.Name.rfind("Cfg", 0) == 0) c.FontColor = text;
    // The limits are applied only while unlocked, so a locked view shows the unit's rates
    // untrimmed.
    if (!locked) ApplyRateLimits();

    // A disabled buffer list keeps showing the unit's size, greyed.
    FramingMode.Enabled = !Distant && !locked && !Framing;
    // Test mode does not follow `locked`, since a unit in a test mode locks everything else. It
    // stays selectable under remote control so it can be set back to Normal.
    TestMode.Enabled = !lockRequest && Remote && !Variant.receiveOnly;
    TestMode.FontColor = DisabledTextColour(!TestMode.Enabled);
    // Settings the unit takes whatever the panel's state.
    BoxLNB.Enabled = ConfLRS.Enabled = true;
    // The IP address can be typed at a distant end or under remote control; the circuit ID only
    // under remote control.
    IPaddress.ReadOnly = !(Remote || Distant);
    CircuitID.ReadOnly = !Remote;
    Cap("CfgCircuitID").FontColor = Remote ? Colours::Black : Colours::Gray;
    // The local/remote list shows only at the local end, and only where the model offers it, on a
    // receive-only unit or from software 1.11. The 1e-9 lets a revision read as 1.1099999 count as
    // 1.11.
    const bool lrs = !Distant && Model->localRemoteChoice && (Variant.receiveOnly || SoftwareRevision >= 1.11 - 1e-9);
    ConfLRS.Visible = Cap("CfgConfLRS").Visible = lrs;
}

void TDetail450T::ApplyRateLimits()
{
    struct Side {
        ui::ComboBox& type;
        ui::ComboBox& rate;
        ui::ComboBox& mod;
        ui::GroupBox& box;
        ui::Edit& dataRate;
        RateLimits& limits;
        const char* name;
    };
    Side sides[] = {{TxFECtype, TxFECrate, TxMod, BoxTXdetail, TxDataRate, TxLimits, "Tx"},
                    {RxFECtype, RxFECrate, RxMod, BoxRXdetail, RxDataRate, RxLimits, "Rx"}};
    std::string notes;
    for (auto& s : sides) {
        const int code = FecCodeOf(s.type);
        // A side without a known coding or a modulation choice keeps its limits and boxes
        // unchanged.
        if (code < 0 || s.mod.ItemIndex < 0) continue;
        const RateLimits lim = DataRateLimits(code, s.mod.ItemIndex, s.rate.ItemIndex);
        s.limits = lim;
        // This coding fixes the rate at the first item and disables the list.
        if (lim.rateFixedHalf) {
            s.rate.ItemIndex = 0;
            s.rate.Enabled = false;
        }
        // The detail box is hidden for turbo coding.
        s.box.Visible = !lim.turbo;
        if (lim.forcedRate >= 0) s.rate.ItemIndex = lim.forcedRate;
        if (lim.forcedModulation >= 0) s.mod.ItemIndex = lim.forcedModulation;
        int errorPos = 0;
        const double v = TextToReal(s.dataRate.Text, errorPos);
        // A typed rate that failed its check is the operator's to correct, and one
        // being typed is the operator's until the box is left: neither is trimmed.
        if (errorPos != 0 || s.dataRate.Text.empty() || HeldConfig().Failed(s.dataRate) || &s.dataRate == editing_)
            continue;
        double shown = v;
        // A rate outside the coding's limits is shown at the nearer limit: 4096 against a maximum
        // of 2048 shows 2048 with three decimals, and nothing goes to the unit.
        if (v > lim.max) shown = lim.max;
        if (v < lim.min) shown = lim.min;
        if (shown != v) {
            s.dataRate.Text = RealToField(8, 3, shown);
            // The operator sees that the box no longer shows what the unit has.
            notes += std::string(notes.empty() ? "" : "; ") + s.name + " data rate shown as" + s.dataRate.Text
                     + " kbps, the limit of the chosen coding (not sent)";
        }
    }
    if (notes.empty()) return;
    // The note is kept so `PaintHeld` can clear it and `ShowInstructionMessages` can show it
    // again.
    RateNote = notes;
    SetMessageLine(notes, Colours::Yellow);
}

void TDetail450T::ShowInstructionMessages()
{
    // The messages belong to the Configuration view; when it is hidden, nothing is shown.
    if (!ConfigBox.Visible) return;
    Instruction.Caption = "Click on a box to change the configuration parameters";
    if (TestMode.Text() == " IF loopback")
        SetMessageLine("IF loopback. Need NORMAL operation to change configuration", Colours::Yellow);
    // The rate note comes back only if the message line is empty. Later calls overwrite earlier
    // ones, so the messages further down take precedence.
    if (!RateNote.empty() && Label54.Caption.empty()) SetMessageLine(RateNote, Colours::Yellow);
    // Why an off-line unit's settings are grey.
    if (!OnLine) SetMessageLine("Settings are changed on the on-line unit", Colours::Yellow);
    if (!Remote) {
        // A unit not under remote control shows no instruction; the message line says instead what
        // the operator needs.
        Instruction.Caption.clear();
        SetMessageLine(Distant ? "Click the <SEND TO UNIT> button to send re-configuration info"
                               : "Unit is in LOCAL mode. Need REMOTE to change configuration",
                       Colours::Yellow);
    }
}

} // namespace kestro
