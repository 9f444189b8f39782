// The application on the in-memory terminal, for dialogs that run on its desktop:
// keeps the screen as the program had drawn it whenever it waited for input.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/desktop.h"
#include "platform/memory_backend.h"

namespace dialog_app {

// Keeps the screen as the program had drawn it whenever it waited for input.
class TWatchingBackend : public TMemoryBackend {
public:
    using TMemoryBackend::TMemoryBackend;
    bool GetEvent(TEvent& Event, int TimeoutMs) override {
        if (Watched) {
            std::vector<std::string> Rows;
            for (int Y = 0; Y < Watched->Height(); ++Y) {
                std::string S;
                for (const TCell& C : Watched->Row(Y)) S += static_cast<char>(C.Ch);
                Rows.push_back(S);
            }
            Seen.push_back(Rows);
        }
        return TMemoryBackend::GetEvent(Event, TimeoutMs);
    }
    const TScreenBuffer* Watched = nullptr;
    std::vector<std::vector<std::string>> Seen;  // the first is the box as it came up
};

class TTestApp : public TApplication {
public:
    explicit TTestApp(std::unique_ptr<TTerminalBackend> B) : TApplication(std::move(B)) { InitViews(); }
};

class DialogAppTest : public testing::Test {
protected:
    DialogAppTest() {
        auto B = std::make_unique<TWatchingBackend>(80, 25);
        Term = B.get();
        App = std::make_unique<TTestApp>(std::move(B));
        Term->Watched = &App->Screen();
    }
    // The rows shown when the box first waited for an answer.
    const std::vector<std::string>& BoxScreen() const {
        EXPECT_FALSE(Term->Seen.empty());
        return Term->Seen.front();
    }

    TWatchingBackend* Term;
    std::unique_ptr<TTestApp> App;
};

}  // namespace dialog_app
