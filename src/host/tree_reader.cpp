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

#include "host/dos_types.h"
#include "host/file_descriptor.h"
#include "host/detail/host_state.h"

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
    struct rlimit limit;
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return SIZE_MAX;
    return limit.rlim_cur > kOtherHandles ? size_t((limit.rlim_cur - kOtherHandles) / 2) : 0;
}

bool NoHandleFree(int Error) { return Error == EMFILE || Error == ENFILE; }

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
    if (const char* env = std::getenv("BELTRIX_SCAN_THREADS")) {
        char* end = nullptr;
        const long n = std::strtol(env, &end, 10);
        if (end != env && *end == 0 && n >= 0 && n <= 64) return int(n);
    }
    cpu_set_t set;
    CPU_ZERO(&set);
    int cores = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
    if (cores <= 0) cores = int(std::thread::hardware_concurrency());
    return std::clamp(cores, 1, 8);
}

std::unique_ptr<TTreeReader> TTreeReader::Open(char Drive, const TTreeReaderLimits& Limits) {
    THostState& host = THostState::Get();
    if (host.KindOf(Drive) != TDriveKind::Directory) return nullptr;
    auto root = std::make_shared<TDir>();
    root->PathLength = 2;  // "C:"
    const int fd = OpenBeneath(host.Mapping(Drive)->HostPath, "", O_RDONLY | O_DIRECTORY);
    struct stat st;
    if (fd >= 0 && fstat(fd, &st) == 0) {
        root->Own = std::make_shared<THandle>(fd);
        root->Dev = st.st_dev;
        root->Ino = st.st_ino;
    } else {
        if (fd < 0 && NoHandleFree(errno)) root->NoHandle = errno;
        if (fd >= 0) close(fd);
        root->State = TDir::TState::Ready;  // an unreadable root: no records
        root->Failed = true;
    }
    return std::unique_ptr<TTreeReader>(new TTreeReader(std::move(root), Limits));
}

TTreeReader::TTreeReader(std::shared_ptr<TDir> Root, const TTreeReaderLimits& Limits)
    : Limits_(Limits), MaxAheadHandles_(AheadHandlesAllowed()), Root_(std::move(Root)) {
    // Room first: an allocation failing once workers run would leave them waiting for
    // an end that no destructor of a half-built tree announces.
    Threads_.reserve(size_t(std::max(Limits_.Workers, 0)));
    for (int i = 0; i < Limits_.Workers; ++i) {
        try {
            Threads_.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            break;  // fewer workers, then
        }
    }
}

TTreeReader::~TTreeReader() {
    {
        std::lock_guard lk(Lock_);
        Stopping_ = true;
    }
    WorkReady_.notify_all();
    Threads_.clear();  // joins
}

void TTreeReader::Work() {
    TDirReader reader(Access_);
    std::unique_lock lk(Lock_);
    while (true) {
        WorkReady_.wait(lk, [&] { return Stopping_ || (!Stack_.empty() && !AheadFull()); });
        if (Stopping_) return;
        ReadNextDue(lk, reader);
    }
}

void TTreeReader::ReadNextDue(std::unique_lock<std::mutex>& Lk, TDirReader& Reader) {
    std::pop_heap(Stack_.begin(), Stack_.end(), ScanLater);
    const std::shared_ptr<TDir> dir = std::move(Stack_.back());
    Stack_.pop_back();
    if (dir->State != TDir::TState::Pending || dir->Released) return;
    dir->State = TDir::TState::Reading;
    ++InFlight_;
    Lk.unlock();
    const bool read = ReadDir(*dir, Reader);
    Lk.lock();
    --InFlight_;
    if (Starved_ && InFlight_ == 0) DirRead_.notify_one();  // the scan waits for room
    if (read) {
        Publish(*dir);
    } else {
        dir->State = TDir::TState::Pending;  // the scan reads it when it gets there
        if (dir->Released) dir->Parent.reset();
        if (ScanWaiting_) DirRead_.notify_one();
    }
}

bool TTreeReader::ReadDir(TDir& Dir, TDirReader& Reader) {
    std::shared_ptr<THandle> handle = std::move(Dir.Own);
    if (!handle) {
        const int fd = openat(Dir.Parent->Fd, Dir.HostName.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0 && NoHandleFree(errno)) return false;
        if (fd < 0) {
            Dir.Failed = true;
            return true;
        }
        handle = std::make_shared<THandle>(fd);
        struct stat st;
        if (fstat(fd, &st) != 0 || st.st_dev != Dir.Dev || st.st_ino != Dir.Ino) {
            Dir.Failed = true;  // not the directory that was listed
            return true;
        }
    }
    try {
        if (!Reader.Read(handle->Fd, Dir.Dev, Dir.Records)) {
            Dir.Failed = true;
            return true;
        }
        const auto& entries = Dir.Records.Entries;
        const size_t count = std::min(entries.size(), Limits_.MaxEntries);
        for (size_t i = 0; i < count; ++i) {
            const TDirRecord& r = entries[i];
            if (!(r.Attr & faDirectory)) continue;
            const size_t pathLength = Dir.PathLength + 1 + r.Alias.Length;
            if (pathLength > Limits_.MaxPathLength) continue;
            auto child = std::make_shared<TDir>();
            child->Parent = handle;
            child->HostName = Dir.Records.HostName(r);
            child->Dev = r.Dev;
            child->Ino = r.Ino;
            child->PathLength = pathLength;
            child->Order.reserve(Dir.Order.size() + 1);
            child->Order = Dir.Order;
            child->Order.push_back(uint32_t(Dir.Children.size()));
            Dir.Children.emplace_back(uint32_t(i), std::move(child));
        }
    } catch (const std::bad_alloc&) {
        Dir.Records = TDirRecords{};
        Dir.Children.clear();
        Dir.Failed = true;
        Dir.NoMemory = true;
    }
    return true;
}

void TTreeReader::Publish(TDir& Dir) {
    Dir.State = TDir::TState::Ready;
    if (Dir.Released) {
        Dir.Parent.reset();
        Dir.Records = TDirRecords{};
        Dir.Children.clear();
        return;
    }
    if (!Dir.Reached) {
        Dir.Ahead = true;
        ++AheadDirs_;
        AheadEntries_ += Dir.Records.Entries.size();
    }
    if (!Threads_.empty() && !Dir.Children.empty()) {
        try {
            for (auto& c : Dir.Children) {
                Stack_.push_back(c.second);
                std::push_heap(Stack_.begin(), Stack_.end(), ScanLater);
            }
        } catch (const std::bad_alloc&) {
            // Those left out are read by the scan itself when it gets there.
        }
        // Wake only as many workers as there is work for: every wake-up costs.
        if (Dir.Children.size() >= Threads_.size())
            WorkReady_.notify_all();
        else
            for (size_t i = 0; i < Dir.Children.size(); ++i) WorkReady_.notify_one();
    }
    if (ScanWaiting_) DirRead_.notify_one();
}

const TDirRecords* TTreeReader::Records(TDir* Dir) {
    std::shared_ptr<THandle> parent;  // let go of once the lock is
    std::unique_lock lk(Lock_);
    int attempts = 0;
    while (Dir->State != TDir::TState::Ready) {
        if (Dir->State == TDir::TState::Pending) {
            Dir->State = TDir::TState::Reading;
            lk.unlock();
            const bool read = ReadDir(*Dir, Reader_);
            const int error = errno;
            lk.lock();
            if (read) {
                Publish(*Dir);
            } else if (!MakeRoom(lk, ++attempts)) {
                Dir->State = TDir::TState::Ready;
                Dir->Failed = true;
                Dir->NoHandle = error;
            } else {
                Dir->State = TDir::TState::Pending;  // and again
            }
        } else if (!Stack_.empty() && !AheadFull()) {
            ReadNextDue(lk, Reader_);  // a worker reads it: rather than wait, read the next due
        } else {
            ScanWaiting_ = true;
            DirRead_.wait(lk);
            ScanWaiting_ = false;
        }
    }
    if (Starved_) {
        Starved_ = false;
        WorkReady_.notify_all();
    }
    Dir->Reached = true;
    parent = std::move(Dir->Parent);
    if (Dir->Ahead) {
        const bool wasFull = AheadFull();
        NoLongerAhead(*Dir);
        if (wasFull && !AheadFull()) WorkReady_.notify_one();
    }
    if (Dir->NoMemory) throw std::bad_alloc();
    if (Dir->NoHandle) throw std::system_error(Dir->NoHandle, std::generic_category());
    return Dir->Failed ? nullptr : &Dir->Records;
}

TTreeReader::TDir* TTreeReader::Child(TDir* Dir, size_t Index) {
    auto it = std::lower_bound(Dir->Children.begin(), Dir->Children.end(), Index,
                               [](const auto& c, size_t i) { return c.first < i; });
    return it != Dir->Children.end() && it->first == Index ? it->second.get() : nullptr;
}

void TTreeReader::Abandon(TDir& Dir) {
    Dir.Released = true;
    NoLongerAhead(Dir);
    if (Dir.State == TDir::TState::Reading) return;  // the reader lets it go when done
    Dir.Parent.reset();
    if (Dir.State == TDir::TState::Pending) return;
    for (auto& c : Dir.Children) Abandon(*c.second);
    Dir.Records = TDirRecords{};
    Dir.Children.clear();
}

void TTreeReader::Release(TDir* Dir) {
    std::lock_guard lk(Lock_);
    const bool wasFull = AheadFull();
    Abandon(*Dir);
    if (wasFull && !AheadFull()) WorkReady_.notify_all();
}

bool TTreeReader::MakeRoom(std::unique_lock<std::mutex>& Lk, int Attempt) {
    if (Attempt == 1) {
        // The reads ahead held what the scan needs: from now on they hold at most half.
        Starved_ = true;
        MaxAheadHandles_ = std::min(MaxAheadHandles_, (AheadDirs_ + 2 * InFlight_) / 2);
        ScanWaiting_ = true;
        DirRead_.wait(Lk, [&] { return InFlight_ == 0; });
        ScanWaiting_ = false;
        return true;
    }
    return Attempt == 2 && Unread(*Root_);
}

bool TTreeReader::Unread(TDir& Dir) {
    bool any = false;
    for (const auto& c : Dir.Children) {
        TDir& sub = *c.second;
        if (sub.State != TDir::TState::Ready || sub.Released) continue;
        if (sub.Reached) {
            any = Unread(sub) || any;
            continue;
        }
        if (sub.Children.empty() || !sub.Parent) continue;  // it holds no handle
        for (auto& g : sub.Children) Abandon(*g.second);
        sub.Children.clear();
        NoLongerAhead(sub);
        sub.Records = TDirRecords{};
        sub.State = TDir::TState::Pending;
        any = true;
        if (!Threads_.empty()) {
            try {
                Stack_.push_back(c.second);
                std::push_heap(Stack_.begin(), Stack_.end(), ScanLater);
            } catch (const std::bad_alloc&) {
                // The scan reads it itself when it gets there.
            }
        }
    }
    return any;
}

void TTreeReader::NoLongerAhead(TDir& Dir) {
    if (!Dir.Ahead) return;
    Dir.Ahead = false;
    --AheadDirs_;
    AheadEntries_ -= Dir.Records.Entries.size();
}

bool TTreeReader::AheadFull() const {
    const size_t dirs = AheadDirs_ + InFlight_;
    return Starved_ || dirs >= kMaxAheadDirs || AheadEntries_ >= kMaxAheadEntries ||
           dirs + InFlight_ + 2 > MaxAheadHandles_;
}
