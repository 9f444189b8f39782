/*
 * Holds a tree of menu items, stores it in streams and runs it as a bar or as nested boxes.
 * HandleEvent decides whether an event opens the menu, leaves the starting state in PendingStart
 * and PendingOpen, and starts the modal loop in Execute. That loop gives events to React, which
 * answers with a Step; opening a submenu runs a nested Execute, and a chosen command comes back as
 * its result until HandleEvent queues it. Events meant for an outer menu are put back for it to
 * read. An empty GetItemRect marks an item that is not shown.
 */
#include "platform/menus/menus.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <utility>

#include "platform/core/stream_types.h"
#include "platform/views/group.h"

namespace {

// toupper is undefined for negative values, which a plain char may hold above 127, so the cast
// must stay.
char UpperChar(char C) { return static_cast<char>(std::toupper(static_cast<unsigned char>(C))); }

// Damage guards for stored menus: real menus are a few levels deep and short.
constexpr int MaxMenuDepth = 8;
// Holds for each menu by itself, not for the whole tree.
constexpr int MaxMenuItems = 256;

// A tag of 1 precedes an item and a tag of 0 ends the menu. A submenu stands where a command item
// has its Param, so ReadItems must repeat this order exactly.
void WriteItems(TStream& S, const TMenu& Menu) {
    for (const TMenuItem& It : Menu.Items) {
        S.WriteByte(1);
        S.WriteStr(It.Name);
        S.WriteWord(It.Command);
        S.WriteByte(It.Disabled ? 1 : 0);
        S.WriteWord(It.KeyCode);
        S.WriteWord(It.HelpCtx);
        if (It.IsSubMenu()) {
            // A missing submenu is written as a lone end tag and is read back as a menu without
            // items.
            if (It.SubMenu)
                WriteItems(S, *It.SubMenu);
            else
                S.WriteByte(0);
        } else {
            S.WriteStr(It.Param);
        }
    }
    S.WriteByte(0);
}

// Depth starts at 0, so nine nested levels are accepted and a tenth sets the stream error. An
// error at any level ends the loops of the outer levels too, and the whole tree is dropped, not
// returned in part.
std::unique_ptr<TMenu> ReadItems(TStream& S, int Depth) {
    if (Depth > MaxMenuDepth) {
        S.SetError(stError, 0);
        return nullptr;
    }
    auto Menu = std::make_unique<TMenu>();
    while (S.Status == stOk) {
        uint8_t Tag = S.ReadByte();
        if (Tag == 0) break;
        // An unknown tag or a 257th item means that the stream is damaged or out of step.
        if (Tag != 1 || static_cast<int>(Menu->Items.size()) >= MaxMenuItems) {
            S.SetError(stError, 0);
            break;
        }
        TMenuItem It;
        It.Name = S.ReadStr();
        It.Command = S.ReadWord();
        It.Disabled = S.ReadByte() != 0;
        It.KeyCode = S.ReadWord();
        It.HelpCtx = S.ReadWord();
        // IsSubMenu has to be answered from the fields read so far, since SubMenu is not yet set.
        if (It.IsSubMenu())
            It.SubMenu = ReadItems(S, Depth + 1);
        else
            It.Param = S.ReadStr();
        Menu->Items.push_back(std::move(It));
    }
    if (S.Status != stOk) return nullptr;
    return Menu;
}

bool Selectable(const TMenuItem& It) { return !It.IsSeparator(); }

}  // namespace

// ---- items and builders ----

char TMenuItem::HotChar() const {
    // "~F~iles" gives "F". Without a tilde, or with one only at the very end, the result is 0,
    // which FindItem refuses to look up.
    size_t P = Name.find('~');
    if (P == std::string::npos || P + 1 >= Name.size()) return 0;
    return UpperChar(Name[P + 1]);
}

TMenuItem* TMenu::DefaultItem() {
    if (Items.empty()) return nullptr;
    // Default may lie outside the items, so it is clamped first. With four items and Default 2 the
    // search tries 2, 3, 0 and 1, and passes over separators.
    int I = std::clamp(Default, 0, static_cast<int>(Items.size()) - 1);
    for (int N = 0; N < static_cast<int>(Items.size()); ++N) {
        TMenuItem& It = Items[(I + N) % Items.size()];
        if (Selectable(It)) return &It;
    }
    return nullptr;
}

TMenuItem NewItem(std::string_view Name, std::string_view Param, uint16_t KeyCode, uint16_t Command, uint16_t HelpCtx) {
    TMenuItem It;
    It.Name = Name;
    It.Param = Param;
    It.KeyCode = KeyCode;
    It.Command = Command;
    It.HelpCtx = HelpCtx;
    // A snapshot of the command set at this moment; UpdateMenu brings it up to date later.
    It.Disabled = !TView::CommandEnabled(Command);
    return It;
}

TMenuItem NewLine() { return TMenuItem{}; }

TMenuItem NewSubMenu(std::string_view Name, uint16_t HelpCtx, std::unique_ptr<TMenu> SubMenu, uint16_t KeyCode) {
    TMenuItem It;
    It.Name = Name;
    It.HelpCtx = HelpCtx;
    It.KeyCode = KeyCode;
    // An empty menu takes the place of a null one, so that the item can still be opened and
    // extended.
    It.SubMenu = SubMenu ? std::move(SubMenu) : std::make_unique<TMenu>();
    return It;
}

TSubMenu::TSubMenu(std::string_view AName, uint16_t AKeyCode, uint16_t AHelpCtx) {
    Name = AName;
    KeyCode = AKeyCode;
    HelpCtx = AHelpCtx;
    SubMenu = std::make_unique<TMenu>();
}

// Both operands are moved, because an item owns its submenu through a unique_ptr and cannot be
// copied. Returning the menu lets several items be added in one expression.
TSubMenu operator+(TSubMenu Menu, TMenuItem Item) {
    Menu.SubMenu->Items.push_back(std::move(Item));
    return Menu;
}

void WriteMenu(TStream& S, const TMenu& Menu) { WriteItems(S, Menu); }

std::unique_ptr<TMenu> ReadMenu(TStream& S) { return ReadItems(S, 0); }

// ---- TMenuView ----

TMenuView::TMenuView(const TRect& Bounds, TMenu* AMenu, TMenuView* AParentMenu)
    : TView(Bounds), ParentMenu(AParentMenu), Menu(AMenu) {
    // Broadcasts are needed for cmCommandSetChanged. With this constructor the menu belongs to
    // someone else and must outlive the view.
    EventMask |= evBroadcast;
}

// Takes the menu over. Menu must be declared before OwnedMenu in the class: members are
// initialised in declaration order, and the move leaves AMenu empty.
TMenuView::TMenuView(const TRect& Bounds, std::unique_ptr<TMenu> AMenu)
    : TView(Bounds), Menu(AMenu.get()), OwnedMenu(std::move(AMenu)) {
    EventMask |= evBroadcast;
}

TMenuView::TMenuView(TStream& S) : TView(S) {
    OwnedMenu = ReadMenu(S);
    // A failed read gives an empty menu, so Menu is not null; the error stays in the stream's
    // status.
    if (!OwnedMenu) OwnedMenu = std::make_unique<TMenu>();
    Menu = OwnedMenu.get();
    // The flags were stored with the command set of whoever wrote the stream.
    UpdateMenu();
}

void TMenuView::Store(TStream& S) const {
    TView::Store(S);
    if (Menu)
        WriteMenu(S, *Menu);
    else
        S.WriteByte(0);
}

TPalette TMenuView::GetPalette() const {
    static constexpr char Palette[] = "\x02\x03\x04\x05\x06\x07";
    return TPalette(Palette, 6);
}

uint16_t TMenuView::GetHelpCtx() {
    // The innermost highlighted item that has a context speaks for the whole menu.
    for (TMenuView* V = this; V; V = V->ParentMenu)
        if (V->Current && V->Current->HelpCtx != hcNoContext) return V->Current->HelpCtx;
    return HelpCtx;
}

// The low byte colours the text and the high byte the part between tildes. Disabled items use one
// colour for both, so their hot letter does not stand out.
uint16_t TMenuView::ColorFor(const TMenuItem& Item, bool Highlighted) const {
    // Tests the command set as well as the flag, so the colour is right even before UpdateMenu has
    // run.
    bool Off = Item.Disabled || (Item.Command != 0 && !CommandEnabled(Item.Command));
    if (Off) return Highlighted ? GetColor(0x0505) : GetColor(0x0202);
    return Highlighted ? GetColor(0x0604) : GetColor(0x0301);
}

TMenuItem* TMenuView::FindItem(char Ch) {
    // Items without a hot letter report 0, so looking for 0 would find the first of them.
    if (!Menu || Ch == 0) return nullptr;
    Ch = UpperChar(Ch);
    for (TMenuItem& It : Menu->Items)
        if (!It.IsSeparator() && !It.Disabled && It.HotChar() == Ch) return &It;
    return nullptr;
}

TMenuItem* TMenuView::FindSubMenuKey(uint16_t KeyCode) {
    // Without this test a key event that carries no key code could match a submenu that has no
    // key.
    if (KeyCode == kbNoKey || !Menu) return nullptr;
    for (TMenuItem& It : Menu->Items)
        if (It.IsSubMenu() && !It.Disabled && It.KeyCode == KeyCode) return &It;
    return nullptr;
}

namespace {

// Visits every item that carries a command, in every submenu, until F returns true. An
// explicit stack: the walk never depends on how deep a loaded menu is.
template <typename F>
void ForEachCommandItem(TMenu* Root, F&& Visit) {
    // The commands of a menu are visited before those of its submenus, and the last submenu is
    // taken first. This order decides which item HotKey finds when two share a key. Root must not
    // be null.
    std::vector<TMenu*> Pending{Root};
    while (!Pending.empty()) {
        TMenu* M = Pending.back();
        Pending.pop_back();
        for (TMenuItem& It : M->Items) {
            if (It.IsSubMenu()) {
                if (It.SubMenu) Pending.push_back(It.SubMenu.get());
            } else if (It.Command != 0 && Visit(It)) {
                return;
            }
        }
    }
}

}  // namespace

TMenuItem* TMenuView::HotKey(uint16_t KeyCode) {
    if (KeyCode == kbNoKey || !Menu) return nullptr;
    TMenuItem* Found = nullptr;
    ForEachCommandItem(Menu, [&](TMenuItem& It) {
        // A disabled item does not end the walk, so another item with the same key can still be
        // found.
        if (It.KeyCode == KeyCode && !It.Disabled && CommandEnabled(It.Command)) Found = &It;
        return Found != nullptr;
    });
    return Found;
}

// Local is relative to this view. Hidden items have an empty rectangle and cannot be hit.
TMenuItem* TMenuView::ItemAt(TPoint Local) const {
    if (!Menu) return nullptr;
    for (TMenuItem& It : Menu->Items)
        if (!It.IsSeparator() && GetItemRect(&It).Contains(Local)) return &It;
    return nullptr;
}

// The result tells whether any flag changed, so HandleEvent redraws only when needed. Items that
// open submenus keep their flag, because the walk visits command items only.
bool TMenuView::UpdateMenu() {
    if (!Menu) return false;
    bool Changed = false;
    ForEachCommandItem(Menu, [&](TMenuItem& It) {
        bool Off = !CommandEnabled(It.Command);
        if (Off != It.Disabled) {
            It.Disabled = Off;
            Changed = true;
        }
        // False keeps the walk going; stopping at the first change would leave later flags out of
        // date.
        return false;
    });
    return Changed;
}

std::unique_ptr<TMenuView> TMenuView::NewSubView(const TRect& Bounds, TMenu* AMenu, TMenuView* AParentMenu) {
    return std::make_unique<TMenuBox>(Bounds, AMenu, AParentMenu);
}

int TMenuView::IndexOf(const TMenuItem* Item) const {
    if (!Menu || !Item) return -1;
    for (size_t I = 0; I < Menu->Items.size(); ++I)
        if (&Menu->Items[I] == Item) return static_cast<int>(I);
    return -1;
}

void TMenuView::MoveCurrent(int Direction, bool Wrap) {
    if (!Menu || Menu->Items.empty()) return;
    int N = static_cast<int>(Menu->Items.size());
    int I = IndexOf(Current);
    // Starts just outside the list, so the first step lands on item 0 going forward and on the
    // last item going back.
    if (I < 0) I = Direction > 0 ? -1 : N;
    // At most N steps, so a menu with nothing to select ends the search and keeps Current.
    for (int Tried = 0; Tried < N; ++Tried) {
        I += Direction;
        if (I < 0 || I >= N) {
            if (!Wrap) return;
            // With three items, 3 wraps to 0 and -1 wraps to 2.
            I = (I + N) % N;
        }
        // Items a squeezed menu cannot show are passed over.
        if (Selectable(Menu->Items[I]) && !GetItemRect(&Menu->Items[I]).Empty()) {
            Current = &Menu->Items[I];
            DrawView();
            return;
        }
    }
}

bool TMenuView::InParentChain(TPoint Global) const {
    for (TMenuView* V = ParentMenu; V; V = V->ParentMenu)
        if (V->MouseInView(Global)) return true;
    return false;
}

TMenuView* TMenuView::TopMenu() {
    TMenuView* V = this;
    while (V->ParentMenu) V = V->ParentMenu;
    return V;
}

uint16_t TMenuView::OpenSubMenu() {
    if (!Owner || !Current || !Current->IsSubMenu() || !Current->SubMenu || Current->Disabled) return 0;
    TRect R = GetItemRect(Current);
    // GetItemRect is relative to this view, but the box is placed in the owner's coordinates.
    R.Move(Origin.X, Origin.Y);
    // Below a bar the box opens one column left of the item, on the next row. Beside a box it
    // overlaps the right edge by three columns: a parent at column 0 with width 20 puts it at
    // column 17.
    TPoint Where = IsBar() ? TPoint{std::max(0, R.A.X - 1), R.B.Y} : TPoint{Origin.X + Size.X - 3, R.A.Y};
    TRect Area = Owner->GetExtent();
    // Passes the wanted corner and the owner's far corner; the box works out its real size and
    // place from them.
    auto [Cmd, Box] = Owner->ExecView(NewSubView(TRect(Where, Area.B), Current->SubMenu.get(), this));
    // Esc and the other ways out without a choice all return 0, so this flag is what tells them
    // apart for the bar.
    LastChildEscaped = Box && Box->LeftByEscape;
    return Cmd;
}

uint16_t TMenuView::Execute() {
    // The pending values are taken out as they are read, so they act on this run only and not on a
    // later one.
    std::optional<TEvent> Start = std::exchange(PendingStart, std::nullopt);
    bool AutoSelect = std::exchange(PendingOpen, false);
    LeftByEscape = false;
    UpdateMenu();
    // Current is already set when a key named the item to open; otherwise the item remembered from
    // the last run is used.
    if (!Current && Menu) Current = Menu->DefaultItem();
    DrawView();

    uint16_t Result = 0;
    bool OpenNow = AutoSelect && Current && Current->IsSubMenu();
    bool Done = false;
    while (!Done && Menu) {
        Step Act = Step::None;
        if (OpenNow) {
            OpenNow = false;
            Act = Step::Open;
        } else {
            TEvent E;
            // The mouse press that started the menu is replayed as its first event, so it also
            // highlights or opens the item under it.
            if (Start) {
                E = *Start;
                Start.reset();
            } else {
                GetEvent(E);
            }
            Act = React(E, AutoSelect, Result);
        }
        switch (Act) {
            case Step::Open:
                if (Current && Current->IsSubMenu()) {
                    // Once a box has been opened from a bar, moving to a neighbouring item opens
                    // that one's box at once.
                    if (IsBar()) AutoSelect = true;
                    uint16_t Cmd = OpenSubMenu();
                    // 0 means that the box closed without a choice. The loop then goes on and
                    // reads any event the box has put back.
                    if (Cmd != 0) {
                        Result = Cmd;
                        Done = true;
                    } else if (LastChildEscaped && IsBar()) {
                        // Esc closes the box but not the bar, and the arrows then move along the
                        // bar without opening anything.
                        AutoSelect = false;
                    }
                } else if (Current && Current->Command != 0 && !Current->Disabled && CommandEnabled(Current->Command)) {
                    Result = Current->Command;
                    Done = true;
                }
                break;
            case Step::Choose:
                Done = true;
                break;
            case Step::Leave:
                Done = true;
                break;
            case Step::None:
                break;
        }
    }
    // Must come before Current is cleared, so that the next run starts on the same item.
    if (Current && Menu) Menu->Default = IndexOf(Current);
    Current = nullptr;
    DrawView();
    return Result;
}

// AutoSelect and Result belong to Execute and are changed in place. Result is set only together
// with Step::Choose.
TMenuView::Step TMenuView::React(TEvent& E, bool& AutoSelect, uint16_t& Result) {
    // A disabled item gives Step::None, so choosing it leaves the menu open.
    auto Choose = [&](TMenuItem* It) {
        if (!It) return Step::None;
        if (It->IsSubMenu()) return Step::Open;
        if (It->Command != 0 && !It->Disabled && CommandEnabled(It->Command)) {
            Result = It->Command;
            return Step::Choose;
        }
        return Step::None;
    };
    // True only when the highlight moved. A null item, such as a separator or the frame under the
    // mouse, leaves it where it was.
    auto Track = [&](TMenuItem* It) {
        if (It && It != Current) {
            Current = It;
            DrawView();
            return true;
        }
        return false;
    };

    if (E.What & (evMouseDown | evMouseUp | evMouseMove)) {
        // Moves count only while a button is held, so passing the mouse over a menu changes
        // nothing.
        bool Pressed = E.What == evMouseDown || (E.What == evMouseMove && E.Mouse.Buttons != 0);
        if (E.What == evMouseMove && !Pressed) return Step::None;
        if (MouseInView(E.Mouse.Where)) {
            TMenuItem* It = ItemAt(MakeLocal(E.Mouse.Where));
            bool Moved = Track(It);
            // Letting go on an item chooses it; letting go on a separator or the frame keeps the
            // menu open.
            if (E.What == evMouseUp) return It && It == Current ? Choose(It) : Step::None;
            if (IsBar()) {
                if (E.What == evMouseDown) AutoSelect = true;
                // Asks for a new item or a new press, because otherwise a small drag inside one
                // item would open its box again and again.
                if (It && It->IsSubMenu() && AutoSelect && (Moved || E.What == evMouseDown)) return Step::Open;
            }
            return Step::None;
        }
        if (InParentChain(E.Mouse.Where)) {
            // Hand the mouse back to the parent when it points at another of its items.
            TMenuView* Parent = ParentMenu;
            while (Parent && !Parent->MouseInView(E.Mouse.Where)) Parent = Parent->ParentMenu;
            TMenuItem* Under = Parent ? Parent->ItemAt(Parent->MakeLocal(E.Mouse.Where)) : nullptr;
            // Leaves on a press, on another item, or when the mouse is over a menu further out. A
            // release on the item that opened this box does none of these, so a simple click on a
            // bar item leaves its box open.
            if (E.What == evMouseDown || (Under && Under != Parent->Current) || Parent != ParentMenu) {
                // Put back for the parent, whose loop reads it after this box has closed; with
                // several boxes open they close one after another in this way.
                PutEvent(E);
                return Step::Leave;
            }
            return Step::None;
        }
        // Dragging outside the menus is ignored, so the user can come back before letting go.
        if (E.What == evMouseMove) return Step::None;
        // A press or release anywhere else closes the whole menu.
        if (ParentMenu) PutEvent(E);
        return Step::Leave;
    }

    if (E.What == evKeyDown) {
        // Only the switch uses the translated key; the letter and hot key tests below look at the
        // original one.
        uint16_t Key = CtrlToArrow(E.KeyDown.KeyCode);
        switch (Key) {
            case kbUp:
                if (!IsBar()) MoveCurrent(-1, true);
                return Step::None;
            case kbDown:
                if (IsBar()) return Step::Open;
                MoveCurrent(+1, true);
                return Step::None;
            case kbLeft:
            case kbRight:
                if (IsBar()) {
                    MoveCurrent(Key == kbLeft ? -1 : +1, true);
                    return AutoSelect ? Step::Open : Step::None;
                }
                // In a box that hangs from a bar, Left and Right belong to the bar. It reads the
                // key again, moves to the neighbour and opens it if AutoSelect is still set.
                if (ParentMenu && ParentMenu->IsBar()) {
                    PutEvent(E);
                    return Step::Leave;
                }
                if (Key == kbLeft && ParentMenu) return Step::Leave;
                if (Key == kbRight && Current && Current->IsSubMenu()) return Step::Open;
                return Step::None;
            case kbHome:
            case kbEnd:
                // With no current item MoveCurrent starts outside the list, so Home finds the
                // first item that can be shown and End the last.
                Current = nullptr;
                MoveCurrent(Key == kbHome ? +1 : -1, false);
                return Step::None;
            case kbEnter:
                // Only what the user sees highlighted (a squeezed menu may hide it).
                return Current && !GetItemRect(Current).Empty() ? Choose(Current) : Step::None;
            case kbEsc:
                LeftByEscape = true;
                return Step::Leave;
            case kbF10:
                // Each nested box puts F10 back, so its parent closes as well, until the outermost
                // menu takes the key.
                if (ParentMenu) PutEvent(E);
                return Step::Leave;
            default:
                break;
        }
        uint8_t Ch = E.KeyDown.CharCode();
        char Alt = GetAltChar(E.KeyDown.KeyCode);
        TMenuItem* It = nullptr;
        // A plain character is looked up in this menu. Alt with a letter means the outermost menu,
        // so a nested box leaves it to the test further down.
        if (Ch >= ' ')
            It = FindItem(static_cast<char>(Ch));
        else if (Alt && !ParentMenu)
            It = FindItem(Alt);
        if (It) {
            Track(It);
            if (IsBar() && It->IsSubMenu()) AutoSelect = true;
            return Choose(It);
        }
        // Closes this box only if the outermost menu has an item for the letter; other Alt keys
        // may still be hot keys.
        if (Alt && ParentMenu && TopMenu()->FindItem(Alt)) {
            PutEvent(E);
            return Step::Leave;
        }
        // Searches the whole tree from the top, so a command's key works whichever box is open.
        if (TMenuItem* P = TopMenu()->HotKey(E.KeyDown.KeyCode)) {
            Result = P->Command;
            return Step::Choose;
        }
        return Step::None;
    }

    if (E.What == evCommand) {
        // cmMenu closes the menu; any other command (a status line key) closes it too
        // and goes on to be carried out.
        if (ParentMenu || E.Message.Command != cmMenu) PutEvent(E);
        return Step::Leave;
    }
    return Step::None;
}

void TMenuView::HandleEvent(TEvent& Event) {
    TView::HandleEvent(Event);
    if (!Menu) return;
    // Execute takes no arguments, so the first event, the item and the wish to open it are left in
    // members before the modal run begins.
    auto Run = [&](const TEvent* Start, TMenuItem* Item, bool Open) {
        if (Start) PendingStart = *Start;
        Current = Item;
        PendingOpen = Open;
        ClearEvent(Event);
        if (!Owner) return;
        uint16_t Cmd = Owner->ExecSubView(*this);
        // Queued only after the menu has closed, so the command takes the normal way through the
        // views. It is tested again because the command set may have changed during the run.
        if (Cmd != 0 && CommandEnabled(Cmd)) PutEvent(TEvent::Command(Cmd));
    };
    switch (Event.What) {
        case evMouseDown:
            if (IsBar() && MouseInView(Event.Mouse.Where)) {
                // A copy is needed because Run clears Event before the menu reads its first event.
                TEvent Start = Event;
                Run(&Start, nullptr, false);
            }
            break;
        case evKeyDown:
            if (TMenuItem* It = FindItem(GetAltChar(Event.KeyDown.KeyCode)); It && IsBar()) {
                Run(nullptr, It, true);
            } else if (TMenuItem* Sub = IsBar() ? FindSubMenuKey(Event.KeyDown.KeyCode) : nullptr) {
                Run(nullptr, Sub, true);
            } else if (TMenuItem* P = HotKey(Event.KeyDown.KeyCode)) {
                // A hot key sends its command at once, without opening the menu.
                uint16_t Cmd = P->Command;
                ClearEvent(Event);
                PutEvent(TEvent::Command(Cmd));
            } else if (Event.KeyDown.KeyCode == kbF10 && IsBar()) {
                Run(nullptr, nullptr, false);
            }
            break;
        case evCommand:
            if (Event.Message.Command == cmMenu && IsBar()) Run(nullptr, nullptr, false);
            break;
        case evBroadcast:
            if (Event.Message.Command == cmCommandSetChanged && UpdateMenu()) DrawView();
            break;
        default:
            break;
    }
}

// ---- TMenuBar ----

const TStreamRec TMenuBar::RMenuBar = MakeStreamRec<TMenuBar>(StreamType::MenuBar, "TMenuBar");

TMenuBar::TMenuBar(const TRect& Bounds, std::unique_ptr<TMenu> AMenu) : TMenuView(Bounds, std::move(AMenu)) {
    GrowMode = gfGrowHiX;
    // The bar sees keys before the focused view does, so its hot keys work from anywhere in the
    // owner.
    Options |= ofPreProcess;
}

TMenuBar::TMenuBar(TStream& S) : TMenuView(S) {}

// Items are laid side by side from column 1, each with a blank on both sides. "~F~ile" followed by
// "~E~dit" gives columns 1 to 6 and 7 to 12, since CStrLen leaves out the tildes. An item that
// does not fit completely gets an empty rectangle.
TRect TMenuBar::GetItemRect(const TMenuItem* Item) const {
    int X = 1;
    if (Menu)
        for (const TMenuItem& It : Menu->Items) {
            if (It.IsSeparator()) continue;
            int W = CStrLen(It.Name) + 2;
            if (&It == Item) return X + W <= Size.X ? TRect(X, 0, X + W, 1) : TRect();
            X += W;
        }
    return TRect();
}

void TMenuBar::Draw() {
    TDrawBuffer B;
    uint16_t Normal = GetColor(0x0301);
    B.MoveChar(0, ' ', static_cast<uint8_t>(Normal), Size.X);
    if (Menu)
        for (const TMenuItem& It : Menu->Items) {
            TRect R = GetItemRect(&It);
            if (R.Empty()) continue;
            uint16_t C = ColorFor(It, &It == Current);
            B.MoveChar(R.A.X, ' ', static_cast<uint8_t>(C), R.Width());
            B.MoveCStr(R.A.X + 1, It.Name, C);
        }
    WriteLine(0, 0, Size.X, 1, B);
}

// ---- TMenuBox ----

const TStreamRec TMenuBox::RMenuBox = MakeStreamRec<TMenuBox>(StreamType::MenuBox, "TMenuBox");

// "~O~pen" with the Param "F3" needs 4 + 6 + 2 + 2 = 14 columns; the least width is 10. The height
// is one row for each item, separators included, and two for the frame.
TPoint TMenuBox::BoxSize(const TMenu& Menu) {
    int W = 10;
    for (const TMenuItem& It : Menu.Items) {
        if (It.IsSeparator()) continue;
        int L = CStrLen(It.Name) + 6;
        if (It.IsSubMenu())
            L += 2;
        else if (!It.Param.empty())
            L += static_cast<int>(It.Param.size()) + 2;
        W = std::max(W, L);
    }
    return {W, static_cast<int>(Menu.Items.size()) + 2};
}

// In an area 80 columns wide, a box of 14 wanted at column 70 moves left to 66. The lower limit is
// applied last, so a box too large for the area keeps its top left corner in view.
TRect TMenuBox::PlaceBox(const TMenu& Menu, TPoint Where, const TRect& Area) {
    TPoint S = BoxSize(Menu);
    int X = Where.X, Y = Where.Y;
    if (X + S.X > Area.B.X) X = Area.B.X - S.X;
    if (Y + S.Y > Area.B.Y) Y = Area.B.Y - S.Y;
    X = std::max(X, Area.A.X);
    Y = std::max(Y, Area.A.Y);
    return TRect(X, Y, X + S.X, Y + S.Y);
}

// Bounds is not the final size: its first corner is where the box should go and the whole is the
// area it should stay in.
TMenuBox::TMenuBox(const TRect& Bounds, TMenu* AMenu, TMenuView* AParentMenu)
    : TMenuView(AMenu ? PlaceBox(*AMenu, Bounds.A, Bounds) : Bounds, AMenu, AParentMenu) {
    State |= sfShadow;
    Options |= ofPreProcess;
}

TMenuBox::TMenuBox(const TRect& Bounds, std::unique_ptr<TMenu> AMenu)
    : TMenuView(AMenu ? PlaceBox(*AMenu, Bounds.A, Bounds) : Bounds, std::move(AMenu)) {
    State |= sfShadow;
    Options |= ofPreProcess;
}

TMenuBox::TMenuBox(TStream& S) : TMenuView(S) {}

TRect TMenuBox::GetItemRect(const TMenuItem* Item) const {
    int I = IndexOf(Item);
    // Row 0 and the last row belong to the frame. A box five rows high therefore shows items 0 to
    // 2, and item 3 gets an empty rectangle.
    if (I < 0 || I + 2 > Size.Y - 1) return TRect();  // below the last row the box shows
    return TRect(2, I + 1, Size.X - 2, I + 2);
}

void TMenuBox::Draw() {
    TDrawBuffer B;
    uint16_t Normal = GetColor(0x0301);
    uint8_t Frame = static_cast<uint8_t>(Normal);
    // The frame runs in column 1 and in the last but one, with a blank column outside it on either
    // side.
    auto FrameLine = [&](uint8_t Left, uint8_t Fill, uint8_t Right) {
        B.MoveChar(0, ' ', Frame, Size.X);
        B.MoveChar(1, Left, Frame, 1);
        B.MoveChar(2, Fill, Frame, std::max(0, Size.X - 4));
        B.MoveChar(Size.X - 2, Right, Frame, 1);
    };
    int Y = 0;
    FrameLine(0xDA, 0xC4, 0xBF);
    WriteLine(0, Y++, Size.X, 1, B);
    if (Menu)
        for (const TMenuItem& It : Menu->Items) {
            // Keeps the last row free for the lower frame. The limit must agree with GetItemRect,
            // or an item could be drawn that cannot be picked.
            if (Y >= Size.Y - 1) break;
            if (It.IsSeparator()) {
                FrameLine(0xC3, 0xC4, 0xB4);
            } else {
                FrameLine(0xB3, ' ', 0xB3);
                uint16_t C = ColorFor(It, &It == Current);
                B.MoveChar(2, ' ', static_cast<uint8_t>(C), Size.X - 4);
                B.MoveCStr(3, It.Name, C);
                // The right-hand text ends one blank before the frame: in a box 14 wide, "F3"
                // takes columns 9 and 10. BoxSize reserves this room, so both must change
                // together.
                if (It.IsSubMenu())
                    B.MoveChar(Size.X - 4, 0x10, static_cast<uint8_t>(C), 1);
                else if (!It.Param.empty())
                    B.MoveStr(Size.X - 3 - static_cast<int>(It.Param.size()), It.Param, static_cast<uint8_t>(C));
            }
            WriteLine(0, Y++, Size.X, 1, B);
        }
    FrameLine(0xC0, 0xC4, 0xD9);
    WriteLine(0, Size.Y - 1, Size.X, 1, B);
}

// Must run before a stream loads a stored menu bar or box.
void RegisterMenus() {
    RegisterType(TMenuBar::RMenuBar);
    RegisterType(TMenuBox::RMenuBox);
}
