/*
 * Turns an errno value into a German phrase through a fixed table, with a fallback built from the
 * error's symbol and number. It keeps no state and does not read errno itself, so the caller must
 * save the value before another call can change it.
 */
#include "framework/system_error.h"

#include <cerrno>
#include <cstring>

namespace fw {

std::string SystemErrorText(int error) {
    // Case values must differ: on Linux EWOULDBLOCK equals EAGAIN, so it is covered below and a
    // label of its own would not compile.
    switch (error) {
        case EACCES:
            return "keine Berechtigung";
        case EPERM:
            return "nicht erlaubt";
        case EROFS:
            return "das Dateisystem ist nur lesbar eingehängt";
        case ENOSPC:
            return "kein Platz mehr auf dem Datenträger";
        case EDQUOT:
            return "das Speicherkontingent ist erschöpft";
        case EFBIG:
            return "die Datei wäre größer, als das System erlaubt";
        case ENOENT:
            return "die Datei oder der Ordner existiert nicht";
        case ENOTDIR:
            return "ein Teil des Pfades ist kein Ordner";
        case EISDIR:
            return "das ist ein Ordner";
        case ELOOP:
            return "zu viele Verknüpfungen hintereinander";
        case ENAMETOOLONG:
            return "der Name ist zu lang";
        case EIO:
            return "Ein-/Ausgabefehler des Datenträgers";
        case EMFILE:
        case ENFILE:
            return "zu viele offene Dateien";
        case ENOMEM:
            return "nicht genug Speicher";
        case EBUSY:
            return "die Datei oder das Gerät ist belegt";
        case ETXTBSY:
            return "die Datei ist ein laufendes Programm";
        case EXDEV:
            return "nicht über die Grenze eines Dateisystems hinweg";
        case EEXIST:
            return "die Datei existiert schon";
        case EINVAL:
            return "der Name ist ungültig";
        case ENXIO:
        case ENODEV:
            return "kein solches Gerät";
        case ESTALE:
            return "die Datei auf dem Netzlaufwerk ist nicht mehr gültig";
        case EAGAIN:
            return "vorübergehend nicht möglich";
        case EINTR:
            return "unterbrochen";
        default:
            break;
    }
    // strerrorname_np is a GNU extension and returns null for a number it does not know. EPIPE, 32
    // on Linux, gives "Fehler EPIPE (Nummer 32) des Systems"; 0 has no symbol and gives "Fehler
    // (Nummer 0) des Systems".
    const char* symbol = error > 0 ? ::strerrorname_np(error) : nullptr;
    return "Fehler " + std::string(symbol != nullptr ? symbol : "") +
           (symbol != nullptr ? " " : "") + "(Nummer " + std::to_string(error) + ") des Systems";
}

}  // namespace fw
