#pragma once
// For the window layer: the icons as Qt resources (":/icons/uhricon.png").

#include <QIcon>
#include <QString>
#include <string_view>

namespace fw {

// The resource path of an icon's 16- or 256-colour form, or empty.
QString IconResourcePath(std::string_view name, int colours = 16);
// Every form of the icon; a null icon for an unknown name.
QIcon LoadIconResource(std::string_view name);

}  // namespace fw
