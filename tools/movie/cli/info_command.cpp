/*
 * Implements the info command: it parses the arguments, loads the movie and prints its header
 * fields, then tag counts, then optionally every action block. Count walks the tag tree once. It
 * keeps top-level counts and in-sprite counts in two lists ordered by first appearance, and adds
 * up damaged raw tags at any depth. PrintActions walks the same tree again and tracks frame
 * numbers per timeline. Results go to out and problems to err, and the return value is one of the
 * exit codes from commands.h.
 */
#include <algorithm>
#include <iomanip>
#include <map>
#include <sstream>

#include "movie/avm1/actions.h"
#include "movie/swf/movie_file.h"
#include "movie/swf/tag_codes.h"
#include "tools/movie/cli/commands.h"

namespace kestrova::moviecli {

namespace {

constexpr const char* kHelp =
    "usage: kestrova-movie info [--actions] FILE\n"
    "\n"
    "Prints the movie's header (signature, version, lengths, stage size, frame rate, frame count)\n"
    "and how many tags of each kind it holds, in the order they first appear; tags inside sprites\n"
    "are counted apart. Exit status 1 when the file cannot be read as a movie.\n"
    "\n"
    "  --actions   also list the actions of each DoAction and DoInitAction block: offset in the\n"
    "              block, name (or the code of an unknown action) and payload length\n";

// One row of the tag summary: the display name, the numeric code and how often the tag occurred.
struct TagCount {
    std::string name;
    uint16_t code;
    size_t count;
};

// Sprite contents always go into inner, however deeply they are nested, because the recursion
// passes top as false. damaged is counted across both levels.
void Count(const std::vector<swf::Tag>& tags, std::vector<TagCount>& counts, std::vector<TagCount>& inner, bool top,
           size_t& damaged) {
    for (const auto& tag : tags) {
        auto& list = top ? counts : inner;
        // A linear search keeps the rows in order of first appearance.
        auto it = std::find_if(list.begin(), list.end(), [&](const TagCount& c) { return c.code == tag.code; });
        if (it == list.end()) list.push_back({swf::TagName(tag.code), tag.code, 1});
        else ++it->count;
        if (auto* raw = std::get_if<swf::RawTag>(&tag.decoded); raw && raw->damaged) ++damaged;
        if (auto* sprite = std::get_if<swf::DefineSpriteTag>(&tag.decoded)) Count(sprite->tags, counts, inner, false, damaged);
    }
}

void PrintCounts(std::ostream& out, const std::vector<TagCount>& counts) {
    for (const auto& c : counts) {
        // Unknown tags with different codes keep separate rows, so the code is added to tell them
        // apart, e.g. "Unknown (91)".
        std::string label = c.name == std::string("Unknown") ? "Unknown (" + std::to_string(c.code) + ")" : c.name;
        // Labels are left-aligned in 28 columns so the counts line up. A longer label pushes its
        // count to the right.
        out << "  " << std::left << std::setw(28) << label << c.count << "\n";
    }
}

void PrintBlock(std::ostream& out, const std::string& title, const swf::Bytes& block) {
    out << "  " << title << ":\n";
    for (const auto& action : avm1::ListActions(block)) {
        // Offsets are zero-padded to five digits, so 42 prints as 00042. The fill is reset to a
        // space straight away because setfill persists on the stream.
        out << "    " << std::right << std::setw(5) << std::setfill('0') << action.offset << std::setfill(' ') << "  ";
        if (action.info) out << action.info->name;
        else out << "Unknown (0x" << std::hex << std::uppercase << int(action.code) << std::dec << std::nouppercase << ")";
        if (action.truncated) out << " (truncated)";
        else if (action.payloadSize) out << " (" << action.payloadSize << " bytes)";
        out << "\n";
    }
}

// Each action block in stream order; `where` names the sprite for blocks inside one.
void PrintActions(std::ostream& out, const std::vector<swf::Tag>& tags, const std::string& where) {
    // Frames count from 1 and advance at each ShowFrame, so a block after the first ShowFrame is
    // reported as frame 2.
    uint32_t frame = 1;
    for (const auto& tag : tags) {
        if (std::holds_alternative<swf::ShowFrameTag>(tag.decoded)) ++frame;
        if (auto* action = std::get_if<swf::DoActionTag>(&tag.decoded))
            PrintBlock(out, "DoAction, " + where + "frame " + std::to_string(frame), action->actions);
        if (auto* init = std::get_if<swf::DoInitActionTag>(&tag.decoded))
            PrintBlock(out, "DoInitAction for sprite " + std::to_string(init->spriteId), init->actions);
        // A sprite's blocks are listed right after its definition, with frames counted on the
        // sprite's own timeline starting again at 1.
        if (auto* sprite = std::get_if<swf::DefineSpriteTag>(&tag.decoded))
            PrintActions(out, sprite->tags, "sprite " + std::to_string(sprite->id) + " ");
    }
}

// Default stream formatting drops trailing zeros, so 550.0 prints as 550 and 12.5 as 12.5.
std::string Number(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

}  // namespace

int InfoCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string file;
    bool actions = false;
    for (const auto& a : args) {
        if (a == "--actions") {
            actions = true;
            continue;
        }
        if (a == "--help" || a == "-h") {
            out << kHelp;
            return kExitOk;
        }
        // Any other argument starting with a dash is refused, including a lone "-".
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
        err << "kestrova-movie: " << file << ": " << movie.error().message() << "\n";
        return kExitUnreadable;
    }
    const auto& h = movie->Header();
    const auto& f = h.frame;
    out << "file: " << file << "\n";
    out << "signature: " << (h.prefix.compression == swf::Compression::Zlib ? "CWS (zlib)" : "FWS") << "\n";
    out << "version: " << int(h.Version()) << "\n";
    // fileLength is the length the header states. The second figure is the size of the movie's
    // uncompressed image as loaded.
    out << "file length: " << h.prefix.fileLength << " (uncompressed " << movie->Image().size() << ")\n";
    // Twips are twentieths of a pixel, so a frame rect of 0..11000 by 0..8000 prints as 550 x 400
    // px.
    out << "stage: " << Number((f.xMax - f.xMin) / 20.0) << " x " << Number((f.yMax - f.yMin) / 20.0) << " px ("
        << f.xMin << ".." << f.xMax << ", " << f.yMin << ".." << f.yMax << " twips)\n";
    out << "frame rate: " << Number(h.FramesPerSecond()) << " fps\n";
    out << "frame count: " << h.frameCount << "\n";
    std::vector<TagCount> counts, inner;
    size_t damaged = 0;
    Count(movie->Tags(), counts, inner, true, damaged);
    size_t total = 0;
    // The total counts only top-level tags. Sprite contents are reported in their own list.
    for (const auto& c : counts) total += c.count;
    out << "tags: " << total << (movie->Truncated() ? " (the movie ends early)" : "") << "\n";
    PrintCounts(out, counts);
    if (!inner.empty()) {
        out << "tags inside sprites:\n";
        PrintCounts(out, inner);
    }
    if (damaged) out << "damaged tags: " << damaged << "\n";
    if (actions) {
        out << "actions:\n";
        PrintActions(out, movie->Tags(), "");
    }
    return kExitOk;
}

}  // namespace kestrova::moviecli
