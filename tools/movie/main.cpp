#include <iostream>
#include <string>
#include <vector>

#include "tools/movie/cli/commands.h"
#include "tools/movie/cli/standard_streams.h"

int main(int argc, char** argv) {
    kestrova::moviecli::UseBinaryStandardStreams();
    std::vector<std::string> args(argv + 1, argv + argc);
    try {
        return kestrova::moviecli::RunCommand(args, std::cout, std::cerr);
    } catch (const std::exception& e) {
        // Nothing below throws on bad input; this is for memory exhaustion and the like.
        std::cerr << "kestrova-movie: " << e.what() << "\n";
        return 3;
    }
}
