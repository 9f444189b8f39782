/*
 * Carries a companion from its bytes on disk to real names that a walk can take. The constructor
 * reads the bytes, Judge walks the log once and settles whether they belong to it, and Places then
 * gives each later walk its own start at the first place. Read holds the verdict that all three
 * share, and only Sound lets the body be used. Bytes are dropped on a refusal, so Body must be
 * called only while Read is Sound.
 */
#include "cli/walked_companion.h"

#include "catalog/content_hash.h"
#include "catalog/log_with_names.h"
#include "host/dos_file.h"

namespace {

// Counts the entries and takes a place for each, finding out a body out of rule.
class TPlaceCounter final : public TLogVisitor {
public:
    // APlaces may be null, and then the entries are counted and nothing else is judged.
    explicit TPlaceCounter(TCompanionPlaces* APlaces) : Places(APlaces) {}

    void Entry(const TWalkedEntry&) override {
        ++Entries;
        TRealNames::TFacts Facts;
        // After the first bad place Next is not called again, but the counting goes on, since the
        // comparison in Judge needs the log's full number of entries.
        if (Places != nullptr && !Broken && !Places->Next(Facts)) Broken = true;
    }

    uint64_t Entries = 0;
    bool Broken = false;

private:
    TCompanionPlaces* Places;
};

}  // namespace

TWalkedCompanion::TWalkedCompanion(const std::string& File) {
    const std::optional<std::string> Host = IsDosPath(File) ? DosToHostPath(File) : std::optional<std::string>(File);
    // Read stays Missing and Path empty here, so Judge will still judge the log itself.
    if (!Host) return;
    Path = CompanionPathFor(*Host);
    Read = LoadCompanionBytes(Path, Bytes);
    if (Read == TCompanionRead::Sound) Read = JudgeCompanion(Bytes, Recorded);
    if (Read != TCompanionRead::Sound) Bytes = {};
}

LogReadResult TWalkedCompanion::Judge(TLogFileWalk& Walk) {
    std::optional<TCompanionPlaces> Judged;
    TContentHash Hash;
    if (Read == TCompanionRead::Sound) {
        Judged.emplace(Body(), Recorded.Entries);
        Walk.Hashing = &Hash;
    }
    TPlaceCounter Counter(Judged ? &*Judged : nullptr);
    const LogReadResult Result = Walk.Walk(Counter);
    // Hash lives only in this call while Walk goes on to further walks, so the pointer has to be
    // taken back.
    Walk.Hashing = nullptr;
    if (Read == TCompanionRead::Sound && Result == LogReadResult::Ok) {
        // A file cut short while it was read has no hash to trust.
        const bool Whole = Hash.Length() == Walk.FileSize() && Counter.Entries <= UINT32_MAX;
        // The cast can lose high bits: 4294967297 entries would become 1. Whole is already false
        // for such a count, so the shortened number cannot pass as a match.
        const TLogFingerprint Print{Hash.Length(), Hash.Digest(), uint32_t(Counter.Entries)};
        // The fingerprint comes first, because a body that does not fit the walk means damage only
        // when the log is the recorded one. Places left over after the last entry count as damage
        // too.
        if (!Whole || !(Print == Recorded))
            Read = TCompanionRead::Stale;
        else if (Counter.Broken || !Judged->AtEnd())
            Read = TCompanionRead::Damaged;
    }
    if (Read != TCompanionRead::Sound) Bytes = {};
    return Result;
}

std::optional<TCompanionPlaces> TWalkedCompanion::Places() const {
    if (Read != TCompanionRead::Sound) return std::nullopt;
    return TCompanionPlaces(Body(), Recorded.Entries);
}

std::string TWalkedCompanion::Notice() const {
    TNamesOutcome Outcome;
    Outcome.Read = Read;
    Outcome.CompanionPath = Path;
    return Outcome.Ignored() ? NamesIgnoredText(Outcome) : std::string();
}
