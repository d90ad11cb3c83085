/*
 * Finds icon artwork among the program's Qt resources and hands it out as a QIcon, a QPixmap or a
 * GDI bitmap. The three loaders go through IconResourcePath, which checks the name and picks the
 * file; its empty path means there is no such icon, and they turn it into an empty icon, a null
 * pixmap or a null handle.
 */
#include "framework/icons.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cctype>

#include "icons_host.h"
#include "qt_access.h"

namespace fw {
namespace {

// Resource names are plain words; anything else names no icon.
bool PlainName(std::string_view name) {
    // all_of is true for an empty range, so the empty name needs its own test. The cast matters
    // because isalnum must not be given a negative value.
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
    });
}

QString PathOf(std::string_view name, const char* suffix) {
    QString path = QStringLiteral(":/icons/");
    for (char c : name)
        path += QChar::fromLatin1(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return path + QString::fromLatin1(suffix) + QStringLiteral(".png");
}

}  // namespace

// The plain form must exist even when the rich one is wanted; where the rich one is lacking, the
// plain path is returned. With 16 colours or fewer the rich form is not looked for.
QString IconResourcePath(std::string_view name, int colours) {
    if (!PlainName(name)) return {};
    const QString plain = PathOf(name, "");
    if (!QFile::exists(plain)) return {};
    if (colours > 16) {
        const QString rich = PathOf(name, "_256");
        if (QFile::exists(rich)) return rich;
    }
    return plain;
}

QIcon IconOf(std::string_view name) {
    const QString plain = IconResourcePath(name, 16);
    if (plain.isEmpty()) return {};
    // The richer form last, so Qt prefers it at the same size.
    QIcon icon(plain);
    const QString rich = IconResourcePath(name, 256);
    // Equal paths mean there is no richer form, and the same file would be added twice.
    if (rich != plain) icon.addFile(rich);
    return icon;
}

QPixmap IconPixmap(std::string_view name) {
    const QString path = IconResourcePath(name);
    return path.isEmpty() ? QPixmap() : QPixmap(path);
}

HBITMAP LoadIconBitmap(std::string_view name, int colours) {
    const QString path = IconResourcePath(name, colours);
    if (path.isEmpty()) return nullptr;
    const QImage icon(path);
    if (icon.isNull()) return nullptr;
    QImage on_black(icon.size(), QImage::Format_RGB32);
    on_black.fill(Qt::black);
    // Transparent parts let the black through, since the target has no alpha. The temporary
    // painter ends with this statement, before the image is passed on.
    QPainter(&on_black).drawImage(0, 0, icon);
    return CreateBitmapFromImage(on_black);
}

}  // namespace fw
