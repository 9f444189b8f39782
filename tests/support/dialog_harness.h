// Dialogs on a scripted root: build a dialog, feed keys and clicks, run it modally and
// read the screen back as code-page rows.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/dialogs/dialog.h"
#include "support/screen_text.h"
#include "support/scripted_root.h"

struct TDialogHarness {
    TScriptedRoot Root{80, 25};
    std::unique_ptr<TDialog> Dialog;

    explicit TDialogHarness(TRect Bounds = TRect(0, 0, 50, 12), std::string_view Title = "Test")
        : Dialog(std::make_unique<TDialog>(Bounds, Title)) {}

    template <class T>
    T* Add(std::unique_ptr<T> P) {
        return Dialog->Insert(std::move(P));
    }

    // Shows the dialog (not modal) and focuses its first control, so that events can be
    // handed to it one by one with Step.
    void Show() {
        Shown = Root.Insert(std::move(Dialog));
        Shown->Select();
        Shown->SelectNext(false);
    }
    // The dialog wherever it is: shown, running (the root holds it then) or being built.
    TDialog* D() { return Shown ? Shown : Running ? Running : Dialog.get(); }

    // Runs the dialog modally over the script fed so far; returns the ending command.
    uint16_t Run() {
        Dialog->SelectNext(false);
        Running = Dialog.get();
        auto [Command, Back] = Root.ExecView(std::move(Dialog));
        Running = nullptr;
        Dialog = std::move(Back);
        return Command;
    }

    void Key(uint16_t Code, uint16_t Shift = 0) { Root.Feed(TEvent::Key(Code, Shift)); }
    void Type(std::string_view Text) {
        for (char C : Text) Root.Feed(TEvent::Key(CharKeyCode(static_cast<uint8_t>(C))));
    }
    // Hands what was fed to the shown dialog.
    void Step() { Root.RunScript(); }

    // Screen row Y in code-page bytes.
    std::string CodePageRow(int Y) const { return ScreenCodePageRow(Root.Buffer, Y); }
    std::string Text(int X, int Y, int Len) const {
        return CodePageRow(Y).substr(static_cast<size_t>(X), static_cast<size_t>(Len));
    }
    uint8_t Attr(int X, int Y) const { return Root.AttrAt(X, Y); }

    TDialog* Shown = nullptr;
    TDialog* Running = nullptr;
};
