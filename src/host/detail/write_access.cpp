/*
 * Reads the effective user and groups once, then judges each entry by a single permission class.
 */
#include "host/detail/write_access.h"

#include <unistd.h>
#include <algorithm>

TWriteAccess::TWriteAccess() : Uid(geteuid()) {
    Groups.push_back(getegid());
    const int N = getgroups(0, nullptr);
    if (N > 0) {
        std::vector<gid_t> G(static_cast<size_t>(N));
        const int Got = getgroups(N, G.data());
        if (Got > 0) Groups.insert(Groups.end(), G.begin(), G.begin() + Got);
    }
}

bool TWriteAccess::Writable(const struct stat& St) const {
    if (Uid == 0) return true;
    // The first class that fits decides alone: an owner without S_IWUSR is refused even where
    // group or others may write.
    if (St.st_uid == Uid) return St.st_mode & S_IWUSR;
    if (std::find(Groups.begin(), Groups.end(), St.st_gid) != Groups.end()) return St.st_mode & S_IWGRP;
    return St.st_mode & S_IWOTH;
}
