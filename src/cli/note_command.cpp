/*
 * Reads or changes one note, the number of operands and Clear deciding which. A new text is
 * checked before the log is touched; then the log is read, the path looked up, and the note
 * printed or set in the catalogue in memory. Only a change goes on to compare the file's stamps
 * and save. Each failure returns at once, so nothing is written before the last step.
 */
#include "cli/note_command.h"

#include <cstdio>
#include <optional>
#include <string_view>

#include "catalog/entry_notes.h"
#include "catalog/catalog_save.h"
#include "catalog/log_save.h"
#include "cli/log_input.h"
#include "host/code_page.h"
#include "host/file_stamp.h"

const char* const NoteHelpText =
    "  note   Prints the note of the entry at the DOS path PATH of the log FILE.LOG\n"
    "         (D:\\DOCS\\LETTER.TXT; the drive may be left out; D:\\ is the disk itself),\n"
    "         nothing when it has none; with TEXT sets it (\"\" removes it); with --clear\n"
    "         removes it. The log is saved as scan saves it. TEXT is UTF-8, at most 255\n"
    "         characters of code page 437, without tabs or line ends.\n";

namespace {

// Gives the exit status for wrong usage, so a caller can return the call itself; Fail does the
// same with 1.
int Usage(const char* Problem) {
    std::fprintf(stderr, "beltrix-log: %s\nTry 'beltrix-log --help'.\n", Problem);
    return 2;
}

int Fail(const std::string& Message) {
    std::fprintf(stderr, "beltrix-log: %s\n", Message.c_str());
    return 1;
}

// TEXT as a note: code page 437, at most 255 characters, no control characters (a
// note is one line, in the program's input line as in the listing).
std::optional<std::string> NoteText(const std::string& Arg, std::string& Error) {
    // Converted first, so that the length below counts characters and not UTF-8 bytes: 200 times
    // "é" is 400 bytes in Arg but 200 in Text.
    auto Text = Utf8ToCp437(Arg);
    if (!Text) {
        Error = "the note holds characters that code page 437 does not have: " + Arg;
        return std::nullopt;
    }
    // Without the cast, a byte from 0x80 up would be negative where char is signed, and accented
    // letters would be refused as control characters.
    for (const char C : *Text)
        if (uint8_t(C) < 0x20 || C == 0x7F) {
            Error = "the note holds a tab, a line end or another control character";
            return std::nullopt;
        }
    if (Text->size() > TLogEntry::MaxNoteLength) {
        Error = "the note is longer than 255 characters";
        return std::nullopt;
    }
    return Text;
}

}  // namespace

int NoteCommand(const std::vector<std::string>& Operands, bool Clear) {
    if (Operands.size() < 2 || Operands.size() > (Clear ? 2u : 3u))
        return Usage(Clear ? "note --clear takes a file name and a path" : "note takes a file name, a path and a note");
    const std::string& File = Operands[0];
    const std::string& Path = Operands[1];
    const bool Changing = Clear || Operands.size() == 3;

    std::string Error;
    std::optional<std::string> NewNote;
    if (Changing) {
        // Clearing is an empty note, not an absent one: nullopt here means that the text was
        // refused and Error says why.
        NewNote = Clear ? std::optional<std::string>(std::string()) : NoteText(Operands[2], Error);
        if (!NewNote) return Fail(Error);
    }
    // Where the file lies, and how it was before it was read: a file changed meanwhile
    // is not replaced.
    const TLogSaveResult Where = ResolveLogTarget(File);
    // A target that cannot be resolved stops only a change; for printing, ReadNamedLog reports
    // what is wrong.
    if (Changing && !Where) return Fail(Where.Reason);
    const std::optional<TFileStamp> Before = Changing ? StampOf(Where.HostPath) : std::nullopt;
    // The real names are read only for a change, since the save writes them out again.
    TNamedLog Log = ReadNamedLog(File, Changing);
    if (!Log.Disk) return Fail(Log.Problem);
    auto& Disk = Log.Disk;

    const auto DosPath = Utf8ToCp437(Path);
    // No value means the path is not one of this log, an empty one means the root, and anything
    // else is looked up as an entry.
    const std::optional<std::string> Below = DosPath ? PathBelowRoot(*Disk, *DosPath) : std::nullopt;
    const TLogEntry* Entry = Below && !Below->empty() ? FindEntry(*Disk, *Below) : nullptr;
    if (!Below || (!Below->empty() && !Entry)) return Fail(Path + ": no such entry in " + File);
    const bool IsDisk = Below->empty();

    if (!Changing) {
        const std::string_view Note = IsDisk ? DiskNote(*Disk) : Entry->Note();
        if (!Note.empty() && std::printf("%s\n", Cp437ToUtf8(Note).c_str()) < 0) return Fail("cannot write the note");
        // printf may only have filled the buffer; a full disk can show first at the flush.
        return std::fflush(stdout) == 0 ? 0 : Fail("cannot write the note");
    }
    if (IsDisk) {
        if (!SetDiskNote(*Disk, *NewNote)) return Fail(Path + ": the root directory is full, the disk takes no note");
    } else {
        Disk->SetNote(*Entry, *NewNote);
    }
    // Compared as the last step before the save, so that the whole time of reading and changing is
    // covered.
    if (StampOf(Where.HostPath) != Before) return Fail(File + ": changed while it was read; nothing saved");
    // The log and its companion together, so the real names stay those of this log.
    const TCatalogSaveResult Saved = SaveCatalog(*Disk, Where.HostPath, TLogReplace::Allowed);
    if (!Saved) return Fail(Saved.Log.Reason);
    // Names that could not be saved also give status 1.
    if (!Saved.NamesSaved) return Fail(File + ": " + NamesNotSavedText(Saved));
    return 0;
}
