#include "sim/living.h"
#include "sim/unit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kestro::sim::detail {

namespace {

constexpr long long kHourMs = 3600LL * 1000;
constexpr long long kDayMs = 24 * kHourMs;
constexpr long long kControlLagMs = 60 * 1000; // power control answers a minute behind the fade
constexpr double kPi = 3.14159265358979323846;

std::uint64_t Mix(std::uint64_t x)
{
    // splitmix64: every bit of the input stirs every bit of the output.
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

// A number in [0, 1) drawn from the seed, the unit and a slot of time; the same
// draw every time it is asked for.
double Draw(std::uint64_t seed, int address, long long slot, int which)
{
    const std::uint64_t h = Mix(Mix(Mix(seed) ^ static_cast<std::uint64_t>(address)) ^ static_cast<std::uint64_t>(slot))
        + static_cast<std::uint64_t>(which);
    return static_cast<double>(Mix(h) >> 11) / 9007199254740992.0;
}

long long FloorDiv(long long a, long long b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

std::string Fixed(const char* format, double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}

// A demodulator's bit error rate at an Eb/No, as the coded links Kestro watches
// show it: about 1E-9 at 10 dB, 1E-5 at 5 dB.
double BerAt(double ebno) { return std::pow(10.0, -(1.2 + 0.78 * ebno)); }

// "1.0E7" stands for 1.0E-7: two figures and a one-digit exponent, down to 1.0E-9.
std::string BerText(double ber)
{
    if (ber < 1e-9) return "1.0E9";
    int e = static_cast<int>(std::ceil(-std::log10(ber)));
    double m = ber * std::pow(10.0, e);
    if (std::round(m * 10) >= 100) { m /= 10; --e; }
    if (e < 1) return "9.9E1";
    return Fixed("%.1f", m) + "E" + std::to_string(e);
}

bool AupcOn(const Unit& u)
{
    int pos = 0, len = 0;
    return ConfigField(u, "AUP", pos, len) && pos >= 1 && static_cast<int>(u.config.size()) >= pos
        && u.config[static_cast<std::size_t>(pos - 1)] == '1';
}

} // namespace

double FadeAt(const Fade& f, long long tMs)
{
    if (f.lengthMs <= 0 || tMs < f.startMs || tMs >= f.startMs + f.lengthMs) return 0;
    const double x = static_cast<double>(tMs - f.startMs) / static_cast<double>(f.lengthMs);
    // Deepens over the first sixth or so, holds, eases off over the last.
    return f.depthDb * std::min(1.0, 1.5 * std::sin(kPi * x));
}

std::vector<Fade> WeatherFades(const LivingOptions& o, std::uint64_t seed, int address, long long tMs)
{
    std::vector<Fade> out;
    if (!o.on || o.fadesPerDay <= 0) return out;
    const double chance = std::min(1.0, o.fadesPerDay / 24.0); // at most one fade begins in an hour
    const long long longest = static_cast<long long>(o.fadeMaxMinutes) * 60 * 1000;
    for (long long h = FloorDiv(tMs - longest, kHourMs); h <= FloorDiv(tMs, kHourMs); ++h) {
        if (Draw(seed, address, h, 0) >= chance) continue;
        Fade f;
        f.startMs = h * kHourMs + static_cast<long long>(Draw(seed, address, h, 1) * kHourMs);
        f.depthDb = o.fadeMinDb + Draw(seed, address, h, 2) * (o.fadeMaxDb - o.fadeMinDb);
        const double minutes = o.fadeMinMinutes + Draw(seed, address, h, 3) * (o.fadeMaxMinutes - o.fadeMinMinutes);
        f.lengthMs = static_cast<long long>(minutes * 60 * 1000);
        if (tMs >= f.startMs && tMs < f.startMs + f.lengthMs) out.push_back(f);
    }
    return out;
}

double Living::Base(const Unit& u) const
{
    if (const auto it = base_.find(u.address); it != base_.end()) return it->second;
    double v = 9.5;
    if (const auto it = u.values.find("EBN"); it != u.values.end()) {
        char* end = nullptr;
        const double d = std::strtod(it->second.c_str(), &end);
        if (end != it->second.c_str() && d >= 0 && d < 16) v = d;
    }
    base_[u.address] = v;
    return v;
}

double Living::FadeDb(std::uint64_t seed, int address, long long tMs) const
{
    double worst = 0;
    for (const Fade& f : WeatherFades(options, seed, address, tMs)) worst = std::max(worst, FadeAt(f, tMs));
    if (const auto it = manual_.find(address); it != manual_.end())
        for (const Fade& f : it->second) worst = std::max(worst, FadeAt(f, tMs));
    return worst;
}

double Living::PowerIncrease(const std::map<int, Unit>& units, std::uint64_t seed, int address, long long tMs) const
{
    const auto it = units.find(address);
    if (it == units.end() || it->second.ReceiveOnly() || !AupcOn(it->second)) return 0;
    const Unit* far = FarEnd(it->second, units);
    if (!far) return 0;
    // The far demodulator's loss, heard over the framing a minute late, in tenths of a dB.
    const double wanted = std::min(options.powerControlDb, FadeDb(seed, far->address, tMs - kControlLagMs));
    return std::round(wanted * 10) / 10;
}

double Living::EbNo(const std::map<int, Unit>& units, std::uint64_t seed, int address, long long tMs) const
{
    const auto it = units.find(address);
    if (it == units.end()) return 0;
    const Unit& u = it->second;
    const double phase = 2 * kPi * Draw(seed, address, -1, 4);
    const double day = static_cast<double>(((tMs % kDayMs) + kDayMs) % kDayMs) / static_cast<double>(kDayMs);
    double ebno = Base(u) + options.driftDb * std::sin(2 * kPi * day + phase) - FadeDb(seed, address, tMs);
    if (const Unit* sender = FarEnd(u, units)) ebno += PowerIncrease(units, seed, sender->address, tMs);
    return ebno;
}

void Living::StartFade(int address, double depthDb, int minutes, long long tMs)
{
    std::vector<Fade>& fades = manual_[address];
    // Fades long over are forgotten.
    std::erase_if(fades, [tMs](const Fade& f) { return f.startMs + f.lengthMs < tMs; });
    fades.push_back({tMs, depthDb, static_cast<long long>(minutes) * 60 * 1000});
}

void Living::Update(std::map<int, Unit>& units, std::uint64_t seed, long long tMs)
{
    // Every Eb/No first: a 710 reports its far end's as the remote demodulator's.
    std::map<int, std::string> ebnoText;
    for (auto& [a, u] : units) {
        if (u.family != Family::Modem) continue;
        Base(u); // taken before the first change
        const double ebno = EbNo(units, seed, a, tMs);
        const bool locked = ebno >= options.lockDb;
        const double fade = FadeDb(seed, a, tMs);
        const Unit* sender = FarEnd(u, units);
        const double regained = sender ? PowerIncrease(units, seed, sender->address, tMs) : 0;
        const double loss = std::max(0.0, fade - regained);

        std::string& text = ebnoText[a];
        text = !locked ? "99.9" : ebno >= 16 ? "+016" : Fixed("%04.1f", std::max(0.0, ebno));
        u.values["EBN"] = text;
        u.values["BER"] = locked ? BerText(BerAt(ebno)) : "99999";
        if (u.modemKind == ModemKind::M710) {
            u.values["RSL"] = Fixed("%5.1f", std::max(-99.9, -45.0 - loss)) + " dBm    ";
            const double day = static_cast<double>(((tMs % kDayMs) + kDayMs) % kDayMs) / static_cast<double>(kDayMs);
            u.values["TMP"] = Fixed("%03.0f", 38 + 2 * std::sin(2 * kPi * (day - 0.375)));
        } else {
            u.values["AGC"] = std::to_string(std::clamp(static_cast<int>(std::lround(45 + 4 * loss)), 0, 99));
        }
        u.values["PLI"] = Fixed("%.1f", PowerIncrease(units, seed, a, tMs));

        // A demodulator that loses lock says so in its fault word, and again when it is back.
        bool& ours = unlockedByFade_[a];
        std::string error;
        if (!locked && !ours && u.fault.size() >= 3 && u.fault[2] == '0') { // every modem's third fault group is Rx
            ours = SetFault(u, "rx", '1', error);
        } else if (locked && ours) {
            SetFault(u, "rx", '0', error);
            ours = false;
        }
    }
    for (auto& [a, u] : units)
        if (u.family == Family::Modem && u.modemKind == ModemKind::M710)
            if (const Unit* far = FarEnd(u, units)) {
                const std::string& t = ebnoText[far->address];
                u.values["REB"] = t == "+016" ? "16.0" : t; // the remote reading's own way of saying "> 16 dB"
            }
}

} // namespace kestro::sim::detail
