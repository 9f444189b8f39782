// Feeds arbitrary bytes to the loaders of menu bars, menu boxes, status lines and
// outlines: whatever loads must draw, answer keys and store again without a crash.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/menus/menus.h"
#include "platform/menus/status_line.h"
#include "platform/views/group.h"
#include "platform/views/outline.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    // The static initialiser runs on the first input alone; the types stay registered for all
    // later inputs in the process.
    static const bool Registered = [] {
        RegisterMenus();
        RegisterStatusLine();
        RegisterOutline();
        return true;
    }();
    (void)Registered;

    TMemoryStream S(std::span<const uint8_t>(Data, Size));
    auto Object = S.Get();
    auto* View = dynamic_cast<TView*>(Object.get());
    if (!View) return 0;
    // Ownership is given up only after the cast has succeeded. An object that is no view is still
    // held by Object and freed on the early return; a view passes to Root below, and View stays a
    // plain pointer to it.
    Object.release();

    TScreenBuffer Screen(80, 25);
    TGroup Root(TRect(0, 0, 80, 25));
    Root.SetScreen(&Screen);
    Root.Insert(std::unique_ptr<TView>(View));
    View->Awaken();
    Root.Redraw();

    if (auto* Menu = dynamic_cast<TMenuView*>(View)) {
        (void)Menu->HotKey(kbAltX);
        (void)Menu->FindItem('a');
        (void)Menu->ItemAt({3, 0});
        Menu->UpdateMenu();
    }
    if (auto* Line = dynamic_cast<TStatusLine*>(View)) {
        Line->Update();
        TEvent E = TEvent::Key(kbF10);
        Line->HandleEvent(E);
    }
    if (auto* Tree = dynamic_cast<TOutline*>(View)) {
        // The keys act on one tree in turn, so each meets the focus and the expansion the earlier
        // ones left.
        for (uint16_t K :
             {uint16_t(kbDown), uint16_t(kbCtrlPgDn), uint16_t(kbEnd), uint16_t('*'), uint16_t('-'), uint16_t(kbUp)}) {
            TEvent E = TEvent::Key(K);
            Tree->HandleEvent(E);
        }
        (void)Tree->GraphWidth(Tree->Foc);
    }
    // Drawn a second time because the keys and updates above may have changed what the view shows.
    Root.Redraw();
    TMemoryStream Copy;
    Copy.Put(View);
    return 0;
}
