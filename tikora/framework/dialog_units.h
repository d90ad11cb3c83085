#pragma once
// Dialog units: templates place controls in quarters of the font's average
// character width and eighths of its height. Pure arithmetic.

namespace fw {

struct DialogBaseUnits {
    int horizontal = 1;  // the average character width in pixels
    int vertical = 1;    // the character height in pixels
};

// From the advance of the 52 letters A-Z and a-z (their mean width, rounded
// to the nearest pixel) and the line height; at least 1 each.
DialogBaseUnits BaseUnitsFor(int alphabet_advance, int line_height);

// Dialog units to pixels, rounded to the nearest pixel (halves up).
int DialogUnitsToPixelsX(int units, DialogBaseUnits base);
int DialogUnitsToPixelsY(int units, DialogBaseUnits base);

}  // namespace fw
