/*
 * Gives icons by name as Qt pictures; an empty path becomes a null pixmap.
 */
#include "framework/icons_host.h"

#include "resources/icons/icons_qt.h"

namespace fw {

QPixmap IconPixmap(const std::string& name) {
    const QString path = IconResourcePath(name);
    return path.isEmpty() ? QPixmap() : QPixmap(path);
}

QIcon IconOf(const std::string& name) {
    return LoadIconResource(name);
}

}  // namespace fw
