// Every fuzzer find kept in tests/data/movie/fuzz is read and played for a few frames: each must
// load or fail cleanly, and run without a crash or a hang. Kept in a test program of its own so
// that a find that still crashes does not hide the other tests' results.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "movie/control/movie_control.h"
#include "movie/display/movie_player.h"

using namespace kestrova;

TEST(MovieFuzzFinds, EachFindLoadsAndRuns) {
    std::filesystem::path folder = std::filesystem::path(KESTROVA_TEST_DATA) / "movie" / "fuzz";
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().extension() == ".swf") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        std::ifstream in(file, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        movie::MovieControl control;
        control.SetTraceHandler([](const std::string&) {});
        control.SetMaxActionsPerScript(100000);
        if (!control.SetMovieBytes(file.filename().string(), bytes)) continue;
        for (int i = 0; i < 6; ++i) control.Player()->Tick();
        control.SetFrameNum(0);
        EXPECT_GE(control.CurrentFrame(), 0);
    }
}
