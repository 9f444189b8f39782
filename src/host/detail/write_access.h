#pragma once
// Whether the effective user may write an entry, judged from its mode bits against the
// process's user and groups, which are read once (the program never changes them).
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

class TWriteAccess {
public:
    TWriteAccess();
    bool Writable(const struct stat& St) const;

private:
    uid_t Uid;
    std::vector<gid_t> Groups;
};
