#pragma once
// A detail screen's fixture with its traffic traced: each case of a suite is one
// scenario, prepared without recording and then recorded and compared with its
// golden file (tests/golden/<scenario>.trace).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "protocol/modem_models.h"
#include "support/colour.h"
#include "support/support6.h"
#include "tests/traces/golden.h"
#include "tests/traces/trace_recorder.h"

namespace kestro::test {

template <class Fixture> class Traced : public Fixture, public ::testing::WithParamInterface<std::string> {
protected:
    TraceRecorder trace{this->clock, false};

    void SetUp() override
    {
        // The decoders' current model is left over from whichever screen ran before.
        UseModemModel(0);
        Fixture::SetUp();
        this->link.tap = &trace;
        this->dialogs.tap = &trace;
        this->link.capture = true;
    }

    // The recorder goes before the screen and the link do.
    void TearDown() override
    {
        this->link.tap = nullptr;
        this->dialogs.tap = nullptr;
        Fixture::TearDown();
    }

    // Runs `prepare` unrecorded, then records `run` and compares its trace.
    void Record(const std::function<void()>& prepare, const std::function<void()>& run)
    {
        prepare();
        if (this->HasFatalFailure()) return;
        trace.Start();
        run();
        trace.Stop();
        ExpectGolden(this->GetParam(), trace.Text());
    }
    // The operator's actions, noted in the trace before they happen.
    void TypeNoted(ui::Edit& box, const std::string& text)
    {
        trace.Note("type \"" + text + "\" into " + box.Name);
        this->Type(box, text);
    }
    void ChooseNoted(ui::ComboBox& list, int index)
    {
        trace.Note("choose item " + std::to_string(index) + " of " + list.Name);
        this->Choose(list, index);
    }
    void ClickNoted(ui::CheckBox& box)
    {
        trace.Note(std::string(box.Checked ? "untick " : "tick ") + box.Name);
        this->Click(box);
    }
    void ClickNoted(const std::string& what, const std::function<void()>& click)
    {
        trace.Note("click " + what);
        click();
    }
    // What a control shows, the test's folder written "<folder>/".
    void NoteShown(const std::string& name, std::string text)
    {
        const std::string dir = this->folder.path();
        for (std::size_t at; (at = text.find(dir)) != std::string::npos;) text.replace(at, dir.size(), "<folder>/");
        trace.Note(name + ": " + text);
    }
    // The lines of a file in the test's folder, each line's carriage return written "\\r".
    void NoteFile(const std::string& name)
    {
        if (!this->folder.exists(name)) {
            trace.Note("no file " + name);
            return;
        }
        for (std::string line : Lines(this->folder.read(name))) {
            if (!line.empty() && line.back() == '\r') line.replace(line.size() - 1, 1, "\\r");
            trace.Note(name + ": " + line);
        }
    }

    // What the operator sees of a view, noted as it changes: a line's text and
    // colour (a blank line has none), a button's or a box's caption while it is shown, a memo's lines.
    struct Watched {
        std::string name;
        std::function<std::string()> now;
    };
    static Watched Line(const ui::Label& label)
    {
        return {label.Name, [&label] {
                    return label.Caption.empty() ? std::string("blank")
                                                 : "\"" + label.Caption + "\" " + ColourName(label.FontColor);
                }};
    }
    static Watched Shown(const ui::Control& box)
    {
        return {box.Name, [&box] { return box.Visible ? "shown \"" + box.Caption + "\"" : std::string("hidden"); }};
    }
    static Watched Text(const ui::Memo& memo)
    {
        return {memo.Name, [&memo] {
                    std::string text;
                    for (const auto& line : memo.Lines) text += (text.empty() ? "\"" : " | \"") + line + "\"";
                    return text;
                }};
    }
    // From now on these are watched; what they show now is taken as seen.
    void Watch(std::vector<Watched> watched)
    {
        watched_ = std::move(watched);
        seen_.clear();
        for (const auto& w : watched_) seen_.push_back(w.now());
    }
    // Ticks, noting after each tick what changed in the watched controls.
    void TickWatching(int n)
    {
        for (int i = 0; i < n; ++i) {
            this->Tick();
            for (std::size_t k = 0; k < watched_.size(); ++k) {
                std::string now = watched_[k].now();
                if (now == seen_[k]) continue;
                trace.Note(watched_[k].name + " " + now);
                seen_[k] = std::move(now);
            }
        }
    }

private:
    std::vector<Watched> watched_;
    std::vector<std::string> seen_;
};

// The scenario names make the cases' names: "m710_opening" runs as Records/m710_opening.
inline std::string ScenarioName(const ::testing::TestParamInfo<std::string>& info) { return info.param; }

} // namespace kestro::test
