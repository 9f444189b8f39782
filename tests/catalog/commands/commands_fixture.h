// The log commands on the desktop of a framework application, over drives in a
// temporary folder and the resource file the build wrote beside the program.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/common/resources.h"
#include "catalog/disk_log.h"
#include "platform/views/desktop.h"
#include "platform/views/window.h"
#include "support/recording_backend.h"
#include "support/temp_drive.h"
#include "support/test_app.h"

class CommandsTest : public TempDrives {
protected:
    void SetUp() override {
        TempDrives::SetUp();
        OpenResources((std::filesystem::path(BELTRIX_EXE).parent_path() / "beltrix.tvr").string());
        RegisterCatalogTypes();
        auto B = std::make_unique<TRecordingBackend>(80, 25);
        Term = B.get();
        App = std::make_unique<TTestApp>(std::move(B));
        Term->Watched = &App->Screen();
    }
    void TearDown() override {
        App.reset();
        TempDrives::TearDown();
    }

    // The windows on the desktop, front to back.
    std::vector<TWindow*> Windows() const {
        std::vector<TWindow*> Out;
        App->DeskTop->FirstThat([&](TView* V) {
            if (auto* W = dynamic_cast<TWindow*>(V)) Out.push_back(W);
            return false;
        });
        return Out;
    }

    static std::vector<uint8_t> FileBytes(const std::filesystem::path& P) {
        std::ifstream In(P, std::ios::binary);
        return {std::istreambuf_iterator<char>(In), {}};
    }
    // The LogName a log file holds.
    static std::string LogNameIn(const std::vector<uint8_t>& Log) {
        if (Log.size() < 117) return {};
        return std::string(Log.begin() + 38, Log.begin() + 38 + Log[37]);
    }
    // Names in Dir, for checking that a save leaves nothing of its own behind.
    static std::vector<std::string> NamesIn(const std::filesystem::path& Dir) {
        std::vector<std::string> Out;
        for (const auto& E : std::filesystem::directory_iterator(Dir)) Out.push_back(E.path().filename().string());
        std::sort(Out.begin(), Out.end());
        return Out;
    }

    TRecordingBackend* Term = nullptr;
    std::unique_ptr<TTestApp> App;
};
