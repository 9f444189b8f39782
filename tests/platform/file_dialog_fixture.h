// A small drive C: in a temporary folder for the file dialog tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "host/drives.h"

class TempDriveTest : public ::testing::Test {
protected:
    void SetUp() override {
        char Template[] = "/tmp/beltrix-fd-XXXXXX";
        ASSERT_NE(mkdtemp(Template), nullptr);
        Root = Template;
        MakeTree();
        SetDriveTable("C=" + (Root / "c").string() + ";D=" + (Root / "d").string());
    }
    void TearDown() override {
        ResetDriveTable();
        std::error_code Ec;
        std::filesystem::remove_all(Root, Ec);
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
