// Where the program finds its own files, in a build folder and installed, and where the
// user's configuration lies.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "host/program_files.h"
#include "support/temp_drive.h"

namespace {

// Gives the permission bits with setuid, setgid and sticky. St starts zeroed, so a path that
// cannot be read shows as mode 0.
mode_t ModeOf(const std::string& Path) {
    struct stat St {};
    ::stat(Path.c_str(), &St);
    return St.st_mode & 07777;
}

TEST(ProgramFiles, BesideTheProgramInABuildFolderElseInTheShareFolderOfItsPrefix) {
    TTempTree T;
    T.Dir("build/palettes");
    T.File("build/beltrix.tvr");
    T.Dir("usr/bin");
    T.Dir("usr/share/beltrix/palettes");
    T.File("usr/share/beltrix/beltrix.tvr");
    T.Dir("bare/bin");
    // An installed prefix whose bin/ also holds a resource file: the one beside wins.
    T.Dir("both/bin");
    T.File("both/bin/beltrix.tvr");
    T.Dir("both/share/beltrix");
    T.File("both/share/beltrix/beltrix.tvr");
    // Both paths are relative to the temporary tree; DataDir is the folder expected to be chosen.
    struct TCase {
        std::string Exe, DataDir;
    };
    const TCase Cases[] = {
        {"build/beltrix", "build"},
        {"usr/bin/beltrix", "usr/share/beltrix"},
        {"both/bin/beltrix", "both/bin"},
        {"bare/bin/beltrix", "bare/bin"},  // neither: the error names the file beside
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Exe);
        // No program exists at these paths, so the choice must come from the path itself and the
        // files around it.
        const TProgramFiles F = ProgramFilesOf(T.Path(C.Exe));
        EXPECT_EQ(F.DataDir, T.Path(C.DataDir));
        EXPECT_EQ(F.ResourceFile, T.Path(C.DataDir + "/beltrix.tvr"));
        EXPECT_EQ(F.Palettes, T.Path(C.DataDir + "/palettes"));
        const std::string ExeDir = T.Path(C.Exe.substr(0, C.Exe.rfind('/')));
        const std::string Share = ShareFolderOf(ExeDir);
        // The order matters: the file beside the program comes first, then the one in the share
        // folder, whichever folder became DataDir. For usr/bin/beltrix these are
        // usr/bin/beltrix.cfg and usr/share/beltrix/beltrix.cfg.
        EXPECT_EQ(F.DefaultConfigs, (std::vector<std::string>{ExeDir + "/beltrix.cfg", Share + "/beltrix.cfg"}));
    }
    EXPECT_EQ(ShareFolderOf(T.Path("usr/bin")), T.Path("usr/share/beltrix"));
    // The last component, bin, gives way to share/beltrix.
    EXPECT_EQ(ShareFolderOf("/usr/bin"), "/usr/share/beltrix");
}

TEST(ProgramFiles, TheVersionIsTheBuilds) {
    const std::string V(ProgramVersion());
    ASSERT_FALSE(V.empty());
    // The cast is needed because isdigit is undefined for negative char values.
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(V[0]))) << V;
    EXPECT_NE(V.find('.'), std::string::npos) << V;
}

TEST(UserConfiguration, IsInXdgConfigHomeWhenAbsoluteElseInHomesConfigFolder) {
    struct TCase {
        const char* Xdg;
        const char* Home;
        const char* File;
    };
    // A trailing slash must not be doubled in the result, an empty Xdg counts as unset, and with
    // neither folder known the result is empty rather than a path from the root.
    const TCase Cases[] = {
        {"/srv/cfg", "/home/ann", "/srv/cfg/beltrix/beltrix.cfg"},
        {"/srv/cfg/", "/home/ann", "/srv/cfg/beltrix/beltrix.cfg"},
        {"", "/home/ann", "/home/ann/.config/beltrix/beltrix.cfg"},
        {"relative/cfg", "/home/ann", "/home/ann/.config/beltrix/beltrix.cfg"},  // not an XDG path
        {"/srv/cfg", "", "/srv/cfg/beltrix/beltrix.cfg"},
        {"", "", ""},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(std::string(C.Xdg) + " | " + C.Home);
        EXPECT_EQ(UserConfigFileFor(C.Xdg, C.Home), C.File);
    }
}

TEST(UserConfiguration, MissingFoldersAreMadePrivateAndExistingOnesLeftAlone) {
    TTempTree T;
    T.Dir("home");
    // Sets the mode explicitly, so that the umask has no say and the later 0755 check proves an
    // existing folder keeps its mode.
    ASSERT_EQ(::chmod(T.Path("home").c_str(), 0755), 0);
    const std::string File = T.Path("home/.config/beltrix/beltrix.cfg");
    // The result is 0 or an errno value, as the ENOTDIR case below shows.
    EXPECT_EQ(MakeFoldersFor(File), 0);
    EXPECT_EQ(ModeOf(T.Path("home/.config")), 0700u);
    EXPECT_EQ(ModeOf(T.Path("home/.config/beltrix")), 0700u);
    EXPECT_EQ(ModeOf(T.Path("home")), 0755u);
    EXPECT_EQ(MakeFoldersFor(File), 0) << "folders already there";
    // Just the folders are made; creating the file is left to the caller.
    EXPECT_FALSE(std::filesystem::exists(File));

    T.File("plain");
    // A plain file stands where a folder is needed, so nothing can be made below it.
    EXPECT_EQ(MakeFoldersFor(T.Path("plain/beltrix/beltrix.cfg")), ENOTDIR);
}

}  // namespace
