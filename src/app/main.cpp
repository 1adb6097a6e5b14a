// Placeholder until the main window lands.
#include <cstdio>
int main() {
    std::puts("Fernwick");
    return 0;
}
