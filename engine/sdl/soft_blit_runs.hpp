#pragma once
// The inner runs of eng::softBlit: the pixels of a row whose samples read
// four texels inside the picture, drawn without clamping or bounds tests.
// One run pixel by pixel and faster ones in vectors, each drawing exactly
// the pixels the sums of mixed() give.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/sdl/soft_blit.hpp"

namespace eng::soft {

// Two of a pixel's channels at a time: 0x00RR00BB and 0x00AA00GG.
inline uint32_t lerp(uint32_t a, uint32_t b, uint32_t f) {  // f: 0..256
    const uint32_t g = 256 - f;
    const uint32_t rb = (((a & 0x00ff00ffu) * g + (b & 0x00ff00ffu) * f) >> 8) & 0x00ff00ffu;
    const uint32_t ag = ((((a >> 8) & 0x00ff00ffu) * g + ((b >> 8) & 0x00ff00ffu) * f) >> 8) & 0x00ff00ffu;
    return rb | (ag << 8);
}

// How a sample is laid on the target: by its alpha (255 without) times
// modA, its colours multiplied by the mods.
struct Mix {
    uint32_t modA, modR, modG, modB;
    bool alpha, tint;
    bool plain;  // modA 255 and no tint: an opaque sample is copied as it is
};

// What a pixel is given the bilinear sample of its four texels (fx and fy
// 0..255): each channel lerp(lerp(c00, c01, fx), lerp(c10, c11, fx), fy),
// then blended onto d, whose top byte is kept. An alpha of 0 leaves d as it
// is and one of 255 (k = 256) gives the sample, so every pixel can be drawn
// by these sums, whatever its block.
inline uint32_t mixed(uint32_t d, uint32_t c00, uint32_t c01, uint32_t c10, uint32_t c11, uint32_t fx, uint32_t fy,
                      const Mix& m) {
    // Four equal texels blend to themselves exactly: the lerps are skipped.
    uint32_t s = c00 == c01 && c00 == c10 && c00 == c11 ? c00 : lerp(lerp(c00, c01, fx), lerp(c10, c11, fx), fy);
    uint32_t a = m.alpha ? s >> 24 : 255;
    if (m.modA != 255) a = a * m.modA / 255;
    if (a == 0) return d;
    if (m.tint) {
        const uint32_t r = ((s >> 16) & 0xff) * m.modR / 255, g = ((s >> 8) & 0xff) * m.modG / 255,
                       b = (s & 0xff) * m.modB / 255;
        s = (r << 16) | (g << 8) | b;
    }
    const uint32_t k = a + (a >> 7), l = 256 - k;  // 0..256
    const uint32_t rb = (((s & 0x00ff00ffu) * k + (d & 0x00ff00ffu) * l) >> 8) & 0x00ff00ffu;
    const uint32_t g = (((s & 0x0000ff00u) * k + (d & 0x0000ff00u) * l) >> 8) & 0x0000ff00u;
    return (d & 0xff000000u) | rb | g;
}

// The picture as a run reads it.
struct Texels {
    const uint8_t* base;
    std::ptrdiff_t pitch;  // in bytes; 0 for a picture of one row repeated (an upright edge row)
    const uint8_t* blocks;  // softBlocks(), or null: every block mixed (opaque without alpha)
    int blocksW;
    const uint8_t* quads;  // with blocks, for a vector run: blockQuads() of them (two rows turned, one upright)
};

// For each block, the kind of the blocks from it two right and one or two
// down (those past the picture's edge left out), as softBlocks() tells a block's.
void blockQuads(const uint8_t* blocks, int blocksW, int blocksH, int rows, std::vector<uint8_t>& out);

// Draws the n pixels from out on, the first sampled at texel position
// (cx, cy) (16.16, after the half-texel shift), each next one a step on. An
// upright run (stepY 0) reads one row of texels and of blocks.
using RunFn = void (*)(const Texels&, const Mix&, uint32_t* out, int n, int32_t cx, int32_t cy, int32_t stepX,
                       int32_t stepY);

void portableRun(const Texels&, const Mix&, uint32_t* out, int n, int32_t cx, int32_t cy, int32_t stepX,
                 int32_t stepY);
// Vector runs, null where the build or the machine has no such vectors. For
// a picture under 32768 texels each way, its pitch 1 to 32767 bytes; plain:
// the mix's modA 255 and no tint.
RunFn sse2Run(bool upright, bool plain);
RunFn avx2Run(bool upright, bool plain);

}  // namespace eng::soft
