#pragma once
// The Qt widgets behind dialogs and their custom controls. Framework-internal.

#include "framework/internal/framework_internal.h"

#include <QColor>
#include <QDialog>
#include <QString>
#include <QWidget>

namespace fw {

class Dialog;

// The dialog library's grey.
inline const QColor kBorGrey(192, 192, 192);

// The dialog library's shaded group frame: a recessed grey panel with its
// caption in the top-left corner.
class ShadeWidget : public QWidget {
  public:
    ShadeWidget(const QString& caption, QWidget* parent);

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    QString caption_;
};

// Static text as Windows draws it: from the top of the control, inside its
// border, wrapped at words. (QLabel's frame margins push a one-line text
// below the control's bottom edge.)
class StaticText : public QWidget {
  public:
    StaticText(const QString& text, Qt::Alignment align, bool border, QWidget* parent);
    const QString& text() const { return text_; }
    void setText(const QString& text);

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    QString text_;
    Qt::Alignment align_;
    bool border_;
};

// The dialog window: Enter, Escape and the close box go to the object.
class DialogWidget : public QDialog {
  public:
    DialogWidget(Dialog& owner, QWidget* parent, Qt::WindowFlags flags);
    Dialog* Owner();
    void reject() override;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};

}  // namespace fw
