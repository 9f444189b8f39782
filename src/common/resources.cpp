/*
 * Opens the resource file and loads from it the string list that GetString reads. ResFile and
 * Strings are shared by the whole program, and OpenResources has to run before either is of use.
 */
#include "common/resources.h"

#include <system_error>

#include "common/app_status_line.h"
#include "common/detail/fatal_exit.h"
#include "common/detail/res_buf_stream.h"
#include "platform/core/collections.h"
#include "platform/dialogs/dialog.h"
#include "platform/file_dialog/file_dialog.h"
#include "platform/menus/menus.h"
#include "platform/menus/status_line.h"
#include "platform/views/view.h"

// The list reads from the file's stream, so it is declared after the file and goes first.
std::unique_ptr<TResourceFile> ResFile;
std::unique_ptr<TStringList> Strings;

void RegisterResourceTypes() {
    RegisterObjects();
    RegisterViews();  // views, and the application's background and desktop
    RegisterMenus();
    RegisterStatusLine();
    RegisterDialogs();
    RegisterFileDialog();
    RegisterType(TAppStatusLine::RAppStatusLine);
    RegisterType(TStringList::RStringList);
}

void OpenResources(std::string_view FileName) {
    auto Stream = std::make_unique<TResBufStream>(FileName, StreamMode::OpenRead, 4096);
    if (Stream->Status != stOk) FatalExit("Unable to open resource file.");
    // On a second call the old list must go before the assignment below destroys the file it reads
    // from.
    Strings.reset();
    ResFile = std::make_unique<TResourceFile>(std::move(Stream));
    // The types have to be known before GetAs below can build the list from the stream.
    RegisterResourceTypes();
    Strings = ResFile->GetAs<TStringList>("Strings");
    if (!Strings) FatalExit("Unable to read resources from resource file.");
}

std::string GetString(uint16_t Key) { return Strings ? Strings->Get(Key) : std::string(); }
