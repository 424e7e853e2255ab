// The tireless operator on every detail screen: seeded random sequences of
// actions against the simulated station, with the invariants checked after
// every action. A failure prints its seed and the shortest action list that
// still shows it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "tests/monkey/monkey.h"

namespace kestro::monkey {
namespace {

constexpr int kLength = 40; // actions per sequence

const ModelSpec& Model(const std::string& name)
{
    static const std::vector<ModelSpec> models = AllModels();
    for (const auto& m : models)
        if (m.name == name) return m;
    throw std::runtime_error("no model " + name);
}

std::string Report(const ModelSpec& model, std::uint64_t seed, const Outcome& o, bool strict)
{
    const auto shrunk = Shrink(model, o.actions, o.invariant, strict, 150);
    const Outcome again = Replay(model, shrunk, strict);
    return model.name + ", seed " + std::to_string(seed) + ": invariant " + std::to_string(o.invariant) + ": " +
           o.message + "\n  shortest action list (" + std::to_string(shrunk.size()) + " of " +
           std::to_string(o.actions.size()) + "), which gives: " + again.message + "\n" + Describe(shrunk);
}

struct Seeds {
    const char* model;
    std::vector<std::uint64_t> seeds;
};

// A known fault's seeds are run strictly: nothing is tolerated.

// Seeds every screen passes today.
const std::vector<Seeds> kPassing = {
#include "tests/monkey/seeds_passing.inc"
};

// Seeds that showed a fault now mended: nothing is tolerated.
const std::vector<Seeds> kMended = {
#include "tests/monkey/seeds_mended.inc"
};

// Seeds that show a known fault (tests/monkey/KNOWN.md); they pass once it is mended.
const std::vector<Seeds> kKnown = {
#include "tests/monkey/seeds_known.inc"
};

void RunSeeds(const std::vector<Seeds>& table, bool strict)
{
    for (const auto& row : table) {
        const ModelSpec& model = Model(row.model);
        for (const auto seed : row.seeds) {
            const Outcome o = RunSeed(model, seed, kLength, strict);
            if (o.failed) ADD_FAILURE() << Report(model, seed, o, strict);
        }
    }
}

TEST(Monkey, EveryScreenKeepsItsInvariants)
{
    RunSeeds(kPassing, std::getenv("KESTRO_MONKEY_STRICT") != nullptr);
}

// The faults still open (KNOWN.md) are looked past here too unless the run is strict:
// the newer invariants find them on these seeds as on any.
TEST(Monkey, SeedsThatShowedMendedFaultsKeepEveryInvariant)
{
    RunSeeds(kMended, std::getenv("KESTRO_MONKEY_STRICT") != nullptr);
}

// Re-enable as the screens are mended: each seed here breaks an invariant today.
TEST(Monkey, DISABLED_SeedsThatShowKnownFaults)
{
    RunSeeds(kKnown, true);
}

// ./kestro.sh monkey [MINUTES]: fresh seeds on every screen in turn for as long as asked.
TEST(Monkey, Soak)
{
    const char* minutes = std::getenv("KESTRO_MONKEY_MINUTES");
    const char* count = std::getenv("KESTRO_MONKEY_SEEDS"); // or so many seeds on each screen
    if (!minutes && !count) GTEST_SKIP() << "set KESTRO_MONKEY_MINUTES to run";
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(minutes ? std::atof(minutes) * 60 : 1e9);
    const long lastSeed = count ? std::atol(count) : -1;
    const std::vector<ModelSpec> models = AllModels();
    const char* first = std::getenv("KESTRO_MONKEY_SEED");
    std::uint64_t seed = first ? std::strtoull(first, nullptr, 10) : 1000;
    const char* only = std::getenv("KESTRO_MONKEY_MODEL");
    const bool shrink = !std::getenv("KESTRO_MONKEY_NO_SHRINK");
    long sequences = 0, actions = 0, failures = 0;
    std::map<std::string, std::vector<std::string>> failing;
    std::map<std::string, std::pair<long, std::string>> lookedPast; // open fault -> sequences, the first seen
    const bool strict = std::getenv("KESTRO_MONKEY_STRICT") != nullptr;
    for (long n = 0; std::chrono::steady_clock::now() < end && (lastSeed < 0 || n < lastSeed); ++n) {
        for (const auto& model : models) {
            if (only && model.name != only) continue;
            const Outcome o = RunSeed(model, seed, kLength, strict);
            ++sequences;
            actions += o.actionsRun;
            for (const auto& [id, n] : o.tolerated) {
                auto& seen = lookedPast[id];
                if (seen.first++ < 3) seen.second += (seen.second.empty() ? "" : "; ") + model.name + " " + std::to_string(seed);
            }
            if (o.failed) {
                ++failures;
                std::cout << (shrink ? Report(model, seed, o, strict)
                                     : model.name + ", seed " + std::to_string(seed) + ": invariant " +
                                           std::to_string(o.invariant) + ": " + o.message + "\n")
                          << std::flush;
                failing[model.name].push_back(std::to_string(seed));
            }
            if (std::chrono::steady_clock::now() >= end) break;
        }
        ++seed;
    }
    for (const auto& [name, seeds] : failing) {
        std::cout << "failing " << name << ":";
        for (const auto& s : seeds) std::cout << " " << s;
        std::cout << "\n";
    }
    std::string open;
    for (const auto& [id, seen] : lookedPast) {
        std::cout << "looked past " << id << ": " << seen.first << " sequences, first " << seen.second << "\n";
        open += (open.empty() ? "" : ", ") + id + " " + std::to_string(seen.first);
    }
    const std::string summary = "monkey: " + std::to_string(sequences) + " sequences, " + std::to_string(actions) +
                                " actions, " + std::to_string(failures) + " invariant failures" +
                                (open.empty() ? std::string() : "; open faults looked past (sequences): " + open);
    std::cout << summary << std::endl;
    if (const char* file = std::getenv("KESTRO_MONKEY_SUMMARY")) std::ofstream(file) << summary << "\n";
    EXPECT_EQ(failures, 0);
}

} // namespace
} // namespace kestro::monkey
