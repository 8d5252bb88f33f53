#pragma once
// The blit's inner run in vectors, written once for two widths: SSE2 (four
// pixels a step) and AVX2 (eight). A channel goes to a 16-bit lane, so a
// 128-bit half holds two pixels; each step draws two such vectors, A and B.
//
// Everything here has internal linkage: soft_blit_avx2.cpp includes this
// inside a region compiled for AVX2, and no function of that region may be
// shared with code run on machines without it.
//
// Include with <immintrin.h>, <cstring> and soft_blit_runs.hpp already
// included; define SOFT_BLIT_AVX2 for the wide lanes.
#if defined(__SSE2__)

namespace eng::soft {
namespace {

// The run is one loop: every helper inlined into it.
#define SOFT_LANES_INLINE inline __attribute__((always_inline))

// The same operations on both widths, so that the run reads as one.
inline __m128i add16(__m128i a, __m128i b) { return _mm_add_epi16(a, b); }
inline __m128i sub16(__m128i a, __m128i b) { return _mm_sub_epi16(a, b); }
inline __m128i mullo16(__m128i a, __m128i b) { return _mm_mullo_epi16(a, b); }
inline __m128i mulhi16(__m128i a, __m128i b) { return _mm_mulhi_epi16(a, b); }
template <int n> __m128i shl16(__m128i a) { return _mm_slli_epi16(a, n); }
template <int n> __m128i shr16(__m128i a) { return _mm_srli_epi16(a, n); }
template <int n> __m128i shr32(__m128i a) { return _mm_srli_epi32(a, n); }
inline __m128i and_(__m128i a, __m128i b) { return _mm_and_si128(a, b); }
inline __m128i or_(__m128i a, __m128i b) { return _mm_or_si128(a, b); }
inline __m128i andnot(__m128i a, __m128i b) { return _mm_andnot_si128(a, b); }  // ~a & b
inline __m128i add32(__m128i a, __m128i b) { return _mm_add_epi32(a, b); }
inline __m128i madd16(__m128i a, __m128i b) { return _mm_madd_epi16(a, b); }
inline __m128i packus16(__m128i a, __m128i b) { return _mm_packus_epi16(a, b); }
inline __m128i widenLo(__m128i a) { return _mm_unpacklo_epi8(a, _mm_setzero_si128()); }
inline __m128i widenHi(__m128i a) { return _mm_unpackhi_epi8(a, _mm_setzero_si128()); }

struct Sse2Lanes {
    using V = __m128i;
    static constexpr int kPixels = 4;
    SOFT_LANES_INLINE static V set16(int v) { return _mm_set1_epi16(static_cast<short>(v)); }
    SOFT_LANES_INLINE static V set32(uint32_t v) { return _mm_set1_epi32(static_cast<int>(v)); }
    SOFT_LANES_INLINE static V set16x4(int a, int r, int g, int b) {  // a pixel's four channels, for each pixel
        return _mm_setr_epi16(static_cast<short>(b), static_cast<short>(g), static_cast<short>(r),
                              static_cast<short>(a), static_cast<short>(b), static_cast<short>(g),
                              static_cast<short>(r), static_cast<short>(a));
    }
    SOFT_LANES_INLINE static V load(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
    SOFT_LANES_INLINE static void store(void* p, V v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }
    // A's pixels are 0 and 1, B's 2 and 3: the left texels at p + off[j]
    // and those right of them, ordered both pixels' left, both pixels' right.
    SOFT_LANES_INLINE static V pairs(const uint8_t* p, const uint32_t* off, int first) {
        const __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + off[first]));
        const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + off[first + 1]));
        return _mm_shuffle_epi32(_mm_unpacklo_epi64(a, b), _MM_SHUFFLE(3, 1, 2, 0));
    }
    // From 32-bit lanes, one a pixel, each of A's (or B's) pixels' value in its four channels' lanes.
    SOFT_LANES_INLINE static V spreadA(V v) {
        const V w = _mm_unpacklo_epi32(v, v);
        return _mm_shufflehi_epi16(_mm_shufflelo_epi16(w, 0), 0);
    }
    SOFT_LANES_INLINE static V spreadB(V v) {
        const V w = _mm_unpackhi_epi32(v, v);
        return _mm_shufflehi_epi16(_mm_shufflelo_epi16(w, 0), 0);
    }
    SOFT_LANES_INLINE static V alphas(V s) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xff), 0xff); }
};

#if defined(SOFT_BLIT_AVX2)
inline __m256i add16(__m256i a, __m256i b) { return _mm256_add_epi16(a, b); }
inline __m256i sub16(__m256i a, __m256i b) { return _mm256_sub_epi16(a, b); }
inline __m256i mullo16(__m256i a, __m256i b) { return _mm256_mullo_epi16(a, b); }
inline __m256i mulhi16(__m256i a, __m256i b) { return _mm256_mulhi_epi16(a, b); }
template <int n> __m256i shl16(__m256i a) { return _mm256_slli_epi16(a, n); }
template <int n> __m256i shr16(__m256i a) { return _mm256_srli_epi16(a, n); }
template <int n> __m256i shr32(__m256i a) { return _mm256_srli_epi32(a, n); }
inline __m256i and_(__m256i a, __m256i b) { return _mm256_and_si256(a, b); }
inline __m256i or_(__m256i a, __m256i b) { return _mm256_or_si256(a, b); }
inline __m256i andnot(__m256i a, __m256i b) { return _mm256_andnot_si256(a, b); }
inline __m256i add32(__m256i a, __m256i b) { return _mm256_add_epi32(a, b); }
inline __m256i madd16(__m256i a, __m256i b) { return _mm256_madd_epi16(a, b); }
inline __m256i packus16(__m256i a, __m256i b) { return _mm256_packus_epi16(a, b); }
inline __m256i widenLo(__m256i a) { return _mm256_unpacklo_epi8(a, _mm256_setzero_si256()); }
inline __m256i widenHi(__m256i a) { return _mm256_unpackhi_epi8(a, _mm256_setzero_si256()); }

// Each 128-bit half works as an SSE2 vector does: A holds pixels 0, 1, 4
// and 5, B 2, 3, 6 and 7, which the in-half packs and unpacks keep in order.
struct Avx2Lanes {
    using V = __m256i;
    static constexpr int kPixels = 8;
    SOFT_LANES_INLINE static V set16(int v) { return _mm256_set1_epi16(static_cast<short>(v)); }
    SOFT_LANES_INLINE static V set32(uint32_t v) { return _mm256_set1_epi32(static_cast<int>(v)); }
    SOFT_LANES_INLINE static V set16x4(int a, int r, int g, int b) {
        return _mm256_broadcastsi128_si256(Sse2Lanes::set16x4(a, r, g, b));
    }
    SOFT_LANES_INLINE static V load(const void* p) { return _mm256_loadu_si256(static_cast<const __m256i*>(p)); }
    SOFT_LANES_INLINE static void store(void* p, V v) { _mm256_storeu_si256(static_cast<__m256i*>(p), v); }
    SOFT_LANES_INLINE static V pairs(const uint8_t* p, const uint32_t* off, int first) {
        auto two = [&](int j) {
            const __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + off[j]));
            return _mm_castps_si128(
                _mm_loadh_pi(_mm_castsi128_ps(a), reinterpret_cast<const __m64*>(p + off[j + 1])));
        };
        const __m256i both = _mm256_inserti128_si256(_mm256_castsi128_si256(two(first)), two(first + 4), 1);
        return _mm256_shuffle_epi32(both, _MM_SHUFFLE(3, 1, 2, 0));
    }
    SOFT_LANES_INLINE static V spreadA(V v) {
        return _mm256_shuffle_epi8(v, _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5, 0, 1, 0, 1, 0, 1,
                                                       0, 1, 4, 5, 4, 5, 4, 5, 4, 5));
    }
    SOFT_LANES_INLINE static V spreadB(V v) {
        return _mm256_shuffle_epi8(v, _mm256_setr_epi8(8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13, 8, 9, 8,
                                                       9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13));
    }
    SOFT_LANES_INLINE static V alphas(V s) {
        return _mm256_shuffle_epi8(s, _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15, 6, 7, 6,
                                                       7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15));
    }
};
#endif

// A lerp from a to b by f (0..255) is a + (b - a) * f / 256 rounded down,
// as the scalar sums give it, and the signed high half of a product gives
// exactly that: ((b - a) << 1) * (f << 7) >> 16, both factors within 16 bits.
template <class V> SOFT_LANES_INLINE V lerp16(V a, V b, V f7) { return add16(a, mulhi16(shl16<1>(sub16(b, a)), f7)); }

// t / 255 for t up to 255 * 255.
template <class W> SOFT_LANES_INLINE typename W::V div255(typename W::V t) {
    return shr16<8>(add16(add16(t, W::set16(1)), shr16<8>(t)));
}

// The sample of each pixel: from its two texels at p + off and the two below.
template <class W>
SOFT_LANES_INLINE typename W::V sample(const uint8_t* p, std::ptrdiff_t pitch, const uint32_t* off, int first,
                                       typename W::V fx7, typename W::V fy7) {
    const auto top = W::pairs(p, off, first), bottom = W::pairs(p + pitch, off, first);
    return lerp16(lerp16(widenLo(top), widenHi(top), fx7), lerp16(widenLo(bottom), widenHi(bottom), fx7), fy7);
}

// Samples s laid on target pixels d (widened), in mixed()'s sums.
template <class W, bool Plain>
SOFT_LANES_INLINE typename W::V blend(typename W::V s, typename W::V d, const Mix& m, typename W::V mods) {
    typename W::V a = m.alpha ? W::alphas(s) : W::set16(255);
    if (!Plain && m.modA != 255) a = div255<W>(mullo16(a, W::set16(static_cast<int>(m.modA))));
    if (!Plain && m.tint) s = div255<W>(mullo16(s, mods));
    // d + (s - d) * k / 256 rounded down, k = a + a / 128 (0..256), as lerp16 does it.
    const auto k6 = shl16<6>(add16(a, shr16<7>(a)));
    return add16(d, mulhi16(shl16<2>(sub16(s, d)), k6));
}

// The run a step of W::kPixels at a time. The texel offsets and block
// indices come from 16-bit halves of each position (madd16), so the picture
// must be under 32768 texels each way and its pitch 1 to 32767 bytes.
// Plain: modA 255 and no tint (an opaque sample is copied).
template <class W, bool Upright, bool Plain>
void vectorRun(const Texels& texels, const Mix& mix, uint32_t* out, int n, int32_t cx, int32_t cy, int32_t stepX,
               int32_t stepY) {
    using V = typename W::V;
    constexpr int L = W::kPixels;
    const Texels t = texels;  // kept in registers: the stores to out could alias them
    const Mix m = mix;
    // Unsigned from here: lanes past the run's end may wrap, harmlessly.
    uint32_t x = static_cast<uint32_t>(cx), y = static_cast<uint32_t>(cy);
    const uint32_t sx = static_cast<uint32_t>(stepX), sy = static_cast<uint32_t>(stepY);
    alignas(32) uint32_t lanes[L];
    auto ramp = [&](uint32_t first, uint32_t step, int count) {  // past count, the last pixel again
        for (int j = 0; j < L; ++j) lanes[j] = first + static_cast<uint32_t>(j < count ? j : count - 1) * step;
        return W::load(lanes);
    };
    V xs = ramp(x, sx, L), ys = ramp(y, sy, L);
    const V high = W::set32(0xffff0000u), frac = W::set32(0xffu << 7);
    const V toOffset = W::set32(4u | static_cast<uint32_t>(t.pitch) << 16);
    const V toBlock = W::set32(1u | static_cast<uint32_t>(t.blocksW) << 16);
    const V mods = W::set16x4(255, static_cast<int>(m.modR), static_cast<int>(m.modG), static_cast<int>(m.modB));
    const V top = W::set32(0xff000000u);
    const uint8_t* base = t.base;
    const uint8_t* blocks = t.blocks;
    V fy7 = W::set16(0);
    const uint8_t* quads = t.quads;
    if (Upright) {
        const int iy = cy >> 16;
        base += iy * t.pitch;
        if (blocks) blocks += (iy >> kSoftBlockShift) * t.blocksW;
        if (quads) quads += (iy >> kSoftBlockShift) * t.blocksW;
        fy7 = W::set16(((cy >> 8) & 0xff) << 7);
    }
    constexpr int kBlockBits = 16 + kSoftBlockShift;
    // Along a straight run the blocks of a step's first and last pixels
    // bound those of every pixel between. Where a step spans under 8
    // texels each way they are within two columns (and two rows) of blocks,
    // and the summary of those from the lowest corner tells.
    const uint32_t absX = stepX < 0 ? 0u - sx : sx, absY = stepY < 0 ? 0u - sy : sy;
    const bool near = quads && (L - 1) * static_cast<uint64_t>(absX) < (8u << 16) &&
                      (L - 1) * static_cast<uint64_t>(absY) < (8u << 16);
    const uint32_t lowX = stepX < 0 ? (L - 1) * sx : 0, lowY = stepY < 0 ? (L - 1) * sy : 0;
    // Draws the step of count pixels (1..L) at `at`, its first at (x, y),
    // all at (xs, ys).
    auto step = [&](uint32_t* at, int count, uint32_t x, uint32_t y, V xs, V ys) __attribute__((always_inline)) {
        unsigned any = kBlockMixed, all = m.alpha ? kBlockMixed : kBlockOpaque;
        if (blocks) {
            if (near && count == L) {
                const int bx = static_cast<int>((x + lowX) >> kBlockBits);
                any = all = Upright ? quads[bx] : quads[static_cast<int>((y + lowY) >> kBlockBits) * t.blocksW + bx];
            } else {  // each pixel's own block
                alignas(32) uint32_t block[L];
                W::store(block, Upright ? shr32<kBlockBits>(xs)
                                        : madd16(or_(shr32<kBlockBits>(xs), and_(shr32<kSoftBlockShift>(ys), high)),
                                                 toBlock));
                any = 0, all = kBlockOpaque;
                for (int j = 0; j < L; ++j) any |= blocks[block[j]], all &= blocks[block[j]];
            }
            if (any == kBlockClear) return;  // clear samples leave the pixels as they are
        }
        alignas(32) uint32_t off[L];  // unsigned: no widening to address with
        W::store(off, Upright ? and_(shr32<14>(xs), W::set32(~3u))
                              : madd16(or_(shr32<16>(xs), and_(ys, high)), toOffset));
        const V fx7 = and_(shr32<1>(xs), frac);  // ((x >> 8) & 0xff) << 7
        const V fyAll = Upright ? fy7 : and_(shr32<1>(ys), frac);
        const V sa = sample<W>(base, t.pitch, off, 0, W::spreadA(fx7), Upright ? fy7 : W::spreadA(fyAll));
        const V sb = sample<W>(base, t.pitch, off, 2, W::spreadB(fx7), Upright ? fy7 : W::spreadB(fyAll));
        const V d = W::load(at);
        const V drawn = Plain && all == kBlockOpaque ? packus16(sa, sb)  // the samples are the pixels
                                                     : packus16(blend<W, Plain>(sa, widenLo(d), m, mods),
                                                                blend<W, Plain>(sb, widenHi(d), m, mods));
        W::store(at, or_(and_(d, top), andnot(top, drawn)));
    };
    const V dxs = W::set32(L * sx), dys = W::set32(L * sy);
    for (; n >= L; n -= L, out += L, x += L * sx, y += L * sy, xs = add32(xs, dxs), ys = add32(ys, dys))
        step(out, L, x, y, xs, ys);
    if (n > 0) {  // the last few, through a whole step's room
        alignas(32) uint32_t part[L];
        std::memcpy(part, out, static_cast<size_t>(n) * 4);
        step(part, n, x, y, ramp(x, sx, n), ramp(y, sy, n));
        std::memcpy(out, part, static_cast<size_t>(n) * 4);
    }
}

template <class W> RunFn vectorRunFor(bool upright, bool plain) {
    if (upright) return plain ? vectorRun<W, true, true> : vectorRun<W, true, false>;
    return plain ? vectorRun<W, false, true> : vectorRun<W, false, false>;
}

#undef SOFT_LANES_INLINE

}  // namespace
}  // namespace eng::soft

#endif
