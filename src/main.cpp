// chuchu: start-up and command line.
#include "platform/app/Engine.h"

#include <cstdio>

int main() {
    chuchu::Engine engine;
    std::puts("chuchu");
    return 0;
}
