#pragma once

namespace kestrova::moviecli {

// Standard output and error pass bytes unchanged: trace lines end in "\n" on every system, and a
// line break inside a traced text stays as the movie wrote it.
void UseBinaryStandardStreams();

}  // namespace kestrova::moviecli
