// Log Disk from the menu of the real application: F2, a drive, the proposed or a typed
// name, and a log byte for byte the one beltrix-log scan writes for that drive and name.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "catalog/disk_log.h"
#include "host/drives.h"
#include "platform/views/desktop.h"
#include "platform/views/window.h"
#include "support/app_fixture.h"
#include "support/files.h"
#include "support/temp_drive.h"

namespace {

namespace fs = std::filesystem;

class LogDiskMenu : public AppTest {
protected:
    void SetUp() override {
        Top = Tree.Root();
        RegisterCatalogTypes();  // as the program's start does
    }
    void TearDown() override {
        AppTest::TearDown();
        ResetDriveTable();
    }
    bool Shell(const std::string& Cmd) { return std::system(Cmd.c_str()) == 0; }
    // A FAT image with a label, folders and files of its own.
    bool MakeImage(const fs::path& Img) {
        const std::string I = "'" + Img.string() + "'";
        return Shell("mkfs.fat -C -n 'HOLIDAY 26' " + I + " 1440 >/dev/null 2>&1") &&
               Shell("MTOOLS_SKIP_CHECK=1 mmd -i " + I + " ::PHOTOS ::PHOTOS/BEACH >/dev/null 2>&1") &&
               Shell("MTOOLS_SKIP_CHECK=1 mcopy -i " + I + " '" + (Top / "c" / "out" / "seed.txt").string() +
                     "' ::PHOTOS/BEACH/IMG0001.JPG >/dev/null 2>&1");
    }
    fs::path Top;
    TTempTree Tree;
};

TEST_F(LogDiskMenu, TheMenuSavesTheSameBytesAsBeltrixLogScan) {
    fs::create_directories(Top / "c" / "out");
    std::ofstream(Top / "c" / "out" / "seed.txt") << "seed contents\n";
    fs::create_directories(Top / "d" / "Long Folder Name");
    std::ofstream(Top / "d" / "Long Folder Name" / "notes.txt") << "a few bytes";
    std::ofstream(Top / "d" / "README.TXT") << "readme";
    std::ofstream(Top / "d" / ".hidden") << "";
    Tree.Time("d/README.TXT", 1'000'000'000);
    if (!MakeImage(Top / "disk.img")) GTEST_SKIP() << "no mkfs.fat or mtools";

    struct TCase {
        const char* What;
        std::string D;
        std::string Label;
    };
    const std::vector<TCase> Cases = {{"directory drive", (Top / "d").string(), "NOLABEL"},
                                      {"FAT image drive", (Top / "disk.img").string(), "HOLIDAY 26"}};
    TCatalogApp& App = Start();
    for (const TCase& C : Cases) {
        const std::string Table = "C=" + (Top / "c").string() + ";D=" + C.D;
        SetDriveTable(Table);
        // The proposed name (in C:\OUT) is longer than the one chosen, so the log's name
        // field keeps some of it beyond the chosen name.
        ASSERT_TRUE(SetCurDir("C:\\OUT"));
        const fs::path Saved = Top / "c" / "a.log";
        fs::remove(Saved);
        Term->PushKey(kbF2);
        Term->PushKey(kbDown);
        Term->PushKey(kbEnter);
        Term->PushText("C:\\A");
        Term->PushKey(kbEnter);
        App.ProcessEvents();
        const auto Menu = FileBytes(Saved);
        const fs::path Names = Top / "c" / "a.lnm";
        const auto MenuNames = FileBytes(Names);
        ASSERT_GT(Menu.size(), 139u) << C.What;
        ASSERT_EQ(Menu[37], 8) << C.What;  // "C:\A.LOG", and more of the proposed name after it
        EXPECT_NE(Menu[38 + 8], 0) << C.What;
        ASSERT_TRUE(App.DeskTop->Current) << C.What;
        EXPECT_EQ(static_cast<TWindow*>(App.DeskTop->Current)->GetTitle(80), C.Label) << C.What;

        fs::remove(Saved);
        fs::remove(Names);
        ASSERT_TRUE(Shell("cd '" + (Top / "c" / "out").string() + "' && BELTRIX_DRIVES='" + Table + "' '" +
                          BELTRIX_LOG_EXE + "' scan D '" + Saved.string() + "'"))
            << C.What;
        EXPECT_EQ(FileBytes(Saved), Menu) << C.What;
        // The companion too: the directory drive's names are lower case or long, the
        // image's all 8.3, so it has none and no companion.
        EXPECT_EQ(FileBytes(Names), MenuNames) << C.What;
        EXPECT_EQ(MenuNames.empty(), C.Label != "NOLABEL") << C.What;
    }
}

}  // namespace
