// The resource file beside the program and its string list of numbered texts. Both are
// opened at start-up and stay open for the whole run: dialogs are fetched anew at each
// use and the list reads its texts from the file when they are asked for.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/resource_file.h"
#include "platform/core/string_list.h"

// Keys of the numbered texts.
enum : uint16_t {
    sNoFiles = 10000,          // first line of an empty file list
    sWorkingTitle = 10001,     // title of every progress box
    sNoDrives = 10011,         // no drive can be listed
    sCannotCreateCfg = 10021,  // "%d": the stream status
    sBadCfgSignature = 10022,  // the configuration file lacks its signature
    sReadingDrive = 10025,     // "%s": the drive, such as "A:"
};

// None until OpenResources has run.
extern std::unique_ptr<TResourceFile> ResFile;
extern std::unique_ptr<TStringList> Strings;

// Registers every stream type the resource file may hold, in this order: the
// framework's objects, views, menus, dialogs and controls, application views and
// standard dialogs; then TAppStatusLine (100); then the string list (52).
void RegisterResourceTypes();

// Opens FileName read-only as the resource file, registers the types and loads
// "Strings". Ends the program with exit code 1 and the text "Unable to open resource
// file." when the file cannot be opened, "Unable to read resources from resource file."
// when it holds no "Strings" (neither with a line end); any later error of its stream
// ends the program with the stream-error line.
void OpenResources(std::string_view FileName);

// Strings' text under Key; empty for a key it does not hold or before the list is loaded.
std::string GetString(uint16_t Key);

// A new object fetched from the resource file, or none when the file holds none of that
// name or kind.
template <class T>
std::unique_ptr<T> GetResource(std::string_view Name) {
    return ResFile ? ResFile->GetAs<T>(Name) : nullptr;
}
