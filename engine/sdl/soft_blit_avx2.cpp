// The blit's run eight pixels a step, for machines with AVX2: compiled for
// it function by function (the rest of the game stays SSE2), and chosen at
// run time only where the processor has it.
#include <cstring>

#include "engine/sdl/soft_blit_runs.hpp"

#if defined(__GNUC__) && defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
#define SOFT_BLIT_AVX2
#include "engine/sdl/soft_blit_lanes.hpp"
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

namespace eng::soft {

RunFn avx2Run(bool upright, bool plain) {
    static const bool has = __builtin_cpu_supports("avx2");
    return has ? vectorRunFor<Avx2Lanes>(upright, plain) : nullptr;
}

}  // namespace eng::soft

#else
namespace eng::soft {
RunFn avx2Run(bool, bool) { return nullptr; }
}  // namespace eng::soft
#endif
