#pragma once
// The application object: one per program. It owns the host event loop, the
// main window and every window that has no parent.

#include <memory>
#include <string>
#include <vector>

#include "framework/window.h"

namespace fw {

class Dialog;

class Application {
  public:
    explicit Application(const char* name);
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The one live application object, or null.
    static Application* Current();

    const std::string& Name() const { return name_; }

    // Set by InitMainWindow; owned by the application.
    Window* MainWindow = nullptr;

    // The windows without parent, the main window among them, in creation order.
    const std::vector<Window*>& TopLevelWindows() const;

    // Creates MainWindow; the default makes none.
    virtual void InitMainWindow();

    // InitMainWindow, make the main window and show it, then the message loop
    // until the quit message. Returns the quit code; 1 without a main window.
    int Run();

    // Creates the host window of `window` (a new'ed object). On failure the
    // object is deleted and null returned.
    Window* MakeWindow(Window* window);

    // Runs `dialog` (a new'ed object) modally, deletes it and returns its
    // result; IDCANCEL when it cannot be created. Timers keep running.
    int ExecDialog(Dialog* dialog);

    // The program's command line (before the first Application): the host
    // toolkit takes its options from the arguments before the first "--".
    static void SetCommandLine(int argc, char** argv);

  private:
    friend class Window;
    void Adopt(Window* window);    // a window without parent
    void Release(Window* window);  // it leaves (deleted elsewhere)
    struct Impl;
    std::string name_;
    std::unique_ptr<Impl> impl_;
};

// Ends the message loop (and any modal loop) with `code`.
void PostQuitMessage(int code);
// Whether the quit message was posted and not yet consumed by Run.
bool QuitPosted();
// The window that has the input focus, or null.
Window* GetFocus();
// Runs the message loop for `ms` milliseconds, then returns: timers fire,
// pending paints and deletions happen; 0: only what is already queued. For a
// program that drives its own windows, as the scene program does.
void RunMessagesFor(int ms = 0);

}  // namespace fw
