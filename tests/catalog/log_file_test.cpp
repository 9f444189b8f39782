/*
 * Checks the log file format from both sides. Catalogues made by MakeDisk are stored and compared
 * with bytes that TLogBytes puts together by hand; hand-made bytes, intact, odd or damaged, are
 * read back and checked by their fields, by the reason for a refusal or by storing them again. The
 * same format then goes through memory and file streams, where the position afterwards matters
 * too, since other data may follow a catalogue. Much of the arithmetic rests on three sizes: a
 * head of 137 bytes, 8 for the start of a collection, and 25 for an item with an empty note up to
 * its SubDir.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "catalog/log_file.h"
#include "log_bytes.h"
#include "platform/core/stream_types.h"
#include "support/hand_catalog.h"
#include "support/sparse_file.h"

namespace {

// The four bytes of T1 all differ, so a swap of bytes or words in a stored time shows up.
constexpr uint32_t T1 = 0x2B4A6C21, T2 = 0x2C215A00, T3 = 0x1E210000;

std::vector<TEntryPlan> SmallTree() {
    return {TEntryPlan{"AUTOEXEC.BAT", 0x20, T1, 1234, {}, {}},
            TEntryPlan{"DOS", 0x10, T2, 0, {TEntryPlan{"COMMAND.COM", 0x21, T3, 54619, {}, {}}}, {}}};
}

TEST(LogFileWrite, EmptyCatalogueIs139Bytes) {
    auto D = MakeDisk({}, "NOLABEL", "C:\\WORK\\NOLABEL.LOG");
    ASSERT_EQ(D->Root, nullptr);
    const auto Golden = TLogBytes().Head("C:\\WORK\\NOLABEL.LOG", "NOLABEL", "C:").None().B;
    // Head: type word 2, signature 35 with its length byte, LogName 80, label 13, drive 3,
    // reserved 4, together 137. The missing Root adds only its type word 0, which makes 139.
    ASSERT_EQ(Golden.size(), 139u);
    EXPECT_EQ(StoreBytes(*D), Golden);
}

// A directory's collection stands inside its item, right after the note, so COMMAND.COM is written
// before DOS is complete.
TEST(LogFileWrite, TreeDepthFirstWithLimitAndDelta) {
    const auto Golden = TLogBytes()
                            .Head("C:\\WORK.LOG", "WORK", "C:")
                            .Collection(2, 30, 10)
                            .Item("AUTOEXEC.BAT", 0x20, T1, 1234)
                            .None()
                            .Item("DOS", 0x10, T2, 0)
                            .Collection(1, 30, 10)
                            .Item("COMMAND.COM", 0x21, T3, 54619)
                            .None()
                            .B;
    EXPECT_EQ(StoreBytes(*MakeDisk(SmallTree())), Golden);
    // A file entry without a note: type word, 22 bytes, empty note, type word 0.
    EXPECT_EQ(Golden.size(), 137u + 8 + 27 + 25 + 8 + 27);
}

// Every field where the layout tables put it, counted from the start of the file and
// of each item record.
TEST(LogFileWrite, FieldsAtTheirOffsets) {
    // The size -2 shows that negative sizes are stored in two's complement, and the note "hi"
    // moves all that follows it by two bytes.
    auto D = MakeDisk({TEntryPlan{"NOTE.TXT", 0x21, T1, -2, {}, "hi"}, Dir("SUB", {File("A", 7)})}, "LBL", "C:\\X.LOG");
    const auto Bytes = StoreBytes(*D);
    // Item1 is at 145. Its 25 bytes, 2 of note text and an empty SubDir word put Item2 at 174; the
    // directory's 25 bytes and the 8 of its collection put Item3 at 207, and 27 more end the file
    // at 234.
    constexpr size_t Item1 = 137 + 8, Item2 = Item1 + 25 + 2 + 2, Item3 = Item2 + 25 + 8;
    ASSERT_EQ(Bytes.size(), Item3 + 27);
    struct Field {
        const char* What;
        size_t At;
        std::vector<uint8_t> Is;
    };
    // Several expected texts run one or more zeros past their end, to check the padding too.
    // Position 116 is the last of LogName: 37 for its length byte plus 79.
    const Field Fields[] = {
        {"type word 4600", 0, {0xF8, 0x11}},
        {"signature", 2, {34, 'K', 'P', 'L', 'W', ' '}},
        {"signature end", 35, {'1', 0x1A}},
        {"LogName", 37, {8, 'C', ':', '\\', 'X', '.', 'L', 'O', 'G', 0}},
        {"LogName's last position", 116, {0}},
        {"VolumeLabel", 117, {3, 'L', 'B', 'L', 0}},
        {"Drive", 130, {2, 'C', ':'}},
        {"Reserved", 133, {0, 0, 0, 0}},
        {"Root: type 50, count 2, limit 30, delta 10", 137, {50, 0, 2, 0, 30, 0, 10, 0}},
        {"item: type word 4601", Item1, {0xF9, 0x11}},
        {"item: Name", Item1 + 2, {8, 'N', 'O', 'T', 'E', '.', 'T', 'X', 'T', 0, 0, 0, 0}},
        {"item: Attr", Item1 + 15, {0x21}},
        {"item: Time, time word first", Item1 + 16, {0x21, 0x6C, 0x4A, 0x2B}},
        {"item: Size", Item1 + 20, {0xFE, 0xFF, 0xFF, 0xFF}},
        {"item: Note", Item1 + 24, {2, 'h', 'i'}},
        {"item: SubDir at 25 + n", Item1 + 25 + 2, {0, 0}},
        {"directory: note 0, SubDir record", Item2 + 24, {0, 50, 0, 1, 0, 30, 0, 10, 0}},
        {"file in it: Size, note 0, no SubDir", Item3 + 20, {7, 0, 0, 0, 0, 0, 0}},
    };
    for (const Field& F : Fields)
        EXPECT_EQ(std::vector<uint8_t>(Bytes.begin() + long(F.At), Bytes.begin() + long(F.At + F.Is.size())), F.Is)
            << F.What;
}

TEST(LogFileWrite, LimitFollowsGrowthByTen) {
    struct Case {
        int Count, Limit;
    };
    // The limit starts at 30 and grows by 10 only when an entry no longer fits: 40 entries keep
    // 40, the 41st makes it 50. 16380 is the largest count the reader takes, and steps of 10 from
    // 30 meet it exactly.
    for (Case C : {Case{1, 30}, {30, 30}, {31, 40}, {40, 40}, {41, 50}, {16380, 16380}}) {
        std::vector<TEntryPlan> Files;
        for (int I = 0; I < C.Count; ++I) Files.push_back(File(std::string(1, 'F').append(std::to_string(I))));
        auto D = MakeDisk(Files);
        EXPECT_EQ(D->Root->Limit(), C.Limit) << C.Count;
        EXPECT_EQ(D->Root->Delta(), 10);
        const auto Bytes = StoreBytes(*D);
        // The root record starts at 137 with its type word and count, two bytes each, so the limit
        // is at 141, low byte first: 16380 is FC 3F.
        EXPECT_EQ(Bytes[141] | Bytes[142] << 8, C.Limit) << C.Count;  // limit of the root record
    }
}

// A file written elsewhere: leftovers beyond texts, reserved bytes, a note, odd limits.
TLogBytes OddFile() {
    TLogBytes F;
    F.Word(4600).Byte(34).Raw("KPLW Disk Catalogue Log, Format 1").Byte(0x1A);
    // The length byte 8 ends the text after C:\X.LOG; the 14 bytes of remains and the 57 zeros of
    // the next line fill the field to its 79 positions.
    F.Byte(8).Raw("C:\\X.LOG").Raw("OG\\NOLABEL.LOG");  // remains of a longer name
    F.B.resize(F.B.size() + 79 - 8 - 14, 0);
    F.Fixed("DATA", 12).Fixed("D:", 2).Byte(0xDE).Byte(0xAD).Byte(0xBE).Byte(0xEF);
    // Limit 40 and delta 7 are not what the builder gives two entries (30 and 10), so a reader
    // that worked them out afresh would be noticed.
    F.Collection(2, 40, 7)
        .Item("NOTES.TXT", 0x20, T1, 7, "kept with the entry")
        .None()
        .Item("SUB", 0x10, T2, 0)
        .Collection(1, 30, 10)
        .Item("A", 0x01, T3, -1)
        .None();
    return F;
}

TEST(LogFileRead, KeepsEveryByteAndReadsNotes) {
    const auto Bytes = OddFile().B;
    LogReadResult Why;
    auto D = ReadBytes(Bytes, &Why);
    ASSERT_TRUE(D) << int(Why);
    EXPECT_EQ(D->LogName.Text(), "C:\\X.LOG");
    EXPECT_EQ(D->VolumeLabel.Text(), "DATA");
    EXPECT_EQ(D->Drive.Text(), "D:");
    EXPECT_EQ(D->Root->Count(), 2);
    EXPECT_EQ(D->Root->Limit(), 40);
    EXPECT_EQ(D->Root->Delta(), 7);
    const TLogEntry& Notes = *D->Root->At(0);
    EXPECT_TRUE(Notes.HasNote());
    EXPECT_EQ(Notes.Note(), "kept with the entry");
    EXPECT_EQ(Notes.Size, 7);
    const TLogEntry& Sub = *D->Root->At(1);
    EXPECT_FALSE(Sub.HasNote());
    ASSERT_NE(Sub.SubDir, nullptr);
    EXPECT_EQ(Sub.SubDir->At(0)->Size, -1);
    EXPECT_EQ(Sub.SubDir->At(0)->Time, T3);
    // Text() stops at the stored length, yet the bytes behind it and the reserved ones must
    // survive loading: storing again has to give back the whole input, leftovers included.
    EXPECT_EQ(StoreBytes(*D), Bytes);
}

TEST(LogFileRead, EmptyAndAbsentNoteAreOneZeroByte) {
    auto D = MakeDisk({TEntryPlan{"A", 0x20, 0, 0, {}, ""}});
    const auto Bytes = StoreBytes(*D);
    // The head, the collection's 8 bytes, the item's type word and its 22 bytes of name,
    // attribute, time and size lead to the note's length byte. A zero there is all the file can
    // say, so an empty note comes back as none.
    EXPECT_EQ(Bytes[137 + 8 + 2 + 22], 0);
    EXPECT_FALSE(ReadBytes(Bytes)->Root->At(0)->HasNote());
}

TEST(LogFileRead, LimitBelowCountGivesRoomForCount) {
    auto B = TLogBytes().Head("C:\\A.LOG", "A", "C:").Collection(3, 2, 10);
    for (const char* N : {"A", "B", "C"}) B.Item(N, 0x20, 0, 0).None();
    auto D = ReadBytes(B.B);
    ASSERT_TRUE(D);
    EXPECT_EQ(D->Root->Count(), 3);
    // A limit of 2 for 3 items is raised just to the count, not to the next step of growth, and
    // the file is not refused.
    EXPECT_EQ(D->Root->Limit(), 3);
}

TEST(LogFileRead, PositionsBeyondTextsAreIgnored) {
    auto A = TLogBytes().Head("C:\\A.LOG", "A", "C:").Collection(1).Item("NAME", 0x20, 0, 0).None().B;
    auto B = A;
    // Offset 49: the length byte at 37, 8 characters of text, then the fourth unused position. The
    // next line does the same in the item's name field, which starts at 147.
    B[37 + 1 + 8 + 3] = 'Z';           // in LogName, after its text
    B[137 + 8 + 2 + 1 + 4 + 5] = 'Q';  // in the item's Name, after its text
    auto DA = ReadBytes(A), DB = ReadBytes(B);
    ASSERT_TRUE(DA && DB);
    EXPECT_EQ(DA->LogName.Text(), DB->LogName.Text());
    EXPECT_EQ(DA->Root->At(0)->Name.Text(), DB->Root->At(0)->Name.Text());
}

// Collections nested Depth deep, each holding one directory, the innermost one empty.
std::vector<uint8_t> Nested(int Depth) {
    auto B = TLogBytes().Head("C:\\A.LOG", "A", "C:");
    // No type word 0 closes an item here: the collection of the next round is its SubDir, and the
    // None after the loop ends the innermost one.
    for (int I = 0; I < Depth; ++I) B.Collection(1).Item("D", 0x10, 0, 0);
    return B.None().B;
}

// The root collection counts as the first level. Both inputs are well formed, so the 129th level
// is refused for its depth alone, and as damage.
TEST(LogFileRead, NestingUpTo128Levels) {
    EXPECT_TRUE(ReadBytes(Nested(128)));
    LogReadResult Why;
    EXPECT_FALSE(ReadBytes(Nested(129), &Why));
    EXPECT_EQ(Why, LogReadResult::Damaged);
}

TEST(LogFileRead, RefusesOtherFilesAndDamage) {
    const auto Good = TLogBytes()
                          .Head("C:\\A.LOG", "A", "C:")
                          .Collection(2)
                          .Item("A", 0x20, 0, 0)
                          .None()
                          .Item("D", 0x10, 0, 0)
                          .Collection(1)
                          .Item("B", 0x20, 0, 0, "note")
                          .None()
                          .B;
    ASSERT_TRUE(ReadBytes(Good));
    // Item1 is 145, Item2 172 and Sub 197, where the collection of D starts; a patch keeps the
    // length, so these offsets hold in every patched case.
    constexpr size_t RootAt = 137, Item1 = RootAt + 8, Item2 = Item1 + 27, Sub = Item2 + 25;
    auto Patch = [&](size_t At, std::vector<uint8_t> With) {
        auto B = Good;
        std::copy(With.begin(), With.end(), B.begin() + At);
        return B;
    };
    auto Cut = [&](size_t Size) { return std::vector<uint8_t>(Good.begin(), Good.begin() + Size); };
    struct Case {
        const char* What;
        std::vector<uint8_t> Bytes;
        LogReadResult Expected;
    };
    // The type word and signature, the first 37 bytes, decide between NotLog and Damaged: what
    // fails after them is a log, but a broken one. Counts fail in different ways: FF FF is
    // negative, 0x3FFD is 16381 and over the maximum, while 0x3000 is 12288, allowed as a count
    // but far more than the file can hold. The cut inside a note leaves its length byte 4 and none
    // of its text.
    const Case Cases[] = {
        {"empty", {}, LogReadResult::NotLog},
        {"type word alone", Cut(2), LogReadResult::NotLog},
        {"type word of an entry", Patch(0, {0xF9, 0x11}), LogReadResult::NotLog},
        {"type word 0", Patch(0, {0, 0}), LogReadResult::NotLog},
        {"signature in another case", Patch(3, {'k'}), LogReadResult::NotLog},
        {"signature of another length", Patch(2, {33}), LogReadResult::NotLog},
        {"another format", Patch(35, {'2'}), LogReadResult::NotLog},
        {"cut inside the head", Cut(100), LogReadResult::Damaged},
        {"cut before Root", Cut(RootAt), LogReadResult::Damaged},
        {"Root of another type", Patch(RootAt, {52, 0}), LogReadResult::Damaged},
        {"negative count", Patch(RootAt + 2, {0xFF, 0xFF}), LogReadResult::Damaged},
        {"count above 16380", Patch(RootAt + 2, {0xFD, 0x3F}), LogReadResult::Damaged},
        {"count beyond the file", Patch(RootAt + 2, {0x00, 0x30}), LogReadResult::Damaged},
        {"count of one more item", Patch(RootAt + 2, {3, 0}), LogReadResult::Damaged},
        {"item type word 0", Patch(Item1, {0, 0}), LogReadResult::Damaged},
        {"item of another type", Patch(Item1, {50, 0}), LogReadResult::Damaged},
        {"name longer than its field", Patch(Item1 + 2, {13}), LogReadResult::Damaged},
        {"label longer than its field", Patch(117, {13}), LogReadResult::Damaged},
        {"log name longer than its field", Patch(37, {80}), LogReadResult::Damaged},
        {"SubDir of another type", Patch(Item1 + 25, {0xF9, 0x11}), LogReadResult::Damaged},
        {"cut inside a note", Cut(Sub + 8 + 25), LogReadResult::Damaged},
        {"cut before the last type word", Cut(Good.size() - 1), LogReadResult::Damaged},
    };
    for (const Case& C : Cases) {
        // Set to Ok beforehand, so a refusal that gives no reason fails the comparison below.
        LogReadResult Why = LogReadResult::Ok;
        EXPECT_FALSE(ReadBytes(C.Bytes, &Why)) << C.What;
        EXPECT_EQ(Why, C.Expected) << C.What;
    }
}

TEST(LogFileRead, ThroughTheStreamRegistry) {
    RegisterObjects();
    RegisterCatalogTypes();
    auto Bytes = StoreBytes(*MakeDisk(SmallTree()));
    const size_t Size = Bytes.size();
    Bytes.push_back(0x77);  // whatever follows stays for the next reader
    TMemoryStream S(Bytes);
    auto D = S.GetAs<TDiskLog>();
    ASSERT_TRUE(D);
    EXPECT_EQ(D->Root->At(1)->SubDir->At(0)->Name.Text(), "COMMAND.COM");
    // Reading must stop at the end of the catalogue: one byte too far and the marker 0x77 would be
    // lost to the next reader.
    EXPECT_EQ(S.GetPos(), int32_t(Size));
    EXPECT_EQ(S.ReadByte(), 0x77);

    Bytes[Size - 3] = 0x99;  // the last item's SubDir type word
    TMemoryStream Damaged(Bytes);
    EXPECT_FALSE(Damaged.GetAs<TDiskLog>());
}

TEST(LogFileRead, EntryOnItsOwnKeepsItsSubtree) {
    RegisterCatalogTypes();
    // The record begins at an item's type word, with no head and no TDiskLog around it, so the
    // entry that is returned has to keep its note and subtree usable by itself.
    const auto Bytes = TLogBytes().Item("DOS", 0x10, T2, 0, "n").Collection(1).Item("X.COM", 0x20, 0, 9).None().B;
    TMemoryStream S(Bytes);
    auto E = S.GetAs<TLogEntry>();
    ASSERT_TRUE(E);
    EXPECT_EQ(E->Name.Text(), "DOS");
    EXPECT_EQ(E->Note(), "n");
    ASSERT_NE(E->SubDir, nullptr);
    EXPECT_EQ(E->SubDir->At(0)->Size, 9);
    EXPECT_EQ(S.GetPos(), int32_t(Bytes.size()));
}

// A catalogue written and read at a file position beyond 3 GiB (the file's gap a hole):
// the same bytes, and the stream stands just after them.
TEST(LogFileRead, AtAPositionBeyondThreeGiB) {
    RegisterObjects();
    RegisterCatalogTypes();
    const std::string Path =
        (std::filesystem::temp_directory_path() / ("beltrix-far-log-" + std::to_string(::getpid()) + ".log")).string();
    // 3 GiB is 3221225472, more than a signed 32-bit position can hold (2147483647); the 3 extra
    // bytes make the start unaligned.
    const int64_t At = 3 * sparse::GiB + 3;
    BELTRIX_EXTEND_SPARSE_OR_SKIP(Path, At);
    auto D = MakeDisk(SmallTree());
    {
        // The block ends the writing stream before the file is measured and opened again; bytes
        // still in its 64 KiB buffer could otherwise be missing from both.
        TBufStream S(Path, StreamMode::OpenReadWrite, 64 * 1024);
        S.Seek(At);
        S.Put(D.get());
        S.WriteByte(0x77);
        ASSERT_EQ(S.Status, stOk);
    }
    const auto Bytes = StoreBytes(*D);
    // The one byte beyond the catalogue is the marker written after it, which the last read must
    // find.
    EXPECT_EQ(int64_t(std::filesystem::file_size(Path)), At + int64_t(Bytes.size()) + 1);
    TBufStream S(Path, StreamMode::OpenRead, 64 * 1024);
    S.Seek(At);
    LogReadResult Why = LogReadResult::NotLog;
    auto Back = ReadDiskLog(S, &Why);
    EXPECT_EQ(Why, LogReadResult::Ok);
    ASSERT_TRUE(Back);
    EXPECT_EQ(StoreBytes(*Back), Bytes);
    EXPECT_EQ(S.GetPos(), At + int64_t(Bytes.size()));
    EXPECT_EQ(S.ReadByte(), 0x77);
    std::filesystem::remove(Path);
}

// A file that cannot be opened is told apart from one that opens but holds no log: an empty input
// gives NotLog.
TEST(LogFileRead, MissingFileCannotBeOpened) {
    LogReadResult Why;
    EXPECT_FALSE(ReadLogFile("/nonexistent/dir/X.LOG", &Why));
    EXPECT_EQ(Why, LogReadResult::CannotOpen);
}

}  // namespace
