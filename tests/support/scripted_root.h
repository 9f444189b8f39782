// A root group over an in-memory screen that hands out scripted events, for tests of
// views that run their own modal loops (menus, status line clicks).
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/views/group.h"
#include "support/screen_text.h"

class TScriptedRoot : public TGroup {
public:
    TScriptedRoot(int W, int H) : TGroup(TRect(0, 0, W, H)), Buffer(W, H) {
        SetScreen(&Buffer);
        State |= sfModal | sfActive | sfSelected | sfFocused;
    }

    // Events, and probes run when the loop reaches them (to look at the screen mid-way).
    void Feed(const TEvent& E) { Script.push_back({E, {}}); }
    void Key(uint16_t Code) { Feed(TEvent::Key(Code)); }
    void Mouse(uint16_t What, int X, int Y, uint8_t Buttons = mbLeftButton) {
        Feed(TEvent::MouseAt(What, {X, Y}, What == evMouseUp ? 0 : Buttons));
    }
    void Click(int X, int Y) {
        Mouse(evMouseDown, X, Y);
        Mouse(evMouseUp, X, Y);
    }
    void Probe(std::function<void()> F) { Script.push_back({{}, std::move(F)}); }

    // Takes the next scripted event and hands it to the views, as the event loop does.
    void Step() {
        TEvent E;
        GetEvent(E);
        if (E.What != evNothing) HandleEvent(E);
    }
    void RunScript() {
        while (!Script.empty() || Pending) Step();
    }

    void GetEvent(TEvent& E) override {
        if (Pending) {
            E = *Pending;
            Pending.reset();
            return;
        }
        while (!Script.empty()) {
            auto S = std::move(Script.front());
            Script.pop_front();
            if (S.Probe) {
                S.Probe();
                continue;
            }
            E = S.Event;
            return;
        }
        // A modal loop that outlives its script is a fault of the view under test.
        if (++Starved > 100) throw std::runtime_error("modal loop did not end");
        E = TEvent::Key(kbEsc);
    }
    void PutEvent(const TEvent& E) override {
        Pending = E;
        if (E.What == evCommand) PutCommands.push_back(E.Message.Command);
    }

    // A screen row in UTF-8.
    std::string Utf8Row(int Y) const { return ScreenUtf8Row(Buffer, Y); }
    uint8_t AttrAt(int X, int Y) const { return Buffer.At(X, Y).Attr; }

    TScreenBuffer Buffer;
    std::optional<TEvent> Pending;
    std::vector<uint16_t> PutCommands;

private:
    struct TStep {
        TEvent Event;
        std::function<void()> Probe;
    };
    std::deque<TStep> Script;
    int Starved = 0;
};
