#pragma once
// A living station: the modems' link-quality readings move over time instead of
// standing still. Eb/No drifts a little over the day and sinks in rain fades of
// several dB lasting minutes; BER follows Eb/No, the receive level and the AGC
// follow the fade, and a transmitter with uplink power control raises its power
// (a minute behind) to win back what the far demodulator lost, up to its range.
// A fade deep enough unlocks the demodulator, which raises its receive fault.
//
// Everything is a function of the seed, the unit's address and the time, so a
// seed and a clock give the same readings on every run; the control channel's
// "fade" adds a fade of the operator's own from now on. Internal to the simulator.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "sim/unit.h"

namespace kestro::sim::detail {

struct LivingOptions {
    bool on = false;
    double driftDb = 0.6;           // the daily swing of Eb/No, either way
    double fadesPerDay = 4;         // the average number of fades a modem's receiver meets a day
    double fadeMinDb = 3, fadeMaxDb = 9;
    int fadeMinMinutes = 4, fadeMaxMinutes = 25;
    double powerControlDb = 6;      // the most a transmitter with power control adds
    double lockDb = 2.5;            // below this the demodulator loses lock
};

struct Fade {
    long long startMs = 0;
    double depthDb = 0;
    long long lengthMs = 0;
};

// The attenuation of one fade at a moment: it deepens and eases off smoothly
// (a raised cosine), 0 outside it.
double FadeAt(const Fade& f, long long tMs);

// The fades the weather brings to a unit's receiver that are under way at tMs.
std::vector<Fade> WeatherFades(const LivingOptions& o, std::uint64_t seed, int address, long long tMs);

class Living {
public:
    LivingOptions options;

    // The readings of every modem at tMs written into the values they answer.
    void Update(std::map<int, Unit>& units, std::uint64_t seed, long long tMs);
    // A fade of the operator's own on a modem's receiver, from tMs on.
    void StartFade(int address, double depthDb, int minutes, long long tMs);
    // The attenuation a modem's receiver meets at tMs (weather and operator's fades).
    double FadeDb(std::uint64_t seed, int address, long long tMs) const;
    // What the demodulator of a modem reads at tMs, before lock is judged.
    double EbNo(const std::map<int, Unit>& units, std::uint64_t seed, int address, long long tMs) const;
    // The power a modem's transmitter adds at tMs (0 without power control).
    double PowerIncrease(const std::map<int, Unit>& units, std::uint64_t seed, int address, long long tMs) const;
    void Reset() { manual_.clear(); unlockedByFade_.clear(); base_.clear(); }

private:
    double Base(const Unit& u) const;
    std::map<int, std::vector<Fade>> manual_;
    std::map<int, bool> unlockedByFade_; // the receive fault this model raised
    mutable std::map<int, double> base_; // each modem's Eb/No as the station file gave it
};

} // namespace kestro::sim::detail
