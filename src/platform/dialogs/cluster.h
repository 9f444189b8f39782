// TCluster and its two kinds: a block of check boxes or radio buttons.
//
//  - The items are laid out in columns of the view's height, each column as wide as its
//    longest text plus 6 (the box and a gap). Up and Down move between the items, Left
//    and Right between the columns; Space or a click presses the item under the cursor;
//    an item's hot letter (Alt+letter, or the plain letter while the cluster has the
//    focus or the focused control leaves it) focuses the cluster and presses it.
//  - Value is a 16-bit word: for check boxes bit n is item n, for radio buttons the
//    number of the chosen item. Data record: that word (2 bytes, low byte first).
//  - Items can be disabled one by one (SetButtonState); they are then skipped.
// Palette: normal text, selected text, normal hot letter, selected hot letter, disabled
// text.
// Stored form (types 13, 14, 15): the view's, then Value (word), Sel (signed 16), the
// enable mask (32 bits), the number of items (word) and each text with its length byte.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/views/view.h"

class TCluster : public TView {
public:
    static const TStreamRec RCluster;

    TCluster(const TRect& Bounds, std::vector<std::string> AStrings);
    explicit TCluster(TStream& S);

    void HandleEvent(TEvent& Event) override;
    TPalette GetPalette() const override;
    void SetState(uint16_t AState, bool Enable) override;
    size_t DataSize() override;
    void GetData(void* Rec) override;
    void SetData(const void* Rec) override;

    // Whether item I is shown marked.
    virtual bool Mark(int Item) const;
    // Changes Value for a press of item I.
    virtual void Press(int Item);
    // Called when the cursor moves to item I (radio buttons choose it).
    virtual void MovedTo(int Item);

    bool ButtonState(int Item) const;
    void SetButtonState(uint32_t Mask, bool Enable);
    int ItemCount() const { return static_cast<int>(Strings.size()); }

    const TStreamRec* StreamRec() const override { return &RCluster; }
    void Store(TStream& S) const override;

    uint16_t Value = 0;
    int Sel = 0;
    uint32_t EnableMask = 0xFFFFFFFF;
    std::vector<std::string> Strings;

protected:
    // Draws every item as Icon (5 cells) with Marker[MultiMark] in its middle.
    void DrawMultiBox(std::string_view Icon, std::string_view Marker);
    virtual int MultiMark(int Item) const { return Mark(Item) ? 1 : 0; }

private:
    int Column(int Item) const;
    int Row(int Item) const;
    int FindSel(TPoint P) const;
    void MoveSel(int Tries, int Item);
};

// Bit n of Value is item n.
// Stored form (type 15): the cluster's.
class TCheckBoxes : public TCluster {
public:
    static const TStreamRec RCheckBoxes;

    using TCluster::TCluster;
    TCheckBoxes(const TRect& Bounds, std::initializer_list<std::string_view> Items);

    void Draw() override;
    bool Mark(int Item) const override;
    void Press(int Item) override;

    const TStreamRec* StreamRec() const override { return &RCheckBoxes; }
};

// Value is the number of the chosen item; moving the cursor chooses.
// Stored form (type 14): the cluster's.
class TRadioButtons : public TCluster {
public:
    static const TStreamRec RRadioButtons;

    using TCluster::TCluster;
    TRadioButtons(const TRect& Bounds, std::initializer_list<std::string_view> Items);

    void Draw() override;
    bool Mark(int Item) const override;
    void Press(int Item) override;
    void MovedTo(int Item) override;
    void SetData(const void* Rec) override;

    const TStreamRec* StreamRec() const override { return &RRadioButtons; }
};
