/*
 * Shows a modal message box with Qt, unless a test script answers it first, and rewrites outside
 * names for display in one. The two functions share no state and BWCCMessageBox does not call
 * ShownName, so a caller has to escape a name before building it into the text.
 */
#include "framework/message_box.h"

#include <QMessageBox>
#include <QPushButton>

#include "host.h"
#include "testing_seam.h"

namespace fw {

int BWCCMessageBox(Window* owner, const char* text, const char* caption, unsigned style) {
    const std::string body = text != nullptr ? text : "";
    const std::string title = caption != nullptr ? caption : "";
    // Asked before any Qt call: a scripted answer needs no application object, and the script
    // records the text with its carriage returns still in.
    if (int answer = 0; ScriptedMessageBox(owner, body, title, style, answer)) return answer;

    EnsureQtApplication();
    QWidget* parent = nullptr;
    if (owner != nullptr && owner->HostOf() != nullptr && owner->HostOf()->outer)
        parent = owner->HostOf()->outer->window();
    // Message texts break lines with "\n\r"; Qt wants a plain newline.
    QString shown = QString::fromStdString(body);
    shown.remove(QLatin1Char('\r'));
    QMessageBox box(parent);
    box.setWindowTitle(QString::fromStdString(title));
    // Plain text: a file name in the message is never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(shown);
    box.setIcon(QMessageBox::NoIcon);
    QPalette pal = box.palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    pal.setColor(QPalette::Button, QColor(192, 192, 192));
    box.setPalette(pal);
    // The low four bits choose the buttons: 0x35 & 0x0F is 5, MB_RETRYCANCEL on Windows, and the
    // 0x30 is ignored. Any other set gets a single OK button.
    if ((style & 0x0F) == MB_RETRYCANCEL) {
        QPushButton* retry = box.addButton(QStringLiteral("&Wiederholen"), QMessageBox::AcceptRole);
        QPushButton* cancel = box.addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
        box.setDefaultButton(retry);
        // Escape or closing the box counts as Abbrechen and so gives IDCANCEL.
        box.setEscapeButton(cancel);
        box.exec();
        return box.clickedButton() == retry ? IDRETRY : IDCANCEL;
    }
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();
    return IDOK;
}

std::string ShownName(std::string_view outside) {
    const QString text = QString::fromUtf8(outside.data(), static_cast<qsizetype>(outside.size()));
    QString shown;
    for (const char32_t c : text.toUcs4()) {
        const QChar::Category category = QChar::category(c);
        // The name a, line feed, b comes out as a\x{A}b. A backslash becomes \x{5C}, so a name
        // that already holds the characters \x{A} cannot pass for an escaped line feed.
        if (c == U'\\' || category == QChar::Other_Control || category == QChar::Other_Format ||
            category == QChar::Separator_Line || category == QChar::Separator_Paragraph)
            shown += QStringLiteral("\\x{%1}").arg(QString::number(c, 16).toUpper());
        else
            shown += QString::fromUcs4(&c, 1);
    }
    return shown.toStdString();
}

}  // namespace fw
