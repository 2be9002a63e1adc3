// kestrova-pack: the command line goes to RunPackCli, which does everything else.
#include <iostream>
#include <string>
#include <vector>

#include "tools/pack/packlib/cli.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return kestrova::pack::RunPackCli(args, std::cout, std::cerr);
}
