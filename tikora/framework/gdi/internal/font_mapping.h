#pragma once
// How a logical font becomes a Qt font, and Windows ANSI text a QString.
// Framework-internal.

#include "framework/internal/framework_internal.h"

#include <QFont>
#include <QString>

#include "framework/gdi/gdi.h"

namespace fw {

// Aliased always; the face name first, then the face of the pitch and family
// byte's family (Roman: Liberation Serif, Swiss: Liberation Sans, Modern:
// Liberation Mono), then its style hint. Positive heights ask for the cell,
// negative ones for the character height.
QFont MakeFont(const LOGFONT& lf);

// Windows ANSI: Latin-1 except for the printable characters at 0x80-0x9F.
QString FromAnsi(const char* text, int count);

}  // namespace fw
