// The simulated line without pacing: how fast a client on the other side of the
// pseudo-terminal gets its answers when the station answers at once. Tests only
// check what the line says; how fast it says it is measured here.
//
//   build/bench/sim_line [questions]
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "sim/simulator_port.h"
#include "sim/station.h"

using namespace kestro;

namespace {

// One question and everything up to the answer's line feed; empty on a time-out.
std::string Ask(int fd, const std::string& question)
{
    const std::string line = question + "\r";
    if (::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return {};
    std::string in;
    while (in.empty() || in.back() != '\n') {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 3000) <= 0) return {};
        char buf[256];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) return {};
        in.append(buf, static_cast<std::size_t>(n));
    }
    return in;
}

} // namespace

int main(int argc, char** argv)
{
    const int questions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
    sim::SimulatorPort port(sim::Station::Default());
    std::string error;
    if (!port.Start({0, 0}, &error)) {
        std::fprintf(stderr, "sim_line: %s\n", error.c_str());
        return 1;
    }
    const int fd = ::open(port.slavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return 1;
    termios t{};
    ::tcgetattr(fd, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(fd, TCSANOW, &t);

    std::vector<double> ms;
    ms.reserve(static_cast<std::size_t>(questions));
    int unanswered = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < questions; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        if (Ask(fd, "<1100/FLT?").empty()) ++unanswered;
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    const double total = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::sort(ms.begin(), ms.end());
    std::printf("questions: %d, unanswered: %d\n", questions, unanswered);
    std::printf("answer time: mean %.3f ms, median %.3f ms, 99th percentile %.3f ms, max %.3f ms\n",
                total / questions, ms[ms.size() / 2], ms[ms.size() * 99 / 100], ms.back());
    ::close(fd);
    return unanswered == 0 ? 0 : 2;
}
