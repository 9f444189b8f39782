/*
 * Probes the letters A to Z and joins each drive that is present with the network name from its
 * redirection entry.
 */
#include "drives/detail/drive_list.h"

std::unique_ptr<TStringCollection> GetDriveList(const TRedirSource& Redirections) {
    auto Lines = std::make_unique<TStringCollection>(26, 0);
    const std::unique_ptr<TRedirList> Redirs = GetRedirList(Redirections);
    for (char Letter = 'A'; Letter <= 'Z'; ++Letter) {
        if (!DriveExists(Letter)) continue;
        std::string Line{Letter, ':'};
        // Redirs is null when no redirection is usable. A drive without a name stays "C:", while
        // one named "SRV\DATA" becomes "D:  SRV\DATA".
        if (const TRedirEntry* E = Redirs ? Redirs->Find(Letter) : nullptr; E && !E->NetName.empty())
            Line += "  " + E->NetName;
        Lines->InsertText(Line);
    }
    if (Lines->Count() == 0) return nullptr;
    return Lines;
}

std::unique_ptr<TStringCollection> GetDriveList() { return GetDriveList(GetRedirectionEntry); }
