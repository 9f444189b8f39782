#include "catalog/drive_scan.h"

#include <algorithm>
#include <new>

#include "catalog/disk_log.h"
#include "host/dos_path.h"
#include "host/dos_types.h"
#include "host/drives.h"
#include "host/file_search.h"

namespace {

constexpr size_t MaxPathLength = 255;
constexpr std::string_view AllFiles = "\\*.*";

class TDriveScanner {
public:
    TDriveScanner(uint8_t AAttrMask, TCatalogBuilder& ABuilder) : AttrMask(AAttrMask), B(ABuilder) {}

    // The entries of P (a directory path without a trailing "\"), with what lies below.
    const TEntryCollection* ScanDir(const std::string& P) {
        if (!B.BeginDirectory()) return nullptr;
        TSearchRec S;
        int Status = FindFirst(P + std::string(AllFiles), AttrMask, S);
        while (Status == ssFound) {
            if (!S.Name.empty() && S.Name[0] != '.') {
                if (B.Full()) break;
                AddEntry(P, S);
            }
            Status = FindNext(S);
        }
        return B.EndDirectory();
    }

private:
    void AddEntry(const std::string& P, const TSearchRec& S) {
        const int Depth = B.Depth();
        bool Added = false;
        try {
            Added = B.Add(TLogEntry(S));
            if (Added && (S.Attr & faDirectory)) {
                std::string Sub = P + "\\" + S.Name;
                if (Sub.size() + AllFiles.size() <= MaxPathLength) ScanDir(Sub);
            }
        } catch (const std::bad_alloc&) {
            // No memory for this entry or something below it: leave it out whole.
            if (Added) B.AbandonLast(Depth);
        }
    }

    uint8_t AttrMask;
    TCatalogBuilder& B;
};

}  // namespace

const TEntryCollection* ScanTree(std::string_view Path, uint8_t AttrMask, TCatalogBuilder& Builder) {
    std::string P(Path.substr(0, MaxPathLength));
    if (!P.empty() && P.back() == '\\') P.pop_back();
    const TTreeWalk Walk;  // an image's shared directory clusters are read once
    return TDriveScanner(AttrMask, Builder).ScanDir(P);
}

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

TDiskLog::TDiskLog(char ADrive) {
    TCatalogBuilder Builder(Storage);
    Root = ScanTree(std::string(1, ADrive) + ":\\", faAnyFile, Builder);
    VolumeLabel.Assign(GetVolumeLabel(ADrive));
    LogName.Assign(DefaultLogName(VolumeLabel.Text()));
    Drive.Assign(std::string(1, ADrive) + ":");
}
