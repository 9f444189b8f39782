/*
 * Draws a line of command items and turns a click or a key press on one of them into its command.
 * The items come in definitions, each covering a range of help contexts; Update finds the one for
 * the view now in use and keeps its index in DefIndex. Drawing, hit testing and key handling read
 * that choice through CurrentDef, so they agree on which items exist. The definitions can also be
 * stored in a stream and read back.
 */
#include "platform/menus/status_line.h"

#include "platform/core/stream_types.h"
#include "platform/views/group.h"

namespace {

// Damage guards for stored status lines.
constexpr int MaxStatusDefs = 64;
constexpr int MaxStatusItems = 64;
constexpr uint8_t HintSeparator = 0xB3;

}  // namespace

TStatusDef operator+(TStatusDef Def, TStatusItem Item) {
    Def.Items.push_back(std::move(Item));
    return Def;
}

const TStreamRec TStatusLine::RStatusLine = MakeStreamRec<TStatusLine>(StreamType::StatusLine, "TStatusLine");

TStatusLine::TStatusLine(const TRect& Bounds, std::vector<TStatusDef> ADefs) : TView(Bounds), Defs(std::move(ADefs)) {
    Setup();
    GrowMode = gfGrowLoY | gfGrowHiX | gfGrowHiY;
    DefIndex = FindDef(ShownCtx);
}

TStatusLine::TStatusLine(TStream& S) : TView(S) {
    int NDefs = S.ReadWord();
    if (NDefs > MaxStatusDefs) {
        S.SetError(stError, 0);
        // A zero count skips the loop, so a damaged count is never used to read on.
        NDefs = 0;
    }
    for (int D = 0; D < NDefs && S.Status == stOk; ++D) {
        TStatusDef Def;
        Def.Min = S.ReadWord();
        Def.Max = S.ReadWord();
        int NItems = S.ReadWord();
        if (NItems > MaxStatusItems) {
            S.SetError(stError, 0);
            // Leaves the outer loop, dropping the definition being read.
            break;
        }
        for (int I = 0; I < NItems && S.Status == stOk; ++I) {
            TStatusItem It;
            It.Text = S.ReadStr();
            It.KeyCode = S.ReadWord();
            It.Command = S.ReadWord();
            Def.Items.push_back(std::move(It));
        }
        Defs.push_back(std::move(Def));
    }
    // All or nothing: definitions already read in full go too, and FindDef then gives -1.
    if (S.Status != stOk) Defs.clear();
    Setup();
    DefIndex = FindDef(ShownCtx);
}

// Shared by both constructors. Without evBroadcast the line would miss cmCommandSetChanged and
// keep showing old enabled states.
void TStatusLine::Setup() {
    Options |= ofPreProcess;
    EventMask |= evBroadcast;
}

void TStatusLine::Store(TStream& S) const {
    TView::Store(S);
    S.WriteWord(static_cast<uint16_t>(Defs.size()));
    for (const TStatusDef& Def : Defs) {
        S.WriteWord(Def.Min);
        S.WriteWord(Def.Max);
        S.WriteWord(static_cast<uint16_t>(Def.Items.size()));
        for (const TStatusItem& It : Def.Items) {
            S.WriteStr(It.Text);
            S.WriteWord(It.KeyCode);
            S.WriteWord(It.Command);
        }
    }
}

TPalette TStatusLine::GetPalette() const {
    static constexpr char Palette[] = "\x02\x03\x04\x05\x06\x07";
    return TPalette(Palette, 6);
}

std::string TStatusLine::Hint(uint16_t) { return {}; }

// Both ends of a range count and the first match wins, so a narrow range must stand before a wide
// one that contains it. The result is -1 when no range fits.
int TStatusLine::FindDef(uint16_t AHelpCtx) const {
    for (size_t I = 0; I < Defs.size(); ++I)
        if (Defs[I].Min <= AHelpCtx && AHelpCtx <= Defs[I].Max) return static_cast<int>(I);
    return -1;
}

const TStatusDef* TStatusLine::CurrentDef() const { return DefIndex >= 0 ? &Defs[DefIndex] : nullptr; }

namespace {

// True when a modal view below Top, on its chain of current views, runs.
bool InModalView(TView* Top) {
    // The test starts at Top's current view, so Top being modal itself does not count.
    for (auto* G = dynamic_cast<TGroup*>(Top); G && G->Current; G = dynamic_cast<TGroup*>(G->Current))
        if (G->Current->State & sfModal) return true;
    return false;
}

}  // namespace

void TStatusLine::Update() {
    // The modal view's chain of current views ends at the focused view.
    TView* Top = TopView();
    if (!Top) {
        Top = this;
        while (Top->Owner) Top = Top->Owner;
    }
    uint16_t H = Top->GetHelpCtx();
    // Keys and items of the program's main line do nothing while a dialog runs.
    if (H == hcNoContext && InModalView(Top)) H = hcModalView;
    int NewDef = FindDef(H);
    std::string NewHint = Hint(H);
    // Set before the early return, because the context can change while definition and hint stay
    // the same.
    ShownCtx = H;
    if (Known && NewDef == DefIndex && NewHint == HintText) return;
    Known = true;
    DefIndex = NewDef;
    HintText = std::move(NewHint);
    // Pressed may point at an item of the definition just left.
    Pressed = nullptr;
    DrawView();
}

// Must use the same widths as Draw. An item takes its text plus a blank on each side: "~F1~ Help"
// shows 7 characters, so it covers columns 0 to 8 and the next item starts at 9.
const TStatusItem* TStatusLine::ItemAt(int X) const {
    const TStatusDef* Def = CurrentDef();
    if (!Def) return nullptr;
    int I = 0;
    for (const TStatusItem& It : Def->Items) {
        if (It.Text.empty()) continue;
        int L = CStrLen(It.Text);
        // The first item that does not fit whole ends the walk, even if a shorter one follows.
        if (I + L + 2 > Size.X) break;
        if (X >= I && X < I + L + 2) return &It;
        I += L + 2;
    }
    return nullptr;
}

void TStatusLine::Draw() {
    TDrawBuffer B;
    uint16_t Normal = GetColor(0x0301);
    B.MoveChar(0, ' ', static_cast<uint8_t>(Normal), Size.X);
    int I = 0;
    if (const TStatusDef* Def = CurrentDef())
        for (const TStatusItem& It : Def->Items) {
            // An item without text takes no room, but its key still works in HandleEvent.
            if (It.Text.empty()) continue;
            int L = CStrLen(It.Text);
            if (I + L + 2 > Size.X) break;
            uint16_t C;
            if (!CommandEnabled(It.Command))
                C = &It == Pressed ? GetColor(0x0505) : GetColor(0x0202);
            else
                C = &It == Pressed ? GetColor(0x0604) : Normal;
            B.MoveChar(I, ' ', static_cast<uint8_t>(C), L + 2);
            B.MoveCStr(I + 1, It.Text, C);
            I += L + 2;
        }
    // Needs room for the separator, a blank and at least one character. With I = 70 and a width of
    // 80, the text starts at 72 and gets 8 columns.
    if (!HintText.empty() && I + 2 < Size.X) {
        B.MoveChar(I, HintSeparator, static_cast<uint8_t>(Normal), 1);
        B.MoveStr(I + 2, HintText, static_cast<uint8_t>(Normal), Size.X - I - 2);
    }
    WriteLine(0, 0, Size.X, 1, B);
}

void TStatusLine::HandleEvent(TEvent& Event) {
    TView::HandleEvent(Event);
    switch (Event.What) {
        case evMouseDown: {
            if (!MouseInView(Event.Mouse.Where)) break;
            const TStatusItem* Last = nullptr;
            // Tracking overwrites this copy, while Event keeps the original click for ClearEvent.
            TEvent E = Event;
            auto Track = [&] {
                TPoint P = MakeLocal(E.Mouse.Where);
                const TStatusItem* Under = MouseInView(E.Mouse.Where) && P.Y == 0 ? ItemAt(P.X) : nullptr;
                // Redraws only when the item under the mouse changes, or on the first press.
                if (Under != Last || E.What == evMouseDown) {
                    Last = Under;
                    Pressed = Under;
                    DrawView();
                }
            };
            Track();
            while (MouseEvent(E, evMouseMove)) Track();
            Track();  // where the button came up decides
            Pressed = nullptr;
            DrawView();
            // A disabled item can be highlighted but posts nothing; releasing outside the items
            // leaves Last null, which cancels the click.
            if (Last && CommandEnabled(Last->Command)) PutEvent(TEvent::Command(Last->Command));
            ClearEvent(Event);
            break;
        }
        case evKeyDown:
            if (const TStatusDef* Def = CurrentDef())
                for (const TStatusItem& It : Def->Items)
                    if (It.KeyCode != kbNoKey && It.KeyCode == Event.KeyDown.KeyCode && CommandEnabled(It.Command)) {
                        // The key event itself becomes the command, so it travels on from here
                        // instead of through the queue. A key whose item is disabled stays a key
                        // event.
                        Event.What = evCommand;
                        Event.Message.Command = It.Command;
                        Event.Message.InfoPtr = nullptr;
                        return;
                    }
            break;
        case evBroadcast:
            // Draw asks for the enabled state each time, so a redraw is enough.
            if (Event.Message.Command == cmCommandSetChanged) DrawView();
            break;
        default:
            break;
    }
}

void RegisterStatusLine() { RegisterType(TStatusLine::RStatusLine); }
