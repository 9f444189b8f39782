// The recording terminal with size changes and snapshots in its script of input, for
// tests of what a modal view (a menu, a dialog) shows while the terminal changes size
// under it.
//
//   Term.PushKey(kbF10); Term.PushSnapshot();     // the screen with the menu open
//   Term.PushResize(10, 3); Term.PushResize(80, 25); Term.PushSnapshot();
//   Term.PushKey(kbEsc);
//
// A resize takes effect where it stands in the script, as a terminal's would between two
// keys. A snapshot keeps the rows the program shows once it has drawn everything before
// it (at its next flush, or when it looks for input again without a change to send).
#pragma once

#include <string>
#include <vector>

#include "support/recording_backend.h"

class TResizeScript : public TRecordingBackend {
public:
    using TRecordingBackend::TRecordingBackend;

    void PushResize(int Width, int Height) { PushMarker(Width << 16 | Height); }
    void PushSnapshot() { PushMarker(-1); }

    std::vector<std::vector<std::string>> Snapshots;

    bool GetEvent(TEvent& Event, int TimeoutMs) override {
        // The program looks for input again only once it has sent what changed since the
        // snapshot was asked for; when nothing changed it sent nothing, and the terminal
        // still shows the screen to keep.
        if (SnapshotDue) {
            Snapshots.push_back(CodePageRows());
            SnapshotDue = false;
        }
        if (!TRecordingBackend::GetEvent(Event, TimeoutMs)) return false;
        if (Event.What != evCommand || Event.Message.Command != cmScriptStep) return true;
        const int Step = Event.Message.InfoInt;
        if (Step < 0)
            SnapshotDue = true;
        else
            SetSize(Step >> 16, Step & 0xFFFF);
        Event = TEvent{};
        return false;  // as a terminal that had no key: the program draws and looks again
    }
    void Flush(const TScreenBuffer& Screen) override {
        TRecordingBackend::Flush(Screen);
        if (SnapshotDue) Snapshots.push_back(CodePageRows());
        SnapshotDue = false;
    }

private:
    static constexpr uint16_t cmScriptStep = 0xFF7E;  // never a command of the program
    void PushMarker(int Step) {
        TEvent E = TEvent::Command(cmScriptStep);
        E.Message.InfoInt = Step;
        PushEvent(E);
    }
    bool SnapshotDue = false;
};
