/*
 * Looks an icon up by name in a small fixed table and hands it out as a Qt resource path, a QIcon
 * or a GDI bitmap. Each way goes through Find, which also registers the Qt resources on its first
 * call, so the data can be opened by the time a path is given out.
 */
#include "resources/icons/icons.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cctype>

#include "framework/gdi/qt_access.h"
#include "resources/icons/icons_qt.h"

// The resource lives in a static library; make sure it is registered.
static void RegisterIconResources() {
    // The macro declares a function at global scope, so it cannot be expanded inside a namespace.
    Q_INIT_RESOURCE(tikora_icons);
}

namespace fw {
namespace {

struct IconEntry {
    std::string_view name;
    const char* path16;
    const char* path256;  // null: 16 colours only
};

constexpr std::array<IconEntry, 3> kIcons = {{
    {"UHRICON", ":/icons/uhricon.png", nullptr},
    {"ICON_1", ":/icons/icon_1.png", nullptr},
    {"ICON_2", ":/icons/icon_2.png", ":/icons/icon_2_256.png"},
}};

const IconEntry* Find(std::string_view name) {
    static const bool registered = (RegisterIconResources(), true);
    (void)registered;
    for (const IconEntry& entry : kIcons) {
        // Only the asked-for name is raised to upper case, so the table's names must be in
        // capitals. Lengths count too: "UHRICONX" does not match "UHRICON".
        if (std::equal(
                name.begin(), name.end(), entry.name.begin(), entry.name.end(),
                [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) == b; }))
            return &entry;
    }
    return nullptr;
}

}  // namespace

QString IconResourcePath(std::string_view name, int colours) {
    const IconEntry* entry = Find(name);
    if (entry == nullptr) return {};
    // Asking for 256 colours falls back to the 16-colour file when there is no richer one.
    return QString::fromLatin1(colours > 16 && entry->path256 != nullptr ? entry->path256
                                                                         : entry->path16);
}

QIcon LoadIconResource(std::string_view name) {
    const IconEntry* entry = Find(name);
    if (entry == nullptr) return {};
    // The richer form last, so Qt prefers it at the same size.
    QIcon icon(QString::fromLatin1(entry->path16));
    if (entry->path256 != nullptr) icon.addFile(QString::fromLatin1(entry->path256));
    return icon;
}

HBITMAP LoadIconBitmap(std::string_view name, int colours) {
    const QString path = IconResourcePath(name, colours);
    if (path.isEmpty()) return nullptr;
    const QImage icon(path);
    if (icon.isNull()) return nullptr;
    QImage onBlack(icon.size(), QImage::Format_RGB32);
    onBlack.fill(Qt::black);
    // The painter is a temporary, so drawing has ended before the image is converted.
    QPainter(&onBlack).drawImage(0, 0, icon);
    return CreateBitmapFromImage(onBlack);
}

}  // namespace fw
