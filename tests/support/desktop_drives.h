// Drives in a temporary folder (TempDrives) under a framework application on the
// in-memory terminal, with the message texts of the resource file the build wrote
// beside the program: for dialogs and commands that run on the desktop.
#pragma once

#include <filesystem>
#include <memory>

#include "common/resources.h"
#include "support/built_files.h"
#include "support/recording_backend.h"
#include "support/temp_drive.h"
#include "support/test_app.h"

class DesktopDrives : public TempDrives {
protected:
    void SetUp() override {
        TempDrives::SetUp();
        OpenResources(BuiltResourceFile());
        auto B = std::make_unique<TRecordingBackend>(80, 25);
        Term = B.get();
        App = std::make_unique<TTestApp>(std::move(B));
        Term->Watched = &App->Screen();
    }
    void TearDown() override {
        App.reset();
        TempDrives::TearDown();
    }

    TRecordingBackend* Term = nullptr;
    std::unique_ptr<TTestApp> App;
};
