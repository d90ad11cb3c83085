// The file dialogs: scripted answers, and Qt's own dialog in German.
#include "framework/file_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QPushButton>
#include <QTimer>

#include "framework/application.h"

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

}  // namespace
