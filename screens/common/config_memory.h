#pragma once
// The configuration memories of a modem's Utilities view, one engine for the
// 710 and the 450 family: a location is asked for, what it holds is shown for
// the operator to confirm, then the unit loads it ("CLD=n") or stores the
// current configuration in it ("CST=n"). Runs as the mode "LOADSTMEM" of a
// StepScreen (the entry sends the query, the steps read the replies). A model
// describes how it asks and answers; the screen fills the preview, which
// differs by model.
#include <functional>
#include <string>

#include "screens/common/step_engine.h"

namespace kestro {

// The steps of the memory mode, in a model's own numbers: the capture file
// names every step, so a model's capture reads as it always has.
struct MemorySteps {
    int preReply = 0;     // reads the answer to the model's first query, if it has one
    int querySend = 0;    // then sends the location's query
    int queryReply = 1;
    int operatorWait = 3; // the preview is up: nothing is sent until the operator answers
    int load = 10;        // sends "CLD="
    int loadWait = 11;    // the unit's loading time, one tick a count
    int loadReply = 11;   // the same step as the wait: its reply is read once the wait is over
    int store = 12;       // sends "CST="
    int storeReply = 13;
    int pause = 20;       // the short pause before the Utilities view
    int pauseHold = 0;    // 0: the pause counts through its own steps; else it counts here
    int idle = 99;        // done: the Utilities view takes over
};

// How one model's memories ask, answer and pause; the location digit goes after
// (or between) the texts.
struct ConfigMemoryModel {
    const char* query = "CST?";   // + location: what the location holds, "*" when empty
    const char* preQuery = nullptr; // + location: asked first, its answer handed to the screen (the 710's D+I set)
    const char* confirmCaption = "  Confir&m"; // the proceed button for a load
    const char* overwriteCaption = " Over&Write"; // for a store over a used location
    const char* emptyLoad = "No config is stored in memory "; // + location + suffix: nothing to load there
    const char* loaded = "Unit re-configured using memory location "; // + location + suffix
    const char* loadRefused = nullptr; // "*" after "CLD=" (nullptr: "Problem with memory load: " + the refusal)
    const char* stored = "Current config now stored in memory "; // + location + suffix
    const char* storeRefused = nullptr; // "*" after "CST=" (nullptr: the refusal's text)
    const char* suffix = "";            // after the location
    const char* previewTail = " contents"; // the preview's caption: "Memory location " + location + this
    int previewLength = 150;   // characters of the stored configuration the preview reads
    int shortPause = 14;       // ticks before going back to the Utilities view
    int loadWait = 50, distantLoadWait = 75; // ticks a load takes the unit before its answer is read
    int queryAttempts = 3;     // a query that fails this many times in a row is given up
    MemorySteps steps = {};
};

struct ConfigMemoryControls {
    ui::ComboBox& locations; // " 0" .. " 9"
    ui::Label& note;         // the result line
    ui::Button& store;       // the Store button, which asks first when every change is asked about
    ui::Button& proceed;
    ui::Button& cancel;
    ui::GroupBox& preview;
    ui::Control* firstPreview = nullptr; // shown by the screen from the first query's answer
};

// What the screen does for the memories.
struct ConfigMemoryHooks {
    std::function<void()> clearNotes; // the Utilities view's result lines
    // Shows a stored configuration (the query's answer from its second character).
    std::function<void(const std::string& stored)> fillPreview;
    // The answer to the model's first query (empty where it has none).
    std::function<void(const std::string& reply)> firstAnswer = {};
    // The unit now runs another configuration (empty: nothing to tell).
    std::function<void()> loaded = {};
};

class ConfigMemory {
public:
    ConfigMemory(StepScreen& screen, ILink& link, ConfigMemoryControls controls, ConfigMemoryHooks hooks)
        : s_(screen), link_(link), c_(controls), hooks_(std::move(hooks))
    {
    }

    // The operator's Load or Store: a store is asked about first when every
    // change is; then the mode "LOADSTMEM" is requested.
    void Press(bool store);
    // The mode's entry and steps, with the model's description; the mode
    // returns to the Utilities view when done.
    void Entry(const ConfigMemoryModel& model);
    void Steps(const ConfigMemoryModel& model, bool distant);
    // The operator's answer to the preview: a load is asked about first when
    // every change is.
    void Proceed();
    void Cancel();

    bool Store = false;   // the operator asked to store (else to load)
    std::string Location; // "0" .. "9", the location asked for

private:
    void Note(const std::string& text, Colour colour);
    void Back();
    void Finish(bool pause);
    void QueryAnswer(const std::string& r);
    void LoadAnswer(const std::string& r);
    void HidePreview();

    StepScreen& s_;
    ILink& link_;
    ConfigMemoryControls c_;
    ConfigMemoryHooks hooks_;
    const ConfigMemoryModel* m_ = nullptr;
    int failures_ = 0;
    int counter_ = 0;
    bool waitKept_ = false; // the answer's time was kept from running out during the load's wait
};

} // namespace kestro
