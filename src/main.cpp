// chuchu: start-up and command line (see CommandLine::usage()).
#include "platform/app/Launcher.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return chuchu::Launcher::run(args);
}
