#pragma once
// A simulated earth station: every unit the program can talk to, answering on
// the wire exactly as the real equipment does, with faults that can be injected
// from the station file or at run time.
//
// Use from tests:
//   std::string error;
//   auto station = kestro::sim::Station::FromJson(text, &error);   // or Default()
//   kestro::sim::SimulatorPort port(std::move(*station));            // simulator_port.h
//   port.Start({.baud = 0});                                         // unpaced
//   ... open port.slavePath() as the serial device ...
//   port.station().Control("fault 0101 rx 1");
//
// The station is thread-safe: Exchange() (the port thread) and Control() (a
// test or the control channel) may be called at the same time.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestro::sim {

// What the station puts on the wire for one received command line.
struct Reply {
    std::string bytes;   // everything to transmit (noise first, then the message); empty = silence
    int delayMs = 0;     // the unit's own reply delay, on top of the port's turnaround
};

// Summary of one simulated unit, for tools and tests.
struct UnitInfo {
    std::string address; // four digits
    std::string model;   // "710", "450", "410", "5120", "ORNA", "ZEL", "switch"
    std::string label;
};

class Station {
public:
    // The built-in station: the demo station that sim/demo/SysSetup.txt describes.
    static Station Default();
    // The text of the built-in station file.
    static const std::string& DefaultJson();
    // A station from its JSON description; nullopt with a readable error when the
    // text is not a valid station.
    static std::optional<Station> FromJson(const std::string& json, std::string* error = nullptr);
    static std::optional<Station> FromFile(const std::string& path, std::string* error = nullptr);

    Station(Station&&) noexcept;
    Station& operator=(Station&&) noexcept;
    ~Station();

    // Every random choice (garbled characters, injected-fault rates, measured
    // values that wander) comes from this seed. A station starts with the seed of
    // its file ("seed"), or 1.
    void SetSeed(std::uint64_t seed);

    // One command line as it came off the wire, without its carriage return
    // (for example "<0101/FLT?"). Advances the station's state.
    Reply Exchange(const std::string& commandLine);

    // One line of the run-time control channel; returns the text to show.
    // "help" lists the commands.
    std::string Control(const std::string& line);

    // What the unit at `address` would answer to each query ("MGC?", "CCS?"), as
    // the text after "=", or "*" / "?" for a refusal; nothing about the station
    // changes (no flag is cleared, no random choice is used up). For tests that
    // compare what a screen shows with what the unit holds.
    std::vector<std::string> Peek(const std::string& address, const std::vector<std::string>& queries) const;

    // The clock a living station's readings follow (UTC milliseconds since 1970);
    // the computer's own unless a test gives another.
    void SetClock(std::function<long long()> nowMs);
    // Makes the readings move as if the station file said "living": true (they
    // keep moving after a "reset").
    void SetLiving(bool on);

    std::vector<UnitInfo> Units() const;
    std::string Name() const;

private:
    struct Impl;
    explicit Station(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Splits the byte stream from the line into command lines: a command starts at
// "<" (which also abandons an unfinished one) and ends at a carriage return.
// Bytes outside a command (line feeds, noise) are dropped.
class FrameSplitter {
public:
    // Returns the command lines completed by these bytes.
    std::vector<std::string> Feed(const std::string& bytes);

private:
    std::string partial_;
    bool inFrame_ = false;
};

} // namespace kestro::sim
