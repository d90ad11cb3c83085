#include "flow/run_installation.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/cp437.h"
#include "console/dos/dos.h"
#include "flow/command_word.h"
#include "flow/dos_case.h"
#include "flow/driver_line.h"
#include "flow/driver_options.h"
#include "flow/final_box.h"
#include "flow/floppy_copy.h"
#include "flow/installation_state.h"
#include "flow/receiver_test.h"
#include "flow/startup_file.h"
#include "textui/box.h"
#include "textui/cursor.h"
#include "textui/device_error.h"
#include "textui/fatal_error.h"
#include "textui/menu.h"
#include "textui/questions.h"
#include "textui/screen.h"

namespace flow {

namespace {

using namespace console::literals;

// A failed copy is only reported and nothing is returned, so the installation goes on with the
// driver already copied.
void copy_windows_files_with_messages() {
    if (!copy_windows_files()) {
        textui::message_box(
            "Beim Kopieren der Demonstrationsdateien ist ein Fehler aufgetreten!\a");
        return;
    }
    // The fixed text takes 108 characters; a path of 40, the longest the path box takes, makes 148
    // and the terminating zero, so it fits.
    char text[200];
    std::snprintf(text, sizeof text,
                  " Zur Verwendung der Demonstrationsdateien unter Windows bitte die Datei\n\r"
                  " README.WIN im Verzeichnis: %s lesen!",
                  target_path.c_str());
    textui::message_box(text);
}

// The screen is cleared in the start-up colours and the normal cursor comes back.
void end_screen() {
    textui::set_cursor(textui::cursor_remembered);
    console::Console& con = console::Active();
    con.Window(1, 1, console::kColumns, console::kRows);
    con.NormVideo();
    con.ClrScr();
}

installation_end install_driver() {
    // Has to be read before copy_driver_file, which leaves the target drive current. 0 is A: and 1
    // is B:, so a start from C: (2) is refused.
    source_drive = console::dos::Active().GetDrive();
    if (source_drive > 1) textui::fatal_error("... Installation nur von einem Diskettenlaufwerk!");
    if (!copy_driver_file())
        textui::fatal_error("... konnte Verzeichnis oder Treiber nicht finden bzw. erstellen!");
    if (textui::ask_yes_no(
            u8" Sollen die Demonstrationsprogramme für Windows kopiert werden?"_cp437, true))
        copy_windows_files_with_messages();
    // The question appears only after a failed test. Going on keeps the port chosen last, or '1'
    // when none was chosen.
    if (!test_receiver() &&
        !textui::ask_yes_no(" Wollen Sie die Installation trotz fehlender Verbindung fortsetzen?",
                            true))
        return installation_end::stopped;
    install_type = static_cast<std::uint8_t>(textui::choose_from_menu(
        0, 3, " Standardinstallation\n Individuelle Installation\n",
        u8" Die Systemzeit des Rechners wird beim Einschalten aktualisiert\n"
        u8" Sie können alle Treiberparameter selbst bestimmen\n"_cp437));
    // Stopping here leaves AUTOEXEC.BAT untouched, but the files already copied stay in the target
    // directory.
    if (install_type != 1 && install_type != 2) return installation_end::stopped;
    const driver_options options = install_type == 2 ? ask_driver_options() : driver_options{};
    const std::string line = build_driver_line(target_path, port_digit, install_type, options);
    if (!write_driver_line(line))
        textui::fatal_error(u8"... AUTOEXEC.BAT konnte nicht verändert werden!"_cp437);
    textui::message_box(
        u8" Ihre AUTOEXEC.BAT wurde verändert!\n\r Die alte Version wurde in AUTOEXEC.ALT umbenannt!"_cp437);
    run_driver_now(line);
    final_box(" tempolino Installation abgeschlossen!\n\r Ihre neue Systemzeit:");
    // The key that ended the clock is taken, so it does not reach the shell.
    console::Active().GetKey();
    return installation_end::finished;
}

}  // namespace

installation_end run_installation() {
    textui::install_device_error_handler(console::dos::Active());
    textui::set_cursor(textui::cursor_normal);
    textui::set_cursor(textui::cursor_hidden);
    textui::show_title(u8" Installation tempolino für DCF77"_cp437);
    textui::paint_background();

    installation_end end = installation_end::finished;
    if (const std::string word = command_word(1); !word.empty()) {
        if (!same_ignoring_case(word, "DEINSTALL")) textui::fatal_error("... falscher Parameter");
        if (!deactivate_driver_line())
            textui::fatal_error("... Treiber wurde nicht aus AUTOEXEC.BAT entfernt");
        textui::message_box("Treiber wurde in AUTOEXEC.BAT deaktiviert!");
        end = installation_end::deactivated;
    } else {
        end = install_driver();
    }
    end_screen();
    return end;
}

int exit_code(installation_end end) {
    return end == installation_end::stopped ? 1 : 0;
}

}  // namespace flow
