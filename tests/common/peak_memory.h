#pragma once
// The process's peak resident memory, for tests that bound what a piece of work
// costs: reset to the present figure, do the work, read the peak again.
#include <cstdio>

namespace kestro::test {

// The peak resident memory since the last reset, in bytes (-1 where the system
// does not tell, or where AddressSanitizer's own bookkeeping would be counted
// with the work); `reset` first makes the peak the present figure.
inline long long PeakBytes(bool reset)
{
#if defined(__SANITIZE_ADDRESS__)
    (void)reset;
    return -1;
#endif
    if (reset) {
        std::FILE* f = std::fopen("/proc/self/clear_refs", "w");
        if (!f) return -1;
        std::fputs("5", f);
        std::fclose(f);
    }
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long long kb = -1;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmHWM: %lld kB", &kb) == 1) break;
    std::fclose(f);
    return kb < 0 ? -1 : kb * 1024;
}

} // namespace kestro::test
