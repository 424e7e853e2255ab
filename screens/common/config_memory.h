#pragma once
// The configuration memories of a modem's Utilities view: a location is asked
// for ("CST?n"), what it holds is shown for the operator to confirm, then the
// unit loads it ("CLD=n") or stores the current configuration in it ("CST=n").
// Runs as a mode of a StepScreen (the entry sends the query, the steps read the
// replies); the screen gives its texts and fills the preview, which differs by
// model.
#include <functional>
#include <string>

#include "screens/common/step_engine.h"

namespace kestro {

struct ConfigMemoryTexts {
    const char* confirmCaption;   // the proceed button for a load
    const char* overwriteCaption; // for a store over a used location
    const char* emptyLoad;        // + location + suffix: nothing to load there
    const char* loaded;           // + location + suffix
    const char* loadRefused;      // "*" after "CLD=" (nullptr: reported with the refusal's text)
    const char* stored;           // + location + suffix
    const char* storeRefused;     // "*" after "CST=" (nullptr: the refusal's text)
    const char* suffix;           // after the location
    int shortPause;               // ticks before going back to the Utilities view
};

struct ConfigMemoryControls {
    ui::ComboBox& locations; // " 0" .. " 9"
    ui::Label& note;         // the result line
    ui::Button& proceed;
    ui::Button& cancel;
    ui::GroupBox& preview;
};

class ConfigMemory {
public:
    // fillPreview: shows a stored configuration (the answer from its second
    // character); loaded: the unit now runs another configuration.
    ConfigMemory(StepScreen& screen, ILink& link, ConfigMemoryControls controls,
                 std::function<void(const std::string& stored)> fillPreview, std::function<void()> loaded)
        : s_(screen), link_(link), c_(controls), fillPreview_(std::move(fillPreview)), loaded_(std::move(loaded))
    {
    }

    // The operator asks to store (else to load); the screen then requests the mode.
    void Start(bool store);
    // The mode's entry and steps; the mode returns to `back` when done. A query
    // that keeps failing is given up after a few attempts.
    void Entry(const ConfigMemoryTexts& t);
    void Steps(const ConfigMemoryTexts& t, bool distant);
    // The operator's answer to the preview.
    void Proceed();
    void Cancel();

    bool Store = false;       // the operator asked to store (else to load)
    std::string Location;     // "0" .. "9"
    int WaitCounter = 0;
    std::string back = "UTILITIES";

    static constexpr int Operator = 3, Load = 10, StoreStep = 12, ShortPause = 20, Idle = 99;

private:
    void Note(const std::string& text, Colour colour);
    void Finish(const ConfigMemoryTexts& t, bool pause);

    StepScreen& s_;
    ILink& link_;
    ConfigMemoryControls c_;
    std::function<void(const std::string&)> fillPreview_;
    std::function<void()> loaded_;
    int failures_ = 0;
};

} // namespace kestro
