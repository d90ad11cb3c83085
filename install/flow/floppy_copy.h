#pragma once
// Copying from the installation floppy: the driver into the target
// directory the user names, and the Windows programs beside it.

namespace flow {

// Asks for the target path (until check_target_path accepts one), then
// copies ZTRD.COM from the source drive's current directory into it. The
// target drive stays current. True when the driver was copied.
bool copy_driver_file();

// Copies every file of the source drive's current directory but ZTRD.COM
// and INSTALL.EXE into the target directory, in directory order, as plain
// files. Stops at the first file that fails (false); none at all is true.
bool copy_windows_files();

}  // namespace flow
