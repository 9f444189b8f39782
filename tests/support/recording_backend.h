// The in-memory terminal that remembers what it showed, so a test can see what stood
// on the screen while a modal view ran.
//
//  - Shots: the rows (code-page bytes) of every flush; OnShot, when set, sees each
//    one as it is sent (to check what else holds at that moment).
//  - Seen: when Watched is set, the rows of that screen buffer each time the program
//    waits for input (a repeat of the screen before is kept once).
//  - KeysWhenWaiting: keys typed only once the program has drawn its screen and waits
//    for input, one per wait.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/memory_backend.h"
#include "support/screen_text.h"

class TRecordingBackend : public TMemoryBackend {
public:
    using TMemoryBackend::TMemoryBackend;

    std::vector<std::vector<std::string>> Shots;
    std::function<void(const std::vector<std::string>& Rows)> OnShot;
    const TScreenBuffer* Watched = nullptr;
    std::vector<std::vector<std::string>> Seen;
    std::deque<uint16_t> KeysWhenWaiting;

    void Flush(const TScreenBuffer& Screen) override {
        TMemoryBackend::Flush(Screen);
        Shots.push_back(CodePageRows());
        if (OnShot) OnShot(Shots.back());
    }
    bool GetEvent(TEvent& Event, int TimeoutMs) override {
        if (Watched) {
            auto Rows = ScreenCodePageRows(*Watched);
            if (Seen.empty() || Seen.back() != Rows) Seen.push_back(std::move(Rows));
        }
        if (TimeoutMs > 0 && Pending() == 0 && !KeysWhenWaiting.empty()) {
            PushKey(KeysWhenWaiting.front());
            KeysWhenWaiting.pop_front();
        }
        return TMemoryBackend::GetEvent(Event, TimeoutMs);
    }

    // True when some flush showed Text.
    bool EverShowed(std::string_view Text) const { return AnyRowHolds(Shots, Text); }
    // True when the watched screen showed Text while the program waited for input.
    bool SawText(std::string_view Text) const { return AnyRowHolds(Seen, Text); }

private:
    static bool AnyRowHolds(const std::vector<std::vector<std::string>>& Screens, std::string_view Text) {
        for (const auto& Screen : Screens)
            for (const auto& Row : Screen)
                if (Row.find(Text) != std::string::npos) return true;
        return false;
    }
};
