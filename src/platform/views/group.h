// TGroup: a view made of subviews, which it owns and keeps in Z-order.
//
//  - Z-order runs front to back: First() is the front view, each view's Next the one
//    behind it. Insert puts a view in front; insertion order is back to front, and it is
//    the order of Tab (SelectNext(false) goes to the next view inserted after Current,
//    wrapping from the newest to the oldest), of data records and of streams.
//  - Current is the selected subview; the chain of Current views from the application
//    down is the focused chain that gets keys and commands.
//  - Events: keys and commands go to ofPreProcess views, then Current, then ofPostProcess
//    views; mouse events to the front view under the mouse; broadcasts and evIdle to
//    every view front to back until one clears the event.
//  - Drawing: a group with ofBuffered keeps a copy of its cells (its cached drawing), so
//    redrawing it after something moved costs a copy; FreeBuffers (DoneMemory) drops
//    the copies. A root group writes to the screen given with SetScreen.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/downcast_owned.h"
#include "platform/views/view.h"

// The end of a modal run of a view handed over to a group: the command that ended it,
// and the view, given back.
template <class T>
struct TExecResult {
    uint16_t Command = cmCancel;
    std::unique_ptr<T> View;
};

class TGroup : public TView {
public:
    explicit TGroup(const TRect& Bounds);
    explicit TGroup(TStream& S);
    ~TGroup() override;

    TView* Current = nullptr;
    TPhase Phase = phFocused;
    uint16_t EndState = 0;

    TView* Insert(std::unique_ptr<TView> P);
    void InsertBefore(std::unique_ptr<TView> P, TView* Target);
    // Takes P out of the group (uncovering what was under it) and gives it back.
    std::unique_ptr<TView> Remove(TView* P);
    // Typed insertion: returns the view, still owned by the group.
    template <class T>
    T* Insert(std::unique_ptr<T> P) {
        T* Raw = P.get();
        Insert(std::unique_ptr<TView>(std::move(P)));
        return Raw;
    }

    TView* First() const { return Subviews.empty() ? nullptr : Subviews.front().get(); }
    TView* Last() const { return Subviews.empty() ? nullptr : Subviews.back().get(); }
    size_t Count() const { return Subviews.size(); }
    // Insertion order: 0 is the oldest (backmost) view. -1 when P is not a subview.
    int IndexOf(const TView* P) const;
    TView* At(int InsertionIndex) const;

    // Front to back. ForEach tolerates views being destroyed by F.
    template <class F>
    TView* FirstThat(F&& Test) const {
        for (const auto& P : Subviews)
            if (Test(P.get())) return P.get();
        return nullptr;
    }
    void ForEach(const std::function<void(TView*)>& F);
    TView* FirstMatch(uint16_t AState, uint16_t AOptions) const;

    void SetCurrent(TView* P, TSelectMode Mode);
    void ResetCurrent();
    void SelectNext(bool Forwards);
    bool FocusNext(bool Forwards);
    TView* FindNext(bool Forwards) const;

    void Draw() override;
    void Redraw();
    void HandleEvent(TEvent& Event) override;
    void SetState(uint16_t AState, bool Enable) override;
    void ChangeBounds(const TRect& Bounds) override;
    bool Valid(uint16_t Command) override;
    uint16_t Execute() override;
    void EndModal(uint16_t Command) override;
    virtual void EventError(TEvent& Event);
    // Runs P, one of this group's own subviews, modally; returns the command that ended
    // it (cmCancel for a view that is not a subview).
    uint16_t ExecSubView(TView& P);
    // Takes P, inserts it, runs it modally and takes it out again: the command that ended
    // it comes back with the view. A view destroyed while it ran comes back as none; a
    // view that already has an owner is not run (cmCancel, the view as it was given).
    template <class T>
    TExecResult<T> ExecView(std::unique_ptr<T> P) {
        TExecResult<TView> R = ExecOwnedView(std::move(P));
        return {R.Command, DowncastOwned<T>(std::move(R.View))};
    }
    size_t DataSize() override;
    void GetData(void* Rec) override;
    void SetData(const void* Rec) override;
    uint16_t GetHelpCtx() override;
    void Awaken() override;

    const TStreamRec* StreamRec() const override { return &RGroup; }
    void Store(TStream& S) const override;
    static const TStreamRec RGroup;
    // Links to own subviews in streams (0 for none, else 1 + insertion index).
    void PutSubViewPtr(TStream& S, const TView* P) const;
    template <class T>
    void GetSubViewPtr(TStream& S, T*& P) const {
        int I = S.ReadWord();
        P = I == 0 ? nullptr : dynamic_cast<T*>(At(I - 1));
    }

    // Batches redraws: while locked, subviews draw into the buffer only.
    void Lock();
    void Unlock();
    // Drops the cached drawings of this group and all groups inside it.
    void FreeBuffers();
    bool HasBuffer() const { return !Buffer.empty(); }

    // Sends the screen to the terminal at once; the program overrides it. Called when a
    // view appears, so that a box shown before long work is seen.
    virtual void UpdateScreen() {}

    // A root group (no owner) writes here.
    void SetScreen(TScreenBuffer* Screen) { OutputScreen = Screen; }
    TScreenBuffer* Screen() const { return OutputScreen; }

    // Redraws the subviews behind Start (all when Start is none) inside R only.
    void DrawSubViewsIn(TRect R, TView* Start);

    // Called by a subview's WriteCells with coordinates in this group.
    void WriteFromChild(const TView* Child, int X, int Y, const TCell* Cells, int Count);
    // Where in this group a subview's writes may land: the whole extent here.
    virtual TRect ChildClip(const TView& Child) const;

protected:
    std::vector<std::unique_ptr<TView>> Subviews;  // front to back

private:
    // What a modal run changes in the group and the view, to be put back after it.
    struct TModalSave {
        uint16_t Options;
        TView* Current;
        TCommandSet Commands;
    };
    TModalSave EnterModal(TView& P);
    void RestoreCurrent(const TModalSave& Saved);
    void LeaveModal(TView& P, const TModalSave& Saved);
    TExecResult<TView> ExecOwnedView(std::unique_ptr<TView> P);

    void InsertView(std::unique_ptr<TView> P, TView* Target);
    std::unique_ptr<TView> RemoveView(TView* P);
    void RelinkNext();
    void PutOut(int X, int Y, const TCell* Cells, int Count);
    void FocusView(TView* P, bool Enable);

    std::vector<TCell> Buffer;
    int LockFlag = 0;
    TRect Clip;  // while Clipping: the part being redrawn
    bool Clipping = false;
    TScreenBuffer* OutputScreen = nullptr;
    friend class TView;
};
