#pragma once
// The whole tree of a directory drive, read for a scan: worker threads list
// directories ahead of the scan while it builds its catalogue depth first.
//
// 1. Open opens the drive's root once; each directory below is opened relative to the
//    handle of its parent and must be the very directory its parent's listing showed
//    (same device and inode), so a tree that changes during the scan can never put
//    another directory's contents under an entry. A directory that vanished or changed
//    in between, or cannot be read, gives no records.
//    No free file descriptor is no reason to give none: see 6.
// 2. The scan asks Records of a directory (the root first), then Child for each
//    directory entry it descends into, depth first; Records waits until that
//    directory is read, reading it itself when no worker has taken it yet, and
//    reading the next directory due while a worker reads the one it waits for.
// 3. Workers read the directories the scan will need next, in the order it will need
//    them, but no further ahead than a bounded number of directories, entries and
//    handles (each directory read ahead may hold one, each read under way two), counted
//    as a read is taken: the listings held are those the scan still needs, and the
//    handles held leave those the scan needs for the directories above its own.
// 4. Release of a directory, once the scan is done with it and everything below it,
//    lets go of its records and of those below it (read or still being read).
// 5. The workers end when the tree is destroyed; the tree lives inside one scan.
// 6. A worker that finds no file descriptor free leaves the directory for the scan.
//    The scan, finding none free, stops the reads ahead, waits for those under way,
//    then lets go of the directories read ahead (to be read again when due) and tries
//    again after each; only when nothing is left to let go does Records throw. The
//    reads ahead then hold at most half the handles they held.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "host/detail/dir_reader.h"
#include "host/detail/local_time.h"
#include "host/detail/write_access.h"

struct TTreeReaderLimits {
    // Worker threads that read directories ahead of the scan (0: the scan reads alone).
    int Workers = 0;
    // Entries of a directory beyond this many are never descended into.
    size_t MaxEntries = SIZE_MAX;
    // A subdirectory is read only while its DOS path ("C:\DIR\SUB") has at most this
    // many characters.
    size_t MaxPathLength = SIZE_MAX;
};

// Worker threads a scan reads with by default: one per core the process may run on but
// the one the scanning thread needs, at least 1 and at most 8; BELTRIX_SCAN_THREADS (a
// number from 0 to 64) overrides, 0 for the scanning thread alone.
int DefaultScanWorkers();

class TTreeReader {
public:
    struct TDir;

    // The tree of Drive; none when Drive is not a directory drive.
    static std::unique_ptr<TTreeReader> Open(char Drive, const TTreeReaderLimits& Limits);
    ~TTreeReader();
    TTreeReader(const TTreeReader&) = delete;
    TTreeReader& operator=(const TTreeReader&) = delete;

    TDir* Root() const { return RootDir.get(); }
    // The records of Dir once it is read; none when it could not be read. Throws
    // std::bad_alloc when there was no memory for them, std::system_error (EMFILE or
    // ENFILE) when no file descriptor could be had to open it.
    const TDirRecords* Records(TDir* Dir);
    // The directory of entry Index of Dir (whose Records were given); none when that
    // entry is no directory or lies beyond the limits.
    TDir* Child(TDir* Dir, size_t Index);
    // The scan is done with Dir and everything below it.
    void Release(TDir* Dir);

private:
    // Wake-ups that fell due while the lock was held, given once it is let go (a thread
    // woken under the lock would only wait for it), and at the latest when the wakes go.
    struct TWakes {
        explicit TWakes(TTreeReader& ATree) : Tree(ATree) {}
        ~TWakes() { Give(); }
        TWakes(const TWakes&) = delete;
        TWakes& operator=(const TWakes&) = delete;
        void Give();
        TTreeReader& Tree;
        size_t Workers = 0;  // workers to wake (all, at the number of threads or more)
        bool Scan = false;   // the scan, which waits for a directory or for room
    };

    TTreeReader(std::shared_ptr<TDir> Root, const TTreeReaderLimits& Limits);
    void Work();
    // With Lk held and work on the stack: takes the directory due first and, unless it
    // is taken or released already, reads it as a worker does (Lk let go meanwhile, when
    // the wake-ups due so far are given).
    void ReadNextDue(std::unique_lock<std::mutex>& Lk, TDirReader& Reader, TWakes& Wakes);
    // Reads Dir (claimed by the calling thread) with Reader; false, Dir as it was, when
    // no file descriptor was free to open it (errno says why).
    bool ReadDir(TDir& Dir, TDirReader& Reader);
    // With the lock held: Dir is read; its subdirectories become work.
    void Publish(TDir& Dir, TWakes& Wakes);
    void Abandon(TDir& Dir);
    // With Lk held, after the scan found no file descriptor free for the Attempt-th
    // time in a row: lets go of handles held ahead of it; false when none are left.
    bool MakeRoom(std::unique_lock<std::mutex>& Lk, int Attempt);
    // With the lock held and no read under way: the directories read ahead below Dir
    // go back to be read when due, where their parent's handle is open to read them
    // by; true when any did.
    bool Unread(TDir& Dir);
    // No read may be taken ahead of the scan now.
    // Dir's records no longer count among those read ahead of the scan.
    void NoLongerAhead(TDir& Dir);
    bool AheadFull() const;

    const TTreeReaderLimits Limits;
    size_t MaxAheadHandles;
    TWriteAccess Access;
    TLocalTimeTable Times;                  // shared by the readers of the scan
    TDirReader ScanReader{Access, &Times};  // the scan's own
    std::shared_ptr<TDir> RootDir;

    std::mutex Lock;
    std::condition_variable WorkReady;         // work to take, or the end
    std::condition_variable DirRead;           // a directory was read
    std::vector<std::shared_ptr<TDir>> Stack;  // directories to read: a heap, the next needed on top
    size_t AheadDirs = 0;                      // read but not yet reached by the scan
    size_t AheadEntries = 0;
    size_t InFlight = 0;  // reads taken ahead of the scan and under way
    bool Stopping = false;
    bool Starved = false;               // the scan makes room for a directory it cannot open
    bool ScanWaiting = false;           // the scan waits for a directory to be read
    std::vector<std::jthread> Threads;  // last: they end before the rest goes
};
