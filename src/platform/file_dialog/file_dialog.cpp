/*
 * Asks for a file name in a modal dialog whose name line, list and information pane work from the
 * shared Directory and WildCard. Valid completes the typed text against those two: a mask or a
 * directory changes them and lists afresh while the dialog stays open, and a usable file name lets
 * it close. GetData then forms the same full name again from the name line, so the text must not
 * change between the check and the hand-back.
 */
#include "platform/file_dialog/file_dialog.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "host/dos_path.h"
#include "host/drives.h"
#include "platform/core/stream_types.h"
#include "platform/dialogs/button.h"
#include "platform/dialogs/history.h"
#include "platform/dialogs/label.h"
#include "platform/file_dialog/file_info_pane.h"
#include "platform/file_dialog/file_input_line.h"
#include "platform/file_dialog/file_listing.h"
#include "platform/file_dialog/file_name_list.h"
#include "platform/program/message_box.h"
#include "platform/views/scrollbar.h"

const TStreamRec TFileDialog::RFileDialog = MakeStreamRec<TFileDialog>(StreamType::FileDialog, "TFileDialog");

namespace {

// "C:\LOGS" becomes "C:\LOGS\" and an empty Dir becomes "\". Directory has to end this way because
// masks and names are appended to it with nothing in between.
std::string WithBackslash(std::string Dir) {
    if (Dir.empty() || Dir.back() != '\\') Dir += '\\';
    return Dir;
}

}  // namespace

TFileDialog::TFileDialog(std::string_view AWildCard, std::string_view ATitle, std::string_view InputName,
                         uint16_t AOptions, uint8_t HistoryId)
    : TDialog(TRect(15, 1, 64, 20), ATitle), FileOptions(AOptions), WildCard(AWildCard.substr(0, MaxFileNameLength)) {
    Options |= ofCentered;

    // The name line comes first because the label and the history arrow below are given its
    // pointer. Insert takes the view over, so FileName, FileList and InfoPane are plain pointers
    // that must not be deleted here.
    FileName = Insert(std::make_unique<TFileInputLine>(TRect(3, 3, 31, 4), static_cast<int>(MaxFileNameLength)));
    FileName->SetText(WildCard);
    Insert(std::make_unique<TLabel>(TRect(2, 2, 3 + CStrLen(InputName), 3), InputName, FileName));
    Insert(std::make_unique<THistory>(TRect(31, 3, 34, 4), FileName, HistoryId));
    auto* Bar = Insert(std::make_unique<TScrollBar>(TRect(3, 14, 34, 15)));
    FileList = Insert(std::make_unique<TFileNameList>(TRect(3, 6, 34, 14), Bar));
    Insert(std::make_unique<TLabel>(TRect(2, 5, 8, 6), "~F~iles", FileList));

    // The first button inserted is the default one; each further one goes 3 rows down.
    TRect R(35, 3, 46, 5);
    uint8_t ButtonFlags = bfDefault;
    auto AddButton = [&](std::string_view Text, uint16_t Command) {
        Insert(std::make_unique<TButton>(R, Text, Command, ButtonFlags));
        ButtonFlags = bfNormal;
        R.Move(0, 3);
    };
    // With fdOpenButton and fdHelpButton set, Open starts at row 3, Cancel at row 6 and Help at
    // row 9; options that are not set leave no gap.
    if (AOptions & fdOpenButton) AddButton("~O~pen", cmFileOpen);
    if (AOptions & fdOKButton) AddButton("O~K~", cmFileOpen);
    if (AOptions & fdReplaceButton) AddButton("~R~eplace", cmFileReplace);
    if (AOptions & fdClearButton) AddButton("~C~lear", cmFileClear);
    AddButton("Cancel", cmCancel);
    if (AOptions & fdHelpButton) AddButton("~H~elp", cmHelp);

    InfoPane = Insert(std::make_unique<TFileInfoPane>(TRect(1, 16, 48, 18)));

    // Back to the first control, the name line.
    SelectNext(false);
    // With fdNoLoadDir both the list and Directory stay empty until ReadDirectory or Valid fills
    // them.
    if (!(AOptions & fdNoLoadDir)) ReadDirectory();
}

TFileDialog::TFileDialog(TStream& S) : TDialog(S) {
    // Reads the fields in the order in which Store writes them; a change on one side needs the
    // same change on the other.
    FileOptions = S.ReadWord();
    WildCard = S.ReadStr();
    Directory = S.ReadStr();
    GetSubViewPtr(S, FileName);
    GetSubViewPtr(S, FileList);
    GetSubViewPtr(S, InfoPane);
    // Listing waits until the whole record has been read without error and a list was linked.
    if (S.Status == stOk && FileList) ReadDirectory();
}

TFileDialog::~TFileDialog() = default;

void TFileDialog::Store(TStream& S) const {
    TDialog::Store(S);
    S.WriteWord(FileOptions);
    S.WriteStr(WildCard);
    S.WriteStr(Directory);
    PutSubViewPtr(S, FileName);
    PutSubViewPtr(S, FileList);
    PutSubViewPtr(S, InfoPane);
}

// Cuts the name to the 79 characters a data record can hold. Valid measures the uncut name, so a
// name it has accepted is not shortened here.
std::string TFileDialog::GetFileName() const {
    std::string Name = CompleteFileName(FileName ? FileName->Text() : std::string(), Directory, WildCard);
    if (Name.size() > MaxFileNameLength) Name.resize(MaxFileNameLength);
    return Name;
}

// Replace and Clear do not count: a dialog with only those buttons still reports a double click as
// cmOK.
bool TFileDialog::OpensFiles() const { return (FileOptions & (fdOpenButton | fdOKButton)) != 0; }

void TFileDialog::ReadDirectory() {
    Directory = WithBackslash(GetCurDir());
    ListDirectory(false);
}

void TFileDialog::ListDirectory(bool SelectList) {
    if (!FileList) return;
    // The list is selected before it is read because the name line follows the focused entry only
    // while the user is elsewhere. SetData goes through cmFileInit, which skips this step and
    // leaves its mask in the name line.
    if (SelectList) FileList->Select();
    FileList->ReadDirectory(Directory + WildCard);
    // The pane takes its first line from Directory and WildCard, which no broadcast carries, so it
    // is redrawn here.
    if (InfoPane) InfoPane->DrawView();
}

// Callers change Directory only after a true result, so a bad path leaves the present listing as
// it was.
bool TFileDialog::CheckDirectory(std::string_view Dir) {
    if (PathValid(Dir)) return true;
    MessageBox("Invalid drive or directory.", mfError | mfOKButton);
    if (FileName) FileName->Select();
    return false;
}

void TFileDialog::HandleEvent(TEvent& Event) {
    TDialog::HandleEvent(Event);
    if (Event.What == evCommand) {
        switch (Event.Message.Command) {
            case cmFileOpen:
            case cmFileReplace:
            case cmFileClear:
                EndModal(Event.Message.Command);
                ClearEvent(Event);
                break;
            default:
                break;
        }
    } else if (Event.What == evBroadcast && Event.Message.Command == cmFileDoubleClicked) {
        // Queues cmOK instead of ending the dialog here, so the name still passes through Valid.
        PutEvent(TEvent::Command(cmOK));
        ClearEvent(Event);
    }
}

uint16_t TFileDialog::Execute() {
    uint16_t Result = TDialog::Execute();
    // A name confirmed by a double click opens it like the Open or OK button does.
    if (Result == cmOK && OpensFiles()) Result = cmFileOpen;
    return Result;
}

bool TFileDialog::Valid(uint16_t Command) {
    if (Command == cmValid) return true;
    if (!TDialog::Valid(Command)) return false;
    // These two commands make no use of the name, so a bad text in the name line cannot keep the
    // dialog open.
    if (Command == cmCancel || Command == cmFileClear) return true;

    std::string Full = CompleteFileName(FileName ? FileName->Text() : std::string(), Directory, WildCard);
    const bool SelectList = Command != cmFileInit;
    // In "C:\LOGS\", typing "*.TXT" gives "C:\LOGS\*.TXT". Directory stays the same, WildCard
    // becomes "*.TXT", and false keeps the dialog open with the new list.
    if (IsWild(Full)) {
        TPathParts P = FSplit(Full);
        if (CheckDirectory(P.Dir)) {
            Directory = WithBackslash(P.Dir);
            WildCard = P.Name + P.Ext;
            ListDirectory(SelectList);
        }
        return false;
    }
    if (IsDirectoryName(Full)) {
        if (CheckDirectory(Full)) {
            Directory = WithBackslash(Full);
            ListDirectory(SelectList);
        }
        return false;
    }
    // The first failing test names the reason. The directory is tested apart from ValidFileName,
    // which would refuse it too, so that the user learns which part is wrong.
    const char* Refusal = nullptr;
    if (Full.size() > MaxFileNameLength)
        Refusal = "File name too long.";  // cutting it would name another file
    else if (!PathValid(FSplit(Full).Dir))
        Refusal = "Invalid drive or directory.";
    else if (!ValidFileName(Full))
        Refusal = "Invalid file name.";
    if (!Refusal) return true;
    MessageBox(Refusal, mfError | mfOKButton);
    if (FileName) FileName->Select();
    return false;
}

size_t TFileDialog::DataSize() { return DataRecordSize; }

// Rec must have room for 80 bytes. "C:\A.TXT" is stored as a length byte of 8, the eight
// characters and zeros up to the end.
void TFileDialog::GetData(void* Rec) {
    auto* Bytes = static_cast<uint8_t*>(Rec);
    std::string Name = GetFileName();
    std::memset(Bytes, 0, DataRecordSize);
    Bytes[0] = static_cast<uint8_t>(Name.size());
    std::memcpy(Bytes + 1, Name.data(), Name.size());
}

void TFileDialog::SetData(const void* Rec) {
    auto* Bytes = static_cast<const uint8_t*>(Rec);
    // A length byte above 79 is cut to 79, so the read stays inside the 80-byte record.
    size_t Len = std::min<size_t>(Bytes[0], MaxFileNameLength);
    std::string Text(reinterpret_cast<const char*>(Bytes + 1), Len);
    if (!FileName) return;
    FileName->SetText(Text);
    if (!Text.empty() && IsWild(Text)) {
        // Called for the listing it makes; the result is not needed.
        Valid(cmFileInit);
        FileName->Select();
    }
}

// These types must be registered before a stream can load one of them.
void RegisterFileDialog() {
    RegisterType(TFileCollection::RFileCollection);
    RegisterType(TFileInputLine::RFileInputLine);
    RegisterType(TFileNameList::RFileNameList);
    RegisterType(TFileInfoPane::RFileInfoPane);
    RegisterType(TFileDialog::RFileDialog);
}
