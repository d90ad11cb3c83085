#pragma once
// Loads the satellite clock's picture from a bitmap file and says in a box
// captioned "Bitmap Uhr" why a file could not be used. A refused file leaves
// the clock's previous picture as it was.

#include "framework/file.h"

namespace satellite {

class TSatelliteClock;

inline constexpr const char* kCannotOpen = "Bitmap Datei kann nicht geöffnet werden";
inline constexpr const char* kNotWindows30 = "keine Windows 3.0 Bitmap Datei";
inline constexpr const char* kCannotCreate = "Unable to create Windows 3.0 bitmap from file";
inline constexpr const char* kPictureBoxCaption = "Bitmap Uhr";

// Opens `file_name` (found without regard to case), checks for the Windows 3.0
// header, reads it into the clock's picture, closes it. The wait cursor shows
// meanwhile. False, after the box, when the file was not used.
bool LoadPictureFile(TSatelliteClock& clock, const char* file_name);

// Reads the open file's picture and makes it the clock's picture, deleting the
// previous one; false (and nothing changed) when the file is refused.
bool ReadDeviceIndependentBitmap(TSatelliteClock& clock, fw::ReadFile& file);

}  // namespace satellite
