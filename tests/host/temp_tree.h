/*
 * Builds small file trees on the real disk and lists them through the host file search. A
 * TTempTree owns one uniquely named folder, and its helpers take paths relative to it. SearchAll
 * drives FindFirst and FindNext until a status other than 0, copying each record because the
 * search reuses one, and NamesOf cuts the result down to names for comparing.
 */
#pragma once
// A temporary folder for host tests, removed with everything in it at the end.
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "host/file_search.h"

class TTempTree {
public:
    TTempTree() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "beltrix-host-XXXXXX").string();
        // mkdtemp writes the final name over the X's, so it needs the string's own writable
        // buffer.
        const char* made = mkdtemp(tmpl.data());
        if (!made) throw std::runtime_error("cannot make a temporary folder in " + tmpl);
        Root_ = made;
    }
    ~TTempTree() {
        std::error_code ec;
        // A test may have taken rights away from the root folder, which would block the removal.
        // The error code keeps both calls from throwing out of a destructor.
        std::filesystem::permissions(Root_, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(Root_, ec);
    }
    TTempTree(const TTempTree&) = delete;
    TTempTree& operator=(const TTempTree&) = delete;

    const std::string& Root() const { return Root_; }
    std::string Path(const std::string& rel) const { return Root_ + "/" + rel; }

    void Dir(const std::string& rel) const { std::filesystem::create_directories(Path(rel)); }
    // The parent folder must exist already; call Dir first for a nested path.
    void File(const std::string& rel, const std::string& content = {}) const {
        std::ofstream(Path(rel), std::ios::binary) << content;
    }
    // Sets the modification time (seconds since the epoch).
    void Time(const std::string& rel, int64_t seconds) const {
        // Access time, then modification time. For a symbolic link the link's own times change,
        // not its target's.
        struct timespec ts[2] = {{seconds, 0}, {seconds, 0}};
        utimensat(AT_FDCWD, Path(rel).c_str(), ts, AT_SYMLINK_NOFOLLOW);
    }

private:
    std::string Root_;
};

struct TFound {
    std::string Name;
    uint8_t Attr;
    uint32_t Time;
    uint32_t Size;
};

// Every entry one search returns, and its last status.
inline std::vector<TFound> SearchAll(const std::string& path, uint8_t attr, int* firstStatus = nullptr) {
    std::vector<TFound> found;
    TSearchRec s;
    int status = FindFirst(path, attr, s);
    // Tells the caller why an empty result is empty; the status that ends the loop is not passed
    // on.
    if (firstStatus) *firstStatus = status;
    while (status == 0) {
        found.push_back({s.Name, s.Attr, s.Time, s.Size});
        status = FindNext(s);
    }
    return found;
}

inline std::vector<std::string> NamesOf(const std::vector<TFound>& found) {
    std::vector<std::string> names;
    for (auto& f : found) names.push_back(f.Name);
    return names;
}
