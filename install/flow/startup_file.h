#pragma once
// Putting the driver line into C:\AUTOEXEC.BAT and taking it out of service,
// with the previous file kept as C:\AUTOEXEC.ALT.
//
// Both select drive C: and its root directory, which stay current. The
// backup is complete before AUTOEXEC.BAT is touched. Backup and new content
// are each written beside their file (AUTOEXEC.AL$, AUTOEXEC.$$$) and put in
// its place in one step only when every write and the closing succeeded, so
// AUTOEXEC.BAT holds either its previous or its new content, and
// AUTOEXEC.ALT its previous content (or none) or the complete backup,
// whatever happens meanwhile.

#include <string_view>

namespace flow {

// The first line naming "ZTRD.COM" becomes `driver_line`; without one, the
// marker line and the driver line are put in front. False (AUTOEXEC.BAT as
// it was) when C:\AUTOEXEC.BAT is missing, the backup fails, or the new
// file cannot be written whole.
bool write_driver_line(std::string_view driver_line);

// "@REM" in front of the first line naming "ZTRD.COM"; true also when there
// is none (the file is rewritten unchanged). Fails as write_driver_line.
bool deactivate_driver_line();

}  // namespace flow
