// Golden traces of the ORNA and ZEL screens and of the switch's: opening, the
// status loop, the configuration read, an accepted and a refused change, a
// declined one where the screen asks, and the Utilities view's cycle (the ZEL
// screen has none). The three screens share one scenario script; a table says
// what differs.
#include <map>
#include <optional>

#include "tests/screens/orna_fixture.h"
#include "tests/screens/switch_fixture.h"
#include "tests/screens/zel_fixture.h"
#include "tests/traces/screen_traces.h"

namespace kestro::test {
namespace {

template <class Fixture, class Screen> class DetailTraces : public Traced<Fixture> {
public:

    // A typed change: the box, what is typed, and how long the recording runs.
    struct Change {
        ui::Edit Screen::*box;
        const char* text;
        int ticks;
    };
    struct Profile {
        const char* prefix;   // the scenarios' names begin with it
        const char* opening;  // the note of the opening scenario
        const char* configOperation; // the "OPM?" answer the configured screen opens with, if any
        Change change;        // accepted, and refused with "*"
        std::optional<Change> declined; // answered No, where the screen asks
        bool utilities;
    };

    static std::vector<std::string> Names(const Profile& s)
    {
        std::vector<std::string> names;
        for (const char* n : {"opening", "status_loop", "configuration_read", "accepted_change", "refused_change"})
            names.push_back(std::string(s.prefix) + "_" + n);
        if (s.declined) names.push_back(std::string(s.prefix) + "_declined_change");
        if (s.utilities) names.push_back(std::string(s.prefix) + "_utilities_cycle");
        return names;
    }

protected:
    void Run(const Profile& s)
    {
        const std::string scenario = this->GetParam().substr(std::string(s.prefix).size() + 1);
        auto& self = *this;
        const auto configured = [&] {
            if (s.configOperation) self.link.answers["OPM?"] = s.configOperation;
            self.OpenAndRead();
            if (!self.HasFatalFailure()) self.ShowConfiguration();
        };
        const auto type = [&](const Change& c) {
            self.TypeNoted((*self.screen).*c.box, c.text);
            self.Tick(c.ticks);
        };
        if (scenario == "opening") {
            this->Record([] {}, [&] {
                self.trace.Note(s.opening);
                self.Open();
                self.Tick(80);
            });
        } else if (scenario == "status_loop") {
            this->Record([&] { self.OpenAndRead(); }, [&] { self.Tick(80); });
        } else if (scenario == "configuration_read") {
            // The view shows what the opening read; a second click reads it again.
            this->Record([&] { self.OpenAndRead(); }, [&] {
                self.ClickNoted("BtnConfig", [&] { self.screen->BtnConfigClick(); });
                self.Tick(10);
                self.ClickNoted("BtnConfig again", [&] { self.screen->BtnConfigClick(); });
                self.Tick(60);
            });
        } else if (scenario == "accepted_change") {
            this->Record(configured, [&] { type(s.change); });
        } else if (scenario == "refused_change") {
            this->Record(configured, [&] {
                self.link.answers[std::string(((*self.screen).*s.change.box).Name) + "="] = "*";
                type(s.change);
            });
        } else if (scenario == "declined_change") {
            this->Record(configured, [&] {
                self.dialogs.answers = {ui::Answer::No};
                type(*s.declined);
            });
        } else if (scenario == "utilities_cycle") {
            this->Record([&] { self.OpenAndRead(); }, [&] {
                self.ClickNoted("BtnUtilities", [&] { self.screen->BtnUtilitiesClick(); });
                self.Tick(40);
            });
        } else {
            FAIL() << "no scenario " << scenario;
        }
    }
};

using OrnaTraces = DetailTraces<OrnaFixture, TDetailOrna>;
const OrnaTraces::Profile kOrna{"orna", "open the screen of a local ORNA", nullptr, {&TDetailOrna::UFQ, "6000", 80},
                             OrnaTraces::Change{&TDetailOrna::UFQ, "6000", 40}, true};
TEST_P(OrnaTraces, Records) { Run(kOrna); }
INSTANTIATE_TEST_SUITE_P(Traces, OrnaTraces, ::testing::ValuesIn(OrnaTraces::Names(kOrna)), ScenarioName);

using ZelTraces = DetailTraces<ZelFixture, TDetailZel>;
const ZelTraces::Profile kZel{"zel", "open the screen of a local ZEL", nullptr, {&TDetailZel::UAT, "15", 80},
                           ZelTraces::Change{&TDetailZel::UFQ, "14300", 40}, false};
TEST_P(ZelTraces, Records) { Run(kZel); }
INSTANTIATE_TEST_SUITE_P(Traces, ZelTraces, ::testing::ValuesIn(ZelTraces::Names(kZel)), ScenarioName);

// The switch in manual operation, so that every control is open.
using SwitchTraces = DetailTraces<SwitchFixture, TDetailSwitch>;
const SwitchTraces::Profile kSwitch{"switch", "open the screen of a switch in remote, automatic operation", "=0",
                                 {&TDetailSwitch::BKH, "20", 60}, std::nullopt, true};
TEST_P(SwitchTraces, Records) { Run(kSwitch); }
INSTANTIATE_TEST_SUITE_P(Traces, SwitchTraces, ::testing::ValuesIn(SwitchTraces::Names(kSwitch)), ScenarioName);

} // namespace
} // namespace kestro::test
