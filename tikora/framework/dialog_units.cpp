/*
 * Converts between font measurements, dialog units and pixels in integer arithmetic.
 */
#include "framework/dialog_units.h"

#include <algorithm>

namespace fw {

DialogBaseUnits BaseUnitsFor(int alphabet_advance, int line_height) {
    // Adding half the divisor rounds: an advance of 370 gives 396 / 52 = 7.
    return {std::max(1, (alphabet_advance + 26) / 52), std::max(1, line_height)};
}

int DialogUnitsToPixelsX(int units, DialogBaseUnits base) {
    return (units * base.horizontal + 2) / 4;
}

int DialogUnitsToPixelsY(int units, DialogBaseUnits base) {
    return (units * base.vertical + 4) / 8;
}

}  // namespace fw
