// Files the build writes beside the programs, as the tests find them.
#pragma once

#include <filesystem>
#include <string>

// The resource file the program opens at start.
inline std::string BuiltResourceFile() {
    return (std::filesystem::path(BELTRIX_EXE).parent_path() / "beltrix.tvr").string();
}
