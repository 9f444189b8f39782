// The real-name line of a browser window whose catalogue has real names (a log read
// with its companion, or a fresh scan): the right part of the bottom frame line,
// (T+2, H-1, W-2, H), under the totals and the note line; a window without real
// names shows its frame there.
//
// It shows what the 8.3 names cannot of the entry in focus:
//  - the file list focused: the focused file's real name, and at the right end its
//    size in full, in bytes;
//  - the tree focused: the real path of the focused directory ("C:/gcc-12-base/c++"),
//    its end kept when it is too long ("«" in front).
// The 8.3 name stays where it was, in the list or the tree. The text is code page 437:
// a character the code page lacks shows as "■", one column each, so nothing moves.
// The line follows the focus on each idle pass (evIdle), redrawing only on a change.
#pragma once

#include <memory>
#include <string>

#include "catalog/disk_log.h"
#include "catalog/entry_places.h"
#include "platform/views/view.h"

class TDirTree;
class TFileList;

class TRealNameLine : public TView {
public:
    // Not selectable; follows the owner's right and bottom edges.
    TRealNameLine(const TRect& Bounds, const TDiskLog& ADisk, TDirTree& ATree, TFileList& AList);

    // The character shown for one the code page lacks.
    static constexpr char StandIn = char(0xFE);

    void Draw() override;
    void HandleEvent(TEvent& Event) override;
    // The text for the focus now, Size.X wide.
    std::string CurrentText();

    const TStreamRec* StreamRec() const override { return nullptr; }

private:
    const TEntryPlaces& Places();
    std::string FileText(std::string_view DosPath);
    std::string DirText(std::string_view DosPath);

    const TDiskLog& Disk;
    TDirTree& Tree;
    TFileList& List;
    std::unique_ptr<TEntryPlaces> PlacesOf;  // made when first needed
    std::string Key;                         // what the text was made for
    std::string Shown;
};
