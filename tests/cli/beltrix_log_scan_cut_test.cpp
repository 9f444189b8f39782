// beltrix-log scan of a directory that holds more entries than a collection takes.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/collections.h"
#include "support/command_run.h"
#include "support/files.h"
#include "support/hand_catalog.h"
#include "support/temp_drive.h"

namespace {

using BeltrixLogScanCut = TempDrives;

TEST_F(BeltrixLogScanCut, WarnsOncePerDirectoryAndStillWritesTheLog) {
    const auto Big = MakeDir("d/big");
    // Twenty files past the limit: with a limit of 16380 this makes 16400, the two numbers in the
    // warning expected below. Each temporary stream creates an empty file and closes it at once.
    for (int I = 0; I < MaxCollectionSize + 20; ++I) std::ofstream(Big / ("f" + std::to_string(I)));
    MakeFile("d/small/one.txt");
    const auto Log = Top / "disk.log";
    const TCommandRun R = RunCommand("BELTRIX_DRIVES=" + ShellQuoted("D=" + (Top / "d").string()) +
                                         " '" BELTRIX_LOG_EXE "' scan D " + ShellQuoted(Log.string()),
                                     Top / "stderr.txt");
    EXPECT_EQ(R.Status, 0);
    // The whole of standard error is compared, so a second warning for BIG, or one for SMALL,
    // would fail here too.
    EXPECT_EQ(R.Err, "D:\\BIG: 16400 entries, the first 16380 catalogued\n");

    auto D = ReadBytes(FileBytes(Log));
    ASSERT_TRUE(D);
    // Fatal on a mismatch, because the lines below index both entries.
    ASSERT_EQ(D->Root->Count(), 2);
    EXPECT_EQ(D->Root->At(0)->SubDir->Count(), MaxCollectionSize);
    EXPECT_EQ(D->Root->At(1)->SubDir->Count(), 1);
}

// Folders whose contents lie beyond the 255 characters of a DOS path: one line each.
// Of 40 nested folders of 8 characters the 28th is catalogued without its contents, as
// is the one beside it; the files of the first 27 are all there.
TEST_F(BeltrixLogScanCut, SaysWhichFoldersLieTooDeepAndStillWritesTheLog) {
    std::string Deep = "d";
    std::string Dos = "D:";
    for (int I = 1; I <= 40; ++I) {
        const std::string Name = "FOLDER" + std::string(I < 10 ? "0" : "") + std::to_string(I);
        Deep += "/" + Name;
        // Each level adds 9 characters to the 2 of "D:", so Dos stops at 2 + 28 * 9 = 254. A
        // backslash and even a one-letter name would make 256, past 255. At level 27 the path has
        // 245, and "\F.TXT" still fits with 251.
        if (I <= 28) Dos += "\\" + Name;
        MakeFile(Deep + "/F.TXT");
        if (I == 27) MakeDir(Deep + "/OTHERDIR");
    }
    // The path of the 27th folder, which also holds OTHERDIR; that name has 8 characters too, so
    // its path is 254 long as well.
    const std::string Above = Dos.substr(0, Dos.rfind('\\'));
    const auto Log = Top / "disk.log";
    const auto Err = Top / "stderr.txt";
    const std::string Cmd = "BELTRIX_DRIVES='D=" + (Top / "d").string() + "' '" BELTRIX_LOG_EXE "' scan D '" +
                            Log.string() + "' 2>'" + Err.string() + "'";
    const int W = std::system(Cmd.c_str());
    ASSERT_TRUE(WIFEXITED(W));
    EXPECT_EQ(WEXITSTATUS(W), 0);
    std::ifstream E(Err);
    const std::string Text{std::istreambuf_iterator<char>(E), {}};
    EXPECT_EQ(Text, Dos + ": too deep for a DOS path, its contents not catalogued\n" + Above +
                        "\\OTHERDIR: too deep for a DOS path, its contents not catalogued\n");

    std::ifstream In(Log, std::ios::binary);
    auto D = ReadBytes({std::istreambuf_iterator<char>(In), {}});
    ASSERT_TRUE(D);
    int Files = 0;
    // Goes down the single chain of FOLDER entries, passing over OTHERDIR. It ends after the 28th
    // folder, whether its SubDir is null or an empty collection.
    for (const TEntryCollection* C = D->Root; C;) {
        const TLogEntry* Sub = nullptr;
        for (const TLogEntry& Entry : *C) {
            if (Entry.Attr & 0x10) {
                if (std::string_view(Entry.Name.Text()).starts_with("FOLDER")) Sub = &Entry;
            } else {
                ++Files;
            }
        }
        C = Sub ? Sub->SubDir : nullptr;
    }
    // One F.TXT for each of levels 1 to 27.
    EXPECT_EQ(Files, 27);
}

}  // namespace
