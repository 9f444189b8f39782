// The text file beside a log that keeps the notes that could not be carried over: its
// name and lines, added to on each replacement, and a failed write that changes nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "catalog/orphan_notes.h"
#include "support/child_run.h"
#include "support/temp_drive.h"

namespace {

std::string Read(const std::string& Path) {
    std::ifstream In(Path, std::ios::binary);
    return {std::istreambuf_iterator<char>(In), {}};
}

std::vector<std::string> Lines(const std::string& Text) {
    std::vector<std::string> Out;
    size_t Start = 0;
    for (size_t End; (End = Text.find('\n', Start)) != std::string::npos; Start = End + 1)
        Out.push_back(Text.substr(Start, End - Start));
    EXPECT_EQ(Start, Text.size()) << "the file ends inside a line";
    return Out;
}

TEST(OrphanNotes, EachReplacementAddsItsNotesUnderALineOfItsOwn) {
    TTempTree Dir;
    const std::string Log = Dir.Path("backup1.log");
    EXPECT_EQ(OrphanNotesPath(Log), Dir.Path("backup1.log.orphaned-notes.txt"));
    EXPECT_EQ(OrphanNotesName(Log), "backup1.log.orphaned-notes.txt");
    EXPECT_EQ(KeepOrphanNotes(Log, "C:\\BACKUP1.LOG", {}), "");
    EXPECT_FALSE(std::filesystem::exists(OrphanNotesPath(Log)));  // nothing to keep, no file

    // A tab and a line end in a note (from a log written elsewhere) stay on its line;
    // code page 437 becomes UTF-8.
    const std::vector<TOrphanNote> First = {{"D:\\OLD.TXT", "box 3"}, {"D:\\CAF\x82", "a\tb\nc \x82t\x82"}};
    ASSERT_EQ(KeepOrphanNotes(Log, "C:\\BACKUP1.LOG", First), "");
    ::chmod(OrphanNotesPath(Log).c_str(), 0640);
    ASSERT_EQ(KeepOrphanNotes(Log, "C:\\BACKUP1.LOG", std::vector<TOrphanNote>{{"D:\\", "the disk"}}), "");
    const auto L = Lines(Read(OrphanNotesPath(Log)));
    ASSERT_EQ(L.size(), 5u);
    EXPECT_TRUE(L[0].starts_with("# ")) << L[0];
    EXPECT_TRUE(L[0].ends_with("  C:\\BACKUP1.LOG: notes whose entries are gone")) << L[0];
    EXPECT_EQ(L[1], "D:\\OLD.TXT\tbox 3");
    EXPECT_EQ(L[2], "D:\\CAFé\ta○b◙c été");
    EXPECT_TRUE(L[3].starts_with("# ")) << L[3];
    EXPECT_EQ(L[4], "D:\\\tthe disk");
    struct stat St;
    ASSERT_EQ(::stat(OrphanNotesPath(Log).c_str(), &St), 0);
    EXPECT_EQ(St.st_mode & 0777, 0640u);  // the mode it had
}

TEST(OrphanNotes, AFileThatCannotBeWrittenStaysAsItWas) {
    BELTRIX_RUN_UNPRIVILEGED();
    TTempTree Dir;
    const std::string Log = Dir.Path("a.log");
    ASSERT_EQ(KeepOrphanNotes(Log, "C:\\A.LOG", std::vector<TOrphanNote>{{"D:\\X", "kept"}}), "");
    const std::string Before = Read(OrphanNotesPath(Log));
    std::filesystem::permissions(Dir.Root(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const std::string Why = KeepOrphanNotes(Log, "C:\\A.LOG", std::vector<TOrphanNote>{{"D:\\Y", "lost?"}});
    std::filesystem::permissions(Dir.Root(), std::filesystem::perms::owner_all);
    EXPECT_NE(Why, "");
    EXPECT_EQ(Read(OrphanNotesPath(Log)), Before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir.Root()), {}), 1);

    // What is not a regular file is never replaced.
    std::filesystem::create_directories(Dir.Path("b.log.orphaned-notes.txt"));
    EXPECT_NE(KeepOrphanNotes(Dir.Path("b.log"), "C:\\B.LOG", std::vector<TOrphanNote>{{"D:\\Z", "z"}}), "");
    EXPECT_TRUE(std::filesystem::is_directory(Dir.Path("b.log.orphaned-notes.txt")));
}

}  // namespace
