// The walk that beltrix-log list reads logs with judges every file as the log reader
// does and hands over exactly the catalogue that the reader loads.
#include <gtest/gtest.h>

#include <filesystem>

#include "catalog/catalog_builder.h"
#include "catalog/content_hash.h"
#include "search/walk/detail/block_reader.h"
#include "search/walk/log_file_walk.h"
#include "search/walk/search_fixture.h"
#include "support/log_walk_record.h"

namespace {

class LogFileWalk : public SearchTest {
protected:
    // The walk of Bytes as a file against the reader of the same bytes.
    void ExpectSame(const std::vector<uint8_t>& Bytes, const std::string& What) {
        WriteFile("x.log", Bytes);
        TMemoryStream In(Bytes);
        LogReadResult Expected = LogReadResult::Ok;
        auto Disk = ReadDiskLog(In, &Expected);
        walk_record::TRecorder Walked;
        TLogFileWalk Walk;
        ASSERT_EQ(Walk.Walk((Top / "x.log").string(), Walked), Expected) << What;
        if (Disk) {
            ASSERT_EQ(Walked.Text, walk_record::OfCatalogue(*Disk)) << What;
        }
    }
};

TEST_F(LogFileWalk, EveryFileCutShortOrWithOneByteChangedIsJudgedAsTheReaderJudgesIt) {
    TEntryPlan Noted = File("NOTE.TXT", 9);
    Noted.Note = "a note";
    const std::vector<uint8_t> Log = StoreBytes(
        *MakeDisk({File("A.TXT", 1), Dir("SUB", {Noted, Dir("IN", {File("B.TXT", -2)}), File("C.DAT")}), Dir("EMPTY")},
                  "SAMPLE", "C:\\SAMPLE.LOG"));
    for (size_t Size = 0; Size <= Log.size() + 1; ++Size) {
        std::vector<uint8_t> Cut(Log.begin(), Log.begin() + long(std::min(Size, Log.size())));
        if (Size > Log.size()) Cut.push_back(0x55);  // something after the log: still the log
        ExpectSame(Cut, "cut to " + std::to_string(Size));
    }
    for (size_t At = 0; At < Log.size(); ++At)
        for (uint8_t Value : {uint8_t(0x00), uint8_t(0xFF), uint8_t(Log[At] + 1)}) {
            std::vector<uint8_t> Changed = Log;
            Changed[At] = Value;
            ExpectSame(Changed, "byte " + std::to_string(At) + " := " + std::to_string(Value));
        }
}

TEST_F(LogFileWalk, ALogLargerThanTheReadBufferAndOneNestedTooDeep) {
    // Notes of every length shift the items against the ends of the read buffer.
    std::vector<TEntryPlan> Files, Inner;
    for (int I = 0; I < 500; ++I) {
        TEntryPlan N = File("F" + std::to_string(I) + ".TXT", I);
        N.Note = std::string(size_t(I * 37 % 256), 'n');
        (I % 2 ? Files : Inner).push_back(std::move(N));
    }
    Files.push_back(Dir("INNER", Inner));
    const std::vector<uint8_t> Log = StoreBytes(*MakeDisk(Files, "BIG", "C:\\BIG.LOG"));
    const size_t Block = TBlockReader::BlockSize;
    ASSERT_GT(Log.size(), Block + 1000);
    ExpectSame(Log, "whole");
    for (size_t Around : {Block, Log.size()})
        for (size_t At = Around - 300; At < std::min(Around + 10, Log.size()); At += 3) {
            ExpectSame(std::vector<uint8_t>(Log.begin(), Log.begin() + long(At)), "cut to " + std::to_string(At));
            std::vector<uint8_t> Changed = Log;
            Changed[At] = 0xFF;
            ExpectSame(Changed, "byte " + std::to_string(At) + " := 255");
        }
    ExpectSame(Chain(TCatalogBuilder::MaxDepth), "as deep as the reader takes");
    ExpectSame(Chain(TCatalogBuilder::MaxDepth + 1), "one level deeper");
}

// A visitor that wants no more ends the walk where it is.
TEST_F(LogFileWalk, AVisitorThatWantsNoMoreEndsTheWalk) {
    struct TFirstTwo : walk_record::TRecorder {
        int Entries = 0;
        void Entry(const TWalkedEntry& E) override {
            ++Entries;
            TRecorder::Entry(E);
        }
        bool WantsMore() const override { return Entries < 2; }
    } Visitor;
    WriteFile("x.log", StoreBytes(*MakeDisk({File("A"), File("B"), File("C")})));
    TLogFileWalk Walk;
    EXPECT_EQ(Walk.Walk((Top / "x.log").string(), Visitor), LogReadResult::Ok);
    EXPECT_EQ(Visitor.Entries, 2);
    EXPECT_EQ(Walk.Walk((Top / "missing.log").string(), Visitor), LogReadResult::CannotOpen);
    EXPECT_EQ(Walk.OpenError, ENOENT);
}

// A file walked again is read from its start, and is the file opened even when another
// took its name meanwhile (as a log saved again does); with a hash, the walk hashes the
// whole file, the bytes after the log too.
TEST_F(LogFileWalk, AnOpenFileIsWalkedAgainWholeAndHashedWhole) {
    std::vector<uint8_t> First = StoreBytes(*MakeDisk({File("A.TXT", 1), Dir("SUB", {File("B.TXT", 2)})}, "ONE"));
    const size_t LogSize = First.size();
    First.insert(First.end(), 100, 0x55);
    WriteFile("x.log", First);
    WriteFile("y.log", StoreBytes(*MakeDisk({File("OTHER.TXT", 3)}, "TWO")));
    TLogFileWalk Walk;
    ASSERT_TRUE(Walk.Open((Top / "x.log").string()));
    walk_record::TRecorder Before, After;
    TContentHash Hash;
    Walk.Hashing = &Hash;
    ASSERT_EQ(Walk.Walk(Before), LogReadResult::Ok);
    Walk.Hashing = nullptr;
    EXPECT_EQ(Hash.Length(), First.size());
    EXPECT_EQ(Hash.Digest(), ContentHash(First.data(), First.size()));
    EXPECT_EQ(Walk.FileSize(), First.size());
    std::filesystem::rename(Top / "y.log", Top / "x.log");
    ASSERT_EQ(Walk.Walk(After), LogReadResult::Ok);
    Walk.Close();
    EXPECT_EQ(After.Text, Before.Text);
    TMemoryStream In(std::span<const uint8_t>(First.data(), LogSize));
    EXPECT_EQ(Before.Text, walk_record::OfCatalogue(*ReadDiskLog(In)));
}

}  // namespace
