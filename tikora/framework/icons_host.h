#pragma once
// Framework-internal: icon resources as Qt pictures.

#include <QIcon>
#include <QPixmap>
#include <string>

namespace fw {

// The 32 x 32 icon of that resource name (any case); a null pixmap if unknown.
QPixmap IconPixmap(const std::string& name);
QIcon IconOf(const std::string& name);

}  // namespace fw
