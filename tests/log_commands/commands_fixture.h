// The log commands on the desktop of a framework application, over drives in a
// temporary folder, with the catalogue's stream types registered.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog/disk_log.h"
#include "platform/views/desktop.h"
#include "platform/views/window.h"
#include "support/desktop_drives.h"
#include "support/files.h"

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

    // The LogName a log file holds.
    static std::string LogNameIn(const std::vector<uint8_t>& Log) {
        if (Log.size() < 117) return {};
        return std::string(Log.begin() + 38, Log.begin() + 38 + Log[37]);
    }
};
