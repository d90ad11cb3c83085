#pragma once
// Where an MDI child stands, as GetWindowPlacement reports it: its outer
// frame in the MDI client's coordinates as it is when shown normally (kept
// while the child is minimised) and how it is shown now.

#include "framework/window.h"

namespace fw {

struct WINDOWPLACEMENT {
    int showCmd = SW_SHOWNORMAL;  // SW_SHOWNORMAL, SW_SHOWMINIMIZED or SW_SHOWMAXIMIZED
    RECT rcNormalPosition;
};

// False when the window is not an MDI child with a host window.
bool GetWindowPlacement(const Window& window, WINDOWPLACEMENT& placement);

}  // namespace fw
