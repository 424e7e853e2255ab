#pragma once
// What a screen asks of the desktop: message boxes, file choice, help, other
// screens shown modally. Answers come back through callbacks, so a timer tick
// that asks a question returns at once and never re-enters itself while the
// question is up; tests answer from a script.
#include <functional>
#include <string>

#include "ui/screen.h"

namespace kestro::ui {

enum class Buttons { OK, OKCancel, YesNo };
enum class Icon { None, Information, Warning, Error, Question };
enum class Answer { OK, Cancel, Yes, No };

struct MessageSpec {
    std::string title;
    std::string text;
    Buttons buttons = Buttons::OK;
    Icon icon = Icon::None;
};

// What the chosen file is for. Every box chooses a file to write; none may name
// one of the program's own files.
enum class FileUse {
    Save,         // written anew: the box asks before it replaces a file
    SaveOrAppend, // a log's data file: the screen itself offers to overwrite or append
};

struct FileSpec {
    std::string title;
    std::string filter;          // e.g. "Text files (*.txt)"
    std::string defaultExtension; // e.g. "txt"
    std::string folder;          // where the choice starts
    FileUse use = FileUse::Save;
    std::string saving = {};     // a program file this box saves on purpose (a set-up file)
};

class IDialogs {
public:
    virtual ~IDialogs() = default;
    virtual void Message(const MessageSpec& box, std::function<void(Answer)> done = {}) = 0;
    // done receives the chosen path, or an empty text when the operator cancelled.
    // The box refuses the program's own files and, for FileUse::Save, asks before
    // replacing a file (JudgeChosenFile); its button says "Save".
    virtual void ChooseFile(const FileSpec& choice, std::function<void(std::string)> done) = 0;
    virtual void ShowHelp(int topic) = 0;
    // Shows another screen modally over the caller; done runs when it closes.
    virtual void ShowModal(Screen& screen, std::function<void(ModalResult)> done = {}) = 0;
};

} // namespace kestro::ui
