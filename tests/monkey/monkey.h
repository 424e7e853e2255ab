#pragma once
// An operator who never tires: random sequences of actions on a detail screen
// that talks to the simulated station in-process, on the fake clock, with the
// invariants every sequence must keep checked after each action.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "screens/common/step_engine.h"
#include "tests/monkey/decoders.h"

namespace kestro::monkey {

// What the unit does with a setting sent during an action. Queries are always answered.
enum class Fate { Accept, Refuse, Silent, SlowAccept, SlowRefuse };

struct Action {
    enum Kind { Type, Choose, Toggle, Timeslot, View, Answer, Wait, Close, Tab } kind = Wait;
    std::string control; // the control acted on, or the view button
    std::string text;    // typed text
    int index = 0;       // list item; timeslot column; Yes (1) or No (0); ticks to wait
    int steps = 0;       // timeslot steps (+ up, - down); how a typed entry ends: 0 Tab, 1 Enter, 2 the box keeps the focus
    int ticks = 0;       // ticks to wait, or to let pass after a short press
    Fate fate = Fate::Accept;
    bool shortPress = false; // the next action follows at once, without letting this one settle

    std::string Describe() const;
};

// An edit box the operator may type into, and the range its entries are taken in.
struct EditRange {
    double lo = 0, hi = 0;
    int decimals = 0;
    bool text = false;     // a free text (circuit ID)
    bool corrected = false; // the screen moves a value to the nearest permitted one instead of refusing it
    bool magnitude = false; // the command carries the magnitude (a power level below 0 dBm)
    bool whole = false;     // read as a whole number: a typed fraction is dropped, not rounded
};

struct ModelSpec {
    std::string name;     // "710 local", "450T distant" ...
    std::string address;
    UnitSite site;
    std::function<std::unique_ptr<StepScreen>(ILink&, ui::IDialogs&, const std::string& address, const UnitSite&)> make;
    std::string configPanel;              // the group that holds the configuration
    std::set<std::string> swapBoxes;      // groups that take turns on one place: their controls are still checked
    std::function<bool(const StepScreen&)> configIdle; // the configuration view waits for the operator
    Decoder decoder;
    std::map<std::string, EditRange> edits;
    std::map<std::string, std::set<std::string>> sends; // control -> settings it may send (beyond its field's)
    std::set<std::string> atOnce;        // settings a distant unit takes without a question
    std::set<std::string> unasked;       // settings the screen sends of its own accord, named
    // Controls a setting may change besides the one the operator changed (a grid: all its cells).
    std::map<std::string, std::set<std::string>> sideEffects;
    std::map<std::string, std::string> settings; // mnemonic -> value pattern
    std::set<std::string> queries;
    // Controls whose shown value may differ from the unit's, with the reason, when `when` holds.
    struct Exemption {
        std::string control;
        std::string reason;
        std::function<bool(const StepScreen&, const Expectation&)> when;
    };
    std::vector<Exemption> exemptions;
    // Faults the screens have today (tests/monkey/KNOWN.md), tolerated unless the run is
    // strict so that a run can look past them for new ones: a control's shown value
    // (invariant 2) or a setting (invariant 4), each with the fault's name.
    struct Known {
        std::string id;       // "K3" ...
        std::string control;  // invariant 2: this control's value
        std::string mnemonic; // invariant 4: settings of this mnemonic
    };
    std::vector<Known> known;
    // The operator's settings: the rest of the station watched in the screen's gaps on
    // the same line ([Polling] KeepWatching, a background unit that answers late or
    // not at all), and every change asked about first ([Editing] ConfirmEveryChange).
    bool keepWatching = false;
    bool confirmEvery = false;
    std::vector<std::string> views = {"BtnStatus", "BtnConfig", "BtnUtilities", "BtnViewLog"};
    bool dropAndInsert = false;
    int timeoutTicks = 20;
};

std::vector<ModelSpec> AllModels();

// A fault the screens have today that the newer invariants find, named by what it is
// (tests/monkey/KNOWN.md); a run tolerates it unless strict or named in KESTRO_MONKEY_CHECK.
struct OpenFault {
    std::string id;
    int invariant = 0;
    std::string what;
};
const std::vector<OpenFault>& OpenFaults();

struct Outcome {
    bool failed = false;
    int invariant = 0;
    std::string message;
    std::vector<Action> actions; // as run (generated) or as given (replayed)
    long actionsRun = 0;
    std::map<std::string, long> tolerated; // open faults looked past, by id
};

// One sequence from a seed: at most `length` actions, ending with Close. A strict run
// tolerates none of the known faults.
Outcome RunSeed(const ModelSpec& model, std::uint64_t seed, int length, bool strict = false);
// The same actions again, on a fresh station and screen.
Outcome Replay(const ModelSpec& model, const std::vector<Action>& actions, bool strict = false);
// The shortest action list found that still breaks the same invariant.
std::vector<Action> Shrink(const ModelSpec& model, const std::vector<Action>& actions, int invariant,
                           bool strict = false, int budget = 300);
std::string Describe(const std::vector<Action>& actions);

} // namespace kestro::monkey
