#include "engine/sdl/soft_blit_runs.hpp"

#if defined(__SSE2__)
#include <immintrin.h>
#endif
#include <cstring>

namespace eng::soft {

// Pixel by pixel, skipping clear blocks: the run without vectors.
void portableRun(const Texels& t, const Mix& m, uint32_t* out, int n, int32_t cx, int32_t cy, int32_t stepX,
                 int32_t stepY) {
    for (; n > 0; --n, ++out, cx += stepX, cy += stepY) {
        const int ix = cx >> 16, iy = cy >> 16;
        if (t.blocks && t.blocks[(iy >> kSoftBlockShift) * t.blocksW + (ix >> kSoftBlockShift)] == kBlockClear)
            continue;
        const auto* r0 = reinterpret_cast<const uint32_t*>(t.base + iy * t.pitch) + ix;
        const auto* r1 = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(r0) + t.pitch);
        *out = mixed(*out, r0[0], r0[1], r1[0], r1[1], static_cast<uint32_t>(cx >> 8) & 0xff,
                     static_cast<uint32_t>(cy >> 8) & 0xff, m);
    }
}

#if defined(__SSE2__)
namespace {

// Four pixels a step, a channel to a 16-bit lane and two pixels to a vector.
// A lerp from a to b by f (0..255) is a + (b - a) * f / 256 rounded down,
// as the scalar sums give it, and the signed high half of a product gives
// exactly that: ((b - a) << 1) * (f << 7) >> 16, both factors within 16 bits.
inline __m128i lerp16(__m128i a, __m128i b, __m128i f7) {
    return _mm_add_epi16(a, _mm_mulhi_epi16(_mm_slli_epi16(_mm_sub_epi16(b, a), 1), f7));
}

// The samples of the two pixels whose top-left texels are at p and q:
// channels b, g, r, a of p's in lanes 0 to 3, then q's.
inline __m128i sample2(const uint8_t* p, const uint8_t* q, std::ptrdiff_t pitch, __m128i fx7, __m128i fy7) {
    const __m128i z = _mm_setzero_si128();
    // Each pixel's texel and the one right of it, reordered p's left, q's left, p's right, q's right.
    auto pairs = [](const uint8_t* a, const uint8_t* b) {
        return _mm_shuffle_epi32(_mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a)),
                                                    _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b))),
                                 _MM_SHUFFLE(3, 1, 2, 0));
    };
    const __m128i top = pairs(p, q), bottom = pairs(p + pitch, q + pitch);
    const __m128i above = lerp16(_mm_unpacklo_epi8(top, z), _mm_unpackhi_epi8(top, z), fx7);
    const __m128i below = lerp16(_mm_unpacklo_epi8(bottom, z), _mm_unpackhi_epi8(bottom, z), fx7);
    return lerp16(above, below, fy7);
}

// t / 255 for t up to 255 * 255.
inline __m128i div255(__m128i t) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_set1_epi16(1)), _mm_srli_epi16(t, 8)), 8);
}

// Two samples laid on two target pixels d (widened), in mixed()'s sums.
inline __m128i blend2(__m128i s, __m128i d, const Mix& m) {
    __m128i a = m.alpha ? _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xff), 0xff) : _mm_set1_epi16(255);
    if (m.modA != 255) a = div255(_mm_mullo_epi16(a, _mm_set1_epi16(static_cast<short>(m.modA))));
    if (m.tint)
        s = div255(_mm_mullo_epi16(s, _mm_set_epi16(255, static_cast<short>(m.modR), static_cast<short>(m.modG),
                                                    static_cast<short>(m.modB), 255, static_cast<short>(m.modR),
                                                    static_cast<short>(m.modG), static_cast<short>(m.modB))));
    // d + (s - d) * k / 256 rounded down, k = a + a / 128 (0..256), as lerp16 does it.
    const __m128i k6 = _mm_slli_epi16(_mm_add_epi16(a, _mm_srli_epi16(a, 7)), 6);
    return _mm_add_epi16(d, _mm_mulhi_epi16(_mm_slli_epi16(_mm_sub_epi16(s, d), 2), k6));
}

// The count (1..4) pixels from out on, the first at texel position (x, y)
// and each next a step on (xs, ys: the four positions, in 32-bit lanes).
template <bool Upright>
inline __attribute__((always_inline)) void group4(const Texels& t, const Mix& m, uint32_t* out, int count, uint32_t x,
                                                  uint32_t y, uint32_t stepX, uint32_t stepY, __m128i xs, __m128i ys,
                                                  const uint8_t* row, const uint8_t* blockRow, __m128i fy7) {
    const uint8_t* p[4];
    unsigned any = 0, all = kBlockOpaque;
    for (int j = 0; j < 4; ++j) {
        const int ix = static_cast<int32_t>(x) >> 16, iy = static_cast<int32_t>(y) >> 16;
        if (t.blocks) {
            const unsigned block = Upright ? blockRow[ix >> kSoftBlockShift]
                                           : t.blocks[(iy >> kSoftBlockShift) * t.blocksW + (ix >> kSoftBlockShift)];
            any |= block, all &= block;
        }
        p[j] = (Upright ? row : t.base + iy * t.pitch) + ix * 4;
        if (j + 1 < count) x += stepX, y += stepY;  // past the run's end the last pixel again
    }
    if (!t.blocks) any = kBlockMixed, all = m.alpha ? kBlockMixed : kBlockOpaque;
    if (any == kBlockClear) return;  // clear samples leave the pixels as they are
    const __m128i mask = _mm_set1_epi32(0xff);
    // Both fractions in 16-bit lanes (x's of the four pixels, then y's), shifted for lerp16.
    const __m128i f = _mm_slli_epi16(
        _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(xs, 8), mask), _mm_and_si128(_mm_srli_epi32(ys, 8), mask)), 7);
    const __m128i fxx = _mm_unpacklo_epi16(f, f);
    __m128i fy01 = fy7, fy23 = fy7;
    if (!Upright) {
        const __m128i fyy = _mm_unpackhi_epi16(f, f);
        fy01 = _mm_unpacklo_epi32(fyy, fyy), fy23 = _mm_unpackhi_epi32(fyy, fyy);
    }
    const __m128i s01 = sample2(p[0], p[1], t.pitch, _mm_unpacklo_epi32(fxx, fxx), fy01);
    const __m128i s23 = sample2(p[2], p[3], t.pitch, _mm_unpackhi_epi32(fxx, fxx), fy23);
    alignas(16) uint32_t part[4];
    uint32_t* at = out;
    if (count < 4) {
        std::memcpy(part, out, static_cast<size_t>(count) * 4);
        at = part;
    }
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    __m128i drawn;
    if (all == kBlockOpaque && m.plain) {
        drawn = _mm_packus_epi16(s01, s23);  // opaque all round: the samples are the pixels
    } else {
        const __m128i z = _mm_setzero_si128();
        drawn = _mm_packus_epi16(blend2(s01, _mm_unpacklo_epi8(d, z), m), blend2(s23, _mm_unpackhi_epi8(d, z), m));
    }
    const __m128i top = _mm_set1_epi32(static_cast<int>(0xff000000u));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm_or_si128(_mm_and_si128(d, top), _mm_andnot_si128(top, drawn)));
    if (count < 4) std::memcpy(out, part, static_cast<size_t>(count) * 4);
}

template <bool Upright>
void sse2RunOf(const Texels& t, const Mix& m, uint32_t* out, int n, int32_t cx, int32_t cy, int32_t stepX,
               int32_t stepY) {
    // Unsigned from here: lanes past the run's end may wrap, harmlessly.
    uint32_t x = static_cast<uint32_t>(cx), y = static_cast<uint32_t>(cy);
    const uint32_t sx = static_cast<uint32_t>(stepX), sy = static_cast<uint32_t>(stepY);
    __m128i xs = _mm_setr_epi32(static_cast<int>(x), static_cast<int>(x + sx), static_cast<int>(x + 2 * sx),
                                static_cast<int>(x + 3 * sx));
    __m128i ys = _mm_setr_epi32(static_cast<int>(y), static_cast<int>(y + sy), static_cast<int>(y + 2 * sy),
                                static_cast<int>(y + 3 * sy));
    const __m128i dxs = _mm_set1_epi32(static_cast<int>(4 * sx)), dys = _mm_set1_epi32(static_cast<int>(4 * sy));
    const uint8_t* row = nullptr;
    const uint8_t* blockRow = nullptr;
    __m128i fy7 = _mm_setzero_si128();
    if (Upright) {
        const int iy = cy >> 16;
        row = t.base + iy * t.pitch;
        if (t.blocks) blockRow = t.blocks + (iy >> kSoftBlockShift) * t.blocksW;
        fy7 = _mm_set1_epi16(static_cast<short>(((cy >> 8) & 0xff) << 7));
    }
    for (; n >= 4; n -= 4, out += 4, x += 4 * sx, y += 4 * sy) {
        group4<Upright>(t, m, out, 4, x, y, sx, sy, xs, ys, row, blockRow, fy7);
        xs = _mm_add_epi32(xs, dxs), ys = _mm_add_epi32(ys, dys);
    }
    if (n > 0) group4<Upright>(t, m, out, n, x, y, sx, sy, xs, ys, row, blockRow, fy7);
}

}  // namespace

RunFn sse2Run(bool upright) { return upright ? sse2RunOf<true> : sse2RunOf<false>; }
#else
RunFn sse2Run(bool) { return nullptr; }
#endif

RunFn avx2Run(bool) { return nullptr; }

}  // namespace eng::soft
