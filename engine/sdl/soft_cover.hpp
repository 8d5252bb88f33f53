#pragma once
// Where pictures drawn by softBlit can touch a target, in rectangles: when
// the only thing that changed in a damaged rectangle since the last frame is
// where one picture lies (the windmill's sails turning), only the pixels its
// old and new places can touch need drawing again; the rest of the rectangle
// holds what it held. Found from the picture's blocks, so its clear parts
// (most of a turned picture's square) are left out.
#include <vector>

#include "engine/sdl/soft_blit.hpp"

namespace eng {

// A picture's corners on the target, as softBlit takes them: p00 its
// top-left, p10 its top-right, p01 its bottom-left.
struct SoftQuad {
    float x00, y00, x10, y10, x01, y01;
};

struct SoftRect {
    int x, y, w, h;
};

// The part of a rectangle that pictures can touch, in bands of rows and
// columns of kColumn pixels.
class SoftCover {
public:
    static constexpr int kColumn = 8;
    static constexpr int kGap = 3;  // columns
    // Bands of `band` rows (at least 1) over the rectangle [x, x + w) x [y, y + h).
    SoftCover(int x, int y, int w, int h, int band);
    // Marks every pixel softBlit may change drawing `pic` onto `q` (a pixel
    // or more to spare), whatever the mix.
    void add(const SoftPicture& pic, const SoftQuad& q);
    // The marked parts, within the rectangle, not overlapping: each band's
    // runs of marked columns (those fewer than kGap apart joined), a run
    // grown down over the bands below it that have the same run.
    std::vector<SoftRect> rects() const;
    bool empty() const;
    // Marks what `other`, of the same rectangle and bands, has marked.
    void merge(const SoftCover& other);
    bool sameShape(const SoftCover& other) const {
        return x_ == other.x_ && y_ == other.y_ && w_ == other.w_ && h_ == other.h_ && band_ == other.band_;
    }

private:
    // Marks the pixels [x0, x1) x [y0, y1), relative to the rectangle.
    void mark(double x0, double y0, double x1, double y1);

    int x_, y_, w_, h_, band_, bands_, columns_;
    std::vector<unsigned char> marked_;  // bands_ rows of columns_
};

}  // namespace eng
