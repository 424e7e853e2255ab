#pragma once
// The log download of the modem screens (the 710 and the 450 family): the
// unit hands out its event or statistics log five entries at a time; each entry
// becomes one readable line, the lines are stored in a data file the operator
// chooses (new, overwritten or appended to), and only then may the unit be told
// to clear its log. The controls and the file are here; the steps, the
// mnemonics and the texts are the screen's.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/controls.h"
#include "ui/services.h"

namespace kestro {

// The file box every log download asks with: a text file, in the program folder first.
ui::FileSpec LogFileChoice(const std::string& title);

// The file-choice boxes and the memo of a modem's Log view.
struct ModemLogControls {
    ui::GroupBox BoxNewDataFile, BoxExistDataFile, LoadDataBox;
    ui::Label LblNewDataFile, LblExistDataFile, LblLoadData;
    ui::Button BtnNewDataFile, BtnExistDataFile, BtnAppendDataFile, BtnReadModemLog;
    ui::Memo MemoLog;

    std::string FileName;
    bool Append = false;

    // Every control with its form name, for the screen to register.
    std::vector<std::pair<ui::Control*, const char*>> All();
    // Captions of the boxes and buttons, and their handlers; `read` runs on "&Read Log".
    void Setup(std::function<void()> read);
    // The file dialog; `chosen` runs with the chosen name (not on cancel) once the
    // matching box (existing file or new file) is shown.
    void Choose(ui::IDialogs& dialogs, const std::string& title, std::weak_ptr<bool> alive,
                std::function<void(const std::string&)> chosen);
    void HideBoxes();
    // Writes the memo's lines to the chosen file: replacing it, or appended after
    // a line holding one blank. Lines end in carriage return and line feed.
    // False with the reason when the file could not be written.
    bool Store(std::string& error) const;
};

// The lines of one batch of a log answer: "=", one character skipped, then up to
// five entries of `entryLength` characters each followed by a separator. Empty
// entries give no line; every line starts with the unit's address and two blanks.
std::vector<std::string> DecodeLogBatch(const std::string& reply, int entryLength,
                                        std::string (*decode)(const std::string&), const std::string& address);

} // namespace kestro
