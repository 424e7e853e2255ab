#pragma once
// Every detail screen, each opened on a scripted unit that answers as a healthy
// one does, for the tests that hold all screens to one behaviour. A screen
// added to the list is covered by each of them without more test code.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "screens/modem450/modem410.h"
#include "tests/screens/m710_fixture.h"
#include "tests/screens/modem450_fixture.h"
#include "tests/screens/orna_fixture.h"
#include "tests/screens/switch_fixture.h"
#include "tests/screens/zel_fixture.h"

namespace kestro::test {

struct ScreenCase {
    std::string name;
    std::map<std::string, std::string> answers;
    std::string address;
    std::function<std::unique_ptr<StepScreen>(FakeLink&, ScriptedDialogs&)> make;
};

inline void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

// The changes every screen of the list told its site of, oldest first; a test clears it.
inline std::vector<ChangeRecord>& ChangesMade()
{
    static std::vector<ChangeRecord> told;
    return told;
}

// The replies every screen of the list handed on for sampling (mnemonic, reply), oldest first.
inline std::vector<std::pair<std::string, std::string>>& RepliesHandedOn()
{
    static std::vector<std::pair<std::string, std::string>> read;
    return read;
}

inline UnitSite EverySite(const std::string& identity = "", int device = 0, bool distant = false)
{
    UnitSite s;
    s.changeMade = [](const ChangeRecord& c) { ChangesMade().push_back(c); };
    s.replyRead = [](const std::string& m, const std::string& r) {
        if (RepliesHandedOn().size() < 10000) RepliesHandedOn().emplace_back(m, r);
    };
    s.distantEnd = distant;
    s.linkId = "LINK-A";
    s.delayMs = "50";
    s.timeoutSec = "1";
    s.identity = identity;
    s.deviceNumber = device;
    return s;
}

template <class Screen>
ScreenCase MakeScreenCase(std::string name, std::map<std::string, std::string> answers, std::string role,
                          std::string address, UnitSite site)
{
    return {std::move(name), std::move(answers), address,
            [=](FakeLink& link, ScriptedDialogs& dialogs) -> std::unique_ptr<StepScreen> {
                return std::make_unique<Screen>(link, dialogs, role, address, site);
            }};
}

inline std::vector<ScreenCase> EveryScreen()
{
    return {
        MakeScreenCase<TDetailOrna>("ORNA", OrnaAnswers(), "Transceiver 1, Local", "0007", EverySite()),
        MakeScreenCase<TDetailZel>("ZEL", ZelAnswers(), "Transceiver 1, Local", "1302", EverySite()),
        MakeScreenCase<TDetailSwitch>("switch", SwitchAnswers(), "switch 1", "1000", EverySite()),
        MakeScreenCase<TDetail710>("710", M710Answers(), "Modem 1, Local end", "0001", EverySite("1710213100", 3)),
        MakeScreenCase<TDetail450T>("450T", Answers450(), "Modem 1, Local end", "0001", EverySite("5450110000", 1)),
        // A distant end asks before each change and takes some settings its own way.
        MakeScreenCase<TDetail710>("710distant", M710Answers(), "Modem 1, Distant end", "0002",
                                   EverySite("1710213100", 4, true)),
        MakeScreenCase<TDetail450T>("450Tdistant", Answers450(), "Modem 1, Distant end", "0002",
                                    EverySite("5450110000", 2, true)),
        MakeScreenCase<TDetailModem>("410", Answers410(), "Modem 1, Local end", "0001", EverySite()),
        MakeScreenCase<TDetailModem>("410distant", Answers410(), "Modem 1, Distant end", "0002",
                                     EverySite("", 2, true)),
    };
}

// One screen by its name in the list above.
inline ScreenCase ScreenNamed(const std::string& name)
{
    for (auto& c : EveryScreen())
        if (c.name == name) return c;
    ADD_FAILURE() << "no screen named " << name;
    return {};
}

// A test name made of the screen's name.
inline std::string ScreenTestName(const std::string& name)
{
    std::string n = "Screen" + name;
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
}

} // namespace kestro::test
