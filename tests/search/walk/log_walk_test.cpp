// The search walks a log in its bytes instead of loading it: it must give exactly what
// the strict log reader and a walk of the loaded catalogue give, for every name mask
// and for every way a file can be damaged.
#include <gtest/gtest.h>

#include <random>

#include "catalog/name_match.h"
#include "host/dos_types.h"
#include "search/walk/detail/block_reader.h"
#include "search/walk/command_filter.h"
#include "search/walk/name_filter.h"
#include "search/walk/search_fixture.h"
#include "support/sparse_file.h"

namespace {

// The search as its description reads, over the catalogue that the log reader loads.
class TReferenceSearch {
public:
    explicit TReferenceSearch(std::string AMask) : Mask(std::move(AMask)) {}

    std::vector<std::string> Log(const std::vector<uint8_t>& Bytes, const std::string& FoundName) {
        Lines.clear();
        TMemoryStream S(Bytes);
        auto D = ReadDiskLog(S);
        if (!D) return {"Not Log File: " + FoundName};
        Lines.push_back(LogHeaderLine(D->VolumeLabel.Text(), D->LogName.Text()));
        if (D->Root) Directory(*D->Root, std::string(D->Drive.Text()) + "\\");
        return Lines;
    }

private:
    void Directory(const TEntryCollection& C, const std::string& Path) {
        bool Any = false;
        for (const TLogEntry& E : C) {
            const bool File = !(E.Attr & (faDirectory | faVolumeID));
            if (!(File || (E.Attr & faArchive)) || !MatchMask(E.Name.Text(), Mask) || !CommandAccepts(E)) continue;
            if (!Any) Lines.push_back(Path.substr(0, 255));
            Any = true;
            Lines.push_back(FormatFileLine(E));
        }
        for (const TLogEntry& E : C)
            if (E.SubDir) Directory(*E.SubDir, Path + std::string(E.Name.Text()) + "\\");
    }

    std::string Mask;
    std::vector<std::string> Lines;
};

TEST(NameFilter, FitsExactlyWhatMatchMaskFits) {
    // Every name of up to six characters over a small alphabet, against masks of the
    // short way and of the general one.
    std::vector<std::string> Names{""};
    for (size_t Start = 0; Names.back().size() < 6;) {
        const size_t End = Names.size();
        for (size_t I = Start; I < End; ++I)
            for (char C : std::string("AT.X")) Names.push_back(Names[I] + C);
        Start = End;
    }
    const char* Masks[] = {"*.TXT", "*.T",  "*.TX",   "*.X",    "*.TXTX", "*.",  "*.*",  "*",      "*.T*",
                           "*.?XT", "*..T", "A*.TXT", "*A.TXT", "?.T",    "T.*", ".TXT", "*.TXT.", ""};
    for (const char* Mask : Masks) {
        const TNameFilter Filter(Mask);
        for (const std::string& Name : Names)
            ASSERT_EQ(Filter.Fits(Name), MatchMask(Name, Mask)) << "mask " << Mask << " name " << Name;
    }
}

std::vector<uint8_t> SampleLog() {
    TEntryPlan Noted = File("NOTE.TXT", 9);
    Noted.Note = "a note";
    return StoreBytes(*MakeDisk({File("A.TXT", 1), Dir("SUB", {Noted, Dir("IN", {File("B.TXT", 2)}), File("C.DAT")}),
                                 File("D.TXT", 3, 0x01), Dir("EMPTY")},
                                "SAMPLE", "C:\\SAMPLE.LOG"));
}

class LogWalk : public SearchTest {
protected:
    // The lines of the search over Bytes as the file c/x.log, and those of the reference.
    void ExpectSame(const std::vector<uint8_t>& Bytes, const std::string& Mask, const std::string& What) {
        WriteFile("c/x.log", Bytes);
        TReferenceSearch Reference(Mask);
        ASSERT_EQ(Search("C:\\X.LOG", Mask), Reference.Log(Bytes, "X.LOG")) << What;
    }
};

TEST_F(LogWalk, EveryFileCutShortOrWithOneByteChangedIsJudgedAsTheReaderJudgesIt) {
    Map("C=c");
    const std::vector<uint8_t> Log = SampleLog();
    for (size_t Size = 0; Size <= Log.size() + 1; ++Size) {
        std::vector<uint8_t> Cut(Log.begin(), Log.begin() + long(std::min(Size, Log.size())));
        if (Size > Log.size()) Cut.push_back(0x55);  // something after the log: still the log
        ExpectSame(Cut, "*.TXT", "cut to " + std::to_string(Size));
    }
    for (size_t At = 0; At < Log.size(); ++At)
        for (uint8_t Value : {uint8_t(0x00), uint8_t(0xFF), uint8_t(Log[At] + 1)}) {
            std::vector<uint8_t> Changed = Log;
            Changed[At] = Value;
            ExpectSame(Changed, "*.*", "byte " + std::to_string(At) + " := " + std::to_string(Value));
        }
}

// A log file over 2 GiB (here a small log and a hole after it: what follows a log is
// not the log's) is searched like any other.
TEST_F(LogWalk, AFileOverTwoGiBIsSearched) {
    Map("C=c");
    const std::vector<uint8_t> Log = SampleLog();
    WriteFile("c/x.log", Log);
    BELTRIX_EXTEND_SPARSE_OR_SKIP((Top / "c/x.log").string(), 3 * sparse::GiB);
    TReferenceSearch Reference("*.TXT");
    const auto Lines = Search("C:\\X.LOG", "*.TXT");
    EXPECT_EQ(Lines, Reference.Log(Log, "X.LOG"));
    EXPECT_GT(Lines.size(), 2u);
}

TEST_F(LogWalk, ALogLargerThanTheReadBufferIsJudgedAsTheReaderJudgesIt) {
    // Notes of every length shift the items against the ends of the read buffer, so
    // that items, notes and type words straddle each refill.
    Map("C=c");
    std::vector<TEntryPlan> Files, Inner;
    for (int I = 0; I < 500; ++I) {
        TEntryPlan N = File("F" + std::to_string(I) + (I % 3 ? ".TXT" : ".DAT"), I);
        N.Note = std::string(size_t(I * 37 % 256), 'n');
        (I % 2 ? Files : Inner).push_back(std::move(N));
    }
    Files.push_back(Dir("INNER", Inner));
    const std::vector<uint8_t> Log = StoreBytes(*MakeDisk(Files, "BIG", "C:\\BIG.LOG"));
    const size_t Block = TBlockReader::BlockSize;
    ASSERT_GT(Log.size(), Block + 1000);
    WriteFile("c/x.log", Log);
    const auto Whole = Search("C:\\X.LOG", "*.TXT");
    ASSERT_GT(Whole.size(), 300u);
    EXPECT_EQ(Whole[0], Header("BIG", "C:\\BIG.LOG"));
    ExpectSame(Log, "*.TXT", "whole");

    // Cut short, and one byte changed, where the first refill falls (up to the longest
    // item before the buffer's end) and at the end of the file.
    for (size_t Around : {Block, Log.size()})
        for (size_t At = Around - 300; At < std::min(Around + 10, Log.size()); At += 2) {
            ExpectSame(std::vector<uint8_t>(Log.begin(), Log.begin() + long(At)), "*.TXT",
                       "cut to " + std::to_string(At));
            for (uint8_t Value : {uint8_t(0x00), uint8_t(0xFF)}) {
                std::vector<uint8_t> Changed = Log;
                Changed[At] = Value;
                ExpectSame(Changed, "*.TXT", "byte " + std::to_string(At) + " := " + std::to_string(Value));
            }
        }
}

TEST_F(LogWalk, NestingIsTakenToTheReadersDepthAndNoDeeper) {
    Map("C=c");
    ExpectSame(Chain(TCatalogBuilder::MaxDepth), "*.TXT", "as deep as the reader takes");
    ASSERT_EQ(Search("C:\\X.LOG", "*.TXT")[0], Header("DEEP", "C:\\DEEP.LOG"));
    ExpectSame(Chain(TCatalogBuilder::MaxDepth + 1), "*.TXT", "one level deeper");
    ASSERT_EQ(Search("C:\\X.LOG", "*.TXT"), std::vector<std::string>{"Not Log File: X.LOG"});
}

TEST_F(LogWalk, ARandomTreeGivesTheLinesOfTheLoadedCatalogueForManyMasks) {
    Map("C=c");
    std::mt19937 Random(1994);
    const std::string Letters = "ABTX._-a";
    auto Name = [&] {
        std::string N;
        const int Len = int(Random() % 12) + 1;
        for (int I = 0; I < Len; ++I) N += Letters[Random() % Letters.size()];
        return N;
    };
    std::function<std::vector<TEntryPlan>(int)> Level = [&](int Depth) {
        std::vector<TEntryPlan> Nodes;
        const int Count = int(Random() % 40);
        for (int I = 0; I < Count; ++I) {
            TEntryPlan N{Name(), uint8_t(Random() % 64), uint32_t(Random()), int32_t(Random()), {}, {}};
            if (Random() % 9 == 0) N.Note = Name();
            if (Depth < 5 && Random() % 6 == 0) {
                N.Attr |= 0x10;
                N.Children = Level(Depth + 1);
            }
            Nodes.push_back(std::move(N));
        }
        return Nodes;
    };
    const std::vector<uint8_t> Log = StoreBytes(*MakeDisk(Level(0), "RANDOM", "C:\\R.LOG"));
    for (const char* Mask : {"*.*", "*.TXT", "*.T", "A*.*", "?B*.T?T", "*", "*.", "X.A", "*.A"})
        ExpectSame(Log, Mask, Mask);
}

}  // namespace
