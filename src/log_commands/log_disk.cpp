#include "log_commands/log_disk.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "browser/open_browser.h"
#include "catalog/catalog_save.h"
#include "catalog/drive_scan.h"
#include "common/resources.h"
#include "common/working_box.h"
#include "drives/select_drive.h"
#include "host/code_page.h"
#include "host/dos_file.h"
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

// The name the file dialog hands back, or none when it did not end with its OK.
bool AskLogName(std::string& Name) {
    uint8_t Data[TFileDialog::DataRecordSize] = {};
    const size_t Len = std::min(Name.size(), TFileDialog::DataRecordSize - 1);
    Data[0] = static_cast<uint8_t>(Len);
    std::memcpy(Data + 1, Name.data(), Len);
    TProgram* App = TProgram::Application;
    if (!App) return false;
    auto D = std::make_unique<TFileDialog>("*.LOG", "Save Disk To Log", "Log Name:", fdOKButton, LogHistory);
    if (App->ExecuteDialog(std::move(D), Data) != cmFileOpen) return false;
    Name.assign(reinterpret_cast<const char*>(Data + 1), Data[0]);
    return true;
}

}  // namespace

std::unique_ptr<TDiskLog> ScanDrive(char Drive) {
    try {
        return std::make_unique<TDiskLog>(Drive);
    } catch (const std::bad_alloc&) {
        return nullptr;
    } catch (const TDriveUnreadable&) {
        return nullptr;
    } catch (const TScanFailure&) {
        return nullptr;  // a folder it could not open for want of file handles
    }
}

void LogDisk() { LogDisk(ScanDrive); }

void LogDisk(const TDriveReader& Read) {
    const char Letter = SelectDrive();
    if (Letter == ' ') return;
    const std::string DriveText{Letter, ':'};
    std::unique_ptr<TDiskLog> Disk;
    {
        const TShownWorkingBox Box(FormatStr(GetString(sReadingDrive), DriveText));
        Disk = Read(Letter);
    }
    if (!Disk) {
        MessageBox("Error Logging Disk", mfError | mfOKButton);
        return;
    }
    SaveDiskToLog(*Disk);
    OpenBrowser(std::move(Disk));
}

void SaveDiskToLog(TDiskLog& Disk) {
    std::string Name(Disk.LogName.Text());
    if (!AskLogName(Name)) return;
    const bool Exists = FileExists(Name);
    if (Exists && MessageBox("File Exists. Replace it?", mfWarning | mfOKButton | mfCancelButton) != cmOK) return;
    WriteDiskToLog(Disk, Name, Exists ? TLogReplace::Allowed : TLogReplace::Never);
}

bool WriteDiskToLog(TDiskLog& Disk, std::string_view FileName, TLogReplace Replace) {
    TCatalogSaveResult Saved;
    {
        const TShownWorkingBox Box("Saving...");
        Disk.LogName.Assign(FileName);
        Saved = SaveCatalog(Disk, FileName, Replace);
    }
    if (!Saved)
        MessageBox("Unable to save " + std::string(FileName), mfError | mfOKButton);
    else if (!Saved.NamesSaved)
        MessageBox("Real names not saved: " + Utf8ToCp437Lossy(NamesNotSavedText(Saved)), mfError | mfOKButton);
    return bool(Saved);
}
