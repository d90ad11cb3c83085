#pragma once
// Small files read and written whole, such as documents. Writing goes to a
// new file beside the old one, which is renamed over it only once every byte
// is on disk, so a failed save never leaves a half-written document.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace fw {

enum class ReadFileResult { Ok, Missing, CannotOpen, NotAFile, TooLarge, ReadFailed };

// The regular file at `path` (UTF-8), if it holds at most `max_bytes`.
// Anything else (a directory, a device, a pipe) is NotAFile and never blocks.
// Missing: nothing stands at `path`. CannotOpen and ReadFailed give the
// system's error number in `system_error`.
ReadFileResult ReadWholeFile(const std::string& path, std::size_t max_bytes, std::string& contents,
                             int* system_error = nullptr);

// Why ReplaceWholeFile failed.
struct ReplaceFileError {
    enum class Kind {
        None,
        ForeignLink,     // another user's link in a folder everybody may write to, on the way
        NotAFile,        // a folder, a device, a pipe stands at the path
        WriteProtected,  // the document itself
        BadPath,         // the path cannot be resolved
        CannotCreate,    // no new file in the folder
        CannotWrite,     // writing or flushing it failed
        CannotReplace,   // renaming it over the old one failed
    };
    Kind What = Kind::None;
    int SystemError = 0;  // errno of the call that failed; 0 for a refusal of ours
};

// False, with an existing file at `path` left as it was, when anything fails;
// a path that names something other than a regular file, or a file that is
// write-protected, is refused. The new file keeps the old one's permissions;
// through a link, the file it names is replaced. A link that another user put
// into a folder that everybody may write to (such as /tmp) is not followed,
// at any place in the path. Temporary files left by saves of the same name
// whose program died are removed. `why`, if given, says what failed.
bool ReplaceWholeFile(const std::string& path, std::string_view contents,
                      ReplaceFileError* why = nullptr);

}  // namespace fw
