#pragma once
// The Qt side of a window object. Framework-internal: only framework .cpp
// files include this.

#include "framework/internal/framework_internal.h"

#include <QBasicTimer>
#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QWidget>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/window.h"

namespace fw {

class Window;
class MDIFrame;
class Dialog;

// Shows a window's retained surface and turns Qt input into messages.
class ClientWidget : public QWidget {
  public:
    ClientWidget(Window& owner, QWidget* parent);
    // Shows the changed part of `image` (the owner's surface). Where nothing
    // covers it, its pixels go straight into the window's backing store and to
    // the screen; anywhere else Qt repaints it.
    void ShowChange(const QImage& image, const QRect& changed);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};

// Receives a window's timers.
class TimerObject : public QObject {
  public:
    explicit TimerObject(Window& owner) : owner_(&owner) {}
    void Detach() { owner_ = nullptr; }
    bool Start(unsigned id, unsigned ms);
    bool Delay(unsigned id, int ms);
    bool Kill(unsigned id);
    void KillAll();
    // Sends WM_TIMER for timer `id` to the window.
    void Fire(unsigned id);

  protected:
    void timerEvent(QTimerEvent* event) override;

  private:
    struct Running {
        int qt_id = 0;  // 0 for a scripted timer, or a delayed one waiting to be delayed again
        bool scripted = false;
        bool once = false;  // delayed: it fires once, then waits
    };
    Window* owner_;
    std::map<unsigned, Running> timers_;  // by window timer id
};

// The controls of a dialog window, by id.
struct DialogData {
    std::map<int, QPointer<QWidget>> controls;
    std::map<int, int> groups;  // control id -> group number
    int default_id = IDOK;
    int result = IDCANCEL;
    bool ended = false;
};

struct Window::Host {
    explicit Host(Window& owner) : timers(new TimerObject(owner)) {}
    // Widgets outlive the object briefly (deleteLater): they are untagged
    // first, so late events find no window.
    ~Host();

    // The outermost Qt widget of this window (top-level, MDI sub-window or dialog).
    QPointer<QWidget> outer;
    // Where the client surface is shown; null for frames and dialogs.
    QPointer<ClientWidget> client;
    QPointer<QMdiSubWindow> sub;  // set for MDI children
    QPointer<QMdiArea> mdi;       // set for MDI frames
    QPointer<QMenuBar> menubar;
    ChildObserver* observer = nullptr;  // told of this window's changes (an MDI child's frame)
    QPointer<QLabel> icon_caption;      // the title under a minimised MDI child
    TimerObject* timers;
    bool iconic = false;
    QRect normal_geometry;  // an MDI child's geometry before it was minimised
    bool paint_posted = false;
    bool suppress_size = false;          // the framework sends WM_SIZE itself
    std::unique_ptr<DialogData> dialog;  // set for dialogs
};

// The window object behind a widget (walking up to its parents), or null;
// null too for a widget whose window has gone.
Window* WindowOfWidget(QWidget* widget);
void TagWidget(QWidget* widget, Window* window);

// The frame whose MDI client holds `window`, or null.
MDIFrame* MdiFrameOf(const Window* window);

// Deferred deletion of window objects, flushed from the event loop.
void ScheduleDelete(Window* window);
void FlushDeletes();
void ForgetDelete(Window* window);

// Makes sure a QApplication exists.
void EnsureQtApplication();

// Host creation (Window::CreateHost and its overrides); each fills the window's Host.
bool CreateDialogHost(Dialog& dialog);
bool CreateMdiChildHost(MDIFrame& frame, Window& child);
bool CreateTopLevelHost(Window& window);
void ShowAfterCreate(Window& window);
// Sizes and places a top-level window as CreateWindow does: the attributes
// give the whole window, frame and caption included (kept so once a window
// manager has framed it); CW_USEDEFAULT leaves the place to the desktop and
// makes the size three quarters of the screen.
void PlaceTopLevel(QWidget& window, const WindowAttr& a);
// Called when an MDI child's host goes.
void ForgetMdiChild(Window& window);

// Rebuilds the window list at the end of the frame's popup ChildMenuPos.
void RefreshWindowList(MDIFrame& frame);

// Minimised form of an MDI child.
void MinimiseMdiChild(Window& window);
void RestoreMdiChild(Window& window);

QRect ToQRect(const RECT& r);

}  // namespace fw
