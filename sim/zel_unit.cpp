// The ZEL Ku-band transceiver: what it answers to its detail screen and to the
// main window's polling.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "sim/unit.h"

namespace kestro::sim::detail {

namespace {

std::string Pad(std::string s, std::size_t width)
{
    s.resize(width, ' ');
    return s;
}

std::string Fixed(double v, int width, int decimals)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%0*.*f", width, decimals, v);
    return buf;
}

// A plain decimal number: optional sign, digits, at most one point.
bool Number(const std::string& text, double& out)
{
    if (text.empty()) return false;
    std::size_t i = text[0] == '-' || text[0] == '+' ? 1 : 0;
    bool digits = false, point = false;
    for (; i < text.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(text[i]))) digits = true;
        else if (text[i] == '.' && !point) point = true;
        else return false;
    }
    if (!digits) return false;
    out = std::strtod(text.c_str(), nullptr);
    return true;
}

bool Whole(double v) { return std::fabs(v - std::round(v)) < 1e-6; }

bool Digit(const std::string& value, const char* allowed, char& target)
{
    if (value.size() != 1 || std::string(allowed).find(value[0]) == std::string::npos) return false;
    target = value[0];
    return true;
}

// Writes `text` into the answer body so that it begins at the 1-based answer
// position `pos` (position 1 is the "=" in front of the body).
void Put(std::string& body, int pos, const std::string& text)
{
    const std::size_t at = static_cast<std::size_t>(pos - 2);
    if (body.size() < at + text.size()) body.resize(at + text.size(), '0');
    body.replace(at, text.size(), text);
}

// Settings and states: up-converter fitted flag 3, up frequency 7-13, down
// frequency 19-25 ("X" at 19: no down-converter), RF output 31, attenuations
// 37-40 and 46-49, AGC 61, HPA power 67, HPA fault logic 68.
std::string Rcs(const Unit& u)
{
    const auto& z = u.zel;
    const bool up = u.orna.hasUp, down = u.orna.hasDown;
    std::string s(67, '0');
    Put(s, 3, up ? "1" : "X");
    Put(s, 7, up ? z.ufq : "XXXXXXX");
    Put(s, 19, down ? z.dfq : "XXXXXXX");
    Put(s, 31, std::string(1, up ? z.umu : 'X'));
    Put(s, 37, up ? z.uat : "XXXX");
    Put(s, 46, down ? z.dat : "XXXX");
    Put(s, 61, std::string(1, down ? z.agc : 'X'));
    Put(s, 67, std::string(1, up ? z.amp : 'X'));
    Put(s, 68, std::string(1, up ? z.kfe : 'X'));
    return s;
}

std::string ConverterInfo(int low, int span, int attMax)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%05d %04d", low, span);
    // Factory calibration data the program does not read, then the attenuation range.
    return Pad(buf, 28) + "0000000000" + Fixed(attMax, 2, 0);
}

bool SetFrequency(const std::string& value, int low, int span, std::string& target)
{
    double v = 0;
    if (value.size() != 7 || !Number(value, v) || !Whole(v) || v < low || v > low + span) return false;
    target = value;
    return true;
}

bool SetAttenuation(const std::string& value, int max, std::string& target)
{
    double v = 0;
    if (value.size() != 4 || !Number(value, v) || !Whole(v) || v < 0 || v > max) return false;
    target = value;
    return true;
}

} // namespace

Answer ZelExecute(Unit& u, const std::string& m, bool query, const std::string& value)
{
    auto& z = u.zel;
    const bool up = u.orna.hasUp, down = u.orna.hasDown;
    const char fault = u.orna.sfs != '0' ? '1' : '0';
    if (query) {
        if (m == "RET") return Answer::Ok(u.identity);
        if (m == "CID") return Answer::Ok(Pad(u.cid, 24));
        if (m == "SFS") return Answer::Ok(std::string(1, u.orna.sfs));
        if (m == "ONL") return Answer::Ok(u.online ? "1" : "0");
        // Assembly (7), serial (9) and firmware (7 + version 6) numbers of the
        // M+C board, the up-converter, the down-converter and the HPA.
        if (m == "ANM") return Answer::Ok("AS10021AS10032AS10043AS10054");
        if (m == "SNM") return Answer::Ok("ZM0012345ZU0023456ZD0034567ZH0045678");
        if (m == "FRW") return Answer::Ok("FW10021010203FW10032010100FW10043010100FW10054020001");
        if (m == "REF") return Answer::Ok(Fixed(z.ref, 3, 0));
        if (m == "CLS") return down ? Answer::Ok(std::string{z.lcs, z.lfl}) : Answer::Refuse();
        if (m == "RCS") return Answer::Ok(Rcs(u));
        // Six summary groups, then the LNA alarm at position 8.
        if (m == "CFS") return Answer::Ok(std::string("00000") + fault + '0');
        if (m == "CES") return Answer::Ok("00000");
        if (m == "CRS") {
            // With the internal reference the external-lock alarms do not apply ("2").
            std::string s{z.externalRef ? '1' : '0', z.oscWarm ? '1' : '0', '0'};
            s += z.externalRef ? "000" : "222";
            return Answer::Ok(s);
        }
        if (m == "CAS") return Answer::Ok(down && z.agc == '1' ? "000" : "XXX");
        if (m == "CUS") return Answer::Ok(up ? "0000" : "XXX1");
        if (m == "CDS") return Answer::Ok(down ? "0000" : "XXX1");
        if (m == "CHS") return Answer::Ok(up ? std::string("000") + fault + '0' : "XXXX1");
        if (m == "LOK") return Answer::Ok(std::string(1, z.lok));
        // The converters' permitted ranges are factory data.
        if (m == "UIF") {
            if (!z.factory || !up) return Answer::Refuse();
            return Answer::Ok(ConverterInfo(z.upLow, z.upSpan, z.upAttMax));
        }
        if (m == "DIF") {
            if (!z.factory || !down) return Answer::Refuse();
            return Answer::Ok(ConverterInfo(z.downLow, z.downSpan, z.downAttMax));
        }
        return Answer::Bad();
    }

    if (m == "FAC") {
        if (value != "E " && value != "D " && value != "E" && value != "D") return Answer::Bad();
        z.factory = value[0] == 'E';
        return Answer::Ok(value);
    }
    if (m == "CAL") {
        if (!value.empty()) return Answer::Bad();
        if (!down || z.lcs != '1') return Answer::Refuse();
        z.calibrated = true;
        return Answer::Ok("");
    }
    if (m == "LOK") return Digit(value, "01", z.lok) ? Answer::Ok(value) : Answer::Bad();

    // Lock mode keeps the converters' and the unit's settings as they are.
    const bool lockable = m == "UFQ" || m == "DFQ" || m == "UAT" || m == "DAT" || m == "UMU" || m == "REF" ||
        m == "CID" || m == "AGC";
    if (lockable && z.lok == '1') return Answer::Refuse();
    const bool upOnly = m == "UFQ" || m == "UAT" || m == "UMU" || m == "AMP" || m == "KFE";
    const bool downOnly = m == "DFQ" || m == "DAT" || m == "AGC" || m == "LCS" || m == "LFL";
    if ((upOnly && !up) || (downOnly && !down)) return Answer::Refuse();

    bool ok = false;
    if (m == "UFQ") ok = SetFrequency(value, z.upLow, z.upSpan, z.ufq);
    else if (m == "DFQ") ok = SetFrequency(value, z.downLow, z.downSpan, z.dfq);
    else if (m == "UAT") ok = SetAttenuation(value, z.upAttMax, z.uat);
    else if (m == "DAT") ok = SetAttenuation(value, z.downAttMax, z.dat);
    else if (m == "REF") {
        double v = 0;
        ok = value.size() == 3 && Number(value, v) && Whole(v) && v >= 0 && v <= 255;
        if (ok) z.ref = static_cast<int>(std::lround(v));
    } else if (m == "CID") {
        ok = value.size() <= 24;
        if (ok) u.cid = Pad(value, 24);
    } else if (m == "UMU") ok = Digit(value, "012", z.umu);
    else if (m == "AGC") ok = Digit(value, "012", z.agc);
    else if (m == "AMP") ok = Digit(value, "01", z.amp);
    else if (m == "KFE") ok = Digit(value, "01", z.kfe);
    else if (m == "LCS") ok = Digit(value, "01", z.lcs);
    else if (m == "LFL") ok = Digit(value, "01", z.lfl);
    else return Answer::Bad();
    return ok ? Answer::Ok(value) : Answer::Bad();
}

} // namespace kestro::sim::detail
