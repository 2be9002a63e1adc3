// Frames per second of a busy 800x600 scene, and one frame's cost as a multiple of clearing and
// copying an 800x600 RGBA buffer once (measured in the same run).
//   build/bench/bin/kestrova_render_bench [FRAMES]
// The scene is made here with the writer: 300 shapes (linear and radial gradients with alpha,
// curved outlines, strokes), a bitmap fill, and a text field in a device font. Between frames a
// third of the objects move; a still frame (nothing changed) is timed apart.
#include <algorithm>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "movie/control/movie_control.h"
#include "movie/render/image_codec.h"
#include "movie/render/renderer.h"
#include "tools/swfwriter/bitmap_writer.h"
#include "tools/swfwriter/shape_writer.h"
#include "tools/swfwriter/text_writer.h"

using namespace kestrova;

// Processor time of this process, so a machine busy with other work does not slow the figures:
// they say what one core spends on a frame.
struct CpuClock {
    static double NowMs() { return 1000.0 * double(std::clock()) / CLOCKS_PER_SEC; }
};

namespace {

constexpr int kWidth = 800, kHeight = 600, kObjects = 300;

swfwriter::ShapeBuilder Blob(int kind, int i) {
    using swfwriter::WFill;
    swfwriter::ShapeBuilder b(3);
    uint8_t r = uint8_t(i * 37), g = uint8_t(i * 91), bl = uint8_t(i * 53);
    if (kind == 0) {  // rectangle with a linear gradient and an outline
        uint32_t fill = b.AddFill(WFill::Linear(-600, -400, 600, 400, {{0, {r, g, bl, 255}}, {255, {bl, r, g, 160}}}));
        swfwriter::WLine line;
        line.width = 40;
        line.color = {0, 0, 0, 255};
        b.Styles(0, fill, b.AddLine(line)).Rectangle(-600, -400, 600, 400);
    } else if (kind == 1) {  // circle of curves with a radial gradient
        uint32_t fill = b.AddFill(WFill::Radial(0, 0, 500, {{0, {255, 255, 255, 220}}, {255, {r, g, bl, 200}}}));
        b.Styles(0, fill, 0).MoveTo(500, 0);
        for (int k = 0; k < 8; ++k) {
            double a1 = (k + 1) * M_PI / 4, am = (k + 0.5) * M_PI / 4, rc = 500 / std::cos(M_PI / 8);
            b.CurveTo(int32_t(rc * std::cos(am)), int32_t(rc * std::sin(am)), int32_t(500 * std::cos(a1)),
                      int32_t(500 * std::sin(a1)));
        }
    } else if (kind == 2) {  // star, solid with alpha
        uint32_t fill = b.AddFill(WFill::Solid(r, g, bl, 180));
        b.Styles(0, fill, 0).MoveTo(0, -600);
        for (int k = 1; k <= 10; ++k) {
            double a = -M_PI / 2 + k * M_PI / 5, rr = k % 2 ? 250 : 600;
            b.LineTo(int32_t(rr * std::cos(a)), int32_t(rr * std::sin(a)));
        }
    } else {  // the bitmap, repeated and smoothed
        swfwriter::WMatrix m;
        m.scaleX = m.scaleY = 10;
        b.Styles(0, b.AddFill(WFill::Bitmap(1, m, true, true)), 0).Rectangle(-700, -500, 700, 500);
    }
    return b;
}

std::vector<uint8_t> MakeMovie() {
    swfwriter::SwfWriter w(8, kWidth, kHeight, 30);
    auto& t = w.Tags();
    t.SetBackgroundColor(240, 240, 255);
    std::vector<uint8_t> pixels;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) pixels.insert(pixels.end(), {uint8_t(x * 4), uint8_t(y * 4), uint8_t((x ^ y) * 4), 255});
    }
    t.Tag(swfwriter::kDefineBitsLossless, swfwriter::DefineBitsLosslessBody(1, 64, 64, pixels, false), true);
    for (int kind = 0; kind < 4; ++kind) {
        for (int v = 0; v < 5; ++v) {
            auto b = Blob(kind, kind * 5 + v);
            t.Tag(b.TagCode(), b.Body(uint16_t(10 + kind * 5 + v)), true);
        }
    }
    swfwriter::WFont device;
    device.name = "_sans";
    t.Tag(swfwriter::FontTagCode(device), swfwriter::DefineFontBody(2, device), true);
    swfwriter::WEditText field;
    field.xMin = 0;
    field.yMin = 0;
    field.xMax = 6000;
    field.yMax = 2400;
    field.fontId = 2;
    field.height = 360;
    field.multiline = field.wordWrap = true;
    field.border = true;
    field.useOutlines = false;
    field.text = "Kestrova renders this busy scene: three hundred shapes with gradients, curves, alpha, "
                 "a repeating bitmap and this text field in a device font.";
    t.Tag(swfwriter::kDefineEditText, swfwriter::DefineEditTextBody(3, field), true);
    for (int i = 0; i < kObjects; ++i) {
        swfwriter::WMatrix m;
        m.scaleX = m.scaleY = 0.5 + (i % 7) * 0.15;
        m.translateX = (i * 977) % (kWidth * 20);
        m.translateY = (i * 613) % (kHeight * 20);
        swfwriter::Place p;
        p.depth = uint16_t(i + 1);
        p.characterId = uint16_t(10 + i % 20);
        p.matrix = m;
        t.PlaceObject2(p);
    }
    swfwriter::Place text;
    text.depth = kObjects + 1;
    text.characterId = 3;
    text.matrix = swfwriter::WMatrix{1, 1, 0, 0, 4000, 8000};
    t.PlaceObject2(text).ShowFrame();
    return w.Finish();
}

template <typename F>
double MedianMs(int reps, F&& f) {
    std::vector<double> times;
    for (int i = 0; i < reps; ++i) {
        double start = CpuClock::NowMs();
        f();
        times.push_back(CpuClock::NowMs() - start);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Moves every third object a little, as an animation would.
void Animate(display::MoviePlayer& player, int frame) {
    int i = 0;
    for (const auto& [depth, child] : player.Root().Children()) {
        if (i++ % 3 != frame % 3) continue;
        double angle = frame * 0.02 + i;
        child->matrix.translateX += int32_t(std::lround(40 * std::cos(angle)));
        child->matrix.translateY += int32_t(std::lround(40 * std::sin(angle)));
        child->matrix.rotateSkew0 = int32_t(std::sin(angle) * 0.3 * 65536);
        child->matrix.rotateSkew1 = -child->matrix.rotateSkew0;
    }
}

long ResidentKb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * 4;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    auto bytes = MakeMovie();
    movie::MovieControl control;
    if (!control.SetMovieBytes("bench.swf", bytes)) {
        std::fprintf(stderr, "the bench movie does not load\n");
        return 1;
    }
    display::MoviePlayer& player = *control.Player();

    // Baseline: clear an 800x600 RGBA buffer and copy it once.
    std::vector<uint32_t> a(size_t(kWidth) * kHeight), b(a.size());
    double baseline = MedianMs(200, [&] {
        std::fill(a.begin(), a.end(), 0xFFF0F0FFu + uint32_t(a[7] & 1));
        std::memcpy(b.data(), a.data(), a.size() * 4);
    });

    std::printf("scene: %d shapes, a bitmap fill, a text field; %dx%d; %d frames\n", kObjects, kWidth, kHeight, frames);
    std::printf("baseline (clear + copy one 800x600 RGBA buffer): %.3f ms\n", baseline);
    render::FrameBuffer frame(kWidth, kHeight);
    long memoryAt10 = 0;
    for (bool aa : {true, false}) {
        render::Renderer renderer;
        render::ViewOptions view;
        view.antialias = aa;
        renderer.RenderFrame(player, frame, view);  // characters prepared once, outside the timing
        std::vector<double> times;
        double total = 0;
        for (int f = 0; f < frames; ++f) {
            Animate(player, f);
            double t0 = CpuClock::NowMs();
            renderer.RenderFrame(player, frame, view);
            times.push_back(CpuClock::NowMs() - t0);
            total += times.back() / 1000;
            if (aa && f == 10) memoryAt10 = ResidentKb();
        }
        std::sort(times.begin(), times.end());
        double median = times[times.size() / 2];
        std::printf("anti-aliasing %s: %.1f frames/s, median frame %.2f ms = %.1f x baseline\n", aa ? "on " : "off",
                    frames / total, median, median / baseline);
        if (aa) {
            double still = MedianMs(50, [&] { renderer.RenderFrame(player, frame, view); });
            std::printf("still frame (nothing changed): %.3f ms = %.2f%% of a full frame\n", still,
                        100.0 * still / median);
            std::printf("resident memory: %ld KB after 10 frames, %ld KB after %d\n", memoryAt10, ResidentKb(), frames);
        }
    }
    if (const char* out = std::getenv("KESTROVA_BENCH_PNG")) {
        (void)render::WritePng(out, frame).ok();
    }
    return 0;
}
