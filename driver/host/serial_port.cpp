#include "driver/host/serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace driver {
namespace {

constexpr int kWatchedLines = TIOCM_CD | TIOCM_CTS | TIOCM_DSR | TIOCM_RNG;

// Why a device cannot be opened, for the user.
std::string OpenError(int error) {
    switch (error) {
        case ENOENT:
            return "das Gerät gibt es nicht";
        case EACCES:
        case EPERM:
            return "keine Berechtigung für das Gerät";
        case EBUSY:
            return "das Gerät ist belegt";
        case ENXIO:
        case ENODEV:
            return "kein Gerät an dieser Stelle";
        case ENOTDIR:
        case ELOOP:
        case ENAMETOOLONG:
            return "der Pfad des Geräts ist ungültig";
        case EISDIR:
            return "das ist ein Ordner, kein Gerät";
        case EIO:
            return "Ein-/Ausgabefehler am Gerät";
        default:
            return "das Gerät lässt sich nicht öffnen (Fehler " + std::to_string(error) + ")";
    }
}

unsigned LinesFrom(int status) {
    unsigned lines = 0;
    if (status & TIOCM_CD) lines |= line::kDcd;
    if (status & TIOCM_CTS) lines |= line::kCts;
    if (status & TIOCM_DSR) lines |= line::kDsr;
    if (status & TIOCM_RNG) lines |= line::kRi;
    return lines;
}

void Wake(int) {}

// TIOCMIWAIT has no timeout, so the wait for modem-line changes runs in a
// thread of its own and hands each new state over through an eventfd. A
// signal to that thread ends the wait; it is sent until the thread has
// seen it, since it may arrive just before the thread enters the wait.
class ModemWatcher {
  public:
    explicit ModemWatcher(int fd) : fd_(fd), event_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
        struct sigaction wake {};
        wake.sa_handler = Wake;  // no SA_RESTART: the wait ends with EINTR
        sigemptyset(&wake.sa_mask);
        sigaction(SIGUSR1, &wake, nullptr);
        // The thread hears SIGUSR1 alone: stop signals stay with the
        // descriptor the caller watches.
        sigset_t all, previous;
        sigfillset(&all);
        sigdelset(&all, SIGUSR1);
        pthread_sigmask(SIG_SETMASK, &all, &previous);
        thread_ = std::thread([this] { Run(); });
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    }
    ~ModemWatcher() {
        stop_ = true;
        // The signal may come just before the thread enters its wait; it is
        // sent again until the thread has ended.
        while (!finished_) {
            pthread_kill(thread_.native_handle(), SIGUSR1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        thread_.join();
        close(event_);
    }
    ModemWatcher(const ModemWatcher&) = delete;
    ModemWatcher& operator=(const ModemWatcher&) = delete;

    int event_fd() const { return event_; }

    std::vector<std::pair<PulseClock::time_point, unsigned>> Take() {
        std::uint64_t count = 0;
        [[maybe_unused]] const auto drained = read(event_, &count, sizeof count);
        const std::lock_guard lock(mutex_);
        return std::exchange(changes_, {});
    }

  private:
    void Run() {
        while (!stop_) {
            if (ioctl(fd_, TIOCMIWAIT, kWatchedLines) != 0) {
                if (errno == EINTR) continue;
                break;  // the device cannot report changes
            }
            const auto at = PulseClock::now();
            int status = 0;
            if (ioctl(fd_, TIOCMGET, &status) != 0) break;
            {
                const std::lock_guard lock(mutex_);
                changes_.emplace_back(at, LinesFrom(status));
            }
            const std::uint64_t one = 1;
            [[maybe_unused]] const auto woken = write(event_, &one, sizeof one);
        }
        finished_ = true;
    }

    int fd_;
    int event_;
    std::mutex mutex_;
    std::vector<std::pair<PulseClock::time_point, unsigned>> changes_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> finished_{false};
    std::thread thread_;
};

}  // namespace

std::unique_ptr<SerialPort> SerialPort::Open(const std::string& device, std::string& error) {
    const int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = OpenError(errno);
        return nullptr;
    }
    termios previous{};
    if (tcgetattr(fd, &previous) != 0) {
        error = "das Gerät ist keine serielle Schnittstelle";
        close(fd);
        return nullptr;
    }
    termios raw = previous;
    cfmakeraw(&raw);
    raw.c_cflag |= CLOCAL | CREAD;
    raw.c_cflag &= ~CRTSCTS;
    cfsetispeed(&raw, B50);
    cfsetospeed(&raw, B50);
    // A device that refuses the settings (50 baud on some adapters) may
    // still show its modem lines.
    tcsetattr(fd, TCSANOW, &raw);
    tcflush(fd, TCIFLUSH);
    const int power = TIOCM_DTR | TIOCM_RTS;
    ioctl(fd, TIOCMBIS, &power);  // fails on devices without modem lines, which is fine
    return std::unique_ptr<SerialPort>(new SerialPort(fd, previous));
}

SerialPort::~SerialPort() {
    // A device named by mistake (the user's own terminal) gets its settings back.
    tcsetattr(fd_, TCSANOW, &previous_);
    close(fd_);
}

bool SerialPort::Watch(PulseReader& reader, int stop_fd, const Step& step) {
    std::unique_ptr<ModemWatcher> modem;
    int status = 0;
    if (ioctl(fd_, TIOCMGET, &status) == 0) {
        reader.OnLines(PulseClock::now(), LinesFrom(status));
        modem = std::make_unique<ModemWatcher>(fd_);
    }
    for (auto next = step(PulseClock::now()); next;) {
        pollfd fds[3] = {
            {fd_, POLLIN, 0}, {modem ? modem->event_fd() : -1, POLLIN, 0}, {stop_fd, POLLIN, 0}};
        timespec timeout{};
        const timespec* wait = nullptr;  // no moment asked for: until something comes
        if (*next != PulseClock::time_point::max()) {
            const auto left = std::max(*next - PulseClock::now(), PulseClock::duration::zero());
            const auto seconds = std::chrono::floor<std::chrono::seconds>(left);
            timeout.tv_sec = static_cast<time_t>(seconds.count());
            timeout.tv_nsec = static_cast<long>(
                std::chrono::duration_cast<std::chrono::nanoseconds>(left - seconds).count());
            wait = &timeout;
        }
        if (ppoll(fds, 3, wait, nullptr) < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (fds[2].revents) return true;  // stopped: the caller reads why
        if (fds[0].revents) {
            std::uint8_t bytes[64];
            const ssize_t n = read(fd_, bytes, sizeof bytes);
            const auto at = PulseClock::now();
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))
                return false;  // hung up or gone: nothing more will come
            for (ssize_t i = 0; i < n; ++i) reader.OnByte(at, bytes[i]);
        }
        if (modem && (fds[1].revents & POLLIN))
            for (const auto& [at, lines] : modem->Take()) reader.OnLines(at, lines);
        next = step(PulseClock::now());
    }
    return true;
}

}  // namespace driver
