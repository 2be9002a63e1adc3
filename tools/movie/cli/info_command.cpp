#include <algorithm>
#include <iomanip>
#include <map>
#include <sstream>

#include "movie/swf/movie_file.h"
#include "movie/swf/tag_codes.h"
#include "tools/movie/cli/commands.h"

namespace kestrova::moviecli {

namespace {

constexpr const char* kHelp =
    "usage: kestrova-movie info FILE\n"
    "\n"
    "Prints the movie's header (signature, version, lengths, stage size, frame rate, frame count)\n"
    "and how many tags of each kind it holds, in the order they first appear; tags inside sprites\n"
    "are counted apart. Exit status 1 when the file cannot be read as a movie.\n";

struct TagCount {
    std::string name;
    uint16_t code;
    size_t count;
};

void Count(const std::vector<swf::Tag>& tags, std::vector<TagCount>& counts, std::vector<TagCount>& inner, bool top,
           size_t& damaged) {
    for (const auto& tag : tags) {
        auto& list = top ? counts : inner;
        auto it = std::find_if(list.begin(), list.end(), [&](const TagCount& c) { return c.code == tag.code; });
        if (it == list.end()) list.push_back({swf::TagName(tag.code), tag.code, 1});
        else ++it->count;
        if (auto* raw = std::get_if<swf::RawTag>(&tag.decoded); raw && raw->damaged) ++damaged;
        if (auto* sprite = std::get_if<swf::DefineSpriteTag>(&tag.decoded)) Count(sprite->tags, counts, inner, false, damaged);
    }
}

void PrintCounts(std::ostream& out, const std::vector<TagCount>& counts) {
    for (const auto& c : counts) {
        std::string label = c.name == std::string("Unknown") ? "Unknown (" + std::to_string(c.code) + ")" : c.name;
        out << "  " << std::left << std::setw(28) << label << c.count << "\n";
    }
}

std::string Number(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

}  // namespace

int InfoCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string file;
    for (const auto& a : args) {
        if (a == "--help" || a == "-h") {
            out << kHelp;
            return kExitOk;
        }
        if (!a.empty() && a[0] == '-') {
            err << "kestrova-movie info: unknown option " << a << "\n" << kHelp;
            return kExitUsage;
        }
        if (!file.empty()) {
            err << "kestrova-movie info: one file at a time\n";
            return kExitUsage;
        }
        file = a;
    }
    if (file.empty()) {
        err << kHelp;
        return kExitUsage;
    }
    auto movie = swf::SwfMovie::FromFile(file);
    if (!movie) {
        err << "kestrova-movie: " << file << ": " << swf::ErrorCodeName(movie.error().code) << " ("
            << movie.error().where << ")\n";
        return kExitUnreadable;
    }
    const auto& h = movie->Header();
    const auto& f = h.frame;
    out << "file: " << file << "\n";
    out << "signature: " << (h.prefix.compression == swf::Compression::Zlib ? "CWS (zlib)" : "FWS") << "\n";
    out << "version: " << int(h.Version()) << "\n";
    out << "file length: " << h.prefix.fileLength << " (uncompressed " << movie->Image().size() << ")\n";
    out << "stage: " << Number((f.xMax - f.xMin) / 20.0) << " x " << Number((f.yMax - f.yMin) / 20.0) << " px ("
        << f.xMin << ".." << f.xMax << ", " << f.yMin << ".." << f.yMax << " twips)\n";
    out << "frame rate: " << Number(h.FramesPerSecond()) << " fps\n";
    out << "frame count: " << h.frameCount << "\n";
    std::vector<TagCount> counts, inner;
    size_t damaged = 0;
    Count(movie->Tags(), counts, inner, true, damaged);
    size_t total = 0;
    for (const auto& c : counts) total += c.count;
    out << "tags: " << total << (movie->Truncated() ? " (the movie ends early)" : "") << "\n";
    PrintCounts(out, counts);
    if (!inner.empty()) {
        out << "tags inside sprites:\n";
        PrintCounts(out, inner);
    }
    if (damaged) out << "damaged tags: " << damaged << "\n";
    return kExitOk;
}

}  // namespace kestrova::moviecli
