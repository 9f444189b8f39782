/*
 * Puts the application together and then serves it: opens the resources, hands the terminal to the
 * base, builds the views, loads the configuration, and after that answers commands and idle
 * passes. Both constructors end in Start, whose order matters because the loaded settings are
 * compared with the screen mode found before them. HandleEvent passes commands on to the
 * subsystems, and Idle asks the desktop by broadcasts which command sets fit its windows.
 * DisplaySettings.ScreenMode and the base's ScreenMode both record the line mode; Start,
 * ToggleScreenMode and the save command bring them into step.
 */
#include "app/catalog_app.h"

#include <utility>

#include "app/memory_view.h"
#include "app/time_view.h"
#include "browser/log_window.h"
#include "common/commands.h"
#include "common/resources.h"
#include "host/program_files.h"
#include "listing/display_settings.h"
#include "log_commands/load_log.h"
#include "log_commands/log_disk.h"
#include "platform/core/format_str.h"
#include "platform/dialogs/dialog.h"
#include "platform/menus/menus.h"
#include "platform/menus/status_line.h"
#include "platform/program/message_box.h"
#include "platform/views/desktop.h"
#include "prefs/config_file.h"
#include "prefs/display_prefs.h"
#include "prefs/palette_dialog.h"
#include "search/run_search.h"

namespace {

// Opens the resources while the base's argument is evaluated, so that a missing or
// damaged resource file ends the program before the terminal is taken.
void OpenResourcesOf(std::string_view FileName) {
    OpenResources(FileName.empty() ? TCatalogApp::DefaultResourceFileName() : std::string(FileName));
}
std::unique_ptr<TTerminalBackend> OpenResourcesFirst(std::string_view FileName,
                                                     const TCatalogApp::TTerminalFactory& OpenTerminal) {
    OpenResourcesOf(FileName);
    return OpenTerminal();
}
// The backend exists already here, so the order only concerns the base, which receives it once the
// resources are open.
std::unique_ptr<TTerminalBackend> OpenResourcesFirst(std::string_view FileName,
                                                     std::unique_ptr<TTerminalBackend> Backend) {
    OpenResourcesOf(FileName);
    return Backend;
}

// A file named by the caller is used alone; the system-wide defaults come in only through
// UserConfigPlace.
TConfigPlace PlaceOf(std::string_view ConfigFileName) {
    if (ConfigFileName.empty()) return UserConfigPlace();
    return {std::string(ConfigFileName), {}, false};
}

}  // namespace

std::string TCatalogApp::DefaultResourceFileName() { return ProgramFiles().ResourceFile; }

// Start is called from the body because by then Config is set and a virtual call reaches this
// class's InitMenuBar and InitStatusLine, which it would not do from the base's constructor.
TCatalogApp::TCatalogApp(const TTerminalFactory& OpenTerminal, std::string_view ResourceFileName,
                         std::string_view ConfigFileName)
    : TApplication(OpenResourcesFirst(ResourceFileName, OpenTerminal)), Config(PlaceOf(ConfigFileName)) {
    Start();
}

TCatalogApp::TCatalogApp(std::unique_ptr<TTerminalBackend> Terminal, std::string_view ResourceFileName,
                         std::string_view ConfigFileName)
    : TApplication(OpenResourcesFirst(ResourceFileName, std::move(Terminal))), Config(PlaceOf(ConfigFileName)) {
    Start();
}

void TCatalogApp::Start() {
    // The guard is a member of this class, so it is destroyed before the base part of the
    // application it was given.
    DiskErrorPrompt.emplace(InstallDiskErrorPrompt(*this));
    InitViews();
    InsertClock();
    InsertFreeMemView();
    // Set before the load, so that a load which leaves the mode alone finds no difference below
    // and the screen is not switched.
    DisplaySettings.ScreenMode = ScreenMode & smFont8x8;
    LoadConfig(Config, GetString(sBadCfgSignature));
    if ((ScreenMode & smFont8x8) != DisplaySettings.ScreenMode) ToggleScreenMode();
    ShowAbout();
}

TCatalogApp::~TCatalogApp() = default;

void TCatalogApp::InsertClock() {
    TRect R = GetExtent();
    // With 80 columns the clock takes columns 71 to 79 of row 0, as the B corner is exclusive.
    R.A.X = R.B.X - 9;
    R.B.Y = R.A.Y + 1;
    auto Clock = std::make_unique<TTimeView>(R);
    Clock->GrowMode = gfGrowLoX | gfGrowHiX;
    ClockView = Insert(std::move(Clock));
}

void TCatalogApp::InsertFreeMemView() {
    TRect R = GetExtent();
    // On a screen of 80 by 25 this gives columns 70 to 78 of row 24.
    --R.B.X;
    R.A.X = R.B.X - 9;
    R.A.Y = R.B.Y - 1;
    auto View = std::make_unique<TMemoryView>(R);
    View->GrowMode = gfGrowAll;
    FreeMemView = Insert(std::move(View));
}

std::unique_ptr<TMenuBar> TCatalogApp::InitMenuBar(TRect R) {
    auto Bar = GetResource<TMenuBar>("MainMenu");
    // Stored for 80 columns; the terminal may be wider, and the bar spans the top line.
    if (Bar) {
        TRect B = Bar->GetBounds();
        B.B.X = R.B.X;
        Bar->SetBounds(B);
        Bar->GrowMode = gfGrowHiX;
    }
    return Bar;
}

std::unique_ptr<TStatusLine> TCatalogApp::InitStatusLine(TRect R) {
    auto Line = GetResource<TStatusLine>("StatusLine");
    if (Line) {
        // The stored bounds are replaced whole by the last row of R, from 24 to 25 when R is 25
        // rows high.
        R.A.Y = R.B.Y - 1;
        Line->SetBounds(R);
        Line->GrowMode = gfGrowLoY | gfGrowHiX | gfGrowHiY;
    }
    return Line;
}

// The base sees the event first, and one that it has cleared passes through here without effect.
void TCatalogApp::HandleEvent(TEvent& Event) {
    TApplication::HandleEvent(Event);
    if (Event.What == evBroadcast && Event.Message.Command == cmSaveWindowLog) {
        auto* Window = static_cast<TLogWindow*>(Event.Message.InfoPtr);
        // The broadcast is cleared only when a window came with it and SaveWindowLog returned
        // true; otherwise it stays uncleared.
        if (Window && SaveWindowLog(*Window)) ClearEvent(Event);
        return;
    }
    if (Event.What != evCommand) return;
    switch (Event.Message.Command) {
        case cmLogDisk:
            LogDisk();
            break;
        case cmLoadLog:
            LoadLog();
            break;
        case cmSearch:
            RunSearch();
            break;
        case cmDisplayPrefs:
            RunDisplayPrefs();
            break;
        case cmSaveConfig:
            // The mode saved is that of the rows the terminal has now, which a resize
            // may have changed since the last switch.
            DisplaySettings.ScreenMode = ScreenMode & smFont8x8;
            SaveConfig(Config, GetString(sCannotCreateCfg));
            break;
        case cmColors:
            RunColors();
            break;
        case cmScreenLines:
            SwitchScreenLines();
            break;
        case cmAbout:
            ShowAbout();
            break;
        case cmShell:
            DosShell();
            break;
        case cmCloseAll:
            Message(DeskTop, evBroadcast, cmCloseAll, nullptr);
            break;
        default:
            // Returns before ClearEvent, so that a command unknown here is not marked as handled.
            return;
    }
    ClearEvent(Event);
}

void TCatalogApp::Idle() {
    TApplication::Idle();
    // Message gives the view that answered, or null. The file-list query below goes to that same
    // view, so both command sets depend on the one window found here.
    if (TView* LogWindow = Message(DeskTop, evBroadcast, cmQueryLogWindow, nullptr)) {
        EnableCommands(LogWindowCommands);
        if (Message(LogWindow, evBroadcast, cmQueryFileList, nullptr))
            EnableCommands(FileListCommands);
        else
            DisableCommands(FileListCommands);
    } else {
        DisableCommands(FileListCommands);
        DisableCommands(LogWindowCommands);
    }
    // A note is edited in the front window only, so that it is plain which one.
    if (DeskTop && DeskTop->Current && Message(DeskTop->Current, evBroadcast, cmQueryLogWindow, nullptr))
        EnableCommand(cmEditNote);
    else
        DisableCommand(cmEditNote);
    TApplication::Idle();
    if (ClockView) ClockView->Update();
    if (FreeMemView) FreeMemView->Update();
    const bool Tileable =
        DeskTop && DeskTop->FirstThat([](TView* V) { return (V->Options & ofTileable) && (V->State & sfVisible); });
    if (Tileable)
        EnableCommands(TileCommands);
    else
        DisableCommands(TileCommands);
    if (DeskTop) Message(DeskTop, evIdle, 0, nullptr);
}

void TCatalogApp::ToggleScreenMode() {
    // The platform sets the shadows for the new mode (1 column with 43/50 lines, else 2;
    // none on a monochrome screen) and follows the rows the terminal really gives.
    SetScreenMode(ScreenMode ^ smFont8x8);
    DisplaySettings.ScreenMode = ScreenMode & smFont8x8;
    // The old view was placed from the extent before the switch, and its SizeLimits holds its size
    // fixed, so a new one is built from the present extent.
    if (FreeMemView) Remove(FreeMemView);
    FreeMemView = nullptr;
    InsertFreeMemView();
}

void TCatalogApp::SwitchScreenLines() {
    // Only the bit that ToggleScreenMode flips is compared; finding it unchanged afterwards means
    // that the terminal did not follow.
    const uint16_t Before = ScreenMode & smFont8x8;
    ToggleScreenMode();
    if ((ScreenMode & smFont8x8) == Before)
        MessageBox(FormatStr("The terminal keeps its %d lines: it does not change its size on request.", Size.Y),
                   mfInformation | mfOKButton);
}

void TCatalogApp::ShowAbout() {
    if (auto About = GetResource<TDialog>("AboutBox")) ExecuteDialog(std::move(About), nullptr);
}

// Also reached from TDirTree::Adjust, through TProgram::Application, when a directory node cannot
// be allocated.
void TCatalogApp::OutOfMemory() {
    MessageBox("There is not enough memory to complete this operation.", mfError | mfOKButton);
}
