/*
 * Exercises typed reading and writing on memory and file streams, down to the exact bytes, and the
 * storing of whole objects by type number. Small local classes stand in for real streamable ones:
 * their Store methods write fields, and their TStream constructors read them back in the same
 * order. Streams have one position for reading and writing, so tests seek back to 0 before they
 * read what they wrote. Errors stick: after the first one, reads give zeros and writes do nothing
 * until Reset. The file tests run twice, plain and buffered, and must see the same behaviour from
 * both.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <random>

#include "host/drives.h"
#include "platform/core/streams.h"
#include "support/sparse_file.h"

namespace {

// Takes ints so that values such as 0xFF and character literals can be mixed without narrowing
// errors; each is cut to its low 8 bits.
std::vector<uint8_t> Bytes(std::initializer_list<int> L) {
    std::vector<uint8_t> V;
    for (int B : L) V.push_back(static_cast<uint8_t>(B));
    return V;
}

// A small streamable hierarchy shaped like the views': each level reads its base first.
class TShape : public TStreamable {
public:
    static const TStreamRec RShape;
    explicit TShape(int AId) : Id(AId) {}
    // Must consume exactly what Store writes, here two bytes, or every later field of a derived
    // class is read from the wrong place.
    explicit TShape(TStream& S) : Id(S.ReadInt16()) {}
    const TStreamRec* StreamRec() const override { return &RShape; }
    // Id is cut to 16 bits, so only values from -32768 to 32767 come back unchanged.
    void Store(TStream& S) const override { S.WriteInt16(static_cast<int16_t>(Id)); }
    int Id;
};

class TBox : public TShape {
public:
    static const TStreamRec RBox;
    TBox(int AId, TRect ABounds, std::string ATitle) : TShape(AId), Bounds(ABounds), Title(std::move(ATitle)) {}
    // Fields are initialised in the order they are declared, not the order of this list. The
    // declarations of Bounds, Title and Inner below must therefore keep the order in which Store
    // writes them.
    explicit TBox(TStream& S) : TShape(S), Bounds(S.ReadRect()), Title(S.ReadStr()), Inner(S.GetAs<TShape>()) {}
    const TStreamRec* StreamRec() const override { return &RBox; }
    void Store(TStream& S) const override {
        TShape::Store(S);
        S.WriteRect(Bounds);
        S.WriteStr(Title);
        // With no inner shape this passes null, which is stored as a zero type word. That is what
        // ends a chain of nested boxes.
        S.Put(Inner.get());
    }
    TRect Bounds;
    std::string Title;
    std::unique_ptr<TShape> Inner;
};

// Registered under no number.
class TStray : public TShape {
public:
    static const TStreamRec RStray;
    using TShape::TShape;
    // Returns its own record and not the inherited one, so Put looks for number 902 and not for
    // TShape's 900.
    const TStreamRec* StreamRec() const override { return &RStray; }
};

const TStreamRec TShape::RShape = MakeStreamRec<TShape>(900, "TShape");
const TStreamRec TBox::RBox = MakeStreamRec<TBox>(901, "TBox");
const TStreamRec TStray::RStray = MakeStreamRec<TStray>(902, "TStray");

class StreamObjects : public ::testing::Test {
protected:
    // Runs before each test, so the same two records are registered again and again. This relies
    // on RegisterType accepting a record it already holds.
    void SetUp() override {
        RegisterType(TShape::RShape);
        RegisterType(TBox::RBox);
    }
};

// Counts the calls of the error hook, as a reporting stream would see them.
class TCountingStream : public TMemoryStream {
public:
    using TMemoryStream::TMemoryStream;
    // Counts first, then hands the call on, so the base class still does its own error handling
    // and the tests can check Status as usual.
    void Error(int Code, int Info) override {
        ++Calls;
        TMemoryStream::Error(Code, Info);
    }
    int Calls = 0;
};

}  // namespace

TEST(Stream, ScalarsAndTextsAreLittleEndianWithLengthByte) {
    TMemoryStream S;
    S.WriteByte(0xAB);
    S.WriteWord(0x11F8);
    S.WriteInt16(-2);
    S.WriteLong(-5);
    S.WriteLong(0x12345678);
    S.WriteStr("Hi");
    S.WriteStr("");
    S.WriteRect(TRect(1, -1, 80, 25));
    // Low byte first: 0x11F8 gives F8 11, -2 gives FE FF, and -5 as a long gives FB FF FF FF. "Hi"
    // is its length 2 and two characters, the empty text is a lone 0, and the rectangle is four
    // 16-bit numbers.
    EXPECT_EQ(S.Bytes(), Bytes({0xAB, 0xF8, 0x11, 0xFE, 0xFF, 0xFB, 0xFF, 0xFF, 0xFF, 0x78, 0x56, 0x34, 0x12,
                                2,    'H',  'i',  0,    1,    0,    0xFF, 0xFF, 80,   0,    25,   0}));
    S.Seek(0);
    EXPECT_EQ(S.ReadByte(), 0xAB);
    EXPECT_EQ(S.ReadWord(), 0x11F8);
    EXPECT_EQ(S.ReadInt16(), -2);
    EXPECT_EQ(S.ReadLong(), -5);
    EXPECT_EQ(S.ReadLong(), 0x12345678);
    EXPECT_EQ(S.ReadStr(), "Hi");
    EXPECT_EQ(S.ReadStr(), "");
    EXPECT_EQ(S.ReadRect(), TRect(1, -1, 80, 25));
    EXPECT_EQ(S.Status, stOk);
}

TEST(Stream, LongTextIsStoredCutTo255) {
    TMemoryStream S;
    S.WriteStr(std::string(300, 'x'));
    // One length byte and 255 characters; the other 45 are dropped, since a single byte cannot
    // count beyond 255.
    EXPECT_EQ(S.GetSize(), 256);
    S.Seek(0);
    EXPECT_EQ(S.ReadStr(), std::string(255, 'x'));
}

TEST(Stream, ReadPastEndDeliversZerosAndKeepsDoingSo) {
    // Reading starts at index 1, so a four-byte number finds only 02 03 09. With the missing high
    // byte as zero that makes 0x00090302.
    TCountingStream S(Bytes({1, 2, 3, 9}));
    S.Seek(1);
    EXPECT_EQ(S.ReadLong(), 0x00090302);  // the bytes there, then zeros
    EXPECT_EQ(S.Status, stReadError);
    EXPECT_EQ(S.ErrorInfo, 0);
    S.Seek(0);  // ignored while in error
    EXPECT_EQ(S.ReadByte(), 0);
    EXPECT_EQ(S.ReadWord(), 0);
    EXPECT_EQ(S.ReadStr(), "");
    EXPECT_EQ(S.Calls, 1);  // the hook runs on the change from ok only
    // Reset ends the error state. The seek has to be repeated after it, because the earlier one
    // had no effect.
    S.Reset();
    S.Seek(0);
    EXPECT_EQ(S.ReadByte(), 1);
}

TEST(Stream, NothingIsWrittenOnceInError) {
    TMemoryStream S;
    // Reading from an empty stream is the quickest way to put it in error; the two writes that
    // follow must then leave no bytes at all.
    S.ReadByte();
    S.WriteLong(7);
    S.Put(nullptr);
    EXPECT_TRUE(S.Bytes().empty());
}

TEST_F(StreamObjects, PutOfNoneIsTypeWordZeroAndGetGivesNone) {
    TMemoryStream S;
    S.Put(nullptr);
    EXPECT_EQ(S.Bytes(), Bytes({0, 0}));
    S.Seek(0);
    EXPECT_EQ(S.Get(), nullptr);
    // The status tells a stored null from a failed load, as both give a null pointer.
    EXPECT_EQ(S.Status, stOk);
}

TEST_F(StreamObjects, DerivedObjectsRoundTripThroughTheirBaseLoad) {
    TBox Box(7, TRect(2, 3, 40, 12), "Title");
    Box.Inner = std::make_unique<TBox>(8, TRect(0, 0, 1, 1), "inner");
    TMemoryStream S;
    S.Put(&Box);
    // 901 is 0x0385, so the type word is stored as 85 03.
    EXPECT_EQ(S.Bytes()[0], 901 & 0xFF);
    EXPECT_EQ(S.Bytes()[1], 901 >> 8);
    S.Seek(0);
    auto Back = S.GetAs<TBox>();
    ASSERT_NE(Back, nullptr);
    EXPECT_EQ(S.Status, stOk);
    // Ending exactly at the size shows that the constructors read as many bytes as Store wrote,
    // for both the outer and the inner box.
    EXPECT_EQ(S.GetPos(), S.GetSize());
    EXPECT_EQ(Back->Id, 7);
    EXPECT_EQ(Back->Bounds, TRect(2, 3, 40, 12));
    EXPECT_EQ(Back->Title, "Title");
    // Inner is loaded through GetAs<TShape>, yet the type number in the stream decides what is
    // built, so a TBox comes back behind the base pointer.
    auto* Inner = dynamic_cast<TBox*>(Back->Inner.get());
    ASSERT_NE(Inner, nullptr);
    EXPECT_EQ(Inner->Title, "inner");
    EXPECT_EQ(Inner->Inner, nullptr);
}

TEST_F(StreamObjects, GetAsAnotherKindGivesNone) {
    TShape Shape(3);
    TMemoryStream S;
    S.Put(&Shape);
    S.Seek(0);
    // The object loads correctly but is no TBox. The result is null while Status stays stOk, so a
    // caller has to test the pointer as well as the status.
    EXPECT_EQ(S.GetAs<TBox>(), nullptr);
    EXPECT_EQ(S.Status, stOk);
}

TEST_F(StreamObjects, GetOfUnregisteredTypeSetsMinus5WithTheType) {
    // The first two bytes are the type word 200, which no record carries; the other three merely
    // follow it.
    TCountingStream S(Bytes({200, 0, 1, 2, 3}));
    EXPECT_EQ(S.Get(), nullptr);
    EXPECT_EQ(S.Status, stGetError);
    EXPECT_EQ(S.ErrorInfo, 200);
    EXPECT_EQ(S.Calls, 1);
}

TEST_F(StreamObjects, PutOfUnregisteredTypeSetsMinus6AndWritesNothing) {
    TStray Stray(1);
    TMemoryStream S;
    S.Put(&Stray);
    EXPECT_EQ(S.Status, stPutError);
    EXPECT_EQ(S.ErrorInfo, 902);
    // The type is looked up before anything is written, so not even a type word is left behind.
    EXPECT_TRUE(S.Bytes().empty());
}

TEST_F(StreamObjects, RegistryKeepsTheFirstRecordOfANumber) {
    // Static, because the registry hands out the addresses of records, as the last check here
    // shows, and a record offered to it should outlive the test.
    static const TStreamRec Clash = MakeStreamRec<TStray>(900, "Clash");
    EXPECT_FALSE(RegisterType(Clash));
    // Offering the very same record again succeeds; only a different record under a taken number
    // is refused.
    EXPECT_TRUE(RegisterType(TShape::RShape));
    EXPECT_EQ(FindStreamRec(900), &TShape::RShape);
}

TEST_F(StreamObjects, NestingBeyondTheLimitIsRefusedNotOverflowed) {
    // Boxes inside boxes, far deeper than any sound file holds.
    TMemoryStream S;
    // Each round writes a box up to its Inner field, and the type word of the next round serves as
    // that field. The result is one chain, ten levels deeper than the limit, closed by the zero
    // word after the loop.
    for (int I = 0; I < TStream::MaxGetDepth + 10; ++I) {
        S.WriteWord(901);
        S.WriteInt16(1);
        S.WriteRect({});
        S.WriteStr("");
    }
    S.WriteWord(0);
    S.Seek(0);
    // The outermost box is still delivered although the load failed deeper down, so a non-null
    // result alone does not mean a complete object.
    EXPECT_NE(S.Get(), nullptr);
    EXPECT_EQ(S.Status, stError);
}

// ---- file streams --------------------------------------------------------------------

class FileStream : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        std::string Name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Names of parameterised tests contain a slash, as in
        // "OpenFailuresAndWritesToReadOnly/Plain", which would be taken for a directory. The
        // process id in the path keeps runs at the same time apart.
        std::replace(Name.begin(), Name.end(), '/', '_');
        Path = (std::filesystem::temp_directory_path() / ("beltrix-streams-" + std::to_string(::getpid()) + "-" + Name))
                   .string();
    }
    void TearDown() override { std::filesystem::remove(Path); }
    // The default buffer is only 16 bytes, so that even short tests cross its edges. A plain
    // stream ignores BufSize.
    std::unique_ptr<TDosStream> Open(StreamMode Mode, size_t BufSize = 16) {
        if (GetParam()) return std::make_unique<TBufStream>(Path, Mode, BufSize);
        return std::make_unique<TDosStream>(Path, Mode);
    }
    std::string Path;
};

TEST_P(FileStream, CreateWriteReopenReadOnly) {
    {
        auto S = Open(StreamMode::Create);
        ASSERT_EQ(S->Status, stOk);
        for (int I = 0; I < 100; ++I) S->WriteWord(static_cast<uint16_t>(I * 7));
        S->WriteStr("end");
        // 100 words and a text of 1 + 3 bytes make 204. The stream is still open, so the size must
        // include bytes not yet written to the file.
        EXPECT_EQ(S->GetSize(), 204);
    }
    EXPECT_EQ(std::filesystem::file_size(Path), 204u);
    auto S = Open(StreamMode::OpenRead);
    ASSERT_EQ(S->Status, stOk);
    EXPECT_EQ(S->GetSize(), 204);
    for (int I = 0; I < 100; ++I) ASSERT_EQ(S->ReadWord(), I * 7);
    EXPECT_EQ(S->ReadStr(), "end");
    EXPECT_EQ(S->Status, stOk);
    EXPECT_EQ(S->ReadByte(), 0);
    EXPECT_EQ(S->Status, stReadError);
}

TEST_P(FileStream, ReadWriteOpensAnExistingFileWithoutEmptyingIt) {
    { Open(StreamMode::Create)->WriteStr("abcdef"); }
    {
        auto S = Open(StreamMode::OpenReadWrite);
        ASSERT_EQ(S->Status, stOk);
        EXPECT_EQ(S->GetSize(), 7);
        // Position 0 holds the length byte 6, so position 2 is the 'b'. The read after the write
        // continues at 3 without a seek or flush between them.
        S->Seek(2);
        S->WriteByte('X');
        EXPECT_EQ(S->ReadByte(), 'c');
    }
    auto S = Open(StreamMode::OpenRead);
    EXPECT_EQ(S->ReadStr(), "aXcdef");
    // OpenReadWrite does not create a file, unlike Create.
    auto Missing = std::make_unique<TDosStream>(Path + ".none", StreamMode::OpenReadWrite);
    EXPECT_EQ(Missing->Status, stInitError);
}

TEST_P(FileStream, OpenFailuresAndWritesToReadOnly) {
    auto Missing = Open(StreamMode::OpenRead);
    EXPECT_EQ(Missing->Status, stInitError);
    EXPECT_EQ(Missing->ErrorInfo, ENOENT);
    EXPECT_EQ(Missing->ReadWord(), 0);
    { Open(StreamMode::Create)->WriteLong(1); }
    auto S = Open(StreamMode::OpenRead);
    S->WriteLong(2);
    // A buffered stream may not notice the refused write until its buffer goes out, so both kinds
    // are flushed before the status is checked.
    S->Flush();
    EXPECT_EQ(S->Status, stWriteError);
}

TEST_P(FileStream, AFullDiskIsAWriteError) {
    std::unique_ptr<TDosStream> S;
    if (GetParam())
        S = std::make_unique<TBufStream>("/dev/full", StreamMode::OpenReadWrite, 16);
    else
        S = std::make_unique<TDosStream>("/dev/full", StreamMode::OpenReadWrite);
    ASSERT_EQ(S->Status, stOk);
    // 29 bytes with the length byte, more than the 16-byte buffer. Linux's /dev/full opens
    // normally but refuses each write with ENOSPC.
    S->WriteStr("more than one buffer of text");
    S->Flush();
    EXPECT_EQ(S->Status, stWriteError);
    EXPECT_EQ(S->ErrorInfo, ENOSPC);
}

// Random mixes of seeks, reads, writes and cuts must leave the file exactly as the same
// operations leave a memory stream, whatever the buffer size.
TEST_P(FileStream, MixedOperationsMatchAMemoryStream) {
    // The fixed seed repeats the same steps on each run, so a reported step number can be
    // reproduced.
    std::mt19937 Rng(42);
    for (size_t BufSize : {16u, 37u, 4096u}) {
        auto F = Open(StreamMode::Create, BufSize);
        TMemoryStream M;
        for (int Step = 0; Step < 2000; ++Step) {
            // Of ten values, four write, three read, two seek and one truncates.
            int Op = static_cast<int>(Rng() % 10);
            int64_t Size = M.GetSize();
            if (Op < 4) {
                std::vector<uint8_t> Data(Rng() % 40);
                for (auto& B : Data) B = static_cast<uint8_t>(Rng());
                F->Write(Data);
                M.Write(Data);
            } else if (Op < 7) {
                size_t N = Rng() % 40;
                int64_t Pos = M.GetPos();
                // Keeps reads inside the data: at position 40 of 50, a wish for 39 bytes becomes
                // 10. A read past the end would set the error state and turn all later steps into
                // nothing.
                if (Pos + static_cast<int64_t>(N) > Size) N = static_cast<size_t>(std::max<int64_t>(0, Size - Pos));
                std::vector<uint8_t> A(N), B(N);
                F->Read(A);
                M.Read(B);
                ASSERT_EQ(A, B) << "step " << Step;
            } else if (Op < 9) {
                // The + 1 makes the end itself a possible target, so that some writes append.
                int64_t Pos = Size ? static_cast<int64_t>(Rng() % static_cast<uint32_t>(Size + 1)) : 0;
                F->Seek(Pos);
                M.Seek(Pos);
            } else {
                F->Truncate();
                M.Truncate();
            }
            ASSERT_EQ(F->GetPos(), M.GetPos()) << "step " << Step;
            ASSERT_EQ(F->GetSize(), M.GetSize()) << "step " << Step;
            ASSERT_EQ(F->Status, stOk);
        }
        F->Flush();
        F.reset();
        // A fresh stream reads what really reached the file, not what the first one still held in
        // memory.
        auto R = Open(StreamMode::OpenRead);
        std::vector<uint8_t> All(static_cast<size_t>(M.GetSize()));
        R->Read(All);
        EXPECT_EQ(All, M.Bytes());
        // Without a buffer the other sizes would only repeat the same run.
        if (!GetParam()) break;
    }
}

// Positions are 64-bit: writes that cross 2 GiB and 4 GiB, seeks and reads beyond them,
// and the size, in a file whose gaps are holes.
TEST_P(FileStream, PositionsBeyondTwoAndFourGiB) {
    // Each 100-byte block starts 20 bytes below the boundary, so 20 bytes fall before it and 80
    // after it.
    const int64_t Crossings[] = {2 * sparse::GiB - 20, 4 * sparse::GiB - 20};
    BELTRIX_EXTEND_SPARSE_OR_SKIP(Path, Crossings[1] + 100);
    std::vector<uint8_t> Data(100);
    // The 100 values all differ, so a block read from a shifted position cannot match.
    for (size_t I = 0; I < Data.size(); ++I) Data[I] = static_cast<uint8_t>(I * 13 + 1);
    {
        auto S = Open(StreamMode::Create);
        for (const int64_t At : Crossings) {
            S->Seek(At);
            S->Write(Data);
            EXPECT_EQ(S->GetPos(), At + 100);
        }
        EXPECT_EQ(S->GetSize(), Crossings[1] + 100);
        ASSERT_EQ(S->Status, stOk);
    }
    struct stat St {};
    ASSERT_EQ(::stat(Path.c_str(), &St), 0);
    EXPECT_EQ(int64_t(St.st_size), Crossings[1] + 100);
    auto S = Open(StreamMode::OpenRead);
    EXPECT_EQ(S->GetSize(), Crossings[1] + 100);
    for (const int64_t At : Crossings) {
        // Starts four bytes early, in the hole, which must read as zeros; the 100 bytes of data
        // follow directly.
        S->Seek(At - 4);
        std::vector<uint8_t> Back(104);
        S->Read(Back);
        EXPECT_EQ(std::vector<uint8_t>(Back.begin(), Back.begin() + 4), std::vector<uint8_t>(4, 0));
        EXPECT_EQ(std::vector<uint8_t>(Back.begin() + 4, Back.end()), Data);
        EXPECT_EQ(S->GetPos(), At + 100);
    }
    EXPECT_EQ(S->Status, stOk);
    // The end of the file is where it is, not 2 GiB before it.
    S->Seek(Crossings[1] + 99);
    EXPECT_EQ(S->ReadByte(), Data.back());
    EXPECT_EQ(S->Status, stOk);
    S->ReadByte();
    EXPECT_EQ(S->Status, stReadError);
}

TEST_P(FileStream, DosPathsGoThroughTheDriveTable) {
    const auto Dir = std::filesystem::path(Path + ".drive");
    std::filesystem::create_directory(Dir);
    // The table is set for the whole program and not for one stream, so it is reset at the end, or
    // later tests would still see drive T.
    SetDriveTable("T=" + Dir.string());
    {
        std::unique_ptr<TDosStream> S;
        if (GetParam())
            S = std::make_unique<TBufStream>("T:\\NEW.LOG", StreamMode::Create);
        else
            S = std::make_unique<TDosStream>("T:\\NEW.LOG", StreamMode::Create);
        ASSERT_EQ(S->Status, stOk);
        S->WriteStr("on T");
    }
    EXPECT_TRUE(std::filesystem::exists(Dir / "new.log"));  // new names in lower case
    TDosStream S("t:\\new.log", StreamMode::OpenRead);
    EXPECT_EQ(S.ReadStr(), "on T");
    // Q is not in the table, so the open fails and does not fall back to some other directory.
    TDosStream Missing("Q:\\X", StreamMode::OpenRead);
    EXPECT_EQ(Missing.Status, stInitError);
    ResetDriveTable();
    // TearDown removes only Path itself, so the directory made here has to be deleted here.
    std::filesystem::remove_all(Dir);
}

INSTANTIATE_TEST_SUITE_P(Kinds, FileStream, ::testing::Values(false, true),
                         [](const auto& I) { return I.param ? "Buffered" : "Plain"; });
