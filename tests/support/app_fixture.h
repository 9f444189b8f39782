// The real application on the in-memory terminal, over the resource file the build
// wrote beside the program, with the display settings at their defaults for each test.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/catalog_app.h"
#include "support/built_files.h"
#include "support/recording_backend.h"
#include "support/settings_fixture.h"
#include "support/temp_drive.h"

// Builds the application with the keys that close the about box already typed. Its
// configuration file lies in a folder of its own, so no test reads what another saved.
class AppTest : public DisplaySettingsTest {
protected:
    template <class App = TCatalogApp>
    App& Start(int W = 80, int H = 25) {
        TDefaultDisplaySettings::Reset();
        auto B = std::make_unique<TRecordingBackend>(W, H);
        Term = B.get();
        Term->PushKey(kbEsc);
        auto A = std::make_unique<App>(std::move(B), BuiltResourceFile(), ConfigFile());
        App& Ref = *A;
        Application = std::move(A);
        Application->ProcessEvents();
        return Ref;
    }
    void TearDown() override { Application.reset(); }

    std::string CodePageRow(int Y) const { return Term->CodePageRow(Y); }
    std::string ConfigFile() const { return ConfigDir.Path("beltrix.cfg"); }

    TTempTree ConfigDir;
    std::unique_ptr<TCatalogApp> Application;
    TRecordingBackend* Term = nullptr;
};
