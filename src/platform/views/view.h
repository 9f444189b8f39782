// TView: the base of everything on the screen.
//
// The protocol of a view:
//  1. Geometry. Origin is relative to the owner group, Size is the extent; GetBounds() is
//     the rectangle in the owner, GetExtent() is (0,0)-Size. Moving or sizing goes through
//     Locate/ChangeBounds, which keep SizeLimits and redraw what was under the old place.
//  2. Draw() paints the whole view in its own coordinates through WriteLine/WriteBuf/
//     WriteChar/WriteStr. Writes are cut to the view and to every owner, and parts covered
//     by views in front are left alone (shadows of those views darken what shows beside
//     them). Never call Draw directly: DrawView() draws when the view can be seen.
//  3. Colours. A view asks GetColor(n) for entry n of its own palette (GetPalette: a string
//     of bytes, each an index into the owner's palette). The index is mapped through each
//     owner that has a palette up to the application, whose palette holds the attributes.
//     A view without a palette passes the index straight to its owner. GetColor(0x0201)
//     maps two entries at once (low byte and high byte), as MoveCStr wants.
//  4. Events. HandleEvent(E) gets only the classes in EventMask. A view that consumes an
//     event calls ClearEvent(E); that makes E.Message.InfoPtr this view, so Message()
//     returns the view that answered. Broadcasts that everyone must see are never cleared.
//     TView::HandleEvent selects a selectable view clicked with the mouse (the click is
//     consumed unless ofFirstClick). Derived views call the base first.
//  5. State. SetState(flag, on) changes one sf* flag and does its side effect (sfVisible
//     draws or uncovers, sfFocused broadcasts cmReceivedFocus/cmReleasedFocus, groups pass
//     sfActive/sfDragging/sfFocused down). Override it to redraw on focus changes; call
//     the base first.
//  6. Options (of*) say how the owner treats the view: selectable, brought to the front
//     when selected, gets the first click, gets keys before (ofPreProcess) or after
//     (ofPostProcess) the focused view, arranged by Tile/Cascade, centred on insertion.
//  7. GrowMode (gf*) says which edges follow the owner's right/bottom edges when it
//     changes size; gfGrowRel scales instead (windows on a desktop that changes size).
//     The new bounds are worked out from where the view stood before the owner's size
//     began to change, not from the last change: a view squeezed to its limits by a small
//     owner (a tiny terminal) gets its place and size back when the owner grows again.
//     A view that floats over others (it has a shadow: windows, dialogs, menu boxes) and
//     fitted its owner is kept inside it as far as it fits.
//  8. Ownership. A group owns its subviews (Insert takes a unique_ptr, Remove gives it
//     back). A view never deletes itself: Close/Destroy removes it from its owner and the
//     framework deletes it when the event that caused it has been handled.
//  9. Streams. Load is a constructor TMyView(TStream& S) : TBase(S) { read own fields };
//     Store(S) calls TBase::Store(S) then writes the same fields in the same order; give
//     the class a TStreamRec (see platform/core/streams.h). Links to other views of the same
//     group are written with PutPeerViewPtr and read with GetPeerViewPtr (resolved when
//     the whole group has been read).
#pragma once

#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "platform/core/objects.h"
#include "platform/core/streams.h"
#include "platform/terminal/event.h"
#include "platform/terminal/screen.h"

class TGroup;

// State flags.
enum : uint16_t {
    sfVisible = 0x0001,
    sfCursorVis = 0x0002,
    sfCursorIns = 0x0004,
    sfShadow = 0x0008,
    sfActive = 0x0010,
    sfSelected = 0x0020,
    sfFocused = 0x0040,
    sfDragging = 0x0080,
    sfDisabled = 0x0100,
    sfModal = 0x0200,
    sfDefault = 0x0400,
    sfExposed = 0x0800,
};

// Options.
enum : uint16_t {
    ofSelectable = 0x0001,
    ofTopSelect = 0x0002,
    ofFirstClick = 0x0004,
    ofFramed = 0x0008,
    ofPreProcess = 0x0010,
    ofPostProcess = 0x0020,
    ofBuffered = 0x0040,
    ofTileable = 0x0080,
    ofCenterX = 0x0100,
    ofCenterY = 0x0200,
    ofCentered = 0x0300,
    ofValidate = 0x0400,
};

// Grow modes.
enum : uint8_t {
    gfGrowLoX = 0x01,
    gfGrowLoY = 0x02,
    gfGrowHiX = 0x04,
    gfGrowHiY = 0x08,
    gfGrowAll = 0x0F,
    gfGrowRel = 0x10,
};

// Drag modes.
enum : uint8_t {
    dmDragMove = 0x01,
    dmDragGrow = 0x02,
    dmLimitLoX = 0x10,
    dmLimitLoY = 0x20,
    dmLimitHiX = 0x40,
    dmLimitHiY = 0x80,
    dmLimitAll = 0xF0,
};

// Attribute for a colour index that no palette maps.
inline constexpr uint8_t ErrorAttr = 0xCF;

// A palette: entry n (1-based) is byte n-1.
using TPalette = std::string_view;

// The commands 0..255 that can be enabled and disabled; others are always enabled.
class TCommandSet {
public:
    TCommandSet() = default;
    TCommandSet(std::initializer_list<uint16_t> Cmds) {
        for (uint16_t C : Cmds) *this += C;
    }
    bool Has(uint16_t Cmd) const { return Cmd < 256 && Bits.test(Cmd); }
    void EnableCmd(uint16_t Cmd) {
        if (Cmd < 256) Bits.set(Cmd);
    }
    void DisableCmd(uint16_t Cmd) {
        if (Cmd < 256) Bits.reset(Cmd);
    }
    void EnableCmd(const TCommandSet& S) { Bits |= S.Bits; }
    void DisableCmd(const TCommandSet& S) { Bits &= ~S.Bits; }
    TCommandSet& operator+=(uint16_t Cmd) {
        EnableCmd(Cmd);
        return *this;
    }
    TCommandSet& operator-=(uint16_t Cmd) {
        DisableCmd(Cmd);
        return *this;
    }
    TCommandSet& operator+=(const TCommandSet& S) {
        EnableCmd(S);
        return *this;
    }
    TCommandSet& operator-=(const TCommandSet& S) {
        DisableCmd(S);
        return *this;
    }
    bool IsEmpty() const { return Bits.none(); }
    friend TCommandSet operator&(TCommandSet L, const TCommandSet& R) {
        L.Bits &= R.Bits;
        return L;
    }
    friend TCommandSet operator|(TCommandSet L, const TCommandSet& R) {
        L.Bits |= R.Bits;
        return L;
    }
    friend bool operator==(const TCommandSet&, const TCommandSet&) = default;

private:
    std::bitset<256> Bits;
};

class TView : public TStreamable {
public:
    enum TPhase { phFocused, phPreProcess, phPostProcess };
    enum TSelectMode { normalSelect, enterSelect, leaveSelect };

    explicit TView(const TRect& Bounds);
    explicit TView(TStream& S);
    ~TView() override;
    TView(const TView&) = delete;
    TView& operator=(const TView&) = delete;

    TGroup* Owner = nullptr;
    TView* Next = nullptr;  // the view behind this one in the owner; none for the last
    TPoint Origin;
    TPoint Size;
    TPoint Cursor;
    uint8_t GrowMode = 0;
    uint8_t DragMode = dmLimitLoY;
    uint16_t HelpCtx = hcNoContext;
    uint16_t State = sfVisible;
    uint16_t Options = 0;
    uint16_t EventMask = evMouseDown | evKeyDown | evCommand;

    // Overridable behaviour.
    virtual void Draw();
    virtual void HandleEvent(TEvent& Event);
    virtual TPalette GetPalette() const;
    virtual void SetState(uint16_t AState, bool Enable);
    virtual bool Valid(uint16_t Command);
    virtual void SizeLimits(TPoint& Min, TPoint& Max);
    virtual void ChangeBounds(const TRect& Bounds);
    virtual void CalcBounds(TRect& Bounds, TPoint Delta);
    virtual void GetEvent(TEvent& Event);
    virtual void PutEvent(const TEvent& Event);
    virtual uint16_t Execute();
    virtual void EndModal(uint16_t Command);
    virtual size_t DataSize();
    virtual void GetData(void* Rec);
    virtual void SetData(const void* Rec);
    virtual uint16_t GetHelpCtx();
    // Called for every view of a group just loaded from a stream.
    virtual void Awaken() {}

    const TStreamRec* StreamRec() const override { return &RView; }
    void Store(TStream& S) const override;
    static const TStreamRec RView;

    // Geometry.
    TRect GetBounds() const { return TRect(Origin, Origin + Size); }
    TRect GetExtent() const { return TRect(0, 0, Size.X, Size.Y); }
    void SetBounds(const TRect& Bounds);
    void Locate(TRect Bounds);
    void MoveTo(int X, int Y);
    void GrowTo(int X, int Y);
    TPoint MakeLocal(TPoint Global) const;
    TPoint MakeGlobal(TPoint Local) const;
    bool MouseInView(TPoint Global) const;
    bool ContainsMouse(const TEvent& Event) const;

    // Drawing.
    void DrawView();
    bool Exposed() const;
    void WriteBuf(int X, int Y, int W, int H, const TCell* Cells);
    void WriteLine(int X, int Y, int W, int H, const TDrawBuffer& B);
    void WriteChar(int X, int Y, uint8_t Ch, uint8_t Color, int Count);
    void WriteStr(int X, int Y, std::string_view Str, uint8_t Color);
    uint16_t GetColor(uint16_t Color) const;
    uint8_t MapColor(uint8_t Index) const;

    // State.
    bool GetState(uint16_t AState) const { return (State & AState) == AState; }
    void Show();
    void Hide();
    void Select();
    bool Focus();
    void MakeFirst();
    void PutInFrontOf(TView* Target);
    void SetCursor(int X, int Y);
    void ShowCursor() { SetState(sfCursorVis, true); }
    void HideCursor() { SetState(sfCursorVis, false); }
    void NormalCursor() { SetState(sfCursorIns, false); }
    void BlockCursor() { SetState(sfCursorIns, true); }
    void DrawCursor();

    // Events.
    void ClearEvent(TEvent& Event);
    bool EventAvail();
    bool MouseEvent(TEvent& Event, uint16_t Mask);
    void KeyEvent(TEvent& Event);
    void DragView(TEvent& Event, uint8_t Mode, TRect Limits, TPoint MinSize, TPoint MaxSize);
    TView* TopView();
    TView* NextView() const { return Next; }
    TView* PrevView() const;

    // Command sets: one enabled set for the whole program; the idle step broadcasts
    // cmCommandSetChanged when it changed.
    static bool CommandEnabled(uint16_t Command);
    static void EnableCommands(const TCommandSet& Commands);
    static void DisableCommands(const TCommandSet& Commands);
    static void EnableCommand(uint16_t Command);
    static void DisableCommand(uint16_t Command);
    static TCommandSet GetCommands() { return CurCommandSet; }
    static void SetCommands(const TCommandSet& Commands);
    static TCommandSet CurCommandSet;
    static bool CommandSetChanged;

    // Width and height of window shadows, and their attribute.
    static TPoint ShadowSize;
    static uint8_t ShadowAttr;

    // A view with more idle work asks for another idle pass right away; otherwise the
    // event loop sleeps until input or the next second. The loop takes the request:
    // TakeIdleRequest is true once after a view asked.
    static void RequestIdle();
    static bool TakeIdleRequest();
    // The command set of a program just started.
    static void ResetCommands();

    // Removes P from its owner and deletes it once the current event has been handled
    // (at once when no event is being handled). Safe for P to be the caller itself.
    static void Destroy(TView* P);
    // Deletes what Destroy set aside; called by the event loop between events.
    static void FlushDestroyed();

    // Stream links to views of the same group (0 for none, else 1 + insertion index).
    void PutPeerViewPtr(TStream& S, const TView* P) const;
    template <class T>
    void GetPeerViewPtr(TStream& S, T*& P) {
        P = nullptr;
        RegisterPeerFixup(S.ReadWord(), [&P](TView* V) { P = dynamic_cast<T*>(V); });
    }

    // Writes cells of one line in local coordinates, cut to the view; passes them on to
    // the owner (or the screen for a root group).
    void WriteCells(int X, int Y, const TCell* Cells, int Count);

protected:
    void DrawShow(TView* LastView);
    void DrawHide(TView* LastView);
    void DrawUnderView(bool DoShadow, TView* LastView);
    void DrawUnderRect(TRect R, TView* LastView);

private:
    // Fix runs when the group being loaded has all its subviews, unless this view is
    // destroyed before that.
    void RegisterPeerFixup(uint16_t Index, std::function<void(TView*)> Fix);

    // Where the view stood when its owner's size last began to change (From, in an owner
    // of FromOwner), and what the last change gave it. Moving or sizing the view in any
    // other way makes its bounds differ from Gave, and the next change starts afresh.
    struct TResizeAnchor {
        TRect From;
        TPoint FromOwner;
        TRect Gave;
        TPoint GaveOwner;
    };
    std::optional<TResizeAnchor> Anchor;

    friend class TGroup;
};

// Sends an event to Receiver; returns the view that cleared it (answered), or none.
TView* Message(TView* Receiver, uint16_t What, uint16_t Command, void* InfoPtr);
// The same with a number for the info (cmSelectWindowNum).
TView* MessageInt(TView* Receiver, uint16_t What, uint16_t Command, int32_t InfoInt);

// Registers the stream types of the framework's own views (view, group, frame, window,
// scroll bar, scroller, list viewer, background, desktop).
void RegisterViews();
