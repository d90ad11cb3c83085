/*
 * Shows the open and save dialogs, or answers them from a test script. Both public functions go
 * through Run, which looks at the shared script pointer first: if one is set, no window appears
 * and the next answer is used. Otherwise a modal Qt dialog is filled from the OPENFILENAME and the
 * chosen path is written back to it.
 */
#include "framework/file_dialog.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <deque>

#include "framework/host.h"

namespace fw {
namespace {

struct Script {
    std::deque<std::string> answers;
    std::vector<testing::ShownFileDialog> shown;
};
// Set for as long as a FileDialogScript lives; null means that real dialogs are shown.
Script* script = nullptr;

// Qt's own German texts ("Dateiname:", "Abbrechen", the question before
// replacing) for as long as the dialog is open.
class GermanQtTexts {
  public:
    GermanQtTexts() {
        // If the texts cannot be loaded, nothing is installed and the dialog still works with Qt's
        // built-in ones.
        installed_ = translator_.load(QLocale(QLocale::German, QLocale::Germany), "qtbase", "_",
                                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
                     QCoreApplication::installTranslator(&translator_);
    }
    ~GermanQtTexts() {
        if (installed_) QCoreApplication::removeTranslator(&translator_);
    }
    GermanQtTexts(const GermanQtTexts&) = delete;
    GermanQtTexts& operator=(const GermanQtTexts&) = delete;

  private:
    QTranslator translator_;
    bool installed_ = false;
};

bool Run(OPENFILENAME& ofn, bool save) {
    if (script != nullptr) {
        // Recorded before File is overwritten, so the entry holds the path as proposed, even for a
        // dialog that is then cancelled.
        script->shown.push_back({save, ofn.Title, ofn.File});
        std::string answer;
        if (!script->answers.empty()) {
            answer = std::move(script->answers.front());
            script->answers.pop_front();
        }
        // An empty answer and an exhausted list both end here as a cancel, with File untouched.
        if (answer.empty()) return false;
        ofn.File = std::move(answer);
        return true;
    }

    EnsureQtApplication();
    // Declared before the dialog and therefore destroyed after it, so the translation lasts
    // through the dialog's whole life.
    const GermanQtTexts german;
    QWidget* parent = nullptr;
    if (ofn.Owner != nullptr && ofn.Owner->HostOf() != nullptr && ofn.Owner->HostOf()->outer)
        parent = ofn.Owner->HostOf()->outer->window();
    QFileDialog dialog(parent, QString::fromStdString(ofn.Title));
    // Qt's own dialog: the same on every desktop, and it takes the translation.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setLocale(QLocale(QLocale::German, QLocale::Germany));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving may name a file that does not exist yet; opening may not.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    QStringList filters;
    for (const auto& [description, pattern] : ofn.Filters)
        filters << QString::fromStdString(description + " (" + pattern + ")");
    dialog.setNameFilters(filters);
    if (!ofn.DefExt.empty()) dialog.setDefaultSuffix(QString::fromStdString(ofn.DefExt));
    if (!ofn.File.empty()) dialog.selectFile(QString::fromStdString(ofn.File));
    if (dialog.exec() != QDialog::Accepted) return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return false;
    // Written only after acceptance, which is what leaves File unchanged on a cancel.
    ofn.File = chosen.front().toStdString();
    return true;
}

}  // namespace

bool GetOpenFileName(OPENFILENAME& ofn) {
    return Run(ofn, false);
}

bool GetSaveFileName(OPENFILENAME& ofn) {
    return Run(ofn, true);
}

namespace testing {

FileDialogScript::FileDialogScript(std::vector<std::string> answers) {
    script = new Script{{answers.begin(), answers.end()}, {}};
}
FileDialogScript::~FileDialogScript() {
    delete script;
    script = nullptr;
}
// Refers into the script, so the list is gone once this object is destroyed.
const std::vector<ShownFileDialog>& FileDialogScript::Shown() const {
    return script->shown;
}

}  // namespace testing
}  // namespace fw
