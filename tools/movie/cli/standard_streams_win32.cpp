/*
 * Switches the C runtime's stdout and stderr to binary mode, so "\n" is written unchanged.
 */
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "tools/movie/cli/standard_streams.h"

namespace kestrova::moviecli {

void UseBinaryStandardStreams() {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

}  // namespace kestrova::moviecli
