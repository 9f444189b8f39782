// TFileDialog: the standard dialog that asks for a file name.
//
// Layout (49 x 19, centred): the name line with its label and history arrow at the
// top, the two-column list of the directory below with "~F~iles" and a scroll bar, the
// buttons the options ask for in a column on the right (then "Cancel", then "~H~elp"),
// and the information pane across the bottom. Tab moves name line -> list -> buttons.
//
//  1. The list shows Directory + WildCard. The dialog starts in the current directory
//     of the current drive (unless fdNoLoadDir) with the name line holding WildCard.
//  2. The buttons Open and OK send cmFileOpen, Replace cmFileReplace, Clear
//     cmFileClear; each ends the dialog, subject to Valid. A double click on the list
//     ends it as well (cmOK; Execute reports it as cmFileOpen when the dialog has an Open
//     or OK button, so callers see one "open" command however the name was confirmed).
//  3. Valid of any command but cmCancel and cmFileClear checks the name GetFileName
//     forms: a wildcard lists the files it matches there (a new mask, maybe in another
//     directory or drive), a directory lists that directory, and both keep the dialog
//     open; a name whose drive or directory does not exist, or that is no valid 8.3
//     name, or whose full path is longer than 79 characters, gets an error box and
//     keeps the dialog open. Only a well-formed name of a file closes it.
//  4. Data record: 80 bytes, a length byte and up to 79 characters (a string[79]).
//     SetData puts the text into the name line (a wildcard there is listed at once);
//     GetData hands back GetFileName.
// Stored form (type 64): the dialog's, then the options (word), the mask and the
// directory (texts with a length byte) and the name line, list and pane as subview
// links. A loaded dialog lists its directory afresh.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dialogs/dialog.h"

class TFileInputLine;
class TFileNameList;
class TFileInfoPane;

// Options.
enum : uint16_t {
    fdOKButton = 0x0001,
    fdOpenButton = 0x0002,
    fdReplaceButton = 0x0004,
    fdClearButton = 0x0008,
    fdHelpButton = 0x0010,
    fdNoLoadDir = 0x0100,
};

// Commands and broadcasts of the file dialog.
enum : uint16_t {
    cmFileOpen = 800,
    cmFileReplace = 801,
    cmFileClear = 802,
    cmFileInit = 803,
    cmChangeDir = 804,
    cmRevert = 805,
    cmFileFocused = 806,        // broadcast, info: the TSearchItem focused (or none)
    cmFileDoubleClicked = 807,  // broadcast, info: the TSearchItem
};

class TFileDialog : public TDialog {
public:
    static const TStreamRec RFileDialog;
    static constexpr size_t DataRecordSize = 80;

    TFileDialog(std::string_view AWildCard, std::string_view ATitle, std::string_view InputName, uint16_t AOptions,
                uint8_t HistoryId);
    explicit TFileDialog(TStream& S);
    ~TFileDialog() override;

    // The full upper-case path of the name line (see CompleteFileName), at most 79
    // characters.
    std::string GetFileName() const;

    void HandleEvent(TEvent& Event) override;
    bool Valid(uint16_t Command) override;
    uint16_t Execute() override;
    size_t DataSize() override;
    void GetData(void* Rec) override;
    void SetData(const void* Rec) override;

    // Lists WildCard in the current directory of the current drive.
    void ReadDirectory();

    const TStreamRec* StreamRec() const override { return &RFileDialog; }
    void Store(TStream& S) const override;

    uint16_t FileOptions = 0;  // the fd* options it was built with
    std::string WildCard;      // the mask listed, e.g. "*.LOG"
    std::string Directory;     // the directory listed, with its "\" ("C:\LOGS\")
    TFileInputLine* FileName = nullptr;
    TFileNameList* FileList = nullptr;
    TFileInfoPane* InfoPane = nullptr;

private:
    bool CheckDirectory(std::string_view Dir);
    void ListDirectory(bool SelectList);
    bool OpensFiles() const;
};

// Registers the stream types of the file dialog and its parts (60 to 64).
void RegisterFileDialog();
