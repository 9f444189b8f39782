// The framework's application with its desktop, status line and menu bar, on a
// terminal the test hands it (usually the in-memory one). Memory never runs low unless
// the test says so, whatever the machine has.
#pragma once

#include <memory>

#include "platform/program/application.h"
#include "platform/terminal/terminal_backend.h"

class TTestApp : public TApplication {
public:
    explicit TTestApp(std::unique_ptr<TTerminalBackend> B) : TApplication(std::move(B)) { InitViews(); }
    bool LowMemory() override { return Low; }
    bool Low = false;
};
