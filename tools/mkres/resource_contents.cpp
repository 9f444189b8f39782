/*
 * Builds the program's six resources as live objects and streams them into one file, each under a
 * name. Help context numbers tie them together: a menu item or control carries a number, the
 * status line picks its definition by the range that number falls in, and the string list holds
 * the hint under the same number. A new item with a hint therefore needs a context inside the
 * right range, the object that carries it, and a string. The functions that build the objects
 * share no state; only the final writing has an order to keep.
 */
#include "resource_contents.h"

#include <string>
#include <utility>

#include "common/commands.h"
#include "common/resources.h"
#include "help_contexts.h"
#include "host/program_files.h"
#include "listing/display_settings.h"
#include "platform/core/resource_file.h"
#include "platform/dialogs/button.h"
#include "platform/dialogs/cluster.h"
#include "platform/dialogs/input_line.h"
#include "platform/dialogs/label.h"
#include "platform/dialogs/static_text.h"

// Each shortcut is given twice, as the text shown and as the key code that acts, and the two are
// kept equal by hand. Several keys are bound again in MakeStatusLine to the same commands. Item
// order matters to scripted runs: terminal_resize_test.cpp steps down twice from the top of
// Options to reach Screen Lines.
std::unique_ptr<TMenuBar> MakeMainMenu() {
    auto Menu = NewMenu(
        TSubMenu("~F~ile", kbAltF, hcFileMenu) + NewItem("~L~og Disk...", "F2", kbF2, cmLogDisk, hcLogDisk) +
            NewItem("Lo~a~d Log...", "F3", kbF3, cmLoadLog, hcLoadLog) +
            NewItem("~E~dit Note...", "F4", kbF4, cmEditNote, hcEditNote) +
            NewItem("~S~earch...", "F7", kbF7, cmSearch, hcSearch) + NewLine() +
            NewItem("~D~OS Shell", "", kbNoKey, cmShell, hcDosShell) +
            NewItem("E~x~it", "Alt+X", kbAltX, cmQuit, hcExit),
        TSubMenu("~W~indow", kbAltW, hcWindowMenu) + NewItem("~T~ile", "", kbNoKey, cmTile, hcTile) +
            NewItem("C~a~scade", "", kbNoKey, cmCascade, hcCascade) +
            NewItem("Close A~l~l", "", kbNoKey, cmCloseAll, hcCloseAll) + NewLine() +
            NewItem("~Z~oom", "F5", kbF5, cmZoom, hcZoom) + NewItem("~N~ext", "F6", kbF6, cmNext, hcNextWindow) +
            NewItem("~P~revious", "Shift+F6", kbShiftF6, cmPrev, hcPrevWindow) +
            NewItem("~C~lose", "Alt+F3", kbAltF3, cmClose, hcCloseWindow),
        TSubMenu("~O~ptions", kbAltO, hcOptionsMenu) +
            NewItem("~D~isplay Preferences...", "", kbNoKey, cmDisplayPrefs, hcDisplayPrefs) +
            NewItem("~C~olours...", "", kbNoKey, cmColors, hcColors) +
            NewItem("Screen ~L~ines", "", kbNoKey, cmScreenLines, hcScreenLines) + NewLine() +
            NewItem("~S~ave Configuration", "", kbNoKey, cmSaveConfig, hcSaveConfig),
        TSubMenu("~H~elp", kbAltH, hcHelpMenu) + NewItem("~A~bout...", "", kbNoKey, cmAbout, hcAbout));
    auto Bar = std::make_unique<TMenuBar>(TRect(0, 0, 80, 1), std::move(Menu));
    Bar->GrowMode = gfGrowHiX;
    return Bar;
}

std::unique_ptr<TAppStatusLine> MakeStatusLine() {
    // While a menu or a dialog of the resource file has the focus, the line names the
    // way out and gives the rest of its width to the hint of the focused item (after
    // the separator, which has an item to divide it from). Esc itself is left to the
    // menu or dialog, which closes one level; a click on the item cancels.
    std::vector<TStatusDef> Defs;
    // The range takes in submenu titles as well as items: with Tile focused the context is 1011,
    // which lies between 1000 and 1999, and the hint is the string stored under 1011.
    Defs.push_back(TStatusDef(hcMenuFirst, hcMenuLast) + TStatusItem{"~Esc~ Close", kbNoKey, cmCancel});
    Defs.push_back(TStatusDef(hcDialogFirst, hcDialogLast) + TStatusItem{"~Esc~ Cancel", kbNoKey, cmCancel});
    // The dialogs and boxes the program builds in code name no context of their own.
    Defs.push_back(TStatusDef(hcModalView, hcModalView) + TStatusItem{"~Esc~ Cancel", kbNoKey, cmCancel});
    // This range contains the three above, so it comes last, after the narrower ones that a search
    // from the front has to meet first. The items with empty text only bind a key.
    Defs.push_back(TStatusDef(0, 0xFFFF) + TStatusItem{"~Alt+X~ Exit", kbAltX, cmQuit} +
                   TStatusItem{"~F2~ Log Disk", kbF2, cmLogDisk} + TStatusItem{"~F3~ Load Log", kbF3, cmLoadLog} +
                   TStatusItem{"~F4~ Note", kbF4, cmEditNote} + TStatusItem{"~F10~ Menu", kbF10, cmMenu} +
                   TStatusItem{"", kbAltF3, cmClose} + TStatusItem{"", kbF5, cmZoom} +
                   TStatusItem{"", kbCtrlF5, cmResize} + TStatusItem{"", kbF6, cmNext} +
                   TStatusItem{"", kbShiftF6, cmPrev});
    auto Line = std::make_unique<TAppStatusLine>(TRect(0, 24, 80, 25), std::move(Defs));
    // Both Y edges follow the bottom of the screen: going from 25 to 50 lines turns 24 and 25 into
    // 49 and 50, so the line keeps its height of one row and stays last.
    Line->GrowMode = gfGrowLoY | gfGrowHiX | gfGrowHiY;
    return Line;
}

// Messages and hints share one list and so one set of numbers: an s number must not equal an hc
// number. A placeholder has to match the argument the program formats it with, %d for a status and
// %s for a drive.
std::unique_ptr<TStrListMaker> MakeStrings() {
    auto S = std::make_unique<TStrListMaker>();
    S->Put(sNoFiles, "No files to show");
    S->Put(sWorkingTitle, "Working");
    S->Put(sNoDrives, "No drive can be listed.");
    S->Put(sCannotCreateCfg, "Unable to write the configuration file (status %d).");
    S->Put(sBadCfgSignature, "The configuration file is not one of this program.");
    // At most 41 characters once "%s" is a drive such as "A:".
    S->Put(sReadingDrive, "Reading drive %s...");

    S->Put(hcFileMenu, "Catalogue drives, open logs and search them");
    S->Put(hcLogDisk, "Read the whole tree of a drive and save it as a log file");
    S->Put(hcLoadLog, "Open a saved log file in a browser window");
    S->Put(hcSearch, "Find files by name in many log files at once");
    S->Put(hcDosShell, "Run a command shell; type exit to return");
    S->Put(hcExit, "Leave the program");
    S->Put(hcEditNote, "Write a note on the file, folder or disk under the cursor");
    S->Put(hcWindowMenu, "Arrange, switch and close windows");
    S->Put(hcTile, "Arrange the windows side by side");
    S->Put(hcCascade, "Stack the windows one behind the other");
    S->Put(hcCloseAll, "Close every browser window");
    S->Put(hcZoom, "Enlarge the window to the whole desktop, or back");
    S->Put(hcNextWindow, "Bring the next window to the front");
    S->Put(hcPrevWindow, "Bring the previous window to the front");
    S->Put(hcCloseWindow, "Close the window in front");
    S->Put(hcOptionsMenu, "Preferences, colours, screen lines and configuration");
    S->Put(hcDisplayPrefs, "Which files the lists show, their order and columns");
    S->Put(hcColors, "Preview and load a palette file");
    S->Put(hcScreenLines, "Switch between 25 lines and 43/50 lines");
    S->Put(hcSaveConfig, "Save the preferences, palette and screen mode");
    S->Put(hcHelpMenu, "About this program");
    S->Put(hcAbout, "Program name and version");

    S->Put(hcPrefMask, "Names of the files the lists show, such as *.* or *.TXT");
    S->Put(hcPrefHidden, "Also show hidden and system files");
    S->Put(hcPrefSortKey, "What the file lists are sorted by first");
    S->Put(hcPrefDescending, "Reverse the order of the file lists");
    S->Put(hcPrefCase, "Show names as stored instead of in lower case");
    S->Put(hcPrefColumns, "Which columns the file lines show");
    S->Put(hcPrefOK, "Use these settings");
    S->Put(hcPrefCancel, "Leave the settings as they were");
    S->Put(hcAboutOK, "Close this box");
    S->Put(hcModalView, "Tab: next field  Enter: the default button");
    S->Put(hcNoteText, "Up to 255 characters; an empty note removes it");
    S->Put(hcNoteOK, "Keep this note (saved to the log at once)");
    S->Put(hcNoteCancel, "Leave the note as it was");
    return S;
}

// The rectangle matters for its size, since ofCentered places the box. The button is centred by
// its own numbers: (46 - 10) / 2 = 18.
std::unique_ptr<TDialog> MakeAboutBox() {
    auto D = std::make_unique<TDialog>(TRect(0, 0, 46, 11), "About");
    D->Options |= ofCentered;
    // The version is the build's, the one beltrix --version prints.
    const std::string Text = "\003beltrix\n\003Version " + std::string(ProgramVersion()) +
                             "\n\n"
                             "\003Catalogues the files of your disks and\n"
                             "\003finds them again without the disks.";
    // The byte \003 at the start of a line centres that line. The rectangle's five rows hold
    // exactly the five lines of the text, the blank one included, so another line needs a taller
    // box.
    D->Insert(std::make_unique<TStaticText>(TRect(2, 2, 44, 7), Text));
    auto OK = std::make_unique<TButton>(TRect(18, 8, 28, 10), "O~K~", cmOK, bfDefault);
    OK->HelpCtx = hcAboutOK;
    D->Insert(std::move(OK));
    // Comes after the last insert, because it chooses among the controls already in the dialog.
    D->SelectNext(false);
    return D;
}

namespace {

// Gives View its help context and inserts it into D.
template <class TControl>
TView* InsertWithHelp(TDialog& D, std::unique_ptr<TControl> View, uint16_t HelpCtx) {
    // Set before the move, which leaves View empty. The pointer returned is what a label needs to
    // link to the control.
    View->HelpCtx = HelpCtx;
    return D.Insert(std::move(View));
}

// Takes a braced list straight from the call; std::make_unique cannot deduce one, which is why the
// radio buttons below spell the type out.
std::unique_ptr<TCheckBoxes> CheckBoxes(const TRect& R, std::initializer_list<std::string_view> Items) {
    return std::make_unique<TCheckBoxes>(R, Items);
}

}  // namespace

// Labels and buttons may stand between the fields because they add nothing to the record, but
// moving one field past another shifts the words. The hot letters are all different (m, h, b, n,
// e, s, t, d, c, o, z, a, i, r, k), so a new control needs a free one.
std::unique_ptr<TDialog> MakeDisplayPrefDialog() {
    // Controls in the order of the settings block: the data record is that block.
    auto D = std::make_unique<TDialog>(TRect(0, 0, 52, 18), "Display Preferences");
    D->Options |= ofCentered;

    TView* Mask = InsertWithHelp(
        *D, std::make_unique<TInputLine>(TRect(15, 2, 31, 3), static_cast<int>(TMaskText::MaxLength)), hcPrefMask);
    // The label takes the pointer of its control, so the control has to be inserted first.
    D->Insert(std::make_unique<TLabel>(TRect(2, 2, 14, 3), "File ~m~ask", Mask));

    InsertWithHelp(*D, CheckBoxes(TRect(3, 4, 49, 5), {"Show ~h~idden and system files"}), hcPrefHidden);

    // The choice is stored by position, from 0 for Name to 3 for Date and time, so reordering the
    // items would give stored numbers another meaning.
    TView* Sort = InsertWithHelp(
        *D,
        std::make_unique<TRadioButtons>(
            TRect(3, 7, 24, 11),
            std::initializer_list<std::string_view>{"~N~ame", "~E~xtension", "~S~ize", "Date and ~t~ime"}),
        hcPrefSortKey);
    D->Insert(std::make_unique<TLabel>(TRect(2, 6, 12, 7), "Sort ~b~y", Sort));

    InsertWithHelp(*D, CheckBoxes(TRect(26, 7, 49, 8), {"~D~escending"}), hcPrefDescending);
    InsertWithHelp(*D, CheckBoxes(TRect(26, 9, 49, 10), {"Stored letter ~c~ase"}), hcPrefCase);

    // One row, so that the columns read left to right in the order a file line shows them.
    TView* Columns = InsertWithHelp(
        *D, CheckBoxes(TRect(3, 13, 49, 14), {"Si~z~e", "D~a~te", "T~i~me", "Att~r~ibutes"}), hcPrefColumns);
    D->Insert(std::make_unique<TLabel>(TRect(2, 12, 12, 13), "C~o~lumns", Columns));

    InsertWithHelp(*D, std::make_unique<TButton>(TRect(14, 15, 24, 17), "O~K~", cmOK, bfDefault), hcPrefOK);
    InsertWithHelp(*D, std::make_unique<TButton>(TRect(27, 15, 37, 17), "Cancel", cmCancel, bfNormal), hcPrefCancel);

    D->SelectNext(false);
    return D;
}

std::unique_ptr<TDialog> MakeEditNoteDialog() {
    auto D = std::make_unique<TDialog>(TRect(0, 0, 66, 10), "Edit Note");
    D->Options |= ofCentered;
    // The entry the note is on; the program puts its path here.
    D->Insert(std::make_unique<TStaticText>(TRect(3, 2, 63, 3), ""));
    TView* Text =
        InsertWithHelp(*D, std::make_unique<TInputLine>(TRect(10, 4, 63, 5), TInputLine::MaxLimit), hcNoteText);
    D->Insert(std::make_unique<TLabel>(TRect(2, 4, 9, 5), "~N~ote:", Text));
    InsertWithHelp(*D, std::make_unique<TButton>(TRect(20, 7, 30, 9), "O~K~", cmOK, bfDefault), hcNoteOK);
    InsertWithHelp(*D, std::make_unique<TButton>(TRect(35, 7, 45, 9), "Cancel", cmCancel, bfNormal), hcNoteCancel);
    D->SelectNext(false);
    return D;
}

bool WriteResourceFile(std::string_view FileName) {
    // Registration comes first because the writer streams objects by their registered type.
    RegisterResourceTypes();
    auto Stream = std::make_unique<TBufStream>(FileName, StreamMode::Create);
    if (Stream->Status != stOk) return false;
    TResourceWriter Writer(std::move(Stream));
    auto TextList = MakeStrings();
    auto Menu = MakeMainMenu();
    auto Status = MakeStatusLine();
    auto About = MakeAboutBox();
    auto Prefs = MakeDisplayPrefDialog();
    auto Note = MakeEditNoteDialog();
    // The first Put that fails skips those after it. The names are the keys the program loads by,
    // so a change here needs the same change there.
    bool Ok = Writer.Put(TextList.get(), "Strings") && Writer.Put(Menu.get(), "MainMenu") &&
              Writer.Put(Status.get(), "StatusLine") && Writer.Put(About.get(), "AboutBox") &&
              Writer.Put(Prefs.get(), "DisplayPref") && Writer.Put(Note.get(), "EditNote");
    // Close stands on the left so that it runs even after a failed Put; a failing Close also makes
    // the result false.
    return Writer.Close() && Ok;
}
