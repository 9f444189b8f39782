/*
 * Exercises the table of real file names kept beside 8.3 names, and the code built round it:
 * walking one directory's names, encoding and decoding the companion file, hashing content and
 * matching long-name patterns. A real name is held as a form and a text, and Apply puts it
 * together again from these and the short name. Several tests share Sample, which fills a table
 * with 1000 places and hands back the short and real names to compare with. The companion tests
 * encode a table under a log fingerprint and decode it under the same one or another.
 */
#include "catalog/real_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "catalog/companion_file.h"
#include "catalog/content_hash.h"
#include "catalog/entry_places.h"
#include "catalog/long_name_match.h"
#include "support/hand_catalog.h"

namespace {

using TForm = TRealNames::TForm;

TEST(RealNames, AFormSaysHowTheNameDiffersAndGivesItBack) {
    const struct {
        // Code page 437, in which byte 0x90 is É, while Real is UTF-8, in which É is the two bytes
        // c3 89. Comparing bytes would find the last row different, yet its form must be Same.
        const char* Short;
        const char* Real;
        TForm Form;
    } Cases[] = {
        {"README.TXT", "README.TXT", TForm::Same},
        {"README.TXT", "readme.txt", TForm::Lower},
        {"README.TXT", "readme.TXT", TForm::LowerBase},
        {"README.TXT", "README.txt", TForm::LowerExt},
        {"DIR0", "dir0", TForm::Lower},
        {"LONGDO~1.TEX", "Long Document.text", TForm::Text},
        {"C__~1", "c++", TForm::Text},
        {"R\x90SUM\x90~1.DOC", "r\xc3\xa9sum\xc3\xa9.doc", TForm::Text},
        {"\x90T\x90", "\xc3\x89T\xc3\x89", TForm::Same},  // the 8.3 name itself, in UTF-8
    };
    // Each row is checked both ways: for README.TXT and readme.TXT, FormOf must give LowerBase,
    // and Apply with that form must give readme.TXT back.
    for (const auto& C : Cases) {
        EXPECT_EQ(TRealNames::FormOf(C.Short, C.Real), C.Form) << C.Real;
        EXPECT_EQ(TRealNames::Apply(C.Form, C.Short, C.Real), C.Real) << C.Real;
    }
}

// A table like a scan's: places in order, with gaps, texts, sizes in full.
TRealNames Sample(std::vector<std::string>& Shorts, std::vector<std::string>& Reals) {
    TRealNames N;
    for (uint32_t P = 0; P < 1000; ++P) {
        Shorts.push_back("F" + std::to_string(P) + ".DAT");
        // The test for 7 comes first, so place 21, a multiple of both 7 and 3, gets a long name.
        // Place 3 keeps its short name and place 1 becomes f1.dat.
        Reals.push_back(P % 7 == 0   ? "Long name number " + std::to_string(P) + ".data"
                        : P % 3 == 0 ? Shorts.back()
                                     : "f" + std::to_string(P) + ".dat");
        // Every hundredth place gets a size too large for a signed 32-bit number, such as
        // 3,000,000,100 at place 100. The others pass a small size, for which FullSize is expected
        // to give nullopt.
        N.Record(P, Shorts.back(), Reals.back(), P % 100 == 0 ? 3'000'000'000ull + P : P);
    }
    return N;
}

TEST(RealNames, EveryPlaceReadsBackInAnyOrderAndInSequence) {
    std::vector<std::string> Shorts, Reals;
    const TRealNames N = Sample(Shorts, Reals);
    TRealNames::TCursor Cursor(N);
    for (uint32_t P = 0; P < 1000; ++P) {
        // Next is called once for every place, gaps included, to keep the cursor in step with P.
        // At place 3 the facts must still lead Apply to F3.DAT.
        const TRealNames::TFacts F = Cursor.Next();
        EXPECT_EQ(TRealNames::Apply(F.Form, Shorts[P], F.Text), Reals[P]) << P;
        EXPECT_EQ(N.Name(P, Shorts[P]), Reals[P]) << P;
        EXPECT_EQ(N.FullSize(P), P % 100 == 0 ? std::optional<uint64_t>(3'000'000'000ull + P) : std::nullopt);
    }
    // Past the last recorded place there is no real name, so the short name handed in comes back.
    EXPECT_EQ(N.Name(5000, "BEYOND"), "BEYOND");
}

// A cursor set at any place, in a block or at its start, reads on as one from place 0;
// InsertFirst moves every place on by one.
TEST(RealNames, ACursorStartsAtAnyPlaceAndPlacesMoveOnForANewFirstEntry) {
    std::vector<std::string> Shorts, Reals;
    TRealNames N = Sample(Shorts, Reals);
    // 999 is the last place recorded and 1000 the first beyond it, so both read on where nothing
    // is held. From 5000 the inner loop, which stops at 1100, does not run: only the making of the
    // cursor is tried.
    for (const uint32_t From : {0u, 1u, 7u, 255u, 256u, 300u, 999u, 1000u, 5000u}) {
        TRealNames::TCursor Cursor(N, From);
        for (uint32_t P = From; P < std::min(From + 300, 1100u); ++P) {
            const TRealNames::TFacts F = Cursor.Next();
            const TRealNames::TFacts Expected = N.Facts(P);
            ASSERT_EQ(F.Form, Expected.Form) << From << " " << P;
            ASSERT_EQ(F.Text, Expected.Text) << From << " " << P;
            ASSERT_EQ(F.FullSize, Expected.FullSize) << From << " " << P;
        }
    }
    const uint32_t End = N.End();
    N.InsertFirst();
    EXPECT_EQ(N.End(), End + 1);
    // The old place 0 had a long name and a full size. Both belong to place 1 now, and the new
    // place 0 starts with no facts.
    EXPECT_FALSE(N.Facts(0).Any());
    for (uint32_t P = 0; P < 1000; ++P) {
        // Shorts and Reals are not shifted, so what was recorded at P is looked up at P + 1: the
        // size of old place 100 must be found at 101.
        ASSERT_EQ(N.Name(P + 1, Shorts[P]), Reals[P]) << P;
        ASSERT_EQ(N.FullSize(P + 1), P % 100 == 0 ? std::optional<uint64_t>(3'000'000'000ull + P) : std::nullopt);
    }
}

// The entries of each directory, taken before those below them or in any order of
// directories, have the facts of their places.
TEST(RealNames, ADirectorysOwnEntriesHaveTheFactsOfTheirPlaces) {
    std::vector<TEntryPlan> Root;
    for (int D = 0; D < 4; ++D) {
        std::vector<TEntryPlan> Inside;
        for (int F = 0; F < 150; ++F) Inside.push_back(File("F" + std::to_string(F) + ".DAT"));
        Inside.push_back(Dir("SUB", {File("DEEP.DAT")}));
        Root.push_back(Dir("D" + std::to_string(D), Inside));
        // The entry itself carries the largest signed 32-bit size; the plan for the same file
        // below gives the full 3,000,000,000 + D.
        Root.push_back(File("R" + std::to_string(D) + ".TXT", 2147483647));
    }
    auto Disk = MakeDisk(Root);
    std::vector<TRealNamePlan> Plans;
    for (int D = 0; D < 4; ++D) {
        const std::string Dir = "D" + std::to_string(D);
        Plans.push_back({Dir, "dir " + Dir});
        Plans.push_back({"R" + std::to_string(D) + ".TXT", "", 3'000'000'000ull + uint64_t(D)});
        Plans.push_back({Dir + "\\SUB\\DEEP.DAT", "deep of " + Dir});
        // The step grows with D, so the four directories get 150, 75, 50 and 38 named files, with
        // unnamed ones between them in all but the first.
        for (int F = 0; F < 150; F += 1 + D)
            Plans.push_back({Dir + "\\F" + std::to_string(F) + ".DAT", "f" + std::to_string(F) + ".dat"});
    }
    GiveRealNames(*Disk, Plans);
    const TEntryPlaces Places(*Disk);
    std::vector<const TEntryCollection*> Dirs = {Disk->Root};
    // Dirs grows while it is walked, hence the index: push_back may move the vector's storage and
    // would invalidate an iterator. The inner loop ranges over the collection pointed to, not over
    // the vector, and is not disturbed.
    for (size_t I = 0; I < Dirs.size(); ++I)
        for (const TLogEntry& E : *Dirs[I])
            if (E.SubDir) Dirs.push_back(E.SubDir);
    std::reverse(Dirs.begin(), Dirs.end());  // the deepest first: no order is assumed
    size_t Named = 0;
    for (const TEntryCollection* C : Dirs) {
        TDirectoryNames Names(*Disk, Places, C);
        for (int I = 0; I < C->Count(); ++I) {
            // Next is given the entries in index order, from a TDirectoryNames made afresh for
            // each directory. The look-up by place on the next line is the independent answer it
            // has to match.
            const TRealNames::TFacts F = Names.Next(*C->At(I));
            const TRealNames::TFacts Expected = Disk->RealNames.Facts(*Places.PlaceOf({C, I}));
            ASSERT_EQ(F.Form, Expected.Form) << C->At(I)->Name.Text();
            ASSERT_EQ(F.Text, Expected.Text) << C->At(I)->Name.Text();
            ASSERT_EQ(F.FullSize, Expected.FullSize) << C->At(I)->Name.Text();
            Named += F.Any();
        }
    }
    // 313 files inside the directories and 12 other plans make 325. An equal count shows that
    // every plan reached an entry and that no other entry gained facts.
    EXPECT_EQ(Named, Plans.size());
}

TEST(RealNames, ForgetDropsAPlaceAndAllAfterIt) {
    std::vector<std::string> Shorts, Reals;
    TRealNames N = Sample(Shorts, Reals);
    N.Forget(700);
    EXPECT_EQ(N.End(), 700u);
    EXPECT_EQ(N.Name(699, Shorts[699]), Reals[699]);
    // 700 is a multiple of 7, so this place had a long name before the cut; now only the short
    // name handed in is left.
    EXPECT_EQ(N.Name(700, Shorts[700]), Shorts[700]);
    N.Record(700, "NEW.TXT", "new one.txt", 0);
    EXPECT_EQ(N.Name(700, "NEW.TXT"), "new one.txt");
    // 693 is the nearest long name before the cut, and recording anew at 700 must not have
    // disturbed it.
    EXPECT_EQ(N.Name(693, Shorts[693]), Reals[693]);
}

// Texts are kept in pieces of 64 KiB; names that fill them unevenly read back the same
// across the seams, one at a time, in sequence, and after a Forget.
TEST(RealNames, LongTextsReadBackAcrossThePiecesTheyAreKeptIn) {
    TRealNames N;
    // The remainder is taken before the 1 is added, so lengths run from 1 to MaxRealNameBytes and
    // no name is empty. The letter changes with P, so a text read from a neighbour's position
    // would show.
    const auto Real = [](uint32_t P) { return std::string(1 + P * 37 % MaxRealNameBytes, char('a' + P % 26)); };
    for (uint32_t P = 0; P < 3000; ++P) N.Record(P * 2, "X", Real(P), 0);
    TRealNames::TCursor Cursor(N);
    for (uint32_t P = 0; P < 6000; ++P) {
        const TRealNames::TFacts F = Cursor.Next();
        // Only even places were recorded: place 7 must have no text, and place 8 that of Real(4).
        ASSERT_EQ(std::string(F.Text), P % 2 ? "" : Real(P / 2)) << P;
    }
    for (uint32_t P = 0; P < 3000; P += 7) ASSERT_EQ(N.Name(P * 2, "X"), Real(P)) << P;
    // The cut falls just after place 3998, which holds Real(1999). The next record goes to 4001,
    // so place 4000 is left as a gap.
    N.Forget(4000);
    N.Record(4001, "X", "after the cut", 0);
    EXPECT_EQ(N.Name(3998, "X"), Real(1999));
    EXPECT_EQ(N.Name(4001, "X"), "after the cut");
}

TEST(ContentHash, IsXxh64) {
    // As xxhsum -H1 prints them.
    EXPECT_EQ(ContentHash("", 0), 0xef46db3751d8e999ull);
    EXPECT_EQ(ContentHash("abc", 3), 0x44bc2cf5ad770999ull);
    EXPECT_EQ(ContentHash("abcdefgh", 8), 0x3ad351775b4634b7ull);
    // The text comes to 588,895 bytes, that is 18,402 whole stripes of 32 bytes and a tail of 31,
    // so both the stripe loop and the handling of the tail are used.
    std::string Lines;
    for (int I = 1; I <= 100000; ++I) Lines += std::to_string(I) + "\n";
    EXPECT_EQ(ContentHash(Lines.data(), Lines.size()), 0xe9c2321c22a9aba2ull);
    TContentHash Pieces;  // fed in pieces that straddle the 32-byte stripes
    // 588,895 is 7 × 84,127 + 6, so the last piece has 6 bytes; std::min keeps Update from reading
    // past the end.
    for (size_t At = 0; At < Lines.size(); At += 7)
        Pieces.Update(Lines.data() + At, std::min<size_t>(7, Lines.size() - At));
    EXPECT_EQ(Pieces.Digest(), 0xe9c2321c22a9aba2ull);
}

TEST(CompanionFile, ReadsBackWhatItHoldsForItsLogOnly) {
    std::vector<std::string> Shorts, Reals;
    const TRealNames N = Sample(Shorts, Reals);
    const TLogFingerprint Log{27'139, 0x1234, 1000};
    const std::string Bytes = EncodeCompanion(N, Log);
    // The span only views Bytes, which therefore has to outlive every decoding below.
    const std::span<const uint8_t> Span(reinterpret_cast<const uint8_t*>(Bytes.data()), Bytes.size());
    TRealNames Back;
    ASSERT_EQ(DecodeCompanion(Span, Log, Back), TCompanionRead::Sound);
    for (uint32_t P = 0; P < 1000; ++P) EXPECT_EQ(Back.Name(P, Shorts[P]), Reals[P]);
    EXPECT_EQ(Back.FullSize(300), 3'000'000'300ull);

    // A log of 2 GiB and more has its companion too.
    const TLogFingerprint Big{3ull << 30, 0x5678, 1000};
    const std::string BigBytes = EncodeCompanion(N, Big);
    ASSERT_EQ(DecodeCompanion({reinterpret_cast<const uint8_t*>(BigBytes.data()), BigBytes.size()}, Big, Back),
              TCompanionRead::Sound);

    // Each of these differs from Log in a single number, so a decoder that ignored one of the
    // three would be caught.
    for (const TLogFingerprint Other : {TLogFingerprint{27'140, 0x1234, 1000}, TLogFingerprint{27'139, 0x1235, 1000},
                                        TLogFingerprint{27'139, 0x1234, 999}}) {
        EXPECT_EQ(DecodeCompanion(Span, Other, Back), TCompanionRead::Stale);
        // Back still holds the names decoded just before the loop. A stale companion must empty
        // it, or the names of one log would show up under another.
        EXPECT_TRUE(Back.Empty());
    }
}

TEST(CompanionFile, DamageOrAnotherFileIsRefusedWhole) {
    TRealNames N;
    N.Record(0, "LONGNA~1.TXT", "long name.txt", 0);
    N.Record(3, "BIG.ISO", "big.iso", 5'000'000'000ull);
    const TLogFingerprint Log{1000, 7, 4};
    const std::string Good = EncodeCompanion(N, Log);
    const auto Read = [&](const std::string& B) {
        TRealNames Out;
        return DecodeCompanion({reinterpret_cast<const uint8_t*>(B.data()), B.size()}, Log, Out);
    };
    ASSERT_EQ(Read(Good), TCompanionRead::Sound);
    EXPECT_EQ(Read("not a companion at all, only text"), TCompanionRead::Foreign);
    // Cut short, the file is still recognised as a companion, so the answer is Damaged, where the
    // plain text above is Foreign.
    EXPECT_EQ(Read(Good.substr(0, 20)), TCompanionRead::Damaged);
    EXPECT_EQ(Read(Good.substr(0, Good.size() - 1)), TCompanionRead::Damaged);
    EXPECT_EQ(Read(Good + "x"), TCompanionRead::Damaged);
    for (size_t At = CompanionHeadSize; At < Good.size(); ++At) {
        std::string Bad = Good;
        // XOR with a value other than zero changes the byte whatever it was, and Bad is a fresh
        // copy each time, so exactly one byte is wrong.
        Bad[At] = char(Bad[At] ^ 0x21);
        EXPECT_EQ(Read(Bad), TCompanionRead::Damaged) << At;
    }
    std::string Later = Good;
    Later[16] = 2;  // a later version
    EXPECT_EQ(Read(Later), TCompanionRead::Foreign);
}

TEST(CompanionFile, TheNameBesideTheLog) {
    // A .log extension is replaced, in the case it was written in; any other, like .cat, is kept
    // and .lnm added after it.
    EXPECT_EQ(CompanionPathFor("/logs/disk1.log"), "/logs/disk1.lnm");
    EXPECT_EQ(CompanionPathFor("/logs/DISK1.LOG"), "/logs/DISK1.LNM");
    EXPECT_EQ(CompanionPathFor("disk"), "disk.lnm");
    EXPECT_EQ(CompanionPathFor("/logs/a.cat"), "/logs/a.cat.lnm");
    // A name that is nothing but .log has no base before the period, so .lnm is added instead of
    // taking its place.
    EXPECT_EQ(CompanionPathFor("/logs/.log"), "/logs/.log.lnm");
}

TEST(LongNamePattern, StarTakesPeriodsAndLettersIgnoreCase) {
    const struct {
        const char* Mask;  // code page 437, upper case, as the search holds it
        const char* Name;  // UTF-8
        bool Fits;
    } Cases[] = {
        {"IMG_2023*", "IMG_20230512_101112.jpg", true},
        {"*.JPEG", "holiday.photo.jpeg", true},
        {"*.JPEG", "holiday.jpg", false},
        {"LIBSTDC*", "libstdc++.so.6", true},
        {"R\x90SUM\x90*", "r\xc3\xa9sum\xc3\xa9 final.docx", true},  // RÉSUMÉ*
        {"R\x90SUM\x90*", "resume final.docx", false},
        {"A?C", "abc", true},
        {"A?C", "ac", false},
        {"*TXT", "notes.txt", true},
        {"*.*", "noperiod", false},
        {"*", "\xff odd bytes", true},
        {"?X", "\xffx", true},
        {"", "anything", false},
    };
    // For *.JPEG the star has to take "holiday.photo", period included. *.* wants a real period,
    // so "noperiod" fails. The byte ff is not valid UTF-8, yet ? takes it as one character.
    for (const auto& C : Cases) EXPECT_EQ(TLongNamePattern(C.Mask).FitsUtf8(C.Name), C.Fits) << C.Mask << " " << C.Name;
    EXPECT_TRUE(TLongNamePattern("READ*").FitsCp437("README.TXT"));
}

}  // namespace
