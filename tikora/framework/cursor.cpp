/*
 * Maps cursor ids to two static Cursor objects and shows one through Qt's override cursor. Qt
 * stacks override cursors, so SetCursor removes its previous one before it sets the next.
 */
#include "framework/cursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace fw {

class Cursor {
  public:
    explicit Cursor(Qt::CursorShape cursor_shape) : shape(cursor_shape) {}
    Qt::CursorShape shape;
};

namespace {

const Cursor kArrow(Qt::ArrowCursor);
const Cursor kWait(Qt::WaitCursor);

HCURSOR shown = nullptr;
bool overridden = false;  // whether Qt holds our override cursor

}  // namespace

HCURSOR LoadCursor(const void* module, int id) {
    if (module != nullptr) return nullptr;
    switch (id) {
        case IDC_ARROW:
            return &kArrow;
        case IDC_WAIT:
            return &kWait;
        default:
            return nullptr;
    }
}

HCURSOR SetCursor(HCURSOR cursor) {
    const HCURSOR previous = shown;
    shown = cursor;
    // Without a Qt application the choice is only remembered, to be returned by the next call.
    if (qGuiApp == nullptr) return previous;
    if (overridden) QGuiApplication::restoreOverrideCursor();
    overridden = cursor != nullptr;
    if (overridden) QGuiApplication::setOverrideCursor(QCursor(cursor->shape));
    return previous;
}

}  // namespace fw
