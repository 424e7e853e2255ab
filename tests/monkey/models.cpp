// The detail screens the operator works on, each with its unit in the
// simulated station, what its configuration shows, what it may send and the
// few places where a screen shows something other than the unit's value on purpose.
#include "tests/monkey/monkey.h"

#include <cmath>

#include "screens/modem450/modem410.h"
#include "screens/modem450/modem450.h"
#include "screens/modem710/modem710.h"
#include "screens/switch/uswitchd.h"
#include "screens/transceiver/orna.h"
#include "screens/transceiver/zel.h"

namespace kestro::monkey {
namespace {

// Every model's site gets the same delay and time-out text. Only the link, identity, end and
// pairing differ between models.
UnitSite Site(const std::string& linkId, const std::string& identity, bool distant, bool pair)
{
    UnitSite s;
    s.linkId = linkId;
    s.identity = identity;
    s.distantEnd = distant;
    s.pair = pair;
    s.delayMs = "50";
    s.timeoutSec = "1";
    return s;
}

// Returns a factory that fits ModelSpec::make. The title is picked from site.distantEnd: "Modem 1,
// Distant end" or "Modem 1, Local end". The address and site are passed through unchanged. The
// switch builds its own factory because its title differs.
template <class S> auto Maker()
{
    return [](ILink& link, ui::IDialogs& dialogs, const std::string& address, const UnitSite& site) -> std::unique_ptr<StepScreen> {
        return std::make_unique<S>(link, dialogs, site.distantEnd ? "Modem 1, Distant end" : "Modem 1, Local end", address, site);
    };
}

// Gives the control only when Find returns one whose kind is ComboBox. Anything else, or no
// control at all, gives nullptr, so ListText returns "" for a missing or wrong-kind control.
const ui::ComboBox* List(const StepScreen& s, const std::string& name)
{
    const auto* c = s.Find(name);
    return c && c->kind == ui::Kind::ComboBox ? static_cast<const ui::ComboBox*>(c) : nullptr;
}
std::string ListText(const StepScreen& s, const std::string& name)
{
    const auto* l = List(s, name);
    return l ? l->Text() : std::string();
}
// Only a control of kind Edit gives its text. A missing control, or one of any other kind (a
// SpinEdit included), gives "".
std::string Shown(const StepScreen& s, const std::string& name)
{
    const auto* c = s.Find(name);
    return c && c->kind == ui::Kind::Edit ? static_cast<const ui::Edit*>(c)->Text : std::string();
}
// The value of the first expectation naming the control, or "" when none does.
std::string Held(const Expectation& e, const std::string& control)
{
    for (const auto& x : e)
        if (x.control == control) return x.value;
    return {};
}

// The data-rate limits the coding allows: a rate outside them is shown at the
// limit (nothing is sent), so the box may show a limit while the unit holds more or less.
ModelSpec::Exemption RateCap(const std::string& box)
{
    // The expectation is ignored. The exemption holds when Number reads the box as one of the
    // listed limits, in either direction. A box reading 512 is exempt whatever the unit holds; one
    // reading 300 is not; text Number cannot read never is.
    return {box, "the data-rate box shows the chosen coding's limit (display only, nothing is sent)",
            [box](const StepScreen& s, const Expectation& e) {
                (void)e;
                // Built once, on the first call of any RateCap exemption.
                static const std::set<double> maxima = {256, 512, 750, 1024, 1145, 2048};
                static const std::set<double> minima = {2.4, 4.8, 7.2, 8.4, 9.6};
                bool ok = false;
                const double shown = Number(Shown(s, box), &ok);
                if (!ok) return false;
                // The cap also applies to an entry the box refused, so the direction is not checked.
                return maxima.count(shown) || minima.count(shown);
            }};
}
// With BPSK, or no coding, the FEC rate is set to 1/2 and greyed.
ModelSpec::Exemption RateHalf(const std::string& rate, const std::string& mod, const std::string& fec)
{
    // Registered under the rate list's name. It holds only when that list reads " Rate 1/2"
    // (leading blank included) and either the modulation list reads " BPSK" or the FEC type reads
    // " None (uncoded)".
    return {rate, "the FEC rate shows 1/2 with BPSK or without coding (display only)",
            [rate, mod, fec](const StepScreen& s, const Expectation&) {
                return ListText(s, rate) == " Rate 1/2" &&
                       (ListText(s, mod) == " BPSK" || ListText(s, fec) == " None (uncoded)");
            }};
}

// The query vocabulary shared by the 710, 450 and 410 models. CheckVocabulary breaks invariant 4
// for any query outside it.
const std::set<std::string> kModemQueries = {
    "EID", "FLT", "RED", "TXO", "CID", "MGC", "NUE", "NUS", "RNE", "RNS", "DAY", "TIM", "LRS", "EBN", "RFO", "BER",
    "BFS", "SWR", "SNO", "ESN", "TMP", "RSL", "REB", "PLI", "REF", "DRL", "DNI", "ESA", "LNB", "AGC", "LBL", "CST", "IPA"};

// What every modem screen may send besides its configuration (utilities and logs).
void CommonModemSettings(std::map<std::string, std::string>& s)
{
    // Each value is a pattern the whole sent value must match under std::regex_match. An empty
    // pattern therefore allows only a bare "CAE=". The entries are added after the model's own
    // map, replacing any of the same mnemonic.
    s["DAY"] = R"(\d{6})";
    s["TIM"] = R"(\d{6})";
    s["CAE"] = "";
    s["CAS"] = "";
    s["CST"] = R"(\d)";
    s["CLD"] = R"(\d)";
    s["FSW"] = "";
    s["RCB"] = "";
}

// The distant model differs only in address (1104 against 1100), link name and screen title. Both
// decode with drop and insert on.
ModelSpec Modem710(bool distant)
{
    ModelSpec m;
    m.name = distant ? "710 distant" : "710 local";
    m.address = distant ? "1104" : "1100";
    m.site = Site(distant ? "ABUJA-1" : "LAGOS-1", "1710231100", distant, true);
    m.make = Maker<TDetail710>();
    m.configPanel = "ConfigPanel";
    m.swapBoxes = {"ClocksBox", "BkwdBox", "UnitGroup", "AupcBox", "DNIbox"};
    // The configuration view counts as at rest only in CONFIG or SETCONFIG mode, at the ConfigIdle
    // step, and with Busy clear. Settle ticks until this holds or its bound runs out.
    m.configIdle = [](const StepScreen& s) {
        return (s.StateName == "CONFIG" || s.StateName == "SETCONFIG") && s.Step == TDetail710::ConfigIdle && !s.Busy;
    };
    m.decoder = Decoder710(true);
    m.dropAndInsert = true;
    // The first three numbers of each entry are the range and decimals RandomText draws from. For
    // example, TFQ draws between 52 and 88 with four decimals. The trailing flags are read by
    // DoType and CheckTypedKept.
    m.edits = {
        {"TFQ", {52, 88, 4}}, {"RFQ", {52, 88, 4}}, {"TDR", {4.8, 2048, 3}}, {"RDR", {4.8, 2048, 3}},
        {"TPL", {-20, 0, 1, false, false, true}}, {"EBA", {0.1, 16, 1}}, {"RSW", {1, 30, 0, false, false, false, true}},
        {"RBS", {16, 32768, 0, false, false, false, true}}, {"ESA", {0, 9990, 0, false, false, false, true}}, {"ConfAPPc", {0, 9.9, 1}}, {"REF", {2.4, 20, 3}},
        {"CID", {0, 0, 0, true}},
    };
    // Maps a control to the mnemonics it may send. Asked() adds these to the operator's entry, so
    // CheckAsked accepts them. For example, pressing BtnSendDNI may send any of DNI, DTY, ITY, TTA
    // and RTE.
    m.sends = {{"TDRlist", {"TDR"}}, {"RDRlist", {"RDR"}}, {"RFM", {"TFM"}}, {"REF2", {"REF"}}, {"LNB", {"LNB"}},
               {"BtnSendDNI", {"DNI", "DTY", "ITY", "TTA", "RTE"}}, {"DTY", {"DTY"}}, {"ITY", {"ITY"}},
               {"DNIloop", {"DNI"}}, {"tx_DNI_alarm_box", {"TTA"}}, {"rx_DNI_alarm_box", {"RTE"}}, {"RET", {"RET"}}};
    // On the distant 710 these go out without spending one of the operator's Yes answers.
    // CheckAsked skips the yesCredits check for them.
    m.atOnce = {"ESA", "LNB"};
    // A mnemonic mapped to the controls CheckOnlyAsked lets change along with the one operated. A
    // grid cell such as "GridDrop:3" is covered by its name before the colon, so DNI may change
    // every timeslot.
    m.sideEffects = {{"TFM", {"RFM", "TFM"}}, {"RFM", {"TFM"}}, {"TDR", {"TDR"}}, {"RDR", {"RDR"}}, {"REF", {"REF", "REF2"}},
                     {"DNI", {"GridDrop", "GridInsert", "DNIloop", "DTY", "ITY"}}, {"DTY", {"DTY", "GridDrop"}},
                     {"ITY", {"ITY", "GridInsert"}}};
    // Each sent value must match its pattern whole. For example, "064.5000" fits TFQ's
    // \d{3}\.\d{4}, but "64.5" breaks invariant 4.
    auto& s = m.settings;
    s = {{"TFQ", R"(\d{3}\.\d{4})"}, {"RFQ", R"(\d{3}\.\d{4})"}, {"TDR", R"(\d{5}\.\d{3})"}, {"RDR", R"(\d{5}\.\d{3})"},
         {"TPL", R"(\d\d\.\d)"}, {"EBA", R"(\d\d\.\d)"}, {"RSW", R"(\d\d)"}, {"RBS", R"(\d{5})"}, {"ESA", R"(\d{4})"},
         {"CID", R"([^<>\r\n]{40})"}, {"REF", R"(\d{5}\.\d{3}[UB])"}, {"APP", R"([01][01]\d\.\d\d)"},
         {"TFT", "[0-7]"}, {"RFT", "[0-7]"}, {"TCR", "[0-6]"}, {"RCR", "[0-6]"}, {"TMD", "[0-4]"}, {"RMD", "[0-4]"},
         {"TRS", "[01]"}, {"RRS", "[01]"}, {"TSI", "[01]"}, {"RSI", "[01]"}, {"TSC", "[01]"}, {"RDS", "[01]"},
         {"TCK", "[0-3]"}, {"RCK", "[0-3]"}, {"TXO", "[0-2]"}, {"TFM", "[0-4]"}, {"RFM", "[0-4]"}, {"TIT", "[0-6]"},
         {"RIT", "[0-6]"}, {"TIP", "[57]"}, {"RIP", "[57]"}, {"TVL", "[-+][0246][-+][0246]"}, {"RVL", "[-+][0246][-+][0246]"},
         {"TTC", "[0-3]"}, {"RTC", "[0-3]"}, {"TET", "[01]"}, {"RET", "[01]"}, {"LRS", "[01]"}, {"EFM", "[0-2]"},
         {"TST", "[0-7]"}, {"ODU", "[01]"}, {"SSI", "[0-9]"}, {"AUP", "[01]"}, {"LNB", "[01]"}, {"DTY", "[0-3]"},
         {"ITY", "[0-3]"}, {"DNI", "[0-9A-V]{24}[0-3][0-9A-V]{24}[0-3][01]"}, {"MSK", "[01]{3}0[01]{2}"},
         {"TBA", "[0-2]{4}"}, {"RBA", "[01]{4}"}, {"TTA", "[01]"}, {"RTE", "[01]"}};
    CommonModemSettings(s);
    m.queries = kModemQueries;
    // The unit keeps forty characters; the box is filled with the first twenty-four of
    // them when read, and shows all that was typed after a change the unit took.
    m.exemptions.push_back({"CID", "the box shows twenty-four of the forty characters when read",
                            [](const StepScreen& s, const Expectation& e) {
                                // Removes trailing blanks only. For an all-blank text,
                                // find_last_not_of gives npos, npos + 1 wraps to 0, and the whole
                                // text is erased.
                                auto trim = [](std::string t) { return t.erase(t.find_last_not_of(' ') + 1); };
                                const std::string box = trim(Shown(s, "CID")), held = Held(e, "CID");
                                // substr(0, 24) of a held text shorter than twenty-four characters
                                // is the whole text, so both comparisons then agree.
                                return box == trim(held) || box == trim(held.substr(0, 24));
                            }});
    return m;
}

// The 450 family differs by name, address, identity, end, pairing and whether it only receives.
// The 410 and 5120 models are built on top of this.
ModelSpec Modem450(const std::string& name, const std::string& address, const std::string& identity, bool distant,
                   bool pair, bool receiveOnly)
{
    ModelSpec m;
    m.name = name;
    m.address = address;
    m.site = Site("LAGOS", identity, distant, pair);
    m.make = Maker<TDetail450T>();
    m.configPanel = "ConfigBox";
    // Only a 450T that transmits has the button that swaps the AUPC group in.
    if (!identity.empty() && identity[0] >= '2' && !receiveOnly) m.swapBoxes = {"UnitBox", "AUPCdisplaybox"};
    m.configIdle = [](const StepScreen& s) {
        return (s.StateName == "CONFIG" || s.StateName == "SETCONFIG") && s.Step == TDetail450T::CfgIdle && !s.Busy;
    };
    m.decoder = Decoder450(receiveOnly);
    m.edits = {
        {"TxFreq", {52, 88, 4}}, {"RxFreq", {52, 88, 4}}, {"TxDataRate", {2.4, 2048, 3}}, {"RxDataRate", {2.4, 2048, 3}},
        {"TxPowLev", {-20, 0, 1, false, false, true}}, {"RxSweep", {1, 30, 0}}, {"EbNoAlarmPt", {0, 16, 1}},
        {"ConfAPPc", {0, 9.9, 1}}, {"CircuitID", {0, 0, 0, true}}, {"IPaddress", {0, 0, 0, true}},
    };
    // Only these two controls send a mnemonic other than their field's own.
    m.sends = {{"IPaddress", {"IPA"}}, {"MaskTxAIS", {"MSK"}}};
    m.atOnce = {"LNB", "IPA"};
    // A coding change brings the rate within the coding; framing on gives a slave address, off stops AUPC.
    m.sideEffects = {{"TFT", {"TxDataRate"}}, {"TCR", {"TxDataRate"}}, {"TMD", {"TxDataRate"}},
                     {"RFT", {"RxDataRate"}}, {"RCR", {"RxDataRate"}}, {"RMD", {"RxDataRate"}},
                     {"FRM", {"PAXELslaveAdd", "ConfAUP"}}};
    // The data-rate patterns here allow four integer digits. Modem410 narrows them for the 410.
    m.settings = {{"TFQ", R"(\d{3}\.\d{4})"}, {"RFQ", R"(\d{3}\.\d{4})"}, {"TDR", R"(\d{4}\.\d{3})"},
                  {"RDR", R"(\d{4}\.\d{3})"}, {"TPL", R"(\d\d\.\d)"}, {"RSW", R"(\d\d)"}, {"EBA", R"(\d\d\.\d)"},
                  {"CID", R"([^<>\r\na-z]{24})"}, {"IPA", R"(.*)"}, {"MSK", "[01]{5}"}, {"TFT", "[0-8]"},
                  {"RFT", "[0-8]"}, {"TCR", "[137]"}, {"RCR", "[137]"}, {"TMD", "[1-3]"}, {"RMD", "[1-3]"},
                  {"TSI", "[01]"}, {"RSI", "[01]"}, {"TSC", "[01]"}, {"RDS", "[01]"}, {"TCK", "[1-3]"}, {"RCK", "[01]"},
                  {"TXO", "[013]"}, {"RBS", "[1-5]"}, {"ITF", "[1-4]"}, {"TST", "[0-5]"}, {"IMP", "[57]"},
                  {"ODU", "[01]"}, {"SSI", "[0-9]"}, {"AUP", "[01]"}, {"APP", R"([01][01]\d\.\d\d)"}, {"LNB", "[01]"},
                  {"LRS", "[01]"}, {"FRM", "[01]"}};
    CommonModemSettings(m.settings);
    m.queries = kModemQueries;
    // The order matters: Modem410 keeps the first two (the RateCap pair) by position.
    m.exemptions = {RateCap("TxDataRate"), RateCap("RxDataRate"), RateHalf("TxFECrate", "TxMod", "TxFECtype"),
                    RateHalf("RxFECrate", "RxMod", "RxFECtype")};
    return m;
}

// Built on the 450 spec. For example, a distant 5120 is named "5120 distant" with address "1404",
// and a local 410 is "410 local" with address "1300". The 5120 is the paired one.
ModelSpec Modem410(bool is5120, bool distant = false)
{
    ModelSpec m = Modem450(std::string(is5120 ? "5120" : "410") + (distant ? " distant" : " local"),
                           std::string(is5120 ? "140" : "130") + (distant ? "4" : "0"), "", distant, is5120, false);
    m.make = Maker<TDetailModem>();
    m.swapBoxes.clear(); // no AUPC group to swap in
    m.decoder = Decoder410(is5120);
    m.edits["EbNoAlarmPt"] = {2, 16, 1};
    // The 5120's rate goes up to 2048, the 410's only to 512. The settings patterns below follow
    // the same split: four integer digits against three.
    m.edits["TxDataRate"] = m.edits["RxDataRate"] = {2.4, is5120 ? 2048.0 : 512.0, 3};
    m.edits.erase("ConfAPPc");
    m.edits.erase("IPaddress");
    m.settings["TDR"] = m.settings["RDR"] = is5120 ? R"(\d{4}\.\d{3})" : R"(\d{3}\.\d{3})";
    m.settings["TMD"] = m.settings["RMD"] = "[12]";
    m.settings["TXO"] = "[01]";
    m.settings["CID"] = R"([^<>\r\n]{24})";
    // Keeps the two RateCap exemptions by position, drops the rest, then appends RateHalf for the
    // 410 screen's lists.
    m.exemptions.erase(m.exemptions.begin() + 2, m.exemptions.end());
    m.exemptions.push_back(RateHalf("TxFECrate", "TxMod", "TxFECtype"));
    m.exemptions.push_back(RateHalf("RxFECrate", "RxMod", "RxFECtype"));
    return m;
}

// LCW allows only the listed values. FAC is a letter followed by one blank, as in "E ".
const std::map<std::string, std::string> kOrnaSettings = {
    {"UFQ", R"(\d{4}\.\d)"}, {"DFQ", R"(\d{4}\.\d)"}, {"UAT", R"(\d\d\.\d\d)"}, {"DAT", R"(\d\d\.\d\d)"},
    {"REF", R"(\d{3})"}, {"CID", R"([^<>\r\na-z]{24})"}, {"UMU", "[01]"}, {"DMU", "[01]"}, {"AMP", "[01]"},
    {"CLD", "[01]"}, {"LCS", "[01]"}, {"LFL", "[01]"}, {"USM", "[01]"}, {"DSM", "[01]"}, {"XRF", "[01]"},
    {"AFR", "[01]"}, {"MUT", "[01]"}, {"LCW", "20|25|30|35|40|45|50|99"}, {"USA", R"([01]\.\d)"},
    {"DSA", R"([01]\.\d)"}, {"UGO", R"(-[0-4]\.\d\d)"}, {"DGO", R"(-[0-4]\.\d\d)"}, {"FAC", "[ED] "},
    {"DAY", R"(\d{6})"}, {"TIM", R"(\d{6})"}, {"RTG", ""}, {"RAM", "[01]"}, {"CAL", ""}, {"CAA", ""}};

ModelSpec Orna(bool distant)
{
    ModelSpec m;
    m.name = distant ? "ORNA distant" : "ORNA local";
    m.address = distant ? "1106" : "1102";
    m.site = Site(distant ? "ABUJA-1" : "LAGOS-1", "", distant, true);
    m.make = Maker<TDetailOrna>();
    m.configPanel = "ConfigBox";
    // Unlike the modems, the mode is not checked: the ConfigWait step with Busy clear is enough.
    m.configIdle = [](const StepScreen& s) { return s.Step == TDetailOrna::ConfigWait && !s.Busy; };
    m.decoder = DecoderOrna(distant);
    m.edits = {{"UFQ", {5850, 6650, 1, false, true}}, {"DFQ", {3625, 4200, 1, false, true}},
               {"UAT", {0, 30, 2, false, true}},     {"DAT", {0, 30, 2, false, true}},
               {"REF", {0, 255, 0, false, true}},    {"CID", {0, 0, 0, true}}};
    // On the distant unit, these go out without needing a Yes.
    m.atOnce = {"CID", "USM", "DSM", "USA", "DSA", "UGO", "DGO", "XRF", "AFR", "MUT"};
    m.sideEffects = {{"UFQ", {"UMU"}}, {"DFQ", {"DMU"}}}; // muted after a frequency change in mute mode 1
    // The screen sends these on its own. SendString forces an accepting answer for a listed
    // mnemonic and requires no change record. The "MUT=0" entry matches in CheckAsked and in the
    // record test only for the value 0. The fate test looks at the three-letter mnemonic alone, so
    // a distant MUT=0 still takes the action's fate.
    m.unasked = {"FAC"};
    if (distant) m.unasked.insert("MUT=0");
    m.settings = kOrnaSettings;
    m.queries = {"RET", "CID", "RSN", "USM", "DSM", "CUS", "CLS", "CCS", "CAS", "SFS", "TNA", "RRS", "RAM",
                 "CMS", "UGO", "DGO", "XRF", "UIF", "DIF", "MUT", "DAY", "TIM", "ONL", "LNA"};
    return m;
}

ModelSpec Zel()
{
    ModelSpec m;
    m.name = "ZEL local";
    m.address = "1302";
    m.site = Site("LAGOS-3", "", false, false);
    m.make = Maker<TDetailZel>();
    m.configPanel = "ConfigBox";
    m.configIdle = [](const StepScreen& s) { return s.Step == TDetailZel::ConfigWait && !s.Busy; };
    m.decoder = DecoderZel();
    // NextAction draws its view buttons from this list. The ZEL screen offers only these two.
    m.views = {"BtnStatus", "BtnConfig"};
    m.edits = {{"UFQ", {14000, 14500, 0, false, true}}, {"DFQ", {10950, 12700, 0, false, true}},
               {"UAT", {0, 20, 0, false, true}},       {"DAT", {0, 20, 0, false, true}},
               {"REF", {0, 255, 0, false, true}},      {"CID", {0, 0, 0, true}}};
    m.atOnce = {"CID"};
    m.unasked = {"FAC"};
    m.settings = {{"UFQ", R"(\d{5}\.0)"}, {"DFQ", R"(\d{5}\.0)"}, {"UAT", R"(\d\d\.0)"}, {"DAT", R"(\d\d\.0)"},
                  {"REF", R"(\d{3})"}, {"CID", R"([^<>\r\na-z]{24})"}, {"UMU", "[0-2]"}, {"AGC", "[0-2]"},
                  {"AMP", "[01]"}, {"KFE", "[01]"}, {"LCS", "[01]"}, {"LFL", "[01]"}, {"LOK", "[01]"},
                  {"FAC", "[ED] "}, {"CAL", ""}};
    m.queries = {"RET", "CID", "ANM", "SNM", "FRW", "REF", "CLS", "RCS", "CFS", "CES", "CRS", "CAS", "CUS",
                 "CDS", "CHS", "UIF", "DIF", "LOK", "SFS", "ONL"};
    return m;
}

// Uses its own factory for its own title. Its address 1000 also makes the background watch in
// StationLink query 1200 instead of 1000.
ModelSpec Switch()
{
    ModelSpec m;
    m.name = "switch";
    m.address = "1000";
    m.site = Site("", "", false, false);
    m.make = [](ILink& link, ui::IDialogs& dialogs, const std::string& address, const UnitSite& site) -> std::unique_ptr<StepScreen> {
        return std::make_unique<TDetailSwitch>(link, dialogs, "Redundancy Switch 1", address, site);
    };
    m.configPanel = "ConfigBox";
    m.configIdle = [](const StepScreen& s) { return s.Step == TDetailSwitch::ConfigWait && !s.Busy; };
    m.decoder = DecoderSwitch();
    m.edits = {{"SID", {0, 0, 0, true}}, {"BKH", {2, 99, 0, false, true}}, {"RSH", {2, 99, 0, false, true}}};
    m.sends = {{"MAM1", {"MAM"}}, {"MAM2", {"MAM"}}, {"AAM1", {"AAM"}}, {"AAM2", {"AAM"}}};
    // A change of BBU may also move the BBUtm control.
    m.sideEffects = {{"BBU", {"BBU", "BBUtm"}}};
    // BBU is a flag followed by 01 to 10. For example, "105" and "010" both fit, while "011" does
    // not.
    m.settings = {{"SID", R"([^<>\r\n]{24})"}, {"BKH", R"(\d\d)"}, {"RSH", R"(\d\d)"}, {"MAM", "[0-3]"},
                  {"SAM", "[0-2]"}, {"AAM", "[0-3]"}, {"OPM", "[01]"}, {"LRS", "[01]"},
                  {"BBU", "[01](0[1-9]|10)"}, {"ACT", "[01]{10}"}, {"CST", R"(\d)"}, {"CLD", R"(\d)"},
                  {"DAY", R"(\d{6})"}, {"TIM", R"(\d{6})"}};
    m.queries = {"EID", "ESN", "SNO", "SWR", "SID", "MAM", "SAM", "AAM", "OPM", "BKH", "RSH", "AMQ",
                 "ACT", "FLT", "BBU", "NUE", "LRS", "DAY", "TIM", "CST", "RNE"};
    return m;
}

// The same screen with the operator's other settings: the station watched on the same
// line, and every change asked about first.
ModelSpec Watching(ModelSpec m)
{
    m.name += ", watching, every change asked";
    m.keepWatching = true;
    m.confirmEvery = true;
    return m;
}

} // namespace

// Break tolerates only the ids listed here, and only in a run that is not strict and not named in
// KESTRO_MONKEY_CHECK. Ids it reports that are absent here, such as RecordNamesAnotherValue or
// BoxLeftBlank, always fail. Each number matches the invariant its Break call reports.
const std::vector<OpenFault>& OpenFaults()
{
    // Each is described, with a seed that shows it, in tests/monkey/KNOWN.md.
    static const std::vector<OpenFault> faults = {
        {"TypedChangeDropped", 7, "a typed change is dropped without a question, note or record"},
        {"ChangeNotRecorded", 5, "a setting went out and no change record names it"},
        {"ChangeRecordedTwice", 5, "one command recorded twice"},
        {"RecordOfAChangeNotSent", 5, "a change record for a command that never went out"},
        {"RecordWrongResult", 5, "the record's result is not the unit's answer"},
        {"RecordWithoutOldValue", 5, "no old value in the record though the screen read it"},
        {"RecordOldValueNotHeld", 5, "the record's old value is not what the unit held"},
        {"QuestionNamesAnotherValue", 6, "a question answered Yes names another value than the one sent"},
        {"TypedValueShownNotHeld", 2, "a box shows a typed value the unit does not hold, not marked as a failed entry"},
        {"UnchangedValueSent", 4, "the value the unit holds is sent again though the operator changed nothing there"},
    };
    return faults;
}

namespace {
// Fourteen specs: both 710 ends, four 450 variants, four 410/5120 variants, both ORNA ends, ZEL
// and the switch.
std::vector<ModelSpec> Screens()
{
    return {
        Modem710(false),
        Modem710(true),
        Modem450("450T local", "1200", "5450110000", false, true, false),
        Modem450("450T distant", "1204", "5450110000", true, true, false),
        Modem450("450 local", "1500", "0450110000", false, false, false),
        Modem450("450R distant", "1504", "0450120000", true, false, true),
        Modem410(false),
        Modem410(true),
        Modem410(false, true),
        Modem410(true, true),
        Orna(false),
        Orna(true),
        Zel(),
        Switch(),
    };
}
} // namespace

std::vector<ModelSpec> AllModels()
{
    std::vector<ModelSpec> all = Screens();
    // Screens is called a second time so the watching copies are built fresh. The result holds
    // twenty-eight specs: the fourteen plain ones first, then their watching variants in the same
    // order.
    for (const auto& m : Screens()) all.push_back(Watching(m));
    return all;
}

} // namespace kestro::monkey
