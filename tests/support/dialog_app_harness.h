// The application on the in-memory terminal, for dialogs that run on its desktop:
// keeps the screen as the program had drawn it whenever it waited for input.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/program/application.h"
#include "platform/views/desktop.h"
#include "support/recording_backend.h"
#include "support/test_app.h"

namespace dialog_app {

class DialogAppTest : public testing::Test {
protected:
    DialogAppTest() {
        auto B = std::make_unique<TRecordingBackend>(80, 25);
        Term = B.get();
        App = std::make_unique<TTestApp>(std::move(B));
        Term->Watched = &App->Screen();
    }
    // The rows shown when the box first waited for an answer.
    const std::vector<std::string>& BoxScreen() const {
        EXPECT_FALSE(Term->Seen.empty());
        return Term->Seen.front();
    }

    TRecordingBackend* Term;
    std::unique_ptr<TTestApp> App;
};

}  // namespace dialog_app
