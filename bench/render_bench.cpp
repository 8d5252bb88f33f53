// Drawing costs through the real drawing path (the software renderer, into an
// offscreen target that keeps its frame, as the window surface does; 480 by
// 720 unless named): each frame is updated and drawn as the frame loop would,
// only what changed. Reported per frame drawn: CPU time, pixels drawn, the
// worst frame.
//   menu:                 the main menu for 600 frames (the windmill turning),
//                         at 480x720 and 1080x1920, warm and from memory
//   hint:                 a level at rest with its hint pulsing, 600 frames
//                         at 1080x1920, and at 480x720 from memory (each
//                         frame's data out of the caches, as after a window's
//                         sleep); also the scene build alone per frame that
//                         changed
//   popup entrance:       the level-complete popup dropping in and its first
//                         tally rows, 60 frames at 1080x1920 and 1440x2560
//   two vacuum candies:   a level board from the swap of two vacuum candies
//                         until the board is at rest again
//   still level:          a level at rest, built again with nothing changed
//                         (the scene walk that finds nothing to draw)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "app/game.hpp"
#include "app/startup.hpp"
#include "bench/two_vacuums.hpp"
#include "board/board_text.hpp"
#include "board/level.hpp"
#include "engine/frame_stats.hpp"
#include "flow/level_flow.hpp"
#include "tests/support/headless.hpp"

namespace {

// Reads a buffer larger than the processor's caches, so what a frame reads
// next comes from memory.
void evictCaches() {
    static std::vector<unsigned char> other(64u << 20, 1);
    unsigned sum = 0;
    for (size_t i = 0; i < other.size(); i += 64) sum += other[i];
    benchmark::DoNotOptimize(sum);
}

struct DrawnGame {
    testing_support::HeadlessEngine h;
    eng::Options options;
    std::unique_ptr<bp::Game> game;
    long frames = 0;
    long long pixels = 0;
    double worstMs = 0, cpuSeconds = 0;
    double worstCpuMs = 0;  // the worst frame's CPU time, which other work on the machine disturbs less
    double buildSeconds = 0, submitSeconds = 0;
    long changed = 0;  // frames whose build found a change

    explicit DrawnGame(bool splash = false, int width = 480, int height = 720)
        : h({.seed = 11, .width = width, .height = height}) {
        game = std::make_unique<bp::Game>(*h, options);
        game->startup.main(!splash);
    }
    // Where set, the loop sleeps as a window's does (frames only when
    // something is due) and each frame starts with the caches holding other
    // work's data, as after that sleep on a busy machine.
    bool fromMemory = false;
    // One frame as the window's loop runs it, timed.
    void frame() {
        if (fromMemory) evictCaches();
        const double cpu = eng::processCpuSeconds(), wall = eng::wallSeconds();
        h->frame(fromMemory ? std::max(h->now() + eng::kFrameMs, h->nextWake()) : h->now() + eng::kFrameMs);
        auto& r = h->renderer();
        const double built = eng::processCpuSeconds();
        const bool drawn = r.build({h->display.stage(), h->display.overlay()});
        if (drawn) buildSeconds += eng::processCpuSeconds() - built, ++changed;
        if (drawn) {
            const double submitted = eng::processCpuSeconds();
            r.submit();
            submitSeconds += eng::processCpuSeconds() - submitted;
            pixels += r.pixelsDrawn();
        }
        cpuSeconds += eng::processCpuSeconds() - cpu;
        worstCpuMs = std::max(worstCpuMs, (eng::processCpuSeconds() - cpu) * 1000);
        worstMs = std::max(worstMs, (eng::wallSeconds() - wall) * 1000);
        ++frames;
    }
    void report(benchmark::State& state) const {
        const double n = std::max(1L, frames);
        state.counters["CPU ms/frame"] = cpuSeconds * 1000 / n;
        state.counters["pixels/frame"] = static_cast<double>(pixels) / n;
        state.counters["worst frame ms"] = worstMs;
        state.counters["worst frame CPU ms"] = worstCpuMs;
        state.counters["frames"] = static_cast<double>(frames);
        state.counters["build ms/changed frame"] = buildSeconds * 1000 / static_cast<double>(std::max(1L, changed));
        state.counters["drawing ms/changed frame"] = submitSeconds * 1000 / static_cast<double>(std::max(1L, changed));
        state.counters["changed frames"] = static_cast<double>(changed);
    }
    // With BRINDLEPOP_BENCH_SHOTS naming a folder, the last frame drawn is
    // saved there as NAME_WxH.png: the pixels the damaged drawing left,
    // to compare between builds.
    void shot(const std::string& name) {
        const char* folder = std::getenv("BRINDLEPOP_BENCH_SHOTS");
        if (!folder || !*folder) return;
        const eng::TextureSize out = h->graphics()->outputSize();
        h->graphics()->savePng(std::string(folder) + "/" + name + "_" + std::to_string(out.w) + "x" +
                               std::to_string(out.h) + ".png");
    }
    void restart() { frames = 0, pixels = 0, worstMs = 0, cpuSeconds = 0, worstCpuMs = 0, buildSeconds = 0, submitSeconds = 0, changed = 0; }
};

void BM_MenuFrames(benchmark::State& state) {
    DrawnGame g(true, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    g.fromMemory = state.range(2) != 0;
    for (int i = 0; i < 7 * 60; ++i) g.frame();  // through the splash to the menu
    for (auto _ : state) {
        g.restart();
        for (int i = 0; i < 600; ++i) g.frame();
    }
    g.report(state);
    g.shot("menu");
}

void BM_HintFrames(benchmark::State& state) {
    DrawnGame g(false, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    g.fromMemory = state.range(2) != 0;
    bp::Level& level = g.game->level;
    level.jumpstart("3", 1);
    g.game->flow.closeintro();
    for (int i = 0; i < 10 * 60 && !g.game->flow.state.hintpulse; ++i) g.frame();
    if (!g.game->flow.state.hintpulse) return state.SkipWithError("no hint pulsing");
    for (auto _ : state) {
        g.restart();
        for (int i = 0; i < 600; ++i) g.frame();
    }
    g.report(state);
    g.shot("hint");
}

void BM_PopupEntrance(benchmark::State& state) {
    DrawnGame g(false, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    bp::Level& level = g.game->level;
    for (auto _ : state) {
        state.PauseTiming();
        level.jumpstart("3", 1);
        g.game->flow.closeintro();
        for (int i = 0; i < 60; ++i) g.frame();
        g.game->flow.levelcompleted();
        for (int i = 0; i < 20 * 60 && level.layers.endpopup->numChildren() == 0; ++i) g.frame();
        if (level.layers.endpopup->numChildren() == 0) return state.SkipWithError("no popup");
        g.restart();
        state.ResumeTiming();
        for (int i = 0; i < 60; ++i) g.frame();
    }
    g.report(state);
    g.shot("popup");
}

void BM_TwoVacuumCombination(benchmark::State& state) {
    DrawnGame g;
    bp::Level& level = g.game->level;
    for (auto _ : state) {
        state.PauseTiming();
        level.jumpstart("3", 1);
        g.game->flow.closeintro();
        for (int i = 0; i < 200; ++i) g.frame();
        if (!bp::layBoard(level, bench_support::twoVacuumBoard())) state.SkipWithError("cannot lay the board");
        for (int i = 0; i < 30; ++i) g.frame();
        g.restart();
        state.ResumeTiming();
        bench_support::swapTheVacuums(g.h, level, [&] { g.frame(); });
    }
    g.report(state);
}

// The walk that finds a still scene unchanged, as each wake of a resting
// level pays it. Reported: time per walk and the objects walked.
void BM_StillLevelSceneWalk(benchmark::State& state) {
    DrawnGame g;
    bp::Level& level = g.game->level;
    level.jumpstart("3", 1);
    g.game->flow.closeintro();
    for (int i = 0; i < 200; ++i) g.frame();
    auto& r = g.h->renderer();
    const std::vector<eng::GroupPtr> roots{g.h->display.stage(), g.h->display.overlay()};
    long changed = 0;
    for (auto _ : state) changed += r.build(roots);
    long objects = 0;
    std::function<void(const eng::DisplayObject&)> count = [&](const eng::DisplayObject& o) {
        ++objects;
        if (o.kind() == eng::ObjectKind::Group)
            for (const auto& c : static_cast<const eng::Group&>(o).children()) count(*c);
    };
    for (const auto& root : roots) count(*root);
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["walks that drew"] = static_cast<double>(changed);
}

}  // namespace

BENCHMARK(BM_StillLevelSceneWalk)->Unit(benchmark::kMicrosecond)->Repetitions(3);
// Warm, and with each frame's data first in memory only (the window's case).
BENCHMARK(BM_MenuFrames)->Args({480, 720, 0})->Args({1080, 1920, 0})->Args({480, 720, 1})->Args({1080, 1920, 1})->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
// At 1080x1920; and at 480x720 with each frame's data first in memory only (the window's case).
BENCHMARK(BM_HintFrames)->Args({1080, 1920, 0})->Args({480, 720, 1})->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_PopupEntrance)->Args({1080, 1920})->Args({1440, 2560})->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
BENCHMARK(BM_TwoVacuumCombination)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// The software blit alone: the windmill's sails (as the menu draws them,
// 225 pixels square) turned through a whole circle a degree at a time onto
// a window-sized picture. Reported: time per turned picture drawn.
#include <SDL.h>
#include <SDL_image.h>

#include <vector>

#include "engine/sdl/soft_blit.hpp"

namespace {

// The sails at 225 pixels square, their block summary, and a window-sized
// target with something on it.
struct Sails {
    SDL_Surface* loaded = IMG_Load(BRINDLEPOP_SOURCE_ASSETS "/images/windmill.png");
    SDL_Surface* argb = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    SDL_Surface* sails = SDL_CreateRGBSurfaceWithFormat(0, 225, 225, 32, SDL_PIXELFORMAT_ARGB8888);
    bool ok = argb && sails && SDL_SoftStretchLinear(argb, nullptr, sails, nullptr) == 0;
    eng::SoftPicture pic{ok ? static_cast<const uint32_t*>(sails->pixels) : nullptr, 225, 225, ok ? sails->pitch : 0, true};
    std::vector<uint8_t> blocks = ok ? eng::softBlocks(pic) : std::vector<uint8_t>{};
    std::vector<uint8_t> quads = eng::softQuads(pic, blocks);
    std::vector<uint32_t> screen = std::vector<uint32_t>(480 * 720);
    eng::SoftTarget dst{screen.data(), 480, 720, 480 * 4, 0, 0, 480, 720};

    Sails() {
        pic.blocks = blocks.data();
        pic.quads = quads.data();
        for (size_t i = 0; i < screen.size(); ++i) screen[i] = static_cast<uint32_t>(i * 2654435761u) & 0x00ffffffu;
    }
    ~Sails() {
        SDL_FreeSurface(sails);
        SDL_FreeSurface(argb);
        SDL_FreeSurface(loaded);
    }
    Sails(const Sails&) = delete;
    Sails& operator=(const Sails&) = delete;
    // Turned by deg about where the menu has the windmill.
    void draw(int deg) {
        const double a = deg * 3.14159265358979 / 180, c = std::cos(a) * 112.5, s = std::sin(a) * 112.5;
        const float cx = 367.5f, cy = 180;
        eng::softBlit(pic, dst, static_cast<float>(cx - c + s), static_cast<float>(cy - s - c),
                      static_cast<float>(cx + c + s), static_cast<float>(cy + s - c),
                      static_cast<float>(cx - c - s), static_cast<float>(cy - s + c), 255, 255, 255, 255);
    }
};

void BM_TurnedSails(benchmark::State& state) {
    Sails sails;
    if (!sails.ok) {
        state.SkipWithError("cannot load the windmill");
        return;
    }
    long drawn = 0;
    double cpuSeconds = 0;
    for (auto _ : state) {
        const double cpu = eng::processCpuSeconds();
        for (int deg = 0; deg < 360; ++deg, ++drawn) sails.draw(deg);
        benchmark::DoNotOptimize(sails.screen.data());
        cpuSeconds += eng::processCpuSeconds() - cpu;
    }
    state.counters["CPU us/picture"] = cpuSeconds * 1e6 / static_cast<double>(std::max(1L, drawn));
}

}  // namespace

BENCHMARK(BM_TurnedSails)->Unit(benchmark::kMillisecond)->Repetitions(5);

// The software blit's upright path: a candy (as the board draws it, 80
// pixels square) resized through a growing tween, from a fifth of its size
// to a third over it, at 300 places of a window-sized picture, as when a
// board's candies grow in; every other one faded. Reported: time per picture.
namespace {

void BM_ResizedCandies(benchmark::State& state) {
    SDL_Surface* loaded = IMG_Load(BRINDLEPOP_SOURCE_ASSETS "/images/candya@2x.png");
    SDL_Surface* candy = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    if (!candy) {
        state.SkipWithError("cannot load the candy");
        return;
    }
    eng::SoftPicture pic{static_cast<const uint32_t*>(candy->pixels), candy->w, candy->h, candy->pitch, true};
    const std::vector<uint8_t> blocks = eng::softBlocks(pic), quads = eng::softQuads(pic, blocks);
    pic.blocks = blocks.data();
    pic.quads = quads.data();
    std::vector<uint32_t> screen(480 * 720);
    for (size_t i = 0; i < screen.size(); ++i) screen[i] = static_cast<uint32_t>(i * 2654435761u) & 0x00ffffffu;
    const eng::SoftTarget dst{screen.data(), 480, 720, 480 * 4, 0, 0, 480, 720};
    long drawn = 0;
    double cpuSeconds = 0;
    for (auto _ : state) {
        const double cpu = eng::processCpuSeconds();
        for (int step = 0; step < 20; ++step) {
            const float size = 80 * (0.2f + 1.13f * static_cast<float>(step) / 19);
            for (int i = 0; i < 300; ++i) {
                const float cx = 40.3f + static_cast<float>(i % 9) * 50, cy = 60.6f + static_cast<float>(i / 9) * 19;
                const float x0 = cx - size / 2, y0 = cy - size / 2;
                eng::softBlit(pic, dst, x0, y0, x0 + size, y0, x0, y0 + size, i % 2 ? 160 : 255, 255, 255, 255);
                ++drawn;
            }
        }
        benchmark::DoNotOptimize(screen.data());
        cpuSeconds += eng::processCpuSeconds() - cpu;
    }
    state.counters["CPU us/picture"] = cpuSeconds * 1e6 / static_cast<double>(std::max(1L, drawn));
    SDL_FreeSurface(candy);
    SDL_FreeSurface(loaded);
}

}  // namespace

BENCHMARK(BM_ResizedCandies)->Unit(benchmark::kMillisecond)->Repetitions(5);

// The sails as a window draws them: after its sleep between frames the
// picture and the target are no longer in the caches. Here both are flushed
// from them before each picture (the worst case); 36 angles. Reported: time
// per picture drawn, the flushing left out.
#if defined(__SSE2__)
#include <emmintrin.h>

namespace {

void flushFromCaches(const void* p, size_t bytes) {
    for (size_t i = 0; i < bytes; i += 64) _mm_clflush(static_cast<const char*>(p) + i);
    _mm_mfence();
}

void BM_TurnedSailsFromMemory(benchmark::State& state) {
    Sails sails;
    if (!sails.ok) {
        state.SkipWithError("cannot load the windmill");
        return;
    }
    long drawn = 0;
    double cpuSeconds = 0;
    for (auto _ : state) {
        for (int deg = 0; deg < 360; deg += 10, ++drawn) {
            flushFromCaches(sails.sails->pixels, static_cast<size_t>(sails.sails->pitch) * 225);
            flushFromCaches(sails.screen.data(), sails.screen.size() * 4);
            const double cpu = eng::processCpuSeconds();
            sails.draw(deg);
            cpuSeconds += eng::processCpuSeconds() - cpu;
        }
        benchmark::DoNotOptimize(sails.screen.data());
    }
    state.counters["CPU us/picture"] = cpuSeconds * 1e6 / static_cast<double>(std::max(1L, drawn));
}

}  // namespace

BENCHMARK(BM_TurnedSailsFromMemory)->Unit(benchmark::kMillisecond)->Repetitions(5);
#endif

// The sails and the candies through the blit's SSE2 loop, as on a processor
// without AVX2.
namespace {

void throughSse2(benchmark::State& state, void (*bench)(benchmark::State&)) {
    if (!eng::useSoftBlitLoop(eng::SoftBlitLoop::Sse2)) {
        state.SkipWithError("no SSE2 loop in this build");
        return;
    }
    bench(state);
    eng::useSoftBlitLoop(eng::SoftBlitLoop::Fastest);
}

void BM_TurnedSailsSse2(benchmark::State& state) { throughSse2(state, BM_TurnedSails); }
void BM_ResizedCandiesSse2(benchmark::State& state) { throughSse2(state, BM_ResizedCandies); }

}  // namespace

BENCHMARK(BM_TurnedSailsSse2)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_ResizedCandiesSse2)->Unit(benchmark::kMillisecond)->Repetitions(5);
