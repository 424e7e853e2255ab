#pragma once
// Dialogs answered from a script: each message box takes the next scripted
// answer (OK, or the first button, when the script is empty) and is recorded.
// A file box takes the next scripted file and judges it as the program's box
// does: a refusal or a question is a message box like any other, and a refused
// or declined name is followed by the next scripted one (cancel when none).
#include <deque>
#include <string>
#include <vector>

#include "support/program_files.h"
#include "tests/common/wire_tap.h"
#include "ui/file_choice.h"
#include "ui/services.h"

namespace kestro::test {

class ScriptedDialogs : public ui::IDialogs {
public:
    std::vector<ui::MessageSpec> messages;   // every message box shown, in order
    std::deque<ui::Answer> answers;          // answers to give, in order
    std::deque<std::string> files;           // file choices to give ("" = cancel)
    std::vector<ui::FileSpec> fileBoxes;     // every file box opened, in order
    FilesInUse filesInUse;                   // what the program is writing, for the boxes
    std::vector<int> helpTopics;
    std::vector<ui::Screen*> modalScreens;   // screens shown modally, in order
    // When false, answers are held back until Answer() is called, as when the
    // operator leaves a box up while the timer keeps ticking.
    bool answerAtOnce = true;
    WireTap* tap = nullptr; // told of every box and every answer

    void Message(const ui::MessageSpec& box, std::function<void(ui::Answer)> done) override
    {
        messages.push_back(box);
        if (tap) tap->Asked(box);
        pending_.push_back(std::move(done));
        if (answerAtOnce) AnswerNext();
    }
    void ChooseFile(const ui::FileSpec& choice, std::function<void(std::string)> done) override
    {
        fileBoxes.push_back(choice);
        NextFile(choice, std::move(done));
    }
    void ShowHelp(int topic) override { helpTopics.push_back(topic); }
    void ShowModal(ui::Screen& screen, std::function<void(ui::ModalResult)> done) override
    {
        modalScreens.push_back(&screen);
        modalDone_.push_back(std::move(done));
        if (screen.OnShow) screen.OnShow();
    }

    // Answers the oldest open message box.
    void AnswerNext()
    {
        if (pending_.empty()) return;
        auto done = std::move(pending_.front());
        pending_.pop_front();
        ui::Answer a = ui::Answer::OK;
        if (!answers.empty()) { a = answers.front(); answers.pop_front(); }
        else if (!messages.empty() && messages.back().buttons == ui::Buttons::YesNo) a = ui::Answer::Yes;
        if (tap) tap->Answered(a);
        if (done) done(a);
    }
    bool MessageOpen() const { return !pending_.empty(); }
    // Ends the oldest modal screen with the given result.
    void CloseModal(ui::ModalResult r)
    {
        if (modalDone_.empty()) return;
        auto done = std::move(modalDone_.front());
        modalDone_.erase(modalDone_.begin());
        if (done) done(r);
    }
    std::string LastText() const { return messages.empty() ? std::string() : messages.back().text; }

private:
    void NextFile(const ui::FileSpec& choice, std::function<void(std::string)> done)
    {
        std::string f;
        if (!files.empty()) { f = files.front(); files.pop_front(); }
        const ui::FileVerdict verdict = f.empty() ? ui::FileVerdict{} : ui::JudgeChosenFile(choice, f, filesInUse);
        switch (verdict.kind) {
        case ui::FileVerdict::Kind::Take:
            if (done) done(f);
            return;
        case ui::FileVerdict::Kind::Refuse:
            Message(verdict.box, [this, choice, done](ui::Answer) { NextFile(choice, done); });
            return;
        case ui::FileVerdict::Kind::AskReplace:
            Message(verdict.box, [this, choice, done, f](ui::Answer a) {
                if (a == ui::Answer::Yes) { if (done) done(f); }
                else NextFile(choice, done);
            });
            return;
        }
    }

    std::deque<std::function<void(ui::Answer)>> pending_;
    std::vector<std::function<void(ui::ModalResult)>> modalDone_;
};

} // namespace kestro::test
