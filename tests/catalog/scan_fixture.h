// Temporary folders mapped as drives, for scans.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host/drives.h"

// Gives each test a folder of its own under the system's temporary directory; tests fill it
// through relative paths, then map parts of it as drives, and teardown resets the drive table
// before deleting the folder.
class TempDrives : public ::testing::Test {
protected:
    std::filesystem::path Top;

    void SetUp() override {
        // Process id and test name keep test processes running side by side apart; a leftover
        // folder of the same name is deleted first.
        Top = std::filesystem::temp_directory_path() /
              ("beltrix-catalog-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(Top);
        std::filesystem::create_directories(Top);
    }
    void TearDown() override {
        ResetDriveTable();
        std::filesystem::remove_all(Top);
    }

    std::filesystem::path MakeDir(const std::string& Rel) {
        auto P = Top / Rel;
        std::filesystem::create_directories(P);
        return P;
    }
    void MakeFile(const std::string& Rel, size_t Size = 0) {
        // An output stream creates no missing folders, so the parents must exist first.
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
            // With Top at /tmp/t, "C=c;D=d" becomes "C=/tmp/t/c;D=/tmp/t/d;". A pair under two
            // characters makes substr throw.
            Spec += Pair.substr(0, 2) + (Top / Pair.substr(2)).string() + ";";
            Start = End + 1;
        }
        SetDriveTable(Spec);
    }
};
