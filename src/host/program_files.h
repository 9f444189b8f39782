#pragma once
// Where the program's own files are, and the user's configuration.
//
//  - The resource file and the palettes lie beside the executable in a build folder or
//    a copy made with them (build/beltrix, build/beltrix.tvr, build/palettes/); an
//    installed program has them in the share folder of its prefix (/usr/bin/beltrix,
//    /usr/share/beltrix/beltrix.tvr, /usr/share/beltrix/palettes/). The executable's
//    own folder wins when it holds the resource file, so a build folder is never mixed
//    with an installed copy.
//  - The configuration file is the user's: $XDG_CONFIG_HOME/beltrix/beltrix.cfg, or
//    ~/.config/beltrix/beltrix.cfg. A beltrix.cfg beside the program, else in its share
//    folder, is the system-wide default, read when the user has none and never written.
#include <string>
#include <string_view>
#include <vector>

// The version of the programs, as the build gives it ("1.0.0").
std::string_view ProgramVersion();

struct TProgramFiles {
    std::string DataDir;       // the folder of the resource file and the palettes
    std::string ResourceFile;  // in DataDir, named after the executable (beltrix.tvr)
    std::string Palettes;      // DataDir/palettes
    // The system-wide configuration files, in the order they are looked for: beside
    // the executable, then in the share folder.
    std::vector<std::string> DefaultConfigs;
};

// The files of the program whose executable, without extension, is ExeBase
// ("/usr/bin/beltrix"). When neither folder holds the resource file, DataDir is the
// executable's folder, so an error names the file beside the program.
TProgramFiles ProgramFilesOf(std::string_view ExeBase);
// Those of the running program (GetExeBase).
TProgramFiles ProgramFiles();

// The share folder of an executable in ExeDir: ExeDir/../share/beltrix as installed.
std::string ShareFolderOf(std::string_view ExeDir);

// The user's configuration file for the given XDG_CONFIG_HOME and HOME: the variable's
// folder when it is an absolute path (the XDG rule: an empty or relative one is not
// used), else HOME's .config. Empty when neither gives a folder.
std::string UserConfigFileFor(std::string_view XdgConfigHome, std::string_view Home);
// The same for this process: the environment, and the password database's home folder
// when HOME is unset.
std::string UserConfigFile();

// Makes the missing folders above File, each with mode 0700 (the XDG rule for the
// configuration folders). 0 when they exist now, else the system's error number.
int MakeFoldersFor(std::string_view File);
