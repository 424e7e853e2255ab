#pragma once
// The main window's logic on a fake clock, with a link that answers each
// command from a table of units the test describes.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/topmodule.h"
#include "support/clock.h"
#include "tests/common/recording_link.h"
#include "tests/common/scripted_dialogs.h"
#include "tests/common/temp_folder.h"

namespace kestro::test {

// Answers "<AAAA/MMM?" from a function of (address, command); an empty answer is silence.
class RespondingLink : public RecordingLink {
public:
    std::function<std::string(const std::string& address, const std::string& command)> answer;

    void SendString(const std::string& command) override
    {
        RecordingLink::SendString(command);
        const std::string address = command.substr(1, 4);
        const std::string body = command.size() > 6 ? command.substr(6) : std::string();
        const std::string a = answer ? answer(address, body) : std::string();
        if (!a.empty()) Reply(address, body.substr(0, 3) + a);
    }
};

class MainWindowTest : public ::testing::Test {
protected:
    TempFolder folder;
    ScriptedDialogs dialogs;
    FakeClock clock;
    ScopedClock useClock{clock};
    RespondingLink link;
    TSerialComms comms{dialogs};
    std::unique_ptr<TTopModule> top;
    TALogging notice;
    std::vector<DetailRequest> opened;
    // Fault words by address; an address missing here is silent.
    std::map<std::string, std::map<std::string, std::string>> units;

    void SetUp() override
    {
        clock.now = {2026, 12, 12, 12, 0, 30, 0};
        // Tables of cases start each case afresh.
        units.clear();
        link.sent.clear();
        link.rx.clear();
        opened.clear();
        dialogs.messages.clear();
        link.answer = [this](const std::string& address, const std::string& command) -> std::string {
            const auto u = units.find(address);
            if (u == units.end()) return {};
            const auto a = u->second.find(command.substr(0, 3));
            return a == u->second.end() ? std::string("*") : a->second;
        };
        top = std::make_unique<TTopModule>(comms, link, dialogs, "kestro");
        top->MakeDetailScreen = [this](const DetailRequest& r) -> std::unique_ptr<ui::Screen> {
            opened.push_back(r);
            return std::make_unique<EmptyScreen>();
        };
        top->LoggingNotice = &notice;
        notice.CloseRequested = false;
        dialogs.modalScreens.clear();
        top->FormActivate();
    }

    struct EmptyScreen : ui::Screen {
        std::vector<ui::Place> Layout() const override { return {}; }
    };

    // A modem answering "FLT?" with the given word.
    void Modem(const std::string& address, const std::string& flt)
    {
        units[address]["FLT"] = flt;
        units[address]["RED"] = "=0";
    }
    void Transceiver(const std::string& address, const std::string& sfs)
    {
        units[address]["SFS"] = sfs;
        units[address]["ONL"] = "=0";
    }

    void Start(const char* state = "SUMSTATUSA", int requested = 0)
    {
        top->RecomputeSystemActive();
        top->Poll.RequestedDevice = requested;
        top->Poll.Pending = PollStateNamed(state);
        top->Timer1.Enabled = true;
    }

    void Tick(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            clock.Advance(50);
            top->Timer1Timer();
        }
    }
    // Ticks until the given number of commands has been sent (or a limit passes).
    void TickUntilSent(std::size_t count, int limit = 2000)
    {
        for (int i = 0; i < limit && link.sent.size() < count; ++i) Tick();
    }
};

} // namespace kestro::test
