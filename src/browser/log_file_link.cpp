#include "browser/log_file_link.h"

#include "catalog/log_save.h"
#include "common/working_box.h"
#include "platform/program/message_box.h"

TLogFileLink TLogFileLink::Now(std::string AName, std::string AHostPath) {
    auto Stamp = StampOf(AHostPath);
    return TLogFileLink(std::move(AName), std::move(AHostPath), Stamp);
}

bool TLogFileLink::Save(const TDiskLog& Disk) {
    const std::optional<TFileStamp> There = StampOf(HostPath);
    if (There != Stamp) {
        const std::string Question = There ? "The log file " + Name + " has changed since it was read. Replace it?"
                                           : "The log file " + Name + " is no longer there. Save it anew?";
        if (MessageBox(Question, mfWarning | mfOKButton | mfCancelButton) != cmOK) return false;
    }
    TLogSaveResult Saved;
    {
        const TShownWorkingBox Box("Saving...");
        Saved = WriteLogFile(Disk, HostPath, TLogReplace::Allowed);
    }
    if (!Saved) {
        MessageBox("Unable to save " + Name, mfError | mfOKButton);
        return false;
    }
    Stamp = StampOf(HostPath);
    return true;
}
