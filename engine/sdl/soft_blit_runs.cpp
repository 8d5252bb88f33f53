/*
 * Draws a row's bilinear samples one pixel at a time and folds neighbouring block kinds into the
 * table that vector runs read. The pixel loop needs the caller to keep all four texels inside the
 * picture, since it tests no bounds. The vector run is chosen by build, and can be null.
 */
#include "engine/sdl/soft_blit_runs.hpp"

#include <cstring>
#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "engine/sdl/soft_blit_lanes.hpp"

namespace eng::soft {

void blockQuads(const uint8_t* blocks, int blocksW, int blocksH, int rows, std::vector<uint8_t>& out) {
    out.resize(static_cast<size_t>(blocksW) * blocksH);
    for (int by = 0; by < blocksH; ++by) {
        const uint8_t* r0 = blocks + by * blocksW;
        // On the last row, or with rows 1, r1 repeats r0, which leaves the OR and AND below
        // unchanged.
        const uint8_t* r1 = rows > 1 && by + 1 < blocksH ? r0 + blocksW : r0;
        for (int bx = 0; bx < blocksW; ++bx) {
            const int right = bx + 1 < blocksW ? bx + 1 : bx;
            const unsigned any = r0[bx] | r0[right] | r1[bx] | r1[right];
            const unsigned all = r0[bx] & r0[right] & r1[bx] & r1[right];
            out[static_cast<size_t>(by) * blocksW + bx] =
                all == kBlockOpaque ? kBlockOpaque : any ? kBlockMixed : kBlockClear;
        }
    }
}

// Pixel by pixel, skipping clear blocks: the run without vectors.
void portableRun(const Texels& t, const Mix& m, uint32_t* out, int n, int32_t cx, int32_t cy, int32_t stepX,
                 int32_t stepY) {
    for (; n > 0; --n, ++out, cx += stepX, cy += stepY) {
        // The shift floors 16.16 to a texel: cx 0x28000 gives ix 2, and fx below is 0x80, halfway
        // to texel 3.
        const int ix = cx >> 16, iy = cy >> 16;
        // Skipping still advances out, cx and cy, as the loop header steps them.
        if (t.blocks && t.blocks[(iy >> kSoftBlockShift) * t.blocksW + (ix >> kSoftBlockShift)] == kBlockClear)
            continue;
        const auto* r0 = reinterpret_cast<const uint32_t*>(t.base + iy * t.pitch) + ix;
        // A pitch of 0 makes r1 equal r0, so one row serves as both.
        const auto* r1 = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(r0) + t.pitch);
        *out = mixed(*out, r0[0], r0[1], r1[0], r1[1], static_cast<uint32_t>(cx >> 8) & 0xff,
                     static_cast<uint32_t>(cy >> 8) & 0xff, m);
    }
}

#if defined(__SSE2__)
RunFn sse2Run(bool upright, bool plain) { return vectorRunFor<Sse2Lanes>(upright, plain); }
#else
RunFn sse2Run(bool, bool) { return nullptr; }
#endif

}  // namespace eng::soft
