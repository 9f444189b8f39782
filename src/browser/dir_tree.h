// The directory tree of a browser window: the directories of one catalogue as an
// outline, the drive on line 0 and each directory under its parent, in the order the
// catalogue holds them.
//
//  1. Nodes are made lazily. A TDirNode is made when its parent is expanded; it asks
//     the catalogue once whether it has subdirectories (HasSubdirs) and holds nothing
//     of the catalogue but its path. Collapsing releases the children.
//  2. Keys, besides the outline's own (arrows, PgUp/PgDn, Home/End, "+", "-", "*"):
//     letters and digits search the visible lines from the top for the text typed so
//     far (SearchLen characters of the focused line, read back from it at each key);
//     Backspace takes one character back; "\" expands the focused directory.
//  3. After any event that moved the focus (or a type-ahead step that matched), the
//     cursor goes behind the matched characters of the focused line and the tree sends
//     cmDirFocused to the desktop once, its info a std::string* with the focused
//     directory's path. The file list of the front browser window takes it.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "catalog/disk_log.h"
#include "platform/views/outline.h"

// One directory of the outline. Path is the catalogue's Drive text for the root (C:),
// else the parent's Path, "\" and the directory's name (C:\DOS\HELP).
class TDirNode : public TObject {
public:
    // Asks Disk whether the directory has a subdirectory; no children yet.
    TDirNode(std::string_view APath, const TDiskLog& Disk);
    // Releases the children and the siblings after this node without recursion.
    ~TDirNode() override;
    TDirNode(const TDirNode&) = delete;
    TDirNode& operator=(const TDirNode&) = delete;

    std::string Path;
    bool HasSubdirs = false;
    std::unique_ptr<TDirNode> Children;  // present exactly while expanded
    std::unique_ptr<TDirNode> Next;
};

class TDirTree : public TOutlineViewer {
public:
    // The root node is owned by the tree; DiskLog must be set before the first Adjust.
    TDirTree(const TRect& Bounds, TScrollBar* AHScrollBar, TScrollBar* AVScrollBar, std::unique_ptr<TDirNode> ARoot);
    ~TDirTree() override;

    int SearchLen = 0;  // characters of the focused line matched by the type-ahead
    int LastFoc = 0;    // the focused line last announced
    std::unique_ptr<TDirNode> RootNode;
    const TDiskLog* DiskLog = nullptr;  // owned by the window

    TPalette GetPalette() const override;
    void HandleEvent(TEvent& Event) override;
    // Expand: builds the node's children anew (the subdirectories in catalogue order);
    // else releases them.
    void Adjust(TObject* Node, bool Expand) override;
    TObject* GetChild(TObject* Node, int I) override;
    TObject* GetChildAfter(TObject* Node, TObject* Prev, int I) override;
    int GetNumChildren(TObject* Node) override;
    TObject* GetRoot() override;
    // The directory's name with its extension; the drive text for the root.
    std::string GetText(TObject* Node) override;
    bool HasChildren(TObject* Node) override;
    bool IsExpanded(TObject* Node) override;

protected:
    // The node of a subdirectory found while expanding; may throw std::bad_alloc, which
    // ends the chain with the nodes made so far.
    virtual std::unique_ptr<TDirNode> NewNode(std::string_view Path);

private:
    // The type-ahead step of a letter, digit or Backspace; false when Backspace found
    // nothing to take back (the key is then not the tree's).
    bool TypeAhead(uint16_t KeyCode, bool& Found);
    void AnnounceFocus();
};
