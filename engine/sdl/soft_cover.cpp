#include "engine/sdl/soft_cover.hpp"

#include <algorithm>
#include <cmath>

namespace eng {

SoftCover::SoftCover(int x, int y, int w, int h, int band)
    : x_(x), y_(y), w_(std::max(w, 0)), h_(std::max(h, 0)), band_(std::max(band, 1)) {
    bands_ = (h_ + band_ - 1) / band_;
    columns_ = (w_ + kColumn - 1) / kColumn;
    marked_.assign(static_cast<size_t>(bands_) * columns_, 0);
}

namespace {
// floor and ceil of v, held to +-2^20 first, without the library calls.
inline int floorHeld(double v) {
    v = std::min(std::max(v, -1048576.0), 1048576.0);
    return static_cast<int>(v + 1048576.0) - 1048576;
}
inline int ceilHeld(double v) { return -floorHeld(-v); }
}  // namespace

void SoftCover::mark(double x0, double y0, double x1, double y1) {
    // Pixels [x0, x1) x [y0, y1), relative to the rectangle, held to it.
    const int ix0 = std::max(floorHeld(x0), 0), iy0 = std::max(floorHeld(y0), 0);
    const int ix1 = std::min(ceilHeld(x1), w_), iy1 = std::min(ceilHeld(y1), h_);
    if (ix0 >= ix1 || iy0 >= iy1) return;
    const int c0 = ix0 / kColumn, c1 = (ix1 - 1) / kColumn;
    for (int b = iy0 / band_; b <= (iy1 - 1) / band_; ++b) {
        unsigned char* row = marked_.data() + static_cast<size_t>(b) * columns_;
        for (int c = c0; c <= c1; ++c) row[c] = 1;
    }
}

void SoftCover::add(const SoftPicture& pic, const SoftQuad& q) {
    if (pic.w <= 0 || pic.h <= 0 || marked_.empty()) return;
    // Target position of texel position (u, v): p00 + u * U / w + v * V / h.
    const double ux = (static_cast<double>(q.x10) - q.x00) / pic.w, uy = (static_cast<double>(q.y10) - q.y00) / pic.w;
    const double vx = (static_cast<double>(q.x01) - q.x00) / pic.h, vy = (static_cast<double>(q.y01) - q.y00) / pic.h;
    const int bw = (pic.w + 7) >> kSoftBlockShift, bh = (pic.h + 7) >> kSoftBlockShift;
    constexpr int kBlock = 1 << kSoftBlockShift;
    // A pixel is drawn from the texels around its centre's texel position
    // t: those of the block holding floor(t - 1/2), whose summary takes in
    // the texel right and down of it, clamped to the picture's edges. So
    // block (bx, by) draws only pixels whose t lies in [8 bx + 1/2, 8 bx +
    // 8 1/2) each way (from 0 for the first block of a row or column), a
    // hair to spare for the blit's rounding. That square's box on the
    // target, from the block's first texel's place, and half a pixel more
    // each way: the pixels whose centres it may hold.
    constexpr double kHair = 1.0 / 64;
    double boxes[2][2][4];  // [first column][first row]: low x, low y, high x, high y
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            double* b = boxes[i][j];
            b[0] = b[1] = 1e30, b[2] = b[3] = -1e30;
            for (const double u : {(i ? 0.0 : 0.5) - kHair, kBlock + 0.5 + kHair})
                for (const double v : {(j ? 0.0 : 0.5) - kHair, kBlock + 0.5 + kHair}) {
                    b[0] = std::min(b[0], u * ux + v * vx), b[2] = std::max(b[2], u * ux + v * vx);
                    b[1] = std::min(b[1], u * uy + v * vy), b[3] = std::max(b[3], u * uy + v * vy);
                }
            b[0] -= 0.5 + x_, b[1] -= 0.5 + y_, b[2] += 0.5 - x_, b[3] += 0.5 - y_;
        }
    for (int by = 0; by < bh; ++by) {
        const uint8_t* blocks = pic.blocks ? pic.blocks + static_cast<size_t>(by) * bw : nullptr;
        double px = q.x00 + by * kBlock * vx, py = q.y00 + by * kBlock * vy;
        const int j = by == 0 ? 1 : 0;
        for (int bx = 0; bx < bw; ++bx, px += kBlock * ux, py += kBlock * uy) {
            if (blocks && blocks[bx] == kBlockClear) continue;
            const double* b = boxes[bx == 0 ? 1 : 0][j];
            mark(px + b[0], py + b[1], px + b[2], py + b[3]);
        }
    }
}

bool SoftCover::empty() const { return std::find(marked_.begin(), marked_.end(), 1) == marked_.end(); }

void SoftCover::merge(const SoftCover& other) {
    if (!sameShape(other)) return;
    for (size_t i = 0; i < marked_.size(); ++i) marked_[i] |= other.marked_[i];
}

std::vector<SoftRect> SoftCover::rects() const {
    std::vector<SoftRect> out;
    // The rects of the band above, by first column, that may grow down.
    struct Open {
        int c0, c1;
        size_t at;
    };
    std::vector<Open> above, here;
    for (int b = 0; b < bands_; ++b) {
        here.clear();
        const unsigned char* row = marked_.data() + static_cast<size_t>(b) * columns_;
        const int y0 = b * band_, y1 = std::min(h_, y0 + band_);
        for (int c = 0; c < columns_;) {
            if (!row[c]) {
                ++c;
                continue;
            }
            // Runs a gap of under kGap columns apart are one: drawing a few
            // columns more costs less than drawing a rectangle more.
            const int c0 = c;
            for (;;) {
                while (c < columns_ && row[c]) ++c;
                int next = c;
                while (next < columns_ && next - c < kGap && !row[next]) ++next;
                if (next >= columns_ || next - c >= kGap) break;
                c = next;
            }
            const auto same = std::find_if(above.begin(), above.end(), [&](const Open& o) { return o.c0 == c0 && o.c1 == c; });
            if (same != above.end()) {
                out[same->at].h = y1 - out[same->at].y + y_;
                here.push_back(*same);
                continue;
            }
            const int x0 = c0 * kColumn, x1 = std::min(w_, c * kColumn);
            here.push_back({c0, c, out.size()});
            out.push_back({x_ + x0, y_ + y0, x1 - x0, y1 - y0});
        }
        above.swap(here);
    }
    return out;
}

}  // namespace eng
