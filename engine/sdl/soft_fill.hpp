#pragma once
// Filled triangles onto 32-bit XRGB pixels, for the software drawing path:
// shapes (boxes, rounded boxes, circles, strokes) come as fans of triangles,
// and each pixel is decided by where its centre lies, so a clip changes which
// pixels are drawn, never their values.
#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/sdl/soft_blit.hpp"

namespace eng {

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
