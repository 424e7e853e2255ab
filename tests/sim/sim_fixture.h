#pragma once
// A small station of one unit per model, run behind a real pseudo-terminal at
// full speed, and a client on the other side.
#include "sim/simulator_port.h"
#include "sim/station.h"
#include "tests/sim/line_client.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kestro::simtest {

// Link 1: local 710 pair 0001/0002 and ORNA pair 0003/0004; distant 710 0005
// and ORNA 0006. Single units of every other model from 0010 on.
inline const char* const kTestStation = R"({
  "name": "test station",
  "seed": 3,
  "links": [
    {"local": {"modems": ["0001", "0002"], "transceivers": ["0003", "0004"]},
     "distant": {"modems": ["0005"], "transceivers": ["0006"]}}
  ],
  "units": [
    {"address": "0001", "model": "710", "identity": "1710231100", "cid": "TEST LINK"},
    {"address": "0002", "model": "710"},
    {"address": "0003", "model": "ORNA"},
    {"address": "0004", "model": "ORNA"},
    {"address": "0005", "model": "710"},
    {"address": "0006", "model": "ORNA"},
    {"address": "0010", "model": "450T"},
    {"address": "0011", "model": "450R"},
    {"address": "0012", "model": "410"},
    {"address": "0013", "model": "5120"},
    {"address": "0014", "model": "ZEL"},
    {"address": "0015", "model": "switch"},
    {"address": "0016", "model": "450"}
  ]
})";

inline sim::Station TestStation()
{
    std::string error;
    auto s = sim::Station::FromJson(kTestStation, &error);
    EXPECT_TRUE(s.has_value()) << error;
    return std::move(*s);
}

class SimLine : public ::testing::Test {
protected:
    void SetUp() override { StartWith(TestStation(), {0, 0}); }

    void StartWith(sim::Station station, sim::PortOptions options)
    {
        client_.reset();
        port_ = std::make_unique<sim::SimulatorPort>(std::move(station));
        std::string error;
        ASSERT_TRUE(port_->Start(options, &error)) << error;
        client_ = std::make_unique<LineClient>(port_->slavePath());
        ASSERT_TRUE(client_->ok());
    }

    std::string Ask(const std::string& command, int timeoutMs = 3000) { return client_->Ask(command, timeoutMs); }
    // The value part of an answer: from position 10 without the line end, as the
    // program reads it (for example "=000000").
    std::string Answer(const std::string& command)
    {
        const std::string r = Ask(command);
        if (r.size() < 12) return "<no reply: " + r + ">";
        return r.substr(9, r.size() - 11);
    }
    std::string Control(const std::string& line) { return port_->station().Control(line); }

    // The unit stays silent: the next thing on the line is the answer to a
    // question put to another unit afterwards.
    void ExpectSilence(const std::string& command)
    {
        client_->Send(command + "\r");
        EXPECT_EQ(Ask("<0001/RED?"), ">0001/RED=1\r\n") << "after " << command;
    }

    std::unique_ptr<sim::SimulatorPort> port_;
    std::unique_ptr<LineClient> client_;
};

} // namespace kestro::simtest
