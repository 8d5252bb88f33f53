// The blit's block summary only lets it skip work: a picture drawn with it
// gives the same pixels as drawn without it, turned, faded and tinted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "engine/sdl/soft_blend.hpp"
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

// The blit against a plain model of it: every pixel of the picture's
// bounding box sampled on its own, its texel position from the row's start
// in whole steps, texels clamped at the edges, in scalar sums. The blit's
// runs, blocks and vector sums must draw exactly these pixels.
namespace {

uint32_t lerpChannels(uint32_t a, uint32_t b, uint32_t f) {  // f: 0..256
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t x = (a >> shift) & 0xff, y = (b >> shift) & 0xff;
        out |= ((x * (256 - f) + y * f) >> 8) << shift;
    }
    return out;
}

void modelBlit(const eng::SoftPicture& src, const eng::SoftTarget& dst, float x00, float y00, float x10, float y10,
               float x01, float y01, uint32_t modA, uint32_t modR, uint32_t modG, uint32_t modB) {
    if (modA == 0 || src.w <= 0 || src.h <= 0) return;
    const double ux = x10 - x00, uy = y10 - y00, vx = x01 - x00, vy = y01 - y00;
    const double det = ux * vy - uy * vx;
    if (std::fabs(det) < 1e-9) return;
    const double dtxX = vy / det * src.w, dtxY = -vx / det * src.w;
    const double dtyX = -uy / det * src.h, dtyY = ux / det * src.h;
    const float xs[4] = {x00, x10, x01, static_cast<float>(x10 + vx)};
    const float ys[4] = {y00, y10, y01, static_cast<float>(y10 + vy)};
    const int bx0 = std::max({static_cast<int>(std::floor(*std::min_element(xs, xs + 4))), dst.clipX0, 0});
    const int bx1 = std::min({static_cast<int>(std::ceil(*std::max_element(xs, xs + 4))), dst.clipX1, dst.w});
    const int by0 = std::max({static_cast<int>(std::floor(*std::min_element(ys, ys + 4))), dst.clipY0, 0});
    const int by1 = std::min({static_cast<int>(std::ceil(*std::max_element(ys, ys + 4))), dst.clipY1, dst.h});
    const int64_t stepX = std::lround(dtxX * 65536.0), stepY = std::lround(dtyX * 65536.0);
    auto texel = [&](int x, int y) {
        x = std::clamp(x, 0, src.w - 1), y = std::clamp(y, 0, src.h - 1);
        return reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(src.pixels) + y * src.pitch)[x];
    };
    for (int y = by0; y < by1; ++y) {
        const double qx = 0.5 - x00, qy = y + 0.5 - y00;
        const int64_t tx0 = std::llround((qx * dtxX + qy * dtxY) * 65536.0);
        const int64_t ty0 = std::llround((qx * dtyX + qy * dtyY) * 65536.0);
        for (int x = bx0; x < bx1; ++x) {
            const int64_t tx = tx0 + x * stepX, ty = ty0 + x * stepY;
            if (tx < 0 || ty < 0 || tx >= int64_t{src.w} << 16 || ty >= int64_t{src.h} << 16) continue;
            const int64_t cx = tx - 32768, cy = ty - 32768;
            const int ix = static_cast<int>(cx >> 16), iy = static_cast<int>(cy >> 16);
            const uint32_t fx = (cx >> 8) & 0xff, fy = (cy >> 8) & 0xff;
            const uint32_t s = lerpChannels(lerpChannels(texel(ix, iy), texel(ix + 1, iy), fx),
                                            lerpChannels(texel(ix, iy + 1), texel(ix + 1, iy + 1), fx), fy);
            const uint32_t a = (src.alpha ? s >> 24 : 255) * modA / 255;
            const uint32_t k = a + (a >> 7);
            uint32_t& d = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(dst.pixels) + y * dst.pitch)[x];
            uint32_t out = d & 0xff000000u;
            const uint32_t mods[3] = {modB, modG, modR};
            for (int c = 0; c < 3; ++c) {
                const uint32_t sc = ((s >> (8 * c)) & 0xff) * mods[c] / 255, dc = (d >> (8 * c)) & 0xff;
                out |= ((sc * k + dc * (256 - k)) >> 8) << (8 * c);
            }
            d = out;
        }
    }
}

uint32_t nextRandom(uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

// Pictures of every kind of block: a disc (opaque inside, clear outside,
// a soft rim), noise (any alpha, a fifth of them clear and a fifth opaque)
// and an opaque picture without alpha (whose top bytes are noise to ignore).
// Each row is followed by a texel of noise that no sample may read.
struct TestPicture {
    const char* kind;
    int w, h;
    std::vector<uint32_t> px;
    bool alpha = true;
    int pitch = w * 4;
};

TestPicture testPicture(const char* kind, int w, int h) {
    TestPicture p{kind, w, h, std::vector<uint32_t>(static_cast<size_t>(w + 1) * h), true, (w + 1) * 4};
    uint32_t seed = static_cast<uint32_t>(w * 131 + h * 7 + kind[0]);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x <= w; ++x) {
            const uint32_t colour = nextRandom(seed) & 0xffffffu;
            uint32_t a = nextRandom(seed) & 0xff;
            if (kind[0] == 'd') {
                const double dx = (x + 0.5) / w * 2 - 1, dy = (y + 0.5) / h * 2 - 1, r = std::hypot(dx, dy);
                a = r < 0.7 ? 255 : r > 0.9 ? 0 : a;
            } else if (kind[0] == 'n') {
                a = a < 50 ? 0 : a > 205 ? 255 : a;
            } else {
                p.alpha = false;
            }
            if (x == w) a = 255;
            p.px[static_cast<size_t>(y) * (w + 1) + x] = (a << 24) | colour;
        }
    return p;
}

struct Placing {
    float degrees, w, h, cx, cy;
    bool mirrored;
};

struct Mods {
    uint8_t a, r, g, b;
};

// Every inner loop the blit has, then the fastest again.
class SoftBlitLoops : public testing::TestWithParam<eng::SoftBlitLoop> {
protected:
    void SetUp() override {
        if (!eng::useSoftBlitLoop(GetParam())) GTEST_SKIP() << "not on this machine";
    }
    void TearDown() override { eng::useSoftBlitLoop(eng::SoftBlitLoop::Fastest); }
};

INSTANTIATE_TEST_SUITE_P(SoftBlit, SoftBlitLoops,
                         testing::Values(eng::SoftBlitLoop::Portable, eng::SoftBlitLoop::Sse2, eng::SoftBlitLoop::Avx2),
                         [](const testing::TestParamInfo<eng::SoftBlitLoop>& info) {
                             return std::string(info.param == eng::SoftBlitLoop::Portable ? "Portable"
                                                : info.param == eng::SoftBlitLoop::Sse2   ? "Sse2"
                                                                                          : "Avx2");
                         });

TEST_P(SoftBlitLoops, DrawWhatAPlainPerPixelModelDraws) {
    std::vector<TestPicture> pictures;
    for (const auto& [kind, w, h] : std::vector<std::tuple<const char*, int, int>>{
             {"disc", 1, 1}, {"noise", 1, 1}, {"disc", 7, 9}, {"noise", 7, 9}, {"opaque", 7, 9}, {"noise", 2, 3},
             {"disc", 33, 17}, {"noise", 33, 17}, {"opaque", 33, 17}, {"disc", 64, 64}, {"disc", 120, 90}})
        pictures.push_back(testPicture(kind, w, h));
    {
        TestPicture blocky{"blocky", 40, 24, picture()};
        pictures.push_back(blocky);
    }
    // Drawn at its size, grown, shrunk and stretched; upright, mirrored,
    // turned by right angles and by a tiny, an odd and a half-right angle;
    // partly off the target.
    const std::vector<Placing> placings = {
        {0, 1, 1, 45, 35, false},         {0, 0, 0, 45.5f, 35.5f, false}, {0, 3.1f, 2.3f, 45, 35, false},
        {0, 0.37f, 0.37f, 44.2f, 30.9f, false}, {0, 2, 0.7f, 10.3f, 64.6f, false}, {0, 1.5f, 1.5f, 45.3f, 34.7f, true},
        {90, 1, 1, 45, 35, false},        {180, 1.2f, 1.2f, 45.5f, 35, false}, {270, 0.8f, 1.1f, 80, 5, false},
        {45, 1, 1, 45, 35, false},        {0.3f, 1, 1, 45.1f, 35.2f, false},    {-0.7f, 2.2f, 2.2f, 44.9f, 35, false},
        {1, 0.5f, 0.5f, 3, 3, false},     {17, 1.5f, 1.5f, 45.3f, 34.7f, false}, {133.7f, 0.9f, 1.3f, 50, 40, true},
        {359, 1, 1, 88, 68, false},       {-100, 0.6f, 0.6f, 20.5f, 50.25f, false},
    };
    const Mods mods[] = {
        {255, 255, 255, 255}, {128, 255, 255, 255}, {255, 90, 255, 17}, {1, 255, 255, 255}, {200, 0, 128, 255}};
    struct Clip {
        int x0, y0, x1, y1;
    };
    const Clip clips[] = {{0, 0, 90, 70}, {13, 7, 51, 40}, {44, 0, 47, 70}};
    std::vector<uint32_t> backdrop(90 * 70);
    uint32_t seed = 5;
    for (uint32_t& px : backdrop) px = nextRandom(seed) * 2654435761u;
    for (const TestPicture& p : pictures) {
        bool shows = false;  // the model draws something of it at all
        eng::SoftPicture pic{p.px.data(), p.w, p.h, p.pitch, p.alpha};
        const std::vector<uint8_t> blocks = eng::softBlocks(pic), quads = eng::softQuads(pic, blocks);
        for (size_t i = 0; i < placings.size(); ++i) {
            const Placing& at = placings[i];
            const float c = std::cos(at.degrees * 3.14159265f / 180), s = std::sin(at.degrees * 3.14159265f / 180);
            // A zero size is the picture's own size.
            const float w = (at.w ? at.w : 1) * p.w * (at.mirrored ? -1 : 1), h = (at.h ? at.h : 1) * p.h;
            auto corner = [&](float u, float v) { return std::pair{at.cx + u * c - v * s, at.cy + u * s + v * c}; };
            const auto [x00, y00] = corner(-w / 2, -h / 2);
            const auto [x10, y10] = corner(w / 2, -h / 2);
            const auto [x01, y01] = corner(-w / 2, h / 2);
            for (size_t m = 0; m < std::size(mods); ++m) {
                const Mods k = mods[(m + i) % std::size(mods)];
                const Clip clip = clips[(m + i + p.w) % std::size(clips)];
                for (const bool summed : {false, true}) {
                    pic.blocks = summed ? blocks.data() : nullptr;
                    pic.quads = summed ? quads.data() : nullptr;
                    std::vector<uint32_t> want = backdrop, got = backdrop;
                    const eng::SoftTarget wantAt{want.data(), 90, 70, 90 * 4, clip.x0, clip.y0, clip.x1, clip.y1};
                    const eng::SoftTarget gotAt{got.data(), 90, 70, 90 * 4, clip.x0, clip.y0, clip.x1, clip.y1};
                    modelBlit(pic, wantAt, x00, y00, x10, y10, x01, y01, k.a, k.r, k.g, k.b);
                    eng::softBlit(pic, gotAt, x00, y00, x10, y10, x01, y01, k.a, k.r, k.g, k.b);
                    shows = shows || want != backdrop;
                    size_t differ = 0, first = 0;
                    for (size_t j = got.size(); j-- > 0;)
                        if (got[j] != want[j]) ++differ, first = j;
                    if (differ == 0) continue;
                    ADD_FAILURE() << p.kind << " " << p.w << "x" << p.h << " placed as case " << i << ", mods "
                                  << int(k.a) << " " << int(k.r) << " " << int(k.g) << " " << int(k.b) << ", clip "
                                  << clip.x0 << "," << clip.y0 << ".." << clip.x1 << "," << clip.y1
                                  << (summed ? ", with blocks: " : ", without blocks: ") << differ
                                  << " pixels differ, the first at (" << first % 90 << ", " << first / 90 << "): "
                                  << std::hex << got[first] << " for " << want[first];
                }
            }
        }
        EXPECT_TRUE(shows) << p.kind << " " << p.w << "x" << p.h;
    }
}

}  // namespace
