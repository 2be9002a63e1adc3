#include "tools/movie/cli/standard_streams.h"

namespace kestrova::moviecli {

void UseBinaryStandardStreams() {}  // already so

}  // namespace kestrova::moviecli
