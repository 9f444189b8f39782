// Stored views that a reader throws away while their group is loading (an object of the
// wrong kind, or one whose reading failed) take the links they read with them: the
// group must not resolve a link into a view that no longer exists.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "platform/core/collections.h"
#include "platform/core/resource_file.h"
#include "platform/core/stream_types.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/list_box.h"
#include "platform/views/group.h"

namespace {

// A view that reads a link to a peer and lives in storage of its own that outlasts it,
// so the test can look at its link field after its end: the destructor clears it, and
// nothing may write there again. Only one exists at a time.
class TLinkHolder : public TView {
public:
    static const TStreamRec RLinkHolder;
    static constexpr uint16_t Type = 201;

    explicit TLinkHolder(TStream& S) : TView(S) {
        GetPeerViewPtr(S, Link);
        (void)S.ReadWord();  // a field after the link: a stream cut here fails in this view
    }
    ~TLinkHolder() override { Link = nullptr; }
    const TStreamRec* StreamRec() const override { return &RLinkHolder; }

    static void* operator new(std::size_t Size) {
        if (Size > sizeof(Storage) || InUse) throw std::bad_alloc();
        InUse = true;
        return Storage;
    }
    static void operator delete(void*) noexcept { InUse = false; }

    // The link field as the holder's storage holds it now (none: never loaded).
    static TView* LinkInStorage() {
        if (LinkOffset == 0) return nullptr;
        TView* P;
        std::memcpy(&P, Storage + LinkOffset, sizeof P);
        return P;
    }
    static void Forget() {
        std::memset(Storage, 0, sizeof Storage);
        LinkOffset = 0;
    }

    TView* Link = nullptr;

private:
    friend class DiscardedLinks;
    alignas(std::max_align_t) static inline unsigned char Storage[1024];
    static inline bool InUse = false;
    static inline std::size_t LinkOffset = 0;
};
const TStreamRec TLinkHolder::RLinkHolder = MakeStreamRec<TLinkHolder>(TLinkHolder::Type, "TLinkHolder");

class DiscardedLinks : public testing::Test {
protected:
    static void SetUpTestSuite() {
        RegisterObjects();
        RegisterViews();
        RegisterDialogs();
        RegisterType(TLinkHolder::RLinkHolder);
    }
    void SetUp() override {
        TLinkHolder::Forget();
        // Where the link lies in a holder, found once from a holder in that storage.
        TMemoryStream Fields;
        TView(TRect(0, 0, 1, 1)).Store(Fields);
        Fields.WriteWord(0);
        Fields.WriteWord(0);
        Fields.Seek(0);
        auto H = std::make_unique<TLinkHolder>(Fields);
        TLinkHolder::LinkOffset = std::size_t(reinterpret_cast<unsigned char*>(&H->Link) - TLinkHolder::Storage);
    }

    // A holder as a stream has it: its view fields, a link to the group's first view.
    static void PutHolder(TStream& S, bool CutShort) {
        S.WriteWord(TLinkHolder::Type);
        TView(TRect(0, 0, 5, 1)).Store(S);
        S.WriteWord(1);
        if (!CutShort) S.WriteWord(0);
    }

    // A group of a view and a list box; Items writes what stands where the box's
    // collection belongs.
    template <class F>
    static std::vector<uint8_t> GroupWithBox(F&& Items) {
        TMemoryStream S;
        S.WriteWord(StreamType::Group);
        TView(TRect(0, 0, 40, 10)).Store(S);
        S.WriteWord(2);
        TView Target(TRect(0, 0, 10, 1));
        S.Put(&Target);
        S.WriteWord(StreamType::ListBox);
        TListBox(TRect(0, 2, 20, 8), 1, nullptr).TListViewer::Store(S);
        Items(S);
        S.WriteWord(0);  // no current view
        return S.Bytes();
    }
};

TEST_F(DiscardedLinks, ViewWhereAListBoxWantsItsTextsIsDamageAndLeavesNoLink) {
    const auto Bytes = GroupWithBox([](TStream& S) { PutHolder(S, false); });
    TMemoryStream S(Bytes);
    auto Loaded = S.Get();
    EXPECT_EQ(S.Status, stError);
    EXPECT_EQ(TLinkHolder::LinkInStorage(), nullptr);
}

TEST_F(DiscardedLinks, ItemWhoseReadingFailedLeavesNoLink) {
    const auto Bytes = GroupWithBox([](TStream& S) {
        S.WriteWord(StreamType::Collection);
        S.WriteInt16(1);
        S.WriteInt16(1);
        S.WriteInt16(0);
        PutHolder(S, true);
    });
    // The stream ends inside the holder: the collection lets it go.
    TMemoryStream S(std::span<const uint8_t>(Bytes.data(), Bytes.size() - 2));
    auto Loaded = S.Get();
    EXPECT_EQ(S.Status, stReadError);
    EXPECT_EQ(TLinkHolder::LinkInStorage(), nullptr);
}

TEST_F(DiscardedLinks, ThroughTheResourceFile) {
    const auto Group = GroupWithBox([](TStream& S) { PutHolder(S, false); });
    // Header, the group's bytes, then the index of one resource.
    TMemoryStream File;
    File.Write("BTVR", 4);
    File.WriteWord(1);
    File.WriteWord(0);
    const int32_t IndexPos = TResourceFile::HeaderSize + int32_t(Group.size());
    File.WriteLong(IndexPos);
    File.WriteLong(2 + 1 + 5 + 8);
    File.Write(Group.data(), Group.size());
    File.WriteWord(1);
    File.WriteStr("Boxes");
    File.WriteLong(TResourceFile::HeaderSize);
    File.WriteLong(int32_t(Group.size()));

    TResourceFile R(std::make_unique<TMemoryStream>(File.Bytes()));
    ASSERT_EQ(R.Count(), 1);
    EXPECT_EQ(R.Get("Boxes"), nullptr);
    EXPECT_EQ(R.Stream().Status, stError);
    EXPECT_EQ(TLinkHolder::LinkInStorage(), nullptr);
}

// A sound group still links its views after loading.
TEST_F(DiscardedLinks, LinksOfViewsThatStayAreResolved) {
    TMemoryStream S;
    S.WriteWord(StreamType::Group);
    TView(TRect(0, 0, 40, 10)).Store(S);
    S.WriteWord(2);
    TView Target(TRect(0, 0, 10, 1));
    S.Put(&Target);
    PutHolder(S, false);
    S.WriteWord(0);
    S.Seek(0);
    auto G = S.GetAs<TGroup>();
    ASSERT_EQ(S.Status, stOk);
    ASSERT_TRUE(G);
    auto* H = dynamic_cast<TLinkHolder*>(G->At(1));
    ASSERT_NE(H, nullptr);
    EXPECT_EQ(H->Link, G->At(0));
}

}  // namespace
