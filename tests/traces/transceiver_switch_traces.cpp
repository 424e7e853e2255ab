// Golden traces of the ORNA and ZEL screens and of the switch's: opening, the
// status loop, the configuration read, an accepted and a refused change, and the
// Utilities view's cycle (the ZEL screen has none).
#include <map>

#include "tests/screens/orna_fixture.h"
#include "tests/screens/switch_fixture.h"
#include "tests/screens/zel_fixture.h"
#include "tests/traces/screen_traces.h"

namespace kestro::test {
namespace {

// The cases of a suite: the names in its table of scenarios.
template <class T> std::vector<std::string> NamesOf()
{
    std::vector<std::string> names;
    for (const auto& [name, run] : T::Scenarios()) names.push_back(name);
    return names;
}

// ---- ORNA -------------------------------------------------------------------------------------------

class OrnaTraces : public Traced<OrnaFixture> {
protected:
    void Configured()
    {
        OpenAndRead();
        if (!HasFatalFailure()) ShowConfiguration();
    }

public:
    static const std::map<std::string, void (OrnaTraces::*)()>& Scenarios()
    {
        static const std::map<std::string, void (OrnaTraces::*)()> table = {
            {"orna_opening", &OrnaTraces::Opening},
            {"orna_status_loop", &OrnaTraces::StatusLoop},
            {"orna_configuration_read", &OrnaTraces::ConfigurationRead},
            {"orna_accepted_change", &OrnaTraces::AcceptedChange},
            {"orna_refused_change", &OrnaTraces::RefusedChange},
            {"orna_declined_change", &OrnaTraces::DeclinedChange},
            {"orna_utilities_cycle", &OrnaTraces::UtilitiesCycle},
        };
        return table;
    }

    void Opening()
    {
        Record([] {}, [&] {
            trace.Note("open the screen of a local ORNA");
            Open();
            Tick(80);
        });
    }
    void StatusLoop()
    {
        Record([&] { OpenAndRead(); }, [&] { Tick(80); });
    }
    void ConfigurationRead()
    {
        // The view shows what the opening read; a second click reads it again.
        Record([&] { OpenAndRead(); }, [&] {
            ClickNoted("BtnConfig", [&] { screen->BtnConfigClick(); });
            Tick(10);
            ClickNoted("BtnConfig again", [&] { screen->BtnConfigClick(); });
            Tick(60);
        });
    }
    void AcceptedChange()
    {
        Record([&] { Configured(); }, [&] {
            TypeNoted(screen->UFQ, "6000");
            Tick(80);
        });
    }
    void RefusedChange()
    {
        Record([&] { Configured(); }, [&] {
            link.answers["UFQ="] = "*";
            TypeNoted(screen->UFQ, "6000");
            Tick(80);
        });
    }
    void DeclinedChange()
    {
        Record([&] { Configured(); }, [&] {
            dialogs.answers = {ui::Answer::No};
            TypeNoted(screen->UFQ, "6000");
            Tick(40);
        });
    }
    void UtilitiesCycle()
    {
        Record([&] { OpenAndRead(); }, [&] {
            ClickNoted("BtnUtilities", [&] { screen->BtnUtilitiesClick(); });
            Tick(40);
        });
    }
};

TEST_P(OrnaTraces, Records) { (this->*Scenarios().at(GetParam()))(); }
INSTANTIATE_TEST_SUITE_P(Traces, OrnaTraces, ::testing::ValuesIn(NamesOf<OrnaTraces>()), ScenarioName);

// ---- ZEL --------------------------------------------------------------------------------------------

class ZelTraces : public Traced<ZelFixture> {
protected:
    void Configured()
    {
        OpenAndRead();
        if (!HasFatalFailure()) ShowConfiguration();
    }

public:
    static const std::map<std::string, void (ZelTraces::*)()>& Scenarios()
    {
        static const std::map<std::string, void (ZelTraces::*)()> table = {
            {"zel_opening", &ZelTraces::Opening},
            {"zel_status_loop", &ZelTraces::StatusLoop},
            {"zel_configuration_read", &ZelTraces::ConfigurationRead},
            {"zel_accepted_change", &ZelTraces::AcceptedChange},
            {"zel_refused_change", &ZelTraces::RefusedChange},
            {"zel_declined_change", &ZelTraces::DeclinedChange},
        };
        return table;
    }

    void Opening()
    {
        Record([] {}, [&] {
            trace.Note("open the screen of a local ZEL");
            Open();
            Tick(80);
        });
    }
    void StatusLoop()
    {
        Record([&] { OpenAndRead(); }, [&] { Tick(80); });
    }
    void ConfigurationRead()
    {
        // The view shows what the opening read; a second click reads it again.
        Record([&] { OpenAndRead(); }, [&] {
            ClickNoted("BtnConfig", [&] { screen->BtnConfigClick(); });
            Tick(10);
            ClickNoted("BtnConfig again", [&] { screen->BtnConfigClick(); });
            Tick(60);
        });
    }
    void AcceptedChange()
    {
        Record([&] { Configured(); }, [&] {
            TypeNoted(screen->UAT, "15");
            Tick(80);
        });
    }
    void RefusedChange()
    {
        Record([&] { Configured(); }, [&] {
            link.answers["UAT="] = "*";
            TypeNoted(screen->UAT, "15");
            Tick(80);
        });
    }
    void DeclinedChange()
    {
        Record([&] { Configured(); }, [&] {
            dialogs.answers = {ui::Answer::No};
            TypeNoted(screen->UFQ, "14300");
            Tick(40);
        });
    }
};

TEST_P(ZelTraces, Records) { (this->*Scenarios().at(GetParam()))(); }
INSTANTIATE_TEST_SUITE_P(Traces, ZelTraces, ::testing::ValuesIn(NamesOf<ZelTraces>()), ScenarioName);

// ---- Switch -----------------------------------------------------------------------------------------

class SwitchTraces : public Traced<SwitchFixture> {
protected:
    void Configured()
    {
        link.answers["OPM?"] = "=0"; // manual operation: every control is open
        OpenAndRead();
        if (!HasFatalFailure()) ShowConfiguration();
    }

public:
    static const std::map<std::string, void (SwitchTraces::*)()>& Scenarios()
    {
        static const std::map<std::string, void (SwitchTraces::*)()> table = {
            {"switch_opening", &SwitchTraces::Opening},
            {"switch_status_loop", &SwitchTraces::StatusLoop},
            {"switch_configuration_read", &SwitchTraces::ConfigurationRead},
            {"switch_accepted_change", &SwitchTraces::AcceptedChange},
            {"switch_refused_change", &SwitchTraces::RefusedChange},
            {"switch_utilities_cycle", &SwitchTraces::UtilitiesCycle},
        };
        return table;
    }

    void Opening()
    {
        Record([] {}, [&] {
            trace.Note("open the screen of a switch in remote, automatic operation");
            Open();
            Tick(80);
        });
    }
    void StatusLoop()
    {
        Record([&] { OpenAndRead(); }, [&] { Tick(80); });
    }
    void ConfigurationRead()
    {
        // The view shows what the opening read; a second click reads it again.
        Record([&] { OpenAndRead(); }, [&] {
            ClickNoted("BtnConfig", [&] { screen->BtnConfigClick(); });
            Tick(10);
            ClickNoted("BtnConfig again", [&] { screen->BtnConfigClick(); });
            Tick(60);
        });
    }
    void AcceptedChange()
    {
        Record([&] { Configured(); }, [&] {
            TypeNoted(screen->BKH, "20");
            Tick(60);
        });
    }
    void RefusedChange()
    {
        Record([&] { Configured(); }, [&] {
            link.answers["BKH="] = "*";
            TypeNoted(screen->BKH, "20");
            Tick(60);
        });
    }
    void UtilitiesCycle()
    {
        Record([&] { OpenAndRead(); }, [&] {
            ClickNoted("BtnUtilities", [&] { screen->BtnUtilitiesClick(); });
            Tick(40);
        });
    }
};

TEST_P(SwitchTraces, Records) { (this->*Scenarios().at(GetParam()))(); }
INSTANTIATE_TEST_SUITE_P(Traces, SwitchTraces, ::testing::ValuesIn(NamesOf<SwitchTraces>()), ScenarioName);

} // namespace
} // namespace kestro::test
