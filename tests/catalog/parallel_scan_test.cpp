// The scan of a directory drive reads directories with worker threads; whatever their
// number (none included), the catalogue is the same, byte for byte, and the same as the file search
// gives it directory by directory.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "catalog/drive_scan.h"
#include "catalog/scan_to_log.h"
#include "host/dos_types.h"
#include "host/getdents_hook.h"
#include "support/child_run.h"
#include "support/files.h"
#include "support/hand_catalog.h"
#include "support/temp_drive.h"

namespace {

struct TCut {
    std::string Path;
    size_t Entries, Kept;
    bool operator==(const TCut&) const = default;
};

class TCutLog : public TScanObserver {
public:
    void DirectoryCut(std::string_view DosPath, size_t Entries, size_t Kept) override {
        Cuts.push_back({std::string(DosPath), Entries, Kept});
    }
    std::vector<TCut> Cuts;
};

const TLogEntry* Named(const TEntryCollection* C, std::string_view Name) {
    if (C)
        for (const TLogEntry& E : *C)
            if (E.Name.Text() == Name) return &E;
    return nullptr;
}

// Sets the limit of open files of this process (the soft one).
bool SetOpenFileLimit(rlim_t Limit) {
    struct rlimit L;
    if (getrlimit(RLIMIT_NOFILE, &L) != 0 || Limit > L.rlim_max) return false;
    L.rlim_cur = Limit;
    return setrlimit(RLIMIT_NOFILE, &L) == 0;
}


std::vector<uint8_t> CollectionBytes(const TEntryCollection* C) {
    RegisterObjects();
    RegisterCatalogTypes();
    TMemoryStream S;
    TEntryCollection::Put(S, C);
    return S.Bytes();
}

class ParallelScan : public TempDrives {
protected:
    // A file the scan finds in its directory's listing but that is gone by the time
    // its status is taken; made again before every scan, its folder's time kept.
    void MakeVanishing() {
        MakeFile("d/all/vanish/gone.txt");
        const struct timespec Times[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
        utimensat(AT_FDCWD, (Top / "d/all/vanish").c_str(), Times, 0);
    }

    void MakeTree() {
        for (const char* Name : {"long name a.txt", "Long Name A.txt", "long name b.txt", "LONGNA~1.TXT", "readme.txt",
                                 "README.TXT", "a.b.c.txt", ".hidden", "My Documents/x"})
            MakeFile(std::string("d/all/names/") + Name, 3);
        std::string Deep = "d/all/deep";
        for (int I = 0; I < 40; ++I) Deep += "/l" + std::to_string(I % 3);
        MakeFile(Deep + "/bottom.txt", 7);
        for (int I = 0; I < 12; ++I)
            MakeFile("d/all/wide/dir" + std::to_string(I) + "/f" + std::to_string(I), size_t(I));
        MakeFile("d/all/closed/secret.txt");
        chmod((Top / "d/all/closed").c_str(), 0);
        MakeFile("d/all/links/target/in.txt");
        std::filesystem::create_symlink("target", Top / "d/all/links/to dir");
        std::filesystem::create_symlink("target/in.txt", Top / "d/all/links/to file");
        std::filesystem::create_symlink("nowhere", Top / "d/all/links/dangling");
        MakeFile("d/all/vanish/stays.txt");
        MakeFile("d/all/marked.sys");
        MakeFile("d/all/plain.txt");
        Xattrs = setxattr((Top / "d/all/marked.sys").c_str(), "user.DOSATTRIB", "0x6", 3, 0) == 0;
        const auto Big = MakeDir("d/big");
        for (int I = 0; I < MaxCollectionSize + 1; ++I) {
            char Name[16];
            std::snprintf(Name, sizeof Name, "f%05d", I);
            const int Fd = ::open((Big / Name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
            ASSERT_GE(Fd, 0);
            ::close(Fd);
        }
        Map("D=d");
    }

    std::unique_ptr<TDiskLog> Scan(int Workers, TCutLog* Cuts = nullptr) {
        MakeVanishing();
        TScanSettings Settings;
        Settings.Workers = Workers;
        Settings.Observer = Cuts;
        return std::make_unique<TDiskLog>('D', Settings);
    }

    // The log written while the drive is read, without a catalogue.
    std::vector<uint8_t> StreamScan(int Workers, TCutLog* Cuts = nullptr) {
        TScanSettings Settings;
        Settings.Workers = Workers;
        Settings.Observer = Cuts;
        const auto Log = Top / "streamed.log";
        const TCatalogSaveResult Saved = ScanDriveToLog('D', Log.string(), TLogReplace::Allowed, Settings);
        EXPECT_TRUE(Saved) << Saved.Log.Reason;
        std::ifstream In(Log, std::ios::binary);
        return {std::istreambuf_iterator<char>(In), {}};
    }

    bool Xattrs = false;
};

TEST_F(ParallelScan, AnyNumberOfWorkersGivesTheSameLog) {
    BELTRIX_RUN_UNPRIVILEGED();  // root would read the closed directory
    MakeTree();
    const std::string VanishDir = (Top / "d/all/vanish").string();
    const std::string Gone = VanishDir + "/gone.txt";
    const TScopedGetdentsHook RemoveAfterListing([&](int Fd, ssize_t Got) {
        if (Got > 0 && DescriptorPath(Fd) == VanishDir) ::unlink(Gone.c_str());
        return Got;
    });

    const int Descriptors = OpenDescriptors();
    TCutLog OneCuts;
    const auto One = Scan(0, &OneCuts);  // the scanning thread alone
    const auto Bytes = StoreBytes(*One);
    for (int Workers : {1, 2, 8}) {
        TCutLog Cuts;
        EXPECT_EQ(StoreBytes(*Scan(Workers, &Cuts)), Bytes) << Workers << " workers";
        EXPECT_EQ(Cuts.Cuts, OneCuts.Cuts) << Workers << " workers";
        EXPECT_EQ(OpenDescriptors(), Descriptors) << "handles left open by a scan with " << Workers << " workers";
    }
    for (int Workers : {0, 1, 2, 8}) {
        TCutLog Cuts;
        MakeVanishing();
        EXPECT_TRUE(StreamScan(Workers, &Cuts) == Bytes) << "written as read, " << Workers << " workers";
        EXPECT_EQ(Cuts.Cuts, OneCuts.Cuts) << "written as read, " << Workers << " workers";
        EXPECT_EQ(OpenDescriptors(), Descriptors) << "handles left open by a written scan, " << Workers << " workers";
    }
    EXPECT_EQ(OneCuts.Cuts, (std::vector<TCut>{{"D:\\BIG", size_t(MaxCollectionSize) + 1, size_t(MaxCollectionSize)}}));

    // What the catalogue holds.
    const TLogEntry* All = Named(One->Root, "ALL");
    ASSERT_NE(All, nullptr);
    const TEntryCollection* Names = Named(All->SubDir, "NAMES")->SubDir;
    std::vector<std::string> Aliases;
    for (const TLogEntry& E : *Names) Aliases.emplace_back(E.Name.Text());
    EXPECT_EQ(Aliases, (std::vector<std::string>{"HIDDEN~1", "LONGNA~1.TXT", "LONGNA~2.TXT", "MYDOCU~1", "README.TXT",
                                                 "ABC~1.TXT", "LONGNA~3.TXT", "LONGNA~4.TXT", "README~1.TXT"}));
    EXPECT_EQ(Named(All->SubDir, "CLOSED")->SubDir, nullptr);
    const TEntryCollection* Links = Named(All->SubDir, "LINKS")->SubDir;
    ASSERT_NE(Named(Links, "TODIR~1"), nullptr);
    EXPECT_EQ(Named(Links, "TODIR~1")->Attr & faDirectory, 0);  // a link is a file, never followed
    EXPECT_EQ(Named(Links, "DANGLING")->Attr & faDirectory, 0);
    const TEntryCollection* Vanish = Named(All->SubDir, "VANISH")->SubDir;
    EXPECT_EQ(Named(Vanish, "GONE.TXT"), nullptr);
    EXPECT_NE(Named(Vanish, "STAYS.TXT"), nullptr);
    if (Xattrs) {
        EXPECT_EQ(Named(All->SubDir, "MARKED.SYS")->Attr, faHidden | faSysFile);
    }
    int Depth = 0;
    for (const TEntryCollection* C = Named(All->SubDir, "DEEP")->SubDir; C; C = C->At(0)->SubDir) ++Depth;
    EXPECT_EQ(Depth, 41);  // forty levels and the file at the bottom
    EXPECT_EQ(Named(One->Root, "BIG")->SubDir->Count(), MaxCollectionSize);

    // Directory by directory through the file search, the same entries.
    TDiskLog Searched;
    TCatalogBuilder Builder(Searched.Arena());
    MakeVanishing();
    const TEntryCollection* BySearch = ScanTree("D:\\ALL", faAnyFile, Builder);
    EXPECT_EQ(CollectionBytes(BySearch), CollectionBytes(All->SubDir));
    chmod((Top / "d/all/closed").c_str(), 0755);
}

TEST_F(ParallelScan, AnEntryNeverShowsTheContentsOfAnotherDirectory) {
    MakeFile("d/first dir/only first.txt");
    MakeFile("d/second dir/only second.txt");
    Map("D=d");
    const std::string Root = (Top / "d").string();
    for (int Workers : {0, 4}) {
        // Once the root is listed, the two directories trade places.
        bool Swapped = false;
        const TScopedGetdentsHook SwapAfterListing([&](int Fd, ssize_t Got) {
            if (DescriptorPath(Fd) == Root && Got == 0 && !Swapped) {  // the root: read on this thread
                Swapped = true;
                std::filesystem::rename(Top / "d/first dir", Top / "d/tmp");
                std::filesystem::rename(Top / "d/second dir", Top / "d/first dir");
                std::filesystem::rename(Top / "d/tmp", Top / "d/second dir");
            }
            return Got;
        });
        const auto D = Scan(Workers);
        ASSERT_TRUE(Swapped);
        for (auto [Alias, Own, Other] : {std::tuple{"FIRSTD~1", "ONLYFI~1.TXT", "ONLYSE~1.TXT"},
                                         std::tuple{"SECOND~1", "ONLYSE~1.TXT", "ONLYFI~1.TXT"}}) {
            const TLogEntry* E = Named(D->Root, Alias);
            ASSERT_NE(E, nullptr) << Alias;
            EXPECT_EQ(Named(E->SubDir, Other), nullptr) << Alias << " with " << Workers << " workers";
            if (E->SubDir) {
                EXPECT_NE(Named(E->SubDir, Own), nullptr);
            }
        }
    }
}

TEST_F(ParallelScan, HostPathsLongerThanTheSystemTakesKeepTheirContents) {
    // 22 levels of 200-byte names: a host path of over 4,400 bytes, a DOS path of 200.
    MakeDir("d");
    const std::string Long(200, 'x');
    std::vector<int> Fds{::open((Top / "d").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    for (int I = 0; I < 22; ++I) {
        const std::string Name = Long + std::to_string(I);
        ASSERT_EQ(::mkdirat(Fds.back(), Name.c_str(), 0755), 0);
        Fds.push_back(::openat(Fds.back(), Name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        ASSERT_GE(Fds.back(), 0);
    }
    ::close(::openat(Fds.back(), "bottom.txt", O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
    Map("D=d");
    for (int Workers : {0, 2}) {
        TScanSettings Settings;
        Settings.Workers = Workers;
        const TDiskLog D('D', Settings);
        int Depth = 0;
        const TEntryCollection* C = D.Root;
        for (; C && C->At(0)->SubDir; C = C->At(0)->SubDir) ++Depth;
        EXPECT_EQ(Depth, 22) << Workers << " workers";
        ASSERT_NE(C, nullptr);
        EXPECT_EQ(C->At(0)->Name.Text(), "BOTTOM.TXT");
    }
    // Taken down level by level: a path this long cannot be removed by its name.
    ::unlinkat(Fds.back(), "bottom.txt", 0);
    for (int I = 21; I >= 0; --I) {
        ::close(Fds[size_t(I) + 1]);
        ::unlinkat(Fds[size_t(I)], (Long + std::to_string(I)).c_str(), AT_REMOVEDIR);
    }
    ::close(Fds[0]);
}

// Too few file descriptors for the reads ahead is no reason to lose a directory: with
// a low limit of open files, or the last free ones taken by others during the scan,
// 8 workers give the log the scanning thread alone gives with plenty.
TEST_F(ParallelScan, FewFreeFileHandlesLoseNothing) {
    if (!InTestChild()) {  // the limit is lowered in a process of its own
        const int Rc = RunTestInChild([] { return true; });
        if (Rc == ChildCannotRun) GTEST_SKIP() << "cannot run the test in a child here";
        EXPECT_EQ(Rc, 0) << "the check in the child failed";
        return;
    }
    for (int A = 0; A < 30; ++A)  // 3,000 directories, 3 deep
        for (int B = 0; B < 10; ++B) {
            MakeFile("d/a" + std::to_string(A) + "/b" + std::to_string(B) + "/f.txt");
            for (int C = 0; C < 10; ++C)
                MakeDir("d/a" + std::to_string(A) + "/b" + std::to_string(B) + "/c" + std::to_string(C));
        }
    Map("D=d");
    const auto ScanBytes = [](int Workers) {
        TScanSettings Settings;
        Settings.Workers = Workers;
        return StoreBytes(TDiskLog('D', Settings));
    };
    struct rlimit Normal;
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &Normal), 0);
    const auto Bytes = ScanBytes(0);
    const rlim_t InUse = rlim_t(OpenDescriptors());
    struct TCase {
        const char* What;
        rlim_t Limit;  // beyond those open now
        int LeftFree;  // by others once the scan began; -1: none taken
    };
    // The catalogue's log, and the log written as the drive is read.
    const std::pair<const char*, std::function<std::vector<uint8_t>()>> Scans[] = {
        {"built", [&] { return ScanBytes(8); }}, {"written as read", [&] { return StreamScan(8); }}};
    for (const TCase& Case : {TCase{"a low limit", 6, -1}, TCase{"free handles taken during the scan", 400, 4}})
        for (const auto& [How, ScanWith] : Scans) {
            if (!SetOpenFileLimit(InUse + Case.Limit)) {
                ADD_FAILURE() << Case.What << ": cannot set the limit";
                continue;
            }
            // Every descriptor but the last few, taken as the scanning thread reads the
            // root, before any worker has a directory to read.
            std::vector<int> Taken;
            std::once_flag Once;
            const TScopedGetdentsHook TakeHandles([&](int, ssize_t Got) {
                if (Case.LeftFree >= 0)
                    std::call_once(Once, [&] {
                        for (int Fd; (Fd = ::fcntl(0, F_DUPFD_CLOEXEC, 0)) >= 0;) Taken.push_back(Fd);
                        for (int I = 0; I < Case.LeftFree && !Taken.empty(); ++I, Taken.pop_back())
                            ::close(Taken.back());
                    });
                return Got;
            });
            std::vector<uint8_t> Got;
            try {
                Got = ScanWith();
            } catch (const TScanFailure& F) {
                ADD_FAILURE() << Case.What << ", " << How << ": " << F.what();
            }
            for (int Fd : Taken) ::close(Fd);
            ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &Normal), 0);
            EXPECT_TRUE(Got == Bytes) << Case.What << ", " << How << ": " << Got.size() << " bytes, not "
                                      << Bytes.size();
            if (Case.LeftFree >= 0) {
                EXPECT_GT(Taken.size(), 300u) << Case.What;
            }
        }
}

}  // namespace
