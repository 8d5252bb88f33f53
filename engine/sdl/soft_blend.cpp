#include "engine/sdl/soft_blend.hpp"

#include <algorithm>
#include <cstddef>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace eng {

namespace {

inline uint32_t blendPixel(uint32_t s, uint32_t d) {
    const uint32_t a = s >> 24;
    if (a == 0) return d;
    if (a == 255) return s;
    // The alpha byte is blended as well, with the texel's own alpha taken as 255.
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t sc = (s >> shift) & 0xffu, dc = (d >> shift) & 0xffu;
        out |= (((sc * (shift == 24 ? 255 : a)) >> 8) + ((dc * (255 - a)) >> 8)) << shift;
    }
    return out;
}

#if defined(__SSE2__)
// Two pixels' channels in 16-bit lanes: the same sums as blendPixel.
inline __m128i blendHalf(__m128i s16, __m128i d16) {
    // Each pixel's alpha in all four of its lanes.
    __m128i a = _mm_shufflelo_epi16(s16, _MM_SHUFFLE(3, 3, 3, 3));
    a = _mm_shufflehi_epi16(a, _MM_SHUFFLE(3, 3, 3, 3));
    const __m128i full = _mm_set1_epi16(255);
    const __m128i alphaLane = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    const __m128i sMul = _mm_or_si128(_mm_and_si128(alphaLane, full), _mm_andnot_si128(alphaLane, a));
    const __m128i dMul = _mm_sub_epi16(full, a);
    return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(s16, sMul), 8), _mm_srli_epi16(_mm_mullo_epi16(d16, dMul), 8));
}
#endif

#if defined(__SSE2__)
// t / 255 for every t up to 255 * 255, in 16-bit lanes.
inline __m128i div255(__m128i t) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_set1_epi16(1)), _mm_srli_epi16(t, 8)), 8);
}
// Two pixels' channels in 16-bit lanes, as softCopy's sums below.
inline __m128i tintHalf(__m128i s16, __m128i d16, __m128i mods) {
    const __m128i q = div255(_mm_mullo_epi16(s16, mods));
    __m128i a = _mm_shufflelo_epi16(q, _MM_SHUFFLE(3, 3, 3, 3));
    a = _mm_shufflehi_epi16(a, _MM_SHUFFLE(3, 3, 3, 3));
    const __m128i pre = div255(_mm_mullo_epi16(q, a));
    const __m128i back = div255(_mm_mullo_epi16(d16, _mm_sub_epi16(_mm_set1_epi16(255), a)));
    return _mm_add_epi16(pre, back);
}
#endif

}  // namespace

void softCopy(const SoftPicture& src, const SoftTarget& dst, int x, int y, uint8_t modA, uint8_t modR, uint8_t modG,
              uint8_t modB) {
    const uint32_t mA = modA, mR = modR, mG = modG, mB = modB;
    forClippedRows(src, dst, x, y, [=](const uint32_t* in, uint32_t* out, int n) {
#if defined(__SSE2__)
        // The same sums a channel to a lane, four pixels a step: t / 255 is
        // (t + 1 + (t >> 8)) >> 8 for every t up to 255 * 255, and
        // multiplying by an alpha of 255 changes nothing, so the
        // premultiplication needs no test.
        const __m128i mods = _mm_set_epi16(static_cast<short>(mA), static_cast<short>(mR), static_cast<short>(mG),
                                           static_cast<short>(mB), static_cast<short>(mA), static_cast<short>(mR),
                                           static_cast<short>(mG), static_cast<short>(mB));
        const __m128i zero = _mm_setzero_si128();
        const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xff000000u));
        const __m128i colours = _mm_set1_epi32(0x00ffffff);
        for (; n >= 4; n -= 4, in += 4, out += 4) {
            const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
            const __m128i clear = _mm_cmpeq_epi32(_mm_and_si128(s, alphaMask), zero);
            if (_mm_movemask_epi8(clear) == 0xffff) continue;  // leaves the pixels as the sums would
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out));
            const __m128i lo = tintHalf(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), mods);
            const __m128i hi = tintHalf(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), mods);
            const __m128i mixed = _mm_and_si128(_mm_packus_epi16(lo, hi), colours);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                             _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, mixed)));
        }
#endif
        for (; n > 0; --n, ++in, ++out) {
            const uint32_t s = *in;
            uint32_t sa = s >> 24;
            if (sa == 0) continue;  // leaves the pixel as the sums below would
            uint32_t sr = ((s >> 16) & 0xff) * mR / 255, sg = ((s >> 8) & 0xff) * mG / 255, sb = (s & 0xff) * mB / 255;
            sa = sa * mA / 255;
            if (sa < 255) sr = sr * sa / 255, sg = sg * sa / 255, sb = sb * sa / 255;
            const uint32_t d = *out, back = 255 - sa;
            const uint32_t dr = sr + back * ((d >> 16) & 0xff) / 255, dg = sg + back * ((d >> 8) & 0xff) / 255,
                           db = sb + back * (d & 0xff) / 255;
            *out = (dr << 16) | (dg << 8) | db;
        }
    });
}

void softBlend(const SoftPicture& src, const SoftTarget& dst, int x, int y) {
    forClippedRows(src, dst, x, y, [](const uint32_t* in, uint32_t* out, int n) {
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xff000000u));
        for (; n >= 4; n -= 4, in += 4, out += 4) {
            const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
            const __m128i alpha = _mm_and_si128(s, alphaMask);
            const __m128i clear = _mm_cmpeq_epi32(alpha, zero);
            if (_mm_movemask_epi8(clear) == 0xffff) continue;
            const __m128i opaque = _mm_cmpeq_epi32(alpha, alphaMask);
            if (_mm_movemask_epi8(opaque) == 0xffff) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out), s);
                continue;
            }
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out));
            const __m128i lo = blendHalf(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
            const __m128i hi = blendHalf(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
            __m128i mixed = _mm_packus_epi16(lo, hi);
            // Clear texels keep the pixel, opaque ones are copied.
            mixed = _mm_or_si128(_mm_and_si128(opaque, s), _mm_andnot_si128(opaque, mixed));
            mixed = _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, mixed));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), mixed);
        }
#endif
        for (; n > 0; --n, ++in, ++out) *out = blendPixel(*in, *out);
    });
}

}  // namespace eng
