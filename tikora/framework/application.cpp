#include "framework/application.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "dialog_host.h"
#include "framework/dialog.h"
#include "host.h"

namespace fw {
namespace {

Application* current = nullptr;
int cmd_argc = 1;
char default_name[] = "tikora";
char* default_argv[] = {default_name, nullptr};
char** cmd_argv = default_argv;
// The arguments before the first "--", which Qt sees: Qt would take an
// option even after "--".
std::vector<char*> toolkit_argv;
QApplication* own_qt = nullptr;

bool quit_posted = false;
int quit_code = 0;
// Our own loop, not QCoreApplication::exec: its exit would leave Qt's quit
// flag set and make every later event loop return at once.
QEventLoop* main_loop = nullptr;

// Qt's messages while it starts, held back: when no display can be opened,
// Qt ends the program in English words; it is told in German instead.
struct StartMessage {
    QtMsgType type;
    QByteArray file, function, category;
    int line;
    QString text;
};
std::vector<StartMessage>* start_messages = nullptr;

void HoldStartMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        const QByteArray display = qgetenv("DISPLAY");
        std::fprintf(stderr,
                     "tikora: das Fenstersystem lässt sich nicht starten: keine Anzeige "
                     "erreichbar (DISPLAY ist %s%s%s) oder kein passendes Qt-Plattformmodul.\n"
                     "Ohne Bildschirm läuft tikora mit „xvfb-run -a tikora“; Qts eigene "
                     "Gründe zeigt QT_DEBUG_PLUGINS=1.\n",
                     display.isEmpty() ? "nicht gesetzt" : "„",
                     display.isEmpty() ? "" : display.constData(), display.isEmpty() ? "" : "“");
        std::_Exit(1);
    }
    if (start_messages != nullptr)
        start_messages->push_back(
            {type, context.file, context.function, context.category, context.line, text});
}

}  // namespace

void EnsureQtApplication() {
    if (QCoreApplication::instance() == nullptr) {
        // Windows show a few small changed rectangles at a time: sending their
        // pixels to the X server costs less than a shared-memory image, for
        // which Qt waits on a round trip to the server before it paints over
        // what it showed last (two more wake-ups for every clock's second).
        if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", "1");
        std::vector<StartMessage> held;
        start_messages = &held;
        const QtMessageHandler previous = qInstallMessageHandler(HoldStartMessage);
        own_qt = new QApplication(cmd_argc, cmd_argv);
        qInstallMessageHandler(previous);
        start_messages = nullptr;
        // It started: what it said goes out as it would have.
        for (const StartMessage& m : held) {
            const QMessageLogContext context(m.file.constData(), m.line, m.function.constData(),
                                             m.category.constData());
            if (previous != nullptr)
                previous(m.type, context, m.text);
            else
                std::fprintf(stderr, "%s\n",
                             qUtf8Printable(qFormatLogMessage(m.type, context, m.text)));
        }
        QApplication::setQuitOnLastWindowClosed(false);
    }
}

struct Application::Impl {
    std::vector<Window*> toplevels;  // owned: windows without parent
};

Application::Application(const char* name) : name_(name), impl_(std::make_unique<Impl>()) {
    EnsureQtApplication();
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setApplicationName(QString::fromStdString(name_));
    current = this;
    quit_posted = false;
}

Application::~Application() {
    // Windows first, while the application is still current.
    while (!impl_->toplevels.empty()) delete impl_->toplevels.back();
    FlushDeletes();
    MainWindow = nullptr;
    if (current == this) current = nullptr;
    quit_posted = false;
}

Application* Application::Current() {
    return current;
}

void Application::SetCommandLine(int argc, char** argv) {
    // argv[0] is the program's name, whatever it reads.
    const auto end = std::find_if(argv + std::min(argc, 1), argv + argc,
                                  [](const char* arg) { return std::string_view(arg) == "--"; });
    toolkit_argv.assign(argv, end);
    toolkit_argv.push_back(nullptr);
    cmd_argc = static_cast<int>(end - argv);
    cmd_argv = toolkit_argv.data();
}

const std::vector<Window*>& Application::TopLevelWindows() const {
    return impl_->toplevels;
}

void Application::Adopt(Window* window) {
    impl_->toplevels.push_back(window);
}

void Application::Release(Window* window) {
    std::erase(impl_->toplevels, window);
    if (MainWindow == window) MainWindow = nullptr;
}

void Application::InitMainWindow() {}

int Application::Run() {
    InitMainWindow();
    if (MainWindow == nullptr || MakeWindow(MainWindow) == nullptr) return 1;
    if (!quit_posted) {
        MainWindow->Show(SW_SHOW);
        QEventLoop loop;
        main_loop = &loop;
        loop.exec();
        main_loop = nullptr;
    }
    quit_posted = false;
    return quit_code;
}

Window* Application::MakeWindow(Window* window) {
    if (window == nullptr) return nullptr;
    if (window->Create()) return window;
    if (window == MainWindow) MainWindow = nullptr;
    delete window;
    return nullptr;
}

int Application::ExecDialog(Dialog* dialog) {
    if (dialog == nullptr) return IDCANCEL;
    const int result = RunModal(*dialog);
    delete dialog;
    return result;
}

void PostQuitMessage(int code) {
    quit_posted = true;
    quit_code = code;
    EndAllModalLoops();
    if (main_loop != nullptr) main_loop->exit(code);
}

bool QuitPosted() {
    return quit_posted;
}

Window* GetFocus() {
    if (QCoreApplication::instance() == nullptr) return nullptr;
    return WindowOfWidget(QApplication::focusWidget());
}

void RunMessagesFor(int ms) {
    EnsureQtApplication();
    if (ms <= 0) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        FlushDeletes();
        return;
    }
    // Sleeps in the event loop until the deadline; timers fire meanwhile.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    FlushDeletes();
}

}  // namespace fw
