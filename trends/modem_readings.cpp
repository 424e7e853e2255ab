/*
 * Turns a modem's reply to one status query into a Decoded: a status, an optional value, the text
 * to show and its colour. ModemModelFor maps the "EID?" answer to a family and a name.
 * QualityQueries then lists that model's queries in loop order, and DecodeReading sends each reply
 * to the decoder for its reading, passing ORNA replies to the transceiver decoders. Each decoder
 * first checks for the "=" of an answer and otherwise reports a refusal or a time-out. Positions
 * in a reply count from 1, with the "=" at 1.
 */
#include "trends/modem_readings.h"

#include <charconv>
#include <cmath>

#include "protocol/modem_models.h"
#include "support/text.h"
#include "trends/transceiver_readings.h"

namespace kestro {

namespace {

bool IsAnswer(const std::string& r) { return At(r, 1) == '='; }

// A refusal or a time-out: what the views show, and no value.
Decoded NotAnswered(const std::string& r)
{
    // A 'T' after the start marks a time-out; anything else that is not "=" counts as a refusal.
    // The text keeps the message that follows the marker.
    return {At(r, 1) == 'T' ? SampleStatus::NoAnswer : SampleStatus::Refused, std::nullopt, Range(r, 2, 22),
            Colours::White};
}

// "07.3" -> "7.3": one leading zero of a reading goes, not the one before a point.
std::string NoLeadingZero(const std::string& v)
{
    // "0.5" is kept whole because its second character is the point; a lone "0" is kept because of
    // the size check.
    return At(v, 1) == '0' && v.size() > 1 && At(v, 2) != '.' ? v.substr(1) : v;
}

// The number a text begins with, blanks before it allowed: "+01.2", "-45.0 dBm".
// With `whole`, nothing but blanks may follow it.
std::optional<double> NumberIn(const std::string& text, bool whole)
{
    // Empty or all-blank text yields no number.
    std::size_t i = text.find_first_not_of(' ');
    if (i == std::string::npos) return std::nullopt;
    bool negative = false;
    // The sign is taken off by hand because std::from_chars does not accept a leading '+', and the
    // result is negated at the end. Example: "+01.2" becomes 1.2.
    if (text[i] == '+' || text[i] == '-') {
        negative = text[i] == '-';
        ++i;
    }
    const char* first = text.data() + i;
    const char* last = text.data() + text.size();
    // A bare sign, or a sign followed by a letter, is rejected here before the conversion runs.
    if (first == last || !((*first >= '0' && *first <= '9') || *first == '.')) return std::nullopt;
    double v = 0;
    const auto [end, ec] = std::from_chars(first, last, v, std::chars_format::fixed);
    if (ec != std::errc()) return std::nullopt;
    // With `whole` false, "-45.0 dBm" gives -45.0; with `whole` true, the same text is rejected
    // because of "dBm".
    if (whole)
        for (const char* p = end; p != last; ++p)
            if (*p != ' ') return std::nullopt;
    return negative ? -v : v;
}

Decoded Value(std::optional<double> v, std::string text, Colour colour = Colours::White)
{
    // An unreadable number still shows its text, but its status is NotAvailable and it has no
    // value.
    if (!v) return {SampleStatus::NotAvailable, std::nullopt, std::move(text), colour};
    return {SampleStatus::Ok, v, std::move(text), colour};
}

Decoded Unlocked() { return {SampleStatus::Unlocked, std::nullopt, "Unlocked", Colours::White}; }

Decoded OnOff(double v, std::string text, Colour colour) { return {SampleStatus::Ok, v, std::move(text), colour}; }
Decoded NoState(std::string text, Colour colour) { return {SampleStatus::NotAvailable, std::nullopt, std::move(text), colour}; }

} // namespace

std::optional<SampledModel> ModemModelFor(const std::string& eid)
{
    if (!IsAnswer(eid)) return std::nullopt;
    // The identity code is the four characters after the "=". A code that is not a number, or that
    // is unknown, gives no model.
    const auto code = NumberIn(Mid(eid, 2, 4), true);
    const ModemModel* known = code ? ModemModelByIdentity(static_cast<int>(*code)) : nullptr;
    if (!known) return std::nullopt;
    switch (known->kind) {
    case DetailKind::Modem710: return SampledModel{ModemFamily::M710, known->name, known->uplinkPowerControl};
    // A 410 never gets aupc, whatever its table entry says.
    case DetailKind::Modem410: return SampledModel{ModemFamily::M410, known->name, false};
    default: {
        // A receive-only unit says so in its options.
        const bool receiveOnly = At(eid, 7) == '2';
        // Every kind other than 710 and 410 is sampled as the 450 family; only the name changes to
        // "450R".
        return SampledModel{ModemFamily::M450, receiveOnly ? "450R" : known->name, known->uplinkPowerControl};
    }
    }
}

Decoded DecodeEbNo(ModemFamily family, const std::string& r)
{
    if (!IsAnswer(r)) return NotAnswered(r);
    // "99.9" is checked before the family split, so it means unlocked on every model.
    if (Mid(r, 2, 4) == "99.9") return Unlocked();
    if (family == ModemFamily::M410) {
        // The 410 shows what it sends, up to eight characters, and "+0" for its top.
        const std::string w = Range(r, 2, 9);
        // Any "+0" inside the eight characters counts as the top of the scale and is stored as the
        // bound, 16.
        if (Contains(w, "+0")) return {SampleStatus::AboveRange, 16.0, "> 16 dB", Colours::White};
        return Value(NumberIn(w, true), w + " dB");
    }
    const std::string v = Mid(r, 2, 4);
    if (v == "+016") return {SampleStatus::AboveRange, 16.0, "> 16 dB", Colours::White};
    // Example: "=07.3" gives the value 7.3 and the text "7.3 dB".
    return Value(NumberIn(v, true), NoLeadingZero(v) + " dB");
}

Decoded DecodeFreqOffset(const std::string& r)
{
    if (!IsAnswer(r)) return NotAnswered(r);
    std::string v = Mid(r, 2, 5);
    if (v == "99999") return Unlocked();
    // The value is parsed before the text is reshaped, so the blank put into the text never
    // reaches the number.
    const auto value = NumberIn(v, true);
    // Example: "+01.2" keeps the value 1.2 but shows "+ 1.2 kHz": the zero after the sign becomes
    // a blank.
    if (At(v, 2) == '0') v = Mid(v, 1, 1) + " " + Mid(v, 3, 3);
    return Value(value, v + " kHz");
}

Decoded DecodeBer(const std::string& r)
{
    if (!IsAnswer(r)) return NotAnswered(r);
    if (Mid(r, 2, 5) == "99999") return Unlocked();
    // "1.5E7": the mantissa, then the power of ten below one.
    const std::string text = Mid(r, 2, 3) + " E-" + Mid(r, 6, 1);
    const auto mantissa = NumberIn(Mid(r, 2, 3), true);
    const char e = At(r, 6);
    // If the exponent is not a digit, the text is still shown but no value is kept.
    if (!mantissa || e < '0' || e > '9') return Value(std::nullopt, text);
    return Value(*mantissa * std::pow(10.0, -(e - '0')), text);
}

Decoded DecodeBufferFill(ModemFamily family, const std::string& r)
{
    if (!IsAnswer(r)) return NotAnswered(r);
    const std::string v = Mid(r, 2, 2);
    // "00" is read as unlocked, not as an empty buffer.
    if (v == "00") return Unlocked();
    // The 410 keeps the leading zero it sends.
    return Value(NumberIn(v, true), (family == ModemFamily::M410 ? v : NoLeadingZero(v)) + " %");
}

Decoded DecodeOnline(ModemFamily family, const std::string& r)
{
    if (!IsAnswer(r)) {
        Decoded d = NotAnswered(r);
        // A modem that fails to answer is flagged yellow, except on a 410.
        if (family != ModemFamily::M410) d.colour = Colours::Yellow;
        return d;
    }
    const Colour offLine = family == ModemFamily::M410 ? Colours::White : Colours::Yellow;
    switch (At(r, 2)) {
    case '0': return OnOff(0, "Off line", offLine);
    case '1': return OnOff(1, "On line", Colours::White);
    default:
        // The 710 shows only what follows the "="; the other families show the whole reply, "="
        // included.
        return NoState("Invalid code received: " + (family == ModemFamily::M710 ? Mid(r, 2, 20) : r), Colours::White);
    }
}

Decoded DecodeCarrier(ModemFamily family, const std::string& r)
{
    if (!IsAnswer(r)) {
        Decoded d = NotAnswered(r);
        // The failure text is widened to 24 characters for the 410 and 32 for the others,
        // replacing NotAnswered's 22.
        d.text = Range(r, 2, family == ModemFamily::M410 ? 24 : 32);
        return d;
    }
    const char c = At(r, 2);
    // The 710 and the 450 number the external control and the RTI the other way
    // round; the 410 has no RTI. Under RTI control the carrier follows a signal
    // the unit does not report: no state is kept.
    const char external = family == ModemFamily::M710 ? '3' : '2';
    // The 410 gets '\0', and the test below also requires rti to be non-zero, so a 410 reply never
    // counts as under RTI control.
    const char rti = family == ModemFamily::M710 ? '2' : family == ModemFamily::M450 ? '3' : '\0';
    if (c == '0') return OnOff(0, "Off", Colours::Yellow);
    if (c == '1') return OnOff(1, "On", Colours::Lime);
    // Off by external control is stored as off, value 0, so it counts the same as "Off" over time.
    if (c == external) return OnOff(0, "Off by External Control", Colours::Red);
    if (c == rti && rti != '\0') return NoState("Under RTI control", Colours::Yellow);
    return NoState("Other: " + Mid(r, 2, 1), Colours::Red);
}

Decoded DecodeAgc(const std::string& r)
{
    if (!IsAnswer(r)) return NotAnswered(r);
    // The value is parsed with `whole`, so trailing text after the number leaves it NotAvailable
    // but still shown.
    const std::string v = Range(r, 2, 22);
    return Value(NumberIn(v, true), v + " %");
}

Decoded DecodeRemoteEbNo(const std::string& r)
{
    if (!IsAnswer(r)) return NotAnswered(r);
    const std::string v = Mid(r, 2, 4);
    if (v == "99.9") return Unlocked();
    if (v == "xx.x") return NoState("Not available", Colours::White);
    // Unlike the local Eb/No, which reads "+016", the remote top of the scale arrives as "16.0".
    if (v == "16.0") return {SampleStatus::AboveRange, 16.0, "> 16 dB", Colours::White};
    return Value(NumberIn(v, true), NoLeadingZero(v) + " dB");
}

Decoded DecodePowerIncrease(const std::string& r)
{
    if (!IsAnswer(r)) return NotAnswered(r);
    const std::string v = Mid(r, 2, 3);
    if (v == "x.x") return NoState("Not available", Colours::White);
    return Value(NumberIn(v, true), v + " dB");
}

Decoded DecodeRxLevel(const std::string& r)
{
    if (!IsAnswer(r)) return NotAnswered(r);
    // Thirteen characters of text, the level first: "-45.0 dBm".
    const std::string v = Mid(r, 2, 13);
    // `whole` is false so the unit after the level is allowed; the text is shown as the modem sent
    // it.
    return Value(NumberIn(v, false), v);
}

Decoded DecodeTemperature(const std::string& r)
{
    if (!IsAnswer(r)) return NotAnswered(r);
    const std::string v = Mid(r, 2, 3);
    return Value(NumberIn(v, true), v);
}

Decoded DecodeEbNoAlarm(ModemFamily family, const std::string& r)
{
    if (!IsAnswer(r)) return NotAnswered(r);
    // The alarm point's place in the configuration text (after the "=").
    const long at = family == ModemFamily::M710 ? 67 : family == ModemFamily::M450 ? 52 : 48;
    const std::string v = Mid(r, at + 1, 4);
    return Value(NumberIn(v, true), v);
}

Decoded DecodeReading(ModemFamily family, Reading reading, const std::string& reply)
{
    // ORNA replies follow the transceiver's format, so none of the modem decoders below applies to
    // them.
    if (family == ModemFamily::Orna) return DecodeTelemetryReading(reading, reply);
    switch (reading) {
    case Reading::EbNo: return DecodeEbNo(family, reply);
    case Reading::Ber: return DecodeBer(reply);
    case Reading::RxLevel: return DecodeRxLevel(reply);
    case Reading::Agc: return DecodeAgc(reply);
    case Reading::FreqOffset: return DecodeFreqOffset(reply);
    case Reading::BufferFill: return DecodeBufferFill(family, reply);
    case Reading::RemoteEbNo: return DecodeRemoteEbNo(reply);
    case Reading::PowerIncrease: return DecodePowerIncrease(reply);
    case Reading::Temperature: return DecodeTemperature(reply);
    case Reading::CarrierOn: return DecodeCarrier(family, reply);
    case Reading::Online: return DecodeOnline(family, reply);
    case Reading::EbNoAlarm: return DecodeEbNoAlarm(family, reply);
    default: break;
    }
    // A reading with no modem decoder goes through NotAnswered, which reports Refused unless the
    // reply carries the time-out 'T'.
    return NotAnswered(reply);
}

std::span<const QualityQuery> QualityQueries(const SampledModel& model)
{
    using R = Reading;
    // Each list keeps the loop's order and ends with "MGC?", the configuration read that gives the
    // alarm level. The arrays are static, so the returned spans stay valid after the call.
    static constexpr QualityQuery k710[] = {
        {"EBN?", R::EbNo},       {"RFO?", R::FreqOffset},  {"BER?", R::Ber},         {"BFS?", R::BufferFill},
        {"RED?", R::Online},     {"RSL?", R::RxLevel},     {"TMP?", R::Temperature}, {"TXO?", R::CarrierOn},
        {"REB?", R::RemoteEbNo}, {"PLI?", R::PowerIncrease}, {"MGC?", R::EbNoAlarm},
    };
    // Used for a 450 with aupc: the plain 450 list plus "REB?" and "PLI?".
    static constexpr QualityQuery k450T[] = {
        {"EBN?", R::EbNo},      {"RFO?", R::FreqOffset}, {"BER?", R::Ber},         {"BFS?", R::BufferFill},
        {"RED?", R::Online},    {"AGC?", R::Agc},        {"TXO?", R::CarrierOn},   {"REB?", R::RemoteEbNo},
        {"PLI?", R::PowerIncrease}, {"MGC?", R::EbNoAlarm},
    };
    static constexpr QualityQuery k450[] = {
        {"EBN?", R::EbNo}, {"RFO?", R::FreqOffset}, {"BER?", R::Ber},       {"BFS?", R::BufferFill},
        {"RED?", R::Online}, {"AGC?", R::Agc},      {"TXO?", R::CarrierOn}, {"MGC?", R::EbNoAlarm},
    };
    static constexpr QualityQuery k410[] = {
        {"EBN?", R::EbNo},   {"RFO?", R::FreqOffset}, {"BER?", R::Ber},        {"BFS?", R::BufferFill},
        {"RED?", R::Online}, {"TXO?", R::CarrierOn},  {"MGC?", R::EbNoAlarm},
    };
    switch (model.family) {
    case ModemFamily::M710: return k710;
    case ModemFamily::M410: return k410;
    case ModemFamily::Orna: return TelemetryQueries();
    // A 450 gets the list with the remote Eb/No and power increase only when aupc is set.
    case ModemFamily::M450: return model.aupc ? std::span<const QualityQuery>(k450T) : std::span<const QualityQuery>(k450);
    }
    // Reached only for a value outside the enumeration, which gets an empty list.
    return {};
}

} // namespace kestro
