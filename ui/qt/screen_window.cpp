#include "ui/qt/screen_window.h"

#include <QCloseEvent>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace kestro::ui::qt {

ScreenWindow::ScreenWindow(Screen& screen, QWidget* parent)
    : QWidget(parent, parent ? Qt::Dialog : Qt::Window), screen_(screen)
{
    setWindowTitle(QString::fromLatin1(screen.Caption.c_str()));
    binder_ = new Binder(screen, this);
    // Closing from inside a handler would pull the widgets from under it; close on the next turn.
    binder_->afterEvent = [this] {
        if (screen_.CloseRequested && !closing_) {
            closing_ = true;
            QTimer::singleShot(0, this, [this] { CloseIfRequested(); });
        }
        const QString title = QString::fromLatin1(screen_.Caption.c_str());
        if (windowTitle() != title) setWindowTitle(title);
        if (isVisible() != screen_.FormVisible && !closing_) setVisible(screen_.FormVisible);
    };
    if (screen.Width > 0 && screen.Height > 0) resize(screen.Width, screen.Height);
}

void ScreenWindow::Activate()
{
    screen_.Result = ModalResult::None;
    screen_.CloseRequested = false;
    closing_ = false;
    if (screen_.OnShow) screen_.OnShow();
    Binder::PushAll();
    if (screen_.Maximised) {
        // Without a window manager (a bare X server) maximising does nothing: fill the screen ourselves.
        if (QScreen* sc = QWidget::screen()) setGeometry(sc->availableGeometry());
        showMaximized();
    }
    else {
        // Over the middle of the window it belongs to, whatever the window manager does (or if there is none).
        if (QWidget* p = parentWidget()) {
            adjustSize();
            const QRect pr = p->window()->frameGeometry();
            move(pr.center() - rect().center());
        }
        show();
    }
    raise();
    activateWindow();
}

void ScreenWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!isVisible() || screen_.Maximised || isMaximized() || isFullScreen()) return;
    const QScreen* sc = QWidget::screen();
    if (!sc) return;
    const QRect room = sc->availableGeometry();
    const QRect frame = frameGeometry();
    QPoint to = frame.topLeft();
    if (frame.right() > room.right()) to.setX(std::max(room.left(), room.right() + 1 - frame.width()));
    if (frame.bottom() > room.bottom()) to.setY(std::max(room.top(), room.bottom() + 1 - frame.height()));
    if (to != frame.topLeft()) move(to);
}

void ScreenWindow::CloseIfRequested()
{
    close();
}

void ScreenWindow::closeEvent(QCloseEvent* event)
{
    if (!screen_.CloseRequested) {
        if ((canClose && !canClose()) || (!canClose && screen_.OnCloseQuery && !screen_.OnCloseQuery())) {
            event->ignore();
            return;
        }
        screen_.Result = ModalResult::Cancel;
        screen_.CloseRequested = true;
    }
    event->accept();
    binder_->Detach(); // the screen's owner may destroy it as soon as it hears of the close
    closing_ = false;
    screen_.CloseRequested = false;
    if (onClosed) {
        auto done = onClosed;
        const ModalResult r = screen_.Result;
        // The window may be deleted on close: the call must not depend on it.
        QTimer::singleShot(0, [done, r] { done(r); });
    }
}

} // namespace kestro::ui::qt
