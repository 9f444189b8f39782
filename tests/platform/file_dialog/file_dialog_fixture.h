// A small drive C: in a temporary folder for the file dialog tests.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_drive.h"

class TempDriveTest : public TempDrives {
protected:
    void SetUp() override {
        TempDrives::SetUp();
        Root = Top;
        MakeTree();
        Map("C=c;D=d");
    }

    // C:\ holds B.LOG A.LOG NOTES.TXT .HIDDEN.LOG and the directories LOGS, ZED and .GIT;
    // C:\LOGS holds ONE.LOG and SUB; D:\ holds DISK.LOG.
    virtual void MakeTree() {
        std::filesystem::create_directories(Root / "c");
        File("B.LOG", 1234);
        File("A.LOG", 10);
        File("NOTES.TXT", 5);
        File(".hidden.log", 1);
        Dir("LOGS");
        Dir("ZED");
        Dir(".git");
        File("LOGS/ONE.LOG", 99);
        Dir("LOGS/SUB");
        std::filesystem::create_directories(Root / "d");
        std::ofstream(Root / "d" / "DISK.LOG") << "disk";
    }

    // Paths below C:'s folder.
    void File(const std::string& Rel, size_t Size) {
        std::ofstream(Root / "c" / Rel, std::ios::binary) << std::string(Size, 'x');
    }
    void Dir(const std::string& Rel) { std::filesystem::create_directories(Root / "c" / Rel); }

    std::filesystem::path Root;
};
