// Commands whose subsystems are not part of this build yet: each says so in a box and
// changes nothing.
#include "app/command_handlers.h"

#include "platform/program/message_box.h"

namespace {

void NotAvailable(const char* What) {
    MessageBox("%s is not available in this version.", {What}, mfInformation | mfOKButton);
}

}  // namespace

void LogDisk() { NotAvailable("Log Disk"); }
void RunSearch() { NotAvailable("Search"); }
void SaveConfig() { NotAvailable("Save Configuration"); }
void RunColors() { NotAvailable("Colours"); }

// Without a configuration reader the settings keep their defaults and the screen mode
// that the program found.
void LoadConfig() {}
