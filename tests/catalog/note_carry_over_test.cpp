// Notes carried over from the old catalogue of a disk to a new one: entries kept, moved
// and removed, two of one path, an entry with a note of its own, the disk's note.
#include <gtest/gtest.h>

#include "catalog/entry_notes.h"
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
