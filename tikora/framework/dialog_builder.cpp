// Builds a dialog's window from its template: one builder per control kind,
// positions from dialog units.

#include <QButtonGroup>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <map>

#include "dialog_host.h"
#include "dialog_widgets.h"
#include "framework/dialog_units.h"
#include "icons_host.h"

namespace fw {
namespace {

// What the builders share while one template is built.
struct Build {
    DialogWidget& dialog;
    DialogData& data;
    // Stays 0 only until the first control, which CreateDialogHost puts in group 1, so the
    // builders see numbers from 1 up.
    int group = 0;                               // the current group number
    std::map<int, QButtonGroup*> button_groups;  // group number -> its radio buttons
};

QWidget* MakeText(const ControlTemplate& control, Build& build) {
    // Either the kind or the SS_CENTER bit is enough to centre the text.
    const Qt::Alignment align =
        control.Kind == ControlKind::CenteredText || (control.Style & SS_CENTER) ? Qt::AlignHCenter
                                                                                 : Qt::AlignLeft;
    return new StaticText(QString::fromStdString(control.Text), align,
                          (control.Style & WS_BORDER) != 0, &build.dialog);
}

QWidget* MakeIcon(const ControlTemplate& control, Build& build) {
    auto* label = new QLabel(&build.dialog);
    label->setPixmap(IconPixmap(control.Text));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QWidget* MakePushButton(const ControlTemplate& control, Build& build) {
    auto* button = new QPushButton(QString::fromStdString(control.Text), &build.dialog);
    const bool is_default = control.Kind == ControlKind::DefPushButton;
    // Qt gives push buttons in a QDialog auto-default behaviour, which would let whichever button
    // has the focus act as the default. Switching it off leaves that role to the template's
    // DefPushButton alone.
    button->setAutoDefault(false);
    button->setDefault(is_default);
    // If a template holds several default buttons, the last one's id remains.
    if (is_default) build.data.default_id = control.Id;
    DialogWidget* dialog = &build.dialog;
    // The lambda copies the id because `control` belongs to the registered template, which a later
    // registration can overwrite. Naming the dialog widget as context ends the connection when
    // that widget goes.
    QObject::connect(button, &QPushButton::clicked, dialog, [dialog, id = control.Id] {
        if (Dialog* owner = dialog->Owner()) owner->PressButton(id);
    });
    return button;
}

QWidget* MakeListBox(const ControlTemplate& control, Build& build) {
    auto* list = new QListWidget(&build.dialog);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setVerticalScrollBarPolicy((control.Style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded
                                                                  : Qt::ScrollBarAlwaysOff);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (!(control.Style & WS_BORDER)) list->setFrameStyle(QFrame::NoFrame);
    // Without LBS_NOTIFY nothing is connected, so a double click stays inside the list. With it,
    // the id travels as 16 bits: 101 arrives as 101, but -1 would arrive as 65535.
    if (control.Style & LBS_NOTIFY) {
        DialogWidget* dialog = &build.dialog;
        QObject::connect(list, &QListWidget::itemDoubleClicked, dialog, [dialog, id = control.Id] {
            if (Dialog* owner = dialog->Owner())
                owner->SendMessage(WM_COMMAND, static_cast<std::uint16_t>(id),
                                   MakeLong(0, LBN_DBLCLK));
        });
    }
    return list;
}

QWidget* MakeEdit(const ControlTemplate& control, Build& build) {
    auto* edit = new QLineEdit(&build.dialog);
    edit->setFrame((control.Style & WS_BORDER) != 0);
    return edit;
}

QWidget* MakeAutoRadioButton(const ControlTemplate& control, Build& build) {
    auto* radio = new QRadioButton(QString::fromStdString(control.Text), &build.dialog);
    // Qt's own exclusion works among buttons with the same parent, and here that is the dialog for
    // all of them. The button groups do the work instead, so each WS_GROUP run can hold its own
    // checked button.
    radio->setAutoExclusive(false);
    // A reference into the map: the first radio button of a group inserts a null entry, and the
    // assignment below fills it for the buttons that follow.
    QButtonGroup*& group = build.button_groups[build.group];
    if (group == nullptr) {
        // Owned by the dialog widget, because the group must go on working after Build is gone.
        group = new QButtonGroup(&build.dialog);
        group->setExclusive(true);
    }
    group->addButton(radio);
    DialogWidget* dialog = &build.dialog;
    // Qt emits clicked for a click but not for setChecked, so a button checked that way does not
    // come back as a press.
    QObject::connect(radio, &QRadioButton::clicked, dialog, [dialog, id = control.Id] {
        if (Dialog* owner = dialog->Owner()) owner->PressButton(id);
    });
    return radio;
}

QWidget* MakeShade(const ControlTemplate& control, Build& build) {
    return new ShadeWidget(QString::fromStdString(control.Text), &build.dialog);
}

// One row of the table in BuilderFor: how a kind is made, and how CreateDialogHost then sizes it
// and lets it take the focus.
struct ControlBuilder {
    QWidget* (*make)(const ControlTemplate&, Build&);
    bool takes_focus;  // keyboard focus by tab (with WS_TABSTOP) or by click
    // An icon control takes its icon's size, whatever size the template gives.
    bool sized_by_content = false;
};

const ControlBuilder& BuilderFor(ControlKind kind) {
    // Every ControlKind needs a row here: at() throws std::out_of_range for a kind without one,
    // and that would end the building of the dialog halfway.
    static const std::map<ControlKind, ControlBuilder> builders = {
        {ControlKind::Static, {MakeText, false}},
        {ControlKind::CenteredText, {MakeText, false}},
        {ControlKind::Icon, {MakeIcon, false, true}},
        {ControlKind::PushButton, {MakePushButton, true}},
        {ControlKind::DefPushButton, {MakePushButton, true}},
        {ControlKind::ListBox, {MakeListBox, true}},
        {ControlKind::Edit, {MakeEdit, true}},
        {ControlKind::AutoRadioButton, {MakeAutoRadioButton, true}},
        {ControlKind::Shade, {MakeShade, false}},
    };
    return builders.at(kind);
}

QFont DialogFont(const DialogTemplate& dialog) {
    const std::string face = LowerCase(dialog.FontName);
    const int points = dialog.PointSize > 0 ? dialog.PointSize : 10;
    if (face.empty() || face == "system") {
        // The Windows system font is a bold sans serif of about Arial's widths.
        QFont font(QStringLiteral("Arial"), points);
        font.setStyleHint(QFont::SansSerif);
        font.setBold(true);
        return font;
    }
    QFont font(QString::fromStdString(dialog.FontName), points);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

// The mean width of the alphabet, as Windows measures it: it follows the
// text actually shown, so labels fit as they did there.
DialogBaseUnits BaseUnitsOf(const QFont& font) {
    const QFontMetrics metrics(font);
    const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The advance covers 52 letters, so 364 pixels give a horizontal base of 364 / 52 = 7.
    return BaseUnitsFor(metrics.horizontalAdvance(alphabet), metrics.height());
}

// The owner's widget and the point dialog positions count from: the
// parent's client area (its MDI client for a frame).
std::pair<QWidget*, QPoint> OwnerAndOrigin(const Dialog& dialog) {
    Window* parent = dialog.Parent();
    // Without a parent window there is no owner, and positions count from the screen's origin.
    if (parent == nullptr || parent->HostOf() == nullptr) return {nullptr, QPoint(0, 0)};
    Window::Host* host = parent->HostOf();
    // The first that exists is taken: client widget, MDI client, then the outer widget.
    QWidget* area = host->client
                        ? static_cast<QWidget*>(host->client)
                        : (host->mdi ? static_cast<QWidget*>(host->mdi) : host->outer.data());
    if (area == nullptr) return {nullptr, QPoint(0, 0)};
    // The origin is in screen coordinates because the dialog is a top-level window, and move() on
    // such a window expects them.
    return {area->window(), area->mapToGlobal(QPoint(0, 0))};
}

}  // namespace

// Looks the template up first, so an unknown name returns false with the host untouched. Otherwise
// it creates the window, fixes the font, derives the pixel scale from it and then places the
// controls. The window is not shown here.
bool CreateDialogHost(Dialog& dialog) {
    const DialogTemplate* resource = FindDialogResource(dialog.ResourceName());
    if (resource == nullptr) return false;
    // The Host object must exist before this call; only its dialog data and outer widget are
    // filled in here.
    Window::Host& host = *dialog.HostOf();
    host.dialog = std::make_unique<DialogData>();

    const auto [owner, origin] = OwnerAndOrigin(dialog);
    // CustomizeWindowHint turns off Qt's default title bar buttons, so the window gets just what
    // the style bits below add. WS_CAPTION without WS_SYSMENU, for example, gives a title with no
    // close button.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint;
    if (resource->Style & WS_CAPTION) flags |= Qt::WindowTitleHint;
    if (resource->Style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (!(resource->Style & WS_CAPTION)) flags |= Qt::FramelessWindowHint;
    auto* widget = new DialogWidget(dialog, owner, flags);
    host.outer = widget;
    widget->setWindowTitle(QString::fromStdString(resource->Caption));
    // Must come before BaseUnitsOf, since the whole layout scales with this font. The controls
    // inherit it as children of the widget.
    widget->setFont(DialogFont(*resource));
    if (LowerCase(resource->ClassName) == "bordlg") {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Window, kBorGrey);
        palette.setColor(QPalette::Button, kBorGrey);
        widget->setPalette(palette);
        widget->setAutoFillBackground(true);
    }

    const DialogBaseUnits base = BaseUnitsOf(widget->font());
    // With a horizontal base of 7, X = 39 becomes 39 * 7 / 4 = 68.25, so 68 pixels; with a
    // vertical base of 16, Y = 5 becomes 5 * 16 / 8 = 10.
    const auto to_pixels_x = [base](int units) { return DialogUnitsToPixelsX(units, base); };
    const auto to_pixels_y = [base](int units) { return DialogUnitsToPixelsY(units, base); };

    Build build{*widget, *host.dialog, 0, {}};
    for (const ControlTemplate& control : resource->Controls) {
        // The first control opens group 1 with or without WS_GROUP, and each later WS_GROUP opens
        // the next. Five controls with the bit on the first and fourth get 1, 1, 1, 2, 2. This
        // must run before make, because MakeAutoRadioButton files its button under the current
        // number.
        if (build.group == 0 || (control.Style & WS_GROUP)) ++build.group;
        const ControlBuilder& builder = BuilderFor(control.Kind);
        // Qt's default tab order is the order of creation, so building in template order also sets
        // the tab order.
        QWidget* made = builder.make(control, build);
        const QPoint place(to_pixels_x(control.X), to_pixels_y(control.Y));
        // An icon keeps the template's position and takes its size from the pixmap that MakeIcon
        // has already set.
        made->setGeometry(QRect(place, builder.sized_by_content ? made->sizeHint()
                                                                : QSize(to_pixels_x(control.Cx),
                                                                        to_pixels_y(control.Cy))));
        // Without WS_TABSTOP the control is skipped by Tab but still takes the focus on a click.
        if (builder.takes_focus)
            made->setFocusPolicy((control.Style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
        // Id -1 marks a control that is not addressed by id, so it is left out of both maps. If an
        // id occurs twice, the later control takes the entry.
        if (control.Id != -1) {
            build.data.controls[control.Id] = made;
            build.data.groups[control.Id] = build.group;
        }
    }

    // The template's size is that of the client area, which matches resize(): Qt does not count
    // the window frame in it.
    const QSize client(to_pixels_x(resource->Cx), to_pixels_y(resource->Cy));
    widget->resize(client);
    // Only WS_THICKFRAME leaves the dialog resizable; the controls have fixed places and do not
    // follow a change of size.
    if (!(resource->Style & WS_THICKFRAME)) widget->setFixedSize(client);
    widget->move(origin + QPoint(to_pixels_x(resource->X), to_pixels_y(resource->Y)));
    return true;
}

}  // namespace fw
