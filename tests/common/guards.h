#pragma once
// Guards for the program-wide state a test changes: each puts back what was
// there when it was made, however the test ends.
#include <csignal>
#include <cstdlib>
#include <sys/resource.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <optional>
#include <string>

#include "protocol/modem_models.h"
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
    explicit ScopedModemModel(int model) : ScopedModemModel() { UseModemModel(model); }
    ~ScopedModemModel() { UseModemModel(old_); }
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

// Folder permissions as an ordinary user meets them: the superuser's power to
// write where the permissions say no is laid down for this thread while the
// guard lives, and taken up again afterwards. Nothing changes for other users.
class WithoutOverridingPermissions {
public:
    WithoutOverridingPermissions()
    {
        if (::syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        lowered_ = ::syscall(SYS_capset, &header_, lowered) == 0;
    }
    ~WithoutOverridingPermissions()
    {
        if (lowered_) ::syscall(SYS_capset, &header_, saved_);
    }
    WithoutOverridingPermissions(const WithoutOverridingPermissions&) = delete;
    WithoutOverridingPermissions& operator=(const WithoutOverridingPermissions&) = delete;

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool lowered_ = false;
};

// The disk is "full" for files of this process past the given size: writes
// beyond it fail with EFBIG, as they fail with ENOSPC on a full disk.
class DiskFullPast {
public:
    explicit DiskFullPast(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        old_signal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit r = old_;
        r.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &r);
    }
    ~DiskFullPast()
    {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, old_signal_);
    }
    DiskFullPast(const DiskFullPast&) = delete;
    DiskFullPast& operator=(const DiskFullPast&) = delete;

private:
    rlimit old_ {};
    void (*old_signal_)(int) = nullptr;
};

} // namespace kestro::test
