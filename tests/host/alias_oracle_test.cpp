// The aliases of a directory drive against those mtools gives the same long names when
// they are copied into a FAT image in the same (byte) order. Skipped without mtools.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "host/dos_types.h"
#include "host/drives.h"
#include "search_all.h"
#include "support/command_run.h"
#include "support/temp_drive.h"

namespace {

TEST(AliasOracle, ShortNamesAreThoseMtoolsGives) {
    if (std::system("command -v mcopy >/dev/null 2>&1 && command -v mkfs.fat >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no mtools or mkfs.fat";
    // Names that differ other than by case (a FAT directory cannot hold both of such
    // a pair): spaces, leading and inner periods, characters a short name refuses,
    // long extensions, case-only names and their clashes, and tails past ~9. (mtools
    // now and then skips a free tail that no naming rule takes -- "long file b.txt"
    // gets LONGFI~3.TXT when "ab.c d.e" was copied before -- so such pairs are left out.)
    std::vector<std::string> names = {"My Documents",
                                      "long file name.txt",
                                      "long file a.txt",
                                      "long file b.txt",
                                      "archive.tar.gz",
                                      "file.tar.gz",
                                      "a.b.c.txt",
                                      "v1.2.3",
                                      "x.tar.gz.y",
                                      "..x.y",
                                      "a..b",
                                      "q.c d.e",
                                      "report.html",
                                      ".config.json",
                                      ".bashrc",
                                      "x.y z",
                                      " lead.txt",
                                      "ab cd.txt",
                                      "a+b=c.txt",
                                      "x[1];y",
                                      "Makefile",
                                      "readme.txt",
                                      "Foo",
                                      "verylongname",
                                      "README",
                                      "COMMAND.COM",
                                      "reportalpha.txt",
                                      "reportbeta.txt"};
    for (int i = 100; i < 113; ++i) names.push_back("documentation " + std::to_string(i) + ".txt");
    std::sort(names.begin(), names.end());

    TTempTree T;
    T.Dir("names");
    const std::string image = T.Path("disk.img");
    // One mcopy per name: within one run mtools carries its tail counter from one clash
    // to the next, across different basis names, which no directory of its own would.
    std::string script = "mkfs.fat -C " + ShellQuoted(image) + " 1440 >/dev/null";
    for (const auto& n : names) {
        T.File("names/" + n);
        script +=
            " && MTOOLS_SKIP_CHECK=1 mcopy -i " + ShellQuoted(image) + " " + ShellQuoted(T.Path("names/" + n)) + " ::/";
    }
    ASSERT_EQ(std::system(script.c_str()), 0) << script;

    SetDriveTable("C=" + T.Path("names") + ";D=" + image);
    const auto ours = NamesOf(SearchAll("C:\\*.*", faAnyFile & ~faVolumeID));
    const auto theirs = NamesOf(SearchAll("D:\\*.*", faAnyFile & ~faVolumeID));  // in the order copied
    ResetDriveTable();
    ASSERT_EQ(ours.size(), names.size());
    EXPECT_EQ(ours, theirs);
}

}  // namespace
