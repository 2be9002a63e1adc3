// How long reading and preparing a 10 MB movie takes, as a multiple of reading the file's bytes.
//   build/bench/bin/kestrova_movie_bench [MEGABYTES]
// The movie is made here with the writer: bitmaps kept raw (about half the bytes), shapes, a sprite
// library, and thousands of frames of moves and small scripts. Each step runs several times; the
// median is reported.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "movie/control/movie_control.h"
#include "movie/display/library.h"
#include "movie/swf/movie_file.h"
#include "tools/swfwriter/action_assembler.h"
#include "tools/swfwriter/swf_writer.h"

using namespace kestrova;

namespace {

// Fills about half the target with raw bitmap tags, then adds 500 rectangle shapes, 50 ten-frame
// sprites over those shapes, and batches of 200 frames until the tag bytes reach the target.
// Finish then applies the chosen compression.
std::vector<uint8_t> MakeMovie(size_t targetBytes, swfwriter::Compression compression) {
    swfwriter::SwfWriter w(8, 800, 600, 30);
    auto& t = w.Tags();
    uint16_t id = 1;
    // Bitmaps: raw bodies the reader only slices (pseudo-random so zlib cannot shrink them away).
    uint32_t seed = 12345;
    size_t bitmapBytes = targetBytes / 2;
    // Only whole 65,536-byte bodies are written. A 10 MiB target gives 5 MiB for bitmaps, which is
    // 80 tags, and any remainder under 65,536 is left out.
    while (bitmapBytes >= 65536) {
        std::vector<uint8_t> body(65536);
        // The first two body bytes carry the current id, low byte first.
        body[0] = static_cast<uint8_t>(id);
        body[1] = static_cast<uint8_t>(id >> 8);
        for (size_t i = 2; i < body.size(); ++i) {
            seed = seed * 1103515245u + 12345u;
            body[i] = static_cast<uint8_t>(seed >> 24);
        }
        t.Tag(36, body, true);  // DefineBitsLossless2
        ++id;
        bitmapBytes -= 65536;
    }
    for (int i = 0; i < 500; ++i, ++id) t.DefineRectShape(id, 0, 0, 200 + i, 100 + i, uint8_t(i), 0, 0);
    // The shapes took the last 500 ids, so subtracting 500 recovers the first shape's id.
    uint16_t firstShape = static_cast<uint16_t>(id - 500);
    for (int s = 0; s < 50; ++s, ++id) {
        swfwriter::TagListWriter sprite(8);
        for (int f = 0; f < 10; ++f) {
            swfwriter::Place p;
            p.depth = 1;
            p.move = f > 0;
            // Only frame 0 names a character; later frames move what sits at depth 1.
            if (f == 0) p.characterId = firstShape + s;
            p.matrix = swfwriter::WMatrix{1, 1, 0, 0, f * 20, f * 10};
            sprite.PlaceObject2(p).ShowFrame();
        }
        t.DefineSprite(id, sprite);
    }
    // Frames until the movie reaches its size.
    auto script = swfwriter::ActionAssembler().Push("n", "n").Op(swfwriter::Op::GetVariable)
                      .Op(swfwriter::Op::Increment).Op(swfwriter::Op::SetVariable).Bytes();
    int frame = 0;
    // Size is checked only before each batch, so the movie can overshoot the target by up to 200
    // frames.
    while (t.Bytes().size() < targetBytes) {
        for (int k = 0; k < 200; ++k, ++frame) {
            swfwriter::Place p;
            // Depths cycle through 1..40. Frames 0..39 place shapes firstShape..firstShape+39, and
            // later frames only move them.
            p.depth = static_cast<uint16_t>(1 + frame % 40);
            p.move = frame >= 40;
            if (frame < 40) p.characterId = firstShape + frame;
            p.matrix = swfwriter::WMatrix{1.5, 1.5, 0, 0, frame % 800 * 20, frame % 600 * 20};
            t.PlaceObject2(p).DoAction(script).ShowFrame();
        }
    }
    return w.Finish(compression);
}

// Runs the step the given number of times and returns the middle time after sorting. With 7 runs
// that is the fourth-fastest.
double MedianMs(int runs, const std::function<void()>& step) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        auto start = std::chrono::steady_clock::now();
        step();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The baseline: the file's bytes in one read, as SwfMovie::FromFile reads them.
std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::vector<uint8_t> bytes(static_cast<size_t>(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 10;
    const int runs = 7;
    for (auto compression : {swfwriter::Compression::None, swfwriter::Compression::Zlib}) {
        auto bytes = MakeMovie(megabytes * 1024 * 1024, compression);
        std::string path = "/tmp/kestrova_movie_bench.swf";
        swfwriter::WriteFile(path, bytes);
        size_t tags = 0;
        // Every step adds to tags, so its result is used; main reports "(nothing read)" only if
        // the sum stays 0.
        double baseline = MedianMs(runs, [&] {
            auto data = ReadBytes(path);
            tags += data.size() & 1;
        });
        double read = MedianMs(runs, [&] {
            auto movie = swf::SwfMovie::FromFile(path);
            tags += movie ? movie->Tags().size() : 0;
        });
        double prepare = MedianMs(runs, [&] {
            auto movie = swf::SwfMovie::FromFile(path);
            display::MovieLibrary library(std::move(movie.value()));
            tags += library.RootTimeline().FrameCount();
        });
        double load = MedianMs(runs, [&] {
            movie::MovieControl control;
            control.SetMovie(path);
            tags += static_cast<size_t>(control.TotalFrames());
        });
        // Loads the movie once more, untimed, for the summary line.
        auto movie = swf::SwfMovie::FromFile(path);
        std::printf("%s movie: %.1f MB on disk, %.1f MB uncompressed, %zu top-level tags, %u frames\n",
                    compression == swfwriter::Compression::None ? "FWS" : "CWS", bytes.size() / 1048576.0,
                    movie->Image().size() / 1048576.0, movie->Tags().size(), movie->Header().frameCount);
        std::printf("  read file bytes          %8.2f ms   1.00x\n", baseline);
        std::printf("  read + parse tags        %8.2f ms  %5.2fx\n", read, read / baseline);
        std::printf("  + prepare timelines      %8.2f ms  %5.2fx\n", prepare, prepare / baseline);
        std::printf("  MovieControl load+frame 1 %7.2f ms  %5.2fx\n", load, load / baseline);
        std::remove(path.c_str());
        if (tags == 0) std::printf("(nothing read)\n");
    }
    return 0;
}
