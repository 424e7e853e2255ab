#include "ui/qt/qt_dialogs.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QTextBrowser>
#include <QUrl>

#include "ui/qt/screen_window.h"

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

void QtDialogs::ShowHelp(int topic)
{
    if (!help_) {
        help_ = new QTextBrowser;
        help_->setAttribute(Qt::WA_DeleteOnClose);
        help_->setWindowTitle("Kestro Help");
        help_->resize(720, 560);
        help_->setOpenExternalLinks(false);
    }
    const QString file = QString::fromLatin1(helpFile.c_str());
    if (QFile::exists(file)) {
        help_->setSource(QUrl::fromLocalFile(file), QTextDocument::HtmlResource);
        help_->scrollToAnchor(QString("topic%1").arg(topic));
    } else {
        help_->setPlainText(QString("The help file \"%1\" was not found.").arg(file));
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
