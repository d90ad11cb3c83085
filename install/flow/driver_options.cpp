/*
 * Fills a driver_options by asking one question after another, where a no to the continuous check
 * or to the time shift skips the questions that depend on it.
 */
#include "flow/driver_options.h"

#include "console/cp437.h"
#include "textui/questions.h"

namespace flow {

namespace {
using namespace console::literals;
}  // namespace

driver_options ask_driver_options() {
    using textui::ask_number;
    using textui::ask_yes_no;
    driver_options o;
    o.check_continuously =
        ask_yes_no(u8" Soll die Systemzeit des Rechners ständig kontrolliert werden?"_cp437, true);
    // After a no, interval_seconds stays 300 and plausibility_check false, the values the struct
    // starts with.
    if (o.check_continuously) {
        o.interval_seconds = ask_number(
            3, 999, 300, " In welchem Sekundenabstand soll die Systemzeit aktualisiert werden?");
        o.plausibility_check = ask_yes_no(
            u8" Soll eine Plausibilitätskontrolle beim Setzen\n\r der Systemzeit vorgenommen werden?"_cp437,
            false);
    }
    o.only_with_reception =
        ask_yes_no(" Soll die Systemzeit nur gesetzt werden, wenn Funkempfang besteht?", false);
    o.update_date = ask_yes_no(" Soll auch das Datum aktualisiert werden?", false);
    o.shift_time = ask_yes_no(
        " Soll die Systemzeit des Rechners zur empfangenen Zeit verschoben werden?", false);
    // An answer of 0 hours is within the range and leaves shift_time true, so code that uses the
    // answers must look at both fields.
    if (o.shift_time) {
        o.shift_hours = ask_number(-23, 23, 0,
                                   " Um wieviele Stunden soll die Systemzeit des\n\r Rechners zur "
                                   "empfangenen Zeit verschoben werden?");
    }
    return o;
}

}  // namespace flow
