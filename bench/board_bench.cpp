// Board costs: the run search of one detection pass on a full 9 by 11
// board, and one whole move, swipe to rest with its cascades, on the
// virtual clock (reported as moves per second).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "app/game.hpp"
#include "app/startup.hpp"
#include "board/board_text.hpp"
#include "flow/level_flow.hpp"
#include "tests/support/board_runs.hpp"
#include "tests/support/headless.hpp"

namespace {

struct BoardGame {
    testing_support::HeadlessEngine h{{.seed = 11, .draw = false}};
    eng::Options options;
    std::unique_ptr<bp::Game> game;
    BoardGame() {
        game = std::make_unique<bp::Game>(*h, options);
        game->startup.main(true);
        start();
    }
    // Level 1 with its intro closed and the board in place.
    void start() {
        game->level.jumpstart("3", 1);
        game->flow.closeintro();
        for (int i = 0; i < 200; ++i) frame();
    }
    bp::Level& level() { return game->level; }
    void frame() { h->frame(h->now() + eng::kFrameMs); }
    bool atRest() {
        const auto& s = level().status;
        return !s.swapping && !s.cascading && !s.gotmatch;
    }
};

// A board with runs in many lines: kind by (column + row) / 3 repeats in
// threes along every row and column.
std::string runBoard() {
    std::string out;
    for (int k = 11; k >= 1; --k) {
        for (int c = 1; c <= 9; ++c) out += std::string(c > 1 ? " " : "") + "abcdef"[((c - 1) / 3 + (k - 1) / 3) % 6];
        out += "\n";
    }
    return out;
}

void BM_RunSearchFullBoard(benchmark::State& state) {
    BoardGame g;
    if (state.range(0)) bp::layBoard(g.level(), runBoard());
    g.level().status.nocurrentmove = true;
    for (auto _ : state) {
        g.level().markruns();
        benchmark::DoNotOptimize(g.level().marks.data());
    }
    state.SetLabel(state.range(0) ? "runs in every line" : "a board at rest");
}
BENCHMARK(BM_RunSearchFullBoard)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The first swap found (in index order) that makes a run, or 0.
std::pair<int, std::string> findMove(bp::Level& l) {
    const bp::Grid g = l.grid();
    std::vector<std::string> k = testing_support::candyKinds(l);
    auto run = [&](int i) { return testing_support::inRun(g, k, i); };
    for (int i = 1; i <= g.count(); ++i) {
        const bp::Cell& c = l.cell(i);
        const std::pair<bool, int> sides[] = {{c.canswipe_right, g.rows}, {c.canswipe_up, 1}};
        for (const auto& [ok, d] : sides) {
            if (!ok) continue;
            std::swap(k[static_cast<size_t>(i)], k[static_cast<size_t>(i + d)]);
            const bool hit = run(i) || run(i + d);
            std::swap(k[static_cast<size_t>(i)], k[static_cast<size_t>(i + d)]);
            if (hit) return {i, d == 1 ? "up" : "right"};
        }
    }
    return {0, ""};
}

void BM_WholeMoveToRest(benchmark::State& state) {
    BoardGame g;
    long moves = 0, frames = 0;
    for (auto _ : state) {
        auto [i, direction] = findMove(g.level());
        if (!i || g.level().status.status != bp::Status::Playing) {
            // No move left, or the level ended (it limits swaps): start it again.
            state.PauseTiming();
            g.start();
            state.ResumeTiming();
            continue;
        }
        const bp::Cell& c = g.level().cell(i);
        const eng::Vec2 p = c.candy->group->localToContent(0, 0);
        g.h->touch(eng::TouchEvent::Phase::Began, 0, p.x, p.y);
        g.h->touch(eng::TouchEvent::Phase::Ended, 0, p.x + (direction == "right" ? 20.f : 0.f),
                   p.y - (direction == "up" ? 20.f : 0.f));
        do {
            g.frame();
            ++frames;
        } while (!g.atRest());
        ++moves;
    }
    state.SetItemsProcessed(moves);
    state.counters["moves/s"] = benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kIsRate);
    state.counters["frames/move"] = moves ? static_cast<double>(frames) / static_cast<double>(moves) : 0;
}
BENCHMARK(BM_WholeMoveToRest)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {
// A full board drawn through the software renderer at 320x480: the frame
// cost when everything on screen moves (the busiest a frame gets).
void BM_BoardFrameDrawnSoftware(benchmark::State& state) {
    testing_support::HeadlessEngine h{{.seed = 11}};
    eng::Options options;
    bp::Game game(*h, options);
    game.startup.main(true);
    game.level.jumpstart("3", 1);
    auto& r = h->renderer();
    size_t vertices = 0;
    for (auto _ : state) {
        r.invalidate();
        r.build({h->display.stage(), h->display.overlay()});
        vertices = r.vertexCount();
        r.submit();
    }
    state.counters["vertices"] = static_cast<double>(vertices);
}
BENCHMARK(BM_BoardFrameDrawnSoftware)->Unit(benchmark::kMillisecond);
}  // namespace
