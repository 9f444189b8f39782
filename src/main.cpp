#include <cstdio>

// Placeholder until the application shell lands.
int main() {
    std::puts("beltrix: the application is not built yet.");
    return 0;
}
