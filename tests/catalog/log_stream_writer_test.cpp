// The log written as a scan goes holds the bytes of the catalogue built from the same
// calls and then stored, whatever its buffer, and refuses what the builder refuses.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <new>

#include "catalog/catalog_builder.h"
#include "catalog/log_stream_writer.h"
#include "support/hand_catalog.h"
#include "support/temp_drive.h"

namespace {

// Every directory is begun and ended, also an empty one, as the scan does.
void Feed(TCatalogSink& Sink, const std::vector<TEntryPlan>& Nodes) {
    for (const TEntryPlan& N : Nodes) {
        // A refused entry takes its whole subtree with it. Going on to BeginDirectory would open a
        // directory for an entry the sink does not have.
        if (!Sink.Add(TLogEntry(N.Attr, N.Time, N.Size, N.Name), N.Note)) continue;
        // 0x10 is the DOS directory attribute. When BeginDirectory refuses, EndDirectory must not
        // be called either, or it would close the parent too early.
        if ((N.Attr & 0x10) && Sink.BeginDirectory()) {
            Feed(Sink, N.Children);
            Sink.EndDirectory();
        }
    }
}

// Built from the inside out: Chain(2) is L1 holding L0 holding BOTTOM.TXT.
TEntryPlan Chain(int Levels) {
    TEntryPlan Bottom = File("BOTTOM.TXT", 1);
    for (int I = 0; I < Levels; ++I) Bottom = Dir("L" + std::to_string(I), {Bottom});
    return Bottom;
}

std::vector<TEntryPlan> Files(int Count) {
    std::vector<TEntryPlan> Out;
    // 0x21 is the DOS read-only and archive bits together.
    for (int I = 0; I < Count; ++I) Out.push_back(File("F" + std::to_string(I), I, 0x21));
    return Out;
}

struct TCase {
    const char* What;
    std::vector<TEntryPlan> Root;
};

// Two of the cases go past a limit, in depth and in entries per directory. Their bytes match only
// if the writer and the builder refuse at the same point and both carry on with what follows, such
// as AFTER.
std::vector<TCase> Cases() {
    return {
        {"no entries", {}},
        {"files only", {File("A.TXT", 5), File("B", 0, 0x27)}},
        {"nested, with empty directories",
         {Dir("EMPTY"), Dir("DOS", {File("EDIT.EXE", 5), Dir("SUB", {Dir("E1"), File("X")}), Dir("E2")}), File("Z")}},
        {"notes", {File("NOTED", 1), Dir("D", {TEntryPlan{"N.TXT", 0x20, 7, 9, {}, std::string(300, 'n')}})}},
        {"deeper than a catalogue nests", {Chain(TCatalogSink::MaxDepth + 3)}},
        {"more entries than a collection holds", {Dir("BIG", Files(MaxCollectionSize + 5)), File("AFTER")}},
        {"large directories on either side of small ones",
         {Dir("A", Files(3000)), Dir("B", {Dir("C", Files(2000)), File("D")}), Dir("E", Files(31))}},
    };
}

class LogStreamWriter : public TempDrives {
protected:
    // Writes Root through a stream writer into a file and reads it back. Head supplies the fields
    // that are not entries, such as the log name and label, and is needed only at Finish.
    std::vector<uint8_t> Written(const std::vector<TEntryPlan>& Root, const TDiskLog& Head, size_t Buffer) {
        const auto Path = Top / "stream.log";
        const int Fd = ::open(Path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        EXPECT_GE(Fd, 0);
        TLogStreamWriter W(Fd, Buffer);
        // Feed opens subdirectories only, so the root has to be begun and ended around it.
        W.BeginDirectory();
        Feed(W, Root);
        // The writer builds no collection, so it has none to return, unlike the builder, whose
        // EndDirectory gives the root.
        EXPECT_EQ(W.EndDirectory(), nullptr);
        EXPECT_EQ(W.Finish(Head), 0);
        const uint64_t Size = W.Size();
        ::close(Fd);
        std::ifstream In(Path, std::ios::binary);
        std::vector<uint8_t> Bytes{std::istreambuf_iterator<char>(In), {}};
        // The size the writer reports must be the real length of the file.
        EXPECT_EQ(Bytes.size(), Size);
        return Bytes;
    }
};

TEST_F(LogStreamWriter, WritesTheBytesOfTheStoredCatalogue) {
    for (const TCase& C : Cases()) {
        TDiskLog Built;
        Built.LogName.Assign("C:\\A_LONGER_PROPOSED_NAME.LOG");
        Built.LogName.Assign("C:\\CHOSEN.LOG");  // what is left of the proposed name stays
        Built.VolumeLabel.Assign("WORK");
        Built.Drive.Assign("D:");
        // Values other than zero, so that a writer that left these bytes blank would be noticed.
        Built.Reserved = {1, 2, 3, 4};
        TCatalogBuilder B(Built.Arena());
        B.BeginDirectory();
        Feed(B, C.Root);
        Built.Root = B.EndDirectory();
        const auto Expected = StoreBytes(Built);
        // The names in the larger cases alone take more than 4096 bytes, so the small buffer has
        // to be emptied in the middle of the tree.
        for (size_t Buffer : {size_t(4096), TLogStreamWriter::DefaultBuffer})
            EXPECT_TRUE(Written(C.Root, Built, Buffer) == Expected) << C.What << ", buffer of " << Buffer;
    }
}

TEST_F(LogStreamWriter, RefusesCallsOutOfOrder) {
    const int Fd = ::open((Top / "x.log").c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(Fd, 0);
    TLogStreamWriter W(Fd);
    EXPECT_FALSE(W.Add(TLogEntry(0x20, 0, 0, "A")));  // no directory open
    ASSERT_TRUE(W.BeginDirectory());
    EXPECT_FALSE(W.BeginDirectory());  // no entry to own it
    ASSERT_TRUE(W.Add(TLogEntry(0x10, 0, 0, "D")));
    ASSERT_TRUE(W.BeginDirectory());
    ASSERT_TRUE(W.Add(TLogEntry(0x20, 0, 0, "F")));
    // Closes D's directory; the root stays open, with D still its last entry.
    W.EndDirectory();
    EXPECT_FALSE(W.BeginDirectory()) << "D has its SubDir written already";
    // The early Finish must fail without spoiling the writer, since the one at the end still has
    // to return 0.
    EXPECT_NE(W.Finish(TDiskLog()), 0) << "the root is still open";
    W.EndDirectory();
    EXPECT_FALSE(W.BeginDirectory()) << "a second root";
    EXPECT_EQ(W.Finish(TDiskLog()), 0);
    ::close(Fd);
}

// What is written cannot be taken back: an entry lost for want of memory loses the log.
TEST_F(LogStreamWriter, AWantOfMemoryLosesTheWholeLog) {
    const int Fd = ::open((Top / "x.log").c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(Fd, 0);
    TLogStreamWriter W(Fd);
    W.BeginDirectory();
    W.Add(TLogEntry(0x10, 0, 0, "D"));
    W.BeginDirectory();
    // D is already handed to the writer when its contents are given up, so the writer throws
    // instead of going on without them.
    EXPECT_THROW(W.AbandonLast(1), std::bad_alloc);
    ::close(Fd);
}

TEST_F(LogStreamWriter, AFailedWriteIsReported) {
    // On Linux this device opens normally, but every write to it fails with ENOSPC.
    const int Fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (Fd < 0) GTEST_SKIP() << "no /dev/full";
    // A thousand entries do not fit in 4096 bytes, so the first write fails while they are still
    // being fed. The calls in between report nothing here, and the error has to be kept until
    // Finish.
    TLogStreamWriter W(Fd, 4096);
    W.BeginDirectory();
    Feed(W, Files(1000));
    W.EndDirectory();
    // Finish returns the errno value itself, 0 standing for success.
    EXPECT_EQ(W.Finish(TDiskLog()), ENOSPC);
    ::close(Fd);
}

}  // namespace
