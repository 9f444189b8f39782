// Walks a host folder as a DOS drive through FindFirst/FindNext, the way the drive
// scan does (depth first, each level's search open while the level below is read),
// and compares with find(1) printing size, time and mode for the same tree.
//   bench_host_walk DIR [ROUNDS [walk]]
// With "walk" only the walk is timed (for profiling). One untimed find first brings the
// tree into the inode cache, so neither side pays for the disk.
// Make a tree with bench_gen_tree first (e.g. 1,000,000 entries, or one directory
// of 100,000 entries: bench_gen_tree DIR 100000 100000 0).
#include <sys/resource.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/dos_types.h"
#include "host/drives.h"
#include "host/file_search.h"

namespace {
struct TWalkTotals {
    long Entries = 0;
    uint64_t Bytes = 0;
};

void Walk(const std::string& dir, TWalkTotals& totals) {
    TSearchRec s;
    for (int r = FindFirst(dir + "\\*.*", faAnyFile, s); r == ssFound; r = FindNext(s)) {
        if (s.Name[0] == '.' && (s.Name == "." || s.Name == "..")) continue;
        ++totals.Entries;
        totals.Bytes += s.Size;
        if (s.Attr & faDirectory) Walk(dir + "\\" + s.Name, totals);
    }
}

// Processor time (user and system) of this process or of its finished children: on a
// busy machine it varies less than the clock.
double CpuSeconds(int who) {
    struct rusage u {};
    getrusage(who, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double Seconds(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DIR [ROUNDS [walk]]\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    const bool walkOnly = argc > 3 && std::string(argv[3]) == "walk";
    SetDriveTable("X=" + dir);
    const std::string command = "find '" + dir + "' -printf '%s %T@ %m\\n' | wc -l";
    if (std::system((command + " > /dev/null").c_str()) != 0) std::fprintf(stderr, "find failed\n");
    for (int round = 1; round <= rounds; ++round) {
        auto start = std::chrono::steady_clock::now();
        double cpu = CpuSeconds(RUSAGE_SELF);
        TWalkTotals totals;
        Walk("X:", totals);
        const double walk = Seconds(start);
        const double walkCpu = CpuSeconds(RUSAGE_SELF) - cpu;
        if (walkOnly) {
            std::printf("round %d: FindFirst/FindNext %ld entries in %.3f s (%.0f entries/s), cpu %.3f s\n", round,
                        totals.Entries, walk, totals.Entries / walk, walkCpu);
            continue;
        }

        start = std::chrono::steady_clock::now();
        cpu = CpuSeconds(RUSAGE_CHILDREN);
        FILE* p = popen(command.c_str(), "r");
        long found = 0;
        if (!p || std::fscanf(p, "%ld", &found) != 1) found = -1;
        if (p) pclose(p);
        const double find = Seconds(start);
        const double findCpu = CpuSeconds(RUSAGE_CHILDREN) - cpu;

        std::printf(
            "round %d: FindFirst/FindNext %ld entries in %.3f s (%.0f entries/s); "
            "find %ld entries in %.3f s (%.0f entries/s); ratio %.2f; cpu %.3f s vs %.3f s, ratio %.2f\n",
            round, totals.Entries, walk, totals.Entries / walk, found - 1, find, (found - 1) / find, walk / find,
            walkCpu, findCpu, walkCpu / findCpu);
    }
    return 0;
}
