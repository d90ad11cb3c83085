#pragma once
// Layout documents of the frame: its MDI clock windows (analogue clocks,
// stopwatches, relax windows) in creation order and the stopwatch counter.
// Satellite clocks and about boxes are not part of them.

#include <string>

#include "document/layout_document.h"

namespace tikora {

class TClockFrame;

// The frame's MDI clock windows as they stand now.
document::LayoutDocument CollectLayout(TClockFrame& frame);

// Closes the frame's MDI clock windows and opens those of `layout`: loaded
// stopwatches stand still showing their preset, relax windows start anew.
// False, with nothing changed, when an open window refuses to close.
bool ApplyLayout(TClockFrame& frame, const document::LayoutDocument& layout);

// Reads, checks and applies the document at `path`. A document that cannot
// be taken changes nothing and gets a message box that says why.
bool LoadLayoutFile(TClockFrame& frame, const std::string& path);

// Writes the frame's layout to `path`; a failure gets a message box and
// leaves a document that stood there as it was.
bool SaveLayoutFile(TClockFrame& frame, const std::string& path);

}  // namespace tikora
