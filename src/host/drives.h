#pragma once
// The drive table and the DOS drive state: which letters stand for which host
// directory or FAT image, the current drive and the current directory of each drive,
// the probe, the redirection list and volume labels.
//
// The table is read from BELTRIX_DRIVES ("A=/dev/fd0;C=/home/ann;D=/srv/disk1.img")
// the first time any host service needs it; without the variable: C: is the working
// directory (no C: when the process has none, e.g. it was deleted), D: onwards the
// filesystems mounted under /media, /run/media and /mnt in order of mount point, A: and
// B: /dev/fd0 and /dev/fd1 where they exist. The current drive and directory start as
// those of the working directory inside the drive that holds it (the first drive's
// root when none does).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TDriveMapping {
    char Letter = 0;       // 'A'..'Z'
    std::string HostPath;  // a directory, or a FAT image (regular file or block device)
};

// Parses a table in the syntax of BELTRIX_DRIVES. Letters may be lower case; an entry
// without "=", with an empty path or a letter outside A..Z is skipped; a letter given
// twice keeps its last path. Relative paths are taken against the working directory.
std::vector<TDriveMapping> ParseDriveTable(std::string_view Spec);

// Replaces the table (for tests and embedding) and starts the current drive and
// directories afresh as at start-up. ResetDriveTable goes back to the environment.
void SetDriveTable(std::string_view Spec);
void ResetDriveTable();
std::vector<TDriveMapping> GetDriveTable();
std::optional<std::string> DriveHostPath(char Letter);

// What the probe finds for a drive letter. A mapped path is a drive when it is a
// directory, or a regular file or block device that starts with a FAT boot sector
// (host/fat_image.h: an image damaged further on still counts; a text file does not).
// A: and B: count only while the first sector of their medium reads; for C: to Z: a
// medium that cannot be read counts (as DOS did), and its first use asks the user
// (host/critical_error.h) before it reads again. An image or device of C: to Z: that
// the user may not open at all is no drive: no prompt could make it readable.
enum class TDriveState {
    Present,
    Unmapped,            // no such letter in the table
    NoWorkingDirectory,  // C: of the default table: the process has no working directory
    Missing,             // the mapped path does not exist
    NoMedium,            // A: or B: whose first sector cannot be read
    NotFatOrFolder,      // something else: a file without a FAT boot sector, a fifo...
    NoPermission,        // an image or device of C: to Z: the user may not open for reading
};
TDriveState ProbeDrive(char Letter);
// A line that says why the drive is not there, such as "D: is not a FAT image or
// folder" (the host path where it helps); empty for a present drive.
std::string DriveStateText(char Letter, TDriveState State);

// True when the drive is present (ProbeDrive). Leaves the current drive as it found it.
bool DriveExists(char Letter);

// One entry of the redirection list: a drive's local name and its network name.
struct TRedirection {
    std::string LocalName;
    std::string NetworkName;
};

// Entry Index of the redirection list: every mapped drive D: to Z: in letter order,
// local name "X:" and network name "\\" followed by the host path (code page 437,
// at most 127 characters). None past the end of the list.
std::optional<TRedirection> GetRedirectionEntry(int Index);

// The current drive letter, and selecting it (false, nothing changed, when the drive
// is not present).
char GetCurrentDrive();
bool SetCurrentDrive(char Letter);

// "X:\DIR\SUB" of the given drive (0: the current drive); "X:\" at the root.
std::string GetCurDir(char Drive = 0);
// Makes a directory current, as ChDir: a full or relative DOS path; with a drive
// letter, that drive also becomes current. On a directory drive the process's working
// directory follows, so relative host paths mean the same. False when it is not a
// directory.
bool SetCurDir(std::string_view DosPath);

// The volume label of a drive as stored (at most 11 characters), or none: an image's
// root label entry; for a directory drive the label of the filesystem whose root it
// is (/dev/disk/by-label).
std::optional<std::string> GetDriveLabel(char Letter);
// A label as the file search returns it: a dot after the 8th character when longer.
std::string LabelAsEntryName(std::string_view Label);
