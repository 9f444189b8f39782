// The filters of list, search, diff and dups: what each option takes, and which
// entries pass.
#include "cli/entry_filter.h"

#include <gtest/gtest.h>

#include "host/dos_types.h"

namespace {

// Options as "--min-size=10K" texts, applied in order; the first problem, or empty.
std::string Apply(TEntryFilter& F, const std::vector<std::string>& Options) {
    for (const std::string& O : Options) {
        // Each option needs its "=". Only the first one splits, so "--attr=-a" gives the value
        // "-a".
        const size_t Eq = O.find('=');
        const std::string Name = O.substr(0, Eq), Value = O.substr(Eq + 1);
        // A name that is none of the four goes to AddAttr, so cases must spell the others exactly.
        std::string Problem = Name == "--min-size"   ? F.SetMinSize(Value)
                              : Name == "--max-size" ? F.SetMaxSize(Value)
                              : Name == "--newer"    ? F.SetNewer(Value)
                              : Name == "--older"    ? F.SetOlder(Value)
                                                     : F.AddAttr(Value);
        // Later options are not applied after a refusal, but those before it stay set in F.
        if (!Problem.empty()) return Problem;
    }
    return {};
}

TEST(EntryFilter, SizesDatesAndLettersAreReadOrRefused) {
    struct TCase {
        std::string Option;
        bool Good;
    };
    // G multiplies by 2^30: 8589934591 is 2^33 - 1, which gives 2^63 - 2^30 and fits, while one
    // more gives 2^63, just over the signed 64-bit maximum. 2024 is a leap year and 2023 is not,
    // hence the two answers for February 29.
    const TCase Cases[] = {
        {"--min-size=0", true},
        {"--min-size=10k", true},
        {"--min-size=3G", true},
        {"--min-size=8589934591G", true},  // the most that fits in 63 bits
        {"--min-size=8589934592G", false},
        {"--min-size=99999999999999999999", false},
        {"--min-size=", false},
        {"--min-size=K", false},
        {"--min-size=1.5M", false},
        {"--min-size=-1", false},
        {"--min-size=10KB", false},
        {"--newer=2024-02-29", true},
        {"--newer=2023-02-29", false},
        {"--newer=2024-04-31", false},
        {"--newer=2024-01-31T23:59", true},
        {"--newer=2024-01-31 23:59:59", true},
        {"--newer=2024-01-31T24:00", false},
        {"--newer=2024-01-31T10", false},
        {"--newer=2024-01-31T10:00:6", false},
        {"--newer=2024-1-31", false},
        {"--older=31.01.2024", false},
        {"--attr=h", true},
        {"--attr=-a", true},
        {"--attr=H-D+r", true},
        {"--attr=x", false},
        {"--attr=-", false},
        {"--attr=", false},
    };
    for (const TCase& C : Cases) {
        // A new filter for each case, since a size option given a second time is refused whatever
        // its value.
        TEntryFilter F;
        EXPECT_EQ(Apply(F, {C.Option}).empty(), C.Good) << C.Option;
    }
    TEntryFilter Twice;
    EXPECT_EQ(Apply(Twice, {"--max-size=1", "--max-size=2"}), "--max-size given twice");
    // Uses the same filter after the refusal: the earlier problem does not block further options.
    EXPECT_EQ(Apply(Twice, {"--attr=h", "--attr=s"}), "");  // --attr adds up
}

TEST(EntryFilter, AnEntryPassesEveryFilterGivenOrIsLeftOut) {
    const uint32_t Noon = PackTime({2024, 3, 1, 12, 0, 0});
    // 0x22 is hidden and archive; the size is exactly 10K, or 10240, so the limits of 10241 and
    // 10239 below miss it by one byte.
    const TLogEntry Hidden(0x22, Noon, 10 * 1024, "H.TXT");
    // Read-only without the archive bit, two seconds before 2024 begins, to test the limit
    // 2024-01-01 from below.
    const TLogEntry NoArchive(0x01, PackTime({2023, 12, 31, 23, 59, 58}), 0, "R.TXT");
    const TLogEntry NoDate(0x20, 0, 5, "Z.TXT");  // month 0 is no date
    struct TCase {
        std::vector<std::string> Options;
        const TLogEntry* Entry;
        bool Passes;
    };
    // Attribute letters must all hold, whether in one option or several: Hidden passes "ha" but
    // fails "h" with "r". An undated entry fails both date filters, however wide, but passes when
    // none is given.
    const TCase Cases[] = {
        {{}, &NoDate, true},
        {{"--min-size=10K"}, &Hidden, true},
        {{"--min-size=10241"}, &Hidden, false},
        {{"--max-size=10K"}, &Hidden, true},
        {{"--max-size=10239"}, &Hidden, false},
        {{"--newer=2024-03-01T12:00"}, &Hidden, true},  // at the moment given
        {{"--newer=2024-03-01T12:00:01"}, &Hidden, false},
        {{"--older=2024-03-01T12:00"}, &Hidden, false},  // before it
        {{"--older=2024-03-02"}, &Hidden, true},
        {{"--newer=2024-01-01"}, &NoArchive, false},
        {{"--older=2024-01-01"}, &NoArchive, true},
        {{"--newer=1970-01-01"}, &NoDate, false},
        {{"--older=9999-12-31"}, &NoDate, false},
        {{"--attr=h"}, &Hidden, true},
        {{"--attr=h"}, &NoArchive, false},
        {{"--attr=-a"}, &NoArchive, true},
        {{"--attr=-a"}, &Hidden, false},
        {{"--attr=ha"}, &Hidden, true},
        {{"--attr=h", "--attr=r"}, &Hidden, false},
        {{"--attr=r-a", "--max-size=0", "--older=2024-01-01"}, &NoArchive, true},
        {{"--attr=r-a", "--max-size=0", "--newer=2024-01-01"}, &NoArchive, false},
    };
    for (const TCase& C : Cases) {
        TEntryFilter F;
        // Ends the test if an option is refused, since a filter only partly set would make the
        // next check meaningless.
        ASSERT_EQ(Apply(F, C.Options), "");
        EXPECT_EQ(F.Accepts(*C.Entry), C.Passes) << ::testing::PrintToString(C.Options) << " " << C.Entry->Name.Text();
    }
    // The true size of an entry counts where it is known.
    TEntryFilter Big;
    ASSERT_EQ(Apply(Big, {"--min-size=3G"}), "");
    const TLogEntry Clamped(0x20, Noon, 2147483647, "BIG.ISO");
    // Without a second argument the entry's own 2147483647 counts, which is below 3G, or
    // 3221225472.
    EXPECT_FALSE(Big.Accepts(Clamped));
    // Exactly 3G, which the lower limit lets in. The cast comes before the shift because 3 << 30
    // does not fit in a 32-bit int.
    EXPECT_TRUE(Big.Accepts(Clamped, int64_t(3) << 30));
}

}  // namespace
