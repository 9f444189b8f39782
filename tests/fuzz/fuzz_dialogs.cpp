// Feeds arbitrary bytes to the loader of stored dialogs and controls, then shows what
// it made, drives it with keys, moves its data record in and out and stores it again:
// none of it may crash or touch memory outside the objects.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/core/collections.h"
#include "platform/dialogs/dialog.h"
#include "platform/views/group.h"
#include "platform/views/list_viewer.h"

namespace {

// A root over a small screen; it has no event source, so nothing here may wait for one
// (no mouse events, no keys that open a modal list).
class TRoot : public TGroup {
public:
    TRoot() : TGroup(TRect(0, 0, 80, 25)), Screen(80, 25) {
        SetScreen(&Screen);
        State |= sfActive | sfSelected | sfFocused;
    }
    TScreenBuffer Screen;
};

constexpr uint16_t Keys[] = {kbTab,  kbShiftTab, kbEnter, kbEsc,          kbSpace, kbLeft, kbRight,
                             kbUp,   kbHome,     kbEnd,   kbBack,         kbDel,   kbIns,  kbCtrlY,
                             kbAltA, kbAltO,     kbAltC,  0x1E61 /* a */, 0x0082};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    static const bool Registered = [] {
        RegisterObjects();
        RegisterViews();
        RegisterDialogs();
        return true;
    }();
    (void)Registered;

    TMemoryStream S(std::span<const uint8_t>(Data, Size));
    auto Object = S.GetAs<TView>();
    if (!Object) return 0;
    // Views far larger than any screen are refused by a careful reader anyway; keep the
    // drawing work bounded.
    if (Object->Size.X > 200 || Object->Size.Y > 100) return 0;
    // A list viewer draws every one of its columns, however many a stream claims: a
    // cost, not a fault, so such inputs are left out to keep the search fast.
    bool ManyColumns = false;
    auto CountColumns = [&](TView* P) {
        if (auto* L = dynamic_cast<TListViewer*>(P)) ManyColumns = ManyColumns || L->NumCols > 64;
    };
    CountColumns(Object.get());
    if (auto* G = dynamic_cast<TGroup*>(Object.get())) G->ForEach(CountColumns);
    if (ManyColumns) return 0;

    TRoot Root;
    TView* V = Root.Insert(std::move(Object));
    V->Select();
    if (auto* G = dynamic_cast<TGroup*>(V)) G->SelectNext(false);
    for (uint16_t K : Keys) {
        TEvent E = TEvent::Key(K);
        Root.HandleEvent(E);
    }
    const size_t N = V->DataSize();
    if (N <= 1 << 16) {
        std::vector<uint8_t> Rec(N, 0x5A);
        V->GetData(Rec.data());
        V->SetData(Rec.data());
    }
    TMemoryStream Out;
    Out.Put(V);
    TView::FlushDestroyed();
    return 0;
}
