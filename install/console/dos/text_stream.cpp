/*
 * Implements line-wise text files on top of the DOS handle calls. OpenText opens or creates the
 * file and hands the handle to a TextStream, which either reads or writes, never both. Reading
 * goes through a buffer that Fill tops up and GetS empties; writing collects translated text in
 * the same buffer and Flush sends it out. Line ends are CR LF in the file and a bare newline in
 * memory.
 */
#include <memory>

#include "console/dos/internal.h"

namespace console::dos {
namespace {

constexpr std::size_t kBufferSize = 4096;
constexpr char kCtrlZ = 0x1A;

}  // namespace

Result<std::unique_ptr<TextStream>> Dos::OpenText(std::string_view path, std::string_view mode) {
    if (mode == "rt" || mode == "r") {
        auto h = Open(path, open_mode::kRead);
        if (!h) return h.error();
        return std::make_unique<TextStream>(*this, *h, false);
    }
    if (mode == "wt" || mode == "w") {
        auto h = Create(path, attr::kArchive);
        if (!h) return h.error();
        return std::make_unique<TextStream>(*this, *h, true);
    }
    // Any other mode is refused before a file is opened or created.
    return Error::InvalidAccessCode;
}

TextStream::TextStream(Dos& dos, Handle handle, bool writing)
    : dos_(dos), handle_(handle), writing_(writing) {}

// The result of Close is lost here; a caller who wants to know it calls Close first.
TextStream::~TextStream() {
    if (open_) Close();
}

bool TextStream::Fill() {
    if (at_end_ || failed_) return false;
    buffer_.resize(kBufferSize);
    auto n = dos_.Read(handle_, buffer_.data(), kBufferSize);
    if (!n) {
        failed_ = true;
        buffer_.clear();
        return false;
    }
    buffer_.resize(*n);
    next_ = 0;
    if (*n == 0) at_end_ = true;
    return *n > 0;
}

// Works like fgets: size counts a terminator, so 10 gives at most 9 characters, and the rest of a
// long line comes with the next call. The newline is kept, and a last line without one is still
// returned.
bool TextStream::GetS(std::string& piece, std::size_t size) {
    piece.clear();
    if (writing_ || size < 2) return false;
    while (piece.size() + 1 < size) {
        if (next_ == buffer_.size() && !Fill()) break;
        const char c = buffer_[next_++];
        if (c == '\r') continue;
        if (c == kCtrlZ) {
            // Ends the text even if bytes follow: the rest of the buffer is dropped and at_end_
            // keeps Fill from reading more.
            at_end_ = true;
            buffer_.clear();
            next_ = 0;
            break;
        }
        piece += c;
        if (c == '\n') break;
    }
    return !piece.empty() && !failed_;
}

bool TextStream::Flush() {
    std::size_t at = 0;
    while (at < buffer_.size()) {
        // Write takes a 16-bit count, so 70000 bytes go out as 65535 and 4465.
        const auto chunk =
            static_cast<std::uint16_t>(std::min<std::size_t>(buffer_.size() - at, 0xFFFF));
        auto n = dos_.Write(handle_, buffer_.data() + at, chunk);
        // A short count without an error is how DOS reports a full disk.
        if (!n || *n < chunk) {
            failed_ = true;
            break;
        }
        at += *n;
    }
    buffer_.clear();
    return !failed_;
}

bool TextStream::PutS(std::string_view text) {
    if (!writing_ || failed_) return false;
    for (const char c : text) {
        if (c == '\n') buffer_ += '\r';
        buffer_ += c;
    }
    // Written through at once, so a full disk shows in this call's answer.
    return Flush();
}

bool TextStream::Rewind() {
    if (writing_) Flush();
    buffer_.clear();
    next_ = 0;
    at_end_ = false;
    failed_ = false;
    return dos_.Seek(handle_, 0, SeekOrigin::Start).ok();
}

bool TextStream::Close() {
    if (!open_) return false;
    bool ok = !writing_ || Flush();
    // The handle is closed first in this chain, so a failed flush cannot leave it open.
    ok = dos_.Close(handle_) == Error::None && ok && !failed_;
    open_ = false;
    return ok;
}

}  // namespace console::dos
