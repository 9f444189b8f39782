// Build-time tool: writes the program's resource file.
//   mkres OUTPUT.tvr
#include <cstdio>

#include "resource_contents.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.tvr\n", argv[0]);
        return 2;
    }
    if (!WriteResourceFile(argv[1])) {
        std::fprintf(stderr, "mkres: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
