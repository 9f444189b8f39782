// The composition root. Registers the catalogue's stream types, builds the application
// (which opens its resource file, ending the program with exit code 1 when that fails,
// and only then takes the real terminal through ncursesw), runs it until the quit
// command, and ends with exit code 0. A program that cannot have its terminal (input or
// output not a terminal, a terminal type curses does not know or that cannot place the
// cursor) says so in one line on standard error, which reaches the user even when
// standard output is redirected, and ends with exit code 1; by then the application has
// given the terminal back. --help and --version answer before any of this, without a
// terminal (app/program_arguments.h).
#include <cstdio>
#include <exception>
#include <span>

#include "app/catalog_app.h"
#include "app/program_arguments.h"
#include "catalog/disk_log.h"
#include "platform/curses/terminal_ncurses.h"

int main(int Argc, char** Argv) {
    if (const auto Status = AnswerArguments(std::span<const char* const>(Argv + 1, size_t(Argc - 1)))) return *Status;
    RegisterCatalogTypes();
    try {
        TCatalogApp App([] { return MakeTerminalBackend(); });
        App.Run();
    } catch (const std::exception& E) {
        std::fprintf(stderr, "beltrix: %s\n", E.what());
        return 1;
    }
    return 0;
}
