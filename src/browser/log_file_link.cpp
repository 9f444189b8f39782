/*
 * Writes a changed catalogue back to its log file, asking first when the stamp taken at the last
 * read or write no longer matches the file on disk.
 */
#include "browser/log_file_link.h"

#include "catalog/catalog_save.h"
#include "catalog/log_save.h"
#include "common/working_box.h"
#include "host/code_page.h"
#include "platform/program/message_box.h"

TLogFileLink TLogFileLink::Now(std::string AName, std::string AHostPath) {
    // Taken before the return statement, whose arguments move AHostPath away.
    auto Stamp = StampOf(AHostPath);
    return TLogFileLink(std::move(AName), std::move(AHostPath), Stamp);
}

bool TLogFileLink::Save(const TDiskLog& Disk) {
    const std::optional<TFileStamp> There = StampOf(HostPath);
    // Two empty stamps compare equal, so a file that was absent and still is gets written without
    // a question.
    if (There != Stamp) {
        const std::string Question = There ? "The log file " + Name + " has changed since it was read. Replace it?"
                                           : "The log file " + Name + " is no longer there. Save it anew?";
        if (MessageBox(Question, mfWarning | mfOKButton | mfCancelButton) != cmOK) return false;
    }
    // The log and its companion together: a log rewritten alone would leave its real
    // names behind as the names of another log.
    TCatalogSaveResult Saved;
    {
        const TShownWorkingBox Box("Saving...");
        Saved = SaveCatalog(Disk, HostPath, TLogReplace::Allowed);
    }
    if (!Saved) {
        MessageBox("Unable to save " + Name + "\n" + Utf8ToCp437Lossy(Saved.Log.Reason), mfError | mfOKButton);
        return false;
    }
    // Save still returns true after this message, because the log itself has been written.
    if (!Saved.NamesSaved)
        MessageBox("Real names not saved: " + Utf8ToCp437Lossy(NamesNotSavedText(Saved)), mfError | mfOKButton);
    Stamp = StampOf(HostPath);
    return true;
}
