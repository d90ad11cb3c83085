#include "console/dos/deferred_moves.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "console/dos/internal.h"

namespace console::dos {

bool Dos::ContinuesRun(Handle source, Handle target) const {
    return run_->length == 0 || (run_->source == source && run_->target == target);
}

std::optional<Result<std::uint16_t>> Dos::DeferMove(Handle source, Handle target,
                                                    std::uint16_t count) {
    OpenFile& from = *files_[source];
    OpenFile& to = *files_[target];
    // The host copies within one file system, and not within one file; a
    // file it has not moved into yet takes this move for real first.
    if (from.device != to.device || from.inode == to.inode || !to.host_moved) return std::nullopt;
    MoveRun& run = *run_;
    if (run.length == 0) {
        run = MoveRun{source, target, 0, ::lseek(from.host.Get(), 0, SEEK_CUR),
                      ::lseek(to.host.Get(), 0, SEEK_CUR)};
        if (run.source_at < 0 || run.target_at < 0) return std::nullopt;
    }
    struct stat status;
    if (fstat(from.host.Get(), &status) != 0) return std::nullopt;
    const std::int64_t position = run.source_at + run.length;
    const auto moved =
        static_cast<std::uint16_t>(std::clamp<std::int64_t>(status.st_size - position, 0, count));
    if (moved == 0) return moved;  // the end of the source: nothing to write
    const std::int64_t start = run.target_at + run.length;
    const std::int64_t end = start + moved;
    if ((start < to.room_from || end > to.room_to) && !Reserve(to, start, end)) return std::nullopt;
    run.length += moved;
    // Runs end on the limit's multiples in the target: the host's page cache
    // takes large writes whole only where they are aligned.
    if (run.length >= kMoveRunLimit || (run.target_at + run.length) % kMoveRunLimit == 0) {
        FlushMoves();
        if (const Error e = TakeFailure(to); e != Error::None) return e;
    }
    return moved;
}

bool Dos::Reserve(OpenFile& target, std::int64_t start, std::int64_t end) {
    // Up to the next whole step past `end`, so steps stay aligned too.
    std::int64_t room_end = ((end - 1) / kRoomStep + 1) * kRoomStep;
    // Room past the host's file-size limit would hide where the limit cuts.
    rlimit limit;
    if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        room_end = std::min<std::int64_t>(room_end, static_cast<std::int64_t>(limit.rlim_cur));
    if (room_end < end) return false;
    // A reservation that fails may still hold part of the room.
    target.room_asked = true;
    if (fallocate(target.host.Get(), FALLOC_FL_KEEP_SIZE, start, room_end - start) != 0)
        return false;
    target.room_from = start;
    target.room_to = room_end;
    return true;
}

void Dos::FlushMoves() {
    if (run_->length == 0) return;
    const MoveRun run = std::exchange(*run_, MoveRun{});
    OpenFile& from = *files_[run.source];
    OpenFile& to = *files_[run.target];
    std::uint32_t left = run.length;
    while (left > 0) {
        const ssize_t n =
            copy_file_range(from.host.Get(), nullptr, to.host.Get(), nullptr, left, 0);
        if (n > 0) {
            left -= static_cast<std::uint32_t>(n);
            continue;
        }
        if (n == 0) {  // the source was cut short since the moves were answered
            to.deferred_failure = Error::ReadFault;
            return;
        }
        if (errno == EINTR) continue;
        bool retry;
        const Error e = DeviceError(errno, to.drive, true, retry);
        if (!retry) {
            to.deferred_failure = e;
            return;
        }
    }
}

Error Dos::Settle(Handle handle) {
    FlushMoves();
    OpenFile* file = Find(handle);
    return file ? TakeFailure(*file) : Error::None;
}

Error Dos::TakeFailure(OpenFile& file) {
    return std::exchange(file.deferred_failure, Error::None);
}

void Dos::GiveBackRoom(OpenFile& file) {
    if (!file.room_asked) return;
    // Cutting at its own size frees what lies beyond.
    struct stat status;
    const bool given =
        fstat(file.host.Get(), &status) == 0 && ::ftruncate(file.host.Get(), status.st_size) == 0;
    (void)given;  // otherwise the room goes with the file
    file.room_asked = false;
    file.room_from = file.room_to = 0;
}

}  // namespace console::dos
