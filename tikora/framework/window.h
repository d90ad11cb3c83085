#pragma once
// Window objects: a C++ object per window that owns its host window. Every
// message goes through the one non-virtual Dispatch, which only routes: a
// non-virtual handler does the framework's chores (the retained client
// surface, the background) and then calls the small protected virtual
// handler, which does nothing by default.
//
// Ownership: allocate windows with new. A window constructed with a parent
// becomes the parent's child object (kept in creation order) and is deleted
// by it; a window without a parent belongs to the application. Destroying a
// window (close request, Destroy) removes it from its parent at once and
// deletes the object later from the message loop, never inside its own handler.

#include <memory>
#include <string>
#include <vector>

#include "framework/gdi/gdi.h"
#include "framework/message.h"

namespace fw {

class Application;
struct MenuTemplate;

// What the object asks of its host window when it is created.
struct WindowAttr {
    std::string Title;  // UTF-8
    std::uint32_t Style = WS_OVERLAPPEDWINDOW;
    int X = CW_USEDEFAULT;
    int Y = CW_USEDEFAULT;
    int Width = CW_USEDEFAULT;  // outer size, frame included
    int Height = CW_USEDEFAULT;
    const MenuTemplate* Menu = nullptr;
};

// Class attributes shared by every window of one class name.
struct WindowClass {
    std::uint32_t Style = CS_HREDRAW | CS_VREDRAW;
    COLORREF Background = RGB(255, 255, 255);
    std::string Icon;  // icon resource name; empty: no class icon
};

class Window;

// Told of a child window's changes: once the child stands, and after it
// handled a message that can change what it will show next (a size change, a
// mouse button, a command). The MDI frame registers itself for each of its
// children, so the window base needs to know no kind of parent.
class ChildObserver {
  public:
    virtual void ChildChanged(Window& child) = 0;

  protected:
    ~ChildObserver() = default;
};

// Handed to the paint operation.
struct PAINTSTRUCT {
    bool fErase = true;
    RECT rcPaint;
};

class Window {
  public:
    // parent and title may be null.
    Window(Window* parent, const char* title);
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    WindowAttr Attr;

    Window* Parent() const { return parent_; }
    // Child objects in creation order (windows already destroyed are gone).
    const std::vector<Window*>& Children() const { return children_; }

    // Window class: queried once per class name, when the first window of
    // that name is created.
    virtual const char* GetClassName() const;
    virtual void GetWindowClass(WindowClass& wc) const;

    // The make-window step (Application::MakeWindow calls it): creates the host
    // window from Attr, then SetupWindow, then shows it as Attr.Style asks.
    // False when the host window cannot be made.
    bool Create();
    bool IsWindow() const;  // the host window exists

    // Close request: CanClose, then Destroy. Returns whether it closed.
    bool CloseWindow();
    virtual bool CanClose();
    // Destroys the host window (WM_DESTROY to this window, then its children).
    void Destroy();
    // Destroy, then the object leaves its owner and is deleted from the
    // message loop (the main window stays with the application).
    void ShutDownWindow();

    void Show(int cmd);
    bool IsIconic() const;
    RECT GetClientRect() const;  // {0, 0, width, height}
    std::string GetTitle() const;
    void SetCaption(const char* title);
    void SetFocus();

    // Whole client area: with erase the surface is filled with the class
    // background first; the paint operation runs from the message loop.
    void InvalidateRect(bool erase = true);
    // Runs a pending paint now.
    void UpdateWindow();

    // The retained client image; GetDC draws into it at any time.
    Surface& ClientSurface();
    HDC GetDC();
    void ReleaseDC(HDC dc);  // also copies what changed to the screen

    // Timer `id` every `ms` milliseconds, delivered as WM_TIMER. False when no
    // timer could be made.
    bool SetTimer(unsigned id, unsigned ms);
    // The next WM_TIMER of timer `id` comes once, `ms` from now, and then none
    // until the timer is delayed again or set anew; kNoTimerDue: none until
    // then. Up to a step of 50 ms ahead it may come a few ms early or late
    // (a coarse timer), beyond that on the millisecond. False when the
    // window has no such timer.
    static constexpr int kNoTimerDue = -1;
    bool DelayTimer(unsigned id, int ms);
    bool KillTimer(unsigned id);
    // Milliseconds on the clock that timers run on (the host's monotonic
    // clock, or a test's timer script), for measuring from one tick to the next.
    static std::int64_t TimerClockMillis();

    // The one entry point for every message.
    void Dispatch(Msg& msg);
    long SendMessage(unsigned id, std::uint16_t wparam = 0, std::uint32_t lparam = 0);

    struct Host;  // the framework's side of the window
    Host* HostOf() const { return host_.get(); }

  protected:
    // Makes the host window for this kind of window (frames and dialogs
    // answer for themselves): by default the parent's kind of child window
    // (CreateChildHost), else a top-level window. False when it cannot be made.
    virtual bool CreateHost();
    // Makes the host window of `child`, a child object being created, where
    // this window holds its children itself (an MDI frame: an MDI child);
    // false, the default: the child becomes a top-level window.
    virtual bool CreateChildHost(Window& child);
    // Shows the new host window as Attr.Style asks.
    virtual void ShowCreatedHost();

    virtual void SetupWindow();
    virtual void Paint(HDC dc, PAINTSTRUCT& ps);
    virtual void WMSize(Msg& msg);
    virtual void WMLButtonDown(Msg& msg);
    virtual void WMRButtonDown(Msg& msg);
    virtual void WMTimer(Msg& msg);
    virtual void WMCommand(Msg& msg);  // menu commands and control notifications
    virtual void WMClose(Msg& msg);    // default: CloseWindow
    virtual void WMDestroy(Msg& msg);  // default: the main window posts the quit message

  private:
    friend class Application;
    friend struct Host;
    void HandleSize(Msg& msg);  // resizes the surface, then WMSize and the redraw
    void HandlePaint();
    void HandleLeftDoubleClick();
    void RunPaint();
    void DestroyHost();

    Window* parent_ = nullptr;
    const WindowClass* class_ = nullptr;
    std::vector<Window*> children_;
    std::unique_ptr<Host> host_;
    std::unique_ptr<Surface> surface_;
    bool paint_pending_ = false;
    bool erase_pending_ = false;
};

}  // namespace fw
