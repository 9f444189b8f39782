// beltrix-log run on logs built in the test: C: is Top/c, D: is Top/d, and the command
// runs in C:\LOGS (Top/c/logs), where WriteLog puts its logs.
#pragma once

#include <string>

#include "search/walk/search_fixture.h"
#include "support/command_run.h"

class LogCommandTest : public SearchTest {
protected:
    void SetUp() override {
        SearchTest::SetUp();
        WorkDir = MakeDir("c/logs");
        MakeDir("d");
        Drives = "C=" + (Top / "c").string() + ";D=" + (Top / "d").string();
    }

    // Args as a shell reads them.
    TCommandRun Run(const std::string& Args) {
        return RunCommand(
            "cd '" + WorkDir.string() + "' && BELTRIX_DRIVES='" + Drives + "' '" BELTRIX_LOG_EXE "' " + Args,
            Top / "stderr.txt");
    }

    // Writes the log into C:\LOGS under Name.
    void Log(const std::string& Name, const TDiskLog& Disk) { WriteLog("c/logs/" + Name, Disk); }
    // The log cut short after its signature: a damaged log.
    void DamagedLog(const std::string& Name, const TDiskLog& Disk) {
        std::vector<uint8_t> Bytes = StoreBytes(Disk);
        Bytes.resize(Bytes.size() - 5);
        WriteFile("c/logs/" + Name, Bytes);
    }

    std::filesystem::path WorkDir;
    std::string Drives;
};

inline TEntryPlan At(TEntryPlan N, uint32_t Time) {
    N.Time = Time;
    return N;
}
inline TEntryPlan Noted(TEntryPlan N, std::string Note) {
    N.Note = std::move(Note);
    return N;
}
