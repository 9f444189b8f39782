// Makes a tree of empty files and directories for the walk benchmark:
//   bench_gen_tree DIR ENTRIES [FILES_PER_DIR [SUBDIRS_PER_DIR]]
// Directories are filled breadth first until ENTRIES entries exist. Names mix short
// names, long names with spaces (which need aliases) and hidden dot files. Files get
// modification times spread over some 25 years, as on a real disk, so that a scan pays
// for turning many different times into local time.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <string>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s DIR ENTRIES [FILES_PER_DIR [SUBDIRS_PER_DIR]]\n", argv[0]);
        return 2;
    }
    const std::string root = argv[1];
    const long total = std::atol(argv[2]);
    const long files = argc > 3 ? std::atol(argv[3]) : 100;
    const long subdirs = argc > 4 ? std::atol(argv[4]) : 10;
    if (mkdir(root.c_str(), 0755) != 0 && errno != EEXIST) {
        std::perror(root.c_str());
        return 1;
    }
    std::deque<std::string> pending{root};
    long made = 0;
    while (made < total && !pending.empty()) {
        const std::string dir = pending.front();
        pending.pop_front();
        for (long i = 0; i < files && made < total; ++i, ++made) {
            char name[64];
            switch (i % 10) {
                case 0:
                    std::snprintf(name, sizeof name, "Long Document Name %ld.text", i);
                    break;
                case 1:
                    std::snprintf(name, sizeof name, ".hidden%ld", i);
                    break;
                default:
                    std::snprintf(name, sizeof name, "f%06ld.dat", i);
                    break;
            }
            const int fd = open((dir + "/" + name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
            if (fd < 0) {
                std::perror(name);
                return 1;
            }
            const time_t when = time_t(700'000'000 + (made * 104'729) % 800'000'000);
            const struct timespec times[2] = {{when, 0}, {when, 0}};
            futimens(fd, times);
            close(fd);
        }
        for (long i = 0; i < subdirs && made < total; ++i, ++made) {
            const std::string sub = dir + "/dir" + std::to_string(i);
            if (mkdir(sub.c_str(), 0755) != 0 && errno != EEXIST) {
                std::perror(sub.c_str());
                return 1;
            }
            pending.push_back(sub);
        }
    }
    std::printf("%ld entries under %s\n", made, root.c_str());
    return 0;
}
