// The outline viewer and the file dialog on the ncursesw terminal, for a look by eye and
// for the end-to-end test that drives them.
//
// The window on the desktop shows the directory tree of the current drive (as the
// drive table of BELTRIX_DRIVES maps it) in a TOutline, the root expanded and every
// other directory collapsed. F3 runs the file dialog over "*.LOG" as Load Log does;
// the last name it handed back is printed on standard output after the screen is
// given back ("Picked: C:\LOGS\ONE.LOG", or "Picked: none").
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/dos_types.h"
#include "host/drives.h"
#include "host/file_search.h"
#include "platform/curses/terminal_ncurses.h"
#include "platform/file_dialog/file_dialog.h"
#include "platform/menus/status_line.h"
#include "platform/program/application.h"
#include "platform/program/disk_error_prompt.h"
#include "platform/views/desktop.h"
#include "platform/views/outline.h"
#include "platform/views/scrollbar.h"
#include "platform/views/window.h"

namespace {

constexpr uint16_t cmOpenFile = 1000;
// A demo over a whole disk must still start at once.
constexpr int MaxTreeNodes = 5000;

// The subdirectories of Path (a DOS path without its last "\"), each with its own
// subtree, collapsed; Budget counts down the nodes still allowed.
std::unique_ptr<TNode> ReadSubdirs(const std::string& Path, int& Budget) {
    std::vector<std::string> Names;
    TSearchRec S;
    for (int St = FindFirst(Path + "\\*.*", faDirectory, S); St == ssFound && Budget > 0; St = FindNext(S))
        if ((S.Attr & faDirectory) && S.Name[0] != '.') {
            Names.push_back(S.Name);
            --Budget;
        }
    std::unique_ptr<TNode> Chain;
    std::vector<std::unique_ptr<TNode>> Nodes;
    for (const std::string& Name : Names)
        Nodes.push_back(std::make_unique<TNode>(Name, ReadSubdirs(Path + "\\" + Name, Budget), nullptr, false));
    for (auto It = Nodes.rbegin(); It != Nodes.rend(); ++It) {
        (*It)->Next = std::move(Chain);
        Chain = std::move(*It);
    }
    return Chain;
}

class TDemoApp : public TApplication {
public:
    TDemoApp() : TApplication(MakeTerminalBackend()) {
        InitViews();
        Prompt.emplace(InstallDiskErrorPrompt(*this));

        const std::string Drive = std::string(1, GetCurrentDrive()) + ":";
        int Budget = MaxTreeNodes;
        auto Root = std::make_unique<TNode>(Drive, ReadSubdirs(Drive, Budget), nullptr, true);

        auto W = std::make_unique<TWindow>(TRect(0, 0, 40, 20), "Directories", 1);
        TScrollBar* H = W->StandardScrollBar(sbHorizontal | sbHandleKeyboard);
        TScrollBar* V = W->StandardScrollBar(sbVertical | sbHandleKeyboard);
        TRect R = W->GetExtent();
        R.Grow(-1, -1);
        W->Insert(std::make_unique<TOutline>(R, H, V, std::move(Root)));
        InsertWindow(std::move(W));
    }

    std::unique_ptr<TStatusLine> InitStatusLine(TRect R) override {
        R.A.Y = R.B.Y - 1;
        std::vector<TStatusDef> Defs;
        Defs.push_back(TStatusDef(0, 0xFFFF) + TStatusItem{"~Alt+X~ Exit", kbAltX, cmQuit} +
                       TStatusItem{"~F3~ Open file", kbF3, cmOpenFile} + TStatusItem{"", kbF10, cmMenu});
        auto S = std::make_unique<TStatusLine>(R, std::move(Defs));
        S->GrowMode = gfGrowLoY | gfGrowHiX | gfGrowHiY;
        return S;
    }

    void HandleEvent(TEvent& Event) override {
        TApplication::HandleEvent(Event);
        if (Event.What == evCommand && Event.Message.Command == cmOpenFile) {
            ClearEvent(Event);
            OpenFile();
        }
    }

    std::string Picked;

private:
    void OpenFile() {
        uint8_t Rec[TFileDialog::DataRecordSize] = {};
        const std::string Start = "*.LOG";
        Rec[0] = static_cast<uint8_t>(Start.size());
        std::memcpy(Rec + 1, Start.data(), Start.size());
        auto D = std::make_unique<TFileDialog>("*.LOG", "Load Log", "Log Name:", fdOKButton, 2);
        if (ExecuteDialog(std::move(D), Rec) == cmFileOpen) Picked.assign(reinterpret_cast<char*>(Rec + 1), Rec[0]);
    }

    std::optional<TDiskErrorPromptGuard> Prompt;
};

}  // namespace

int main() {
    std::string Picked;
    {
        TDemoApp App;
        App.Run();
        Picked = App.Picked;
    }
    std::printf("Picked: %s\n", Picked.empty() ? "none" : Picked.c_str());
    return 0;
}
