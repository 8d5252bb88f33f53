#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/sdl/soft_blend.hpp"

namespace {

// The same blends as the renderer's blitters, plain (softBlend) and faded or
// tinted (softCopy), for every alpha and a spread of texel and pixel values,
// rows of odd widths (the vector part and the pixel-by-pixel end) and a clip
// cutting the picture.
struct Mods {
    uint8_t a, r, g, b;
};
class SoftBlendMods : public testing::TestWithParam<Mods> {};

TEST_P(SoftBlendMods, DrawsWhatTheRenderersBlitterDraws) {
    const Mods m = GetParam();
    const bool plain = m.a == 255 && m.r == 255 && m.g == 255 && m.b == 255;
    constexpr int kW = 259, kH = 37;  // not a multiple of four
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* ref = SDL_CreateRGBSurfaceWithFormat(0, kW + 8, kH + 8, 32, SDL_PIXELFORMAT_RGB888);
    ASSERT_TRUE(src && ref);
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceAlphaMod(src, m.a);
    SDL_SetSurfaceColorMod(src, m.r, m.g, m.b);
    std::vector<uint32_t> ours(static_cast<size_t>(ref->w) * ref->h);
    long differing = 0;
    for (int alpha = 0; alpha < 256; ++alpha) {
        auto* s = static_cast<uint32_t*>(src->pixels);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                // Mostly this alpha, some clear and some opaque texels among them.
                const uint32_t a = (x % 11 == 0) ? 0u : (x % 13 == 0) ? 255u : static_cast<uint32_t>(alpha);
                s[y * (src->pitch / 4) + x] = (a << 24) | (static_cast<uint32_t>(x * 37 + y) & 0xff) << 16 |
                                             (static_cast<uint32_t>(y * 59 + alpha) & 0xff) << 8 |
                                             (static_cast<uint32_t>(x ^ y) & 0xff);
            }
        auto* d = static_cast<uint32_t*>(ref->pixels);
        for (int i = 0; i < ref->w * ref->h; ++i) d[i] = ours[static_cast<size_t>(i)] = (static_cast<uint32_t>(i) * 2654435761u) >> 8;
        SDL_Rect clip{5, 3, kW - 9, kH - 2};
        SDL_SetClipRect(ref, &clip);
        SDL_Rect at{4, 4, 0, 0};
        ASSERT_EQ(SDL_BlitSurface(src, nullptr, ref, &at), 0);
        const eng::SoftPicture pic{static_cast<const uint32_t*>(src->pixels), kW, kH, src->pitch, true};
        const eng::SoftTarget out{ours.data(), ref->w, ref->h, ref->w * 4, clip.x, clip.y, clip.x + clip.w, clip.y + clip.h};
        if (plain) eng::softBlend(pic, out, 4, 4);
        else eng::softCopy(pic, out, 4, 4, m.a, m.r, m.g, m.b);
        for (int y = 0; y < ref->h; ++y)
            for (int x = 0; x < ref->w; ++x)
                if ((static_cast<uint32_t*>(ref->pixels)[y * (ref->pitch / 4) + x] & 0xffffffu) !=
                    (ours[static_cast<size_t>(y * ref->w + x)] & 0xffffffu))
                    ++differing;
    }
    EXPECT_EQ(differing, 0);
    SDL_FreeSurface(ref);
    SDL_FreeSurface(src);
}

INSTANTIATE_TEST_SUITE_P(Mods, SoftBlendMods,
                         testing::Values(Mods{255, 255, 255, 255}, Mods{128, 255, 255, 255}, Mods{230, 255, 255, 255},
                                         Mods{255, 255, 255, 0}, Mods{200, 90, 255, 17}, Mods{3, 217, 217, 217}));

}  // namespace
