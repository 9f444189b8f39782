// The composition root. Registers the catalogue's stream types, builds the application
// (which opens its resource file, ending the program with exit code 1 when that fails,
// and only then takes the real terminal through ncursesw), runs it until the quit command, and ends with exit code 0. A program that cannot have its terminal
// (input or output not a terminal, a terminal type curses does not know) says so in one
// line on standard error (standard output may be redirected to a file) and ends with
// exit code 1; by then the application has given the terminal back.
#include <cstdio>
#include <exception>

#include "app/catalog_app.h"
#include "catalog/disk_log.h"
#include "platform/curses/terminal_ncurses.h"

int main() {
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
