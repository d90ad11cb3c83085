#pragma once
// Small files read and written whole, such as documents. Writing goes to a
// new file beside the old one, which is renamed over it only once every byte
// is on disk, so a failed save never leaves a half-written document.

#include <cstddef>
#include <string>
#include <string_view>

namespace fw {

enum class ReadFileResult { Ok, CannotOpen, NotAFile, TooLarge, ReadFailed };

// The regular file at `path` (UTF-8), if it holds at most `max_bytes`.
// Anything else (a directory, a device, a pipe) is NotAFile and never blocks.
ReadFileResult ReadWholeFile(const std::string& path, std::size_t max_bytes, std::string& contents);

// False, with an existing file at `path` left as it was, when anything fails;
// a path that names something other than a regular file, or a file that is
// write-protected, is refused. The new file keeps the old one's permissions;
// through a link, the file it names is replaced, unless another user put the
// link into a folder that everybody may write to.
bool ReplaceWholeFile(const std::string& path, std::string_view contents);

}  // namespace fw
