#include "host/tree_reader.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

#include "host/detail/host_state.h"
#include "host/dos_types.h"
#include "host/file_descriptor.h"

namespace {
// How far the workers may read ahead of the scan: enough to keep them busy, little
// enough that the listings waiting cost a few megabytes and a few hundred handles.
constexpr size_t kMaxAheadDirs = 128;
constexpr size_t kMaxAheadEntries = 64 * 1024;
// Handles kept for other uses and for the directories above the scan's (at most 125
// deep, as DOS paths end at 255 characters), each of which may still be needed to
// open a subdirectory.
constexpr rlim_t kOtherHandles = 160;

// Handles the reads ahead of the scan may hold at once: half of what the process may
// open beyond those kept, none when it may open no more than those (the scan then
// reads alone).
size_t AheadHandlesAllowed() {
    struct rlimit Limit;
    if (getrlimit(RLIMIT_NOFILE, &Limit) != 0 || Limit.rlim_cur == RLIM_INFINITY) return SIZE_MAX;
    return Limit.rlim_cur > kOtherHandles ? size_t((Limit.rlim_cur - kOtherHandles) / 2) : 0;
}

bool NoHandleFree(int Error) { return Error == EMFILE || Error == ENFILE; }

// Takes the lock, trying a little while before sleeping for it: it is held for a few
// microseconds at a time, far less than a thread takes to fall asleep and be woken.
void TakeLock(std::unique_lock<std::mutex>& Lk) {
    for (int I = 0; I < 256; ++I) {
        if (Lk.try_lock()) return;
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
    Lk.lock();
}

// An open directory, closed when the last of its subdirectories that may still need it
// to be opened (until the scan reaches it) lets go of it.
using THandle = TFileDescriptor;
}  // namespace


namespace {
// For a heap whose top is the directory the scan will reach first: depth first, each
// directory before those below it, these in their order.
bool ScanLater(const std::shared_ptr<TTreeReader::TDir>& A, const std::shared_ptr<TTreeReader::TDir>& B);
}  // namespace

struct TTreeReader::TDir {
    enum class TState : uint8_t { Pending, Reading, Ready };

    // Until the scan reaches this directory (or is done with it): opens it, and opens it
    // again should its reading ahead be undone.
    std::shared_ptr<THandle> Parent;
    std::shared_ptr<THandle> Own;  // the root, opened when the tree is
    std::string HostName;
    // Where the scan meets it: the positions among their parents' directories of this
    // directory and of those above it. Compared, they give the scan's order.
    std::vector<uint32_t> Order;
    dev_t Dev = 0;
    ino_t Ino = 0;
    size_t PathLength = 0;

    TState State = TState::Pending;
    bool Released = false;  // the scan is done with it: nothing more to read or keep
    bool Reached = false;   // the scan has asked for its records
    bool Ahead = false;     // counted among the directories read ahead
    bool Failed = false;
    bool NoMemory = false;
    int NoHandle = 0;  // EMFILE or ENFILE: no file descriptor could be had to open it
    TDirRecords Records;
    std::vector<std::pair<uint32_t, std::shared_ptr<TDir>>> Children;  // by entry index
};

namespace {
bool ScanLater(const std::shared_ptr<TTreeReader::TDir>& A, const std::shared_ptr<TTreeReader::TDir>& B) {
    return std::lexicographical_compare(B->Order.begin(), B->Order.end(), A->Order.begin(), A->Order.end());
}
}  // namespace

int DefaultScanWorkers() {
    if (const char* Env = std::getenv("BELTRIX_SCAN_THREADS")) {
        char* End = nullptr;
        const long N = std::strtol(Env, &End, 10);
        if (End != Env && *End == 0 && N >= 0 && N <= 64) return int(N);
    }
    cpu_set_t Set;
    CPU_ZERO(&Set);
    int Cores = sched_getaffinity(0, sizeof Set, &Set) == 0 ? CPU_COUNT(&Set) : 0;
    if (Cores <= 0) Cores = int(std::thread::hardware_concurrency());
    // The scanning thread reads too: a worker more than the cores left to it only takes
    // turns with the others, and beyond 8 they wait for one another's turn at the lock.
    return std::clamp(Cores - 1, 1, 8);
}

std::unique_ptr<TTreeReader> TTreeReader::Open(char Drive, const TTreeReaderLimits& Limits) {
    THostState& Host = THostState::Get();
    if (Host.KindOf(Drive) != TDriveKind::Directory) return nullptr;
    auto Root = std::make_shared<TDir>();
    Root->PathLength = 2;  // "C:"
    const int Fd = OpenBeneath(Host.Mapping(Drive)->HostPath, "", O_RDONLY | O_DIRECTORY);
    struct stat St;
    if (Fd >= 0 && fstat(Fd, &St) == 0) {
        Root->Own = std::make_shared<THandle>(Fd);
        Root->Dev = St.st_dev;
        Root->Ino = St.st_ino;
    } else {
        if (Fd < 0 && NoHandleFree(errno)) Root->NoHandle = errno;
        if (Fd >= 0) close(Fd);
        Root->State = TDir::TState::Ready;  // an unreadable root: no records
        Root->Failed = true;
    }
    return std::unique_ptr<TTreeReader>(new TTreeReader(std::move(Root), Limits));
}

TTreeReader::TTreeReader(std::shared_ptr<TDir> ARoot, const TTreeReaderLimits& ALimits)
    : Limits(ALimits), MaxAheadHandles(AheadHandlesAllowed()), RootDir(std::move(ARoot)) {
    // Room first: an allocation failing once workers run would leave them waiting for
    // an end that no destructor of a half-built tree announces.
    Threads.reserve(size_t(std::max(Limits.Workers, 0)));
    for (int I = 0; I < Limits.Workers; ++I) {
        try {
            Threads.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            break;  // fewer workers, then
        }
    }
}

TTreeReader::~TTreeReader() {
    {
        std::lock_guard Lk(Lock);
        Stopping = true;
    }
    WorkReady.notify_all();
    Threads.clear();  // joins
}

void TTreeReader::TWakes::Give() {
    // The number asked for, not Threads, which its destructor empties meanwhile.
    if (Workers >= size_t(std::max(Tree.Limits.Workers, 1)))
        Tree.WorkReady.notify_all();
    else
        for (size_t I = 0; I < Workers; ++I) Tree.WorkReady.notify_one();
    if (Scan) Tree.DirRead.notify_one();
    Workers = 0;
    Scan = false;
}

void TTreeReader::Work() {
    TDirReader Reader(Access, &Times);
    TWakes Wakes(*this);
    std::unique_lock Lk(Lock);
    const auto Ready = [&] { return Stopping || (!Stack.empty() && !AheadFull()); };
    while (true) {
        if (!Ready()) {
            Wakes.Give();  // before sleeping: the lock is let go only then
            WorkReady.wait(Lk, Ready);
        }
        if (Stopping) return;
        ReadNextDue(Lk, Reader, Wakes);
    }
}

void TTreeReader::ReadNextDue(std::unique_lock<std::mutex>& Lk, TDirReader& Reader, TWakes& Wakes) {
    std::pop_heap(Stack.begin(), Stack.end(), ScanLater);
    const std::shared_ptr<TDir> Dir = std::move(Stack.back());
    Stack.pop_back();
    if (Dir->State != TDir::TState::Pending || Dir->Released) return;
    Dir->State = TDir::TState::Reading;
    ++InFlight;
    Lk.unlock();
    Wakes.Give();
    const bool Read = ReadDir(*Dir, Reader);
    TakeLock(Lk);
    --InFlight;
    if (Starved && InFlight == 0) Wakes.Scan = true;  // the scan waits for room
    if (Read) {
        Publish(*Dir, Wakes);
    } else {
        Dir->State = TDir::TState::Pending;  // the scan reads it when it gets there
        if (Dir->Released) Dir->Parent.reset();
        if (ScanWaiting) Wakes.Scan = true;
    }
}

bool TTreeReader::ReadDir(TDir& Dir, TDirReader& Reader) {
    std::shared_ptr<THandle> Handle = std::move(Dir.Own);
    if (!Handle) {
        const int Fd = openat(Dir.Parent->Fd, Dir.HostName.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (Fd < 0 && NoHandleFree(errno)) return false;
        if (Fd < 0) {
            Dir.Failed = true;
            return true;
        }
        Handle = std::make_shared<THandle>(Fd);
        struct stat St;
        if (fstat(Fd, &St) != 0 || St.st_dev != Dir.Dev || St.st_ino != Dir.Ino) {
            Dir.Failed = true;  // not the directory that was listed
            return true;
        }
    }
    try {
        if (!Reader.Read(Handle->Fd, Dir.Dev, Dir.Records)) {
            Dir.Failed = true;
            return true;
        }
        const auto& Entries = Dir.Records.Entries;
        const size_t Count = std::min(Entries.size(), Limits.MaxEntries);
        for (size_t I = 0; I < Count; ++I) {
            const TDirRecord& R = Entries[I];
            if (!(R.Attr & faDirectory)) continue;
            const size_t PathLength = Dir.PathLength + 1 + R.Alias.Length;
            if (PathLength > Limits.MaxPathLength) continue;
            auto Child = std::make_shared<TDir>();
            Child->Parent = Handle;
            Child->HostName = Dir.Records.HostName(R);
            Child->Dev = R.Dev;
            Child->Ino = R.Ino;
            Child->PathLength = PathLength;
            Child->Order.reserve(Dir.Order.size() + 1);
            Child->Order = Dir.Order;
            Child->Order.push_back(uint32_t(Dir.Children.size()));
            Dir.Children.emplace_back(uint32_t(I), std::move(Child));
        }
    } catch (const std::bad_alloc&) {
        Dir.Records = TDirRecords{};
        Dir.Children.clear();
        Dir.Failed = true;
        Dir.NoMemory = true;
    }
    return true;
}

void TTreeReader::Publish(TDir& Dir, TWakes& Wakes) {
    Dir.State = TDir::TState::Ready;
    if (Dir.Released) {
        Dir.Parent.reset();
        Dir.Records = TDirRecords{};
        Dir.Children.clear();
        return;
    }
    if (!Dir.Reached) {
        Dir.Ahead = true;
        ++AheadDirs;
        AheadEntries += Dir.Records.Entries.size();
    }
    if (!Threads.empty() && !Dir.Children.empty()) {
        try {
            for (auto& C : Dir.Children) {
                Stack.push_back(C.second);
                std::push_heap(Stack.begin(), Stack.end(), ScanLater);
            }
        } catch (const std::bad_alloc&) {
            // Those left out are read by the scan itself when it gets there.
        }
        // Wake only as many workers as there is work for: every wake-up costs.
        Wakes.Workers += Dir.Children.size();
    }
    if (ScanWaiting) Wakes.Scan = true;
}

const TDirRecords* TTreeReader::Records(TDir* Dir) {
    TWakes Wakes(*this);              // given once the lock is let go
    std::shared_ptr<THandle> Parent;  // let go of once the lock is
    std::unique_lock Lk(Lock, std::defer_lock);
    TakeLock(Lk);
    int Attempts = 0;
    while (Dir->State != TDir::TState::Ready) {
        if (Dir->State == TDir::TState::Pending) {
            Dir->State = TDir::TState::Reading;
            Lk.unlock();
            const bool Read = ReadDir(*Dir, ScanReader);
            const int Error = errno;
            TakeLock(Lk);
            if (Read) {
                Publish(*Dir, Wakes);
            } else if (!MakeRoom(Lk, ++Attempts)) {
                Dir->State = TDir::TState::Ready;
                Dir->Failed = true;
                Dir->NoHandle = Error;
            } else {
                Dir->State = TDir::TState::Pending;  // and again
            }
        } else if (!Stack.empty() && !AheadFull()) {
            ReadNextDue(Lk, ScanReader, Wakes);  // a worker reads it: rather than wait, read the next due
        } else {
            Wakes.Give();
            ScanWaiting = true;
            DirRead.wait(Lk);
            ScanWaiting = false;
        }
    }
    if (Starved) {
        Starved = false;
        Wakes.Workers = SIZE_MAX;
    }
    Dir->Reached = true;
    Parent = std::move(Dir->Parent);
    if (Dir->Ahead) {
        const bool WasFull = AheadFull();
        NoLongerAhead(*Dir);
        if (WasFull && !AheadFull()) ++Wakes.Workers;
    }
    if (Dir->NoMemory) throw std::bad_alloc();
    if (Dir->NoHandle) throw std::system_error(Dir->NoHandle, std::generic_category());
    return Dir->Failed ? nullptr : &Dir->Records;
}

TTreeReader::TDir* TTreeReader::Child(TDir* Dir, size_t Index) {
    auto It = std::lower_bound(Dir->Children.begin(), Dir->Children.end(), Index,
                               [](const auto& C, size_t I) { return C.first < I; });
    return It != Dir->Children.end() && It->first == Index ? It->second.get() : nullptr;
}

void TTreeReader::Abandon(TDir& Dir) {
    Dir.Released = true;
    NoLongerAhead(Dir);
    if (Dir.State == TDir::TState::Reading) return;  // the reader lets it go when done
    Dir.Parent.reset();
    if (Dir.State == TDir::TState::Pending) return;
    for (auto& C : Dir.Children) Abandon(*C.second);
    Dir.Records = TDirRecords{};
    Dir.Children.clear();
}

void TTreeReader::Release(TDir* Dir) {
    TWakes Wakes(*this);
    std::unique_lock Lk(Lock, std::defer_lock);
    TakeLock(Lk);
    const bool WasFull = AheadFull();
    Abandon(*Dir);
    if (WasFull && !AheadFull()) Wakes.Workers = SIZE_MAX;
}

bool TTreeReader::MakeRoom(std::unique_lock<std::mutex>& Lk, int Attempt) {
    if (Attempt == 1) {
        // The reads ahead held what the scan needs: from now on they hold at most half.
        Starved = true;
        MaxAheadHandles = std::min(MaxAheadHandles, (AheadDirs + 2 * InFlight) / 2);
        ScanWaiting = true;
        DirRead.wait(Lk, [&] { return InFlight == 0; });
        ScanWaiting = false;
        return true;
    }
    return Attempt == 2 && Unread(*RootDir);
}

bool TTreeReader::Unread(TDir& Dir) {
    bool Any = false;
    for (const auto& C : Dir.Children) {
        TDir& Sub = *C.second;
        if (Sub.State != TDir::TState::Ready || Sub.Released) continue;
        if (Sub.Reached) {
            Any = Unread(Sub) || Any;
            continue;
        }
        if (Sub.Children.empty() || !Sub.Parent) continue;  // it holds no handle
        for (auto& G : Sub.Children) Abandon(*G.second);
        Sub.Children.clear();
        NoLongerAhead(Sub);
        Sub.Records = TDirRecords{};
        Sub.State = TDir::TState::Pending;
        Any = true;
        if (!Threads.empty()) {
            try {
                Stack.push_back(C.second);
                std::push_heap(Stack.begin(), Stack.end(), ScanLater);
            } catch (const std::bad_alloc&) {
                // The scan reads it itself when it gets there.
            }
        }
    }
    return Any;
}

void TTreeReader::NoLongerAhead(TDir& Dir) {
    if (!Dir.Ahead) return;
    Dir.Ahead = false;
    --AheadDirs;
    AheadEntries -= Dir.Records.Entries.size();
}

bool TTreeReader::AheadFull() const {
    const size_t Dirs = AheadDirs + InFlight;
    return Starved || Dirs >= kMaxAheadDirs || AheadEntries >= kMaxAheadEntries ||
           Dirs + InFlight + 2 > MaxAheadHandles;
}
