// Hooks shared by the view and group code of this library alone.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class TView;

namespace ViewInternals {

// A link to a peer view read from a stream, resolved once its group is loaded. Fix
// writes into Holder, the view that read the link: when Holder is destroyed before
// that (a reader threw away an object of the wrong kind), its links are withdrawn.
struct TPeerFixup {
    const TView* Holder;
    uint16_t Index;  // 1 + insertion index in the group
    std::function<void(TView*)> Fix;
};

// Views destroyed while an event is being handled are deleted when it has been.
void EnterDispatch();
void LeaveDispatch();
struct TDispatchScope {
    TDispatchScope() { EnterDispatch(); }
    ~TDispatchScope() { LeaveDispatch(); }
    TDispatchScope(const TDispatchScope&) = delete;
    TDispatchScope& operator=(const TDispatchScope&) = delete;
};

void PushFixups(std::vector<TPeerFixup>* Fixups);
void PopFixups();

}  // namespace ViewInternals
