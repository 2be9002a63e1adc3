// libFuzzer entry: the movie reader alone. Any bytes must give a movie or an error, never a crash,
// a hang or a huge allocation.
#include <cstddef>
#include <cstdint>

#include "movie/display/library.h"
#include "movie/swf/movie_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto movie = kestrova::swf::SwfMovie::FromBytes({data, size});
    if (!movie) return 0;
    // Preparing the timelines walks every tag again.
    kestrova::display::MovieLibrary library(std::move(movie.value()));
    return static_cast<int>(library.RootTimeline().FrameCount() == 0);
}
