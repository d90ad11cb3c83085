/*
 * Answers DOS directory searches by taking a snapshot of one folder's matching names and handing
 * it out entry by entry. FindFirst resolves the folder, lists it, turns host names into DOS names
 * and leaves the finished entries in the caller's FindData. FindNext only consumes that list,
 * without going back to the disk, so files created or deleted meanwhile do not change a running
 * search.
 */
#include <dirent.h>
#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <map>
#include <system_error>

#include "console/dos/internal.h"

namespace console::dos {
namespace {

// Local time, with seconds in steps of two: 13:45:30 gives 13 << 11 | 45 << 5 | 15 = 0x6DAF.
// Earlier years become midnight on 1 January 1980.
void PackTime(std::time_t t, std::uint16_t& time, std::uint16_t& date) {
    std::tm tm{};
    localtime_r(&t, &tm);
    if (tm.tm_year < 80) {  // DOS dates start in 1980
        time = 0;
        date = 1 << 5 | 1;
        return;
    }
    time = static_cast<std::uint16_t>(tm.tm_hour << 11 | tm.tm_min << 5 | tm.tm_sec / 2);
    date = static_cast<std::uint16_t>((tm.tm_year - 80) << 9 | (tm.tm_mon + 1) << 5 | tm.tm_mday);
}

// Read-only means that nobody has a write bit, not that this user lacks one. Sizes beyond 32 bits
// are capped instead of wrapping; a folder keeps size 0.
FindData::Entry MakeEntry(const std::string& name, const struct stat& st) {
    FindData::Entry e{};
    e.name = name;
    if (S_ISDIR(st.st_mode)) {
        e.attrib = attr::kDirectory;
    } else {
        e.attrib = attr::kArchive;
        if ((st.st_mode & 0222) == 0) e.attrib |= attr::kReadOnly;
        e.size = static_cast<std::uint32_t>(std::min<off_t>(st.st_size, UINT32_MAX));
    }
    PackTime(st.st_mtime, e.time, e.date);
    return e;
}

// Hidden, system and directory entries need their bit in the mask; archive and read-only never
// exclude, so mask 0 still gives plain files.
bool Wanted(std::uint8_t attrib, std::uint8_t mask) {
    const std::uint8_t special = attr::kHidden | attr::kSystem | attr::kDirectory;
    return (attrib & special & ~mask) == 0;
}

}  // namespace

Error Dos::FindFirst(std::string_view pattern, std::uint8_t attributes, FindData& found) {
    // Drops what an earlier search left pending, even if this one fails.
    found = FindData{};
    auto normal = Normalise(pattern, Context(), Wildcards::InLastName);
    if (!normal) return normal.error();
    if (normal->components.empty()) return Error::FileNotFound;
    const std::string mask = normal->components.back();
    DosPath folder = *normal;
    folder.components.pop_back();
    auto searched = Resolve(folder.Text(), LastLink::Followed, false);
    if (!searched)
        return searched.error() == Error::FileNotFound ? Error::PathNotFound : searched.error();
    const Entry& here = searched->entry;
    if (!here.IsDirectory()) return Error::PathNotFound;
    // Drives carry no volume label.
    if (attributes == attr::kVolume) return Error::NoMoreFiles;

    std::vector<FindData::Entry> entries;
    // The root has no dot entries; elsewhere both carry this folder's own status.
    if (!folder.components.empty() && (attributes & attr::kDirectory)) {
        for (const char* dots : {".", ".."})
            if (MatchesPattern(dots, mask)) entries.push_back(MakeEntry(dots, *here.status));
    }
    DIR* listing = nullptr;
    if (const Error e = Retrying(searched->path.drive, false,
                                 [&] {
                                     Descriptor opened = OpenEntry(here, O_RDONLY | O_DIRECTORY);
                                     // On success the stream owns the descriptor, so it is
                                     // released here; otherwise it would be closed twice.
                                     if (opened && (listing = fdopendir(opened.Get())))
                                         opened.Release();
                                     return listing != nullptr;
                                 });
        e != Error::None)
        return e;
    std::vector<std::string> names = folder.components;
    names.emplace_back();
    // One entry per DOS name: of host names that differ only in case, the
    // one that a path to that name reaches (the exact spelling, else the
    // first in byte order).
    std::map<std::string, std::string> hosts;
    while (const dirent* e = readdir(listing)) {
        const std::string host = e->d_name;
        if (host == "." || host == "..") continue;
        const auto name = HostNameToDos(host);
        if (!name || !MatchesPattern(*name, mask)) continue;
        const auto [at, added] = hosts.emplace(*name, host);
        const std::string exact = DosNameToHost(*name);
        // Of "readme.txt" and "Readme.txt" the second wins, as 'R' sorts before 'r', in whichever
        // order readdir gives them.
        if (!added && at->second != exact && (host == exact || host < at->second))
            at->second = host;
    }
    for (const auto& [name, host] : hosts) {
        struct stat status;
        // Not following links lets them reach the check below; a name that has vanished since the
        // listing is skipped.
        if (fstatat(dirfd(listing), host.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISLNK(status.st_mode)) {
            // A link in the drive shows what it leads to; links out of the
            // drive stay invisible.
            names.back() = name;
            const auto shown = Walk(searched->root, names, LastLink::Followed, &host);
            if (!shown || !shown->Exists()) continue;
            status = *shown->status;
        }
        if (!S_ISDIR(status.st_mode) && !S_ISREG(status.st_mode)) continue;
        auto entry = MakeEntry(name, status);
        if (Wanted(entry.attrib, attributes)) entries.push_back(std::move(entry));
    }
    // Closes the folder's descriptor too, so it must come after the last use of dirfd.
    closedir(listing);
    // Host directories have no stable order; sorted names (the map's) stand in for it.
    std::reverse(entries.begin(), entries.end());
    found.pending = std::move(entries);
    return FindNext(found);
}

Error Dos::FindNext(FindData& found) {
    if (found.pending.empty()) return Error::NoMoreFiles;
    // Taken from the end, which is why FindFirst reverses the list: "." and ".." come out first.
    auto e = std::move(found.pending.back());
    found.pending.pop_back();
    found.attrib = e.attrib;
    found.time = e.time;
    found.date = e.date;
    found.size = e.size;
    found.name = std::move(e.name);
    return Error::None;
}

}  // namespace console::dos
