// Notes on a catalogue's entries: set on its own entries only, found by DOS path, the
// disk's note on its label entry (made when missing), and all of them in the log file.
#include <gtest/gtest.h>

#include "catalog/entry_notes.h"
#include "support/hand_catalog.h"

namespace {

std::unique_ptr<TDiskLog> Sample() {
    return MakeDisk(
        {File("README.TXT", 3), Dir("DOS", {File("EDIT.COM", 5), Dir("HELP", {File("A.HLP")})}), Dir("DOCS")}, "WORK",
        "C:\\WORK.LOG", "D:");
}

TEST(EntryNotes, PathsBelowTheRootAndTheEntriesThere) {
    auto Disk = Sample();
    struct TCase {
        const char* Path;
        std::optional<std::string> Below;
        const char* Found;  // the entry's name, "" for none
    };
    const TCase Cases[] = {
        {"D:\\DOS\\EDIT.COM", "DOS\\EDIT.COM", "EDIT.COM"},
        {"d:\\dos\\help\\", "DOS\\HELP", "HELP"},
        {"\\README.TXT", "README.TXT", "README.TXT"},
        {"DOS\\HELP\\A.HLP", "DOS\\HELP\\A.HLP", "A.HLP"},
        {"D:\\", "", ""},
        {"D:", "", ""},
        {"D:\\NOPE", "NOPE", ""},
        {"D:\\README.TXT\\X", "README.TXT\\X", ""},  // through a file
        {"D:\\DOS\\\\EDIT.COM", "DOS\\\\EDIT.COM", ""},
        {"E:\\DOS", std::nullopt, ""},  // another drive
    };
    for (const TCase& C : Cases) {
        const auto Below = PathBelowRoot(*Disk, C.Path);
        EXPECT_EQ(Below, C.Below) << C.Path;
        const TLogEntry* E = Below ? FindEntry(*Disk, *Below) : nullptr;
        EXPECT_EQ(E ? std::string(E->Name.Text()) : std::string(), C.Found) << C.Path;
        if (E) {
            EXPECT_TRUE(Disk->Holds(*E));
        }
    }
}

TEST(EntryNotes, ANoteIsSetOnTheCataloguesOwnEntriesAndReachesTheFile) {
    auto Disk = Sample();
    const TLogEntry& Edit = *FindEntry(*Disk, "DOS\\EDIT.COM");
    const TLogEntry& Help = *FindEntry(*Disk, "DOS\\HELP");
    Disk->SetNote(Edit, "the editor");
    Disk->SetNote(Help, std::string(300, 'h'));  // cut to 255
    EXPECT_EQ(Edit.Note(), "the editor");
    EXPECT_EQ(Help.Note(), std::string(255, 'h'));
    Disk->SetNote(Edit, "");
    EXPECT_FALSE(Edit.HasNote());
    Disk->SetNote(Edit, "again");

    // An entry of another catalogue, or made on its own, is not this one's to change.
    auto Other = Sample();
    const TLogEntry& Foreign = *FindEntry(*Other, "README.TXT");
    const TLogEntry Loose(0x20, 0, 1, "LOOSE.TXT");
    Disk->SetNote(Foreign, "no");
    Disk->SetNote(Loose, "no");
    EXPECT_FALSE(Foreign.HasNote());
    EXPECT_FALSE(Loose.HasNote());

    auto Back = ReadBytes(StoreBytes(*Disk));
    ASSERT_TRUE(Back);
    EXPECT_EQ(FindEntry(*Back, "DOS\\EDIT.COM")->Note(), "again");
    EXPECT_EQ(FindEntry(*Back, "DOS\\HELP")->Note(), std::string(255, 'h'));
    EXPECT_FALSE(FindEntry(*Back, "README.TXT")->HasNote());
    EXPECT_TRUE(HasNotes(*Back));
    EXPECT_FALSE(HasNotes(*Other));
}

TEST(EntryNotes, TheDisksNoteLivesOnItsLabelEntry) {
    // With a label entry (not first: an image keeps it where the disk has it).
    const std::vector<TEntryPlan> Root = {File("A.TXT"), Dir("SUB", {File("B.TXT")})};
    auto Labelled = MakeDisk({Root[0], File("HOLIDAY .26", 0, 0x08), Root[1]}, "HOLIDAY 26");
    const TLogEntry* Label = DiskLabelEntry(*Labelled);
    ASSERT_NE(Label, nullptr);
    const TEntryCollection* RootBefore = Labelled->Root;
    ASSERT_TRUE(SetDiskNote(*Labelled, "box 3"));
    EXPECT_EQ(Labelled->Root, RootBefore);  // nothing made anew
    EXPECT_EQ(Label->Note(), "box 3");
    EXPECT_EQ(DiskNote(*Labelled), "box 3");
    EXPECT_EQ(FindEntry(*Labelled, "HOLIDAY .26"), nullptr);  // not an entry by path

    // Without one, a label entry named after the catalogue's label goes first; the
    // entries that were there follow with their notes and subtrees.
    for (const bool Empty : {false, true}) {
        auto Plain = Empty ? MakeDisk({}, "NOLABEL") : MakeDisk(Root, "NOLABEL");
        if (Empty) Plain->Root = nullptr;
        if (!Empty) Plain->SetNote(*FindEntry(*Plain, "SUB\\B.TXT"), "deep");
        EXPECT_TRUE(SetDiskNote(*Plain, ""));  // removing a note that is not there adds nothing
        EXPECT_EQ(DiskLabelEntry(*Plain), nullptr);
        ASSERT_TRUE(SetDiskNote(*Plain, "shelf 2"));
        ASSERT_NE(Plain->Root, nullptr);
        ASSERT_EQ(Plain->Root->Count(), Empty ? 1 : 3);
        const TLogEntry& Made = *Plain->Root->At(0);
        EXPECT_EQ(Made.Name.Text(), "NOLABEL");
        EXPECT_EQ(Made.Attr, 0x08);
        EXPECT_NE(Made.Time, 0u);
        EXPECT_EQ(DiskNote(*Plain), "shelf 2");
        auto Back = ReadBytes(StoreBytes(*Plain));
        ASSERT_TRUE(Back);
        EXPECT_EQ(DiskNote(*Back), "shelf 2");
        if (!Empty) {
            EXPECT_EQ(FindEntry(*Back, "SUB\\B.TXT")->Note(), "deep");
        }
        // Removing it keeps the entry, without its note.
        ASSERT_TRUE(SetDiskNote(*Plain, ""));
        EXPECT_EQ(DiskNote(*Plain), "");
        EXPECT_NE(DiskLabelEntry(*Plain), nullptr);
    }
}

// The real names go by place: a label entry made first in the root moves them on with
// the entries, each name and size in full staying with its own.
TEST(EntryNotes, ALabelEntryMadeForTheDisksNoteKeepsTheRealNamesOnTheirEntries) {
    auto Disk = MakeDisk({File("PLAIN.TXT"), File("ANOTHE~1.TXT"), Dir("LONGDI~1", {File("INSIDE~1.TXT", 2147483647)})},
                         "NOLABEL");
    GiveRealNames(*Disk, {{"ANOTHE~1.TXT", "another long.txt"},
                          {"LONGDI~1", "long dir"},
                          {"LONGDI~1\\INSIDE~1.TXT", "inside it.txt", 5'000'000'000ull}});
    ASSERT_TRUE(SetDiskNote(*Disk, "box 3"));
    const TEntryPlaces Places(*Disk);
    const struct {
        const char* Dos;
        const char* Real;
    } Cases[] = {{"PLAIN.TXT", "C:/PLAIN.TXT"},
                 {"ANOTHE~1.TXT", "C:/another long.txt"},
                 {"LONGDI~1\\INSIDE~1.TXT", "C:/long dir/inside it.txt"},
                 {"NOLABEL", "C:/NOLABEL"}};
    for (const auto& C : Cases) EXPECT_EQ(RealPath(*Disk, Places, C.Dos), C.Real) << C.Dos;
    const auto Inside = FindEntryAt(*Disk, "LONGDI~1\\INSIDE~1.TXT");
    ASSERT_TRUE(Inside);
    EXPECT_EQ(Disk->RealNames.FullSize(*Places.PlaceOf(*Inside)), 5'000'000'000ull);
}

TEST(EntryNotes, AFullRootTakesNoNewLabelEntry) {
    std::vector<TEntryPlan> Many;
    for (int I = 0; I < MaxCollectionSize; ++I) Many.push_back(File("F" + std::to_string(I)));
    auto Disk = MakeDisk(Many);
    const TEntryCollection* Before = Disk->Root;
    EXPECT_FALSE(SetDiskNote(*Disk, "too many"));
    EXPECT_EQ(Disk->Root, Before);
    EXPECT_EQ(DiskNote(*Disk), "");
}

}  // namespace
