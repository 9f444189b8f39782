/*
 * Saves hand-made catalogues into a temporary tree and compares the file left on disk with the
 * bytes StoreBytes gives for the same catalogue. Several tests also count the names in the tree
 * afterwards, so a leftover working file fails them just as a wrong target does. CheckLogTarget is
 * asked before a write, and WriteLogFile applies the same replace rule again when it writes. Saves
 * that meet a signal or a file size limit run in a forked child, and the parent judges its exit
 * status and the files left behind.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>

#include "catalog/log_save.h"
#include "support/child_run.h"
#include "support/files.h"
#include "support/forked.h"
#include "support/hand_catalog.h"
#include "support/temp_drive.h"

namespace {

class LogSave : public TempDrives {
protected:
    // GoogleTest calls just the most derived SetUp, so the base's has to be called by hand.
    void SetUp() override {
        TempDrives::SetUp();
        RegisterCatalogTypes();
    }
};

TEST_F(LogSave, ReplacesTheTargetWithTheWholeCatalogue) {
    auto D = MakeDisk({Dir("DOS", {File("EDIT.EXE", 5)})});
    const auto Target = Top / "disk.log";
    // The stream is a temporary that closes at the end of the statement, so the old bytes are on
    // disk before the save starts.
    std::ofstream(Target) << "old contents";
    const TLogSaveResult Saved = SaveDiskLog(*D, Target.string());
    ASSERT_TRUE(Saved) << Saved.Reason;
    EXPECT_EQ(FileBytes(Target), StoreBytes(*D));
    EXPECT_EQ(NamesIn(Top).size(), 1u);  // nothing left beside it
}

TEST_F(LogSave, ThroughADosPath) {
    MakeDir("c/logs");
    Map("C=c");
    auto D = MakeDisk({File("A")});
    ASSERT_TRUE(SaveDiskLog(*D, "C:\\LOGS\\NEW.LOG"));
    // The capitals of the DOS path find the existing folder "logs", and the new file gets a
    // lower-case name on the host.
    EXPECT_EQ(FileBytes(Top / "c/logs/new.log"), StoreBytes(*D));
}

TEST_F(LogSave, AFailedSaveChangesNothing) {
    auto D = MakeDisk({File("A")});
    TLogSaveResult Saved = SaveDiskLog(*D, (Top / "missing/dir/x.log").string());
    EXPECT_EQ(Saved.Code, TLogSaveResult::TCode::Failed);
    EXPECT_NE(Saved.Reason, "");
    // A directory in the way: the write succeeds, the rename cannot replace it.
    MakeFile("taken.log/inside", 3);
    Saved = SaveDiskLog(*D, (Top / "taken.log").string());
    EXPECT_EQ(Saved.Code, TLogSaveResult::TCode::Failed);
    EXPECT_NE(Saved.Reason.find("is a directory"), std::string::npos) << Saved.Reason;
    // The one name is taken.log: neither failed save left a working file or a "missing" folder.
    EXPECT_EQ(NamesIn(Top).size(), 1u);
    EXPECT_EQ(FileBytes(Top / "taken.log/inside").size(), 3u);
    Map("C=c");
    EXPECT_FALSE(SaveDiskLog(*D, "Q:\\X.LOG"));
}

TEST_F(LogSave, WithoutReplacingAFileThatAppearedMeanwhileIsKept) {
    auto D = MakeDisk({File("A")});
    const auto Target = Top / "disk.log";
    ASSERT_TRUE(CheckLogTarget(Target.string(), TLogReplace::Never));
    std::ofstream(Target) << "appeared";  // as during a long scan
    // The check above said yes while the name was free. The write has to find out for itself that
    // this is no longer so.
    const TLogSaveResult R = WriteLogFile(*D, Target.string(), TLogReplace::Never);
    EXPECT_EQ(R.Code, TLogSaveResult::TCode::Exists) << R.Reason;
    // "appeared" is 8 bytes long.
    EXPECT_EQ(FileBytes(Target).size(), 8u);
    EXPECT_EQ(NamesIn(Top).size(), 1u);
    EXPECT_EQ(CheckLogTarget(Target.string(), TLogReplace::Never).Code, TLogSaveResult::TCode::Exists);
    EXPECT_TRUE(WriteLogFile(*D, Target.string(), TLogReplace::Allowed));
    EXPECT_EQ(FileBytes(Target), StoreBytes(*D));
}

TEST_F(LogSave, AReplacedLogKeepsTheModeAndWhereAllowedTheOwner) {
    auto D = MakeDisk({File("A")});
    const auto Target = Top / "disk.log";
    std::ofstream(Target) << "old";
    // With the common umask of 022 a new file would get 0644, so 0640 shows that the mode came
    // from the old file.
    ASSERT_EQ(::chmod(Target.c_str(), 0640), 0);
    const bool Root = ::geteuid() == 0;
    // Giving a file to another owner takes root's rights. Run as anyone else, the test expects the
    // log to belong to the user running it.
    if (Root) {
        ASSERT_EQ(::chown(Target.c_str(), 4321, 4322), 0);
    }
    ASSERT_TRUE(WriteLogFile(*D, Target.string(), TLogReplace::Allowed));
    struct stat St {};
    ASSERT_EQ(::stat(Target.c_str(), &St), 0);
    // The mask 07777 also takes in the set-id and sticky bits, so none of these may turn up
    // either.
    EXPECT_EQ(St.st_mode & 07777, 0640u);
    EXPECT_EQ(St.st_uid, Root ? 4321u : ::geteuid());
    if (Root) {
        EXPECT_EQ(St.st_gid, 4322u);
    }
    const auto Fresh = Top / "fresh.log";
    ASSERT_TRUE(WriteLogFile(*D, Fresh.string(), TLogReplace::Never));
    // The umask can be read only by setting it, so it is put back at once. With 022 the fresh log
    // is expected to have 0666 & ~022 = 0644.
    const mode_t Mask = ::umask(0);
    ::umask(Mask);
    ASSERT_EQ(::stat(Fresh.c_str(), &St), 0);
    EXPECT_EQ(St.st_mode & 0777, 0666u & ~Mask);
}

// Each refused before anything is written: by the check a scan makes first, and by the save.
TEST_F(LogSave, TargetsThatCannotBeSavedAreRefusedWithTheReason) {
    auto D = MakeDisk({File("A")});
    MakeDir("folder.log");
    // Opening a pipe for writing waits until there is a reader, so a save that did not look at the
    // file type first could hang here.
    ASSERT_EQ(::mkfifo((Top / "pipe.log").c_str(), 0600), 0);
    std::filesystem::create_symlink(Top / "nowhere/x.log", Top / "dangling.log");
    struct Case {
        std::string Name;
        const char* Says;
    };
    // The long name has 250 + 4 = 254 bytes, which is within the 255 that Linux file systems
    // commonly allow. It is the working name, with ".partial-" and more behind it, that does not
    // fit. "sub/" ends in a slash and so leaves no file name at all.
    const Case Cases[] = {
        {"", "the file name is empty"},
        {(Top / std::string(250, 'n')).string() + ".log", "name too long"},
        {(Top / "dangling.log").string(), "a link to a file that does not exist"},
        {(Top / "folder.log").string(), "is a directory"},
        {(Top / "pipe.log").string(), "not a regular file"},
        {(Top / "missing/x.log").string(), "cannot create a file in"},
        {(Top / "sub/").string(), "not a file name"},
    };
    for (const Case& C : Cases) {
        for (const TLogSaveResult& R :
             {CheckLogTarget(C.Name, TLogReplace::Allowed), WriteLogFile(*D, C.Name, TLogReplace::Allowed)}) {
            EXPECT_EQ(R.Code, TLogSaveResult::TCode::Failed) << C.Name;
            EXPECT_NE(R.Reason.find(C.Says), std::string::npos) << C.Name << ": " << R.Reason;
        }
    }
    // Still just folder.log, pipe.log and dangling.log, as set up above.
    EXPECT_EQ(NamesIn(Top).size(), 3u);
    EXPECT_TRUE(std::filesystem::is_fifo(Top / "pipe.log"));
}

TEST_F(LogSave, AFolderThatCannotBeWrittenIsRefusedByTheCheck) {
    // Root may create files in a folder of mode 0555, so the refusal shows only without root's
    // rights.
    BELTRIX_RUN_UNPRIVILEGED();
    const auto Locked = MakeDir("locked");
    ASSERT_EQ(::chmod(Locked.c_str(), 0555), 0);
    const TLogSaveResult R = CheckLogTarget((Locked / "x.log").string(), TLogReplace::Never);
    EXPECT_EQ(R.Code, TLogSaveResult::TCode::Failed);
    EXPECT_NE(R.Reason.find("cannot create a file in " + Locked.string()), std::string::npos) << R.Reason;
    ::chmod(Locked.c_str(), 0755);
}

// A catalogue that sends its process a signal while it is being written, the new file
// open and half full.
class TSignallingDisk : public TDiskLog {
public:
    // Only a reference to the inner catalogue is kept, so that one must outlive this object.
    TSignallingDisk(const TDiskLog& AInner, int ASig) : Inner(AInner), Sig(ASig) {}
    // The signal is raised after the inner bytes went into the stream but before Store returns, so
    // the save has not yet come to its rename.
    void Store(TStream& S) const override {
        Inner.Store(S);
        ::raise(Sig);
    }

private:
    const TDiskLog& Inner;
    int Sig;
};

TEST_F(LogSave, ASignalDuringTheWriteRemovesTheNewFileAndKeepsTheOld) {
    std::vector<TEntryPlan> Many;
    for (int I = 0; I < 3000; ++I) Many.push_back(File("F" + std::to_string(I), I));
    auto D = MakeDisk(Many);
    const auto Target = Top / "disk.log";
    for (int Sig : {SIGINT, SIGTERM, SIGHUP, SIGKILL}) {
        // Written anew for each signal, so every round starts from the same 7 bytes.
        std::ofstream(Target, std::ios::trunc) << "old log";
        const int Status = RunForked([&] {
            TSignallingDisk Disk(*D, Sig);
            WriteLogFile(Disk, Target.string(), TLogReplace::Allowed);
            // Reached only if the signal did not end the child; the parent then sees a normal exit
            // and fails the round.
            return 0;
        });
        // Cleaning up must not hide the cause: the child still has to die of the very signal it
        // was sent.
        EXPECT_TRUE(WIFSIGNALED(Status) && WTERMSIG(Status) == Sig) << Sig;
        EXPECT_EQ(FileBytes(Target).size(), 7u) << Sig;
        const auto Names = NamesIn(Top);
        if (Sig != SIGKILL) {
            EXPECT_EQ(Names, std::vector<std::string>{"disk.log"}) << Sig;
            continue;
        }
        // Only SIGKILL leaves the new file, named for what it is.
        ASSERT_EQ(Names.size(), 2u);
        // A search backwards from position 0 can match only at the start, so this tests for a
        // prefix. The index relies on "disk.log" being listed first.
        EXPECT_EQ(Names[1].rfind("disk.log.partial-", 0), 0u) << Names[1];
        std::filesystem::remove(Top / Names[1]);
    }
}

// A file size limit fails the write instead of ending the program with SIGXFSZ; the
// signal itself, sent during the save, changes nothing.
TEST_F(LogSave, AFileSizeLimitFailsTheSaveAndTheSignalIsNoHarm) {
    std::vector<TEntryPlan> Many;
    for (int I = 0; I < 300; ++I) Many.push_back(File("F" + std::to_string(I), I));
    auto D = MakeDisk(Many);
    const auto Target = Top / "disk.log";
    std::ofstream(Target) << "old log";
    // The limit and the signal setting belong to the process, so a child changes its own. Its exit
    // codes 3 to 6 tell which step went wrong.
    const int Status = RunForked([&] {
        struct rlimit Limit {};
        ::getrlimit(RLIMIT_FSIZE, &Limit);
        const rlim_t Hard = Limit.rlim_max;
        // Only the soft limit is lowered; the hard one stays, which lets the child raise the soft
        // one again without special rights.
        Limit.rlim_cur = 2000;
        if (::setrlimit(RLIMIT_FSIZE, &Limit) != 0) return 3;
        const TLogSaveResult R = WriteLogFile(*D, Target.string(), TLogReplace::Allowed);
        if (R || R.Reason.find("File too large") == std::string::npos) return 4;
        Limit.rlim_cur = Hard;
        ::setrlimit(RLIMIT_FSIZE, &Limit);
        // By default SIGXFSZ ends the process, so if the child survives the next save, it is the
        // save that dealt with the signal.
        if (::signal(SIGXFSZ, SIG_DFL) == SIG_ERR) return 5;
        TSignallingDisk Disk(*D, SIGXFSZ);
        const TLogSaveResult Again = WriteLogFile(Disk, Target.string(), TLogReplace::Allowed);
        if (!Again) std::fprintf(stderr, "%s\n", Again.Reason.c_str());
        return Again ? 0 : 6;
    });
    ASSERT_TRUE(WIFEXITED(Status)) << Status;
    EXPECT_EQ(WEXITSTATUS(Status), 0);
    EXPECT_EQ(NamesIn(Top), std::vector<std::string>{"disk.log"});
    // The second save went through, and the signalling catalogue stores just what D stores.
    EXPECT_EQ(FileBytes(Target), StoreBytes(*D));
}

}  // namespace
