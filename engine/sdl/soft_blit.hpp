#pragma once
// A picture drawn turned or resampled onto 32-bit XRGB pixels, for the
// software drawing path: SDL's own turned copy (rotate into a temporary
// surface, then blend it) and its scaled blend (convert, stretch, blend, each
// through a temporary) cost several times as much per pixel.
//
// Each output pixel is computed from where its centre falls in the picture
// (bilinear, edges clamped), so a clip changes which pixels are drawn, never
// their values.
#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace eng {

struct SoftPicture {
    const uint32_t* pixels;  // ARGB8888, or XRGB8888 when !alpha
    int w, h, pitch;         // pitch in bytes
    bool alpha;
    // Optional, for a picture with alpha: softBlocks() of it, which lets the
    // blit skip its clear parts and blend none of its opaque ones.
    const uint8_t* blocks = nullptr;
};

// What each 8 by 8 block of a picture holds, reaching one texel into the
// next block right and down (the texels a bilinear sample there also reads):
// kBlockClear when every alpha is 0, kBlockOpaque when every alpha is 255.
// (w + 7) / 8 blocks a row, row after row.
constexpr int kSoftBlockShift = 3;
constexpr uint8_t kBlockClear = 0, kBlockMixed = 1, kBlockOpaque = 2;
std::vector<uint8_t> softBlocks(const SoftPicture& picture);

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

// Draws a picture with alpha unscaled and upright, its top-left corner on
// pixel (x, y), its alpha multiplied by modA and its colours by the mods, with
// the very sums (and divisions by 255) of the renderer's own blender for such
// a copy, so it draws the same pixels as the renderer, in a fraction of the time.
void softCopy(const SoftPicture& src, const SoftTarget& dst, int x, int y, uint8_t modA, uint8_t modR, uint8_t modG,
              uint8_t modB);

// A corner of a filled triangle: position in pixels, colour as 0..255 bytes.
struct SoftCorner {
    float x, y;
    uint8_t r, g, b, a;
};

// The pixel runs of triangles of one colour, kept by their corners relative
// to a whole pixel: the board's rounded cells are the same few triangles
// moved by whole pixels, so each is rasterised once, not every frame.
class SoftTriangleCache {
public:
    struct Run {
        int16_t dy, x0, x1;  // a row's run [x0, x1), from the whole pixel at the top-left of the bounds
    };
    // For softTriangles: the runs of corners c[0..2], made ready as `setup`.
    const std::vector<Run>& runsOf(const SoftCorner* c, const void* setup);

private:
    // A triangle's runs are kept from its second sighting on, so a shape
    // sliding across the screen (new corners every frame) keeps nothing; both
    // stores start again when full.
    // The board's 81 cells sit a fraction of a pixel apart, so each of their
    // 1640 triangles is its own: room for all of them, and about 1 MB at most.
    static constexpr size_t kMaxSeen = 4096, kMaxRuns = 1 << 16;
    struct Key {
        double rel[6];
        bool operator==(const Key& o) const { return std::equal(rel, rel + 6, o.rel); }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    std::unordered_map<Key, std::vector<Run>, KeyHash> runs_;
    std::unordered_set<Key, KeyHash> seen_;
    size_t kept_ = 0;  // runs in runs_
    std::vector<Run> scratch_;
};

// Fills triangles (three corners each), their colours interpolated across
// them and blended by alpha. A pixel belongs to a triangle when its centre
// lies inside, or on a top or left edge, so triangles sharing an edge (a fan)
// cover each pixel once. With a cache, triangles of one colour are filled
// from their kept runs (the same pixels).
void softTriangles(const SoftCorner* corners, int count, const SoftTarget& dst, SoftTriangleCache* cache = nullptr);

}  // namespace eng
