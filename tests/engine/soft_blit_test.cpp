// The blit's block summary only lets it skip work: a picture drawn with it
// gives the same pixels as drawn without it, turned, faded and tinted.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/sdl/soft_blit.hpp"
#include "engine/sdl/soft_fill.hpp"

namespace {

// 40 x 24 texels: clear up to the eighth column and row (so the first
// block is not clear only by the texel it shares with the next), an opaque
// field with a soft far edge, a clear hole and a nearly opaque stripe, so
// every kind of block shows up.
std::vector<uint32_t> picture() {
    std::vector<uint32_t> px(40 * 24);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 40; ++x) {
            uint32_t a = 0;
            if (x >= 8 && x < 38 && y >= 8 && y < 23) a = 255;
            if ((x == 37 || y == 22) && a) a = 128;
            if (x >= 26 && x < 30 && y >= 12 && y < 18) a = 0;
            if ((x == 34 || x == 35) && a) a = 240;
            px[y * 40 + x] = (a << 24) | ((x * 6u) << 16) | ((y * 10u) << 8) | ((x * y) & 0xffu);
        }
    return px;
}

std::vector<uint32_t> drawn(const eng::SoftPicture& pic, float degrees, uint8_t alpha, uint8_t red) {
    std::vector<uint32_t> out(90 * 70, 0xff204060u);
    const eng::SoftTarget dst{out.data(), 90, 70, 90 * 4, 0, 0, 90, 70};
    const float c = std::cos(degrees * 3.14159265f / 180), s = std::sin(degrees * 3.14159265f / 180);
    const float w = 60, h = 36, cx = 45.3f, cy = 34.7f;  // drawn 1.5 times its size, off the pixel grid
    auto at = [&](float u, float v) { return std::pair{cx + u * c - v * s, cy + u * s + v * c}; };
    const auto [x00, y00] = at(-w / 2, -h / 2);
    const auto [x10, y10] = at(w / 2, -h / 2);
    const auto [x01, y01] = at(-w / 2, h / 2);
    eng::softBlit(pic, dst, x00, y00, x10, y10, x01, y01, alpha, red, 255, 255);
    return out;
}

TEST(SoftBlit, BlocksChangeNoPixelTurnedFadedOrTinted) {
    const std::vector<uint32_t> px = picture();
    eng::SoftPicture plain{px.data(), 40, 24, 40 * 4, true};
    const std::vector<uint8_t> blocks = eng::softBlocks(plain);
    ASSERT_EQ(blocks.size(), 5u * 3u);
    EXPECT_EQ(blocks[0], eng::kBlockMixed);           // by the texel at (8, 8)
    EXPECT_EQ(blocks[1 * 5 + 1], eng::kBlockOpaque);  // texels 8..16 both ways
    eng::SoftPicture summed = plain;
    summed.blocks = blocks.data();
    struct Case {
        float degrees;
        uint8_t alpha, red;
    };
    for (const Case k : {Case{0, 255, 255}, Case{17, 255, 255}, Case{45, 255, 255}, Case{-100, 255, 255},
                         Case{30, 128, 255}, Case{200, 255, 90}, Case{63, 200, 40}}) {
        SCOPED_TRACE(testing::Message() << k.degrees << " degrees, alpha " << int(k.alpha) << ", red " << int(k.red));
        const std::vector<uint32_t> want = drawn(plain, k.degrees, k.alpha, k.red);
        EXPECT_EQ(drawn(summed, k.degrees, k.alpha, k.red), want);
        EXPECT_NE(want, drawn(plain, k.degrees + 90, k.alpha, k.red));  // the picture shows at all
    }
}

TEST(SoftBlit, AClearPictureHasOnlyClearBlocksAndAnOpaqueOneOnlyOpaque) {
    std::vector<uint32_t> clear(16 * 9, 0x00ffffffu), opaque(16 * 9, 0xff102030u);
    for (const auto& [px, kind] : {std::pair{&clear, eng::kBlockClear}, std::pair{&opaque, eng::kBlockOpaque}}) {
        const std::vector<uint8_t> blocks = eng::softBlocks({px->data(), 16, 9, 16 * 4, true});
        EXPECT_EQ(blocks, std::vector<uint8_t>(2 * 2, kind));
    }
}

}  // namespace

namespace {

TEST(SoftBlit, AReachEndsAtTheFarthestCornerOfAnythingNotClear) {
    std::vector<uint32_t> px(20 * 10, 0x00ffffffu);
    const eng::SoftPicture pic{px.data(), 20, 10, 20 * 4, true};
    EXPECT_EQ(eng::softReach(pic), 0);
    px[5 * 20 + 10] = 0x01000000u;  // just right of and below the centre (10, 5)
    EXPECT_FLOAT_EQ(eng::softReach(pic), std::sqrt(2.0f));
    px[9 * 20 + 1] = 0x80ffffffu;  // towards the bottom-left corner, whose far corner is at (1, 10)
    EXPECT_FLOAT_EQ(eng::softReach(pic), std::hypot(9.0f, 5.0f));
}

}  // namespace

#include <SDL.h>

namespace {

TEST(SoftBlit, AFadedOrTintedCopyDrawsWhatTheRenderersBlenderDraws) {
    // Every alpha, every channel value, over a backdrop of every value.
    std::vector<uint32_t> px(256 * 4);
    for (uint32_t i = 0; i < px.size(); ++i) px[i] = ((i % 256) << 24) | ((i * 7 % 256) << 16) | ((i * 13 % 256) << 8) | (i * 29 % 256);
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), 256, 4, 32, 256 * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* want = SDL_CreateRGBSurfaceWithFormat(0, 260, 6, 32, SDL_PIXELFORMAT_RGB888);
    ASSERT_TRUE(src && want);
    struct Mods {
        uint8_t a, r, g, b;
    };
    for (const Mods m : {Mods{255, 255, 255, 254}, Mods{128, 255, 255, 255}, Mods{1, 255, 255, 255},
                         Mods{200, 90, 255, 17}, Mods{255, 0, 128, 255}}) {
        SCOPED_TRACE(testing::Message() << "mods " << int(m.a) << " " << int(m.r) << " " << int(m.g) << " " << int(m.b));
        auto* back = static_cast<uint32_t*>(want->pixels);
        for (int i = 0; i < 260 * 6; ++i) back[i] = static_cast<uint32_t>(i * 2654435761u) & 0x00ffffffu;
        std::vector<uint32_t> got(back, back + 260 * 6);
        SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
        SDL_SetSurfaceAlphaMod(src, m.a);
        SDL_SetSurfaceColorMod(src, m.r, m.g, m.b);
        SDL_Rect at{3, 1, 256, 4};
        ASSERT_EQ(SDL_BlitSurface(src, nullptr, want, &at), 0);
        const eng::SoftTarget dst{got.data(), 260, 6, 260 * 4, 0, 0, 260, 6};
        eng::softCopy({px.data(), 256, 4, 256 * 4, true}, dst, 3, 1, m.a, m.r, m.g, m.b);
        size_t differ = 0;
        for (int i = 0; i < 260 * 6; ++i) differ += (got[i] & 0xffffffu) != (back[i] & 0xffffffu);
        EXPECT_EQ(differ, 0u);
    }
    SDL_FreeSurface(want);
    SDL_FreeSurface(src);
}

}  // namespace

namespace {

// A fan of one colour (a rounded box's corner) and a shaded triangle, at
// (dx, dy), drawn into a clip.
std::vector<uint32_t> filled(float dx, float dy, eng::SoftTriangleCache* cache, int clipX0) {
    std::vector<uint32_t> out(80 * 60, 0x00336699u);
    const eng::SoftTarget dst{out.data(), 80, 60, 80 * 4, clipX0, 0, 80, 60};
    std::vector<eng::SoftCorner> c;
    const eng::SoftCorner centre{20.3f + dx, 20.7f + dy, 200, 40, 90, 160};
    for (int i = 0; i < 6; ++i) {
        auto at = [&](int k) {
            const float a = 0.3f * k;
            return eng::SoftCorner{centre.x + 14 * std::cos(a), centre.y + 11 * std::sin(a), 200, 40, 90, 160};
        };
        c.insert(c.end(), {centre, at(i), at(i + 1)});
    }
    c.insert(c.end(), {{5 + dx, 30 + dy, 255, 0, 0, 255}, {30 + dx, 34 + dy, 0, 255, 0, 128}, {12 + dx, 50 + dy, 0, 0, 255, 200}});
    eng::softTriangles(c.data(), static_cast<int>(c.size()), dst, cache);
    return out;
}

TEST(SoftBlit, TrianglesFromKeptRunsDrawWhatTheyDrawAnew) {
    eng::SoftTriangleCache cache;
    struct Case {
        float dx, dy;
        int clipX0;
    };
    // The first draw fills the cache; then moved by whole pixels (kept runs
    // used), by a fraction (new runs), off the left edge and clipped.
    for (const Case k : {Case{0, 0, 0}, Case{7, 3, 0}, Case{7.25f, 3, 0}, Case{-12, 1, 0}, Case{2, 5, 19}, Case{0, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << "at " << k.dx << ", " << k.dy << ", clip from " << k.clipX0);
        const std::vector<uint32_t> want = filled(k.dx, k.dy, nullptr, k.clipX0);
        EXPECT_EQ(filled(k.dx, k.dy, &cache, k.clipX0), want);
        EXPECT_NE(want, std::vector<uint32_t>(80 * 60, 0x00336699u));
    }
}

}  // namespace
