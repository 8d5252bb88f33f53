#pragma once
// A picture drawn turned or resampled onto 32-bit XRGB pixels, for the
// software drawing path: SDL's own turned copy (rotate into a temporary
// surface, then blend it) and its scaled blend (convert, stretch, blend, each
// through a temporary) cost several times as much per pixel.
//
// Each output pixel is computed from where its centre falls in the picture
// (bilinear, edges clamped), so a clip changes which pixels are drawn, never
// their values.
#include <cstdint>
#include <vector>

namespace eng {

struct SoftPicture {
    const uint32_t* pixels;  // ARGB8888, or XRGB8888 when !alpha
    int w, h, pitch;         // pitch in bytes
    bool alpha;
    // Optional, for a picture with alpha: softBlocks() of it, which lets the
    // blit skip its clear parts and blend none of its opaque ones.
    const uint8_t* blocks = nullptr;
    // Optional, with blocks: softQuads() of them, which lets the vector loops
    // tell a whole step's blocks at once.
    const uint8_t* quads = nullptr;
};

// What each 8 by 8 block of a picture holds, reaching one texel into the
// next block right and down (the texels a bilinear sample there also reads):
// kBlockClear when every alpha is 0, kBlockOpaque when every alpha is 255.
// (w + 7) / 8 blocks a row, row after row.
constexpr int kSoftBlockShift = 3;
constexpr uint8_t kBlockClear = 0, kBlockMixed = 1, kBlockOpaque = 2;
std::vector<uint8_t> softBlocks(const SoftPicture& picture);
// For each block, the kind of the blocks from it two right and one down (the
// first half, for upright blits) and two right and two down (the second, for
// turned ones), from the picture's softBlocks(): made once with them.
std::vector<uint8_t> softQuads(const SoftPicture& picture, const std::vector<uint8_t>& blocks);

// The distance from the picture's centre to the farthest corner of a texel
// whose alpha is not 0, in texels (0 for a picture clear all over).
float softReach(const SoftPicture& picture);

struct SoftTarget {
    uint32_t* pixels;  // XRGB8888 (the top byte is left as it is)
    int w, h, pitch;   // pitch in bytes
    int clipX0, clipY0, clipX1, clipY1;  // drawn: x0 <= x < x1, y0 <= y < y1
};

// Draws the picture onto the parallelogram with corners p00 (its top-left),
// p10 (top-right) and p01 (bottom-left), blended by its alpha times `mod`'s
// alpha, its colours multiplied by mod's (0..255 each, ARGB order as bytes a, r, g, b).
void softBlit(const SoftPicture& src, const SoftTarget& dst, float x00, float y00, float x10, float y10, float x01,
              float y01, uint8_t modA, uint8_t modR, uint8_t modG, uint8_t modB);

// Which inner loop softBlit draws with: by default the fastest this machine
// runs. Tests and benches pick each in turn; false (and no change) when the
// build or the machine lacks it. All draw the same pixels.
enum class SoftBlitLoop { Fastest, Portable, Sse2, Avx2 };
bool useSoftBlitLoop(SoftBlitLoop loop);

}  // namespace eng
