#pragma once
// The emulated DOS state of the process (the drive table, the current drive and
// directories) and the caches of directory listings that path resolution reads.
// Internal to the host layer.
#include <sys/types.h>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/detail/dir_reader.h"
#include "host/detail/write_access.h"
#include "host/drives.h"

class TFatImage;

// One entry of a directory as the DOS side sees it.
struct TDirEntry {
    std::string Name;  // 8.3 name, code page 437 (the alias on a directory drive)
    // The entry's own name: the host's name on a directory drive, the long name on an
    // image (empty when it has none).
    std::string HostName;
    uint8_t Attr = 0;
    uint32_t Time = 0;
    uint64_t Size = 0;          // in full; DOS sees ClampHostSize of it
    uint32_t FirstCluster = 0;  // image drives
};

// A whole directory, read at once: entries in directory order ("." and ".." first but
// in a root). Find looks a path component up among the names it can take: the entries'
// own names first, then the upper case of their host names. Its index is made the
// first time it is asked, as most listings (the last level of a tree) never are.
class TDirListing {
public:
    TDirListing() = default;
    TDirListing(const TDirListing&) = delete;  // the index views this listing's own names
    TDirListing& operator=(const TDirListing&) = delete;

    std::vector<TDirEntry> Entries;  // left alone once the listing is made
    bool IsRoot = false;
    const TDirEntry* Find(std::string_view UpperName) const;

private:
    struct TNameKey {
        std::string_view Key;  // views an entry's Name or OtherKeys
        uint32_t Entry;
    };
    void MakeIndex() const;
    mutable bool Indexed = false;
    mutable std::vector<std::string> OtherKeys;  // upper-case host names unlike the alias
    mutable std::vector<TNameKey> Index;         // by key; the first of equal keys counts
};

// A DOS path taken apart: the drive and the upper-case components below its root.
struct TDosPathRef {
    char Drive = 0;
    std::vector<std::string> Components;
};

enum class TDriveKind { Missing, Directory, Image };

class THostState {
public:
    static THostState& Get();

    void SetTable(std::vector<TDriveMapping> Table);
    const std::vector<TDriveMapping>& Table() const { return Mappings; }
    const TDriveMapping* Mapping(char Letter) const;
    TDriveKind KindOf(char Letter) const;

    char CurrentDrive = 0;
    std::array<std::vector<std::string>, 26> CurDir;  // components below each root

    // Splits a DOS path against the current drive and directory ("." and ".." done);
    // none when it names no drive letter A..Z.
    std::optional<TDosPathRef> Parse(std::string_view Path) const;

    // Directory drives: the host path, relative to the drive's root ("" for the root,
    // "a/b" below it), of the directory named by Components, every component a real
    // directory (no link), found through the listings of the directories above it.
    // Fresh reads every listing again instead of taking the cached one. Aliases, when
    // given, receives the 8.3 names of the directories found, one per component.
    std::optional<std::string> ResolveHostDir(char Drive, const std::vector<std::string>& Components,
                                              bool Fresh = false, std::vector<std::string>* Aliases = nullptr);
    // Reads a directory of a directory drive afresh (also refreshing the cache).
    std::shared_ptr<const TDirListing> ListHostDir(char Drive, const std::string& Rel, bool IsRoot);
    // The DOS path of a host path inside a directory drive (the deepest root wins).
    std::optional<TDosPathRef> HostToDosRef(std::string_view HostPath);

    // Image drives: the open image, reopened when the image file changed (and, for a
    // block device, whenever Revalidate asks, as a new medium may be in).
    TFatImage* Image(char Drive, bool Revalidate = false);
    std::shared_ptr<const TDirListing> ListImageDir(char Drive, const std::vector<std::string>& Components);
    // The probe found the first sector of the image file St unreadable: the next open
    // of that file asks the user (the critical-error prompt) before it reads again, so
    // the probe's failed read is reported once, at the first use of the drive.
    void NoteProbeReadError(char Drive, const struct stat& St);

private:
    THostState();
    std::shared_ptr<const TDirListing> CachedHostDir(char Drive, const std::string& Rel, bool IsRoot);
    void Remember(const std::string& Key, std::shared_ptr<const TDirListing> Listing);

    std::vector<TDriveMapping> Mappings;
    TWriteAccess Access;
    TDirReader ScanReader{Access};
    TDirRecords Records;  // of the directory being read
    std::unordered_map<std::string, std::shared_ptr<const TDirListing>> DirCache;
    size_t CachedEntries = 0;
    struct TImageSlot {
        std::unique_ptr<TFatImage> Image;
        dev_t Dev = 0;
        ino_t Ino = 0;
        int64_t MTime = 0;
        int64_t Size = 0;
        bool ProbeReadError = false;  // for the file Dev, Ino, with no image open
    };
    std::array<TImageSlot, 26> Images;
};

std::vector<TDriveMapping> DefaultDriveTable();
std::string JoinHostPath(const std::string& Root, const std::string& Rel);

// Opens Rel (components separated by "/") below the directory Root without following
// any symbolic link and without leaving Root (Root itself, the drive's own path, is
// followed, also when Rel is empty). -1 with errno on failure.
int OpenBeneath(const std::string& Root, std::string_view Rel, int Flags, mode_t Mode = 0);
