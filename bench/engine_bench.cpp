// Frame costs of the engine: the per-frame update of a busy scene on the
// virtual clock, and the same scene drawn through the software renderer.
#include <benchmark/benchmark.h>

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

BENCHMARK_MAIN();
