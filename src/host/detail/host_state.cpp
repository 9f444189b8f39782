#include "host/detail/host_state.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include "host/code_page.h"
#include "host/critical_error.h"
#include "host/dos_names.h"
#include "host/dos_types.h"
#include "host/fat_image.h"
#include "host/file_descriptor.h"

namespace {
// Listings kept for path resolution; beyond this many entries the cache starts afresh.
constexpr size_t kMaxCachedEntries = 2'000'000;

std::string DriveKey(char Drive, const std::string& Rel) { return std::string(1, Drive) + ":" + Rel; }


int OpenBeneathByComponents(int RootFd, std::string_view Rel, int Flags, mode_t Mode) {
    int dir = dup(RootFd);
    if (dir < 0) return -1;
    size_t pos = 0;
    while (true) {
        const size_t slash = Rel.find('/', pos);
        const std::string part(Rel.substr(pos, slash == std::string_view::npos ? std::string_view::npos : slash - pos));
        if (part == ".." || part == ".") {
            close(dir);
            errno = EXDEV;
            return -1;
        }
        if (slash == std::string_view::npos) {
            const int fd = openat(dir, part.c_str(), Flags | O_NOFOLLOW, Mode);
            const int saved = errno;
            close(dir);
            errno = saved;
            return fd;
        }
        const int next = openat(dir, part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const int saved = errno;
        close(dir);
        if (next < 0) {
            errno = saved;
            return -1;
        }
        dir = next;
        pos = slash + 1;
    }
}
}  // namespace

std::string JoinHostPath(const std::string& Root, const std::string& Rel) {
    if (Rel.empty()) return Root;
    if (!Root.empty() && Root.back() == '/') return Root + Rel;
    return Root + "/" + Rel;
}

int OpenBeneath(const std::string& Root, std::string_view Rel, int Flags, mode_t Mode) {
    Flags |= O_CLOEXEC;
    // The root itself is the path the user gave the drive: a link there is followed,
    // as it is when the root is opened to look beneath it.
    if (Rel.empty()) return open(Root.c_str(), Flags & ~O_NOFOLLOW, Mode);
    const int rootFd = open(Root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (rootFd < 0) return -1;
    const std::string rel(Rel);
    struct open_how how {};
    how.flags = uint64_t(Flags);
    how.mode = (Flags & (O_CREAT | O_TMPFILE)) ? Mode : 0;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    int fd = int(syscall(SYS_openat2, rootFd, rel.c_str(), &how, sizeof how));
    if (fd < 0 && (errno == ENOSYS || errno == EPERM)) fd = OpenBeneathByComponents(rootFd, rel, Flags, Mode);
    const int saved = errno;
    close(rootFd);
    errno = saved;
    return fd;
}

namespace {
// The upper case, in code page 437, of a host name, as a path component may give it.
void UpperHostKey(std::string_view HostName, std::string& Out) {
    if (std::all_of(HostName.begin(), HostName.end(), [](char c) { return uint8_t(c) < 0x80; })) {
        Out.assign(HostName);
        for (auto& c : Out)
            if (c >= 'a' && c <= 'z') c = char(c - 0x20);
        return;
    }
    Out = DosUpcase(Utf8ToCp437Lossy(HostName));
}

}  // namespace


void TDirListing::MakeIndex() const {
    const auto named = [](const TDirEntry& e) { return !(e.Attr & faVolumeID) && e.Name != "." && e.Name != ".."; };
    std::vector<uint32_t> otherOf;
    std::string key;
    for (size_t i = 0; i < Entries.size(); ++i) {
        const TDirEntry& e = Entries[i];
        if (!named(e) || e.HostName.empty()) continue;
        UpperHostKey(e.HostName, key);
        if (key == e.Name) continue;
        OtherKeys_.push_back(key);
        otherOf.push_back(uint32_t(i));
    }
    Index_.reserve(Entries.size() + otherOf.size());
    for (size_t i = 0; i < Entries.size(); ++i)
        if (named(Entries[i])) Index_.push_back({Entries[i].Name, uint32_t(i)});
    for (size_t k = 0; k < otherOf.size(); ++k) Index_.push_back({OtherKeys_[k], otherOf[k]});
    // Stable, so of equal keys the entry's own name, then the earliest entry, comes first.
    std::stable_sort(Index_.begin(), Index_.end(), [](const TNameKey& a, const TNameKey& b) { return a.Key < b.Key; });
    Indexed_ = true;
}

const TDirEntry* TDirListing::Find(std::string_view UpperName) const {
    if (!Indexed_) MakeIndex();
    auto it = std::lower_bound(Index_.begin(), Index_.end(), UpperName,
                               [](const TNameKey& k, std::string_view name) { return k.Key < name; });
    return it == Index_.end() || it->Key != UpperName ? nullptr : &Entries[it->Entry];
}

THostState& THostState::Get() {
    static THostState state;
    return state;
}

THostState::THostState() {
    const char* env = getenv("BELTRIX_DRIVES");
    SetTable(env ? ParseDriveTable(env) : DefaultDriveTable());
}

void THostState::SetTable(std::vector<TDriveMapping> Table) {
    std::sort(Table.begin(), Table.end(), [](auto& a, auto& b) { return a.Letter < b.Letter; });
    Table_ = std::move(Table);
    DirCache_.clear();
    CachedEntries_ = 0;
    for (auto& slot : Images_) slot = TImageSlot{};
    for (auto& dir : CurDir) dir.clear();
    CurrentDrive = 0;
    // The working directory inside the drive that holds it, the deepest root winning.
    std::error_code ec;
    const auto cwd = std::filesystem::current_path(ec);
    if (!ec) {
        if (auto ref = HostToDosRef(cwd.string())) {
            CurrentDrive = ref->Drive;
            CurDir[size_t(ref->Drive - 'A')] = ref->Components;
        }
    }
    if (CurrentDrive == 0 && !Table_.empty()) {
        // The first hard-disk letter; a floppy only when there is nothing else.
        auto it = std::find_if(Table_.begin(), Table_.end(), [](auto& m) { return m.Letter >= 'C'; });
        CurrentDrive = it != Table_.end() ? it->Letter : Table_.front().Letter;
    }
}

const TDriveMapping* THostState::Mapping(char Letter) const {
    for (auto& m : Table_)
        if (m.Letter == Letter) return &m;
    return nullptr;
}

TDriveKind THostState::KindOf(char Letter) const {
    const TDriveMapping* m = Mapping(Letter);
    if (!m) return TDriveKind::Missing;
    struct stat st;
    if (stat(m->HostPath.c_str(), &st) != 0) return TDriveKind::Missing;
    if (S_ISDIR(st.st_mode)) return TDriveKind::Directory;
    if (S_ISREG(st.st_mode) || S_ISBLK(st.st_mode)) return TDriveKind::Image;
    return TDriveKind::Missing;
}

std::optional<TDosPathRef> THostState::Parse(std::string_view Path) const {
    TDosPathRef ref;
    std::string_view rest = Path;
    if (rest.size() >= 2 && rest[1] == ':') {
        const char l = char(DosUpcase(uint8_t(rest[0])));
        if (l < 'A' || l > 'Z') return std::nullopt;
        ref.Drive = l;
        rest.remove_prefix(2);
    } else {
        ref.Drive = CurrentDrive;
    }
    if (ref.Drive < 'A' || ref.Drive > 'Z') return std::nullopt;
    if (!rest.empty() && (rest[0] == '\\' || rest[0] == '/'))
        rest.remove_prefix(1);
    else
        ref.Components = CurDir[size_t(ref.Drive - 'A')];
    size_t pos = 0;
    while (pos <= rest.size()) {
        size_t end = rest.find_first_of("\\/", pos);
        if (end == std::string_view::npos) end = rest.size();
        const std::string_view part = rest.substr(pos, end - pos);
        if (part.empty() || part == ".") {
        } else if (part == "..") {
            if (!ref.Components.empty()) ref.Components.pop_back();
        } else {
            ref.Components.push_back(DosUpcase(part));
        }
        pos = end + 1;
    }
    return ref;
}

void THostState::Remember(const std::string& Key, std::shared_ptr<const TDirListing> Listing) {
    if (CachedEntries_ + Listing->Entries.size() > kMaxCachedEntries) {
        DirCache_.clear();
        CachedEntries_ = 0;
    }
    auto [it, inserted] = DirCache_.try_emplace(Key);
    if (!inserted) CachedEntries_ -= it->second->Entries.size();
    CachedEntries_ += Listing->Entries.size();
    it->second = std::move(Listing);
}

std::shared_ptr<const TDirListing> THostState::ListHostDir(char Drive, const std::string& Rel, bool IsRoot) {
    const TDriveMapping* m = Mapping(Drive);
    if (!m) return nullptr;
    const TFileDescriptor dir(OpenBeneath(m->HostPath, Rel, O_RDONLY | O_DIRECTORY | O_NOFOLLOW));
    if (dir.Fd < 0) return nullptr;
    struct stat dirSt;
    if (fstat(dir.Fd, &dirSt) != 0) return nullptr;
    auto listing = std::make_shared<TDirListing>();
    listing->IsRoot = IsRoot;
    std::vector<TDirEntry>& entries = listing->Entries;
    if (!IsRoot) {
        struct stat parentSt;
        if (fstatat(dir.Fd, "..", &parentSt, 0) != 0) parentSt = dirSt;
        entries.push_back({".", {}, faDirectory, PackHostTime(dirSt.st_mtim.tv_sec), 0, 0});
        entries.push_back({"..", {}, faDirectory, PackHostTime(parentSt.st_mtim.tv_sec), 0, 0});
    }
    Reader_.ForgetFilesystems();
    if (!Reader_.Read(dir.Fd, dirSt.st_dev, Records_)) return nullptr;
    entries.reserve(entries.size() + Records_.Entries.size());
    for (const TDirRecord& r : Records_.Entries) {
        TDirEntry& e = entries.emplace_back();
        e.Name = r.Alias.View();
        e.HostName = Records_.HostName(r);
        e.Attr = r.Attr;
        e.Time = r.Time;
        e.Size = r.Size;
    }
    std::shared_ptr<const TDirListing> result = std::move(listing);
    Remember(DriveKey(Drive, Rel), result);
    return result;
}

std::shared_ptr<const TDirListing> THostState::CachedHostDir(char Drive, const std::string& Rel, bool IsRoot) {
    auto it = DirCache_.find(DriveKey(Drive, Rel));
    if (it != DirCache_.end()) return it->second;
    return ListHostDir(Drive, Rel, IsRoot);
}

std::optional<std::string> THostState::ResolveHostDir(char Drive, const std::vector<std::string>& Components,
                                                      bool Fresh, std::vector<std::string>* Aliases) {
    std::string rel;
    if (Aliases) Aliases->clear();
    if (Components.empty()) return rel;
    auto listing = Fresh ? ListHostDir(Drive, rel, true) : CachedHostDir(Drive, rel, true);
    for (const auto& comp : Components) {
        if (!listing) return std::nullopt;
        const TDirEntry* e = listing->Find(comp);
        if (!e && !Fresh) {  // the directory may have changed since it was read
            listing = ListHostDir(Drive, rel, rel.empty());
            if (!listing) return std::nullopt;
            e = listing->Find(comp);
        }
        if (!e || !(e->Attr & faDirectory) || e->HostName.empty()) return std::nullopt;
        rel = rel.empty() ? e->HostName : rel + "/" + e->HostName;
        if (Aliases) Aliases->push_back(e->Name);
        if (&comp != &Components.back())
            listing = Fresh ? ListHostDir(Drive, rel, false) : CachedHostDir(Drive, rel, false);
    }
    return rel;
}

std::optional<TDosPathRef> THostState::HostToDosRef(std::string_view HostPath) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path target = fs::weakly_canonical(fs::absolute(fs::path(HostPath), ec), ec);
    if (ec) return std::nullopt;
    const TDriveMapping* best = nullptr;
    fs::path bestRel;
    size_t bestDepth = 0;
    for (auto& m : Table_) {
        if (KindOf(m.Letter) != TDriveKind::Directory) continue;
        const fs::path root = fs::weakly_canonical(fs::path(m.HostPath), ec);
        if (ec) continue;
        const fs::path rel = target.lexically_relative(root);
        if (rel.empty() || *rel.begin() == "..") continue;
        const size_t depth = size_t(std::distance(root.begin(), root.end()));
        if (!best || depth > bestDepth) {
            best = &m;
            bestRel = rel;
            bestDepth = depth;
        }
    }
    if (!best) return std::nullopt;
    TDosPathRef ref;
    ref.Drive = best->Letter;
    std::string rel;
    auto listing = CachedHostDir(ref.Drive, rel, true);
    for (const auto& part : bestRel) {
        const std::string name = part.string();
        if (name == "." || name.empty()) continue;
        const TDirEntry* found = nullptr;
        for (int attempt = 0; attempt < 2 && !found; ++attempt) {
            if (!listing) return std::nullopt;
            for (auto& e : listing->Entries)
                if (e.HostName == name) {
                    found = &e;
                    break;
                }
            if (!found && attempt == 0) listing = ListHostDir(ref.Drive, rel, rel.empty());
        }
        if (!found) return std::nullopt;
        ref.Components.push_back(found->Name);
        rel = rel.empty() ? name : rel + "/" + name;
        listing = (found->Attr & faDirectory) ? CachedHostDir(ref.Drive, rel, false) : nullptr;
    }
    return ref;
}

TFatImage* THostState::Image(char Drive, bool Revalidate) {
    const TDriveMapping* m = Mapping(Drive);
    if (!m) return nullptr;
    TImageSlot& slot = Images_[size_t(Drive - 'A')];
    struct stat st;
    if (stat(m->HostPath.c_str(), &st) != 0) {
        slot = TImageSlot{};
        return nullptr;
    }
    const bool changed = !slot.Image || slot.Dev != st.st_dev || slot.Ino != st.st_ino ||
                         slot.MTime != st.st_mtim.tv_sec * 1'000'000'000LL + st.st_mtim.tv_nsec ||
                         slot.Size != st.st_size || (Revalidate && S_ISBLK(st.st_mode));
    if (changed) {
        const bool probeFailed = slot.ProbeReadError && slot.Dev == st.st_dev && slot.Ino == st.st_ino;
        slot = TImageSlot{};
        if (probeFailed && ReportCriticalError(Drive) != TCriticalAction::Retry) return nullptr;
        auto source = OpenFileSource(m->HostPath, Drive);
        if (!source) return nullptr;
        slot.Image = TFatImage::Open(std::move(source));
        slot.Dev = st.st_dev;
        slot.Ino = st.st_ino;
        slot.MTime = st.st_mtim.tv_sec * 1'000'000'000LL + st.st_mtim.tv_nsec;
        slot.Size = st.st_size;
    }
    return slot.Image.get();
}

void THostState::NoteProbeReadError(char Drive, const struct stat& St) {
    TImageSlot& slot = Images_[size_t(Drive - 'A')];
    if (slot.Image) return;
    slot.ProbeReadError = true;
    slot.Dev = St.st_dev;
    slot.Ino = St.st_ino;
}

std::shared_ptr<const TDirListing> THostState::ListImageDir(char Drive, const std::vector<std::string>& Components) {
    TFatImage* image = Image(Drive, Components.empty());
    if (!image) return nullptr;
    // Found from the root: a path of a scan is never searched (host/image_tree.h), and
    // a few directories along one path cost little.
    const auto cluster = image->FindDirectory(Components);
    if (!cluster) return nullptr;
    auto entries = image->ReadDirectory(*cluster);
    if (!entries) return nullptr;
    auto listing = std::make_shared<TDirListing>();
    listing->IsRoot = Components.empty();
    for (auto& fe : *entries) {
        TDirEntry e;
        e.Name = (fe.Attr & faVolumeID) ? LabelAsEntryName(fe.Name) : fe.Name;
        e.Attr = fe.Attr;
        e.Time = fe.Time;
        e.Size = fe.Size;
        e.HostName = std::move(fe.LongName);
        e.FirstCluster = fe.FirstCluster;
        listing->Entries.push_back(std::move(e));
    }
    return listing;
}
