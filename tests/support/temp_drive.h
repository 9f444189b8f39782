// Temporary folders and drives for tests.
//
//  - TTempTree: a temporary folder, removed with everything in it at the end.
//  - TempDrives: a test fixture with a fresh folder Top per test; Map() sets the drive
//    table to folders below it, and the table goes back to its default afterwards.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/drives.h"

class TTempTree {
public:
    TTempTree() {
        std::string Template = (std::filesystem::temp_directory_path() / "beltrix-host-XXXXXX").string();
        const char* Made = mkdtemp(Template.data());
        if (!Made) throw std::runtime_error("cannot make a temporary folder in " + Template);
        RootPath = Made;
    }
    ~TTempTree() {
        std::error_code Error;
        std::filesystem::permissions(RootPath, std::filesystem::perms::owner_all, Error);
        std::filesystem::remove_all(RootPath, Error);
    }
    TTempTree(const TTempTree&) = delete;
    TTempTree& operator=(const TTempTree&) = delete;

    const std::string& Root() const { return RootPath; }
    std::string Path(const std::string& Rel) const { return RootPath + "/" + Rel; }

    void Dir(const std::string& Rel) const { std::filesystem::create_directories(Path(Rel)); }
    void File(const std::string& Rel, const std::string& Content = {}) const {
        std::ofstream(Path(Rel), std::ios::binary) << Content;
    }
    // Sets the modification time (seconds since the epoch).
    void Time(const std::string& Rel, int64_t Seconds) const {
        struct timespec Times[2] = {{Seconds, 0}, {Seconds, 0}};
        utimensat(AT_FDCWD, Path(Rel).c_str(), Times, AT_SYMLINK_NOFOLLOW);
    }

private:
    std::string RootPath;
};

// Takes every permission from the given files and folders for its lifetime (a test of
// what the user may not read runs as nobody), and gives the owner's back at the end.
class TNoAccess {
public:
    explicit TNoAccess(std::vector<std::filesystem::path> P) : Paths(std::move(P)) {
        for (const auto& Path : Paths) std::filesystem::permissions(Path, std::filesystem::perms::none);
    }
    ~TNoAccess() {
        std::error_code Ec;
        for (const auto& Path : Paths) std::filesystem::permissions(Path, std::filesystem::perms::owner_all, Ec);
    }
    TNoAccess(const TNoAccess&) = delete;
    TNoAccess& operator=(const TNoAccess&) = delete;

private:
    std::vector<std::filesystem::path> Paths;
};

class TempDrives : public ::testing::Test {
protected:
    std::filesystem::path Top;

    void SetUp() override {
        // SetCurDir on a mapped drive moves the host's working directory too: it goes back
        // at the end, so no later test starts in a folder this one removed.
        std::error_code Error;
        WorkingDir = std::filesystem::current_path(Error);
        Top =
            std::filesystem::temp_directory_path() / ("beltrix-test-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(Top);
        std::filesystem::create_directories(Top);
    }
    void TearDown() override {
        ResetDriveTable();
        std::error_code Error;
        if (!WorkingDir.empty()) std::filesystem::current_path(WorkingDir, Error);
        std::filesystem::remove_all(Top);
    }

    std::filesystem::path MakeDir(const std::string& Rel) {
        auto P = Top / Rel;
        std::filesystem::create_directories(P);
        return P;
    }
    void MakeFile(const std::string& Rel, size_t Size = 0) {
        std::filesystem::create_directories((Top / Rel).parent_path());
        std::ofstream(Top / Rel, std::ios::binary) << std::string(Size, 'x');
    }
    // Maps each "L=relative folder" pair, ";"-separated, below Top.
    void Map(const std::string& Pairs) {
        std::string Spec;
        size_t Start = 0;
        while (Start < Pairs.size()) {
            size_t End = Pairs.find(';', Start);
            if (End == std::string::npos) End = Pairs.size();
            const std::string Pair = Pairs.substr(Start, End - Start);
            Spec += Pair.substr(0, 2) + (Top / Pair.substr(2)).string() + ";";
            Start = End + 1;
        }
        SetDriveTable(Spec);
    }

private:
    std::filesystem::path WorkingDir;
};
