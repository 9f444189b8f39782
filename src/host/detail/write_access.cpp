#include "host/detail/write_access.h"

#include <unistd.h>
#include <algorithm>

TWriteAccess::TWriteAccess() : Uid_(geteuid()) {
    Groups_.push_back(getegid());
    const int n = getgroups(0, nullptr);
    if (n > 0) {
        std::vector<gid_t> g(static_cast<size_t>(n));
        const int got = getgroups(n, g.data());
        if (got > 0) Groups_.insert(Groups_.end(), g.begin(), g.begin() + got);
    }
}

bool TWriteAccess::Writable(const struct stat& St) const {
    if (Uid_ == 0) return true;
    if (St.st_uid == Uid_) return St.st_mode & S_IWUSR;
    if (std::find(Groups_.begin(), Groups_.end(), St.st_gid) != Groups_.end()) return St.st_mode & S_IWGRP;
    return St.st_mode & S_IWOTH;
}
