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

#include "host/dos_types.h"

namespace {

constexpr size_t kBufferSize = 64 * 1024;

uint8_t HostAttr(const struct stat& st, std::string_view Name, const TWriteAccess& Access, bool ReadOnlyFs) {
    uint8_t attr = 0;
    if (S_ISDIR(st.st_mode))
        attr |= faDirectory;
    else
        attr |= faArchive;
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) attr |= faSysFile;
    if (!Name.empty() && Name[0] == '.') attr |= faHidden;
    if (ReadOnlyFs || (!S_ISLNK(st.st_mode) && !Access.Writable(st))) attr |= faReadOnly;
    return attr;
}

// The bits of a user.DOSATTRIB value ("0x22", as Samba and Wine write it first).
std::optional<uint8_t> ParseDosAttrib(const char* buf, ssize_t n) {
    if (n < 3 || buf[0] != '0' || (buf[1] != 'x' && buf[1] != 'X')) return std::nullopt;
    unsigned value = 0;
    bool any = false;
    for (ssize_t i = 2; i < n && i < 10; ++i) {
        const char c = buf[i];
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            break;
        value = value << 4 | unsigned(d);
        any = true;
    }
    if (!any) return std::nullopt;
    return uint8_t(value & (faHidden | faSysFile | faArchive));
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
    static std::atomic<bool> available{true};
    if (available.load(std::memory_order_relaxed)) {
        struct {
            uint64_t Value;
            uint32_t Size;
            uint32_t Flags;
        } args{uint64_t(uintptr_t(Buf)), uint32_t(Size), 0};
        const long n = syscall(SYS_getxattrat, DirFd, Name, AT_SYMLINK_NOFOLLOW, "user.DOSATTRIB", &args, sizeof args);
        if (n >= 0 || IsAbsent(errno) || IsUnsupported(errno)) return ssize_t(n);
        if (errno == ENOSYS || errno == EINVAL || errno == EPERM) available.store(false, std::memory_order_relaxed);
    }
#endif
    char path[64 + NAME_MAX];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d/%s", DirFd, Name);
    return lgetxattr(path, "user.DOSATTRIB", Buf, Size);
}

}  // namespace

bool TDirReader::KeepsDosAttrib(dev_t Dev) const {
    return std::find(NoDosAttrib_.begin(), NoDosAttrib_.end(), Dev) == NoDosAttrib_.end();
}

uint32_t TDirReader::PackedTime(int64_t Seconds) {
    if (Seconds != LastSeconds_) {
        LastSeconds_ = Seconds;
        LastTime_ = PackHostTime(Seconds);
    }
    return LastTime_;
}

bool TDirReader::Read(int DirFd, dev_t Dev, TDirRecords& Out) {
    Out.Clear();
    Unsorted_.clear();
    std::vector<char>& names = Out.Names;
    struct statvfs vfs;
    const bool readOnlyFs = fstatvfs(DirFd, &vfs) == 0 && (vfs.f_flag & ST_RDONLY);
    bool xattrs = KeepsDosAttrib(Dev);
    if (Buffer_.empty()) Buffer_.resize(kBufferSize);
    while (true) {
        const ssize_t got = getdents64(DirFd, Buffer_.data(), Buffer_.size());
        if (got == 0) break;
        if (got < 0) {
            Out.Clear();
            return false;
        }
        for (ssize_t pos = 0; pos < got;) {
            const auto* de = reinterpret_cast<const struct dirent64*>(Buffer_.data() + pos);
            pos += de->d_reclen;
            const char* name = de->d_name;
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
            struct stat st;
            if (fstatat(DirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;  // vanished
            const std::string_view hostName(name);
            TDirRecord& r = Unsorted_.emplace_back();
            r.NameOffset = uint32_t(names.size());
            r.NameLength = uint16_t(hostName.size());
            names.insert(names.end(), hostName.begin(), hostName.end());
            r.Attr = HostAttr(st, hostName, Access_, readOnlyFs);
            if (xattrs && (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))) {  // links cannot carry user xattrs
                char buf[256];
                const ssize_t n = DosAttribAt(DirFd, name, buf, sizeof buf);
                if (n < 0 && IsUnsupported(errno)) {
                    xattrs = false;
                    NoDosAttrib_.push_back(Dev);
                } else if (auto x = ParseDosAttrib(buf, n)) {
                    r.Attr = uint8_t((r.Attr & ~(faHidden | faSysFile | faArchive)) | *x);
                }
            }
            r.Time = PackedTime(st.st_mtim.tv_sec);
            r.Size = S_ISDIR(st.st_mode) ? 0 : uint64_t(st.st_size);
            r.Dev = st.st_dev;
            r.Ino = st.st_ino;
        }
    }
    const size_t count = Unsorted_.size();
    Order_.resize(count);
    for (size_t i = 0; i < count; ++i) Order_[i] = uint32_t(i);
    const auto nameOf = [&](uint32_t i) { return Out.HostName(Unsorted_[i]); };
    std::sort(Order_.begin(), Order_.end(), [&](uint32_t a, uint32_t b) { return nameOf(a) < nameOf(b); });
    Sorted_.resize(count);
    for (size_t i = 0; i < count; ++i) Sorted_[i] = nameOf(Order_[i]);
    Aliases_.resize(count);
    Namer_.Assign(Sorted_, Aliases_);
    Out.Entries.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        if (Aliases_[i].Length == 0) continue;  // no short name was free: left out
        TDirRecord& r = Out.Entries.emplace_back(Unsorted_[Order_[i]]);
        r.Alias = Aliases_[i];
    }
    return true;
}
