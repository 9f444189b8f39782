// The log commands on the desktop of a framework application, over drives in a
// temporary folder, with the catalogue's stream types registered.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "catalog/disk_log.h"
#include "platform/views/desktop.h"
#include "platform/views/window.h"
#include "support/desktop_drives.h"

class CommandsTest : public DesktopDrives {
protected:
    void SetUp() override {
        DesktopDrives::SetUp();
        RegisterCatalogTypes();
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
};
