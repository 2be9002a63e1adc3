/*
 * Table tests for two parsers. MoviePathFromText passes plain paths through untouched. For file
 * URLs, matched in any case, it strips the scheme, an optional localhost host and the slash before
 * a drive letter, and decodes valid percent escapes while keeping broken ones as written.
 * FsCommandFromUrl accepts only text that starts with the prefix and a colon in any case, and
 * returns everything after that first colon.
 */
#include <gtest/gtest.h>

#include "movie/control/fscommand.h"
#include "movie/control/movie_url.h"

using namespace kestrova::movie;

namespace {

struct UrlCase {
    const char* text;
    const char* path;
};

const UrlCase kUrlCases[] = {
    {"C:\\movies\\intro.swf", "C:\\movies\\intro.swf"},
    {"/tmp/a%20b.swf", "/tmp/a%20b.swf"},  // a plain path keeps its percent signs
    {"file:///C:/movies/intro.swf", "C:/movies/intro.swf"},
    {"file://C:\\movies\\intro.swf", "C:\\movies\\intro.swf"},
    {"FILE:///c:/My%20Movies/a%2Bb.swf", "c:/My Movies/a+b.swf"},
    {"file:///tmp/x.swf", "/tmp/x.swf"},
    {"file://localhost/C:/x.swf", "C:/x.swf"},
    {"file:///C:/bad%zzescape%4", "C:/bad%zzescape%4"},
    {"file:", ""},
};

struct FsCase {
    const char* url;
    std::optional<std::string> command;
};

// The entries with nullopt show that the colon is required and that a leading space or another
// scheme does not count as an fscommand.
const FsCase kFsCases[] = {
    {"FSCommand:quit", "quit"},
    {"fscommand:Fullscreen", "Fullscreen"},
    {"FsCoMmAnD:", ""},
    {"FSCommand:AUDIO:intro", "AUDIO:intro"},
    {"FSCommand", std::nullopt},
    {"http://example.org/", std::nullopt},
    {" FSCommand:quit", std::nullopt},
};

}  // namespace

TEST(MovieUrl, PathFromMovieText) {
    for (const auto& c : kUrlCases) EXPECT_EQ(MoviePathFromText(c.text), c.path) << c.text;
}

TEST(MovieUrl, FsCommandUrls) {
    for (const auto& c : kFsCases) EXPECT_EQ(FsCommandFromUrl(c.url), c.command) << c.url;
}
