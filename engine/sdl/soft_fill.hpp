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
// to a whole pixel: the board's cells are the same few shapes moved by whole
// pixels, so each is rasterised once, not every frame. A shape is kept
// whole: the triangles of one fan (one colour, one first corner, as the
// renderer makes a box, a rounded box or a circle), their runs joined where
// they meet, so a cell costs one look-up and a run a row.
class SoftTriangleCache {
public:
    struct Run {
        int16_t dy, x0, x1;  // a row's run [x0, x1), from the whole pixel at the top-left of the bounds
    };
    // For softTriangles: the runs of the n triangles at c (3n corners), made
    // ready as `setups`, relative to (ox, oy), the whole pixel at the top-left of their bounds.
    const std::vector<Run>& runsOf(const SoftCorner* c, int n, const void* setups, int ox, int oy);

private:
    // A shape's runs are kept from its second sighting on, so a shape
    // sliding or growing across the screen (new corners every frame) keeps
    // nothing; both stores start again when full. The board's 81 cells sit a
    // fraction of a pixel apart, so each is its own: room for all of them.
    static constexpr size_t kMaxSeen = 4096, kMaxRuns = 1 << 16;
    struct Kept {
        std::vector<double> rel;  // the corners, relative to the whole pixel at the top-left of their bounds
        std::vector<Run> runs;
    };
    std::unordered_map<uint64_t, Kept> runs_;  // by a hash of rel
    std::unordered_set<uint64_t> seen_;
    size_t kept_ = 0;  // runs in runs_
    std::vector<double> key_;
    std::vector<Run> scratch_, sorted_;
    uint64_t scratchFor_ = 0;          // the shape whose runs scratch_ holds (its hash and corners)
    std::vector<double> scratchRel_;
    std::vector<int> rowStarts_;
};

// Fills triangles (three corners each), their colours interpolated across
// them and blended by alpha. A pixel belongs to a triangle when its centre
// lies inside, or on a top or left edge, so triangles sharing an edge (a fan)
// cover each pixel once. With a cache, triangles of one colour are filled
// from their kept runs (the same pixels).
void softTriangles(const SoftCorner* corners, int count, const SoftTarget& dst, SoftTriangleCache* cache = nullptr);

}  // namespace eng
