#include "ui/qt/qt_dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QTextBrowser>
#include <QUrl>

#include "ui/qt/screen_window.h"

#include <algorithm>

namespace kestro::ui::qt {

QWidget* QtDialogs::Parent() const
{
    if (QWidget* w = QApplication::activeModalWidget()) return w;
    if (QWidget* w = QApplication::activeWindow()) return w;
    return owner;
}

void QtDialogs::Message(const MessageSpec& message, std::function<void(Answer)> done)
{
    auto* box = new QMessageBox(Parent());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(QString::fromLatin1(message.title.c_str()));
    box->setText(QString::fromLatin1(message.text.c_str()));
    switch (message.icon) {
    case Icon::Information: box->setIcon(QMessageBox::Information); break;
    case Icon::Warning: box->setIcon(QMessageBox::Warning); break;
    case Icon::Error: box->setIcon(QMessageBox::Critical); break;
    case Icon::Question: box->setIcon(QMessageBox::Question); break;
    case Icon::None: break;
    }
    switch (message.buttons) {
    case Buttons::OK: box->setStandardButtons(QMessageBox::Ok); break;
    case Buttons::OKCancel: box->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case Buttons::YesNo: box->setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    }
    box->setWindowModality(box->parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
    QObject::connect(box, &QMessageBox::finished, box, [box, done](int) {
        Answer a = Answer::Cancel;
        switch (box->standardButton(box->clickedButton())) {
        case QMessageBox::Ok: a = Answer::OK; break;
        case QMessageBox::Yes: a = Answer::Yes; break;
        case QMessageBox::No: a = Answer::No; break;
        default: a = box->standardButtons() & QMessageBox::No ? Answer::No : Answer::Cancel; break;
        }
        if (done) done(a);
        Binder::PushAll();
    });
    box->open();
}

void QtDialogs::ChooseFile(const FileSpec& choice, std::function<void(std::string)> done)
{
    auto* dlg = new QFileDialog(Parent(), QString::fromLatin1(choice.title.c_str()),
                                QString::fromLatin1(choice.folder.c_str()),
                                QString::fromLatin1(choice.filter.c_str()));
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->setDefaultSuffix(QString::fromLatin1(choice.defaultExtension.c_str()));
    dlg->setFileMode(QFileDialog::AnyFile);
    dlg->setOption(QFileDialog::DontConfirmOverwrite); // the screens ask their own questions
    dlg->setWindowModality(Qt::WindowModal);
    QObject::connect(dlg, &QFileDialog::finished, dlg, [dlg, done](int result) {
        std::string path;
        if (result == QDialog::Accepted && !dlg->selectedFiles().isEmpty())
            path = dlg->selectedFiles().first().toLatin1().toStdString();
        if (done) done(path);
        Binder::PushAll();
    });
    dlg->open();
}

QRect BesideRect(const QRect& asker, QSize size, const QRect& screen)
{
    int x = asker.right() + 1;
    if (x + size.width() - 1 > screen.right()) {
        x = asker.left() - size.width();
        if (x < screen.left()) x = screen.right() + 1 - size.width();
    }
    x = std::max(x, screen.left());
    int y = std::min(asker.top(), screen.bottom() + 1 - size.height());
    y = std::max(y, screen.top());
    return {QPoint(x, y), size};
}

QWidget* QtDialogs::HelpWindow() const { return help_; }

void QtDialogs::ShowHelp(int topic)
{
    // The help belongs to the window that asked for it: a modal detail screen
    // blocks every window but its own, so help of its own is the only help the
    // operator can scroll and close while it is open.
    QWidget* asker = Parent();
    if (asker) asker = asker->window();
    if (help_ && help_->parentWidget() != asker) {
        help_->close();
        help_->deleteLater();
    }
    const bool fresh = !help_ || help_->parentWidget() != asker;
    if (fresh) {
        help_ = new QDialog(asker);
        help_->setAttribute(Qt::WA_DeleteOnClose);
        help_->setModal(false);
        help_->setWindowTitle("Kestro Help");
        auto* layout = new QVBoxLayout(help_);
        helpText_ = new QTextBrowser(help_);
        helpText_->setObjectName("HelpText");
        helpText_->setOpenExternalLinks(false);
        layout->addWidget(helpText_);
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        auto* close = new QPushButton("&Close", help_);
        close->setObjectName("BtnCloseHelp");
        close->setAutoDefault(false);
        QObject::connect(close, &QPushButton::clicked, help_, &QDialog::close);
        row->addWidget(close);
        layout->addLayout(row);
        // Escape closes it too (a dialog's own key).
        QObject::connect(help_, &QDialog::rejected, help_, &QDialog::close);
    }
    const QString file = QString::fromLatin1(helpFile.c_str());
    if (QFile::exists(file)) {
        helpText_->setSource(QUrl::fromLocalFile(file), QTextDocument::HtmlResource);
        helpText_->scrollToAnchor(QString("topic%1").arg(topic));
    } else {
        helpText_->setPlainText(QString("The help file \"%1\" was not found.").arg(file));
    }
    if (fresh || !help_->isVisible()) {
        QScreen* sc = asker ? asker->screen() : QGuiApplication::primaryScreen();
        const QRect free = sc ? sc->availableGeometry() : QRect(0, 0, 1280, 800);
        const QSize size(std::min(600, free.width() * 45 / 100), std::min(640, free.height() * 8 / 10));
        const QRect beside = BesideRect(asker ? asker->frameGeometry() : QRect(free.topLeft(), QSize(0, 0)), size, free);
        help_->resize(size);
        help_->move(beside.topLeft());
    }
    help_->show();
    help_->raise();
    help_->activateWindow();
}

void QtDialogs::ShowModal(Screen& screen, std::function<void(ModalResult)> done)
{
    auto* win = new ScreenWindow(screen, Parent());
    win->setAttribute(Qt::WA_DeleteOnClose);
    win->setWindowModality(Qt::ApplicationModal);
    win->onClosed = [done](ModalResult r) {
        if (done) done(r);
        Binder::PushAll();
    };
    win->Activate();
}

} // namespace kestro::ui::qt
