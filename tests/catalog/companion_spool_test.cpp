// The companion written from a spool as the scan records its names holds the bytes of
// the companion of the same names recorded in a table; a place taken back spoils it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "catalog/companion_spool.h"
#include "support/temp_drive.h"

namespace {

struct TRecordPlan {
    uint32_t Place;
    std::string Short, Real;
    uint64_t Size;
};

std::vector<uint8_t> Written(const std::filesystem::path& Path, TCompanionSpool& Spool, const TLogFingerprint& Log,
                             int* Error = nullptr) {
    const int Fd = ::open(Path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int E = Spool.WriteTo(Fd, Log);
    ::close(Fd);
    if (Error) *Error = E;
    std::ifstream In(Path, std::ios::binary);
    return {std::istreambuf_iterator<char>(In), {}};
}

using CompanionSpool = TempDrives;

TEST_F(CompanionSpool, WritesTheBytesOfTheTableItStandsFor) {
    std::vector<TRecordPlan> Plan = {
        {0, "README.TXT", "readme.txt", 10},              // lower case
        {1, "LETTER.TXT", "LETTER.TXT", 5},               // the same: nothing recorded
        {3, "MYDOCU~1", "My Documents", 0},               // a text, after a place passed over
        {40, "BIG.ISO", "big.iso", 5'000'000'000},        // far on, with a size in full
        {41, "F.DAT", "F.DAT", 3'000'000'000},            // a size alone
        {300, "LONGNA~1.TXT", std::string(600, 'x'), 1},  // a long text, far on
    };
    for (int I = 0; I < 20'000; ++I) Plan.push_back({uint32_t(400 + 2 * I), "F.TXT", "f.txt", 1});  // pieces
    TRealNames Table;
    TCompanionSpool Spool(Top.string());
    for (const TRecordPlan& R : Plan) {
        Table.Record(R.Place, R.Short, R.Real, R.Size);
        Spool.Record(R.Place, R.Short, R.Real, R.Size);
    }
    EXPECT_FALSE(Spool.Empty());
    EXPECT_EQ(Spool.End(), Table.End());
    const TLogFingerprint Log{123456, 0xABCDEF, 50'000};
    const std::string Expected = EncodeCompanion(Table, Log);
    const std::vector<uint8_t> Got = Written(Top / "x.lnm", Spool, Log);
    EXPECT_TRUE(std::string(Got.begin(), Got.end()) == Expected) << Got.size() << " bytes, not " << Expected.size();
    // The temporary file has no name: nothing is left beside the companion.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Top), {}), 1);
}

TEST_F(CompanionSpool, APlaceTakenBackSpoilsIt) {
    TCompanionSpool Spool(Top.string());
    Spool.Record(0, "A", "a", 0);
    Spool.Record(5, "B", "b", 0);
    Spool.Forget(6);  // nothing recorded from there: no harm
    int Error = 0;
    Written(Top / "ok.lnm", Spool, {}, &Error);
    EXPECT_EQ(Error, 0);
    Spool.Forget(5);
    Written(Top / "spoilt.lnm", Spool, {}, &Error);
    EXPECT_NE(Error, 0);
}

}  // namespace
