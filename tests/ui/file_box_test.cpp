// The program's file box as the operator meets it: its button says Save; a
// program file is refused with a message over the box, which stays open for
// another name; an existing file is replaced only on Yes (No is the default);
// the box never runs a loop of its own, so the caller returns at once. When
// KESTRO_SCREENSHOTS names a folder, pictures of the box and its messages are
// saved there.
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/common/temp_folder.h"
#include "ui/qt/qt_dialogs.h"

namespace kestro::ui::qt {
namespace {

QFileDialog* OpenFileBox()
{
    QApplication::processEvents();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QFileDialog*>(w); box && box->isVisible()) return box;
    return nullptr;
}

QPushButton* ButtonReading(QWidget* in, const QString& text)
{
    for (QPushButton* b : in->findChildren<QPushButton*>())
        if (b->isVisible() && b->text().remove('&') == text) return b;
    return nullptr;
}

QMessageBox* MessageOver(QWidget* box)
{
    QApplication::processEvents();
    for (QMessageBox* m : box->findChildren<QMessageBox*>())
        if (m->isVisible()) return m;
    return nullptr;
}

// Types a name as the operator does: into the box's name line, which has the focus.
void Type(QLineEdit* name, const QString& text)
{
    QApplication::setActiveWindow(name->window());
    name->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(name->hasFocus());
    name->clear();
    QTest::keyClicks(name, text);
}

void Picture(QWidget* w, const char* name)
{
    const char* dir = std::getenv("KESTRO_SCREENSHOTS");
    if (!dir) return;
    QDir().mkpath(dir);
    w->grab().save(QString::fromLocal8Bit(dir) + "/" + name + ".png");
}

TEST(FileBox, RefusesProgramFilesAsksBeforeReplacingAndSaysSave)
{
    test::TempFolder folder;
    folder.write("AlarmLog.csv", "journal\r\n");
    folder.write("mine.csv", "the operator's\n");
    QtDialogs dialogs;
    dialogs.filesInUse = [] {
        FilesInUse now;
        now.linkLogs = {"0001"};
        return now;
    };
    int answers = 0;
    std::string chosen;
    dialogs.ChooseFile({"Export Alarms", "CSV files (*.csv)", "csv", folder.path()}, [&](std::string path) {
        ++answers;
        chosen = path;
    });
    QPointer<QFileDialog> box = OpenFileBox();
    ASSERT_TRUE(box) << "the box is open after the call returned";
    QPushButton* save = ButtonReading(box, "Save");
    ASSERT_NE(save, nullptr) << "the box saves, and its button says so";
    auto* name = box->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);

    struct Case {
        const char* typed;
        const char* says;
    };
    const Case refused[] = {
        {"AlarmLog.csv", "\"AlarmLog.csv\" is the alarm journal.\nIt belongs to Kestro: please choose another name."},
        {"0001.txt", "\"0001.txt\" is the link log of modem 0001.\nIt belongs to Kestro: please choose another name."},
    };
    for (const Case& c : refused) {
        Type(name, c.typed);
        save->click();
        QMessageBox* message = MessageOver(box);
        ASSERT_NE(message, nullptr) << c.typed;
        EXPECT_EQ(message->text().toStdString(), c.says);
        EXPECT_EQ(message->windowTitle(), "Export Alarms");
        Picture(message, "file-box-refusal");
        message->button(QMessageBox::Ok)->click();
        QApplication::processEvents();
        EXPECT_TRUE(box && box->isVisible()) << "the operator chooses again in the same box";
        EXPECT_EQ(answers, 0);
    }
    EXPECT_EQ(folder.read("AlarmLog.csv"), "journal\r\n");

    // The default extension is added before the name is judged.
    Type(name, "mine");
    save->click();
    QMessageBox* question = MessageOver(box);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->text().toStdString(), "\"mine.csv\" already exists.\nDo you want to replace it?");
    EXPECT_EQ(question->defaultButton(), question->button(QMessageBox::No)) << "Enter keeps the file";
    Picture(box, "file-box");
    Picture(question, "file-box-replace");
    question->button(QMessageBox::No)->click();
    QApplication::processEvents();
    EXPECT_TRUE(box && box->isVisible());
    EXPECT_EQ(answers, 0);

    Type(name, "mine.csv");
    save->click();
    question = MessageOver(box);
    ASSERT_NE(question, nullptr);
    question->button(QMessageBox::Yes)->click();
    QApplication::processEvents();
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(chosen, folder.file("mine.csv"));
    EXPECT_TRUE(!box || !box->isVisible());
}

TEST(FileBox, ALogsDataFileIsNotAskedAboutButAProgramFileIsRefused)
{
    test::TempFolder folder;
    folder.write("events.txt", "earlier\r\n");
    folder.write("comms.txt", "1,9600\n");
    QtDialogs dialogs;
    std::vector<std::string> chosen;
    FileSpec request{"Choose a filename for storing Log data", "Text Files (*.txt)", "txt", folder.path()};
    request.use = FileUse::SaveOrAppend;
    dialogs.ChooseFile(request, [&](std::string path) { chosen.push_back(path); });
    QPointer<QFileDialog> box = OpenFileBox();
    ASSERT_TRUE(box);
    QPushButton* save = ButtonReading(box, "Save");
    ASSERT_NE(save, nullptr);
    auto* name = box->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);

    Type(name, "comms.txt");
    save->click();
    QMessageBox* message = MessageOver(box);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text().toStdString().rfind("\"comms.txt\" is the serial port settings", 0), 0u);
    message->button(QMessageBox::Ok)->click();
    QApplication::processEvents();
    EXPECT_TRUE(chosen.empty());

    // The Log view itself shows that the file exists and offers to append.
    Type(name, "events");
    save->click();
    QApplication::processEvents();
    EXPECT_TRUE(!box || !MessageOver(box)) << "no question";
    EXPECT_EQ(chosen, std::vector<std::string>{folder.file("events.txt")});
}

} // namespace
} // namespace kestro::ui::qt
