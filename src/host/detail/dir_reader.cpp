#include "host/detail/dir_reader.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <optional>

#include "host/detail/local_time.h"
#include "host/dos_types.h"

namespace {

constexpr size_t kBufferSize = 64 * 1024;

uint8_t HostAttr(const struct stat& St, std::string_view Name, const TWriteAccess& Access, bool ReadOnlyFs) {
    uint8_t Attr = 0;
    if (S_ISDIR(St.st_mode))
        Attr |= faDirectory;
    else
        Attr |= faArchive;
    if (S_ISCHR(St.st_mode) || S_ISBLK(St.st_mode) || S_ISFIFO(St.st_mode) || S_ISSOCK(St.st_mode)) Attr |= faSysFile;
    if (!Name.empty() && Name[0] == '.') Attr |= faHidden;
    if (ReadOnlyFs || (!S_ISLNK(St.st_mode) && !Access.Writable(St))) Attr |= faReadOnly;
    return Attr;
}

// The bits of a user.DOSATTRIB value ("0x22", as Samba and Wine write it first).
std::optional<uint8_t> ParseDosAttrib(const char* Buf, ssize_t N) {
    if (N < 3 || Buf[0] != '0' || (Buf[1] != 'x' && Buf[1] != 'X')) return std::nullopt;
    unsigned Value = 0;
    bool Any = false;
    for (ssize_t I = 2; I < N && I < 10; ++I) {
        const char C = Buf[I];
        int D;
        if (C >= '0' && C <= '9')
            D = C - '0';
        else if (C >= 'a' && C <= 'f')
            D = C - 'a' + 10;
        else if (C >= 'A' && C <= 'F')
            D = C - 'A' + 10;
        else
            break;
        Value = Value << 4 | unsigned(D);
        Any = true;
    }
    if (!Any) return std::nullopt;
    return uint8_t(Value & (faHidden | faSysFile | faArchive));
}

#ifndef SYS_getxattrat
#if defined(__x86_64__) || defined(__aarch64__) || defined(__riscv)
#define SYS_getxattrat 464
#endif
#endif

bool IsAbsent(int Error) { return Error == ENODATA; }
bool IsUnsupported(int Error) { return Error == ENOTSUP || Error == EOPNOTSUPP; }

// user.DOSATTRIB of an entry of an open directory, looked up relative to it (as the
// status is), so a deep tree does not cost a walk of the whole path per entry. Where
// that call is refused -- a kernel without it, or a filter that forbids it -- it is
// not asked again, and the attribute is read through the directory's handle in /proc,
// which names the same directory however the tree has changed. Any other failure of the
// relative call is tried the second way too, so an attribute is never lost to it.
ssize_t DosAttribAt(int DirFd, const char* Name, char* Buf, size_t Size) {
#ifdef SYS_getxattrat
    static std::atomic<bool> Available{true};
    if (Available.load(std::memory_order_relaxed)) {
        struct {
            uint64_t Value;
            uint32_t Size;
            uint32_t Flags;
        } Args{uint64_t(uintptr_t(Buf)), uint32_t(Size), 0};
        const long N = syscall(SYS_getxattrat, DirFd, Name, AT_SYMLINK_NOFOLLOW, "user.DOSATTRIB", &Args, sizeof Args);
        if (N >= 0 || IsAbsent(errno) || IsUnsupported(errno)) return ssize_t(N);
        if (errno == ENOSYS || errno == EINVAL || errno == EPERM) Available.store(false, std::memory_order_relaxed);
    }
#endif
    char Path[64 + NAME_MAX];
    std::snprintf(Path, sizeof Path, "/proc/self/fd/%d/%s", DirFd, Name);
    return lgetxattr(Path, "user.DOSATTRIB", Buf, Size);
}

}  // namespace

bool TDirReader::KeepsDosAttrib(dev_t Dev) const {
    return std::find(NoDosAttrib.begin(), NoDosAttrib.end(), Dev) == NoDosAttrib.end();
}

bool TDirReader::ReadOnlyFilesystem(int DirFd, dev_t Dev) {
    for (const auto& [Device, ReadOnly] : ReadOnlyDevices)
        if (Device == Dev) return ReadOnly;
    struct statvfs Vfs;
    const bool ReadOnly = fstatvfs(DirFd, &Vfs) == 0 && (Vfs.f_flag & ST_RDONLY);
    ReadOnlyDevices.emplace_back(Dev, ReadOnly);
    return ReadOnly;
}

uint32_t TDirReader::PackedTime(int64_t Seconds) {
    if (Seconds != LastSeconds) {
        LastSeconds = Seconds;
        LastTime = Times ? Times->PackedTime(Seconds) : PackHostTime(Seconds);
    }
    return LastTime;
}

bool TDirReader::Read(int DirFd, dev_t Dev, TDirRecords& Out) {
    Out.Clear();
    Unsorted.clear();
    std::vector<char>& Names = Out.Names;
    const bool ReadOnlyFs = ReadOnlyFilesystem(DirFd, Dev);
    bool Xattrs = KeepsDosAttrib(Dev);
    if (Buffer.empty()) Buffer.resize(kBufferSize);
    while (true) {
        const ssize_t Got = getdents64(DirFd, Buffer.data(), Buffer.size());
        if (Got == 0) break;
        if (Got < 0) {
            Out.Clear();
            return false;
        }
        for (ssize_t Pos = 0; Pos < Got;) {
            const auto* De = reinterpret_cast<const struct dirent64*>(Buffer.data() + Pos);
            Pos += De->d_reclen;
            const char* Name = De->d_name;
            if (Name[0] == '.' && (Name[1] == 0 || (Name[1] == '.' && Name[2] == 0))) continue;
            struct stat St;
            if (fstatat(DirFd, Name, &St, AT_SYMLINK_NOFOLLOW) != 0) continue;  // vanished
            const std::string_view HostName(Name);
            TDirRecord& R = Unsorted.emplace_back();
            R.NameOffset = uint32_t(Names.size());
            R.NameLength = uint16_t(HostName.size());
            Names.insert(Names.end(), HostName.begin(), HostName.end());
            R.Attr = HostAttr(St, HostName, Access, ReadOnlyFs);
            if (Xattrs && (S_ISREG(St.st_mode) || S_ISDIR(St.st_mode))) {  // links cannot carry user xattrs
                char Buf[256];
                const ssize_t N = DosAttribAt(DirFd, Name, Buf, sizeof Buf);
                if (N < 0 && IsUnsupported(errno)) {
                    Xattrs = false;
                    NoDosAttrib.push_back(Dev);
                } else if (auto X = ParseDosAttrib(Buf, N)) {
                    R.Attr = uint8_t((R.Attr & ~(faHidden | faSysFile | faArchive)) | *X);
                }
            }
            R.Time = PackedTime(St.st_mtim.tv_sec);
            R.Size = S_ISDIR(St.st_mode) ? 0 : uint64_t(St.st_size);
            R.Dev = St.st_dev;
            R.Ino = St.st_ino;
        }
    }
    const size_t Count = Unsorted.size();
    Order.resize(Count);
    for (size_t I = 0; I < Count; ++I) Order[I] = uint32_t(I);
    const auto NameOf = [&](uint32_t I) { return Out.HostName(Unsorted[I]); };
    std::sort(Order.begin(), Order.end(), [NameOf](uint32_t A, uint32_t B) { return NameOf(A) < NameOf(B); });
    Sorted.resize(Count);
    for (size_t I = 0; I < Count; ++I) Sorted[I] = NameOf(Order[I]);
    Aliases.resize(Count);
    Namer.Assign(Sorted, Aliases);
    Out.Entries.reserve(Count);
    for (size_t I = 0; I < Count; ++I) {
        if (Aliases[I].Length == 0) continue;  // no short name was free: left out
        TDirRecord& R = Out.Entries.emplace_back(Unsorted[Order[I]]);
        R.Alias = Aliases[I];
    }
    return true;
}
