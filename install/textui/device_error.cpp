#include "textui/device_error.h"

#include <array>

#include "console/console.h"
#include "console/cp437.h"
#include "console/dos/dos.h"
#include "console/keys.h"
#include "textui/box.h"
#include "textui/fatal_error.h"
#include "textui/layout.h"
#include "textui/screen.h"

namespace textui {

namespace {

using namespace console::literals;

// The index is the DOS error code, so the order must stay and the repeated entries must keep their
// places.
constexpr std::array<std::string_view, 16> device_error_texts = {
    u8"Diskette ist schreibgeschützt"_cp437,
    u8"unbekannter Treiber"_cp437,
    u8"Gerät nicht bereit"_cp437,
    u8"unbekannter Befehl"_cp437,
    u8"falscher CRC"_cp437,
    u8"falsche Datenlänge"_cp437,
    u8"Suchfehler"_cp437,
    u8"falscher Gerätetyp"_cp437,
    u8"Sektor nicht gefunden"_cp437,
    u8"Papierende"_cp437,
    u8"Schreibfehler"_cp437,
    u8"Lesefehler"_cp437,
    u8"allgemeiner Fehler"_cp437,
    u8"Fehler"_cp437,
    u8"Fehler"_cp437,
    u8"illegaler Diskettenwechsel"_cp437,
};

constexpr std::uint16_t kNotADisk = 0x8000;

}  // namespace

std::string_view device_error_text(std::uint8_t code) {
    if (code < device_error_texts.size()) return device_error_texts[code];
    return "unbekannter Fehler";
}

// Code 2 on drive 0 gives "Gerät nicht bereit" and "Laufwerk: A". The leading BEL sounds when the
// text is written.
std::string device_error_message(std::uint8_t code, std::uint8_t drive) {
    // DOS has no drive beyond Z; a wild number must not put a control
    // character into the box.
    const char letter = drive < 26 ? static_cast<char>('A' + drive) : '?';
    std::string message = "\a Fehler: ";
    message += device_error_text(code);
    message += " Laufwerk: ";
    message += letter;
    message += u8"\n\r ESC-Abbruch oder andere Taste für Wiederholen"_cp437.view();
    return message;
}

int device_error_handler(std::uint8_t code, std::uint16_t device) {
    if ((device & kNotADisk) != 0) fatal_error(u8"Fataler Gerätefehler..."_cp437);

    box_handle box =
        open_text_box(0, 0, device_error_message(code, device & 0xFF), interior_attribute);
    show_status(u8"Beseitigen Sie den Fehler und drücken Sie eine beliebige Taste"_cp437);
    const std::uint16_t key = console::Active().GetKey();
    close_box(std::move(box));
    if (console::key::IsEsc(key)) fatal_error(u8"Abbruch gewählt bei Gerätefehler..."_cp437);
    show_status("");
    // DOS repeats the operation now: the screen under the box (a copy's box)
    // is what the user waits at meanwhile.
    console::Active().PresentBeforeWork();
    return device_error_retry;
}

void install_device_error_handler(console::dos::Dos& dos) {
    // The handler's return value can be ignored: it returns only when the call is to be retried.
    dos.SetCriticalErrorHandler([](const console::dos::CriticalError& error) {
        device_error_handler(error.code, error.device);
        return console::dos::CriticalAction::Retry;
    });
}

}  // namespace textui
