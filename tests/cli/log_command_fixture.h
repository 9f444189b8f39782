// beltrix-log run on logs built in the test: C: is Top/c, D: is Top/d, and the command
// runs in C:\LOGS (Top/c/logs), where WriteLog puts its logs.
#pragma once

#include <filesystem>
#include <string>

#include "catalog/catalog_save.h"
#include "catalog/companion_file.h"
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

    // Writes the log into C:\LOGS under Name, with its companion file where the
    // catalogue has real names; a companion left by a log of that name before goes.
    void Log(const std::string& Name, const TDiskLog& Disk) {
        const std::string Host = (WorkDir / Name).string();
        if (Disk.RealNames.Empty()) {
            WriteLog("c/logs/" + Name, Disk);
            std::filesystem::remove(CompanionPathFor(Host));
            return;
        }
        const TCatalogSaveResult Saved = SaveCatalog(Disk, Host, TLogReplace::Allowed);
        ASSERT_TRUE(Saved && Saved.NamesSaved) << Saved.Log.Reason << Saved.NamesProblem;
    }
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
