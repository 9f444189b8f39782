/*
 * Answers the command line before the screen is used. AnswerArguments goes through the arguments
 * before it prints an answer, then writes at most one through Print and returns the exit status,
 * or no value when the program is to run. UsageText joins fixed text with the paths that
 * ProgramFiles and UserConfigFile give at the time of the call.
 */
#include "app/program_arguments.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "host/program_files.h"

namespace {

// Writes Text to standard output; 0, or 1 after a line on standard error when it could
// not be written whole (a full disk, a closed output).
int Print(const std::string& Text) {
    // Standard output may be buffered, so a full disk can show only when the buffer is flushed;
    // both calls must succeed for a 0.
    if (std::fwrite(Text.data(), 1, Text.size(), stdout) == Text.size() && std::fflush(stdout) == 0) return 0;
    std::fprintf(stderr, "beltrix: cannot write the answer: %s\n", std::strerror(errno));
    return 1;
}

}  // namespace

std::string UsageText() {
    const TProgramFiles Files = ProgramFiles();
    std::string Defaults;
    // One indented line for each file; an empty list adds nothing to the text.
    for (const std::string& F : Files.DefaultConfigs) Defaults += "  " + F + "\n";
    const std::string User = UserConfigFile();
    // The literals up to the first plus sign form one string. The choice in parentheses gives a
    // std::string on both branches, so that the pieces after it can be joined with plus.
    return "Usage: beltrix [--help | --version]\n"
           "\n"
           "A full-screen disk cataloguer for the terminal it is started in: it reads the\n"
           "whole tree of a drive into a catalogue, saves it as a .LOG file, browses\n"
           "catalogues and searches many of them at once. Without a terminal that can\n"
           "place the cursor it says so and ends with status 1.\n"
           "\n"
           "Keys to start with:\n"
           "  F10     the menu bar; Alt and a highlighted letter opens a menu\n"
           "  F2      File > Log Disk: read a drive and save it as a log file\n"
           "  F3      File > Load Log: open a log file in a browser window\n"
           "  F7      File > Search: find files by name in many log files at once\n"
           "  Tab     move between the tree and the file list of a browser window\n"
           "  Alt+X   leave the program\n"
           "\n"
           "Environment:\n"
           "  BELTRIX_DRIVES        the drives, as LETTER=PATH entries separated by \";\",\n"
           "                        each a folder or a FAT image, such as\n"
           "                        \"C=/home/ann;D=/srv/disk1.img\". Without it C: is the\n"
           "                        working directory, D: onwards the filesystems mounted\n"
           "                        under /media, /run/media and /mnt, A: and B: /dev/fd0\n"
           "                        and /dev/fd1.\n"
           "  BELTRIX_SCAN_THREADS  the threads that read a drive, 0 to 64\n"
           "  XDG_CONFIG_HOME       the folder of your configuration (else ~/.config)\n"
           "  COMSPEC, SHELL        the shell of File > DOS Shell (else /bin/sh)\n"
           "  TERM                  the type of the terminal\n"
           "\n"
           "Files:\n"
           "  " +
           (User.empty() ? std::string("(no home folder: set HOME)") : User) +
           "\n"
           "      your configuration, written by Options > Save Configuration\n" +
           Defaults +
           "      the system-wide configuration, read while you have none\n"
           "  " +
           Files.ResourceFile +
           "\n"
           "      the menus, dialogs and texts\n"
           "  " +
           Files.Palettes +
           "/\n"
           "      the palettes of Options > Colours (offered by name, as MIDNIGHT.PAL)\n"
           "\n"
           "See beltrix(1) and beltrix-log(1).\n";
}

// The program's own name must not be in Args, since it would be refused like any unknown word. An
// empty Args gives nullopt.
std::optional<int> AnswerArguments(std::span<const char* const> Args) {
    bool Help = false, Version = false;
    for (const char* A : Args) {
        const std::string_view Arg(A);
        if (Arg == "--help" || Arg == "-h") {
            Help = true;
        } else if (Arg == "--version" || Arg == "-V") {
            Version = true;
        } else {
            // Refused at once, whatever came before: --help followed by an unknown word prints no
            // usage and gives 2.
            std::fprintf(stderr, "beltrix: unknown argument '%s' (try 'beltrix --help')\n", A);
            return 2;
        }
    }
    // Tested first, so --version --help prints the usage only.
    if (Help) return Print(UsageText());
    if (Version) return Print("beltrix " + std::string(ProgramVersion()) + "\n");
    return std::nullopt;
}
