// Filled triangles for the software drawing path (see soft_fill.hpp).
#include "engine/sdl/soft_fill.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace eng {

namespace {
inline uint32_t blendOver(uint32_t d, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    const uint32_t k = a + (a >> 7), l = 256 - k;
    const uint32_t s = (r << 16) | (g << 8) | b;
    const uint32_t rb = (((s & 0x00ff00ffu) * k + (d & 0x00ff00ffu) * l) >> 8) & 0x00ff00ffu;
    const uint32_t gg = (((s & 0x0000ff00u) * k + (d & 0x0000ff00u) * l) >> 8) & 0x0000ff00u;
    return (d & 0xff000000u) | rb | gg;
}

// blendOver of one colour along a run of pixels, its sums made once.
void blendRun(uint32_t* px, int n, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    const uint32_t k = a + (a >> 7), l = 256 - k;
    const uint32_t s = (r << 16) | (g << 8) | b;
    const uint32_t srb = (s & 0x00ff00ffu) * k, sg = (s & 0x0000ff00u) * k;
    for (int i = 0; i < n; ++i) {
        const uint32_t d = px[i];
        const uint32_t rb = ((srb + (d & 0x00ff00ffu) * l) >> 8) & 0x00ff00ffu;
        const uint32_t gg = ((sg + (d & 0x0000ff00u) * l) >> 8) & 0x0000ff00u;
        px[i] = (d & 0xff000000u) | rb | gg;
    }
}

// A triangle made ready for filling: counter-clockwise on screen (y down),
// so inside means every edge function >= 0, with a tie going to top and left edges.
struct TriangleSetup {
    SoftCorner p[3];
    double ex[3], ey[3];
    bool topLeft[3];
    double area = 0;
    float minx, maxx, miny, maxy;

    // False for a triangle with no area.
    bool make(SoftCorner p0, SoftCorner p1, SoftCorner p2) {
        area = (static_cast<double>(p1.x) - p0.x) * (static_cast<double>(p2.y) - p0.y) -
               (static_cast<double>(p1.y) - p0.y) * (static_cast<double>(p2.x) - p0.x);
        if (area == 0) return false;
        if (area < 0) {
            std::swap(p1, p2);
            area = -area;
        }
        p[0] = p0, p[1] = p1, p[2] = p2;
        for (int i = 0; i < 3; ++i) {
            const SoftCorner& a = p[i];
            const SoftCorner& b = p[(i + 1) % 3];
            ex[i] = static_cast<double>(b.x) - a.x;
            ey[i] = static_cast<double>(b.y) - a.y;
            topLeft[i] = (ey[i] == 0 && ex[i] < 0) || ey[i] > 0;
        }
        minx = std::min({p0.x, p1.x, p2.x}), maxx = std::max({p0.x, p1.x, p2.x});
        miny = std::min({p0.y, p1.y, p2.y}), maxy = std::max({p0.y, p1.y, p2.y});
        return true;
    }
    double edge(int i, double x, double y) const { return ex[i] * (y - p[i].y) - ey[i] * (x - p[i].x); }
    bool flat() const {
        const SoftCorner &a = p[0], &b = p[1], &c = p[2];
        return a.r == b.r && a.r == c.r && a.g == b.g && a.g == c.g && a.b == b.b && a.b == c.b && a.a == b.a &&
               a.a == c.a;
    }
    // Each edge is linear along a row: the run of centres inside all three,
    // bounded by division (a pixel to spare) within [x0, x1).
    void bounds(int x0, int x1, double cy, double& lo, double& hi) const {
        lo = x0, hi = x1;
        for (int i = 0; i < 3; ++i) {
            const double a = ex[i] * (cy - p[i].y) + ey[i] * p[i].x;  // edge = a - ey * cx
            if (ey[i] > 0) hi = std::min(hi, a / ey[i]);
            else if (ey[i] < 0) lo = std::max(lo, a / ey[i]);
            else if (a < 0) hi = lo - 1;
        }
    }
    // For one colour: each edge passes a half-line of a row's centres, so
    // the pixels in are one run; its ends are found by the exact test, pixel
    // by pixel inwards. Calls run(y, xl, xr) for each row within the bounds
    // (the same runs, cut to the bounds, whatever the bounds).
    template <class Run>
    void flatRuns(int bx0, int by0, int bx1, int by1, Run run) const {
        // An edge all but level (a corner a thousandth of a pixel above
        // another) is searched from farther out, its bounds being less sure.
        for (int i = 0; i < 3; ++i)
            if (ey[i] != 0 && std::fabs(ey[i]) < 1e-3) return scannedRuns(bx0, by0, bx1, by1, run);
        const int x0 = std::max(static_cast<int>(std::floor(minx)), bx0);
        const int x1 = std::min(static_cast<int>(std::ceil(maxx)) + 1, bx1);
        const int y0 = std::max(static_cast<int>(std::floor(miny)), by0);
        const int y1 = std::min(static_cast<int>(std::ceil(maxy)) + 1, by1);
        // Each edge bounds a row's run on the left (rising), on the right
        // (falling) or not at all (level, in or out for the whole row).
        int left[3], right[3], nl = 0, nr = 0, level = -1;
        double slope[3], px[3], py[3];
        for (int i = 0; i < 3; ++i) {
            px[i] = p[i].x, py[i] = p[i].y;
            slope[i] = ey[i] != 0 ? ex[i] / ey[i] : 0;
            if (ey[i] > 0) right[nr++] = i;
            else if (ey[i] < 0) left[nl++] = i;
            else level = i;
        }
        auto floorInt = [](double v) {
            const int i = static_cast<int>(v);
            return i - (v < i);
        };
        for (int y = y0; y < y1; ++y) {
            const double cy = y + 0.5;
            if (level >= 0) {
                // Its edge function is the same all along the row: beyond
                // it, no centre is in; on it (and not its owner), only those
                // well inside the others are, found as the search finds them.
                const double a = ex[level] * (cy - py[level]);
                if (a < 0) continue;
                if (a == 0 && !topLeft[level]) {
                    scannedRow(x0, x1, y, run);
                    continue;
                }
            }
            // Where each edge crosses the row, to well within half a pixel
            // (a multiply, not a division): a centre half a pixel beyond it
            // is out by the exact test, and one a pixel inside it is in.
            double lo = x0, hi = x1;
            for (int k = 0; k < nl; ++k) lo = std::max(lo, px[left[k]] + (cy - py[left[k]]) * slope[left[k]]);
            for (int k = 0; k < nr; ++k) hi = std::min(hi, px[right[k]] + (cy - py[right[k]]) * slope[right[k]]);
            if (hi < lo - 1) continue;  // every centre half a pixel beyond one end or the other
            double rowPart[3];  // the edge functions' part that is the same along the row
            for (int i = 0; i < 3; ++i) rowPart[i] = ex[i] * (cy - py[i]);
            // The exact test, as edge() makes it; a level edge passes all along the row.
            auto in = [&](int x) {
                const double cx = x + 0.5;
                if (cx > lo + 1 && cx < hi - 1) return true;  // well inside
                for (int i = 0; i < 3; ++i) {
                    if (i == level) continue;
                    const double w = rowPart[i] - ey[i] * (cx - px[i]);
                    if (!(w > 0 || (w == 0 && topLeft[i]))) return false;
                }
                return true;
            };
            // From the first centre no more than half a pixel outside each end.
            int xl = std::max(x0, -floorInt(1 - lo)), xr = std::min(x1, floorInt(hi) + 1);
            while (xl < xr && !in(xl)) ++xl;
            while (xr > xl && !in(xr - 1)) --xr;
            if (xl < xr) run(y, xl, xr);
        }
    }
    // The same runs, each searched from a pixel and more outside its bounds.
    template <class Run>
    void scannedRuns(int bx0, int by0, int bx1, int by1, Run run) const {
        const int x0 = std::max(static_cast<int>(std::floor(minx)), bx0);
        const int x1 = std::min(static_cast<int>(std::ceil(maxx)) + 1, bx1);
        const int y0 = std::max(static_cast<int>(std::floor(miny)), by0);
        const int y1 = std::min(static_cast<int>(std::ceil(maxy)) + 1, by1);
        for (int y = y0; y < y1; ++y) scannedRow(x0, x1, y, run);
    }
    template <class Run>
    void scannedRow(int x0, int x1, int y, Run run) const {
        const double cy = y + 0.5;
        double lo, hi;
        bounds(x0, x1, cy, lo, hi);
        const int xa = std::max(x0, static_cast<int>(std::floor(lo - 0.5)) - 1);
        const int xb = std::min(x1, static_cast<int>(std::ceil(hi - 0.5)) + 2);
        auto in = [&](int x) {
            const double cx = x + 0.5;
            if (cx > lo + 1 && cx < hi - 1) return true;  // well inside
            for (int i = 0; i < 3; ++i) {
                const double w = edge(i, cx, cy);
                if (!(w > 0 || (w == 0 && topLeft[i]))) return false;
            }
            return true;
        };
        int xl = xa, xr = xb;
        while (xl < xr && !in(xl)) ++xl;
        while (xr > xl && !in(xr - 1)) --xr;
        if (xl < xr) run(y, xl, xr);
    }
};

uint32_t* rowOf(const SoftTarget& dst, int y) {
    return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(dst.pixels) + static_cast<std::ptrdiff_t>(y) * dst.pitch);
}

void fillTriangle(const TriangleSetup& t, const SoftTarget& dst) {
    // A row's bounds come from the triangle's own, not the clip's: what is
    // "well inside" (drawn whatever the exact test's rounding says) must not
    // move with a clip, or a clip would change what a pixel is.
    const int bx0 = static_cast<int>(std::floor(t.minx)), bx1 = static_cast<int>(std::ceil(t.maxx)) + 1;
    const int cx0 = std::max(dst.clipX0, 0), cx1 = std::min(dst.clipX1, dst.w);
    const int y0 = std::max({static_cast<int>(std::floor(t.miny)), dst.clipY0, 0});
    const int y1 = std::min({static_cast<int>(std::ceil(t.maxy)) + 1, dst.clipY1, dst.h});
    const SoftCorner &p0 = t.p[0], &p1 = t.p[1], &p2 = t.p[2];
    if (t.flat()) {
        if (p0.a)
            t.flatRuns(INT32_MIN / 2, y0, INT32_MAX / 2, y1, [&](int y, int xl, int xr) {
                xl = std::max(xl, cx0), xr = std::min(xr, cx1);
                if (xl < xr) blendRun(rowOf(dst, y) + xl, xr - xl, p0.r, p0.g, p0.b, p0.a);
            });
        return;
    }
    const double inv = 1.0 / t.area;
    for (int y = y0; y < y1; ++y) {
        uint32_t* row = rowOf(dst, y);
        const double cy = y + 0.5;
        double lo, hi;
        t.bounds(bx0, bx1, cy, lo, hi);
        const int xa = std::max({bx0, static_cast<int>(std::floor(lo - 0.5)) - 1, cx0});
        const int xb = std::min({bx1, static_cast<int>(std::ceil(hi - 0.5)) + 2, cx1});
        for (int x = xa; x < xb; ++x) {
            const double cx = x + 0.5;
            double w[3];
            bool in = true;
            // All three weights, even once one edge says out: a pixel well
            // inside is drawn with them whatever that edge's rounding said.
            for (int i = 0; i < 3; ++i) {
                w[i] = t.edge(i, cx, cy);
                in = in && (w[i] > 0 || (w[i] == 0 && t.topLeft[i]));
            }
            // A pixel well inside the run is in whatever rounding says.
            in = in || (cx > lo + 1 && cx < hi - 1);
            if (!in) continue;
            // Weight of a corner: the edge opposite it (edge 1 faces v0, 2 faces v1, 0 faces v2).
            const double k0 = w[1] * inv, k1 = w[2] * inv, k2 = w[0] * inv;
            auto mix = [&](uint8_t c0, uint8_t c1, uint8_t c2) {
                return static_cast<uint32_t>(std::clamp(c0 * k0 + c1 * k1 + c2 * k2 + 0.5, 0.0, 255.0));
            };
            const uint32_t r = mix(p0.r, p1.r, p2.r), g = mix(p0.g, p1.g, p2.g), b = mix(p0.b, p1.b, p2.b);
            const uint32_t a = mix(p0.a, p1.a, p2.a);
            if (a) row[x] = blendOver(row[x], r, g, b, a);
        }
    }
}

// A run of pixels in one colour: blended, or written outright when opaque
// (what blendRun gives at alpha 255, the top byte kept as it does).
void colourRun(uint32_t* px, int n, const SoftCorner& c) {
    if (c.a != 255) return blendRun(px, n, c.r, c.g, c.b, c.a);
    const uint32_t s = (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
    for (int i = 0; i < n; ++i) px[i] = (px[i] & 0xff000000u) | s;
}

bool oneColour(const SoftCorner* c) {
    return c[0].r == c[1].r && c[0].r == c[2].r && c[0].g == c[1].g && c[0].g == c[2].g && c[0].b == c[1].b &&
           c[0].b == c[2].b && c[0].a == c[1].a && c[0].a == c[2].a;
}
// Triangle b goes with triangle a into one fan: one colour, one first corner.
bool sameFan(const SoftCorner* a, const SoftCorner* b) {
    return oneColour(b) && b[0].x == a[0].x && b[0].y == a[0].y && b[0].r == a[0].r && b[0].g == a[0].g &&
           b[0].b == a[0].b && b[0].a == a[0].a;
}
}  // namespace

void softTriangles(const SoftCorner* corners, int count, const SoftTarget& dst, SoftTriangleCache* cache) {
    const int cx0 = std::max(dst.clipX0, 0), cx1 = std::min(dst.clipX1, dst.w);
    const int cy0 = std::max(dst.clipY0, 0), cy1 = std::min(dst.clipY1, dst.h);
    std::vector<TriangleSetup> setups;
    for (int i = 0; i + 3 <= count;) {
        const SoftCorner* c = corners + i;
        if (!cache || !oneColour(c)) {
            TriangleSetup t;
            if (t.make(c[0], c[1], c[2])) fillTriangle(t, dst);
            i += 3;
            continue;
        }
        int n = 1;
        while (i + 3 * (n + 1) <= count && sameFan(c, c + 3 * n)) ++n;
        i += 3 * n;
        if (c[0].a == 0) continue;  // clear: draws nothing
        float minx = c[0].x, maxx = minx, miny = c[0].y, maxy = miny;
        for (int k = 1; k < 3 * n; ++k) {
            minx = std::min(minx, c[k].x), maxx = std::max(maxx, c[k].x);
            miny = std::min(miny, c[k].y), maxy = std::max(maxy, c[k].y);
        }
        setups.resize(static_cast<size_t>(n));
        for (int k = 0; k < n; ++k) setups[static_cast<size_t>(k)].make(c[3 * k], c[3 * k + 1], c[3 * k + 2]);
        // Runs are kept in 16 bits: a shape larger than that (none we draw) is filled anew.
        if (!(maxx - minx <= 30000 && maxy - miny <= 30000)) {
            for (int k = 0; k < n; ++k)
                if (setups[static_cast<size_t>(k)].area != 0) fillTriangle(setups[static_cast<size_t>(k)], dst);
            continue;
        }
        const int ox = static_cast<int>(std::floor(minx)), oy = static_cast<int>(std::floor(miny));
        for (const SoftTriangleCache::Run& r : cache->runsOf(c, n, setups.data(), ox, oy)) {
            const int y = oy + r.dy;
            if (y < cy0 || y >= cy1) continue;
            const int xl = std::max(ox + r.x0, cx0), xr = std::min(ox + r.x1, cx1);
            if (xl < xr) colourRun(rowOf(dst, y) + xl, xr - xl, c[0]);
        }
    }
}

const std::vector<SoftTriangleCache::Run>& SoftTriangleCache::runsOf(const SoftCorner* c, int n, const void* setups,
                                                                     int ox, int oy) {
    const auto* t = static_cast<const TriangleSetup*>(setups);
    // Relative to the whole pixel at the top-left of the bounds: a shape
    // moved by whole pixels keeps these exactly, and so its runs.
    key_.resize(static_cast<size_t>(6 * n));
    uint64_t h = 1469598103934665603ULL ^ static_cast<uint64_t>(n);
    for (int k = 0; k < 3 * n; ++k) {
        const double rx = c[k].x - static_cast<double>(ox), ry = c[k].y - static_cast<double>(oy);
        key_[static_cast<size_t>(2 * k)] = rx, key_[static_cast<size_t>(2 * k + 1)] = ry;
        uint64_t bx, by;
        std::memcpy(&bx, &rx, sizeof bx);
        std::memcpy(&by, &ry, sizeof by);
        h = (h ^ bx) * 0x9E3779B97F4A7C15ULL;
        h = (h ^ by) * 0x9E3779B97F4A7C15ULL;
        h ^= h >> 31;
    }
    const auto found = runs_.find(h);
    if (found != runs_.end() && found->second.rel == key_) return found->second.runs;
    // The shape last made and not kept, asked for again (a shape drawn in
    // several clips, moving from frame to frame): its runs are at hand.
    if (scratchFor_ != h || scratchRel_ != key_) {
        scratch_.clear();
        for (int k = 0; k < n; ++k) {
            if (t[k].area == 0) continue;
            t[k].flatRuns(INT32_MIN / 2, INT32_MIN / 2, INT32_MAX / 2, INT32_MAX / 2, [&](int y, int xl, int xr) {
                scratch_.push_back({static_cast<int16_t>(y - oy), static_cast<int16_t>(xl - ox), static_cast<int16_t>(xr - ox)});
            });
        }
        scratchFor_ = h;
        scratchRel_ = key_;
    }
    if (seen_.size() >= kMaxSeen) seen_.clear();
    if (seen_.insert(h).second) return scratch_;
    // Seen before: kept, its runs in row order and joined where they meet.
    // Only abutting runs are joined: one colour blended over a pixel twice
    // (where two triangles both claim it) stays blended twice.
    int rows = 0;
    for (const Run& r : scratch_) rows = std::max(rows, r.dy + 1);
    rowStarts_.assign(static_cast<size_t>(rows) + 1, 0);
    for (const Run& r : scratch_) ++rowStarts_[static_cast<size_t>(r.dy) + 1];
    for (int y = 0; y < rows; ++y) rowStarts_[static_cast<size_t>(y) + 1] += rowStarts_[static_cast<size_t>(y)];
    sorted_.resize(scratch_.size());
    {
        std::vector<int> at(rowStarts_.begin(), rowStarts_.end() - 1);
        for (const Run& r : scratch_) sorted_[static_cast<size_t>(at[static_cast<size_t>(r.dy)]++)] = r;
    }
    std::vector<Run> out;
    out.reserve(static_cast<size_t>(rows));
    for (int y = 0; y < rows; ++y) {
        const auto b = sorted_.begin() + rowStarts_[static_cast<size_t>(y)], e = sorted_.begin() + rowStarts_[static_cast<size_t>(y) + 1];
        std::sort(b, e, [](const Run& p, const Run& q) { return p.x0 < q.x0 || (p.x0 == q.x0 && p.x1 < q.x1); });
        const size_t rowFirst = out.size();
        for (auto it = b; it != e; ++it) {
            if (out.size() > rowFirst && out.back().x1 == it->x0) out.back().x1 = it->x1;
            else out.push_back(*it);
        }
    }
    if (kept_ + out.size() > kMaxRuns) {
        runs_.clear();
        kept_ = 0;
    }
    kept_ += out.size();
    Kept& k = runs_[h];
    kept_ -= k.runs.size();
    k.rel = key_;
    k.runs = std::move(out);
    return k.runs;
}

}  // namespace eng
