// Notes carried over from the old catalogue of a disk to a new one: entries kept, moved
// and removed, two of one path, an entry with a note of its own, the disk's note.
#include <gtest/gtest.h>

#include "catalog/entry_notes.h"
#include "catalog/entry_places.h"
#include "catalog/note_carry_over.h"
#include "support/hand_catalog.h"

namespace {

void Note(TDiskLog& D, std::string_view Path, std::string_view Text) {
    const TLogEntry* E = FindEntry(D, *PathBelowRoot(D, Path));
    ASSERT_NE(E, nullptr) << Path;
    D.SetNote(*E, Text);
}

std::string NoteAt(const TDiskLog& D, std::string_view Path) {
    const TLogEntry* E = FindEntry(D, *PathBelowRoot(D, Path));
    return E ? std::string(E->Note()) : "<none>";
}

TEST(NoteCarryOver, KeptEntriesTakeTheirNotesMovedAndRemovedOnesAreOrphans) {
    auto Old = MakeDisk({File("README.TXT"), Dir("DOCS", {File("LETTER.TXT"), File("GONE.TXT")}),
                         Dir("PHOTOS", {Dir("1994", {File("TAX.PDF")})})},
                        "WORK", "C:\\WORK.LOG", "D:");
    Note(*Old, "D:\\README.TXT", "read me");
    Note(*Old, "D:\\DOCS", "letters");
    Note(*Old, "D:\\DOCS\\LETTER.TXT", "sent 3 May");
    Note(*Old, "D:\\DOCS\\GONE.TXT", "removed since");
    Note(*Old, "D:\\PHOTOS\\1994\\TAX.PDF", "the tax papers");
    ASSERT_TRUE(SetDiskNote(*Old, "box 3"));

    // Catalogued again as E:: TAX.PDF moved up, GONE.TXT removed, a new file.
    auto New = MakeDisk({Dir("DOCS", {File("LETTER.TXT"), File("NEW.TXT")}), File("README.TXT"),
                         Dir("PHOTOS", {File("TAX.PDF"), Dir("1994")})},
                        "WORK", "C:\\WORK.LOG", "E:");
    const TNoteCarry Carry = CarryNotesOver(*Old, *New);
    EXPECT_EQ(Carry.Carried, 4);  // three entries and the disk
    EXPECT_EQ(NoteAt(*New, "E:\\README.TXT"), "read me");
    EXPECT_EQ(NoteAt(*New, "E:\\DOCS"), "letters");
    EXPECT_EQ(NoteAt(*New, "E:\\DOCS\\LETTER.TXT"), "sent 3 May");
    EXPECT_EQ(NoteAt(*New, "E:\\DOCS\\NEW.TXT"), "");
    EXPECT_EQ(NoteAt(*New, "E:\\PHOTOS\\TAX.PDF"), "");
    EXPECT_EQ(NoteAt(*New, "E:\\PHOTOS\\1994"), "");
    EXPECT_EQ(DiskNote(*New), "box 3");
    ASSERT_EQ(Carry.Orphans.size(), 2u);
    EXPECT_EQ(Carry.Orphans[0].Path, "D:\\DOCS\\GONE.TXT");
    EXPECT_EQ(Carry.Orphans[0].Note, "removed since");
    EXPECT_EQ(Carry.Orphans[1].Path, "D:\\PHOTOS\\1994\\TAX.PDF");
    EXPECT_EQ(Carry.Orphans[1].Note, "the tax papers");
    // The old catalogue is as it was.
    EXPECT_EQ(NoteAt(*Old, "D:\\DOCS\\GONE.TXT"), "removed since");
}

TEST(NoteCarryOver, TwoOfOnePathGoInOrderAndANoteOfTheNewOnesOwnStays) {
    // A damaged image may list a name twice.
    auto Old = MakeDisk({File("TWIN.TXT", 1), File("TWIN.TXT", 2), File("MINE.TXT"), File("SAME.TXT")});
    Old->SetNote(*Old->Root->At(0), "first");
    Old->SetNote(*Old->Root->At(1), "second");
    Old->SetNote(*Old->Root->At(2), "old words");
    Old->SetNote(*Old->Root->At(3), "same words");
    ASSERT_TRUE(SetDiskNote(*Old, "old disk"));
    auto New = MakeDisk({File("TWIN.TXT", 1), File("TWIN.TXT", 2), File("MINE.TXT"), File("SAME.TXT")});
    New->SetNote(*New->Root->At(2), "new words");
    New->SetNote(*New->Root->At(3), "same words");
    ASSERT_TRUE(SetDiskNote(*New, "new disk"));
    const TEntryCollection* Root = New->Root;
    const TNoteCarry Carry = CarryNotesOver(*Old, *New);
    EXPECT_EQ(New->Root, Root);
    EXPECT_EQ(Carry.Carried, 2);
    EXPECT_EQ(New->Root->At(1)->Note(), "first");  // the label entry went first
    EXPECT_EQ(New->Root->At(2)->Note(), "second");
    EXPECT_EQ(New->Root->At(3)->Note(), "new words");
    EXPECT_EQ(DiskNote(*New), "new disk");
    ASSERT_EQ(Carry.Orphans.size(), 2u);
    EXPECT_EQ(Carry.Orphans[0].Path, "C:\\");  // the disk's note first
    EXPECT_EQ(Carry.Orphans[0].Note, "old disk");
    EXPECT_EQ(Carry.Orphans[1].Path, "C:\\MINE.TXT");
    EXPECT_EQ(Carry.Orphans[1].Note, "old words");
}

// Where both catalogues have real names, a note goes to the entry of the same real
// path, whatever its 8.3 alias; else by DOS path as before.
TEST(NoteCarryOver, RealPathsMatchWhereBothCataloguesHaveThem) {
    using TNotes = std::vector<std::pair<std::string, std::string>>;
    struct TCase {
        const char* What;
        std::vector<TEntryPlan> Old;
        std::vector<TRealNamePlan> OldNames;
        TNotes OldNotes;
        std::vector<TEntryPlan> New;
        std::vector<TRealNamePlan> NewNames;
        TNotes Expected;  // the notes of the new catalogue
        std::vector<std::string> Orphans;
    };
    const TCase Cases[] = {
        // "a long nail.txt" came and took the alias "~1".
        {"an 8.3 alias changed for a new sibling",
         {File("ALONGN~1.TXT")},
         {{"ALONGN~1.TXT", "a long name.txt"}},
         {{"ALONGN~1.TXT", "mine"}},
         {File("ALONGN~1.TXT"), File("ALONGN~2.TXT")},
         {{"ALONGN~1.TXT", "a long nail.txt"}, {"ALONGN~2.TXT", "a long name.txt"}},
         {{"ALONGN~1.TXT", ""}, {"ALONGN~2.TXT", "mine"}},
         {}},
        {"the old catalogue without real names: by DOS path",
         {File("ALONGN~1.TXT")},
         {},
         {{"ALONGN~1.TXT", "mine"}},
         {File("ALONGN~1.TXT"), File("ALONGN~2.TXT")},
         {{"ALONGN~1.TXT", "a long nail.txt"}, {"ALONGN~2.TXT", "a long name.txt"}},
         {{"ALONGN~1.TXT", "mine"}, {"ALONGN~2.TXT", ""}},
         {}},
        // The directory before the noted one is not walked into: its names are passed
        // over, not taken for those after it.
        {"deep in a renamed alias, after a directory passed over",
         {Dir("MYDOCU~1", {File("LETTER~1.TXT")})},
         {{"MYDOCU~1", "My Documents"}, {"MYDOCU~1\\LETTER~1.TXT", "letter to ann.txt"}},
         {{"MYDOCU~1", "papers"}, {"MYDOCU~1\\LETTER~1.TXT", "sent"}},
         {Dir("AAA", {File("LETTER~1.TXT"), Dir("MORE", {File("X.TXT")})}), Dir("MYDOCU~1", {File("LETTER~1.TXT")}),
          Dir("MYDOCU~2", {File("LETTER~1.TXT"), File("LETTER~2.TXT")})},
         {{"AAA", "aaa"},
          {"AAA\\LETTER~1.TXT", "letter to ann.txt"},
          {"AAA\\MORE", "more"},
          {"AAA\\MORE\\X.TXT", "x.txt"},
          {"MYDOCU~1", "My Docs"},
          {"MYDOCU~1\\LETTER~1.TXT", "letter to ann.txt"},
          {"MYDOCU~2", "My Documents"},
          {"MYDOCU~2\\LETTER~1.TXT", "letter to al.txt"},
          {"MYDOCU~2\\LETTER~2.TXT", "letter to ann.txt"}},
         {{"AAA\\LETTER~1.TXT", ""},
          {"MYDOCU~1", ""},
          {"MYDOCU~1\\LETTER~1.TXT", ""},
          {"MYDOCU~2", "papers"},
          {"MYDOCU~2\\LETTER~1.TXT", ""},
          {"MYDOCU~2\\LETTER~2.TXT", "sent"}},
         {}},
        // Same 8.3 paths, other real ones: on Linux other files.
        {"moved with its folder renamed, renamed in case",
         {Dir("PHOTOS~1", {File("IMG_20~1.JPG")}), File("REPORT.TXT")},
         {{"PHOTOS~1", "Photos 2023"}, {"PHOTOS~1\\IMG_20~1.JPG", "IMG_20230512.jpg"}, {"REPORT.TXT", "Report.txt"}},
         {{"PHOTOS~1\\IMG_20~1.JPG", "beach"}, {"REPORT.TXT", "final"}},
         {Dir("PHOTOS~1", {File("IMG_20~1.JPG")}), File("REPORT.TXT")},
         {{"PHOTOS~1", "Photos 2024"}, {"PHOTOS~1\\IMG_20~1.JPG", "IMG_20230512.jpg"}, {"REPORT.TXT", "report.txt"}},
         {{"PHOTOS~1\\IMG_20~1.JPG", ""}, {"REPORT.TXT", ""}},
         {"D:\\PHOTOS~1\\IMG_20~1.JPG", "D:\\REPORT.TXT"}},
    };
    for (const TCase& C : Cases) {
        auto Old = MakeDisk(C.Old, "WORK", "C:\\WORK.LOG", "D:");
        GiveRealNames(*Old, C.OldNames);
        for (const auto& [Path, Text] : C.OldNotes) Note(*Old, "D:\\" + Path, Text);
        auto New = MakeDisk(C.New, "WORK", "C:\\WORK.LOG", "D:");
        GiveRealNames(*New, C.NewNames);
        const TNoteCarry Carry = CarryNotesOver(*Old, *New);
        for (const auto& [Path, Text] : C.Expected)
            EXPECT_EQ(NoteAt(*New, "D:\\" + Path), Text) << C.What << ": " << Path;
        std::vector<std::string> Orphans;
        for (const TOrphanNote& O : Carry.Orphans) Orphans.push_back(O.Path);
        EXPECT_EQ(Orphans, C.Orphans) << C.What;
        EXPECT_EQ(Carry.Carried, int(C.OldNotes.size() - C.Orphans.size())) << C.What;
    }
}

// The disk's note carried to a new catalogue without a label entry makes one, first in
// the root: the new catalogue's real names stay on their entries for its companion.
TEST(NoteCarryOver, TheDisksNoteKeepsTheNewRealNamesInPlace) {
    auto Old = MakeDisk({File("ALONGN~1.TXT")}, "NOLABEL");
    ASSERT_TRUE(SetDiskNote(*Old, "box 3"));
    auto New = MakeDisk({File("ALONGN~1.TXT"), File("ALONGN~2.TXT")}, "NOLABEL");
    GiveRealNames(*New, {{"ALONGN~1.TXT", "a long nail.txt"}, {"ALONGN~2.TXT", "a long name.txt"}});
    const TNoteCarry Carry = CarryNotesOver(*Old, *New);
    EXPECT_EQ(Carry.Carried, 1);
    EXPECT_EQ(DiskNote(*New), "box 3");
    const TEntryPlaces Places(*New);
    EXPECT_EQ(RealPath(*New, Places, "ALONGN~1.TXT"), "C:/a long nail.txt");
    EXPECT_EQ(RealPath(*New, Places, "ALONGN~2.TXT"), "C:/a long name.txt");
}

TEST(NoteCarryOver, AnOldLogWithoutNotesCarriesNothing) {
    auto Old = MakeDisk({File("A.TXT")});
    auto New = MakeDisk({File("A.TXT")});
    const TEntryCollection* Root = New->Root;
    const TNoteCarry Carry = CarryNotesOver(*Old, *New);
    EXPECT_EQ(Carry.Carried, 0);
    EXPECT_TRUE(Carry.Orphans.empty());
    EXPECT_EQ(New->Root, Root);
    EXPECT_FALSE(HasNotes(*New));
}

}  // namespace
