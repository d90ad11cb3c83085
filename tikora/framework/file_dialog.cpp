#include "framework/file_dialog.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLayout>
#include <QLibraryInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QTranslator>
#include <QTreeView>
#include <algorithm>
#include <deque>

#include "host.h"
#include "testing_seam.h"

namespace fw {
namespace {

// Qt's own German texts ("Dateiname:", "Abbrechen", the question before
// replacing) for as long as the dialog is open.
class GermanQtTexts {
  public:
    GermanQtTexts() : previous_locale_(QLocale()) {
        // File types are named in the default locale's language.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        installed_ = translator_.load(QLocale(QLocale::German, QLocale::Germany), "qtbase", "_",
                                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
                     QCoreApplication::installTranslator(&translator_);
    }
    ~GermanQtTexts() {
        if (installed_) QCoreApplication::removeTranslator(&translator_);
        QLocale::setDefault(previous_locale_);
    }
    GermanQtTexts(const GermanQtTexts&) = delete;
    GermanQtTexts& operator=(const GermanQtTexts&) = delete;

  private:
    QLocale previous_locale_;
    QTranslator translator_;
    bool installed_ = false;
};

const QLocale& German() {
    static const QLocale german(QLocale::German, QLocale::Germany);
    return german;
}

// Qt's file model formats sizes and dates in the host's locale and names
// file types in the program's default one: in a dialog of German words they
// came out English ("281 bytes", "plain text document", "2 Jan 2027"). This
// view of the model shows them in German.
class GermanFileColumns : public QIdentityProxyModel {
  public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (files == nullptr || role != Qt::DisplayRole || index.column() < 1 || index.column() > 3)
            return QIdentityProxyModel::data(index, role);
        const QFileInfo info = files->fileInfo(mapToSource(index));
        switch (index.column()) {
            case 1:
                return info.isDir() ? QString() : Size(info.size());
            case 2:
                return mimes_.mimeTypeForFile(info).comment();
            default:
                return German().toString(info.lastModified(), QStringLiteral("dd.MM.yyyy HH:mm"));
        }
    }

    // The widest text a column can show, for its width.
    static QString WidestSample(int column) {
        switch (column) {
            case 1:
                return German().formattedDataSize(1023 * 1024 + 1000);
            case 2:
                return QStringLiteral("Einfaches Textdokument");
            default:
                return QStringLiteral("00.00.0000 00:00");
        }
    }

  private:
    static QString Size(qint64 bytes) {
        return bytes == 1 ? QStringLiteral("1 Byte") : German().formattedDataSize(bytes);
    }
    QMimeDatabase mimes_;
};

int Padding(const QWidget& view) {
    return 3 * view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 16;
}

// Room for a name of some length.
int NameWidth(const QWidget& view) {
    return QFontMetrics(view.font())
               .horizontalAdvance(QStringLiteral("Anordnung vom Wochenende.tikora")) +
           Padding(view);
}

int ColumnWidth(const QTreeView& view, int column) {
    const QString header = view.model()->headerData(column, Qt::Horizontal).toString();
    return std::max(
               QFontMetrics(view.font()).horizontalAdvance(GermanFileColumns::WidestSample(column)),
               QFontMetrics(view.header()->font()).horizontalAdvance(header)) +
           Padding(view);
}

// Before it is shown, so that the window manager places it at its size: wide
// enough for a name beside the other columns, the side bar and the margins.
void MakeRoomForColumns(QFileDialog& dialog) {
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* side = dialog.findChild<QWidget*>(QStringLiteral("sidebar"));
    if (view == nullptr || side == nullptr) return;
    int list = NameWidth(*view) + view->verticalScrollBar()->sizeHint().width() + 4;
    for (int column = 1; column <= 3; ++column) list += ColumnWidth(*view, column);
    // The side bar (Qt keeps it at 90 at least), the splitter's handle, the
    // layout's margins and the frames.
    const int around = std::max(side->sizeHint().width(), 90) + 6 + 2 * 11 + 8;
    const QSize hint = dialog.sizeHint();
    dialog.resize(std::max(hint.width(), list + around), hint.height());
}

// Once shown and each time a folder is read: columns wide enough for what
// they show, the name taking the rest.
void WidenColumns(QFileDialog& dialog) {
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (view == nullptr) return;
    int others = 0;
    for (int column = 1; column <= 3; ++column) {
        // File types vary most: as wide as the longest in the folder too.
        const int width = std::max(
            ColumnWidth(*view, column),
            column == 2 ? static_cast<QAbstractItemView*>(view)->sizeHintForColumn(column) : 0);
        view->header()->resizeSection(column, width);
        others += width;
    }
    view->header()->resizeSection(0,
                                  std::max(NameWidth(*view), view->viewport()->width() - others));
}

bool Run(OPENFILENAME& ofn, bool save) {
    if (bool chosen = false; ScriptedFileDialog(ofn, save, chosen)) return chosen;

    EnsureQtApplication();
    const GermanQtTexts german;
    QWidget* parent = nullptr;
    if (ofn.Owner != nullptr && ofn.Owner->HostOf() != nullptr && ofn.Owner->HostOf()->outer)
        parent = ofn.Owner->HostOf()->outer->window();
    QFileDialog dialog(parent, QString::fromStdString(ofn.Title));
    // Qt's own dialog: the same on every desktop, and it takes the translation.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setLocale(QLocale(QLocale::German, QLocale::Germany));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    QStringList filters;
    for (const auto& [description, pattern] : ofn.Filters)
        filters << QString::fromStdString(description + " (" + pattern + ")");
    dialog.setNameFilters(filters);
    if (!ofn.DefExt.empty()) dialog.setDefaultSuffix(QString::fromStdString(ofn.DefExt));
    auto* columns = new GermanFileColumns(&dialog);
    dialog.setProxyModel(columns);
    if (auto* files = qobject_cast<QFileSystemModel*>(columns->sourceModel()))
        QObject::connect(files, &QFileSystemModel::directoryLoaded, &dialog,
                         [&dialog] { WidenColumns(dialog); });
    if (!ofn.File.empty()) dialog.selectFile(QString::fromStdString(ofn.File));
    MakeRoomForColumns(dialog);
    QTimer::singleShot(0, &dialog, [&dialog] { WidenColumns(dialog); });
    if (dialog.exec() != QDialog::Accepted) return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return false;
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

}  // namespace fw
