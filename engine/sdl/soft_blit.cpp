#include "engine/sdl/soft_blit.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace eng {

namespace {

// Two of a pixel's channels at a time: 0x00RR00BB and 0x00AA00GG.
inline uint32_t lerp(uint32_t a, uint32_t b, uint32_t f) {  // f: 0..256
    const uint32_t g = 256 - f;
    const uint32_t rb = (((a & 0x00ff00ffu) * g + (b & 0x00ff00ffu) * f) >> 8) & 0x00ff00ffu;
    const uint32_t ag = ((((a >> 8) & 0x00ff00ffu) * g + ((b >> 8) & 0x00ff00ffu) * f) >> 8) & 0x00ff00ffu;
    return rb | (ag << 8);
}

inline int clampi(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Bilinear between four texels, fx and fy 0..255: each channel exactly as
// lerp(lerp(c00, c01, fx), lerp(c10, c11, fx), fy), which the vector form
// below computes a channel to a 16-bit lane (no sum exceeds 255 * 256).
#if defined(__SSE2__)
inline __m128i widen(uint32_t c) { return _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(c)), _mm_setzero_si128()); }
inline uint32_t narrow16(__m128i v) { return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(v, v))); }
// Channels b, g, r, a in lanes 0 to 3.
inline __m128i bilinear(uint32_t c00, uint32_t c01, uint32_t c10, uint32_t c11, uint32_t fx, uint32_t fy) {
    const __m128i z = _mm_setzero_si128();
    const __m128i left = _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(c00)),
                                                              _mm_cvtsi32_si128(static_cast<int>(c10))), z);
    const __m128i right = _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(c01)),
                                                               _mm_cvtsi32_si128(static_cast<int>(c11))), z);
    const __m128i across = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(left, _mm_set1_epi16(static_cast<short>(256 - fx))),
                                                        _mm_mullo_epi16(right, _mm_set1_epi16(static_cast<short>(fx)))),
                                          8);
    const __m128i below = _mm_unpackhi_epi64(across, across);
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(across, _mm_set1_epi16(static_cast<short>(256 - fy))),
                                        _mm_mullo_epi16(below, _mm_set1_epi16(static_cast<short>(fy)))),
                          8);
}
#endif

}  // namespace

namespace {

inline uint32_t sample(uint32_t c00, uint32_t c01, uint32_t c10, uint32_t c11, uint32_t fx, uint32_t fy) {
#if defined(__SSE2__)
    return narrow16(bilinear(c00, c01, c10, c11, fx, fy));
#else
    // Four equal texels blend to themselves exactly: the lerps are skipped.
    return c00 == c01 && c00 == c10 && c00 == c11 ? c00 : lerp(lerp(c00, c01, fx), lerp(c10, c11, fx), fy);
#endif
}

// Blends the bilinear sample of four texels onto *out, by its alpha (255
// without) times modA, its colours multiplied by the mods.
inline void blendSample(uint32_t* out, uint32_t c00, uint32_t c01, uint32_t c10, uint32_t c11, uint32_t fx,
                        uint32_t fy, bool alpha, uint32_t modA, bool tint, uint32_t modR, uint32_t modG,
                        uint32_t modB) {
#if defined(__SSE2__)
    if (!tint) {
        // The same sums as below, a channel to a lane.
        const __m128i s = bilinear(c00, c01, c10, c11, fx, fy);
        uint32_t a = alpha ? static_cast<uint32_t>(_mm_extract_epi16(s, 3)) : 255;
        if (modA != 255) a = a * modA / 255;
        if (a == 0) return;
        const uint32_t d = *out;
        const uint32_t k = a + (a >> 7);
        const __m128i mixed =
            _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(s, _mm_set1_epi16(static_cast<short>(k))),
                                         _mm_mullo_epi16(widen(d), _mm_set1_epi16(static_cast<short>(256 - k)))),
                           8);
        *out = (d & 0xff000000u) | (narrow16(mixed) & 0x00ffffffu);
        return;
    }
#endif
    uint32_t s = c00 == c01 && c00 == c10 && c00 == c11 ? c00 : lerp(lerp(c00, c01, fx), lerp(c10, c11, fx), fy);
    uint32_t a = alpha ? s >> 24 : 255;
    if (modA != 255) a = a * modA / 255;
    if (a == 0) return;
    if (tint) {
        const uint32_t r = ((s >> 16) & 0xff) * modR / 255, g = ((s >> 8) & 0xff) * modG / 255,
                       b = (s & 0xff) * modB / 255;
        s = (r << 16) | (g << 8) | b;
    }
    const uint32_t d = *out;
    const uint32_t k = a + (a >> 7), l = 256 - k;  // 0..256
    const uint32_t rb = (((s & 0x00ff00ffu) * k + (d & 0x00ff00ffu) * l) >> 8) & 0x00ff00ffu;
    const uint32_t g = (((s & 0x0000ff00u) * k + (d & 0x0000ff00u) * l) >> 8) & 0x0000ff00u;
    *out = (d & 0xff000000u) | rb | g;
}

// A pixel near the picture's edge: its texel position (16.16, before the
// half-texel shift) may fall outside, and its texels are clamped.
void edgePixel(const SoftPicture& src, uint32_t* out, int64_t tx, int64_t ty, uint32_t modA, uint32_t modR,
               uint32_t modG, uint32_t modB) {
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
    if (src.alpha && ((c00 | c01 | c10 | c11) >> 24) == 0) return;
    const bool tint = modR != 255 || modG != 255 || modB != 255;
    blendSample(out, c00, c01, c10, c11, fx, fy, src.alpha, modA, tint, modR, modG, modB);
}

}  // namespace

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
    const bool plain = modA == 255 && !tint;  // an opaque texel is copied as it is
    const int blocksW = (src.w + 7) >> kSoftBlockShift;
    // Without a summary every block counts as mixed (tested texel by texel).
    std::vector<uint8_t> allMixed;
    if (!src.blocks) allMixed.assign(static_cast<size_t>(blocksW) * ((src.h + 7) >> kSoftBlockShift), kBlockMixed);
    const uint8_t* blocks = src.blocks ? src.blocks : allMixed.data();
    const auto* base = reinterpret_cast<const uint8_t*>(src.pixels);

    for (int y = by0; y < by1; ++y) {
        // Texel coordinates (before the half-texel shift) at the centre of
        // (0, y), stepped in whole steps to bx0: the same for every clip.
        const double qx = 0.5 - x00, qy = y + 0.5 - y00;
        int64_t tx = std::llround((qx * dtxX + qy * dtxY) * kOne) + static_cast<int64_t>(bx0) * stepX;
        int64_t ty = std::llround((qx * dtyX + qy * dtyY) * kOne) + static_cast<int64_t>(bx0) * stepY;
        // Only the run of the row that falls on the picture: tx and ty move
        // by whole steps, so where each enters and leaves its range is found
        // by division, and the run is then checked pixel by pixel anyway.
        int xa = bx0, xb = bx1;
        auto narrow = [&](int64_t t0, int64_t step, int64_t lim) {
            if (step == 0) {
                if (t0 < 0 || t0 >= lim) xb = xa;
                return;
            }
            // t0 + k * step in [0, lim): k from ceil(-t0 / step) .. for step > 0.
            double k0 = (0 - static_cast<double>(t0)) / static_cast<double>(step);
            double k1 = (static_cast<double>(lim) - static_cast<double>(t0)) / static_cast<double>(step);
            if (step < 0) std::swap(k0, k1);
            xa = std::max(xa, bx0 + static_cast<int>(std::floor(k0)) - 1);
            xb = std::min(xb, bx0 + static_cast<int>(std::ceil(k1)) + 1);
        };
        narrow(tx, stepX, limX);
        narrow(ty, stepY, limY);
        if (xa >= xb) continue;
        tx += static_cast<int64_t>(xa - bx0) * stepX;
        ty += static_cast<int64_t>(xa - bx0) * stepY;
        uint32_t* row = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(dst.pixels) + y * dst.pitch);
        // The inner run, where the four texels of every sample lie inside the
        // picture (0 <= t - 1/2 < size - 1 both ways): no clamping, no bounds
        // tests. Found like the run above, then made exact at its ends.
        auto interior = [&](int64_t t, int64_t step, int64_t lim) {
            return [=](int x) {
                const int64_t c = t + static_cast<int64_t>(x - xa) * step - 32768;
                return c >= 0 && c < lim - 65536;
            };
        };
        const auto inX = interior(tx, stepX, limX), inY = interior(ty, stepY, limY);
        int ia = xa, ib = xb;
        auto inner = [&](int64_t t0, int64_t step, int64_t lim) {
            if (step == 0) return;  // inside all along or nowhere: the tests below settle it
            double k0 = (32768 - static_cast<double>(t0)) / static_cast<double>(step);
            double k1 = (static_cast<double>(lim) - 32768 - 65536 - static_cast<double>(t0)) / static_cast<double>(step);
            if (step < 0) std::swap(k0, k1);
            ia = std::max(ia, xa + static_cast<int>(std::floor(k0)));
            ib = std::min(ib, xa + static_cast<int>(std::ceil(k1)) + 1);
        };
        inner(tx, stepX, limX);
        inner(ty, stepY, limY);
        ia = std::min(ia, xb);
        ib = std::max(ia, ib);
        while (ia < ib && !(inX(ia) && inY(ia))) ++ia;
        while (ib > ia && !(inX(ib - 1) && inY(ib - 1))) --ib;
        for (int x = xa; x < ia; ++x) edgePixel(src, row + x, tx + static_cast<int64_t>(x - xa) * stepX,
                                                ty + static_cast<int64_t>(x - xa) * stepY, modA, modR, modG, modB);
        for (int x = ib; x < xb; ++x) edgePixel(src, row + x, tx + static_cast<int64_t>(x - xa) * stepX,
                                                ty + static_cast<int64_t>(x - xa) * stepY, modA, modR, modG, modB);
        if (ia >= ib) continue;
        // In 32 bits from here: inside, the coordinates fit.
        int32_t cx = static_cast<int32_t>(tx + static_cast<int64_t>(ia - xa) * stepX - 32768);
        int32_t cy = static_cast<int32_t>(ty + static_cast<int64_t>(ia - xa) * stepY - 32768);
        uint32_t* out = row + ia;
        uint32_t* const end = row + ib;
        // One output pixel from the texels at r0 and r1 (the row below), in the given block.
        auto pixel = [&](uint32_t* o, const uint32_t* r0, const uint32_t* r1, uint8_t block, uint32_t fx, uint32_t fy) {
            const uint32_t c00 = r0[0], c01 = r0[1], c10 = r1[0], c11 = r1[1];
            if (block == kBlockOpaque && plain) {
                // Opaque all round: the sample is the pixel (a blend at alpha 255 gives the same).
                *o = (*o & 0xff000000u) | (sample(c00, c01, c10, c11, fx, fy) & 0x00ffffffu);
                return;
            }
            if (src.alpha && ((c00 | c01 | c10 | c11) >> 24) == 0) return;  // clear all round
            blendSample(o, c00, c01, c10, c11, fx, fy, src.alpha, modA, tint, modR, modG, modB);
        };
        if (stepY == 0) {
            // Upright (a picture resized, not turned): one row of texels and of blocks for the whole run.
            const int iy = cy >> 16;
            const uint32_t fy = static_cast<uint32_t>(cy >> 8) & 0xff;
            const uint8_t* blockRow = blocks + (iy >> kSoftBlockShift) * blocksW;
            const auto* r0 = reinterpret_cast<const uint32_t*>(base + static_cast<std::ptrdiff_t>(iy) * src.pitch);
            const auto* r1 = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(r0) + src.pitch);
            for (; out < end; ++out, cx += stepX) {
                const int ix = cx >> 16;
                const uint8_t block = blockRow[ix >> kSoftBlockShift];
                if (block == kBlockClear) continue;
                pixel(out, r0 + ix, r1 + ix, block, static_cast<uint32_t>(cx >> 8) & 0xff, fy);
            }
            continue;
        }
        for (; out < end; ++out, cx += stepX, cy += stepY) {
            const int ix = cx >> 16, iy = cy >> 16;
            const uint8_t block = blocks[(iy >> kSoftBlockShift) * blocksW + (ix >> kSoftBlockShift)];
            if (block == kBlockClear) continue;
            const auto* r0 = reinterpret_cast<const uint32_t*>(base + static_cast<std::ptrdiff_t>(iy) * src.pitch) + ix;
            const auto* r1 = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(r0) + src.pitch);
            pixel(out, r0, r1, block, static_cast<uint32_t>(cx >> 8) & 0xff, static_cast<uint32_t>(cy >> 8) & 0xff);
        }
    }
}

}  // namespace eng
