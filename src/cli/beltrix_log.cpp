#include <cstdio>

// Placeholder until the catalogue engine lands.
int main() {
    std::fputs("beltrix-log: not built yet\n", stderr);
    return 1;
}
