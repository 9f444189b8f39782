#include "catalog/log_query.h"

#include "catalog/name_match.h"
#include "host/dos_types.h"

int LogFindFirst(std::string_view Path, uint16_t AttrMask, TLogSearchRec& SearchRec, const TDiskLog& Disk) {
    // Taken whole: a directory path of the longest kept (255 characters) with "\" and
    // its mask is longer than that, and a cut would change the directory or the mask.
    std::string P(Path);
    UpcaseText(P);
    if (P.size() >= 2 && P[1] == ':') P.erase(0, 2);
    if (!P.empty() && P[0] == '\\') P.erase(0, 1);
    const TEntryCollection* C = Disk.Root;
    std::string_view Rest = P;
    for (;;) {
        if (C == nullptr) return ssPathNotFound;
        // "C:\DOS\*.EXE" is "DOS\*.EXE" by now: the first round takes "DOS" and leaves "*.EXE",
        // the second finds no "\" and keeps that as the mask.
        const size_t Slash = Rest.find('\\');
        if (Slash == std::string_view::npos) break;
        const std::string_view Component = Rest.substr(0, Slash);
        Rest.remove_prefix(Slash + 1);
        const TLogEntry* Found = nullptr;
        for (const TLogEntry& E : *C) {
            if ((E.Attr & faDirectory) && E.Name.Text() == Component) {
                Found = &E;
                break;
            }
        }
        if (Found == nullptr) return ssPathNotFound;
        C = Found->SubDir;
    }
    SearchRec.Coll = C;
    SearchRec.Index = 0;
    SearchRec.AttrMask = AttrMask;
    SearchRec.Mask = std::string(Rest.substr(0, 12));
    return LogFindNext(SearchRec);
}

int LogFindNext(TLogSearchRec& SearchRec) {
    const TEntryCollection* C = SearchRec.Coll;
    if (C == nullptr) return ssNoMatch;
    while (SearchRec.Index < C->Count()) {
        const TLogEntry& E = *C->At(SearchRec.Index++);
        if (EntryMatches(E, SearchRec)) {
            SearchRec.Name = E.Name.Text();
            SearchRec.Attr = E.Attr;
            SearchRec.Time = E.Time;
            SearchRec.Size = E.Size;
            SearchRec.Entry = &E;
            return ssFound;
        }
    }
    return ssNoMatch;
}

bool EntryMatches(const TLogEntry& Entry, const TLogSearchRec& SearchRec) {
    // A file whose attribute byte is 0 (a backup cleared its archive bit) is a normal
    // file, as the host's file search finds it, not an entry that no mask can match.
    const uint8_t Attr = Entry.Attr != 0 ? Entry.Attr : faArchive;
    return (Attr & SearchRec.AttrMask) != 0 && MatchMask(Entry.Name.Text(), SearchRec.Mask);
}
