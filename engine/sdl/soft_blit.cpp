#include "engine/sdl/soft_blit.hpp"

#include "engine/sdl/soft_blit_runs.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace eng {

namespace {

using soft::Mix;

inline int clampi(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// std::llround without the call: v - trunc(v) is exact.
inline int64_t roundHalfAway(double v) {
    if (!(std::fabs(v) < 0x1p62)) return std::llround(v);
    const auto t = static_cast<int64_t>(v);
    const double f = v - static_cast<double>(t);
    return t + (f >= 0.5) - (f <= -0.5);
}

// floor(v) as an int, v first held to +-2^30 (as far as any run reaches).
inline int floorInt(double v) {
    v = std::min(std::max(v, -0x1p30), 0x1p30);
    const int i = static_cast<int>(v);
    return i - (v < i);
}

#if defined(__SSE2__)
inline __m128i widen(uint32_t c) { return _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(c)), _mm_setzero_si128()); }
inline uint32_t narrow16(__m128i v) { return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(v, v))); }
#endif

// A pixel near the picture's edge: its texel position (16.16, before the
// half-texel shift) may fall outside, and its texels are clamped.
void edgePixel(const SoftPicture& src, uint32_t* out, int64_t tx, int64_t ty, const Mix& m) {
    if (tx < 0 || ty < 0 || tx >= (static_cast<int64_t>(src.w) << 16) || ty >= (static_cast<int64_t>(src.h) << 16))
        return;
    const int64_t cx = tx - 32768, cy = ty - 32768;
    const int ix = static_cast<int>(cx >> 16), iy = static_cast<int>(cy >> 16);
    const uint32_t fx = static_cast<uint32_t>((cx >> 8) & 0xff), fy = static_cast<uint32_t>((cy >> 8) & 0xff);
    const int wMax = src.w - 1, hMax = src.h - 1;
    const int x0 = clampi(ix, 0, wMax), x1 = clampi(ix + 1, 0, wMax);
    const int y0 = clampi(iy, 0, hMax), y1 = clampi(iy + 1, 0, hMax);
    const auto* base = reinterpret_cast<const uint8_t*>(src.pixels);
    const auto* r0 = reinterpret_cast<const uint32_t*>(base + static_cast<std::ptrdiff_t>(y0) * src.pitch);
    const auto* r1 = reinterpret_cast<const uint32_t*>(base + static_cast<std::ptrdiff_t>(y1) * src.pitch);
    const uint32_t c00 = r0[x0], c01 = r0[x1], c10 = r1[x0], c11 = r1[x1];
    if (m.alpha && ((c00 | c01 | c10 | c11) >> 24) == 0) return;  // clear all round: as the sums would leave it
    *out = soft::mixed(*out, c00, c01, c10, c11, fx, fy, m);
}

// Reads the texels a turned blit of the rectangle [bx0, bx1) x [by0, by1)
// can read, a row at a time, before it starts: a picture left cold (as
// between a window's frames) then comes in in streams, not a missed line at
// a time along the turned rows. (Prefetches of lines in no cache do not all
// arrive, so these are reads.) Up to a megabyte of it (the windmill's sails
// at 1080 pixels wide): more than a core's own cache holds, but what does not
// stay there still comes back from the shared one far sooner than from memory.
void readAhead(const SoftPicture& src, int bx0, int bx1, int by0, int by1, double x00, double y00, double dtxX,
               double dtxY, double dtyX, double dtyY) {
    constexpr int64_t kMostTexels = 262144;  // a megabyte
    double u0 = 1e30, u1 = -1e30, v0 = 1e30, v1 = -1e30;
    for (const int px : {bx0, bx1})
        for (const int py : {by0, by1}) {
            const double u = (px - x00) * dtxX + (py - y00) * dtxY, v = (px - x00) * dtyX + (py - y00) * dtyY;
            u0 = std::min(u0, u), u1 = std::max(u1, u), v0 = std::min(v0, v), v1 = std::max(v1, v);
        }
    const int ix0 = clampi(floorInt(u0) - 1, 0, src.w - 1), ix1 = clampi(floorInt(u1) + 1, 0, src.w - 1);
    const int iy0 = clampi(floorInt(v0) - 1, 0, src.h - 1), iy1 = clampi(floorInt(v1) + 1, 0, src.h - 1);
    if (static_cast<int64_t>(ix1 - ix0 + 1) * (iy1 - iy0 + 1) > kMostTexels) return;
    const auto* base = reinterpret_cast<const uint8_t*>(src.pixels);
    uint32_t sum = 0;
    // Every other line: the processor fetches the line paired with one read.
    for (int iy = iy0; iy <= iy1; ++iy) {
        const uint8_t* row = base + static_cast<std::ptrdiff_t>(iy) * src.pitch;
        for (int b = ix0 * 4; b < ix1 * 4 + 4; b += 128) sum += row[b];
        sum += row[ix1 * 4];
    }
    __asm__ volatile("" ::"r"(sum));
}

SoftBlitLoop chosenLoop = SoftBlitLoop::Fastest;

// The run for a picture and mix: the chosen loop where it can draw them.
soft::RunFn chosenRun(const SoftPicture& src, bool upright, bool plain) {
    const bool fits = src.w < 32768 && src.h < 32768 && src.pitch > 0 && src.pitch < 32768;
    soft::RunFn run = nullptr;
    if (fits && (chosenLoop == SoftBlitLoop::Fastest || chosenLoop == SoftBlitLoop::Avx2))
        run = soft::avx2Run(upright, plain);
    if (fits && !run && (chosenLoop == SoftBlitLoop::Fastest || chosenLoop == SoftBlitLoop::Sse2))
        run = soft::sse2Run(upright, plain);
    return run ? run : soft::portableRun;
}

}  // namespace

bool useSoftBlitLoop(SoftBlitLoop loop) {
    const bool ok = loop == SoftBlitLoop::Fastest || loop == SoftBlitLoop::Portable ||
                    (loop == SoftBlitLoop::Sse2 && soft::sse2Run(false, false)) ||
                    (loop == SoftBlitLoop::Avx2 && soft::avx2Run(false, false));
    if (ok) chosenLoop = loop;
    return ok;
}

float softReach(const SoftPicture& p) {
    if (p.w <= 0 || p.h <= 0) return 0;
    const double cx = p.w / 2.0, cy = p.h / 2.0;
    double far2 = 0;
    const auto* base = reinterpret_cast<const uint8_t*>(p.pixels);
    auto clear = [&](const uint32_t* row, int x) { return p.alpha && (row[x] >> 24) == 0; };
    for (int y = 0; y < p.h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(base + static_cast<std::ptrdiff_t>(y) * p.pitch);
        // Along a row the farthest texel corners are those of its first and
        // last texels that are not clear.
        int first = 0, last = p.w - 1;
        while (first < p.w && clear(row, first)) ++first;
        if (first == p.w) continue;
        while (clear(row, last)) --last;
        const double dy = std::max(std::fabs(y - cy), std::fabs(y + 1 - cy));
        const double dx = std::max(std::fabs(first - cx), std::fabs(last + 1 - cx));
        far2 = std::max(far2, dx * dx + dy * dy);
    }
    return static_cast<float>(std::sqrt(far2));
}

std::vector<uint8_t> softBlocks(const SoftPicture& p) {
    if (p.w <= 0 || p.h <= 0) return {};
    const int bw = (p.w + 7) >> kSoftBlockShift, bh = (p.h + 7) >> kSoftBlockShift;
    std::vector<uint8_t> out(static_cast<size_t>(bw) * bh, kBlockClear);
    const auto* base = reinterpret_cast<const uint8_t*>(p.pixels);
    for (int by = 0; by < bh; ++by)
        for (int bx = 0; bx < bw; ++bx) {
            bool any = false, all = true;
            const int x1 = std::min(p.w - 1, (bx + 1) << kSoftBlockShift);
            const int y1 = std::min(p.h - 1, (by + 1) << kSoftBlockShift);
            for (int y = by << kSoftBlockShift; y <= y1; ++y) {
                const auto* row = reinterpret_cast<const uint32_t*>(base + static_cast<std::ptrdiff_t>(y) * p.pitch);
                for (int x = bx << kSoftBlockShift; x <= x1; ++x) {
                    const uint32_t a = p.alpha ? row[x] >> 24 : 255;
                    any = any || a != 0;
                    all = all && a == 255;
                }
            }
            out[static_cast<size_t>(by) * bw + bx] = all ? kBlockOpaque : any ? kBlockMixed : kBlockClear;
        }
    return out;
}

std::vector<uint8_t> softQuads(const SoftPicture& p, const std::vector<uint8_t>& blocks) {
    const int bw = (p.w + 7) >> kSoftBlockShift, bh = (p.h + 7) >> kSoftBlockShift;
    if (p.w <= 0 || p.h <= 0 || blocks.size() != static_cast<size_t>(bw) * bh) return {};
    std::vector<uint8_t> upright, turned;
    soft::blockQuads(blocks.data(), bw, bh, 1, upright);
    soft::blockQuads(blocks.data(), bw, bh, 2, turned);
    upright.insert(upright.end(), turned.begin(), turned.end());
    return upright;
}

void softBlit(const SoftPicture& src, const SoftTarget& dst, float x00, float y00, float x10, float y10, float x01,
              float y01, uint8_t modA, uint8_t modR, uint8_t modG, uint8_t modB) {
    if (modA == 0 || src.w <= 0 || src.h <= 0) return;
    const double ux = x10 - x00, uy = y10 - y00, vx = x01 - x00, vy = y01 - y00;
    const double det = ux * vy - uy * vx;
    if (std::fabs(det) < 1e-9) return;
    // Texel position (in 16.16) of an output pixel's centre, and its steps.
    const double dtxX = vy / det * src.w, dtxY = -vx / det * src.w;
    const double dtyX = -uy / det * src.h, dtyY = ux / det * src.h;
    const float xs[4] = {x00, x10, x01, static_cast<float>(x10 + vx)};
    const float ys[4] = {y00, y10, y01, static_cast<float>(y10 + vy)};
    int bx0 = static_cast<int>(std::floor(*std::min_element(xs, xs + 4)));
    int bx1 = static_cast<int>(std::ceil(*std::max_element(xs, xs + 4)));
    int by0 = static_cast<int>(std::floor(*std::min_element(ys, ys + 4)));
    int by1 = static_cast<int>(std::ceil(*std::max_element(ys, ys + 4)));
    bx0 = std::max({bx0, dst.clipX0, 0});
    by0 = std::max({by0, dst.clipY0, 0});
    bx1 = std::min({bx1, dst.clipX1, dst.w});
    by1 = std::min({by1, dst.clipY1, dst.h});
    if (bx0 >= bx1 || by0 >= by1) return;

    constexpr double kOne = 65536.0;
    const int32_t stepX = static_cast<int32_t>(std::lround(dtxX * kOne));
    const int32_t stepY = static_cast<int32_t>(std::lround(dtyX * kOne));
    const int64_t limX = static_cast<int64_t>(src.w) << 16, limY = static_cast<int64_t>(src.h) << 16;
    const bool tint = modR != 255 || modG != 255 || modB != 255;
    const Mix mix{modA, modR, modG, modB, src.alpha, tint, modA == 255 && !tint};
    const soft::RunFn run = chosenRun(src, stepY == 0, mix.plain);
    const int blocksW = (src.w + 7) >> kSoftBlockShift;
    const size_t blockCount = static_cast<size_t>(blocksW) * ((src.h + 7) >> kSoftBlockShift);
    const uint8_t* quads = src.blocks && src.quads ? src.quads + (stepY == 0 ? 0 : blockCount) : nullptr;
    const soft::Texels texels{reinterpret_cast<const uint8_t*>(src.pixels), src.pitch, src.blocks, blocksW, quads};
    // An upright run reads its texels in rows, which the processor fetches ahead by itself.
    if (stepY != 0) readAhead(src, bx0, bx1, by0, by1, x00, y00, dtxX, dtxY, dtyX, dtyY);

    // The pixels of a row whose texel position T + x * step along one axis
    // (x a pixel column) lies on the picture, [first, end) of them; and
    // within those the inner ones, whose samples' four texels lie inside
    // (0 <= t - 1/2 < size - 1): no clamping, no bounds tests for those. The
    // first by a multiplication with the step's inverse, widened a pixel
    // each way for its rounding (each such pixel is checked anyway); the
    // inner ones the same, then made exact at their ends.
    struct Axis {
        int first, end, innerFirst, innerEnd;
    };
    auto axis = [bx0, bx1](int64_t T, int32_t step, int64_t lim) {
        Axis a{bx0, bx1, bx0, bx1};
        auto within = [&](int64_t lo, int64_t hi, int& first, int& end) {
            if (step == 0) {
                if (T < lo || T >= hi) end = first;
                return;
            }
            const double inv = 1.0 / step;
            double k0 = static_cast<double>(lo - T) * inv, k1 = static_cast<double>(hi - T) * inv;
            if (step < 0) std::swap(k0, k1);
            first = std::max(first, floorInt(k0) - 1);
            end = std::min(end, floorInt(k1) + 2);
        };
        within(0, lim, a.first, a.end);
        a.innerFirst = a.first, a.innerEnd = a.end;
        within(32768, lim - 32768, a.innerFirst, a.innerEnd);
        auto inner = [&](int x) {
            const int64_t c = T + static_cast<int64_t>(x) * step - 32768;
            return c >= 0 && c < lim - 65536;
        };
        while (a.innerFirst < a.innerEnd && !inner(a.innerFirst)) ++a.innerFirst;
        while (a.innerEnd > a.innerFirst && !inner(a.innerEnd - 1)) --a.innerEnd;
        return a;
    };
    // Upright, every row has the same texel columns: their pixels are found once.
    int64_t lastTx = 0;
    Axis across{};
    bool known = false;
    for (int y = by0; y < by1; ++y) {
        // Texel coordinates (before the half-texel shift) at the centre of
        // (0, y); pixel x's are these plus x whole steps, for every clip.
        const double qx = 0.5 - x00, qy = y + 0.5 - y00;
        const int64_t tx = roundHalfAway((qx * dtxX + qy * dtxY) * kOne);
        const int64_t ty = roundHalfAway((qx * dtyX + qy * dtyY) * kOne);
        if (!known || tx != lastTx) across = axis(tx, stepX, limX), lastTx = tx, known = true;
        const Axis down = axis(ty, stepY, limY);
        const int xa = std::max(across.first, down.first), xb = std::min(across.end, down.end);
        if (xa >= xb) continue;
        // Upright, a row in the half texel along the top or bottom edge
        // reads its texel row twice (clamped): as an inner run of a picture
        // whose rows are all that one, it needs no clamping across.
        soft::Texels rowTexels = texels;
        int64_t runTy = ty;
        Axis inner = down;
        if (stepY == 0 && down.innerFirst >= down.innerEnd) {
            const int edgeRow = ty < 32768 ? 0 : src.h - 1;
            rowTexels.base += static_cast<std::ptrdiff_t>(edgeRow) * src.pitch;
            rowTexels.pitch = 0;
            runTy = (static_cast<int64_t>(edgeRow) << 16) + 32768;
            inner.innerFirst = down.first, inner.innerEnd = down.end;
        }
        const int ia = std::clamp(std::max(across.innerFirst, inner.innerFirst), xa, xb);
        const int ib = std::clamp(std::min(across.innerEnd, inner.innerEnd), ia, xb);
        uint32_t* row = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(dst.pixels) + y * dst.pitch);
        for (int x = xa; x < ia; ++x)
            edgePixel(src, row + x, tx + static_cast<int64_t>(x) * stepX, ty + static_cast<int64_t>(x) * stepY, mix);
        for (int x = ib; x < xb; ++x)
            edgePixel(src, row + x, tx + static_cast<int64_t>(x) * stepX, ty + static_cast<int64_t>(x) * stepY, mix);
        if (ia >= ib) continue;
        // In 32 bits from here: inside, the coordinates fit.
        run(rowTexels, mix, row + ia, ib - ia, static_cast<int32_t>(tx + static_cast<int64_t>(ia) * stepX - 32768),
            static_cast<int32_t>(runTy + static_cast<int64_t>(ia) * stepY - 32768), stepX, stepY);
    }
}

}  // namespace eng
