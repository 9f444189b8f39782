/*
 * Maps DOS drive letters and paths to host directories and FAT images. Parse turns a DOS path into
 * a drive and upper-case components, ResolveHostDir walks these through directory listings to a
 * path below the drive's root, and HostToDosRef goes the other way. Host listings are read through
 * OpenBeneath and kept in DirCache, so a name that is not found there is looked up once more in a
 * fresh listing before it counts as missing. Image drives have one slot per letter, reopened when
 * the file behind it changes. SetTable drops all of this state together, since it depends on the
 * mappings.
 */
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

// The path "a/b" on drive C has the key "C:a/b", and the root of the drive has "C:".
std::string DriveKey(char Drive, const std::string& Rel) { return std::string(1, Drive) + ":" + Rel; }


// Does the work of openat2 one component at a time: each directory is opened relative to the one
// before with O_NOFOLLOW, so a link is not followed at any level. It works on a duplicate because
// every step closes the handle it came from, while RootFd stays the caller's to close.
int OpenBeneathByComponents(int RootFd, std::string_view Rel, int Flags, mode_t Mode) {
    int Dir = dup(RootFd);
    if (Dir < 0) return -1;
    size_t Pos = 0;
    while (true) {
        const size_t Slash = Rel.find('/', Pos);
        const std::string Part(Rel.substr(Pos, Slash == std::string_view::npos ? std::string_view::npos : Slash - Pos));
        // openat2 reports a path that leaves its root with EXDEV as well, so callers see the same
        // error either way; here "." is refused too.
        if (Part == ".." || Part == ".") {
            close(Dir);
            errno = EXDEV;
            return -1;
        }
        if (Slash == std::string_view::npos) {
            const int Fd = openat(Dir, Part.c_str(), Flags | O_NOFOLLOW, Mode);
            // close may overwrite errno, and the caller needs the error of the open.
            const int Saved = errno;
            close(Dir);
            errno = Saved;
            return Fd;
        }
        // O_PATH is enough to look up the next part and needs no read permission on the directory
        // itself.
        const int Next = openat(Dir, Part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const int Saved = errno;
        close(Dir);
        if (Next < 0) {
            errno = Saved;
            return -1;
        }
        Dir = Next;
        Pos = Slash + 1;
    }
}
}  // namespace

std::string JoinHostPath(const std::string& Root, const std::string& Rel) {
    if (Rel.empty()) return Root;
    if (!Root.empty() && Root.back() == '/') return Root + Rel;
    return Root + "/" + Rel;
}

// Opens Rel below Root without following links in Rel. The caller owns the descriptor; on failure
// the result is -1 with errno telling why.
int OpenBeneath(const std::string& Root, std::string_view Rel, int Flags, mode_t Mode) {
    Flags |= O_CLOEXEC;
    // The root itself is the path the user gave the drive: a link there is followed,
    // as it is when the root is opened to look beneath it.
    if (Rel.empty()) return open(Root.c_str(), Flags & ~O_NOFOLLOW, Mode);
    const int RootFd = open(Root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (RootFd < 0) return -1;
    const std::string RelText(Rel);
    struct open_how How {};
    How.flags = uint64_t(Flags);
    How.mode = (Flags & (O_CREAT | O_TMPFILE)) ? Mode : 0;
    How.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    int Fd = int(syscall(SYS_openat2, RootFd, RelText.c_str(), &How, sizeof How));
    // ENOSYS comes from a kernel without openat2, EPERM possibly from a system call filter. Any
    // other error is the answer to the open itself and is handed on.
    if (Fd < 0 && (errno == ENOSYS || errno == EPERM)) Fd = OpenBeneathByComponents(RootFd, RelText, Flags, Mode);
    const int Saved = errno;
    close(RootFd);
    errno = Saved;
    return Fd;
}

namespace {
// The upper case, in code page 437, of a host name, as a path component may give it.
void UpperHostKey(std::string_view HostName, std::string& Out) {
    // ASCII bytes are the same in UTF-8 and code page 437, so such names need no conversion.
    if (std::all_of(HostName.begin(), HostName.end(), [](char C) { return uint8_t(C) < 0x80; })) {
        Out.assign(HostName);
        for (auto& C : Out)
            if (C >= 'a' && C <= 'z') C = char(C - 0x20);
        return;
    }
    // Characters outside the code page become "?", so different host names can end up with the
    // same key.
    Out = DosUpcase(Utf8ToCp437Lossy(HostName));
}

}  // namespace


// Builds the sorted keys that Find searches: each entry under its short name and, where that
// differs, under its host name in upper case. An entry LONGNA~1.TXT with host name "Long name.txt"
// is thus also found as "LONG NAME.TXT". Volume labels, "." and ".." get no key, so Find never
// returns them. Entries must not change afterwards, as the keys refer to them by position.
void TDirListing::MakeIndex() const {
    const auto Named = [](const TDirEntry& E) { return !(E.Attr & faVolumeID) && E.Name != "." && E.Name != ".."; };
    std::vector<uint32_t> OtherOf;
    std::string Key;
    for (size_t I = 0; I < Entries.size(); ++I) {
        const TDirEntry& E = Entries[I];
        if (!Named(E) || E.HostName.empty()) continue;
        UpperHostKey(E.HostName, Key);
        if (Key == E.Name) continue;
        OtherKeys.push_back(Key);
        OtherOf.push_back(uint32_t(I));
    }
    Index.reserve(Entries.size() + OtherOf.size());
    for (size_t I = 0; I < Entries.size(); ++I)
        if (Named(Entries[I])) Index.push_back({Entries[I].Name, uint32_t(I)});
    for (size_t K = 0; K < OtherOf.size(); ++K) Index.push_back({OtherKeys[K], OtherOf[K]});
    // Stable, so of equal keys the entry's own name, then the earliest entry, comes first.
    std::stable_sort(Index.begin(), Index.end(), [](const TNameKey& A, const TNameKey& B) { return A.Key < B.Key; });
    Indexed = true;
}

// Takes a name already in upper case, as Parse gives it. The index is made at the first search, so
// a listing that is only read through does not pay for it. The result points into Entries and
// lives no longer than the listing.
const TDirEntry* TDirListing::Find(std::string_view UpperName) const {
    if (!Indexed) MakeIndex();
    auto It = std::lower_bound(Index.begin(), Index.end(), UpperName,
                               [](const TNameKey& K, std::string_view Name) { return K.Key < Name; });
    return It == Index.end() || It->Key != UpperName ? nullptr : &Entries[It->Entry];
}

THostState& THostState::Get() {
    static THostState State;
    return State;
}

// The environment is read once, when Get is first called; later changes to the variable have no
// effect.
THostState::THostState() {
    const char* Env = getenv("BELTRIX_DRIVES");
    SetTable(Env ? ParseDriveTable(Env) : DefaultDriveTable());
}

// Replaces all drives and forgets what was derived from the old ones: listings, open images and
// current directories. Image pointers handed out earlier are no longer valid after this.
void THostState::SetTable(std::vector<TDriveMapping> Table) {
    std::sort(Table.begin(), Table.end(), [](auto& A, auto& B) { return A.Letter < B.Letter; });
    Mappings = std::move(Table);
    DirCache.clear();
    CachedEntries = 0;
    for (auto& Slot : Images) Slot = TImageSlot{};
    for (auto& Dir : CurDir) Dir.clear();
    CurrentDrive = 0;
    // The working directory inside the drive that holds it, the deepest root winning.
    std::error_code Ec;
    const auto Cwd = std::filesystem::current_path(Ec);
    if (!Ec) {
        // HostToDosRef reads Mappings and fills DirCache, so it may run only after both have been
        // set anew.
        if (auto Ref = HostToDosRef(Cwd.string())) {
            CurrentDrive = Ref->Drive;
            CurDir[size_t(Ref->Drive - 'A')] = Ref->Components;
        }
    }
    // With drives A and D and a working directory outside both, D is chosen. With an empty table
    // CurrentDrive stays 0, and Parse then refuses paths without a drive letter.
    if (CurrentDrive == 0 && !Mappings.empty()) {
        // The first hard-disk letter; a floppy only when there is nothing else.
        auto It = std::find_if(Mappings.begin(), Mappings.end(), [](auto& M) { return M.Letter >= 'C'; });
        CurrentDrive = It != Mappings.end() ? It->Letter : Mappings.front().Letter;
    }
}

const TDriveMapping* THostState::Mapping(char Letter) const {
    for (auto& M : Mappings)
        if (M.Letter == Letter) return &M;
    return nullptr;
}

// Asks the host at each call, so a path that has disappeared turns its drive into Missing. stat
// follows links, so a link to an image counts as an image.
TDriveKind THostState::KindOf(char Letter) const {
    const TDriveMapping* M = Mapping(Letter);
    if (!M) return TDriveKind::Missing;
    struct stat St;
    if (stat(M->HostPath.c_str(), &St) != 0) return TDriveKind::Missing;
    if (S_ISDIR(St.st_mode)) return TDriveKind::Directory;
    if (S_ISREG(St.st_mode) || S_ISBLK(St.st_mode)) return TDriveKind::Image;
    return TDriveKind::Missing;
}

// Works on the text alone and does not check that the drive or the path exists. With C:\A\B as
// current directory, "..\x.txt" gives drive C with the components A and X.TXT; "D:" alone gives
// the current directory of D.
std::optional<TDosPathRef> THostState::Parse(std::string_view Path) const {
    TDosPathRef Ref;
    std::string_view Rest = Path;
    if (Rest.size() >= 2 && Rest[1] == ':') {
        const char L = char(DosUpcase(uint8_t(Rest[0])));
        if (L < 'A' || L > 'Z') return std::nullopt;
        Ref.Drive = L;
        Rest.remove_prefix(2);
    } else {
        Ref.Drive = CurrentDrive;
    }
    // Also catches a CurrentDrive of 0, which would index CurDir out of range below.
    if (Ref.Drive < 'A' || Ref.Drive > 'Z') return std::nullopt;
    if (!Rest.empty() && (Rest[0] == '\\' || Rest[0] == '/'))
        Rest.remove_prefix(1);
    else
        Ref.Components = CurDir[size_t(Ref.Drive - 'A')];
    size_t Pos = 0;
    while (Pos <= Rest.size()) {
        size_t End = Rest.find_first_of("\\/", Pos);
        if (End == std::string_view::npos) End = Rest.size();
        const std::string_view Part = Rest.substr(Pos, End - Pos);
        if (Part.empty() || Part == ".") {
        } else if (Part == "..") {
            // At the root ".." has nothing to remove and is ignored.
            if (!Ref.Components.empty()) Ref.Components.pop_back();
        } else {
            Ref.Components.push_back(DosUpcase(Part));
        }
        // When no separator is left, End is the size of Rest, so Pos passes it and the loop ends.
        // A trailing separator gives one more, empty part, which is skipped.
        Pos = End + 1;
    }
    return Ref;
}

// Stores a listing, replacing an older one of the same directory. Clearing the cache does not harm
// listings in use, since their holders share ownership.
void THostState::Remember(const std::string& Key, std::shared_ptr<const TDirListing> Listing) {
    if (CachedEntries + Listing->Entries.size() > kMaxCachedEntries) {
        DirCache.clear();
        CachedEntries = 0;
    }
    auto [it, inserted] = DirCache.try_emplace(Key);
    // The replaced listing is still in the slot here, so its entries must be taken off the count
    // before the new one is stored.
    if (!inserted) CachedEntries -= it->second->Entries.size();
    CachedEntries += Listing->Entries.size();
    it->second = std::move(Listing);
}

// Reads the directory from the host even when it is cached, and puts the result in the cache.
// Gives null for an unmapped drive, a directory that cannot be opened or one that cannot be read
// to its end; a failure leaves an older cached listing in place.
std::shared_ptr<const TDirListing> THostState::ListHostDir(char Drive, const std::string& Rel, bool IsRoot) {
    const TDriveMapping* M = Mapping(Drive);
    if (!M) return nullptr;
    const TFileDescriptor Dir(OpenBeneath(M->HostPath, Rel, O_RDONLY | O_DIRECTORY | O_NOFOLLOW));
    if (Dir.Fd < 0) return nullptr;
    struct stat DirSt;
    if (fstat(Dir.Fd, &DirSt) != 0) return nullptr;
    auto Listing = std::make_shared<TDirListing>();
    Listing->IsRoot = IsRoot;
    std::vector<TDirEntry>& Entries = Listing->Entries;
    // The reader skips "." and "..", so they are made here. They carry no host name, and a root
    // has neither of them.
    if (!IsRoot) {
        struct stat ParentSt;
        // When the parent's status cannot be had, ".." shows the time of the directory itself.
        if (fstatat(Dir.Fd, "..", &ParentSt, 0) != 0) ParentSt = DirSt;
        Entries.push_back({".", {}, faDirectory, PackHostTime(DirSt.st_mtim.tv_sec), 0, 0});
        Entries.push_back({"..", {}, faDirectory, PackHostTime(ParentSt.st_mtim.tv_sec), 0, 0});
    }
    ScanReader.ForgetFilesystems();
    if (!ScanReader.Read(Dir.Fd, DirSt.st_dev, Records)) return nullptr;
    Entries.reserve(Entries.size() + Records.Entries.size());
    // The host names are copied because Records is overwritten by the next directory read.
    for (const TDirRecord& R : Records.Entries) {
        TDirEntry& E = Entries.emplace_back();
        E.Name = R.Alias.View();
        E.HostName = Records.HostName(R);
        E.Attr = R.Attr;
        E.Time = R.Time;
        E.Size = R.Size;
    }
    std::shared_ptr<const TDirListing> Result = std::move(Listing);
    Remember(DriveKey(Drive, Rel), Result);
    return Result;
}

// The listing may be older than the directory; callers that miss a name in it read again with
// ListHostDir.
std::shared_ptr<const TDirListing> THostState::CachedHostDir(char Drive, const std::string& Rel, bool IsRoot) {
    auto It = DirCache.find(DriveKey(Drive, Rel));
    if (It != DirCache.end()) return It->second;
    return ListHostDir(Drive, Rel, IsRoot);
}

// Turns DOS components into a host path relative to the drive's root, empty for the root itself.
// {"LONGDI~1", "DOC"} may give "Long dir/doc". With Fresh, every directory searched is read anew.
// Gives none when a component is absent or not a directory; Aliases then holds the short names
// found so far.
std::optional<std::string> THostState::ResolveHostDir(char Drive, const std::vector<std::string>& Components,
                                                      bool Fresh, std::vector<std::string>* Aliases) {
    std::string Rel;
    if (Aliases) Aliases->clear();
    if (Components.empty()) return Rel;
    auto Listing = Fresh ? ListHostDir(Drive, Rel, true) : CachedHostDir(Drive, Rel, true);
    for (const auto& Comp : Components) {
        if (!Listing) return std::nullopt;
        const TDirEntry* E = Listing->Find(Comp);
        if (!E && !Fresh) {  // the directory may have changed since it was read
            Listing = ListHostDir(Drive, Rel, Rel.empty());
            if (!Listing) return std::nullopt;
            E = Listing->Find(Comp);
        }
        if (!E || !(E->Attr & faDirectory) || E->HostName.empty()) return std::nullopt;
        Rel = Rel.empty() ? E->HostName : Rel + "/" + E->HostName;
        if (Aliases) Aliases->push_back(E->Name);
        // The last component is only checked in its parent's listing; its own contents are not
        // read.
        if (&Comp != &Components.back())
            Listing = Fresh ? ListHostDir(Drive, Rel, false) : CachedHostDir(Drive, Rel, false);
    }
    return Rel;
}

// Finds the DOS path of a host path, in the drive with the deepest root that holds it. Each part
// must appear in the listing of its directory, so a path that does not exist gives none. The last
// part may be a file.
std::optional<TDosPathRef> THostState::HostToDosRef(std::string_view HostPath) {
    namespace fs = std::filesystem;
    std::error_code Ec;
    const fs::path Target = fs::weakly_canonical(fs::absolute(fs::path(HostPath), Ec), Ec);
    if (Ec) return std::nullopt;
    const TDriveMapping* Best = nullptr;
    fs::path BestRel;
    size_t BestDepth = 0;
    for (auto& M : Mappings) {
        if (KindOf(M.Letter) != TDriveKind::Directory) continue;
        const fs::path Root = fs::weakly_canonical(fs::path(M.HostPath), Ec);
        if (Ec) continue;
        const fs::path Rel = Target.lexically_relative(Root);
        // For the root /srv/dos, the target /srv/dos/a gives "a" and /srv/x gives "../x", which
        // lies outside. The root itself gives ".", which the loop over the parts skips.
        if (Rel.empty() || *Rel.begin() == "..") continue;
        const size_t Depth = size_t(std::distance(Root.begin(), Root.end()));
        // Of /srv and /srv/dos the second wins, with 3 path elements against 2. Drives with the
        // same root go to the lowest letter, as Mappings is sorted and an equal depth does not
        // replace Best.
        if (!Best || Depth > BestDepth) {
            Best = &M;
            BestRel = Rel;
            BestDepth = Depth;
        }
    }
    if (!Best) return std::nullopt;
    TDosPathRef Ref;
    Ref.Drive = Best->Letter;
    std::string Rel;
    auto Listing = CachedHostDir(Ref.Drive, Rel, true);
    for (const auto& Part : BestRel) {
        const std::string Name = Part.string();
        if (Name == "." || Name.empty()) continue;
        const TDirEntry* Found = nullptr;
        // The first attempt may search a cached listing, the second a fresh one. The comparison is
        // exact, upper and lower case included.
        for (int Attempt = 0; Attempt < 2 && !Found; ++Attempt) {
            if (!Listing) return std::nullopt;
            for (auto& E : Listing->Entries)
                if (E.HostName == Name) {
                    Found = &E;
                    break;
                }
            if (!Found && Attempt == 0) Listing = ListHostDir(Ref.Drive, Rel, Rel.empty());
        }
        if (!Found) return std::nullopt;
        Ref.Components.push_back(Found->Name);
        Rel = Rel.empty() ? Name : Rel + "/" + Name;
        // Found points into the old listing, so its name and attribute must be read before Listing
        // is replaced. After a file Listing is null, and a further part then gives none.
        Listing = (Found->Attr & faDirectory) ? CachedHostDir(Ref.Drive, Rel, false) : nullptr;
    }
    return Ref;
}

// Gives the open image of a drive, or null when it cannot be opened. The slot keeps ownership, so
// the pointer holds only until the slot is reset, which a later call may do.
TFatImage* THostState::Image(char Drive, bool Revalidate) {
    const TDriveMapping* M = Mapping(Drive);
    if (!M) return nullptr;
    TImageSlot& Slot = Images[size_t(Drive - 'A')];
    struct stat St;
    if (stat(M->HostPath.c_str(), &St) != 0) {
        Slot = TImageSlot{};
        return nullptr;
    }
    // The status of a block device need not show that its medium was changed, so Revalidate forces
    // it open again. Without an image the slot always counts as changed, so a failed open is tried
    // again at the next call.
    const bool Changed = !Slot.Image || Slot.Dev != St.st_dev || Slot.Ino != St.st_ino ||
                         Slot.MTime != St.st_mtim.tv_sec * 1'000'000'000LL + St.st_mtim.tv_nsec ||
                         Slot.Size != St.st_size || (Revalidate && S_ISBLK(St.st_mode));
    if (Changed) {
        // Must be read before the slot is reset, which wipes the note. If the same file failed
        // earlier, the handler is asked before another attempt; after an answer other than Retry,
        // the next call opens it without asking.
        const bool ProbeFailed = Slot.ProbeReadError && Slot.Dev == St.st_dev && Slot.Ino == St.st_ino;
        Slot = TImageSlot{};
        if (ProbeFailed && ReportCriticalError(Drive) != TCriticalAction::Retry) return nullptr;
        auto Source = OpenFileSource(M->HostPath, Drive);
        if (!Source) return nullptr;
        Slot.Image = TFatImage::Open(std::move(Source));
        Slot.Dev = St.st_dev;
        Slot.Ino = St.st_ino;
        Slot.MTime = St.st_mtim.tv_sec * 1'000'000'000LL + St.st_mtim.tv_nsec;
        Slot.Size = St.st_size;
    }
    return Slot.Image.get();
}

// Notes that the file failed to read outside Image, so that the next Image call asks before trying
// it. Device and inode tie the note to this file; another one put in its place is opened without
// asking. An image already open is left alone.
void THostState::NoteProbeReadError(char Drive, const struct stat& St) {
    TImageSlot& Slot = Images[size_t(Drive - 'A')];
    if (Slot.Image) return;
    Slot.ProbeReadError = true;
    Slot.Dev = St.st_dev;
    Slot.Ino = St.st_ino;
}

// Reads the directory anew at each call, without DirCache. Listing the root also revalidates the
// image, so a changed medium in a block device is noticed there, while deeper directories use the
// image already open.
std::shared_ptr<const TDirListing> THostState::ListImageDir(char Drive, const std::vector<std::string>& Components) {
    TFatImage* DriveImage = Image(Drive, Components.empty());
    if (!DriveImage) return nullptr;
    // Found from the root: a path of a scan is never searched (host/image_tree.h), and
    // a few directories along one path cost little.
    const auto Cluster = DriveImage->FindDirectory(Components);
    if (!Cluster) return nullptr;
    auto Entries = DriveImage->ReadDirectory(*Cluster);
    if (!Entries) return nullptr;
    auto Listing = std::make_shared<TDirListing>();
    Listing->IsRoot = Components.empty();
    for (auto& Fe : *Entries) {
        TDirEntry E;
        E.Name = (Fe.Attr & faVolumeID) ? LabelAsEntryName(Fe.Name) : Fe.Name;
        E.Attr = Fe.Attr;
        E.Time = Fe.Time;
        E.Size = Fe.Size;
        E.HostName = std::move(Fe.LongName);
        E.FirstCluster = Fe.FirstCluster;
        Listing->Entries.push_back(std::move(E));
    }
    return Listing;
}
