// Frame costs of the engine: the per-frame update of a busy scene on the
// virtual clock, and the same scene drawn through the software renderer.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/frame_stats.hpp"

#include "tests/support/headless.hpp"
#include "tests/support/showcase.hpp"

namespace {

void BM_FrameUpdate200Objects500Transitions(benchmark::State& state) {
    testing_support::HeadlessEngine h({.draw = false});
    testing_support::buildBusyScene(*h, 200, 500);
    for (auto _ : state) h.advance(eng::kFrameMs);
    state.counters["transitions"] = static_cast<double>(h->timeline.transitionCount());
}
BENCHMARK(BM_FrameUpdate200Objects500Transitions)->Unit(benchmark::kMicrosecond);

void BM_FrameDrawnSoftware200Objects(benchmark::State& state) {
    testing_support::HeadlessEngine h;
    testing_support::buildBusyScene(*h, 200, 500);
    auto& r = h->renderer();
    for (auto _ : state) {
        h.advance(eng::kFrameMs);
        r.build({h->display.stage(), h->display.overlay()});
        r.submit();
    }
    state.counters["vertices"] = static_cast<double>(r.vertexCount());
}
BENCHMARK(BM_FrameDrawnSoftware200Objects)->Unit(benchmark::kMicrosecond);

}  // namespace

// The board's frame tiles (81 opaque rounded boxes of one colour, each larger
// than the cell spacing, so they overlap), as the renderer makes them at a
// content scale of 1.5, filled by the software filler: kept (at rest, the
// same triangles every pass) and fresh (the board growing a little every
// pass, as it does when a level ends). Reported: time per board filled.
#include "engine/display_factory.hpp"
#include "engine/render.hpp"
#include "engine/sdl/soft_fill.hpp"

namespace {

class TriangleCapture : public eng::Graphics {
public:
    std::vector<eng::SoftCorner> corners;
    eng::TextureId loadImage(const std::string&, eng::TextureSize*) override { return 0; }
    eng::TextureId renderText(const eng::TextRequest&, eng::TextureSize*) override { return 0; }
    void freeTexture(eng::TextureId) override {}
    eng::TextureSize outputSize() const override { return {480, 720}; }
    void beginFrame(eng::Color) override { corners.clear(); }
    void drawTriangles(eng::TextureId, const eng::Vertex* v, int n) override {
        auto byte = [](float c) { return static_cast<uint8_t>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255)); };
        for (int i = 0; i < n; ++i)
            corners.push_back({v[i].x, v[i].y, byte(v[i].color.r), byte(v[i].color.g), byte(v[i].color.b), byte(v[i].color.a)});
    }
    void endFrame() override {}
    bool savePng(const std::string&) override { return false; }
};

void BM_BoardFrameTiles(benchmark::State& state) {
    const bool fresh = state.range(0) != 0;
    TriangleCapture capture;
    eng::Renderer renderer(&capture, [](eng::BaseDir, const std::string& n) { return n; });
    eng::Display display;
    auto board = display.newGroup();
    board->x = 10, board->y = 88;
    for (int row = 0; row < 9; ++row)
        for (int col = 0; col < 9; ++col)
            display.newRoundedRect(board.get(), 17.5f + 34.0f * col, 17.5f + 34.0f * row, 43, 43, 5)
                ->setFillColor(119 / 255.0f, 67 / 255.0f, 45 / 255.0f);
    std::vector<uint32_t> screen(480 * 720, 0x00808080u);
    const eng::SoftTarget dst{screen.data(), 480, 720, 480 * 4, 0, 0, 480, 720};
    eng::SoftTriangleCache cache;
    long pass = 0, triangles = 0;
    double cpuSeconds = 0;
    for (auto _ : state) {
        if (fresh || pass == 0) {
            board->scale(1 + 1e-5f * static_cast<float>(pass % 20000));
            renderer.invalidate();
            renderer.build({display.stage()});
            renderer.submit();
        }
        const double cpu = eng::processCpuSeconds();
        eng::softTriangles(capture.corners.data(), static_cast<int>(capture.corners.size()), dst, &cache);
        cpuSeconds += eng::processCpuSeconds() - cpu;
        benchmark::DoNotOptimize(screen.data());
        triangles = static_cast<long>(capture.corners.size() / 3);
        ++pass;
    }
    state.counters["CPU us/board"] = cpuSeconds * 1e6 / static_cast<double>(std::max(1L, pass));
    state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK(BM_BoardFrameTiles)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
