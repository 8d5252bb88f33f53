// The worst frame of each scene a player goes through, at window sizes from
// 480x720 to 1440x2560, drawn as the window's loop draws them (the software
// renderer into an offscreen target that keeps its frame; only what changed
// is drawn). Each frame is timed whole: the game's update, the scene build
// and the drawing, and whatever the game does in that frame (a level laid,
// pictures decoded). Reported: the worst frame's CPU time, the frame it was
// (counted from the scene's start), and the CPU time a frame.
//   menu:           the splash and the main menu's entrance, then 5 s of
//                   the windmill turning
//   level start:    a level chosen (its board laid and its intro flying
//                   in), the intro closed and the board coming in
//   two vacuums:    a board from the swap of two vacuum candies until it
//                   rests again
//   level complete: a won level's celebration, the level-complete popup
//                   dropping in and its tally, to rest
//   game over:      a lost level's game-over popup dropping in, to rest
#include <benchmark/benchmark.h>

#include <algorithm>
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

enum Scene { Menu, LevelStart, TwoVacuums, LevelComplete, GameOver };

struct TimedGame {
    testing_support::HeadlessEngine h;
    eng::Options options;
    std::unique_ptr<bp::Game> game;
    bool timing = false;
    long frames = 0, worstAt = 0;
    double cpuSeconds = 0, worstMs = 0;

    TimedGame(bool splash, int width, int height) : h({.seed = 11, .width = width, .height = height}) {
        game = std::make_unique<bp::Game>(*h, options);
        game->startup.main(!splash);
    }
    void frame() {
        const double cpu = eng::processCpuSeconds();
        h->frame(h->now() + eng::kFrameMs);
        auto& r = h->renderer();
        if (r.build({h->display.stage(), h->display.overlay()})) r.submit();
        const double ms = (eng::processCpuSeconds() - cpu) * 1000;
        if (!timing) return;
        cpuSeconds += ms / 1000;
        if (ms > worstMs) worstMs = ms, worstAt = frames;
        ++frames;
    }
    void play(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // A level at rest, drawn, before the timing starts.
    void levelAtRest() {
        game->level.jumpstart("3", 1);
        game->flow.closeintro();
        play(200);
    }
};

void BM_WorstFrame(benchmark::State& state) {
    const auto scene = static_cast<Scene>(state.range(0));
    const int w = static_cast<int>(state.range(1)), h = static_cast<int>(state.range(2));
    double worst = 0, cpu = 0;
    long frames = 0, worstAt = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TimedGame g(scene == Menu, w, h);
        bp::Level& level = g.game->level;
        if (scene != Menu) g.play(30);  // the menu, drawn whole once
        if (scene == TwoVacuums || scene == LevelComplete || scene == GameOver) g.levelAtRest();
        if (scene == TwoVacuums && !bp::layBoard(level, bench_support::twoVacuumBoard())) return state.SkipWithError("cannot lay the board");
        if (scene == TwoVacuums) g.play(30);
        state.ResumeTiming();
        g.timing = true;
        switch (scene) {
            case Menu: g.play(7 * 60 + 300); break;
            case LevelStart:
                level.jumpstart("3", 1);
                g.play(90);
                g.game->flow.closeintro();
                g.play(120);
                break;
            case TwoVacuums: bench_support::swapTheVacuums(g.h, level, [&] { g.frame(); }); break;
            case LevelComplete: g.game->flow.levelcompleted(); g.play(8 * 60); break;
            case GameOver: g.game->flow.levelfailed("You ran out of swaps."); g.play(4 * 60); break;
        }
        if (g.worstMs > worst) worst = g.worstMs, worstAt = g.worstAt;
        cpu += g.cpuSeconds, frames += g.frames;
        state.PauseTiming();
        g.game.reset();
        state.ResumeTiming();
    }
    state.counters["worst frame CPU ms"] = worst;
    state.counters["worst frame at"] = static_cast<double>(worstAt);
    state.counters["CPU ms/frame"] = cpu * 1000 / static_cast<double>(std::max(1L, frames));
}

void sizes(benchmark::internal::Benchmark* b) {
    for (int scene : {Menu, LevelStart, TwoVacuums, LevelComplete, GameOver})
        for (auto [w, h] : {std::pair{480, 720}, {640, 960}, {1080, 1920}, {1440, 2560}}) b->Args({scene, w, h});
    b->ArgNames({"scene", "w", "h"});
}

}  // namespace

BENCHMARK(BM_WorstFrame)->Apply(sizes)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
