// The status line: key bindings and clickable items on the bottom line, and a hint for
// the focused view.
//
//  - Definitions (TStatusDef) cover ranges of help contexts; the first one whose range
//    holds the focused view's help context supplies the items shown and the keys bound.
//    An item with an empty text is a key binding only.
//  - Keys: the status line sees keys before the focused view (ofPreProcess); a bound key
//    whose command is enabled is turned into that command in place, so the command
//    travels on to the focused view and its owners. A click on an item sends its
//    command when the button is released over it.
//  - Update() is called on every idle pass: it asks the modal view for the focused help
//    context, then Hint(ctx), and redraws only when the definition or the hint changed.
//    While a modal view other than the outermost one (a dialog over the program) has the
//    focus and the chain names no context, the context is hcModalView, so that the line
//    shows what works in a dialog rather than the program's keys.
//  - Stored form: the view, then the definitions (count, then per definition Min, Max,
//    count of items, then per item Text, KeyCode, Command). A derived status line that
//    adds no fields reuses the Load constructor and Store as they are, under its own type.
//  - Colours: the same 6-entry palette as menus (normal, disabled, hot, and the three of
//    the item under a pressed mouse button).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/views/view.h"

struct TStatusItem {
    std::string Text;  // "~Alt+X~ Exit"; empty for a key binding only
    uint16_t KeyCode = kbNoKey;
    uint16_t Command = 0;
};

struct TStatusDef {
    uint16_t Min = 0;
    uint16_t Max = 0xFFFF;
    std::vector<TStatusItem> Items;

    TStatusDef() = default;
    TStatusDef(uint16_t AMin, uint16_t AMax, std::vector<TStatusItem> AItems = {})
        : Min(AMin), Max(AMax), Items(std::move(AItems)) {}
};
// Adds an item to a definition: TStatusDef(0, 0xFFFF) + TStatusItem{"~F10~ Menu", kbF10, cmMenu}.
TStatusDef operator+(TStatusDef Def, TStatusItem Item);

class TStatusLine : public TView {
public:
    static const TStreamRec RStatusLine;

    TStatusLine(const TRect& Bounds, std::vector<TStatusDef> ADefs);
    explicit TStatusLine(TStream& S);

    std::vector<TStatusDef> Defs;

    void Draw() override;
    void HandleEvent(TEvent& Event) override;
    TPalette GetPalette() const override;
    const TStreamRec* StreamRec() const override { return &RStatusLine; }
    void Store(TStream& S) const override;

    // The text shown after the items for a help context; none by default.
    virtual std::string Hint(uint16_t AHelpCtx);
    // Follows the focused view: picks the definition and the hint for its help context.
    void Update();

    // The definition in use (none when no range holds the context), the context it was
    // chosen for, and the hint shown.
    const TStatusDef* CurrentDef() const;
    uint16_t ShownHelpCtx() const { return ShownCtx; }
    const std::string& ShownHint() const { return HintText; }

    // The drawn item under column X, or none.
    const TStatusItem* ItemAt(int X) const;

protected:
    int FindDef(uint16_t AHelpCtx) const;

private:
    void Setup();
    int DefIndex = -1;
    uint16_t ShownCtx = hcNoContext;
    std::string HintText;
    bool Known = false;  // Update has run once
    const TStatusItem* Pressed = nullptr;
};

// Registers the status line.
void RegisterStatusLine();
