/*
 * Works out paths from the executable's base path and the user's environment. ProgramFilesOf and
 * UserConfigFileFor take their inputs as arguments, and ProgramFiles and UserConfigFile feed them
 * those of the running process. Of these functions only MakeFoldersFor changes the disk.
 */
#include "host/program_files.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <utility>

#include "host/system.h"

// The build gives both; these keep a lone compile of this file working.
#ifndef BELTRIX_VERSION
#define BELTRIX_VERSION "0"
#endif
#ifndef BELTRIX_SHARE_FROM_BIN
#define BELTRIX_SHARE_FROM_BIN "../share/beltrix"
#endif

namespace {

// Follows links and accepts whatever exists and is not a directory.
bool IsFile(const std::string& Path) {
    struct stat St {};
    return ::stat(Path.c_str(), &St) == 0 && !S_ISDIR(St.st_mode);
}

// "/usr/bin/beltrix" -> "/usr/bin" and "beltrix"; a bare name lies in ".".
std::pair<std::string, std::string> SplitBase(std::string_view ExeBase) {
    const size_t Slash = ExeBase.rfind('/');
    if (Slash == std::string_view::npos) return {".", std::string(ExeBase)};
    return {Slash == 0 ? "/" : std::string(ExeBase.substr(0, Slash)), std::string(ExeBase.substr(Slash + 1))};
}

// Adds a slash only where one is needed: "/" and "x" give "/x", and an empty Dir leaves the name
// relative.
std::string Join(const std::string& Dir, std::string_view Name) {
    return Dir + (Dir.empty() || Dir.back() == '/' ? "" : "/") + std::string(Name);
}

}  // namespace

std::string_view ProgramVersion() { return BELTRIX_VERSION; }

std::string ShareFolderOf(std::string_view ExeDir) {
    // Normalized as text alone, so the folder need not exist: "/usr/bin/../share/beltrix" becomes
    // "/usr/share/beltrix".
    std::string Share = std::filesystem::path(Join(std::string(ExeDir), BELTRIX_SHARE_FROM_BIN)).lexically_normal();
    if (Share.size() > 1 && Share.back() == '/') Share.pop_back();
    return Share;
}

TProgramFiles ProgramFilesOf(std::string_view ExeBase) {
    const auto [ExeDir, Name] = SplitBase(ExeBase);
    const std::string Share = ShareFolderOf(ExeDir);
    TProgramFiles F;
    // The share folder is taken only when it has the resource file and the executable's folder has
    // not.
    F.DataDir = !IsFile(Join(ExeDir, Name + ".tvr")) && IsFile(Join(Share, Name + ".tvr")) ? Share : ExeDir;
    F.ResourceFile = Join(F.DataDir, Name + ".tvr");
    F.Palettes = Join(F.DataDir, "palettes");
    F.DefaultConfigs = {Join(ExeDir, Name + ".cfg"), Join(Share, Name + ".cfg")};
    return F;
}

TProgramFiles ProgramFiles() { return ProgramFilesOf(GetExeBase()); }

std::string UserConfigFileFor(std::string_view XdgConfigHome, std::string_view Home) {
    std::string Folder;
    if (!XdgConfigHome.empty() && XdgConfigHome[0] == '/')
        Folder = XdgConfigHome;
    else if (!Home.empty())
        Folder = Join(std::string(Home), ".config");
    else
        return {};
    return Join(Join(Folder, "beltrix"), "beltrix.cfg");
}

std::string UserConfigFile() {
    std::string Home = GetEnv("HOME");
    // GetEnv gives an empty string for an unset HOME as for an empty one, so both lead to the
    // password database.
    if (Home.empty()) {
        // getpwuid_r: the database entry of the user, for a program started without HOME.
        struct passwd Entry {};
        struct passwd* Found = nullptr;
        char Buf[4096];
        if (::getpwuid_r(::getuid(), &Entry, Buf, sizeof Buf, &Found) == 0 && Found && Found->pw_dir)
            Home = Found->pw_dir;
    }
    return UserConfigFileFor(GetEnv("XDG_CONFIG_HOME"), Home);
}

// Works from the top down by recursion: for "/a/b/f" it makes "/a", then "/a/b". A bare name or a
// file in the root needs no folder.
int MakeFoldersFor(std::string_view File) {
    const size_t Slash = File.rfind('/');
    if (Slash == std::string_view::npos || Slash == 0) return 0;
    const std::string Folder(File.substr(0, Slash));
    struct stat St {};
    if (::stat(Folder.c_str(), &St) == 0) return S_ISDIR(St.st_mode) ? 0 : ENOTDIR;
    if (const int Error = MakeFoldersFor(Folder)) return Error;
    // EEXIST counts as success, as another process may have made the folder since the stat.
    if (::mkdir(Folder.c_str(), 0700) != 0 && errno != EEXIST) return errno;
    return 0;
}
