// The real application on the in-memory terminal, over the resource file the build
// wrote beside the program.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/catalog_app.h"
#include "platform/memory_backend.h"
#include "prefs/display_settings.h"

// Keeps what the terminal showed at every flush, so a test can see what stood on the
// screen while a modal view ran.
class TRecordingBackend : public TMemoryBackend {
public:
    using TMemoryBackend::TMemoryBackend;
    std::vector<std::vector<std::string>> Shots;
    void Flush(const TScreenBuffer& Screen) override {
        TMemoryBackend::Flush(Screen);
        Shots.push_back(Rows());
    }
    // Keys typed only once the program has drawn its idle screen and waits for input.
    std::deque<uint16_t> KeysWhenWaiting;
    bool GetEvent(TEvent& Event, int TimeoutMs) override {
        if (TimeoutMs > 0 && Pending() == 0 && !KeysWhenWaiting.empty()) {
            PushKey(KeysWhenWaiting.front());
            KeysWhenWaiting.pop_front();
        }
        return TMemoryBackend::GetEvent(Event, TimeoutMs);
    }
    // True when some flush showed Text.
    bool EverShowed(const std::string& Text) const {
        for (const auto& Shot : Shots)
            for (const auto& Row : Shot)
                if (Row.find(Text) != std::string::npos) return true;
        return false;
    }
};

inline std::string BuiltResourceFile() {
    return (std::filesystem::path(BELTRIX_EXE).parent_path() / "beltrix.tvr").string();
}

// Builds the application with the keys that close the about box already typed.
class AppTest : public ::testing::Test {
protected:
    template <class App = TCatalogApp>
    App& Start(int W = 80, int H = 25) {
        DisplaySettings = TDisplaySettings();
        auto B = std::make_unique<TRecordingBackend>(W, H);
        Term = B.get();
        Term->PushKey(kbEsc);
        auto A = std::make_unique<App>(std::move(B), BuiltResourceFile());
        App& Ref = *A;
        Application = std::move(A);
        Application->ProcessEvents();
        return Ref;
    }
    void TearDown() override { Application.reset(); }

    std::string Row(int Y) const { return Term->Row(Y); }

    std::unique_ptr<TCatalogApp> Application;
    TRecordingBackend* Term = nullptr;
};
