#include "log_commands/carry_notes.h"

#include "catalog/log_with_names.h"
#include "catalog/note_carry_over.h"
#include "catalog/orphan_notes.h"
#include "platform/program/message_box.h"

TCarriedNotes CarryNotesFromOldLog(TDiskLog& Disk, const std::string& HostPath) {
    TCarriedNotes Result;
    // With its real names, where its companion is sound: the notes then go by real path.
    const std::unique_ptr<TDiskLog> Old = ReadLogAndNames(HostPath, nullptr, nullptr);
    if (!Old) return Result;
    const TNoteCarry Carry = CarryNotesOver(*Old, Disk);
    Result.Carried = size_t(Carry.Carried);
    Result.Orphans = Carry.Orphans.size();
    Result.OrphanFile = OrphanNotesName(HostPath);
    if (!KeepOrphanNotes(HostPath, Old->LogName.Text(), Carry.Orphans).empty()) {
        // The file lies beside the log the user just named.
        MessageBox("Unable to save " + Result.OrphanFile, mfError | mfOKButton);
        Result.Kept = false;
    }
    return Result;
}

void ReportOrphanNotes(const TCarriedNotes& Notes) {
    if (Notes.Orphans == 0) return;
    const std::string Text =
        Notes.Orphans == 1
            ? "1 note could not be carried over: its entry is gone. It is kept in " + Notes.OrphanFile + "."
            : std::to_string(Notes.Orphans) + " notes could not be carried over: their entries are gone. " +
                  "They are kept in " + Notes.OrphanFile + ".";
    MessageBox(Text, mfInformation | mfOKButton);
}
