#include "catalog/drive_scan.h"

#include <algorithm>
#include <new>
#include <optional>
#include <system_error>
#include <vector>

#include "catalog/catalog_builder.h"
#include "catalog/disk_log.h"
#include "host/dos_names.h"
#include "host/dos_path.h"
#include "host/dos_types.h"
#include "host/drives.h"
#include "host/file_search.h"
#include "host/image_tree.h"
#include "host/tree_reader.h"
#include "platform/core/collections.h"
#include "platform/core/format_str.h"

namespace {

constexpr size_t MaxPathLength = 255;
constexpr std::string_view AllFiles = "\\*.*";

std::string DisplayPath(const std::string& P) { return P.size() == 2 ? P + "\\" : P; }

// Counts the places (real_names.h) of the entries the builder took, in the order it
// took them, which is the order of the log, and records their real names there.
class TPlaces {
public:
    explicit TPlaces(TNameRecorder* ANames) : Names(ANames) {}
    uint32_t Took(std::string_view ShortName, std::string_view RealName, uint64_t FullSize) {
        if (Names) Names->Record(Next, ShortName, RealName, FullSize);
        return Next++;
    }
    // The entry at Place was left out with everything taken after it (its subtree).
    void LeftOut(uint32_t Place) {
        Next = Place;
        if (Names) Names->Forget(Place);
    }

private:
    TNameRecorder* Names;
    uint32_t Next = 0;
};

// A scan through the host's file search, directory by directory: image drives, and
// any path that is not the root of a directory drive.
class TSearchScanner {
public:
    TSearchScanner(uint8_t AAttrMask, TCatalogSink& ABuilder, TScanObserver* AObserver, TNameRecorder* Names)
        : AttrMask(AAttrMask), B(ABuilder), Observer(AObserver), Places(Names) {}

    // The entries of P (a directory path without a trailing "\"), with what lies below;
    // Listed as ScanTree says.
    const TEntryCollection* ScanDir(const std::string& P, bool* Listed = nullptr) {
        if (!B.BeginDirectory()) return nullptr;
        TSearchRec S;
        size_t Entries = 0;
        int Status = FindFirst(P + std::string(AllFiles), AttrMask, S);
        if (Listed) *Listed = Status == ssFound || Status == ssNoMatch;
        ++Counts.Folders;
        if (Observer) Observer->DirectoryRead(DisplayPath(P), Counts);
        while (Status == ssFound) {
            if (!S.Name.empty() && S.Name[0] != '.') {
                ++Entries;
                if (!B.Full()) AddEntry(P, S);
            }
            Status = FindNext(S);
        }
        const TEntryCollection* Result = B.EndDirectory();
        if (Observer && Entries > size_t(MaxCollectionSize))
            Observer->DirectoryCut(DisplayPath(P), Entries, size_t(MaxCollectionSize));
        return Result;
    }

    TScanCounts Counts;

private:
    void AddEntry(const std::string& P, const TSearchRec& S) {
        const int Depth = B.Depth();
        bool Added = false;
        uint32_t Place = 0;
        try {
            Added = B.Add(TLogEntry(S));
            if (Added && !(S.Attr & (faDirectory | faVolumeID))) ++Counts.Files;
            if (Added) {
                const TFoundDetail Detail = FoundDetail(S);
                Place = Places.Took(S.Name, Detail.RealName, Detail.FullSize);
            }
            if (Added && (S.Attr & faDirectory)) {
                std::string Sub = P + "\\" + S.Name;
                if (Sub.size() + AllFiles.size() <= MaxPathLength)
                    ScanDir(Sub);
                else if (Observer)
                    Observer->TooDeep(Sub);
            }
        } catch (const std::bad_alloc&) {
            // No memory for this entry or something below it: leave it out whole.
            if (Added) {
                B.AbandonLast(Depth);
                Places.LeftOut(Place);
            }
            if (Observer) Observer->NoMemory(DisplayPath(P));
        }
    }

    uint8_t AttrMask;
    TCatalogSink& B;
    TScanObserver* Observer;
    TPlaces Places;
};

// A scan of a whole directory drive from the records its tree reader gives: the same
// entries in the same order as the file search gives them, without finding every
// directory again by its path.
class TTreeScanner {
public:
    TTreeScanner(TTreeReader& ATree, TCatalogSink& ABuilder, TScanObserver* AObserver, std::string Root,
                 std::optional<std::string> ALabel, TNameRecorder* Names)
        : Tree(ATree),
          B(ABuilder),
          Observer(AObserver),
          Path(std::move(Root)),
          Label(std::move(ALabel)),
          Places(Names) {}

    const TEntryCollection* ScanRoot(bool* Listed) {
        const TEntryCollection* Result = ScanDir(Tree.Root(), true);
        if (Listed) *Listed = RootListed;
        return Result;
    }

private:
    // Lets go of a directory's records however its scan ends.
    struct TRelease {
        TTreeReader& Tree;
        TTreeReader::TDir* Dir;
        ~TRelease() { Tree.Release(Dir); }
    };

    const TEntryCollection* ScanDir(TTreeReader::TDir* Dir, bool IsRoot) {
        const TRelease Done{Tree, Dir};
        if (!B.BeginDirectory()) return nullptr;
        const TDirRecords* R = nullptr;
        try {
            R = Tree.Records(Dir);  // no memory: the entry goes, as AddEntry says
        } catch (const std::system_error& E) {
            throw TScanFailure(DisplayPath(Path), E.code().value());
        }
        if (IsRoot) RootListed = R != nullptr;
        ++Counts.Folders;
        if (Observer) Observer->DirectoryRead(DisplayPath(Path), Counts);
        size_t Entries = 0;
        if (R) {
            if (IsRoot && Label && !Label->empty() && (*Label)[0] != '.') {
                ++Entries;
                if (B.Add(TLogEntry(faVolumeID, 0, 0, *Label))) Places.Took(*Label, {}, 0);
            }
            Entries += R->Entries.size();
            for (size_t I = 0; I < R->Entries.size() && !B.Full(); ++I) AddEntry(Dir, I, *R, R->Entries[I]);
        }
        const TEntryCollection* Result = B.EndDirectory();
        if (Observer && Entries > size_t(MaxCollectionSize))
            Observer->DirectoryCut(DisplayPath(Path), Entries, size_t(MaxCollectionSize));
        return Result;
    }

    void AddEntry(TTreeReader::TDir* Dir, size_t Index, const TDirRecords& Records, const TDirRecord& R) {
        const int Depth = B.Depth();
        bool Added = false;
        uint32_t Place = 0;
        try {
            Added = B.Add(TLogEntry(R.Attr, R.Time, int32_t(ClampHostSize(R.Size)), R.Alias.View()));
            if (Added && !(R.Attr & faDirectory)) ++Counts.Files;
            if (Added) Place = Places.Took(R.Alias.View(), Records.HostName(R), R.Size);
            if (!Added || !(R.Attr & faDirectory)) return;
            TTreeReader::TDir* Sub = Tree.Child(Dir, Index);
            if (!Sub && !Observer) return;
            const size_t Keep = Path.size();
            Path += '\\';
            Path += R.Alias.View();
            try {
                if (Sub)
                    ScanDir(Sub, false);
                else if (Path.size() + AllFiles.size() > MaxPathLength)
                    Observer->TooDeep(Path);
            } catch (...) {
                Path.resize(Keep);
                throw;
            }
            Path.resize(Keep);
        } catch (const std::bad_alloc&) {
            // No memory for this entry or something below it: leave it out whole.
            if (Added) {
                B.AbandonLast(Depth);
                Places.LeftOut(Place);
            }
            if (Observer) Observer->NoMemory(DisplayPath(Path));
        }
    }

public:
    TScanCounts Counts;

private:
    TTreeReader& Tree;
    TCatalogSink& B;
    TScanObserver* Observer;
    std::string Path;  // DOS path of the directory being scanned, "C:" at the root
    std::optional<std::string> Label;
    bool RootListed = false;
    TPlaces Places;
};

// A scan of an image drive: each directory read by the first cluster of its entry, as
// the image tree hands them down; the same entries in the same order as the file
// search gives them, without finding any directory again by its path.
class TImageScanner {
public:
    TImageScanner(TImageTree& ATree, uint8_t AAttrMask, TCatalogSink& ABuilder, TScanObserver* AObserver,
                  std::string Top, TNameRecorder* Names)
        : Tree(ATree), AttrMask(AAttrMask), B(ABuilder), Observer(AObserver), Path(std::move(Top)), Places(Names) {}

    const TEntryCollection* ScanTop(bool* Listed) {
        if (!B.BeginDirectory()) return nullptr;
        const auto Entries = Tree.Top();
        if (Listed) *Listed = Entries.has_value();
        return ScanEntries(Entries);
    }

    TScanCounts Counts;

private:
    // With the directory's list begun: its entries, then its end.
    const TEntryCollection* ScanEntries(const std::optional<std::vector<TFatEntry>>& Entries) {
        ++Counts.Folders;
        if (Observer) Observer->DirectoryRead(DisplayPath(Path), Counts);
        size_t Count = 0;
        if (Entries)
            for (const TFatEntry& E : *Entries) {
                if (!SearchAttrFits(E.Attr, AttrMask) || !DosMatchName(E.Name, "*.*") || E.Name.empty() ||
                    E.Name[0] == '.')
                    continue;
                ++Count;
                if (!B.Full()) AddEntry(E);
            }
        const TEntryCollection* Result = B.EndDirectory();
        if (Observer && Count > size_t(MaxCollectionSize))
            Observer->DirectoryCut(DisplayPath(Path), Count, size_t(MaxCollectionSize));
        return Result;
    }

    void AddEntry(const TFatEntry& E) {
        const int Depth = B.Depth();
        const size_t Keep = Path.size();
        bool Added = false;
        uint32_t Place = 0;
        try {
            Added = B.Add(TLogEntry(E.Attr, E.Time, int32_t(E.Size), E.Name));
            if (Added && !(E.Attr & (faDirectory | faVolumeID))) ++Counts.Files;
            if (Added) Place = Places.Took(E.Name, E.LongName, E.Size);
            if (Added && (E.Attr & faDirectory)) {
                Path += '\\';
                Path += E.Name;
                if (Path.size() + AllFiles.size() > MaxPathLength) {
                    if (Observer) Observer->TooDeep(Path);
                } else if (B.BeginDirectory()) {
                    ScanEntries(Tree.Sub(E.FirstCluster));
                }
            }
        } catch (const std::bad_alloc&) {
            // No memory for this entry or something below it: leave it out whole.
            if (Added) {
                B.AbandonLast(Depth);
                Places.LeftOut(Place);
            }
            Path.resize(Keep);
            if (Observer) Observer->NoMemory(DisplayPath(Path));
        }
        Path.resize(Keep);
    }

    TImageTree& Tree;
    uint8_t AttrMask;
    TCatalogSink& B;
    TScanObserver* Observer;
    std::string Path;  // DOS path of the directory being scanned, "A:" at the root
    TPlaces Places;
};

// The root of a directory drive ("C:" or "C:\"), searched for every kind of entry.
std::optional<char> DirectoryDriveRoot(std::string_view P, uint8_t AttrMask) {
    constexpr uint8_t Every = faHidden | faSysFile | faDirectory;
    if ((AttrMask & Every) != Every || P.size() != 2 || P[1] != ':') return std::nullopt;
    const char Drive = char(DosUpcase(uint8_t(P[0])));
    if (Drive < 'A' || Drive > 'Z') return std::nullopt;
    return Drive;
}

std::string UnreadableRootText(char Drive) {
    const auto HostPath = DriveHostPath(Drive);
    return "the root directory of " + std::string(1, Drive) + ": cannot be read" +
           (HostPath ? " (" + *HostPath + ")" : "");
}

}  // namespace

const TEntryCollection* ScanTree(std::string_view Path, uint8_t AttrMask, TCatalogSink& Builder,
                                 const TScanSettings& Settings, bool* Listed) {
    std::string P(Path.substr(0, MaxPathLength));
    if (!P.empty() && P.back() == '\\') P.pop_back();
    if (auto Image = TImageTree::Open(P)) {
        if (P.size() >= 2 && P[1] == ':') P[0] = char(DosUpcase(uint8_t(P[0])));
        TImageScanner Scanner(*Image, AttrMask, Builder, Settings.Observer, P, Settings.Names);
        const TEntryCollection* Result = Scanner.ScanTop(Listed);
        if (Settings.Observer) Settings.Observer->ScanEnded(Scanner.Counts);
        return Result;
    }
    if (auto Drive = DirectoryDriveRoot(P, AttrMask)) {
        TTreeReaderLimits Limits;
        Limits.Workers = Settings.Workers >= 0 ? Settings.Workers : DefaultScanWorkers();
        Limits.MaxEntries = size_t(MaxCollectionSize);
        Limits.MaxPathLength = MaxPathLength - AllFiles.size();
        if (auto Tree = TTreeReader::Open(*Drive, Limits)) {
            std::optional<std::string> Label;
            if (AttrMask & faVolumeID)
                if (auto L = GetDriveLabel(*Drive)) Label = LabelAsEntryName(*L);
            P[0] = *Drive;
            TTreeScanner Scanner(*Tree, Builder, Settings.Observer, P, std::move(Label), Settings.Names);
            const TEntryCollection* Result = Scanner.ScanRoot(Listed);
            if (Settings.Observer) Settings.Observer->ScanEnded(Scanner.Counts);
            return Result;
        }
    }
    TSearchScanner Scanner(AttrMask, Builder, Settings.Observer, Settings.Names);
    const TEntryCollection* Result = Scanner.ScanDir(P, Listed);
    if (Settings.Observer) Settings.Observer->ScanEnded(Scanner.Counts);
    return Result;
}

std::string ScanCountsText(const TScanCounts& Counts) {
    return GroupedDigits(Counts.Folders) + (Counts.Folders == 1 ? " folder, " : " folders, ") +
           GroupedDigits(Counts.Files) + (Counts.Files == 1 ? " file" : " files");
}

TDriveUnreadable::TDriveUnreadable(char ADrive) : std::runtime_error(UnreadableRootText(ADrive)), Drive(ADrive) {}

std::string GetVolumeLabel(char Drive) {
    TSearchRec S;
    if (FindFirst(std::string(1, Drive) + ":\\*.*", faVolumeID, S) != ssFound) return "NOLABEL";
    std::string Label = S.Name;
    if (const size_t Dot = Label.find('.'); Dot != std::string::npos) Label.erase(Dot, 1);
    return Label;
}

std::string DefaultLogName(std::string_view VolumeLabel) {
    std::string Name = FExpand(std::string(VolumeLabel.substr(0, 8)) + ".LOG");
    if (Name.size() > 79) Name.resize(79);
    std::replace(Name.begin(), Name.end(), ' ', '_');
    return Name;
}

TDiskLog::TDiskLog(char ADrive) : TDiskLog(ADrive, TScanSettings{}) {}

TDiskLog::TDiskLog(char ADrive, const TScanSettings& Settings) {
    TCatalogBuilder Builder(Storage);
    bool Listed = false;
    TScanSettings Scan = Settings;
    Scan.Names = Settings.RealNames ? &RealNames : nullptr;
    Root = ScanTree(std::string(1, ADrive) + ":\\", faAnyFile, Builder, Scan, &Listed);
    if (!Listed) throw TDriveUnreadable(ADrive);
    NameScannedDisk(*this, ADrive);
}

void NameScannedDisk(TDiskLog& Disk, char Drive) {
    Disk.VolumeLabel.Assign(GetVolumeLabel(Drive));
    Disk.LogName.Assign(DefaultLogName(Disk.VolumeLabel.Text()));
    Disk.Drive.Assign(std::string(1, Drive) + ":");
}
