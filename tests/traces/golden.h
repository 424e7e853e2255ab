#pragma once
// Golden traces: a scenario's trace is compared with its file in tests/golden/,
// and a difference is shown line by line. With KESTRO_RECORD_TRACES set (not "0")
// the files are written instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace kestro::test {

inline bool RecordingTraces()
{
    const char* v = std::getenv("KESTRO_RECORD_TRACES");
    return v && *v && std::string(v) != "0";
}

inline std::string GoldenPath(const std::string& name) { return std::string(KESTRO_GOLDEN_DIR) + "/" + name + ".trace"; }

inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The golden lines against the new ones as a unified diff ("-" golden, "+" now),
// three lines of context, at most `limit` lines shown.
inline std::string LineDiff(const std::vector<std::string>& a, const std::vector<std::string>& b, std::size_t limit = 120)
{
    std::size_t pre = 0;
    while (pre < a.size() && pre < b.size() && a[pre] == b[pre]) ++pre;
    std::size_t suf = 0;
    while (suf < a.size() - pre && suf < b.size() - pre && a[a.size() - 1 - suf] == b[b.size() - 1 - suf]) ++suf;
    const std::size_t n = a.size() - pre - suf, m = b.size() - pre - suf;

    // Each line of the differing middle: ' ' kept, '-' golden only, '+' new only.
    std::vector<std::pair<char, std::string>> ops;
    if (n * m <= 4'000'000) {
        std::vector<std::vector<int>> lcs(n + 1, std::vector<int>(m + 1, 0));
        for (std::size_t i = n; i-- > 0;)
            for (std::size_t j = m; j-- > 0;)
                lcs[i][j] = a[pre + i] == b[pre + j] ? lcs[i + 1][j + 1] + 1 : std::max(lcs[i + 1][j], lcs[i][j + 1]);
        std::size_t i = 0, j = 0;
        while (i < n || j < m) {
            if (i < n && j < m && a[pre + i] == b[pre + j]) ops.push_back({' ', a[pre + i++]}), ++j;
            else if (i < n && (j == m || lcs[i + 1][j] >= lcs[i][j + 1])) ops.push_back({'-', a[pre + i++]});
            else ops.push_back({'+', b[pre + j++]});
        }
    } else {
        for (std::size_t i = 0; i < n; ++i) ops.push_back({'-', a[pre + i]});
        for (std::size_t j = 0; j < m; ++j) ops.push_back({'+', b[pre + j]});
    }

    std::ostringstream out;
    out << "--- golden (line " << pre + 1 << " on)\n+++ now\n";
    std::size_t shown = 0;
    for (std::size_t k = pre >= 3 ? pre - 3 : 0; k < pre; ++k, ++shown) out << "  " << a[k] << "\n";
    std::size_t sinceChange = 0;
    for (const auto& [op, line] : ops) {
        if (shown >= limit) {
            out << "... (the rest left off)\n";
            return out.str();
        }
        sinceChange = op == ' ' ? sinceChange + 1 : 0;
        if (op != ' ' || sinceChange <= 3) {
            out << op << " " << line << "\n";
            ++shown;
        } else if (sinceChange == 4) out << "...\n";
    }
    for (std::size_t k = a.size() - suf; k < a.size() && k < a.size() - suf + 3; ++k) out << "  " << a[k] << "\n";
    return out.str();
}

// Compares a scenario's trace with its golden file, or writes the file when recording.
inline void ExpectGolden(const std::string& name, const std::string& trace)
{
    const std::string path = GoldenPath(name);
    if (RecordingTraces()) {
        std::ofstream(path, std::ios::binary) << trace;
        std::cout << "recorded " << path << "\n";
        return;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "no golden trace " << path
                    << "; record it with KESTRO_RECORD_TRACES=1 build/tests/test_traces --gtest_filter='*" << name << "*'";
    std::stringstream s;
    s << in.rdbuf();
    const std::string golden = s.str();
    if (golden == trace) return;
    ADD_FAILURE() << "the trace of " << name << " differs from " << path << "\n" << LineDiff(Lines(golden), Lines(trace))
                  << "If the difference is meant, name the change that makes it and record again:\n"
                  << "  KESTRO_RECORD_TRACES=1 build/tests/test_traces --gtest_filter='*" << name << "*'";
}

} // namespace kestro::test
