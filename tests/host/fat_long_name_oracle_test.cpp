// The real names of an image's entries against what mdir shows: its long-name column,
// else the short name in the case its case bits give.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "host/code_page.h"
#include "host/dos_types.h"
#include "host/drives.h"
#include "host/file_search.h"
#include "support/temp_drive.h"

namespace {

// Runs Command through popen, reads its output to the end in blocks and returns it. Status, when
// given, takes what pclose reports.
std::string Shell(const std::string& Command, int* Status = nullptr) {
    // The UTF-8 locale makes mtools print long names as UTF-8, the form the names from our own
    // search are compared in.
    FILE* P = popen(("MTOOLS_SKIP_CHECK=1 LC_ALL=C.UTF-8 " + Command + " 2>/dev/null").c_str(), "r");
    std::string Out;
    char Buf[4096];
    size_t N;
    while ((N = fread(Buf, 1, sizeof Buf, P)) > 0) Out.append(Buf, N);
    // This is a wait status, not a plain exit code, so callers compare it with 0 and nothing else.
    const int Rc = pclose(P);
    if (Status) *Status = Rc;
    return Out;
}

// Single quotes keep spaces and other shell characters in S literal. S must hold no single quote
// itself, because nothing here escapes one.
std::string Quote(const std::string& S) { return "'" + S + "'"; }

std::string Trim(std::string S) {
    while (!S.empty() && S.back() == ' ') S.pop_back();
    return S;
}

// The names mdir lists for a directory, "." and ".." left out, in its order.
std::vector<std::string> MdirNames(const std::string& Image, const std::string& Dir) {
    std::vector<std::string> Names;
    std::istringstream In(Shell("mdir -a -i " + Quote(Image) + " " + Quote(Dir)));
    std::string Line;
    bool Body = false;
    while (std::getline(In, Line)) {
        if (Line.rfind("Directory for", 0) == 0) {
            Body = true;
            continue;
        }
        // Skips the heading above the listing and the blank or short lines around it.
        if (!Body || Line.size() < 13) continue;
        // The totals line ends the listing. Both words are required, so an entry whose name merely
        // contains " file" does not stop the loop.
        if (Line.find(" file") != std::string::npos && Line.find("bytes") != std::string::npos) break;
        // BASE [EXT] SIZE-OR-<DIR> DATE TIME [  LONG NAME]
        std::smatch M;
        // Group 1 is the base, 2 the optional extension with its padding, 3 the size or <DIR>, 5
        // the long name. "LOWER    TXT    1 2024-05-01  10:00  lower.txt" gives "LOWER", "TXT"
        // plus spaces, "1" and "lower.txt".
        static const std::regex Shape(R"(^(\S+) +(\S+ +)?(<DIR>|\d+) +\d{4}-\d\d-\d\d +\d+:\d\d( +(.*))?$)");
        if (!std::regex_match(Line, M, Shape)) continue;
        const std::string Base = M[1], Ext = Trim(M[2]);
        if (Base == "." || Base == "..") continue;
        const std::string Long = Trim(M[5]);
        Names.push_back(!Long.empty() ? Long : Ext.empty() ? Base : Base + "." + Ext);
    }
    return Names;
}

// What our search gives for the same directory: the real name, or the 8.3 name.
std::vector<std::pair<std::string, std::string>> OurNames(const std::string& DosDir) {
    std::vector<std::pair<std::string, std::string>> Out;
    TSearchRec S;
    for (int St = FindFirst(DosDir + "\\*.*", faAnyFile & ~faVolumeID, S); St == ssFound; St = FindNext(S)) {
        if (S.Name == "." || S.Name == "..") continue;
        const TFoundDetail D = FoundDetail(S);
        // An entry without a real name is represented by its 8.3 name, converted to UTF-8 so that
        // it compares with mdir's text.
        Out.emplace_back(S.Name, D.RealName.empty() ? Cp437ToUtf8(S.Name) : std::string(D.RealName));
    }
    return Out;
}

// The parameter is the FAT width in bits. Each test gets a fresh image, filled by mtools and read
// by our search as drive I:.
class FatLongNames : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        Image = T.Path("names.img");
        const int Bits = GetParam();
        int Rc = 0;
        // The size counts blocks of 1024 bytes. FAT32 needs at least 65525 clusters: 40000 blocks
        // are 80000 sectors, which suffices at one sector per cluster but not at two.
        Shell("mkfs.fat -C -F " + std::to_string(Bits) + (Bits == 32 ? " -s 1" : "") + " " + Quote(Image) + " " +
                  (Bits == 12   ? "1440"
                   : Bits == 16 ? "16384"
                                : "40000"),
              &Rc);
        // Without a working mkfs.fat the test is skipped, while a failing mtools command further
        // down fails it.
        if (Rc != 0) GTEST_SKIP() << "mkfs.fat failed";
        T.File("x", "x");
        const std::string M = " -i " + Quote(Image) + " ";
        const std::string X = Quote(T.Path("x"));
        // Folders come before the files put in them. The && chain stops at the first failure, so
        // one status covers every step, and the closing "true" completes the last &&.
        std::string Script = "mmd" + M + "::/gcc-12-base '::/gcc-12-base/c++' ::/DOCS && ";
        for (const std::string Name :
             {"IMG_20230512_101112.jpg", "résumé final.docx", "Mixed.Txt", "lower.txt", "README.TXT", "exactly13char",
              "a.b.c.txt", "gcc-12-base/c++/libstdc++.so.6.0.30", "DOCS/letter to ann.txt"})
            Script += "mcopy" + M + X + " " + Quote("::/" + Name) + " && ";
        Script += "true";
        Shell(Script, &Rc);
        ASSERT_EQ(Rc, 0) << Script;
        SetDriveTable("I=" + Image);
    }
    // Runs even after a skipped or failed SetUp, so no later test inherits this drive table.
    void TearDown() override { ResetDriveTable(); }

    TTempTree T;
    std::string Image;
};

TEST_P(FatLongNames, RealNamesAreWhatMdirShows) {
    // Our side needs the short names mtools made: "gcc-12-base" is longer than eight characters
    // and becomes GCC-12~1, and "+" is not allowed in a short name, hence C__~1.
    for (const auto& [Dos, Mtools] :
         std::vector<std::pair<std::string, std::string>>{{"I:", "::/"},
                                                          {"I:\\GCC-12~1", "::/gcc-12-base"},
                                                          {"I:\\GCC-12~1\\C__~1", "::/gcc-12-base/c++"},
                                                          {"I:\\DOCS", "::/DOCS"}}) {
        std::vector<std::string> Ours;
        for (const auto& [Short, Real] : OurNames(Dos)) Ours.push_back(Real);
        // Comparing whole vectors also checks the order and the number of entries.
        EXPECT_EQ(Ours, MdirNames(Image, Mtools)) << Dos;
    }
    // A name that is its own 8.3 name has no real name of its own.
    for (const auto& [Short, Real] : OurNames("I:")) {
        if (Short == "README.TXT") {
            EXPECT_EQ(Real, "README.TXT");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Types, FatLongNames, ::testing::Values(12, 16, 32),
                         [](const auto& Info) { return "FAT" + std::to_string(Info.param); });

}  // namespace
