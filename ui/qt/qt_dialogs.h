#pragma once
// Message boxes, file choice, help and modal screens for the real program.
// Every box is window-modal and opened without a nested event loop: a timer
// tick that asks a question returns at once and gets the answer later.
#include <QPointer>
#include <QWidget>

#include "support/program_files.h"
#include "ui/services.h"

class QDialog;
class QTextBrowser;

namespace kestro::ui::qt {

class QtDialogs : public IDialogs {
public:
    void Message(const MessageSpec& box, std::function<void(Answer)> done) override;
    void ChooseFile(const FileSpec& choice, std::function<void(std::string)> done) override;
    void ShowHelp(int topic) override;
    void ShowModal(Screen& screen, std::function<void(ModalResult)> done) override;

    // The window boxes belong to; the active window when not set.
    QPointer<QWidget> owner;
    // The help file: HTML with anchors "topic1", "topic2", ...
    std::string helpFile;
    // What the program is writing now, for the file boxes to refuse.
    std::function<FilesInUse()> filesInUse;

    // The help window, while there is one.
    QWidget* HelpWindow() const;

private:
    QWidget* Parent() const;
    QPointer<QDialog> help_;
    QPointer<QTextBrowser> helpText_;
};

// Where a window of `size` goes beside the window `asker` fills on a screen whose
// free area is `screen`: to its right when there is room, else to its left, else
// against the screen's right edge, over the asker's right-hand part rather than
// its top-left corner; level with the asker's top, kept on the screen.
QRect BesideRect(const QRect& asker, QSize size, const QRect& screen);

} // namespace kestro::ui::qt
