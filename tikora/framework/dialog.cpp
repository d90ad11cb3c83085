#include "framework/dialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <algorithm>
#include <map>

#include "framework/application.h"
#include "framework/dialog_host.h"
#include "framework/host.h"
#include "framework/icons_host.h"

namespace fw {
namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::map<std::string, DialogTemplate>& Templates() {
    static std::map<std::string, DialogTemplate> templates;
    return templates;
}

std::vector<Dialog*> modal_stack;

const QColor kBorGrey(192, 192, 192);

// The dialog library's shaded group frame: a recessed grey panel with its
// caption in the top-left corner.
class ShadeWidget : public QWidget {
  public:
    ShadeWidget(const QString& caption, QWidget* parent) : QWidget(parent), caption_(caption) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QRect r = rect().adjusted(0, 0, -1, -1);
        p.setPen(QColor(128, 128, 128));
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(Qt::white);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
        if (!caption_.isEmpty()) {
            p.setPen(Qt::black);
            p.drawText(rect().adjusted(3, 2, -3, -2), Qt::AlignLeft | Qt::AlignTop, caption_);
        }
    }

  private:
    QString caption_;
};

// Static text as Windows draws it: from the top of the control, inside its
// border, wrapped at words. (QLabel's frame margins push a one-line text
// below the control's bottom edge.)
class StaticText : public QWidget {
  public:
    StaticText(const QString& text, Qt::Alignment align, bool border, QWidget* parent)
        : QWidget(parent), text_(text), align_(align), border_(border) {}
    const QString& text() const { return text_; }
    void setText(const QString& text) {
        text_ = text;
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QRect r = rect();
        if (border_) {
            p.setPen(palette().color(QPalette::WindowText));
            p.drawRect(r.adjusted(0, 0, -1, -1));
            r.adjust(1, 1, -1, -1);
        }
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(r, static_cast<int>(align_ | Qt::AlignTop) | Qt::TextWordWrap, text_);
    }

  private:
    QString text_;
    Qt::Alignment align_;
    bool border_;
};

class DialogWidget : public QDialog {
  public:
    DialogWidget(Dialog& owner, QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {
        TagWidget(this, &owner);
    }

    Dialog* Owner() { return static_cast<Dialog*>(WindowOfWidget(this)); }

    // Escape and the close box arrive here; the object decides.
    void reject() override {
        if (Dialog* d = Owner()) d->PressEscape();
    }

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        Dialog* d = Owner();
        if (d == nullptr) return;
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            d->PressEnter();
            return;
        }
        if (event->key() == Qt::Key_Escape) {
            d->PressEscape();
            return;
        }
        QDialog::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override {
        event->ignore();
        if (Dialog* d = Owner()) d->SendMessage(WM_CLOSE);
    }
};

QFont DialogFont(const DialogTemplate& t) {
    const std::string face = Lower(t.FontName);
    const int points = t.PointSize > 0 ? t.PointSize : 10;
    if (face.empty() || face == "system") {
        // The Windows system font is a bold sans serif of about Arial's widths.
        QFont f(QStringLiteral("Arial"), points);
        f.setStyleHint(QFont::SansSerif);
        f.setBold(true);
        return f;
    }
    QFont f(QString::fromStdString(t.FontName), points);
    f.setStyleHint(QFont::SansSerif);
    return f;
}

DialogData& DataOf(const Dialog& d) {
    return *d.HostOf()->dialog;
}

QWidget* ControlWidget(const Dialog& d, int id) {
    if (d.HostOf() == nullptr || !d.HostOf()->dialog) return nullptr;
    const auto& controls = DataOf(d).controls;
    const auto it = controls.find(id);
    return it == controls.end() ? nullptr : it->second.data();
}

template <class W>
W* ControlAs(const Dialog& d, int id) {
    return dynamic_cast<W*>(ControlWidget(d, id));
}

int CopyOut(const QString& text, char* buffer, int max_bytes_with_zero) {
    if (buffer == nullptr || max_bytes_with_zero <= 0) return 0;
    const std::string utf8 = text.toStdString();
    std::size_t n = std::min<std::size_t>(utf8.size(), max_bytes_with_zero - 1);
    // Never cut a character in half.
    while (n > 0 && n < utf8.size() && (static_cast<unsigned char>(utf8[n]) & 0xC0) == 0x80) --n;
    std::copy_n(utf8.data(), n, buffer);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

}  // namespace

void RegisterDialogResource(const DialogTemplate& dialog) {
    Templates()[Lower(dialog.Name)] = dialog;
}

const DialogTemplate* FindDialogResource(std::string_view name) {
    const auto it = Templates().find(Lower(name));
    return it == Templates().end() ? nullptr : &it->second;
}

bool CreateDialogHost(Dialog& dialog) {
    const DialogTemplate* t = FindDialogResource(dialog.ResourceName());
    if (t == nullptr) return false;
    Window::Host& host = *dialog.HostOf();
    host.dialog = std::make_unique<DialogData>();
    DialogData& data = *host.dialog;

    QWidget* parent_widget = nullptr;
    QPoint origin(0, 0);
    if (Window* parent = dialog.Parent(); parent != nullptr && parent->HostOf() != nullptr) {
        Window::Host* ph = parent->HostOf();
        QWidget* area = ph->client ? static_cast<QWidget*>(ph->client)
                                   : (ph->mdi ? static_cast<QWidget*>(ph->mdi) : ph->outer.data());
        if (area != nullptr) {
            parent_widget = area->window();
            origin = area->mapToGlobal(QPoint(0, 0));
        }
    }

    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint;
    if (t->Style & WS_CAPTION) flags |= Qt::WindowTitleHint;
    if (t->Style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (!(t->Style & WS_CAPTION)) flags |= Qt::FramelessWindowHint;
    auto* w = new DialogWidget(dialog, parent_widget, flags);
    host.outer = w;
    w->setWindowTitle(QString::fromStdString(t->Caption));
    w->setFont(DialogFont(*t));
    if (Lower(t->ClassName) == "bordlg") {
        QPalette pal = w->palette();
        pal.setColor(QPalette::Window, kBorGrey);
        pal.setColor(QPalette::Button, kBorGrey);
        w->setPalette(pal);
        w->setAutoFillBackground(true);
    }

    // Dialog units: a quarter of the average character width, an eighth of
    // the character height.
    const QFontMetrics fm(w->font());
    // The mean width of the alphabet, as Windows measures it: it follows the
    // text actually shown, so labels fit as they did there.
    const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const int base_x = std::max(1, (fm.horizontalAdvance(alphabet) + 26) / 52);
    const int base_y = std::max(1, fm.height());
    // Rounded like MulDiv, as Windows maps dialog rectangles.
    auto px = [&](int du) { return (du * base_x + 2) / 4; };
    auto py = [&](int du) { return (du * base_y + 4) / 8; };

    int group = 0;
    bool first = true;
    std::map<int, QButtonGroup*> button_groups;
    for (const ControlTemplate& c : t->Controls) {
        if (first || (c.Style & WS_GROUP)) ++group;
        first = false;
        const QString text = QString::fromStdString(c.Text);
        QWidget* cw = nullptr;
        switch (c.Kind) {
            case ControlKind::Static:
            case ControlKind::CenteredText: {
                const Qt::Alignment align =
                    c.Kind == ControlKind::CenteredText || (c.Style & SS_CENTER) ? Qt::AlignHCenter
                                                                                 : Qt::AlignLeft;
                cw = new StaticText(text, align, (c.Style & WS_BORDER) != 0, w);
                break;
            }
            case ControlKind::Icon: {
                auto* label = new QLabel(w);
                label->setPixmap(IconPixmap(c.Text));
                label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
                cw = label;
                break;
            }
            case ControlKind::PushButton:
            case ControlKind::DefPushButton: {
                auto* b = new QPushButton(text, w);
                b->setAutoDefault(false);
                b->setDefault(c.Kind == ControlKind::DefPushButton);
                if (c.Kind == ControlKind::DefPushButton) data.default_id = c.Id;
                const int id = c.Id;
                QObject::connect(b, &QPushButton::clicked, w, [w, id] {
                    if (Dialog* d = w->Owner()) d->PressButton(id);
                });
                cw = b;
                break;
            }
            case ControlKind::ListBox: {
                auto* list = new QListWidget(w);
                list->setSelectionMode(QAbstractItemView::SingleSelection);
                list->setVerticalScrollBarPolicy((c.Style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded
                                                                        : Qt::ScrollBarAlwaysOff);
                list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
                if (!(c.Style & WS_BORDER)) list->setFrameStyle(QFrame::NoFrame);
                cw = list;
                break;
            }
            case ControlKind::Edit: {
                auto* edit = new QLineEdit(w);
                edit->setFrame((c.Style & WS_BORDER) != 0);
                cw = edit;
                break;
            }
            case ControlKind::AutoRadioButton: {
                auto* radio = new QRadioButton(text, w);
                radio->setAutoExclusive(false);
                QButtonGroup*& bg = button_groups[group];
                if (bg == nullptr) {
                    bg = new QButtonGroup(w);
                    bg->setExclusive(true);
                }
                bg->addButton(radio);
                const int id = c.Id;
                QObject::connect(radio, &QRadioButton::clicked, w, [w, id] {
                    if (Dialog* d = w->Owner()) d->PressButton(id);
                });
                cw = radio;
                break;
            }
            case ControlKind::Shade:
                cw = new ShadeWidget(text, w);
                break;
        }
        cw->setGeometry(px(c.X), py(c.Y), px(c.Cx), py(c.Cy));
        const bool focusable = c.Kind == ControlKind::PushButton ||
                               c.Kind == ControlKind::DefPushButton ||
                               c.Kind == ControlKind::ListBox || c.Kind == ControlKind::Edit ||
                               c.Kind == ControlKind::AutoRadioButton;
        if (focusable)
            cw->setFocusPolicy((c.Style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
        if (c.Id != -1) {
            data.controls[c.Id] = cw;
            data.kinds[c.Id] = static_cast<int>(c.Kind);
            data.groups[c.Id] = group;
        }
    }

    const QSize client(px(t->Cx), py(t->Cy));
    w->resize(client);
    if (!(t->Style & WS_THICKFRAME)) w->setFixedSize(client);
    w->move(origin + QPoint(px(t->X), py(t->Y)));
    return true;
}

int RunModal(Dialog& dialog) {
    dialog.modal_ = true;
    if (!dialog.Create()) return IDCANCEL;
    DialogData& data = DataOf(dialog);
    modal_stack.push_back(&dialog);
    if (RunDialogScriptStep(dialog)) {
        if (!data.ended) dialog.EndDialog(IDCANCEL);
    } else if (!data.ended && !QuitPosted()) {
        auto* w = static_cast<QDialog*>(dialog.HostOf()->outer.data());
        w->setModal(true);
        w->exec();
    }
    std::erase(modal_stack, &dialog);
    const int result = data.ended ? data.result : IDCANCEL;
    QWidget* host = dialog.HostOf()->outer.data();
    QPointer<QWidget> owner = host != nullptr && host->parentWidget() != nullptr
                                  ? host->parentWidget()->window()
                                  : nullptr;
    dialog.Destroy();
    // The owner gets the activation back, as when a modal dialog ends on
    // Windows; without a window manager nobody else would give it back.
    if (owner != nullptr) owner->activateWindow();
    return result;
}

void EndAllModalLoops() {
    for (Dialog* d : std::vector<Dialog*>(modal_stack)) d->EndDialog(IDCANCEL);
}

// ---- Dialog --------------------------------------------------------------------

Dialog::Dialog(Window* parent, const char* resource_name)
    : Window(parent, nullptr), resource_name_(resource_name != nullptr ? resource_name : "") {}

Dialog::~Dialog() {
    std::erase(modal_stack, this);
}

void Dialog::EndDialog(int result) {
    if (!IsWindow()) return;
    DialogData& data = DataOf(*this);
    if (modal_) {
        if (data.ended) return;
        data.ended = true;
        data.result = result;
        if (auto* w = static_cast<QDialog*>(HostOf()->outer.data()); w != nullptr && w->isVisible())
            w->done(result);
        return;
    }
    ShutDownWindow();
}

bool Dialog::HasControl(int id) const {
    return ControlWidget(*this, id) != nullptr;
}

void Dialog::SetDlgItemText(int id, const char* text) {
    const QString s = QString::fromUtf8(text != nullptr ? text : "");
    QWidget* c = ControlWidget(*this, id);
    if (auto* e = dynamic_cast<QLineEdit*>(c))
        e->setText(s);
    else if (auto* l = dynamic_cast<StaticText*>(c))
        l->setText(s);
    else if (auto* b = dynamic_cast<QAbstractButton*>(c))
        b->setText(s);
}

std::string Dialog::GetDlgItemText(int id) const {
    QWidget* c = ControlWidget(*this, id);
    if (auto* e = dynamic_cast<QLineEdit*>(c)) return e->text().toStdString();
    if (auto* l = dynamic_cast<StaticText*>(c)) return l->text().toStdString();
    if (auto* b = dynamic_cast<QAbstractButton*>(c)) return b->text().toStdString();
    return {};
}

int Dialog::GetDlgItemText(int id, char* buffer, int max_count) const {
    return CopyOut(QString::fromStdString(GetDlgItemText(id)), buffer, max_count);
}

void Dialog::CheckRadioButton(int first_id, int last_id, int check_id) {
    for (int id = first_id; id <= last_id; ++id) {
        auto* b = ControlAs<QAbstractButton>(*this, id);
        if (b == nullptr) continue;
        QButtonGroup* group = b->group();
        if (group != nullptr) group->setExclusive(false);
        b->setChecked(id == check_id);
        if (group != nullptr) group->setExclusive(true);
    }
}

bool Dialog::IsDlgButtonChecked(int id) const {
    auto* b = ControlAs<QAbstractButton>(*this, id);
    return b != nullptr && b->isChecked();
}

void Dialog::EnableDlgItem(int id, bool enable) {
    if (QWidget* c = ControlWidget(*this, id)) c->setEnabled(enable);
}

void Dialog::PressButton(int id) {
    if (!IsWindow()) return;
    auto* radio = ControlAs<QRadioButton>(*this, id);
    if (radio != nullptr) {
        // Checks it and clears the others of its group.
        const int group = DataOf(*this).groups[id];
        for (const auto& [other, g] : DataOf(*this).groups) {
            if (g != group) continue;
            if (auto* r = ControlAs<QRadioButton>(*this, other); r != nullptr && r != radio) {
                QButtonGroup* bg = r->group();
                if (bg != nullptr) bg->setExclusive(false);
                r->setChecked(false);
                if (bg != nullptr) bg->setExclusive(true);
            }
        }
        radio->setChecked(true);
    }
    SendMessage(WM_COMMAND, static_cast<std::uint16_t>(id), MakeLong(0, BN_CLICKED));
}

void Dialog::PressEnter() {
    if (!IsWindow()) return;
    int id = DataOf(*this).default_id;
    if (QWidget* focus = QApplication::focusWidget(); focus != nullptr) {
        for (const auto& [cid, widget] : DataOf(*this).controls)
            if (widget == focus && dynamic_cast<QPushButton*>(focus) != nullptr) id = cid;
    }
    SendMessage(WM_COMMAND, static_cast<std::uint16_t>(id), MakeLong(0, BN_CLICKED));
}

void Dialog::PressEscape() {
    if (IsWindow()) SendMessage(WM_COMMAND, IDCANCEL, MakeLong(0, BN_CLICKED));
}

void Dialog::WMCommand(Msg& msg) {
    if (msg.WParam == IDOK)
        Ok(msg);
    else if (msg.WParam == IDCANCEL)
        Cancel(msg);
}

void Dialog::WMClose(Msg& msg) {
    Cancel(msg);
}

void Dialog::Ok(Msg&) {
    if (CanClose()) EndDialog(IDOK);
}

void Dialog::Cancel(Msg&) {
    EndDialog(IDCANCEL);
}

// ---- controls --------------------------------------------------------------------

Control::Control(Dialog* parent, int resource_id) : parent_(parent), id_(resource_id) {}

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

int ListBox::AddString(const char* text) {
    QListWidget* list = ListOf(*this);
    if (list == nullptr) return -1;
    const QString s = QString::fromUtf8(text != nullptr ? text : "");
    int pos = list->count();
    if (SortedList(*this)) {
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
    return CopyOut(list->currentItem()->text(), buffer, max_chars + 1);
}

Edit::Edit(Dialog* parent, int resource_id, int text_len)
    : Control(parent, resource_id), text_len_(text_len) {}

void Edit::SetText(const char* text) {
    if (QLineEdit* e = EditOf(*this)) {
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
