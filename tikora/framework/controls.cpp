/*
 * Reads and changes list boxes and edit fields that are known only by parent dialog and resource
 * id. No widget pointer is kept: each call looks the Qt widget up again, and when there is none it
 * changes nothing and answers with -1, 0 or an empty string. Text is UTF-8 for the caller and
 * QString inside.
 */
#include <QLineEdit>
#include <QListWidget>

#include "dialog_host.h"
#include "framework/dialog.h"

namespace fw {
namespace {

QListWidget* ListOf(const Control& c) {
    return c.Parent() != nullptr ? ControlAs<QListWidget>(*c.Parent(), c.Id()) : nullptr;
}
QLineEdit* EditOf(const Control& c) {
    return c.Parent() != nullptr ? ControlAs<QLineEdit>(*c.Parent(), c.Id()) : nullptr;
}
bool SortedList(const Control& c) {
    const DialogTemplate* t = FindDialogResource(c.Parent()->ResourceName());
    if (t == nullptr) return false;
    for (const ControlTemplate& ct : t->Controls)
        if (ct.Id == c.Id()) return (ct.Style & LBS_SORT) != 0;
    return false;
}

}  // namespace

Control::Control(Dialog* parent, int resource_id) : parent_(parent), id_(resource_id) {}

int ListBox::AddString(const char* text) {
    QListWidget* list = ListOf(*this);
    if (list == nullptr) return -1;
    const QString s = QString::fromUtf8(text != nullptr ? text : "");
    int pos = list->count();
    if (SortedList(*this)) {
        // Looks for the first item that sorts after the new one, ignoring case, so equal texts
        // keep their order of arrival. With "Anna" and "Carl" listed, "anna" passes the first and
        // stops at the second: it goes in at 1.
        pos = 0;
        while (pos < list->count() &&
               QString::compare(list->item(pos)->text(), s, Qt::CaseInsensitive) <= 0)
            ++pos;
    }
    list->insertItem(pos, s);
    return pos;
}

int ListBox::GetCount() const {
    QListWidget* list = ListOf(*this);
    return list == nullptr ? -1 : list->count();
}

int ListBox::GetSelIndex() const {
    QListWidget* list = ListOf(*this);
    return list == nullptr ? -1 : list->currentRow();
}

int ListBox::SetSelIndex(int index) {
    QListWidget* list = ListOf(*this);
    if (list == nullptr || index < -1 || index >= list->count()) return -1;
    // An index of -1 gets this far too and leaves no row current.
    list->setCurrentRow(index);
    return index;
}

std::string ListBox::GetString(int index) const {
    QListWidget* list = ListOf(*this);
    if (list == nullptr || index < 0 || index >= list->count()) return {};
    return list->item(index)->text().toStdString();
}

int ListBox::GetSelString(char* buffer, int max_chars) const {
    QListWidget* list = ListOf(*this);
    if (list == nullptr || list->currentRow() < 0) return -1;
    // max_chars leaves out the closing zero, which CopyOut counts: the buffer must hold max_chars
    // + 1 bytes.
    return CopyOut(list->currentItem()->text(), buffer, max_chars + 1);
}

Edit::Edit(Dialog* parent, int resource_id, int text_len)
    : Control(parent, resource_id), text_len_(text_len) {}

void Edit::SetText(const char* text) {
    if (QLineEdit* e = EditOf(*this)) {
        // text_len_ counts a closing zero: 21 admits 20 characters. Set before the text, the limit
        // cuts that as well.
        if (text_len_ > 0) e->setMaxLength(text_len_ - 1);
        e->setText(QString::fromUtf8(text != nullptr ? text : ""));
    }
}

std::string Edit::GetText() const {
    QLineEdit* e = EditOf(*this);
    return e == nullptr ? std::string() : e->text().toStdString();
}

int Edit::GetText(char* buffer, int max_count) const {
    QLineEdit* e = EditOf(*this);
    if (e == nullptr) {
        if (buffer != nullptr && max_count > 0) buffer[0] = '\0';
        return 0;
    }
    return CopyOut(e->text(), buffer, max_count);
}

}  // namespace fw
