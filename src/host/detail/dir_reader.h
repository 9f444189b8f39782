#pragma once
// Reads one directory of a directory drive, given an open handle of it, into flat
// records: the host names in one buffer, one record per entry in byte order of the
// host names, each with its short name, DOS attribute, packed time and size.
//
// 1. Every entry gets one status, taken relative to the directory's handle without
//    following links, in the directory's own order; an entry that vanished before its
//    status could be taken is left out. Regular files and directories then have their
//    user.DOSATTRIB read (hidden, system and archive come from it).
// 2. The records are sorted by host name and given short names; an entry for which no
//    short name was free is left out.
// 3. A directory that cannot be read to its end (a read error midway as much as from
//    the start) gives no records and false: a listing that only looks complete is
//    never given.
// A reader keeps its buffers from one directory to the next; one reader per thread.
#include <sys/types.h>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "host/detail/write_access.h"
#include "host/dos_names.h"

struct TDirRecord {
    uint32_t NameOffset = 0;  // the host name in TDirRecords::Names
    uint16_t NameLength = 0;
    TShortName Alias;
    uint8_t Attr = 0;
    uint32_t Time = 0;
    uint64_t Size = 0;  // in full; DOS sees ClampHostSize of it
    // What the status found: a directory read later must still be this one.
    dev_t Dev = 0;
    ino_t Ino = 0;
};

struct TDirRecords {
    std::vector<char> Names;
    std::vector<TDirRecord> Entries;

    std::string_view HostName(const TDirRecord& R) const { return {Names.data() + R.NameOffset, R.NameLength}; }
    void Clear() {
        Names.clear();
        Entries.clear();
    }
};

class TLocalTimeTable;

class TDirReader {
public:
    // ATimes, when given, turns time stamps into local time instead of the C library
    // (it must outlive the reader).
    explicit TDirReader(const TWriteAccess& AAccess, const TLocalTimeTable* ATimes = nullptr)
        : Access(AAccess), Times(ATimes) {}

    // Reads the directory open as DirFd (on device Dev) into Out.
    bool Read(int DirFd, dev_t Dev, TDirRecords& Out);
    // Forgets what was found of filesystems: which keep no user xattrs, which are
    // mounted read-only (a device number may stand for another filesystem later on,
    // and a filesystem may be mounted anew).
    void ForgetFilesystems() {
        NoDosAttrib.clear();
        ReadOnlyDevices.clear();
    }

private:
    bool KeepsDosAttrib(dev_t Dev) const;
    // Whether the filesystem of Dev, where DirFd lies, is mounted read-only: asked once
    // per filesystem (the system sums counters of every processor to answer).
    bool ReadOnlyFilesystem(int DirFd, dev_t Dev);
    uint32_t PackedTime(int64_t Seconds);

    const TWriteAccess& Access;
    const TLocalTimeTable* Times;
    std::vector<char> Buffer;          // getdents64 records
    std::vector<TDirRecord> Unsorted;  // in the directory's own order
    std::vector<uint32_t> Order;       // indexes of Unsorted by host name
    std::vector<std::string_view> Sorted;
    std::vector<TShortName> Aliases;
    TShortNamer Namer;
    std::vector<dev_t> NoDosAttrib;  // filesystems that keep no user xattrs
    std::vector<std::pair<dev_t, bool>> ReadOnlyDevices;
    // Entries of a directory often share a time (made together), and local time is dear.
    int64_t LastSeconds = INT64_MIN;
    uint32_t LastTime = 0;
};
