// Every element of the installer's toolkit once, on the real terminal, with
// texts as the installer shows them. Drive C: and a drive D: without a root
// live in a temporary folder that is removed at the end.

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/cp437.h"
#include "console/dos/dos.h"
#include "console/terminal/cleanup.h"
#include "console/terminal/terminal.h"
#include "flow/copy_file.h"
#include "textui/box.h"
#include "textui/device_error.h"
#include "textui/fatal_error.h"
#include "textui/menu.h"
#include "textui/path_input.h"
#include "textui/questions.h"
#include "textui/screen.h"

using namespace console::literals;
namespace fs = std::filesystem;

namespace {

// Goes however the tour ends: fatal_error's exit(), Ctrl-C, SIGTERM, SIGHUP.
fs::path temporary;

// Both the size of the source file written below and the length handed to copy_file, so the two
// stay equal.
constexpr std::int32_t kCopyLength = 2 * 1024 * 1024;

// Check handed to ask_path. It may change the text: "c:\tempoli" becomes "C:\tempoli". Only the
// letter and the colon are looked at, so "C:" alone passes too. The casts matter because code page
// 437 umlauts can be negative as char, which isalpha and toupper do not accept.
bool starts_with_drive(std::string& text) {
    if (text.size() >= 2 && std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':') {
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
        return true;
    }
    textui::message_box(
        u8" Bitte geben Sie den Pfad mit Laufwerk an, z. B. C:\\TEMPOLI\n\r Weiter mit beliebiger Taste"_cp437);
    return false;
}

// The copy of the driver, with a large file so the box stays a moment.
bool copy_driver(console::dos::Dos& dos) {
    {
        // The inner block closes the stream, and so writes out its buffer, before the DOS layer
        // opens the same file.
        std::ofstream source(temporary / "C" / "ZTRD.COM", std::ios::binary);
        const std::vector<char> zeros(kCopyLength, '\0');
        source.write(zeros.data(), zeros.size());
        if (!source) return false;
    }
    // Any error ends the copy, an existing folder included; the tour's drive C: starts out empty,
    // so none is expected. The folder is fixed and does not follow the path typed by the user.
    if (const console::dos::Error made = dos.MkDir("C:\\TEMPOLI");
        made != console::dos::Error::None)
        return false;
    const auto source = dos.Open("C:\\ZTRD.COM", console::dos::open_mode::kRead);
    if (!source) return false;
    const auto target = dos.Create("C:\\TEMPOLI\\ZTRD.COM", 0);
    // Stays false when the target could not be created; the source is closed on that way as well.
    bool copied = false;
    if (target) {
        copied = flow::copy_file(*source, *target, kCopyLength);
        dos.Close(*target);
    }
    dos.Close(*source);
    return copied;
}

// Item n (from 1) of a list whose items end with LF; "" for none.
std::string item(std::string_view items, int n) {
    // For " Aachen\n Augsburg\n" and n = 2 the first pass cuts off " Aachen" with its LF and the
    // second returns " Augsburg", leading blank included. An n of 0 or beyond the last item
    // matches no k and gives "". A last item without LF is still found.
    for (int k = 1; !items.empty(); ++k) {
        const std::size_t end = items.find('\n');
        if (k == n) return std::string(items.substr(0, end));
        if (end == std::string_view::npos) break;
        items.remove_prefix(end + 1);
    }
    return {};
}

}  // namespace

int main() {
    // Made before anything else, because a failure to create the folder is already reported
    // through textui.
    console::terminal::ProgramConsole terminal;
    console::Console& con = terminal.Console();

    const auto folder = console::terminal::MakeTemporaryFolder("textui-tour");
    if (!folder) textui::fatal_error(u8"... kein temporäres Verzeichnis"_cp437);
    // copy_driver finds the folder through this global, so it must be set before that call.
    temporary = folder->path();
    // The form with an error code returns false instead of throwing, so a failure reaches
    // fatal_error.
    if (std::error_code made; !fs::create_directory(temporary / "C", made))
        textui::fatal_error(u8"... kein temporäres Verzeichnis"_cp437);
    console::dos::Machine machine;
    // Drives count from 0 for A:, so 2 is C: and 3 is D:. The folder "D" is deliberately not
    // created here.
    machine.drives[2] = console::dos::Drive{temporary / "C", "", false, std::nullopt};
    machine.drives[3] =
        console::dos::Drive{temporary / "D", "", false, std::nullopt};  // not ready yet
    machine.current_drive = 2;
    console::dos::Dos dos(std::move(machine));
    console::dos::UseDos use_dos(dos);
    // Has to come before the handler is taken out again below, or `ask_user` would not be the
    // device-error box.
    textui::install_device_error_handler(dos);
    // After the user's retry key the drive becomes ready, so the retry succeeds.
    auto ask_user = dos.SetCriticalErrorHandler(nullptr);
    // Wraps the toolkit's handler: the box asks first, then the folder for D: appears. `ask_user`
    // is captured by reference and therefore has to stay in scope while this handler can be
    // called.
    dos.SetCriticalErrorHandler([&ask_user](const console::dos::CriticalError& error) {
        const console::dos::CriticalAction action = ask_user(error);
        std::error_code ignored;
        fs::create_directory(temporary / "D", ignored);
        return action;
    });

    textui::show_title(u8" Installation tempolino für DCF77"_cp437);
    textui::paint_background();
    // Longer than the 78 characters that fit, so the row scrolls until its end or until a key,
    // which show_status leaves waiting.
    textui::show_status(
        u8"Dieses Programm installiert den Treiber ZTRD.COM für den Funkuhrempfänger tempolino, "
        u8"trägt ihn in Ihre AUTOEXEC.BAT ein und stellt die Systemzeit nach dem Zeitzeichen DCF77"_cp437);
    // A key that stopped the scrolling is meant for the status row only.
    if (con.KeyWaiting()) con.GetKey();
    textui::show_status("");

    textui::message_box(
        u8" Legen Sie die Installationsdiskette in Laufwerk A: ein!\n\r Weiter mit beliebiger Taste"_cp437);
    const bool windows = textui::ask_yes_no(
        u8" Sollen die Demonstrationsprogramme für Windows kopiert werden?"_cp437, true);
    const int port = textui::ask_number(
        1, 4, 2,
        u8" An welcher seriellen Schnittstelle ist der Empfänger angeschlossen? COM"_cp437);
    // Items and explanations are two lists in the same order, one line each. The answer is 1 or 2
    // for an item; the summary below treats any other value as cancelled.
    const int type = textui::choose_from_menu(
        0, 0, " Standardinstallation\n Individuelle Installation\n",
        u8" Die Systemzeit des Rechners wird beim Einschalten aktualisiert\n"
        u8" Sie können alle Treiberparameter selbst bestimmen\n"_cp437);
    // Kept under a name because the list returns only a number, which item() later turns back into
    // the city from this same text.
    const std::string_view cities =
        u8" Aachen\n Augsburg\n Berlin\n Bielefeld\n Bochum\n Bonn\n Braunschweig\n Bremen\n"
        u8" Chemnitz\n Dortmund\n Dresden\n Duisburg\n Erfurt\n Essen\n Frankfurt\n Freiburg\n"
        u8" Hamburg\n Hannover\n Karlsruhe\n Kiel\n Leipzig\n Magdeburg\n Mainz\n Mannheim\n"
        u8" Rostock\n Saarbrücken\n Schwerin\n Stuttgart\n Wiesbaden\n Wuppertal\n"_cp437;
    textui::show_status(u8"Wählen Sie den Standort des Empfängers"_cp437);
    const int city = textui::choose_from_list(0, 0, cities);
    std::string target = "C:\\TEMPOLI";
    textui::show_status(u8"Enter übernimmt den Pfad, jede andere Taste beginnt einen neuen"_cp437);
    // `target` is both the suggested path and the result.
    textui::ask_path(" Bitte geben Sie das Ziellaufwerk und -pfad ein:", target, 40,
                     starts_with_drive);

    if (!copy_driver(dos))
        textui::fatal_error("... konnte Verzeichnis oder Treiber nicht finden bzw. erstellen!");
    textui::show_status("");

    // D: has no root yet: the device-error box appears first.
    const auto probe = dos.Create("D:\\PROBE.TMP", 0);
    // No handle means that the attempt still failed after the device-error box.
    if (!probe) textui::fatal_error(u8"... Laufwerk D: blieb nicht bereit"_cp437);
    dos.Close(*probe);

    char answers[400];
    // A long path is cut at the end of the buffer, not written past it. "Standort:%s" has no blank
    // after the colon because the list items bring their own.
    std::snprintf(answers, sizeof answers,
                  " Ihre Antworten:\n\r Windows-Programme: %s\n\r Schnittstelle: COM%d\n\r"
                  " Installation: %s\n\r Standort:%s\n\r Ziel: %s\n\r"
                  " Weiter mit beliebiger Taste",
                  windows ? "JA" : "NEIN", port,
                  type == 1   ? "Standard"
                  : type == 2 ? "Individuell"
                              : "abgebrochen",
                  item(cities, city).c_str(), target.c_str());
    textui::message_box(answers);

    // Window and attribute come first, since ClrScr clears just the current window, in the current
    // colours.
    con.Window(1, 1, console::kColumns, console::kRows);
    con.NormVideo();
    con.ClrScr();
    return 0;
}
