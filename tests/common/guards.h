#pragma once
// Guards for the program-wide state a test changes: each puts back what was
// there when it was made, however the test ends.
#include <cstdlib>
#include <optional>
#include <string>

#include "support/support6.h"

namespace kestro::test {

// An environment variable, set or removed for the test's lifetime.
class ScopedEnv {
public:
    explicit ScopedEnv(const char* name) : name_(name)
    {
        if (const char* v = std::getenv(name)) old_ = v;
    }
    ScopedEnv(const char* name, const std::string& value) : ScopedEnv(name) { Set(value); }
    ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    void Set(const std::string& value) { ::setenv(name_, value.c_str(), 1); }
    void Unset() { ::unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// The modem model the decoders read receive faults by.
class ScopedModemModel {
public:
    ScopedModemModel() : old_(CurrentModemModel()) {}
    explicit ScopedModemModel(int model) : ScopedModemModel() { SetCurrentModemModel(model); }
    ~ScopedModemModel() { SetCurrentModemModel(old_); }
    ScopedModemModel(const ScopedModemModel&) = delete;
    ScopedModemModel& operator=(const ScopedModemModel&) = delete;

private:
    int old_;
};

// The printing state (on or off, first round, the printer's output).
class ScopedPrinting {
public:
    ScopedPrinting() : old_(Printing()) {}
    ~ScopedPrinting() { Printing() = old_; }
    ScopedPrinting(const ScopedPrinting&) = delete;
    ScopedPrinting& operator=(const ScopedPrinting&) = delete;

private:
    PrintState old_;
};

} // namespace kestro::test
