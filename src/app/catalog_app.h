// TCatalogApp: the one application object.
//
// Construction, in order (the about box is open at the end, modally):
//  1. The resource file beside the program is opened, the stream types registered and
//     "Strings" loaded (OpenResources: exit code 1 with its message on failure) -- all
//     before the terminal is taken.
//  2. The platform takes the terminal and builds the desktop, then the status line
//     ("StatusLine", on the last line) and the menu bar ("MainMenu", on the top line).
//  3. The clock goes into the last 9 columns of the top line; 4. the free-memory view
//     into the 9 columns that end one before the right edge of the last line.
//  5. DisplaySettings.ScreenMode takes the screen mode found; 6. the configuration file
//     is loaded (LoadConfig); 7. a saved 43/50-line mode differing from the screen's is
//     restored (ToggleScreenMode); 8. the about box is shown.
// Run() then handles events until cmQuit; destruction disposes of every view and gives
// the terminal back.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/program/application.h"
#include "platform/program/disk_error_prompt.h"
#include "prefs/config_file.h"

class TTimeView;
class TMemoryView;

class TCatalogApp : public TApplication {
public:
    // OpenTerminal: makes the terminal, called only once the resource file is open, so
    // that a missing resource file ends the program before the terminal is taken.
    // ResourceFileName: the resource file (DefaultResourceFileName when empty).
    // ConfigFileName: the configuration file loaded at start and written by Save
    // Configuration, and no other; when empty, the user's with the system-wide
    // defaults (UserConfigPlace, prefs/config_file.h).
    using TTerminalFactory = std::function<std::unique_ptr<TTerminalBackend>()>;
    explicit TCatalogApp(const TTerminalFactory& OpenTerminal, std::string_view ResourceFileName = {},
                         std::string_view ConfigFileName = {});
    // A terminal already made (tests: the in-memory one).
    explicit TCatalogApp(std::unique_ptr<TTerminalBackend> Terminal, std::string_view ResourceFileName = {},
                         std::string_view ConfigFileName = {});
    ~TCatalogApp() override;

    TTimeView* ClockView = nullptr;
    TMemoryView* FreeMemView = nullptr;
    const TConfigPlace Config;

    void HandleEvent(TEvent& Event) override;
    // Besides the platform's step: enables the command sets that fit the desktop,
    // updates the clock and the free-memory figure, and sends evIdle to the desktop.
    void Idle() override;
    std::unique_ptr<TMenuBar> InitMenuBar(TRect R) override;
    std::unique_ptr<TStatusLine> InitStatusLine(TRect R) override;
    void OutOfMemory() override;

    // Switches between 25 and 43/50 lines and keeps DisplaySettings.ScreenMode in step.
    void ToggleScreenMode();
    // cmScreenLines: ToggleScreenMode, and a notice when the terminal kept its rows.
    void SwitchScreenLines();
    // Runs "AboutBox" modally; nothing when the resource file holds none.
    void ShowAbout();

    // The resource file beside the program, or in its share folder once installed
    // (host/program_files.h).
    static std::string DefaultResourceFileName();

private:
    // The construction steps after the terminal is taken.
    void Start();
    void InsertClock();
    void InsertFreeMemView();

    std::optional<TDiskErrorPromptGuard> DiskErrorPrompt;
};
