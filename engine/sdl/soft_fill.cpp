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
        const int x0 = std::max(static_cast<int>(std::floor(minx)), bx0);
        const int x1 = std::min(static_cast<int>(std::ceil(maxx)) + 1, bx1);
        const int y0 = std::max(static_cast<int>(std::floor(miny)), by0);
        const int y1 = std::min(static_cast<int>(std::ceil(maxy)) + 1, by1);
        for (int y = y0; y < y1; ++y) {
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
    }
};

uint32_t* rowOf(const SoftTarget& dst, int y) {
    return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(dst.pixels) + static_cast<std::ptrdiff_t>(y) * dst.pitch);
}

void fillTriangle(const TriangleSetup& t, const SoftTarget& dst) {
    const int x0 = std::max({static_cast<int>(std::floor(t.minx)), dst.clipX0, 0});
    const int x1 = std::min({static_cast<int>(std::ceil(t.maxx)) + 1, dst.clipX1, dst.w});
    const int y0 = std::max({static_cast<int>(std::floor(t.miny)), dst.clipY0, 0});
    const int y1 = std::min({static_cast<int>(std::ceil(t.maxy)) + 1, dst.clipY1, dst.h});
    const SoftCorner &p0 = t.p[0], &p1 = t.p[1], &p2 = t.p[2];
    if (t.flat()) {
        if (p0.a)
            t.flatRuns(x0, y0, x1, y1, [&](int y, int xl, int xr) {
                blendRun(rowOf(dst, y) + xl, xr - xl, p0.r, p0.g, p0.b, p0.a);
            });
        return;
    }
    const double inv = 1.0 / t.area;
    for (int y = y0; y < y1; ++y) {
        uint32_t* row = rowOf(dst, y);
        const double cy = y + 0.5;
        double lo, hi;
        t.bounds(x0, x1, cy, lo, hi);
        const int xa = std::max(x0, static_cast<int>(std::floor(lo - 0.5)) - 1);
        const int xb = std::min(x1, static_cast<int>(std::ceil(hi - 0.5)) + 2);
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
}  // namespace

void softTriangles(const SoftCorner* corners, int count, const SoftTarget& dst, SoftTriangleCache* cache) {
    for (int i = 0; i + 3 <= count; i += 3) {
        TriangleSetup t;
        if (!t.make(corners[i], corners[i + 1], corners[i + 2])) continue;
        // Runs are kept in 16 bits: a triangle larger than that (none we draw) is filled anew.
        if (!cache || !t.flat() || t.maxx - t.minx > 30000 || t.maxy - t.miny > 30000) {
            fillTriangle(t, dst);
            continue;
        }
        if (t.p[0].a == 0) continue;
        const std::vector<SoftTriangleCache::Run>& runs = cache->runsOf(corners + i, &t);
        const int ox = static_cast<int>(std::floor(t.minx)), oy = static_cast<int>(std::floor(t.miny));
        const int cx0 = std::max(dst.clipX0, 0), cx1 = std::min(dst.clipX1, dst.w);
        const int cy0 = std::max(dst.clipY0, 0), cy1 = std::min(dst.clipY1, dst.h);
        for (const SoftTriangleCache::Run& r : runs) {
            const int y = oy + r.dy;
            if (y < cy0 || y >= cy1) continue;
            const int xl = std::max(ox + r.x0, cx0), xr = std::min(ox + r.x1, cx1);
            if (xl < xr) blendRun(rowOf(dst, y) + xl, xr - xl, t.p[0].r, t.p[0].g, t.p[0].b, t.p[0].a);
        }
    }
}

size_t SoftTriangleCache::KeyHash::operator()(const Key& k) const {
    uint64_t h = 1469598103934665603ULL;
    for (double d : k.rel) {
        uint64_t bits;
        std::memcpy(&bits, &d, sizeof bits);
        h = (h ^ bits) * 1099511628211ULL;
    }
    return static_cast<size_t>(h);
}

const std::vector<SoftTriangleCache::Run>& SoftTriangleCache::runsOf(const SoftCorner* c, const void* setup) {
    const auto& t = *static_cast<const TriangleSetup*>(setup);
    // Relative to the whole pixel at the top-left of its bounds: a triangle
    // moved by whole pixels keeps these exactly, and so its runs.
    const double ox = std::floor(t.minx), oy = std::floor(t.miny);
    Key k;
    for (int j = 0; j < 3; ++j) k.rel[2 * j] = c[j].x - ox, k.rel[2 * j + 1] = c[j].y - oy;
    if (auto found = runs_.find(k); found != runs_.end()) return found->second;
    std::vector<Run> out;
    const int ix = static_cast<int>(ox), iy = static_cast<int>(oy);
    t.flatRuns(INT32_MIN / 2, INT32_MIN / 2, INT32_MAX / 2, INT32_MAX / 2, [&](int y, int xl, int xr) {
        out.push_back({static_cast<int16_t>(y - iy), static_cast<int16_t>(xl - ix), static_cast<int16_t>(xr - ix)});
    });
    if (seen_.size() >= kMaxSeen) seen_.clear();
    if (seen_.insert(k).second) {
        scratch_ = std::move(out);
        return scratch_;
    }
    if (kept_ + out.size() > kMaxRuns) {
        runs_.clear();
        kept_ = 0;
    }
    kept_ += out.size();
    return runs_.emplace(k, std::move(out)).first->second;
}

}  // namespace eng
