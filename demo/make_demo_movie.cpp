// Writes the demo movie: a few coloured frames whose scripts greet, count and talk to the player.
#include <cstdio>
#include <string>

#include "tools/swfwriter/action_assembler.h"
#include "tools/swfwriter/swf_writer.h"

using namespace kestrova::swfwriter;

int main(int argc, char** argv) {
    // No argument, extra arguments, or any argument starting with '-' prints usage. --help and -h
    // go to stdout with status 0; everything else goes to stderr with status 2.
    if (argc != 2 || argv[1][0] == '-') {
        const bool asked = argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h");
        std::fprintf(asked ? stdout : stderr, "usage: kestrova-demo-movie OUTPUT.swf\n"
                                               "Writes the demo movie (SWF 6, compressed) to OUTPUT.swf.\n");
        return asked ? 0 : 2;
    }
    // SWF 6, 550x400 pixels, 12 frames per second. Coordinates are in twips, hence every "* 20".
    SwfWriter movie(6, 550, 400, 12.0);
    TagListWriter& tags = movie.Tags();
    tags.SetBackgroundColor(0xF4, 0xF1, 0xE8);
    tags.DefineRectShape(1, 0, 0, 550 * 20, 60 * 20, 0x2B, 0x4C, 0x7E);    // title bar
    tags.DefineRectShape(2, 0, 0, 120 * 20, 120 * 20, 0xE0, 0x7A, 0x2F);   // a square that moves

    ActionAssembler first;
    // Frame 1 traces a greeting, sets count to 0, and sends a DEBUG fscommand.
    first.Trace("Kestrova demo: hello")
        .Push("count", 0).Op(Op::SetVariable)
        .FsCommand("DEBUG", "");
    tags.DoAction(first.Bytes());
    tags.PlaceObject2({.depth = 1, .characterId = 1, .matrix = WMatrix{}});
    tags.PlaceObject2({.depth = 2, .characterId = 2, .matrix = WMatrix{.translateX = 40 * 20, .translateY = 140 * 20},
                       .name = std::string("square")});
    tags.ShowFrame();

    // Frames 1..23 move the square 16 pixels right per frame. Frame 23 puts it at 40 + 23 * 16 =
    // 408 pixels.
    for (int frame = 1; frame < 24; ++frame) {
        tags.PlaceObject2({.depth = 2, .move = true,
                           .matrix = WMatrix{.translateX = (40 + frame * 16) * 20, .translateY = 140 * 20}});
        // Halfway along, count becomes count + 1 and a second message is traced.
        if (frame == 12) {
            ActionAssembler middle;
            middle.Push("count").Push("count").Op(Op::GetVariable).Push(1).Op(Op::Add2).Op(Op::SetVariable)
                .Trace("Kestrova demo: half way");
            tags.DoAction(middle.Bytes());
        }
        tags.ShowFrame();
    }
    // A failed write reports the path and exits with status 1.
    if (!WriteFile(argv[1], movie.Finish(Compression::Zlib))) {
        std::fprintf(stderr, "kestrova-demo-movie: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
