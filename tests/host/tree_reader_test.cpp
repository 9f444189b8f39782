#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "host/tree_reader.h"

namespace {

TEST(ScanWorkers, FollowTheCoresUnlessTheEnvironmentSaysHowMany) {
    unsetenv("BELTRIX_SCAN_THREADS");
    const int Cores = DefaultScanWorkers();
    EXPECT_GE(Cores, 1);
    EXPECT_LE(Cores, 8);
    for (auto [Value, Expected] : {std::pair{"3", 3},
                                   {"1", 1},
                                   {"12", 12},
                                   {"64", 64},
                                   {"0", 0},
                                   {"65", Cores},
                                   {"-2", Cores},
                                   {"four", Cores},
                                   {"4x", Cores},
                                   {"", Cores}}) {
        setenv("BELTRIX_SCAN_THREADS", Value, 1);
        EXPECT_EQ(DefaultScanWorkers(), Expected) << '"' << Value << '"';
    }
    unsetenv("BELTRIX_SCAN_THREADS");
}

}  // namespace
