/*
 * Judges each character with the keeper's own check, passing the first along because it narrows
 * the hours units.
 */
#include "stopwatch/entry_error.h"

#include "stopwatch/time_keeper.h"

namespace stopwatch {

std::string EntryErrorText(const char* entry) {
    std::string text;
    for (int i = 0; i < 6; ++i) {
        if (i == 2 || i == 4) text += ':';
        text += EntryCharValid(i, entry[i], entry[0]) ? entry[i] : 'e';
    }
    return text + " Fehler!";
}

}  // namespace stopwatch
