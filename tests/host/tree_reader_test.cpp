/*
 * Checks how many workers DefaultScanWorkers picks: the number in BELTRIX_SCAN_THREADS if that is
 * a plain whole number from 0 to 64, otherwise one fewer than the cores open to the process, held
 * between 1 and 8. The environment and the affinity mask outlast a single test, so the variable is
 * unset before the cores are counted and the full mask is set again at the end.
 */
#include <gtest/gtest.h>
#include <sched.h>

#include <cstdlib>
#include <string>
#include <vector>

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

// The scanning thread takes a core of its own: a worker for each of the others.
TEST(ScanWorkers, OneForEachCoreButTheScansOwn) {
    unsetenv("BELTRIX_SCAN_THREADS");
    cpu_set_t All;
    ASSERT_EQ(sched_getaffinity(0, sizeof All, &All), 0);
    std::vector<int> Cpus;
    for (int C = 0; C < CPU_SETSIZE; ++C)
        if (CPU_ISSET(C, &All)) Cpus.push_back(C);
    // One core leaves no other and still gives 1; 12 cores leave 11, cut to 8.
    for (auto [Cores, Expected] : {std::pair{1, 1}, {2, 1}, {4, 3}, {9, 8}, {12, 8}}) {
        if (size_t(Cores) > Cpus.size()) continue;
        cpu_set_t Some;
        CPU_ZERO(&Some);
        // Allowed CPU numbers may have gaps, so the mask is filled from the list.
        for (int I = 0; I < Cores; ++I) CPU_SET(Cpus[size_t(I)], &Some);
        ASSERT_EQ(sched_setaffinity(0, sizeof Some, &Some), 0);
        EXPECT_EQ(DefaultScanWorkers(), Expected) << Cores << " cores";
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof All, &All), 0);
}

}  // namespace
