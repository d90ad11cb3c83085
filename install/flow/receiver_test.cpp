#include "flow/receiver_test.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "console/cp437.h"
#include "console/dos/dos.h"
#include "console/keys.h"
#include "textui/box.h"
#include "textui/menu.h"
#include "textui/questions.h"
#include "textui/screen.h"

namespace flow {

char port_digit = '1';

namespace {

using namespace console::literals;

// Seven entries of six characters; the list offers as many as there are ports.
constexpr std::string_view kPortList = "COM1:\nCOM2:\nCOM3:\nCOM4:\nCOM5:\nCOM6:\nCOM7:\n";
constexpr std::size_t kPortEntry = 6;

int serial_ports(console::dos::Dos& dos) {
    return (dos.EquipmentWord() >> 9) & 7;
}

enum class driver_answer { answered, silent, not_started };

// ZTRD.COM from the current directory, no PATH search, in its test run.
driver_answer run_test_driver(console::dos::Dos& dos) {
    const std::string tail = std::string(" COM") + port_digit + " /N";
    if (dos.Exec("ZTRD.COM", tail) != console::dos::Error::None) return driver_answer::not_started;
    // Termination type and exit code both 0; Ctrl-C, a critical error or a
    // resident end count as no answer.
    return dos.GetReturnCode() == 0 ? driver_answer::answered : driver_answer::silent;
}

}  // namespace

bool test_receiver() {
    console::dos::Dos& dos = console::dos::Active();
    const int ports = serial_ports(dos);
    if (ports == 0) {
        textui::message_box(" Keine serielle Schnittstelle im System gefunden!\a");
        return false;
    }
    const std::string_view list = kPortList.substr(0, kPortEntry * static_cast<std::size_t>(ports));
    for (;;) {
        if (ports >= 2) {
            textui::show_status(u8"Bitte wählen Sie die serielle Schnittstelle aus!"_cp437);
            const int chosen = textui::choose_from_list(0, 2, list);
            if (chosen <= 0) return false;
            port_digit = static_cast<char>('0' + chosen);
        }
        switch (run_test_driver(dos)) {
            case driver_answer::not_started:
                return false;
            case driver_answer::answered:
                textui::message_box(" Verbindung erfolgreich hergestellt!");
                return true;
            case driver_answer::silent:
                break;
        }
        if (ports >= 2) {
            if (!textui::ask_yes_no(" Die tempolino hat an dieser Schnittstelle nicht "
                                    "geantwortet!!!\n\r Wollen Sie es an einer anderen seriellen "
                                    "Schnittstelle probieren?",
                                    false))
                return false;
        } else if (console::key::IsEsc(textui::message_box(
                       " Die tempolino hat an dieser Schnittstelle nicht geantwortet!!!"))) {
            // The one way out for a single port that never answers.
            return false;
        }
    }
}

}  // namespace flow
