// beltrix-log note FILE.LOG PATH [TEXT] and beltrix-log note --clear FILE.LOG PATH: the
// note of one entry of a log, read, set or removed.
//
// PATH is a DOS path in the log's catalogue (D:\DOCS\LETTER.TXT; the drive may be left
// out, letters in either case); the log's root itself (D:\ or D:) stands for the disk.
// Without TEXT the note is printed in UTF-8 with a line end (nothing when there is
// none); TEXT sets it (an empty TEXT removes it), --clear removes it. A changed note is
// saved the way the program saves one (catalog/log_save.h): a new file beside the log,
// renamed over it once complete, its mode and owner kept.
#pragma once

#include <string>
#include <vector>

// The help text of the command, for beltrix-log --help.
extern const char* const NoteHelpText;

// Exit status: 0 done; 1 an unknown path, a TEXT over 255 characters, with a character
// code page 437 lacks or a control character, a file that is no sound log or cannot be
// saved, one that changed while it was read (each one line on standard error, the file
// as it was); 2 wrong usage.
int NoteCommand(const std::vector<std::string>& Operands, bool Clear);
