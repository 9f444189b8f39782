// Logs written into temporary drives, and the search run over them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/drives.h"
#include "listing/display_settings.h"
#include "listing/file_line.h"
#include "search/walk/search_logs.h"
#include "support/default_settings.h"
#include "support/hand_catalog.h"
#include "support/temp_drive.h"

// Keeps every line it is given, or the first Limit of them.
class TVectorSink : public TSearchSink {
public:
    explicit TVectorSink(size_t ALimit = SIZE_MAX) : Limit(ALimit) {}
    bool Add(std::string_view Line) override {
        Lines.emplace_back(Line);
        return Lines.size() < Limit;
    }
    std::vector<std::string> Lines;
    size_t Limit;
};

class SearchTest : public TempDrives {
protected:
    void SetUp() override {
        TempDrives::SetUp();
        StartDir = std::filesystem::current_path();
        RegisterObjects();
        RegisterCatalogTypes();
    }

    // A test that sets the current DOS directory moves the process into the folder.
    void TearDown() override {
        std::filesystem::current_path(StartDir);
        TempDrives::TearDown();
    }
    std::filesystem::path StartDir;
    TDefaultDisplaySettings DefaultSettings;

    // Writes Bytes as the host file Top/Rel.
    void WriteFile(const std::string& Rel, const std::vector<uint8_t>& Bytes) {
        std::filesystem::create_directories((Top / Rel).parent_path());
        std::ofstream(Top / Rel, std::ios::binary)
            .write(reinterpret_cast<const char*>(Bytes.data()), std::streamsize(Bytes.size()));
    }
    void WriteLog(const std::string& Rel, const TDiskLog& D) { WriteFile(Rel, StoreBytes(D)); }

    // The search as RunSearch runs it: the texts upper-cased first.
    static std::vector<std::string> Search(std::string Logs, std::string Files = "*.*",
                                           std::string Command = "ALLFILES", int Workers = 1) {
        TSearchCriteria C{std::move(Logs), std::move(Files), std::move(Command)};
        C.Upcase();
        TVectorSink Sink;
        SearchLogs(C, Sink, Workers);
        return Sink.Lines;
    }

    static std::string Hit(const TEntryPlan& N) { return FormatFileLine(TLogEntry(N.Attr, N.Time, N.Size, N.Name)); }
    static std::string Header(std::string_view Label, std::string_view LogName) {
        return LogHeaderLine(Label, LogName);
    }
};

// A disk of the given drive letter.
inline std::unique_ptr<TDiskLog> MakeDiskOn(char Drive, const std::vector<TEntryPlan>& Root, std::string_view Label,
                                            std::string_view LogName) {
    auto D = MakeDisk(Root, Label, LogName);
    D->Drive.Assign(std::string(1, Drive) + ":");
    return D;
}

// A chain of Levels nested collections of one directory entry each, written by hand:
// the builder makes no catalogue deeper than the reader takes.
inline std::vector<uint8_t> Chain(int Levels) {
    std::vector<uint8_t> Bytes = StoreBytes(*MakeDisk({}, "DEEP", "C:\\DEEP.LOG"));
    Bytes.resize(Bytes.size() - 2);  // the type word 0 of the missing root
    const auto Word = [&](uint16_t W) {
        Bytes.push_back(uint8_t(W));
        Bytes.push_back(uint8_t(W >> 8));
    };
    for (int I = 0; I < Levels; ++I) {
        Word(50), Word(1), Word(30), Word(10);  // one item
        Word(4601);
        const std::string Name = I % 2 ? "D.TXT" : "D";
        Bytes.push_back(uint8_t(Name.size()));
        for (size_t C = 0; C < 12; ++C) Bytes.push_back(C < Name.size() ? uint8_t(Name[C]) : 0);
        Bytes.push_back(0x30);
        for (int B = 0; B < 8; ++B) Bytes.push_back(0);  // time, size
        Bytes.push_back(0);                              // no note
    }
    Word(0);  // no subdirectory of the last
    return Bytes;
}
