#pragma once
// Framework-internal: icon resources as Qt pictures. The artwork is the
// program's (Qt resources under ":/icons/", linked in by the program); the
// framework finds it by name.

#include "framework/internal/framework_internal.h"

#include <QIcon>
#include <QPixmap>
#include <QString>
#include <string_view>

namespace fw {

// The resource path of an icon's 16- or 256-colour form, or empty when the
// program has no icon of that name.
QString IconResourcePath(std::string_view name, int colours = 16);
// Every form of the icon; a null icon for an unknown name.
QIcon IconOf(std::string_view name);
// The 16-colour form at 32 x 32; a null pixmap for an unknown name.
QPixmap IconPixmap(std::string_view name);

}  // namespace fw
