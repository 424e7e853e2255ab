/*
 * Opens the operator's dialogs (message boxes, a save-file chooser, a help window and modal screen
 * windows) without blocking: each is opened with open() or Activate(), and its result reaches the
 * caller through a callback. Every dialog is parented through Parent() and deletes itself on
 * close. After a callback runs, Binder::PushAll brings every screen's widgets in line with
 * whatever the callback changed. The file chooser hands the chosen name to JudgeChosenFile before
 * closing. A refusal or a replace question then stands over the chooser, which closes only through
 * FileBox::Take.
 */
#include "ui/qt/qt_dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QFile>
#include <QFileInfo>
#include <QFileDialog>
#include <QMessageBox>
#include <QTextBrowser>
#include <QUrl>

#include "ui/file_choice.h"
#include "ui/qt/screen_window.h"

#include <algorithm>

namespace kestro::ui::qt {

// The active modal widget comes first, so a new dialog stands over a modal one rather than behind
// it. Next comes the active window, then owner, which may be null.
QWidget* QtDialogs::Parent() const
{
    if (QWidget* w = QApplication::activeModalWidget()) return w;
    if (QWidget* w = QApplication::activeWindow()) return w;
    return owner;
}

namespace {

// A message box window-modal over `parent`, so the operator answers it before going on; deleted when closed.
QMessageBox* MakeBox(const MessageSpec& message, QWidget* parent)
{
    auto* box = new QMessageBox(parent);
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
    // Without a parent a window-modal box would block nothing, so a parentless box becomes
    // application-modal.
    box->setWindowModality(box->parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
    return box;
}

Answer AnswerOf(QMessageBox* box)
{
    // When the box is closed by Escape or the title bar, no button was clicked and the lookup
    // falls to default. For example, a Yes/No box then answers No, and an OK/Cancel box answers
    // Cancel.
    switch (box->standardButton(box->clickedButton())) {
    case QMessageBox::Ok: return Answer::OK;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return box->standardButtons() & QMessageBox::No ? Answer::No : Answer::Cancel;
    }
}

// The file box judges the name before it closes, so a refusal or a question
// stands over the box and the operator can choose again in it.
class FileBox : public QFileDialog {
public:
    using QFileDialog::QFileDialog;
    // If this callback never calls Take(), the chooser stays open for another choice.
    std::function<void(const QString&)> onChosen; // calls Take() when the name is taken
    void Take() { QFileDialog::accept(); }

protected:
    void accept() override
    {
        const QStringList files = selectedFiles();
        // A folder is opened, and an empty name ignored, by the box itself.
        if (!onChosen || files.isEmpty() || QFileInfo(files.first()).isDir()) {
            QFileDialog::accept();
            return;
        }
        // The chooser does not close here; onChosen decides, either at once or after the operator
        // answers a question.
        onChosen(files.first());
    }
};

} // namespace

void QtDialogs::Message(const MessageSpec& message, std::function<void(Answer)> done)
{
    QMessageBox* box = MakeBox(message, Parent());
    // The box is the connection's context, so the handler goes with it. The box is still alive
    // when finished fires, so its clicked button can be read.
    QObject::connect(box, &QMessageBox::finished, box, [box, done](int) {
        if (done) done(AnswerOf(box));
        Binder::PushAll();
    });
    box->open();
}

void QtDialogs::ChooseFile(const FileSpec& choice, std::function<void(std::string)> done)
{
    auto* dlg = new FileBox(Parent(), QString::fromLatin1(choice.title.c_str()),
                            QString::fromLatin1(choice.folder.c_str()),
                            QString::fromLatin1(choice.filter.c_str()));
    dlg->setObjectName("FileBox");
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    // The box's own widgets, so the name can be judged before the box closes.
    dlg->setOption(QFileDialog::DontUseNativeDialog);
    dlg->setAcceptMode(QFileDialog::AcceptSave);
    dlg->setLabelText(QFileDialog::Accept, "&Save");
    dlg->setDefaultSuffix(QString::fromLatin1(choice.defaultExtension.c_str()));
    dlg->setFileMode(QFileDialog::AnyFile);
    // Its own question would run a nested event loop; JudgeChosenFile asks instead.
    dlg->setOption(QFileDialog::DontConfirmOverwrite);
    dlg->setWindowModality(Qt::WindowModal);
    // The chooser can be closed and deleted while a question box is still open over it. The later
    // handler therefore checks guard before calling Take.
    QPointer<FileBox> guard(dlg);
    dlg->onChosen = [this, guard, choice](const QString& file) {
        const FileVerdict verdict =
            JudgeChosenFile(choice, QFile::encodeName(file).toStdString(), filesInUse ? filesInUse() : FilesInUse{});
        if (verdict.kind == FileVerdict::Kind::Take) {
            guard->Take();
            return;
        }
        // Parented to the chooser, the box is window-modal over it alone, and the operator can
        // choose again once it is answered.
        QMessageBox* box = MakeBox(verdict.box, guard);
        if (verdict.kind == FileVerdict::Kind::AskReplace) box->setDefaultButton(QMessageBox::No);
        const bool ask = verdict.kind == FileVerdict::Kind::AskReplace;
        QObject::connect(box, &QMessageBox::finished, box, [box, guard, ask](int) {
            // Only a replace question answered Yes closes the chooser; a plain refusal leaves it
            // open.
            if (ask && guard && AnswerOf(box) == Answer::Yes) guard->Take();
        });
        box->open();
    };
    QObject::connect(dlg, &QFileDialog::finished, dlg, [dlg, done](int result) {
        std::string path;
        // A cancelled chooser gives done an empty path.
        if (result == QDialog::Accepted && !dlg->selectedFiles().isEmpty())
            path = QFile::encodeName(dlg->selectedFiles().first()).toStdString();
        if (done) done(path);
        Binder::PushAll();
    });
    dlg->open();
}

// Places size to the right of asker, else to its left, else flush with the screen's right edge,
// then clamps it into screen. For example, asker (0,0,800,600), size 600x640 and screen
// (0,0,1280,800) give x 800, too far right; then -600, too far left; then 680. y is min(0, 160) =
// 0, so the result is (680,0).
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
    // Help owned by another window is closed and scheduled for deletion, and a new one is built
    // for asker.
    if (help_ && help_->parentWidget() != asker) {
        help_->close();
        help_->deleteLater();
    }
    // Just after that close the old dialog's parent still differs from asker, so fresh is true in
    // that case too.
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
        // The help file's anchors are expected to be named topic followed by the number, e.g.
        // topic12.
        helpText_->scrollToAnchor(QString("topic%1").arg(topic));
    } else {
        helpText_->setPlainText(QString("The help file \"%1\" was not found.").arg(file));
    }
    // The window is placed only when new or hidden, so a help window the operator moved stays
    // where it is for the next topic.
    if (fresh || !help_->isVisible()) {
        QScreen* sc = asker ? asker->screen() : QGuiApplication::primaryScreen();
        // With no screen available, a 1280x800 area is assumed.
        const QRect free = sc ? sc->availableGeometry() : QRect(0, 0, 1280, 800);
        // For a 1280x800 area this gives min(600, 576) by min(640, 640), so 576x640.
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
    // An application-modal screen blocks every other window, which is why ShowHelp parents help to
    // it.
    win->setWindowModality(Qt::ApplicationModal);
    // The window reports its result once on closing, and then every screen is pushed.
    win->onClosed = [done](ModalResult r) {
        if (done) done(r);
        Binder::PushAll();
    };
    win->Activate();
}

} // namespace kestro::ui::qt
