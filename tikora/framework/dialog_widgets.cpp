/*
 * Provides the dialog's window and the shaded frame and text that paint themselves. The window
 * turns Enter, Escape and close requests into calls on its Dialog, found through the tag set in
 * the constructor, and leaves it to that object whether anything closes.
 */
#include "dialog_widgets.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>

#include "framework/dialog.h"
#include "host.h"

namespace fw {

ShadeWidget::ShadeWidget(const QString& caption, QWidget* parent)
    : QWidget(parent), caption_(caption) {}

void ShadeWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect frame = rect().adjusted(0, 0, -1, -1);
    painter.setPen(QColor(128, 128, 128));
    painter.drawLine(frame.topLeft(), frame.topRight());
    painter.drawLine(frame.topLeft(), frame.bottomLeft());
    painter.setPen(Qt::white);
    painter.drawLine(frame.bottomLeft(), frame.bottomRight());
    painter.drawLine(frame.topRight(), frame.bottomRight());
    if (!caption_.isEmpty()) {
        painter.setPen(Qt::black);
        painter.drawText(rect().adjusted(3, 2, -3, -2), Qt::AlignLeft | Qt::AlignTop, caption_);
    }
}

StaticText::StaticText(const QString& text, Qt::Alignment align, bool border, QWidget* parent)
    : QWidget(parent), text_(text), align_(align), border_(border) {}

void StaticText::setText(const QString& text) {
    text_ = text;
    update();
}

void StaticText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QRect area = rect();
    if (border_) {
        painter.setPen(palette().color(QPalette::WindowText));
        // drawRect with a one-pixel pen covers one pixel more than the rectangle's size, so a
        // widget 10 wide is given 9 and the line lands on pixels 0 to 9.
        painter.drawRect(area.adjusted(0, 0, -1, -1));
        area.adjust(1, 1, -1, -1);
    }
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(area, static_cast<int>(align_ | Qt::AlignTop) | Qt::TextWordWrap, text_);
}

DialogWidget::DialogWidget(Dialog& owner, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags) {
    TagWidget(this, &owner);
}

Dialog* DialogWidget::Owner() {
    // The cast relies on the constructor having tagged this widget with a Dialog. Callers check
    // for null.
    return static_cast<Dialog*>(WindowOfWidget(this));
}

// QDialog's own reject would hide the window at once; not calling it leaves the decision to the
// Dialog.
void DialogWidget::reject() {
    if (Dialog* dialog = Owner()) dialog->PressEscape();
}

void DialogWidget::keyPressEvent(QKeyEvent* event) {
    Dialog* dialog = Owner();
    if (dialog == nullptr) return;
    // Handled before QDialog sees the key, which would otherwise click Qt's default button itself.
    // Key_Enter is the one on the keypad.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        dialog->PressEnter();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        dialog->PressEscape();
        return;
    }
    QDialog::keyPressEvent(event);
}

void DialogWidget::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps Qt from closing the window; the WM_CLOSE handler decides.
    event->ignore();
    if (Dialog* dialog = Owner()) dialog->SendMessage(WM_CLOSE);
}

}  // namespace fw
