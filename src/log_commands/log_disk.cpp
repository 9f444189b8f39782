#include "log_commands/log_disk.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "browser/log_window.h"
#include "browser/open_browser.h"
#include "catalog/catalog_save.h"
#include "catalog/drive_scan.h"
#include "catalog/log_file.h"
#include "catalog/entry_notes.h"
#include "common/commands.h"
#include "common/resources.h"
#include "common/work_progress.h"
#include "drives/select_drive.h"
#include "host/code_page.h"
#include "host/dos_file.h"
#include "log_commands/carry_notes.h"
#include "log_commands/scan_notice.h"
#include "log_commands/scan_progress.h"
#include "platform/core/format_str.h"
#include "platform/file_dialog/file_dialog.h"
#include "platform/program/message_box.h"
#include "platform/program/program.h"
#include "platform/views/desktop.h"

namespace {

constexpr uint8_t LogHistory = 2;  // shared with the Load Log dialog

bool FileExists(std::string_view Name) {
    const int Fd = OpenFile(Name, OpenMode::ReadOnly);
    if (Fd < 0) return false;
    ::close(Fd);
    return true;
}

// The name the file dialog hands back, starting from Proposed; none when it did not
// end with its OK.
std::optional<std::string> AskLogName(std::string_view Proposed) {
    uint8_t Data[TFileDialog::DataRecordSize] = {};
    const size_t Len = std::min(Proposed.size(), TFileDialog::DataRecordSize - 1);
    Data[0] = static_cast<uint8_t>(Len);
    std::memcpy(Data + 1, Proposed.data(), Len);
    TProgram* App = TProgram::Application;
    if (!App) return std::nullopt;
    auto D = std::make_unique<TFileDialog>("*.LOG", "Save Disk To Log", "Log Name:", fdOKButton, LogHistory);
    if (App->ExecuteDialog(std::move(D), Data) != cmFileOpen) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(Data + 1), Data[0]);
}

}  // namespace

std::unique_ptr<TDiskLog> ScanDrive(char Drive, TScanObserver* Observer) {
    try {
        TScanSettings Settings;
        Settings.Observer = Observer;
        return std::make_unique<TDiskLog>(Drive, Settings);
    } catch (const std::bad_alloc&) {
        return nullptr;
    } catch (const TDriveUnreadable&) {
        return nullptr;
    } catch (const TScanFailure&) {
        return nullptr;  // a folder it could not open for want of file handles
    }
}

void LogDisk() {
    LogDisk([](char Drive, TScanObserver& Progress) { return ScanDrive(Drive, &Progress); });
}

void LogDisk(const TDriveReader& Read) {
    const char Letter = SelectDrive();
    if (Letter == ' ') return;
    const std::string DriveText{Letter, ':'};
    TScanNotes Notes;
    std::unique_ptr<TDiskLog> Disk;
    try {
        TScanProgressBox Box(FormatStr(GetString(sReadingDrive), DriveText), Notes);
        Disk = Read(Letter, Box);
    } catch (const TScanAbandoned&) {
        return;  // the user gave it up: nothing to save or show
    }
    if (!Disk) {
        MessageBox("Error Logging Disk", mfError | mfOKButton);
        return;
    }
    ShowScanNotice(Notes);
    if (Notes.LostForMemory) {
        // Entries left out for want of memory: the catalogue is browsed, never saved as
        // if it were whole.
        if (TProgram::Application) TProgram::Application->OutOfMemory();
        OpenBrowser(std::move(Disk));
        return;
    }
    std::optional<TLogFileLink> Saved = SaveDiskToLog(*Disk);
    // Notes carried over from a log that was then not replaced are in memory only.
    const bool NotesUnsaved = !Saved && HasNotes(*Disk);
    OpenBrowser(std::move(Disk), std::move(Saved), NotesUnsaved);
}

std::optional<TLogFileLink> SaveDiskToLog(TDiskLog& Disk, std::string_view OwnLog) {
    const std::optional<std::string> Asked = AskLogName(Disk.LogName.Text());
    if (!Asked) return std::nullopt;
    const std::string& Name = *Asked;
    const bool Exists = FileExists(Name);
    if (Exists && MessageBox("File Exists. Replace it?", mfWarning | mfOKButton | mfCancelButton) != cmOK)
        return std::nullopt;
    const TLogSaveResult Where = ResolveLogTarget(Name);
    TCarriedNotes Carried;
    if (Exists && Where && Where.HostPath != OwnLog) {
        Carried = CarryNotesFromOldLog(Disk, Where.HostPath);
        if (!Carried.Kept) return std::nullopt;
    }
    if (!WriteDiskToLog(Disk, Name, Exists ? TLogReplace::Allowed : TLogReplace::Never)) return std::nullopt;
    ReportOrphanNotes(Carried);
    return TLogFileLink::Now(Name, Where.HostPath);
}

bool SaveWindowLog(TLogWindow& Window) {
    const std::string OwnLog = Window.LogFile ? Window.LogFile->HostPath : std::string();
    std::optional<TLogFileLink> Saved = SaveDiskToLog(*Window.DiskLog, OwnLog);
    if (!Saved) return false;
    Window.SavedTo(std::move(*Saved));
    // Notes carried over, and a label entry made for the disk's note, show at once.
    Message(&Window, evBroadcast, cmRefreshFiles, nullptr);
    return true;
}

bool WriteDiskToLog(TDiskLog& Disk, std::string_view FileName, TLogReplace Replace) {
    TCatalogSaveResult Saved;
    {
        TWorkProgress Box("Saving...");
        Disk.LogName.Assign(FileName);
        uint64_t Total = 0;  // counted once the save turns out to take a while
        Saved = SaveCatalog(Disk, FileName, Replace, [&](uint64_t Written) {
            if (!Box.Due()) return;
            if (Total == 0) Total = StoredLogSize(Disk);
            Box.Show(TWorkProgress::OfBytes(Written, Total));
        });
    }
    // The text the user knows, and why on a line of its own.
    if (!Saved)
        MessageBox("Unable to save " + std::string(FileName) + "\n" + Utf8ToCp437Lossy(Saved.Log.Reason),
                   mfError | mfOKButton);
    else if (!Saved.NamesSaved)
        MessageBox("Real names not saved: " + Utf8ToCp437Lossy(NamesNotSavedText(Saved)), mfError | mfOKButton);
    return bool(Saved);
}
