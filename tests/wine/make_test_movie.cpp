// Writes a movie for the end-to-end tests: a stage of a given size, rate and colour, a square that
// moves one step a frame, and fscommands or traces on chosen frames.
//   kestrova-test-movie out.swf --fps 30 --size 640x480 --frames 60 --background 336699
//                       --command 5:QUIT: --trace 0:hello
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "tools/swfwriter/action_assembler.h"
#include "tools/swfwriter/swf_writer.h"

using namespace kestrova::swfwriter;

namespace {

// actions keeps one assembler per 0-based frame, collecting every option aimed at that frame in
// command-line order.
struct Options {
    std::string output;
    double fps = 12;
    int width = 640, height = 480;
    int frames = 24;
    uint32_t background = 0xFFFFFF;
    std::map<int, ActionAssembler> actions;   // by frame, 0-based
};

// Help that was asked for goes to stdout with exit code 0; a usage error goes to stderr with exit
// code 2.
int Usage(bool asked) {
    std::fprintf(asked ? stdout : stderr,
                 "usage: kestrova-test-movie OUTPUT.swf [--fps N] [--size WxH] [--frames N] [--background RRGGBB]\n"
                 "                          [--command FRAME:WORD:ARGS]... [--trace FRAME:TEXT]...\n"
                 "                          [--set FRAME:NAME=VALUE]... [--report FRAME:WORD:VARIABLE]...\n"
                 "--set sets a main-timeline variable; --report sends fscommand WORD with the variable's value.\n"
                 "Writes an uncompressed SWF 6 movie whose square moves a step a frame; frames count from 0.\n");
    return asked ? 0 : 2;
}

// "5:rest" -> 5 and "rest"; false without a frame number.
bool SplitFrame(const std::string& text, int& frame, std::string& rest) {
    // A colon at position 0 means there is no frame number.
    size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0) return false;
    char* end = nullptr;
    long n = std::strtol(text.c_str(), &end, 10);
    // strtol must stop exactly at the colon and the number must lie within 0 to 65535. "5:QUIT:"
    // gives frame 5 and rest "QUIT:", while "5x:a" is refused.
    if (end != text.c_str() + colon || n < 0 || n > 65535) return false;
    frame = static_cast<int>(n);
    rest = text.substr(colon + 1);
    return true;
}

bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Consumes the next argument by advancing i. A missing value becomes an empty string:
        // --fps and --frames then read 0, which the final check refuses.
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        int frame = 0;
        std::string rest;
        if (arg == "--fps") {
            o.fps = std::atof(value().c_str());
        } else if (arg == "--size") {
            if (std::sscanf(value().c_str(), "%dx%d", &o.width, &o.height) != 2) return false;
        } else if (arg == "--frames") {
            o.frames = std::atoi(value().c_str());
        } else if (arg == "--background") {
            // Read as hexadecimal without a prefix, so 336699 becomes 0x336699.
            o.background = static_cast<uint32_t>(std::strtoul(value().c_str(), nullptr, 16));
        } else if (arg == "--command") {
            if (!SplitFrame(value(), frame, rest)) return false;
            // "QUIT:" gives word QUIT and empty args. Without a colon, the whole rest is the word.
            size_t colon = rest.find(':');
            std::string word = rest.substr(0, colon);
            std::string args = colon == std::string::npos ? "" : rest.substr(colon + 1);
            o.actions[frame].FsCommand(word, args);
        } else if (arg == "--set") {
            if (!SplitFrame(value(), frame, rest)) return false;
            size_t equals = rest.find('=');
            if (equals == std::string::npos) return false;
            // Pushes the name and then the value, the order in which SetVariable pops them.
            o.actions[frame].Push(rest.substr(0, equals), rest.substr(equals + 1)).Op(Op::SetVariable);
        } else if (arg == "--report") {
            if (!SplitFrame(value(), frame, rest)) return false;
            size_t colon = rest.find(':');
            if (colon == std::string::npos) return false;
            // fscommand(WORD, VARIABLE): the command's URL, then the variable's value as its target.
            o.actions[frame].Push("FSCommand:" + rest.substr(0, colon), rest.substr(colon + 1)).Op(Op::GetVariable);
            o.actions[frame].GetUrl2(0);
        } else if (arg == "--trace") {
            if (!SplitFrame(value(), frame, rest)) return false;
            o.actions[frame].Trace(rest);
        } else if (!arg.empty() && arg[0] != '-' && o.output.empty()) {
            o.output = arg;
        } else {
            return false;
        }
    }
    // The frame limit matches SplitFrame's range of 0 to 65535.
    return !o.output.empty() && o.fps > 0 && o.fps < 256 && o.width > 0 && o.height > 0 && o.frames > 0 &&
           o.frames <= 65535;
}

}  // namespace

int main(int argc, char** argv) {
    // Help counts only as the sole argument; elsewhere --help is an unknown option.
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) return Usage(true);
    Options o;
    if (!Parse(argc, argv, o)) return Usage(false);
    SwfWriter movie(6, o.width, o.height, o.fps);
    TagListWriter& tags = movie.Tags();
    // Splits RRGGBB: shifting by 16, then by 8, and narrowing to 8 bits keeps one byte each.
    tags.SetBackgroundColor(static_cast<uint8_t>(o.background >> 16), static_cast<uint8_t>(o.background >> 8),
                            static_cast<uint8_t>(o.background));
    // The side is an eighth of the shorter stage side, at least 8 pixels; 640x480 gives 60. Shapes
    // take twips, hence the factor of 20.
    const int side = std::max(8, std::min(o.width, o.height) / 8);
    tags.DefineRectShape(1, 0, 0, side * 20, side * 20, 0xE0, 0x7A, 0x2F);
    for (int frame = 0; frame < o.frames; ++frame) {
        // The frame's actions are written before its placement and ShowFrame, so they belong to
        // that frame.
        if (auto it = o.actions.find(frame); it != o.actions.end()) tags.DoAction(it->second.Bytes());
        // The square moves 4 pixels a frame and wraps before its right edge leaves the stage. With
        // 640 and side 60, frame 150 lands at 600 % 580 = 20. max(1, ...) keeps the modulus above
        // zero when the stage is no wider than the square.
        const int x = (frame * 4) % std::max(1, o.width - side);
        Place place;
        // Frame 0 places character 1; later frames only move the object already placed.
        place.move = frame > 0;
        if (frame == 0) place.characterId = 1;
        place.matrix = WMatrix{.translateX = x * 20, .translateY = (o.height - side) / 2 * 20};
        tags.PlaceObject2(place);
        tags.ShowFrame();
    }
    // Compression::None gives the uncompressed movie the usage text promises.
    if (!WriteFile(o.output, movie.Finish(Compression::None))) {
        std::fprintf(stderr, "kestrova-test-movie: cannot write %s\n", o.output.c_str());
        return 1;
    }
    return 0;
}
