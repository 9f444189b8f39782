// Saving a catalogue from the menu: the dialog, the question before a file is
// replaced, the name the file holds, and saves that fail without losing the old log.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <thread>

#include "catalog/entry_notes.h"
#include "commands_fixture.h"
#include "host/drives.h"
#include "log_commands/log_disk.h"
#include "platform/dialogs/history_store.h"
#include "support/child_run.h"
#include "support/forked.h"
#include "support/hand_catalog.h"

namespace {

class SaveDiskTest : public CommandsTest {
protected:
    void SetUp() override {
        CommandsTest::SetUp();
        MakeDir("c/logs");
        Map("C=c");
        Disk = MakeDisk({Dir("DOS", {File("EDIT.EXE", 5), File("SYS.COM", 7)}), File("AUTOEXEC.BAT", 9)}, "WORK",
                        "C:\\LOGS\\WORK.LOG");
    }
    std::filesystem::path Logs() const { return Top / "c" / "logs"; }
    // Writes an old log where the save is to go, and gives its bytes.
    std::vector<uint8_t> OldLog(const std::filesystem::path& Where) {
        auto Old = MakeDisk({File("OLD.TXT", 1)}, "OLDDISK", "C:\\LOGS\\WORK.LOG");
        const auto Bytes = StoreBytes(*Old);
        for (const auto& P : {Where, Top / "old.bytes"})
            std::ofstream(P, std::ios::binary)
                .write(reinterpret_cast<const char*>(Bytes.data()), std::streamsize(Bytes.size()));
        return Bytes;
    }
    // The error box was shown, the old file is as it was, nothing else is left there.
    void ExpectFailedSave(std::string_view Name, const std::filesystem::path& Target, const std::vector<uint8_t>& Old) {
        EXPECT_TRUE(Term->SawText("Unable to save " + std::string(Name))) << Name;
        EXPECT_TRUE(Term->SawText(" Error ")) << Name;
        EXPECT_EQ(FileBytes(Target), Old) << Name;
        EXPECT_EQ(NamesIn(Target.parent_path()), std::vector<std::string>{Target.filename().string()}) << Name;
        EXPECT_EQ(Term->Pending(), 0u);
    }

    std::unique_ptr<TDiskLog> Disk;
};

TEST_F(SaveDiskTest, TheProposedNameIsSavedUnderTheSavingBoxAndTheFileHoldsItsName) {
    // Whether the log was there when "Saving..." first reached the terminal.
    std::optional<bool> LogThereAtBox;
    Term->OnShot = [&](const std::vector<std::string>& Rows) {
        for (const std::string& R : Rows)
            if (!LogThereAtBox && R.find("Saving...") != R.npos)
                LogThereAtBox = std::filesystem::exists(Logs() / "work.log");
    };
    Term->PushKey(kbEnter);
    SaveDiskToLog(*Disk);
    Term->OnShot = nullptr;
    EXPECT_EQ(LogThereAtBox, false);  // the box stood there before the write
    EXPECT_TRUE(Term->SawText(" Save Disk To Log "));
    EXPECT_TRUE(Term->SawText("Log Name"));
    EXPECT_TRUE(Term->SawText("C:\\LOGS\\WORK.LOG"));
    EXPECT_TRUE(Term->SawText("C:\\*.LOG"));  // the wildcard, over the current folder
    for (const char* Other : {"Open", "Replace", "Clear", "Help"}) EXPECT_FALSE(Term->SawText(Other)) << Other;
    const auto Log = FileBytes(Logs() / "work.log");
    EXPECT_EQ(Log, StoreBytes(*Disk));
    EXPECT_EQ(LogNameIn(Log), "C:\\LOGS\\WORK.LOG");
    EXPECT_FALSE(Term->SawText("File Exists"));
}

TEST_F(SaveDiskTest, ANameWithoutExtensionGetsLogAndTheFileHoldsTheChosenName) {
    ClearHistory();
    Term->PushText("C:\\LOGS\\AB");
    Term->PushKey(kbEnter);
    SaveDiskToLog(*Disk);
    // What was typed is offered again by both log dialogs, which share history list 2.
    EXPECT_EQ(HistoryCount(2), 1);
    EXPECT_EQ(HistoryStr(2, 0), "C:\\LOGS\\AB");
    const auto Log = FileBytes(Logs() / "ab.log");
    ASSERT_FALSE(Log.empty());
    EXPECT_EQ(LogNameIn(Log), "C:\\LOGS\\AB.LOG");
    EXPECT_EQ(Disk->LogName.Text(), "C:\\LOGS\\AB.LOG");
    // Beyond the shorter name the field keeps what is left of the proposed one.
    EXPECT_EQ(std::string(Log.begin() + 38 + 14, Log.begin() + 38 + 16), "OG");
    EXPECT_EQ(Log[38 + 16], 0);
}

TEST_F(SaveDiskTest, CancellingTheDialogWritesNothingAndKeepsTheName) {
    Term->PushText("C:\\LOGS\\OTHER");
    Term->PushKey(kbEsc);
    SaveDiskToLog(*Disk);
    EXPECT_TRUE(std::filesystem::is_empty(Logs()));
    EXPECT_EQ(Disk->LogName.Text(), "C:\\LOGS\\WORK.LOG");
    EXPECT_FALSE(Term->EverShowed("Saving..."));
}

TEST_F(SaveDiskTest, AnExistingFileIsReplacedOnlyWhenTheUserSaysOK) {
    struct TCase {
        uint16_t Answer;
        bool Replaced;
    };
    for (const TCase C : {TCase{kbEsc, false}, TCase{kbTab, false}, TCase{kbEnter, true}}) {
        const auto Old = OldLog(Logs() / "old.log");
        Term->Seen.clear();
        Term->PushText("C:\\LOGS\\OLD.LOG");
        Term->PushKey(kbEnter);
        if (C.Answer == kbTab) {  // to Cancel, then press it
            Term->PushKey(kbTab);
            Term->PushKey(kbEnter);
        } else {
            Term->PushKey(C.Answer);
        }
        SaveDiskToLog(*Disk);
        EXPECT_TRUE(Term->SawText("File Exists. Replace it?"));
        EXPECT_TRUE(Term->SawText(" Warning "));
        EXPECT_EQ(Term->Pending(), 0u);
        if (C.Replaced) {
            EXPECT_EQ(FileBytes(Logs() / "old.log"), StoreBytes(*Disk));
            EXPECT_EQ(Disk->LogName.Text(), "C:\\LOGS\\OLD.LOG");
        } else {
            EXPECT_EQ(FileBytes(Logs() / "old.log"), Old);
            EXPECT_EQ(Disk->LogName.Text(), "C:\\LOGS\\WORK.LOG");
        }
        EXPECT_EQ(NamesIn(Logs()), std::vector<std::string>{"old.log"});
    }
}

// Saving over a log carries its notes over: kept entries take theirs, the note of one
// that is gone goes to the file beside the log, and a box says how many.
TEST_F(SaveDiskTest, ReplacingALogCarriesItsNotesOver) {
    auto Old = MakeDisk({Dir("DOS", {File("EDIT.EXE", 5)}), File("GONE.TXT")}, "WORK", "C:\\LOGS\\WORK.LOG");
    Old->SetNote(*FindEntry(*Old, "DOS\\EDIT.EXE"), "the editor");
    Old->SetNote(*FindEntry(*Old, "GONE.TXT"), "removed since");
    ASSERT_TRUE(SetDiskNote(*Old, "box 3"));
    const auto OldBytes = StoreBytes(*Old);
    std::ofstream(Logs() / "work.log", std::ios::binary)
        .write(reinterpret_cast<const char*>(OldBytes.data()), std::streamsize(OldBytes.size()));
    Term->PushKey(kbEnter);  // the proposed name
    Term->PushKey(kbEnter);  // replace it
    Term->PushKey(kbEnter);  // the box that tells
    const auto Saved = SaveDiskToLog(*Disk);
    ASSERT_TRUE(Saved);
    EXPECT_EQ(Saved->HostPath, (Logs() / "work.log").string());
    EXPECT_EQ(FindEntry(*Disk, "DOS\\EDIT.EXE")->Note(), "the editor");
    EXPECT_EQ(DiskNote(*Disk), "box 3");
    EXPECT_EQ(FileBytes(Logs() / "work.log"), StoreBytes(*Disk));
    EXPECT_TRUE(Term->SawText("1 note could not be carried over"));
    EXPECT_TRUE(Term->SawText(" Information "));
    std::ifstream Kept(Logs() / "work.log.orphaned-notes.txt");
    const std::string Text{std::istreambuf_iterator<char>(Kept), {}};
    EXPECT_NE(Text.find("\nC:\\GONE.TXT\tremoved since\n"), std::string::npos) << Text;
    EXPECT_EQ(NamesIn(Logs()), (std::vector<std::string>{"work.log", "work.log.orphaned-notes.txt"}));
}

TEST_F(SaveDiskTest, NotesThatCannotBeKeptStopTheReplacement) {
    auto Old = MakeDisk({File("GONE.TXT")}, "WORK", "C:\\LOGS\\WORK.LOG");
    Old->SetNote(*Old->Root->At(0), "only here");
    const auto OldBytes = StoreBytes(*Old);
    std::ofstream(Logs() / "work.log", std::ios::binary)
        .write(reinterpret_cast<const char*>(OldBytes.data()), std::streamsize(OldBytes.size()));
    std::filesystem::create_directories(Logs() / "work.log.orphaned-notes.txt");  // in the way
    Term->PushKey(kbEnter);
    Term->PushKey(kbEnter);  // replace it
    Term->PushKey(kbEnter);  // the error box
    EXPECT_FALSE(SaveDiskToLog(*Disk));
    EXPECT_TRUE(Term->SawText("Unable to save"));
    EXPECT_TRUE(Term->SawText("work.log.orphaned-notes.txt"));
    EXPECT_EQ(FileBytes(Logs() / "work.log"), OldBytes);
}

TEST_F(SaveDiskTest, ANameThatIsAFolderFailsAndTheFolderStays) {
    MakeFile("c/logs/sub.log/inside.txt", 3);
    Term->PushKey(kbEnter);
    EXPECT_FALSE(WriteDiskToLog(*Disk, "C:\\LOGS\\SUB.LOG", TLogReplace::Allowed));
    EXPECT_TRUE(Term->SawText("Unable to save C:\\LOGS\\SUB.LOG"));
    EXPECT_TRUE(Term->SawText(": is a directory"));  // why, on the lines below
    EXPECT_TRUE(std::filesystem::is_directory(Logs() / "sub.log"));
    EXPECT_EQ(NamesIn(Logs() / "sub.log"), std::vector<std::string>{"inside.txt"});
    EXPECT_EQ(NamesIn(Logs()), std::vector<std::string>{"sub.log"});
}

// A fifo at the chosen name is no file to replace: the save fails at once, without the
// question for a file that exists, and the fifo stays. (Asked whether it exists, an
// open for reading would wait for a writer.)
TEST_F(SaveDiskTest, AFifoAtTheNameFailsAtOnceAndStays) {
    ASSERT_EQ(::mkfifo((Logs() / "pipe.log").c_str(), 0600), 0);
    Term->PushText("C:\\LOGS\\PIPE.LOG");
    Term->PushKey(kbEnter);  // the dialog's OK
    Term->PushKey(kbEnter);  // the error box
    SaveDiskToLog(*Disk);
    EXPECT_FALSE(Term->SawText("File Exists"));
    EXPECT_TRUE(Term->SawText("Unable to save C:\\LOGS\\PIPE.LOG"));
    EXPECT_TRUE(std::filesystem::is_fifo(Logs() / "pipe.log"));
    EXPECT_EQ(NamesIn(Logs()), std::vector<std::string>{"pipe.log"});
    EXPECT_EQ(Term->Pending(), 0u);
}

// A large catalogue, so that a write cannot fit where space is short.
std::unique_ptr<TDiskLog> LargeDisk(int Dirs, int FilesEach) {
    std::vector<TEntryPlan> Root;
    for (int D = 0; D < Dirs; ++D) {
        std::vector<TEntryPlan> Files;
        for (int F = 0; F < FilesEach; ++F) Files.push_back(File("F" + std::to_string(F) + ".DAT", F));
        Root.push_back(Dir("D" + std::to_string(D), std::move(Files)));
    }
    return MakeDisk(Root, "LARGE", "C:\\LOGS\\WORK.LOG");
}

TEST_F(SaveDiskTest, AFileSizeLimitFailsTheSaveAndKeepsTheOldLog) {
    const auto Old = OldLog(Logs() / "work.log");
    auto Big = LargeDisk(10, 1000);  // about 270 KB
    struct rlimit Saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &Saved), 0);
    struct rlimit Low = Saved;
    Low.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &Low), 0);
    Term->PushKey(kbEnter);  // the proposed name
    Term->PushKey(kbEnter);  // replace it
    Term->PushKey(kbEnter);  // the error box
    SaveDiskToLog(*Big);
    setrlimit(RLIMIT_FSIZE, &Saved);
    ExpectFailedSave("C:\\LOGS\\WORK.LOG", Logs() / "work.log", Old);
}

TEST_F(SaveDiskTest, AFullFilesystemFailsTheSaveAndKeepsTheOldLog) {
    if (geteuid() != 0) GTEST_SKIP() << "mounting a small filesystem needs root";
    const auto Mount = Top / "small";
    std::filesystem::create_directories(Mount);
    if (::mount("tmpfs", Mount.c_str(), "tmpfs", 0, "size=64k") != 0) GTEST_SKIP() << "cannot mount a tmpfs here";
    struct TUnmount {
        std::filesystem::path P;
        ~TUnmount() { ::umount2(P.c_str(), MNT_DETACH); }
    } Unmount{Mount};
    Map("C=small");
    const auto Old = OldLog(Mount / "work.log");
    auto Big = LargeDisk(10, 1000);
    Term->PushText("C:\\WORK.LOG");
    Term->PushKey(kbEnter);
    Term->PushKey(kbEnter);  // replace it
    Term->PushKey(kbEnter);  // the error box
    SaveDiskToLog(*Big);
    ExpectFailedSave("C:\\WORK.LOG", Mount / "work.log", Old);
}

TEST_F(SaveDiskTest, AReadOnlyFolderFailsTheSaveAndKeepsTheOldLog) {
    BELTRIX_RUN_UNPRIVILEGED();
    const auto Old = OldLog(Logs() / "work.log");
    std::filesystem::permissions(Logs(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    struct TWritable {
        std::filesystem::path P;
        ~TWritable() { std::filesystem::permissions(P, std::filesystem::perms::owner_all); }
    } Restore{Logs()};
    Term->PushKey(kbEnter);
    Term->PushKey(kbEnter);  // replace it
    Term->PushKey(kbEnter);  // the error box
    SaveDiskToLog(*Disk);
    ExpectFailedSave("C:\\LOGS\\WORK.LOG", Logs() / "work.log", Old);
}

// A child process saves a large catalogue from the menu and is ended by a signal once
// its new file exists beside the old log.
class KilledSave : public SaveDiskTest {
protected:
    // The child's wait status; Writing tells whether the new file was seen first.
    int SaveAndKill(int Sig, bool& Writing) {
        const pid_t Child = StartForked([&] {
            auto Huge = LargeDisk(100, 10000);  // a million entries, 27 MB of log
            WriteDiskToLog(*Huge, "C:\\LOGS\\WORK.LOG", TLogReplace::Allowed);
            return 0;
        });
        if (Child < 0) return -1;
        Writing = false;
        for (int I = 0; I < 40000 && !Writing; ++I) {
            for (const auto& N : NamesIn(Logs())) Writing = Writing || N.starts_with("work.log.partial-");
            if (!Writing) std::this_thread::sleep_for(std::chrono::microseconds(250));
        }
        kill(Child, Sig);
        return WaitForChild(Child);
    }
};

TEST_F(KilledSave, TheOldLogStaysWholeAndOnlySigkillLeavesTheNewFile) {
    for (int Sig : {SIGTERM, SIGINT, SIGHUP, SIGKILL}) {
        const auto Old = OldLog(Logs() / "work.log");
        int Status = 0;
        bool Writing = false;
        // A machine that writes the whole log before the signal lands gets another try.
        for (int Try = 0; Try < 5; ++Try) {
            Status = SaveAndKill(Sig, Writing);
            if (WIFSIGNALED(Status)) break;
            std::filesystem::copy_file(Top / "old.bytes", Logs() / "work.log",
                                       std::filesystem::copy_options::overwrite_existing);
        }
        ASSERT_TRUE(Writing) << Sig;
        ASSERT_TRUE(WIFSIGNALED(Status)) << "every save ended before the signal came: " << Sig;
        EXPECT_EQ(WTERMSIG(Status), Sig);
        EXPECT_EQ(FileBytes(Logs() / "work.log"), Old) << Sig;
        if (Sig != SIGKILL) {
            EXPECT_EQ(NamesIn(Logs()), std::vector<std::string>{"work.log"}) << Sig;
        }
        for (const auto& N : NamesIn(Logs()))
            if (N != "work.log") std::filesystem::remove(Logs() / N);
    }
}

}  // namespace
