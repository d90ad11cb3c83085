// The file dialogs: scripted answers, and Qt's own dialog in German.
#include "framework/file_dialog.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "framework/application.h"
#include "framework/testing/test_hooks.h"
#include "support/scratch_folder.h"

namespace {

// Answers are used up in order, and a call without one counts as cancelled but is still recorded,
// hence three entries for two answers. A cancelled dialog leaves File as it was: the path from the
// first call survives both later ones.
TEST(FileDialogTest, ScriptAnswersAndRecordsEachDialog) {
    fw::Application app("UHR");
    fw::testing::FileDialogScript script({"/tmp/a.tikora", ""});
    fw::OPENFILENAME ofn;
    ofn.Title = "Datei laden";
    ofn.File = "/tmp/old.tikora";
    EXPECT_TRUE(fw::GetOpenFileName(ofn));
    EXPECT_EQ(ofn.File, "/tmp/a.tikora");
    ofn.Title = "Datei speichern als";
    EXPECT_FALSE(fw::GetSaveFileName(ofn));  // empty answer: cancelled
    EXPECT_EQ(ofn.File, "/tmp/a.tikora");
    EXPECT_FALSE(fw::GetOpenFileName(ofn));  // no answers left
    ASSERT_EQ(script.Shown().size(), 3u);
    EXPECT_FALSE(script.Shown()[0].Save);
    EXPECT_EQ(script.Shown()[0].Proposed, "/tmp/old.tikora");
    EXPECT_TRUE(script.Shown()[1].Save);
    EXPECT_EQ(script.Shown()[1].Title, "Datei speichern als");
}

// The buttons of the open dialog while it is up, then cancelled.
QStringList ButtonsOfTheOpenDialog(bool save, QString& caption) {
    QStringList buttons;
    // The file dialog blocks in an event loop of its own, so the timer has to be set before the
    // call. It fires inside that loop, reads the dialog and rejects it, which lets the call
    // return. The captured references stay valid because this function is still waiting then.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        caption = dialog->windowTitle();
        // Button texts mark their shortcut letter with an ampersand; without it the tests can look
        // for plain words such as "Abbrechen".
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            buttons << b->text().remove(QLatin1Char('&'));
        dialog->reject();
    });
    fw::OPENFILENAME ofn;
    ofn.Title = save ? "Datei speichern als" : "Datei laden";
    ofn.Filters = {{"Tikora-Anordnungen", "*.tikora"}};
    const bool chosen = save ? fw::GetSaveFileName(ofn) : fw::GetOpenFileName(ofn);
    EXPECT_FALSE(chosen);
    return buttons;
}

TEST(FileDialogTest, QtsOwnDialogSpeaksGerman) {
    test_support::ScratchFolder scratch;
    ::setenv("XDG_CONFIG_HOME", (scratch / "settings").c_str(), 1);  // Qt's dialog settings
    fw::Application app("UHR");
    QString caption;
    const QStringList open = ButtonsOfTheOpenDialog(false, caption);
    EXPECT_EQ(caption, "Datei laden");
    EXPECT_TRUE(open.contains("Öffnen")) << open.join(", ").toStdString();
    EXPECT_TRUE(open.contains("Abbrechen")) << open.join(", ").toStdString();
    const QStringList save = ButtonsOfTheOpenDialog(true, caption);
    EXPECT_TRUE(save.contains("Speichern")) << save.join(", ").toStdString();
    // The translation lasts only as long as the dialog.
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "&Open"), "&Open");
}

// What the open dialog's list shows of each file in `folder`, and whether
// every column is wide enough for its texts and in view, once it has read
// the folder; then "desk.tikora" is chosen in the list and opened.
struct ShownList {
    std::map<std::string, std::vector<std::string>> rows;  // name -> size, type, date
    std::string too_narrow;  // a text cut short, or a column out of view
    std::string chosen;      // the path the dialog gave for the row chosen
};

ShownList ListOfTheOpenDialog(const std::filesystem::path& folder) {
    ShownList shown;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        if (view == nullptr) return dialog->reject();
        QAbstractItemModel* model = view->model();
        fw::testing::ProcessEventsUntil([&] {
            const QModelIndex root = view->rootIndex();
            return model->rowCount(root) >= 5 &&
                   !model->index(0, 3, root).data().toString().isEmpty();
        });
        fw::testing::ProcessEvents(100);
        const QModelIndex root = view->rootIndex();
        QHeaderView* header = view->header();
        for (int column = 1; column <= 3; ++column)
            if (header->sectionViewportPosition(column) + header->sectionSize(column) >
                view->viewport()->width())
                shown.too_narrow += "column " + std::to_string(column) + " out of view; ";
        for (int row = 0; row < model->rowCount(root); ++row) {
            std::vector<std::string> texts;
            for (int column = 1; column <= 3; ++column) {
                const QString text = model->index(row, column, root).data().toString();
                texts.push_back(text.toStdString());
                if (view->fontMetrics().horizontalAdvance(text) + 6 > header->sectionSize(column))
                    shown.too_narrow += text.toStdString() + "; ";
            }
            shown.rows[model->index(row, 0, root).data().toString().toStdString()] = texts;
        }
        // Chosen in the list as a user clicks it, then opened.
        for (int row = 0; row < model->rowCount(root); ++row)
            if (model->index(row, 0, root).data().toString() == "desk.tikora")
                view->setCurrentIndex(model->index(row, 0, root));
        if (auto* buttons = dialog->findChild<QDialogButtonBox*>())
            if (QPushButton* open = buttons->button(QDialogButtonBox::Open)) open->click();
        if (dialog->isVisible()) dialog->reject();
    });
    fw::OPENFILENAME ofn;
    ofn.Title = "Datei laden";
    ofn.Filters = {{"Alle Dateien", "*"}};
    ofn.File = (folder / "one.tikora").string();
    EXPECT_TRUE(fw::GetOpenFileName(ofn));
    shown.chosen = ofn.File;
    return shown;
}

// Sizes, types and dates as a German reader writes them, in columns wide
// enough for them; Qt's model gave "281 bytes", "plain text document" and
// "2 Jan 2027" in columns that cut them short.
TEST(FileDialogTest, TheListSpeaksGermanInColumnsWideEnough) {
    test_support::ScratchFolder scratch;
    // Qt's dialog keeps its column widths in the user's settings: not from
    // there, and not into them.
    ::setenv("XDG_CONFIG_HOME", (scratch / "settings").c_str(), 1);
    fw::Application app("UHR");
    const std::pair<const char*, std::size_t> files[] = {
        {"one.tikora", 1}, {"desk.tikora", 281}, {"larger.tikora", 2030}, {"old.tar.gz", 10}};
    for (const auto& [name, size] : files)
        test_support::WriteFile(scratch / name, std::string(size, 'a'));
    std::filesystem::create_directory(scratch / "Ordner A");
    // 2 January 2027, 13:05 local time.
    std::tm when{};
    when.tm_year = 127;
    when.tm_mon = 0;
    when.tm_mday = 2;
    when.tm_hour = 13;
    when.tm_min = 5;
    when.tm_isdst = -1;
    const std::time_t stamp = std::mktime(&when);
    for (const char* name :
         {"one.tikora", "desk.tikora", "larger.tikora", "old.tar.gz", "Ordner A"}) {
        const timespec times[2] = {{stamp, 0}, {stamp, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, (scratch / name).c_str(), times, 0), 0);
    }

    const ShownList shown = ListOfTheOpenDialog(scratch.Path());
    using Row = std::vector<std::string>;
    const std::map<std::string, Row> want = {
        {"one.tikora", {"1 Byte", "Einfaches Textdokument", "02.01.2027 13:05"}},
        {"desk.tikora", {"281 Bytes", "Einfaches Textdokument", "02.01.2027 13:05"}},
        {"larger.tikora", {"1,98 KiB", "Einfaches Textdokument", "02.01.2027 13:05"}},
        // A type longer than the usual ones widens its column.
        {"old.tar.gz", {"10 Bytes", "Tar-Archiv (gzip-komprimiert)", "02.01.2027 13:05"}},
        {"Ordner A", {"", "Ordner", "02.01.2027 13:05"}},
    };
    EXPECT_EQ(shown.rows, want);
    EXPECT_EQ(shown.too_narrow, "");
    EXPECT_EQ(shown.chosen, (scratch / "desk.tikora").string());
}

}  // namespace
