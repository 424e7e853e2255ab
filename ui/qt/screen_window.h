#pragma once
// A top-level window showing one screen. The window closes when the screen's
// logic asks (Screen::Close) or when the operator closes it (result Cancel).
#include <QWidget>

#include <functional>

#include "ui/qt/binder.h"

namespace kestro::ui::qt {

class ScreenWindow : public QWidget {
    Q_OBJECT
public:
    explicit ScreenWindow(Screen& screen, QWidget* parent = nullptr);

    Binder& binder() { return *binder_; }
    Screen& screen() { return screen_; }

    // Runs when the window has closed, with the screen's result.
    std::function<void(ModalResult)> onClosed;
    // Asked before the operator's close (title-bar button); false keeps the window open.
    std::function<bool()> canClose;

    // Shows the window; runs the screen's activation handler first.
    void Activate();

protected:
    void closeEvent(QCloseEvent* event) override;
    // A window that grows (a larger view comes up) moves back onto the screen
    // rather than leave its right or lower part off the edge.
    void resizeEvent(QResizeEvent* event) override;

private:
    void CloseIfRequested();

    Screen& screen_;
    Binder* binder_;
    bool closing_ = false;
};

} // namespace kestro::ui::qt
