// beltrix-pictures: draws the pictures of README from the real program. The program
// runs on the in-memory terminal (80 x 25, colour) with a scripted run over two floppy
// images and a folder made for the purpose; at each shot of the script the screen's
// cells become an SVG picture (screen_svg.h).
//
//   beltrix-pictures DIR           writes DIR/NAME.svg for each shot
//   beltrix-pictures --check DIR   draws them again and compares: status 1, and the
//                                  names, when a picture in DIR differs or is missing
//
// The clock shows 10:30:00 and the free memory a fixed figure, so that every run draws
// the same pictures; the rest is the program as it is.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/catalog_app.h"
#include "app/memory_view.h"
#include "app/time_view.h"
#include "catalog/disk_log.h"
#include "floppy_image.h"
#include "host/drives.h"
#include "listing/display_settings.h"
#include "platform/terminal/memory_backend.h"
#include "screen_svg.h"

namespace fs = std::filesystem;

namespace {

// One step of the script: keys to type, or a picture of the screen to take, once the
// program has drawn everything and waits for input.
struct TStep {
    std::vector<uint16_t> Keys;
    std::string Text;  // typed after the keys
    std::string Shot;  // the picture's name; no keys then
    std::string Title;
};

struct TPicture {
    std::string Name, Svg;
};

class TScriptedTerminal : public TMemoryBackend {
public:
    TScriptedTerminal() : TMemoryBackend(80, 25) { MaxIdleWaits = 20; }

    std::deque<TStep> Steps;
    std::vector<TPicture> Pictures;

    bool GetEvent(TEvent& Event, int TimeoutMs) override {
        while (TimeoutMs > 0 && Pending() == 0 && !Steps.empty()) {
            TStep Step = std::move(Steps.front());
            Steps.pop_front();
            if (!Step.Shot.empty()) {
                Pictures.push_back({Step.Shot, ScreenToSvg(Screen(), Step.Title)});
                continue;
            }
            for (uint16_t K : Step.Keys) PushKey(K);
            PushText(Step.Text);
        }
        return TMemoryBackend::GetEvent(Event, TimeoutMs);
    }
};

TStep Keys(std::vector<uint16_t> K, std::string Text = {}) { return {std::move(K), std::move(Text), {}, {}}; }
TStep Shot(std::string Name, std::string Title) { return {{}, {}, std::move(Name), std::move(Title)}; }

TDosStamp At(int Y, int M, int D, int H, int Min, int S = 0) { return {Y, M, D, H, Min, S}; }
TFloppyEntry File(std::string Name, uint32_t Size, TDosStamp Stamp, uint8_t Attr = 0x20) {
    return {std::move(Name), Attr, Stamp, Size, {}};
}
TFloppyEntry Dir(std::string Name, TDosStamp Stamp, std::vector<TFloppyEntry> Children) {
    return {std::move(Name), 0x10, Stamp, 0, std::move(Children)};
}

// The backup floppy of a DOS machine, and one of games.
std::vector<uint8_t> BackupDisk() {
    const TDosStamp Dos = At(1994, 5, 31, 6, 22);
    return MakeFloppyImage(
        "BACKUP1",
        {File("COMMAND.COM", 54645, Dos, 0x21), File("AUTOEXEC.BAT", 412, At(1996, 3, 2, 19, 4, 12)),
         File("CONFIG.SYS", 236, At(1996, 3, 2, 19, 2, 40)),
         Dir("DOS", At(1994, 5, 31, 6, 20),
             {File("EDIT.COM", 413, Dos), File("EDIT.HLP", 17898, Dos), File("FORMAT.COM", 22916, Dos),
              File("MEM.EXE", 32502, Dos), File("MOVE.EXE", 17823, Dos), File("README.TXT", 60646, Dos),
              File("XCOPY.EXE", 15820, Dos)}),
         Dir("DOCS", At(1995, 11, 20, 9, 15),
             {File("LETTER.TXT", 2306, At(1996, 1, 5, 13, 4, 8)), File("REPORT1.TXT", 5120, At(1995, 12, 1, 17, 30)),
              File("REPORT2.TXT", 6144, At(1996, 2, 14, 10, 12, 44)),
              File("BUDGET.XLS", 14848, At(1996, 2, 28, 16, 45, 2)), File("NOTES.TXT", 890, At(1996, 3, 1, 8, 0, 30)),
              File("PHONE.DAT", 3072, At(1995, 12, 20, 11, 11, 10), 0x21),
              Dir("OLD", At(1995, 11, 20, 9, 16), {File("MEMO.TXT", 1433, At(1994, 9, 9, 14, 52, 6))})}),
         Dir("UTILS", At(1995, 2, 10, 18, 0),
             {File("PKZIP.EXE", 42166, At(1993, 2, 1, 2, 4, 2)), File("PKUNZIP.EXE", 29378, At(1993, 2, 1, 2, 4, 2)),
              File("LIST.COM", 20123, At(1994, 7, 4, 12, 0)), File("README.TXT", 3700, At(1995, 2, 10, 18, 1, 20))})});
}

std::vector<uint8_t> GamesDisk() {
    return MakeFloppyImage(
        "GAMES",
        {File("README.TXT", 1200, At(1997, 6, 1, 20, 15)), File("SCORES.TXT", 512, At(1998, 1, 2, 22, 41, 18)),
         Dir("TETRIS", At(1997, 6, 1, 20, 10),
             {File("TETRIS.EXE", 55120, At(1989, 4, 12, 9, 0)), File("TETRIS.TXT", 3004, At(1989, 4, 12, 9, 0))}),
         Dir("CHESS", At(1997, 6, 1, 20, 12),
             {File("CHESS.EXE", 80640, At(1992, 8, 30, 15, 20)), File("OPENINGS.DAT", 40960, At(1992, 8, 30, 15, 20)),
              File("CHESS.TXT", 2510, At(1992, 8, 30, 15, 21, 4))})});
}

void WriteFile(const fs::path& Path, std::string_view Bytes) {
    std::ofstream Out(Path, std::ios::binary);
    Out.write(Bytes.data(), std::streamsize(Bytes.size()));
    if (!Out) throw std::runtime_error("cannot write " + Path.string());
}

std::string ReadFile(const fs::path& Path) {
    std::ifstream In(Path, std::ios::binary);
    return {std::istreambuf_iterator<char>(In), {}};
}

// A temporary folder with the disks and the C: drive, removed at the end.
class TFixture {
public:
    TFixture() {
        std::string Template = (fs::temp_directory_path() / "beltrix-pictures-XXXXXX").string();
        if (!::mkdtemp(Template.data())) throw std::runtime_error("cannot make a temporary folder");
        Root = Template;
        fs::create_directories(Root / "c");
        const auto A = BackupDisk(), B = GamesDisk();
        WriteFile(Root / "backup1.img", std::string_view(reinterpret_cast<const char*>(A.data()), A.size()));
        WriteFile(Root / "games.img", std::string_view(reinterpret_cast<const char*>(B.data()), B.size()));
        WriteFile(Root / "c" / "notes.log", "Shopping: milk, floppy disks.\n");
        // A file dialog shows its date: a fixed one (1996-03-02 12:00 UTC).
        const struct timespec Stamp[2] = {{825768000, 0}, {825768000, 0}};
        ::utimensat(AT_FDCWD, (Root / "c" / "notes.log").c_str(), Stamp, 0);
        // A: and B: are floppies, so "Select Drive" shows no host path beside them.
        SetDriveTable("A=" + (Root / "backup1.img").string() + ";B=" + (Root / "games.img").string() +
                      ";C=" + (Root / "c").string());
        SetCurDir("C:\\");
    }
    ~TFixture() {
        std::error_code Ec;
        fs::current_path("/", Ec);
        fs::remove_all(Root, Ec);
    }
    fs::path Root;
};

// The clock and the free-memory figure of a fixed moment, in the places of the live ones.
void StopTheClocks(TCatalogApp& App) {
    const TRect ClockBounds = App.ClockView->GetBounds();
    const uint16_t ClockGrow = App.ClockView->GrowMode;
    App.Remove(App.ClockView);
    auto Clock = std::make_unique<TTimeView>(ClockBounds, [] { return TTimeOfDay{10, 30, 0, 0}; });
    Clock->GrowMode = ClockGrow;
    App.ClockView = App.Insert(std::move(Clock));
    const TRect MemBounds = App.FreeMemView->GetBounds();
    const uint16_t MemGrow = App.FreeMemView->GrowMode;
    App.Remove(App.FreeMemView);
    auto Mem = std::make_unique<TMemoryView>(MemBounds, [] { return int64_t{412316860}; });
    Mem->GrowMode = MemGrow;
    App.FreeMemView = App.Insert(std::move(Mem));
}

std::vector<TPicture> DrawPictures() {
    TFixture Fixture;
    DisplaySettings = TDisplaySettings();
    auto Terminal = std::make_unique<TScriptedTerminal>();
    TScriptedTerminal& Term = *Terminal;
    Term.Steps = {
        Keys({kbEsc}),  // the about box
        // File > Log Disk of the floppy in A:, saved as proposed; the browser opens on it.
        Keys({kbF2, kbUp, kbUp}),
        Shot("log-disk-select-drive", "beltrix: File > Log Disk, Select Drive"),
        Keys({kbEnter}),
        Shot("log-disk-save", "beltrix: File > Log Disk, Save Disk To Log"),
        Keys({kbEnter, kbDown, kbDown, kbTab, kbDown, kbDown}),
        Shot("browser", "beltrix: a browser window on the catalogue of a floppy"),
        Keys({kbAltO}, "d"),
        Shot("display-preferences", "beltrix: Options > Display Preferences"),
        Keys({kbEsc}),
        // The games floppy in B: too, then File > Search for the text files of both.
        Keys({kbF2, kbUp, kbEnter, kbEnter}),
        Keys({kbF7, kbTab}, "*.TXT"),
        Keys({kbEnter, kbF5}),
        Shot("search-results", "beltrix: File > Search, the results of *.TXT in every log, zoomed"),
        Keys({kbAltX}),
    };
    TCatalogApp App(std::move(Terminal), BELTRIX_BUILT_RESOURCES, (Fixture.Root / "no.cfg").string());
    StopTheClocks(App);
    App.Run();
    if (!Term.Steps.empty()) throw std::runtime_error("the program ended before the script did");
    return std::move(Term.Pictures);
}

int Usage() {
    std::fprintf(stderr, "usage: beltrix-pictures [--check] DIR\n");
    return 2;
}

}  // namespace

int main(int Argc, char** Argv) {
    const std::vector<std::string> Args(Argv + 1, Argv + Argc);
    const bool Check = !Args.empty() && Args[0] == "--check";
    if (Args.size() != (Check ? 2u : 1u)) return Usage();
    // Absolute: the run moves the working directory to its C: drive.
    const fs::path Dir = fs::absolute(Args.back());
    // The dates of a folder drive are local: the same zone on every machine.
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    RegisterCatalogTypes();
    std::vector<TPicture> Pictures;
    try {
        Pictures = DrawPictures();
    } catch (const std::exception& E) {
        std::fprintf(stderr, "beltrix-pictures: %s\n", E.what());
        return 1;
    }
    int Status = 0;
    for (const TPicture& P : Pictures) {
        const fs::path File = Dir / (P.Name + ".svg");
        if (Check) {
            if (ReadFile(File) != P.Svg) {
                std::fprintf(stderr, "%s differs from what the program draws\n", File.c_str());
                Status = 1;
            }
            continue;
        }
        try {
            WriteFile(File, P.Svg);
        } catch (const std::exception& E) {
            std::fprintf(stderr, "beltrix-pictures: %s\n", E.what());
            return 1;
        }
        std::printf("%s\n", File.c_str());
    }
    if (Status)
        std::fprintf(stderr,
                     "Draw them again with: cmake --build BUILD --target pictures (writes docs/*.svg), "
                     "then look at them and commit them.\n");
    return Status;
}
