/*
 * Checks that resources stored by name can be fetched again, and that damaged files are turned
 * down quietly or with a stream error. SampleFile builds one resource file in memory; the tests
 * open it as it is, cut it short or change single bytes first. String lists get tests of their own
 * because they fetch texts from the stream on request, so they depend on that stream after
 * loading. The last test repeats a fetch on a real file with a stream whose errors end the
 * process.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "platform/core/collections.h"
#include "platform/core/resource_file.h"
#include "platform/core/string_list.h"

namespace {

using Bytes = std::vector<uint8_t>;

class ResourceFile : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterObjects();
        // RegisterType is called for string lists on their own, before any test loads one.
        RegisterType(TStringList::RStringList);
    }

    // A file with a string list, a string collection and an empty collection.
    static Bytes SampleFile() {
        TResourceWriter W(std::make_unique<TMemoryStream>());
        TStrListMaker Strings;
        Strings.Put(10001, "Working");
        Strings.Put(0, "zero");
        Strings.Put(10025, "Reading drive %s");
        // 300 characters are more than a length byte can tell; the text comes back as its first
        // 255.
        Strings.Put(65535, std::string(300, 'L'));
        TStringCollection Names(10, 5);
        Names.InsertText("beta");
        Names.InsertText("alpha");
        TCollection Empty(3, 0);
        EXPECT_TRUE(W.Put(&Strings, "Strings"));
        EXPECT_TRUE(W.Put(&Names, "Names"));
        EXPECT_TRUE(W.Put(&Empty, "Empty"));
        // A null object still gets its name into the index, so the file counts four resources,
        // though Get gives null for this one.
        EXPECT_TRUE(W.Put(nullptr, "Nothing"));
        // Close comes after the last Put and before the bytes are taken; the index lies behind the
        // objects, at the end of the file.
        EXPECT_TRUE(W.Close());
        return static_cast<TMemoryStream&>(W.Stream()).Bytes();
    }

    static TResourceFile Open(const Bytes& B) { return TResourceFile(std::make_unique<TMemoryStream>(B)); }
};

}  // namespace

TEST_F(ResourceFile, RoundTripOfEveryStoredKind) {
    TResourceFile R = Open(SampleFile());
    ASSERT_EQ(R.Count(), 4);
    EXPECT_EQ(R.KeyAt(0), "Empty");  // names in byte order
    EXPECT_EQ(R.KeyAt(1), "Names");
    EXPECT_EQ(R.KeyAt(2), "Nothing");
    EXPECT_EQ(R.KeyAt(3), "Strings");

    auto Names = R.GetAs<TStringCollection>("Names");
    ASSERT_NE(Names, nullptr);
    ASSERT_EQ(Names->Count(), 2);
    EXPECT_EQ(Names->TextAt(0), "alpha");
    EXPECT_EQ(Names->Limit(), 10);
    EXPECT_EQ(Names->Delta(), 5);

    auto Empty = R.GetAs<TCollection>("Empty");
    ASSERT_NE(Empty, nullptr);
    EXPECT_EQ(Empty->Count(), 0);
    EXPECT_EQ(Empty->Limit(), 3);

    EXPECT_EQ(R.Get("Nothing"), nullptr);
    EXPECT_EQ(R.Get("Missing"), nullptr);
    EXPECT_EQ(R.Get("strings"), nullptr);  // names are exact
    // Neither a stored null nor an unknown name is a stream error, so a null result alone does not
    // tell the two apart.
    EXPECT_EQ(R.Stream().Status, stOk);

    // Every fetch is a new object.
    auto A = R.Get("Names"), B = R.Get("Names");
    EXPECT_NE(A, nullptr);
    // Both objects are alive here, so different addresses prove that they are two objects.
    EXPECT_NE(A.get(), B.get());
}

TEST_F(ResourceFile, StringListGivesTextsByKeyAndEmptyForAbsentKeys) {
    TResourceFile R = Open(SampleFile());
    auto Strings = R.GetAs<TStringList>("Strings");
    ASSERT_NE(Strings, nullptr);
    EXPECT_EQ(Strings->Count(), 4);
    EXPECT_EQ(Strings->Get(10001), "Working");
    EXPECT_EQ(Strings->Get(10025), "Reading drive %s");
    EXPECT_EQ(Strings->Get(0), "zero");
    EXPECT_EQ(Strings->Get(65535), std::string(255, 'L'));
    EXPECT_EQ(Strings->Get(10000), "");
    // Get gives an empty text for an absent key; Has is what tells a key that is there from one
    // that is not.
    EXPECT_TRUE(Strings->Has(0));
    EXPECT_FALSE(Strings->Has(1));
    // Reading texts does not disturb other users of the stream.
    EXPECT_NE(R.Get("Names"), nullptr);
    // Fetching "Names" moved the shared stream, so the list must find its own place again for each
    // text.
    EXPECT_EQ(Strings->Get(10001), "Working");
}

TEST_F(ResourceFile, StringListReadsTextsOnlyWhenAskedFor) {
    TMemoryStream S;
    TStrListMaker Maker;
    Maker.Put(7, "old");
    S.Put(&Maker);
    S.Seek(0);
    auto List = S.GetAs<TStringList>();
    ASSERT_NE(List, nullptr);
    // The overwrite comes after the load and before the first Get, so seeing "new" proves that the
    // text was not read earlier. It has the length of "old", which keeps the length byte right.
    S.Seek(2 + 4 + 1);  // type word, area size, length byte
    S.Write("new", 3);
    EXPECT_EQ(List->Get(7), "new");
}

TEST_F(ResourceFile, StringListStoresAgainInTheSameForm) {
    TMemoryStream S;
    TStrListMaker Maker;
    Maker.Put(2, "two");
    Maker.Put(1, "");
    S.Put(&Maker);
    S.Seek(0);
    auto List = S.GetAs<TStringList>();
    TMemoryStream Again;
    // The list holds no texts of its own, so storing it has to fetch them from S, which must still
    // exist. Equal bytes also show that it writes the type number, key order and offsets as the
    // maker did.
    Again.Put(List.get());
    EXPECT_EQ(Again.Bytes(), S.Bytes());
}

TEST_F(ResourceFile, DamagedStringListNeverReadsOutsideItsTexts) {
    // Text area of 4 bytes holding "abc"; one key, 7, at Offset.
    auto Stored = [](int32_t AreaSize, uint8_t Length, int32_t Offset) {
        // The layout is type word 52, area size, the area (a length byte and its characters), the
        // number of keys, then key and offset. An intact area takes 1 + 3 = 4 bytes.
        TMemoryStream S;
        S.WriteWord(52);
        S.WriteLong(AreaSize);
        S.WriteByte(Length);
        S.Write("abc", 3);
        S.WriteWord(1);
        S.WriteWord(7);
        S.WriteLong(Offset);
        // Gives a text that runs too far real bytes to read. With length 9 the text would end at
        // 10 in an area of 4, and without a check Get would return part of what follows, with no
        // stream error.
        S.WriteStr("beyond");  // what follows the list in the file
        S.Seek(0);
        return std::make_unique<TMemoryStream>(S.Bytes());
    };
    struct Case {
        int32_t AreaSize;
        uint8_t Length;
        int32_t Offset;
        int Status;
        const char* Text;
    } Cases[] = {
        {4, 3, 0, stOk, "abc"},      {4, 9, 0, stOk, ""},            // the text would run past the area
        {4, 3, 4, stOk, ""},                                         // the offset lies outside the area
        {4, 3, -1, stOk, ""},        {1000, 3, 0, stReadError, ""},  // the area runs past the end
        {-1, 3, 0, stReadError, ""},
    };
    for (auto [AreaSize, Length, Offset, Status, Text] : Cases) {
        auto S = Stored(AreaSize, Length, Offset);
        auto List = S->GetAs<TStringList>();
        EXPECT_EQ(S->Status, Status) << AreaSize << " " << int(Length) << " " << Offset;
        // A load that failed may give no list; the status has been checked by then.
        if (List) {
            EXPECT_EQ(List->Get(7), Text) << AreaSize << " " << int(Length) << " " << Offset;
        }
    }
}

TEST_F(ResourceFile, WriterReplacesAKeyPutTwice) {
    TResourceWriter W(std::make_unique<TMemoryStream>());
    TStringCollection First(1, 1), Second(1, 1);
    First.InsertText("first");
    Second.InsertText("second");
    W.Put(&First, "X");
    W.Put(&Second, "X");
    // A name of 256 characters is refused, and the count of 1 below shows that it leaves no entry
    // behind.
    EXPECT_FALSE(W.Put(&First, std::string(256, 'k')));
    W.Close();
    TResourceFile R = Open(static_cast<TMemoryStream&>(W.Stream()).Bytes());
    ASSERT_EQ(R.Count(), 1);
    EXPECT_EQ(R.GetAs<TStringCollection>("X")->TextAt(0), "second");
}

TEST_F(ResourceFile, FilesWithoutAnIndexHaveNoResourcesAndNoError) {
    Bytes Sample = SampleFile();
    Bytes NoIndex = Sample;
    // Bytes 8 to 15 of the header include the position of the index; with them cleared the
    // signature still matches but no index can be found.
    for (size_t I = 8; I < 16; ++I) NoIndex.at(I) = 0;
    Bytes OtherSignature = Sample;
    OtherSignature[0] = 'X';
    const std::string Text = "This is a text file and no resource file at all.\n";
    Bytes Cases[] = {{}, {'B', 'T', 'V', 'R'}, Bytes(Text.begin(), Text.end()), NoIndex, OtherSignature};
    for (const Bytes& B : Cases) {
        TResourceFile R = Open(B);
        EXPECT_EQ(R.Count(), 0) << B.size();
        EXPECT_EQ(R.Get("Strings"), nullptr);
        EXPECT_EQ(R.Stream().Status, stOk);
    }
}

TEST_F(ResourceFile, TruncatedFileHasNoResourcesAndReadsNothingOutside) {
    const Bytes Sample = SampleFile();
    // Tries every length short of the whole file. The index comes last, so each cut damages it,
    // and a partly readable index must give no entries at all rather than the first few.
    for (size_t N = 0; N < Sample.size(); ++N) {
        TResourceFile R = Open(Bytes(Sample.begin(), Sample.begin() + static_cast<long>(N)));
        EXPECT_EQ(R.Count(), 0) << N;
        EXPECT_EQ(R.Stream().Status, stOk) << N;
    }
}

TEST_F(ResourceFile, DamagedIndexNeverLeadsOutsideTheFile) {
    const Bytes Sample = SampleFile();
    // The low two bytes of the index position are enough, as the sample is far smaller than 64 KB.
    // From there to the end of the file everything belongs to the index.
    const size_t IndexPos = Sample[8] | (Sample[9] << 8);
    for (size_t I = IndexPos; I < Sample.size(); ++I) {
        // As the top byte of a signed number, 0x7F makes it huge and 0xFF makes it negative, so
        // sizes, counts and positions are all pushed to extremes.
        for (uint8_t V : {0x00, 0x7F, 0xFF}) {
            Bytes B = Sample;
            B[I] = V;
            TResourceFile R = Open(B);
            for (int K = 0; K < R.Count(); ++K) {
                auto Object = R.Get(R.KeyAt(K));
                // Loading a list does not read its texts, so one is asked for to make it use its
                // offsets too.
                if (auto* List = dynamic_cast<TStringList*>(Object.get())) List->Get(10001);
            }
            const int Status = R.Stream().Status;
            // Any of these results will do, since a changed byte may only alter a name; what
            // matters is that each fetch ends in an orderly way.
            EXPECT_TRUE(Status == stOk || Status == stReadError || Status == stGetError || Status == stError)
                << I << " " << int(V) << " " << Status;
        }
    }
}

TEST_F(ResourceFile, ObjectOfUnregisteredTypeGivesNoneAndMinus5) {
    Bytes B = SampleFile();
    TResourceFile Probe = Open(B);
    // Find where "Names" starts and give it the unregistered type 200.
    size_t At = 0;
    // Starts behind the 16 header bytes and looks for the type word 51 of a string collection. A
    // hit can therefore never be 0, which is left to mean that nothing was found.
    for (size_t I = 16; I + 1 < B.size(); ++I)
        if (B[I] == 51 && B[I + 1] == 0) {
            At = I;
            break;
        }
    ASSERT_NE(At, 0u);
    // Only the low byte changes; the high byte is 0 already, so the word becomes 200.
    B[At] = 200;
    TResourceFile R = Open(B);
    EXPECT_EQ(R.Get("Names"), nullptr);
    EXPECT_EQ(R.Stream().Status, stGetError);
    // ErrorInfo carries the type number that nobody registered.
    EXPECT_EQ(R.Stream().ErrorInfo, 200);
}

// A stream that ends the program on its first error, as the application's resource stream does.
class TFatalBufStream : public TBufStream {
public:
    using TBufStream::TBufStream;
    void Error(int Code, int Info) override {
        std::fprintf(stderr, "Error in stream: Code = %d Info = %d\n", Code, Info);
        // Ends the process without running destructors or exit handlers. The message still gets
        // out because stderr is not buffered.
        std::_Exit(1);
    }
};

TEST_F(ResourceFile, AFileStreamCanEndTheProgramOnAStreamError) {
    Bytes B = SampleFile();
    for (size_t I = 16; I + 1 < B.size(); ++I)
        if (B[I] == 51 && B[I + 1] == 0) {
            B[I] = 200;
            break;
        }
    // The process id in the name keeps test processes running at the same time from sharing the
    // file.
    const std::string Path =
        (std::filesystem::temp_directory_path() / ("beltrix-res-" + std::to_string(::getpid()) + ".tvr")).string();
    {
        // The inner block destroys the stream, and so finishes the file, before it is opened for
        // reading.
        TBufStream Out(Path, StreamMode::Create);
        Out.Write(B.data(), B.size());
    }
    {
        // Reading the intact resources through a buffered file works.
        TResourceFile R(std::make_unique<TFatalBufStream>(Path, StreamMode::OpenRead, 4096));
        ASSERT_EQ(R.Count(), 4);
        EXPECT_EQ(R.GetAs<TStringList>("Strings")->Get(10001), "Working");
        // The fetch runs in a child process, which ends with code 1 while this one goes on to
        // remove the file. Code -5 is stGetError and 200 the unknown type number.
        EXPECT_EXIT(R.Get("Names"), ::testing::ExitedWithCode(1), "Error in stream: Code = -5 Info = 200");
    }
    std::filesystem::remove(Path);
}
