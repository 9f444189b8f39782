// Menus: the item tree, the menu bar on the top line and the pull-down boxes.
//
//  - A TMenu is a list of TMenuItem. An item is a command (Command != 0, with an optional
//    shortcut KeyCode and its text Param such as "Alt+X"), a submenu (Command 0 and a
//    SubMenu) or a separator line (no Name). "~X~" in a Name marks the hot letter.
//  - Build menus in code with the builders at the bottom:
//      NewMenu(TSubMenu("~F~ile", kbAltF) + NewItem("E~x~it", "Alt+X", kbAltX, cmQuit),
//              TSubMenu("~W~indow", kbAltW) + NewItem("~T~ile", "", kbNoKey, cmTile))
//  - The bar is not selectable and gets keys before the focused view (ofPreProcess):
//    an item's shortcut becomes its command; F10, cmMenu, Alt+hot letter or a click open
//    the menu, which then runs modally (Execute) until an item is chosen or the menu is
//    left; the chosen command is put into the event queue, never run from inside.
//  - Items whose command is disabled are shown dimmed and cannot be chosen; the views
//    follow the command set on every cmCommandSetChanged.
//  - Colours: the 6-entry palette (normal, disabled, hot letter, and the same three for
//    the highlighted item).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/views/view.h"

struct TMenu;

struct TMenuItem {
    std::string Name;      // "" for a separator line
    uint16_t Command = 0;  // 0 for a submenu or a separator
    bool Disabled = false;
    uint16_t KeyCode = kbNoKey;
    uint16_t HelpCtx = hcNoContext;
    std::string Param;  // shortcut text shown at the right; commands only
    std::unique_ptr<TMenu> SubMenu;

    bool IsSeparator() const { return Name.empty(); }
    bool IsSubMenu() const { return !Name.empty() && Command == 0; }
    // The hot letter in upper case, or 0.
    char HotChar() const;
};

struct TMenu {
    std::vector<TMenuItem> Items;
    int Default = 0;  // index of the item highlighted first when the menu opens

    TMenuItem* DefaultItem();
};

// The builders.
TMenuItem NewItem(std::string_view Name, std::string_view Param, uint16_t KeyCode, uint16_t Command,
                  uint16_t HelpCtx = hcNoContext);
TMenuItem NewLine();
TMenuItem NewSubMenu(std::string_view Name, uint16_t HelpCtx, std::unique_ptr<TMenu> SubMenu,
                     uint16_t KeyCode = kbNoKey);

// A submenu built by adding items to it with "+".
struct TSubMenu : TMenuItem {
    TSubMenu(std::string_view AName, uint16_t AKeyCode, uint16_t AHelpCtx = hcNoContext);
};
TSubMenu operator+(TSubMenu Menu, TMenuItem Item);

template <class... TItems>
std::unique_ptr<TMenu> NewMenu(TItems&&... Items) {
    auto M = std::make_unique<TMenu>();
    M->Items.reserve(sizeof...(Items));
    (M->Items.push_back(TMenuItem(std::forward<TItems>(Items))), ...);
    return M;
}

// Stored form of a menu: per item a byte 1, Name, Command, Disabled (byte), KeyCode,
// HelpCtx, then the submenu (for a submenu) or Param (otherwise); a byte 0 ends the list.
void WriteMenu(TStream& S, const TMenu& Menu);
// None when the stream is in error or the data is damaged (too deep, too many items).
std::unique_ptr<TMenu> ReadMenu(TStream& S);

class TMenuView : public TView {
public:
    // The menu is owned by the caller (normally the item of the parent menu).
    TMenuView(const TRect& Bounds, TMenu* AMenu, TMenuView* AParentMenu = nullptr);
    // Owns the menu.
    TMenuView(const TRect& Bounds, std::unique_ptr<TMenu> AMenu);
    explicit TMenuView(TStream& S);

    TMenuView* ParentMenu = nullptr;
    TMenu* Menu = nullptr;
    TMenuItem* Current = nullptr;  // highlighted item, only while the menu runs

    void HandleEvent(TEvent& Event) override;
    uint16_t Execute() override;
    TPalette GetPalette() const override;
    uint16_t GetHelpCtx() override;
    void Store(TStream& S) const override;

    // The item whose hot letter is Ch (any case), if it can be chosen.
    TMenuItem* FindItem(char Ch);
    // The submenu of this menu that its own key (TSubMenu's KeyCode) pulls down.
    TMenuItem* FindSubMenuKey(uint16_t KeyCode);
    // The command item anywhere below this menu whose shortcut is KeyCode and is enabled.
    TMenuItem* HotKey(uint16_t KeyCode);
    // Where Item is drawn, in this view's coordinates; empty when the view is too small
    // to show it (the keyboard then passes it over and Enter does not choose it).
    virtual TRect GetItemRect(const TMenuItem* Item) const = 0;
    // The item under a point in this view's coordinates, or none.
    TMenuItem* ItemAt(TPoint Local) const;
    // Makes Disabled follow the command set in the whole tree; true when any changed.
    bool UpdateMenu();
    // Builds the box that pulls down from an item; a derived menu may give its own kind.
    virtual std::unique_ptr<TMenuView> NewSubView(const TRect& Bounds, TMenu* AMenu, TMenuView* AParentMenu);

protected:
    uint16_t ColorFor(const TMenuItem& Item, bool Highlighted) const;
    bool IsBar() const { return Size.Y == 1; }
    // Position of Item in Menu, or -1.
    int IndexOf(const TMenuItem* Item) const;

private:
    std::unique_ptr<TMenu> OwnedMenu;
    enum class Step { None, Open, Choose, Leave };
    Step React(TEvent& E, bool& AutoSelect, uint16_t& Result);
    void MoveCurrent(int Direction, bool Wrap);
    bool InParentChain(TPoint Global) const;
    TMenuView* TopMenu();
    uint16_t OpenSubMenu();

    // How the next Execute begins: with this event, and with the current item's submenu
    // pulled down at once.
    std::optional<TEvent> PendingStart;
    bool PendingOpen = false;
    bool LeftByEscape = false;      // the last run ended with Esc
    bool LastChildEscaped = false;  // the box just closed ended with Esc
};

class TMenuBar : public TMenuView {
public:
    static const TStreamRec RMenuBar;

    TMenuBar(const TRect& Bounds, std::unique_ptr<TMenu> AMenu);
    explicit TMenuBar(TStream& S);

    void Draw() override;
    TRect GetItemRect(const TMenuItem* Item) const override;
    const TStreamRec* StreamRec() const override { return &RMenuBar; }
};

class TMenuBox : public TMenuView {
public:
    static const TStreamRec RMenuBox;

    // Bounds gives the wanted top-left corner (A) and the area the box must stay in (B
    // is the far corner of that area); the size comes from the items.
    TMenuBox(const TRect& Bounds, TMenu* AMenu, TMenuView* AParentMenu);
    TMenuBox(const TRect& Bounds, std::unique_ptr<TMenu> AMenu);
    explicit TMenuBox(TStream& S);

    void Draw() override;
    TRect GetItemRect(const TMenuItem* Item) const override;
    const TStreamRec* StreamRec() const override { return &RMenuBox; }

    // The size a box needs for a menu.
    static TPoint BoxSize(const TMenu& Menu);
    // The bounds of a box for Menu placed at Where and kept inside Area.
    static TRect PlaceBox(const TMenu& Menu, TPoint Where, const TRect& Area);
};

// Registers the menu bar and the menu box.
void RegisterMenus();
