// The parts of a rectangle a picture can touch: every pixel softBlit
// changes lies in them, and they leave out most of what the picture's
// clear texels would sweep.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/sdl/soft_blit.hpp"
#include "engine/sdl/soft_cover.hpp"

namespace {

// Checks the rectangles SoftCover gives for a picture and its placed corners. The first test holds
// them against the pixels softBlit really changes, the second puts an upper limit on their area,
// and the third takes the two ends: a picture with nothing to show and one without a block
// summary. In each, softBlocks reads the texels first and the picture is pointed at its result
// before the cover is asked.
constexpr int kW = 120, kH = 100;

// 48 x 40 texels, clear but for a bar across the middle and (with
// `corners`) a soft dot near the bottom-right corner and a texel of alpha 1
// in the top-left one, whose samples are clamped at the edges.
std::vector<uint32_t> bar(bool corners) {
    // Alpha is the top byte, so these texels are white but clear. The bar fills 4 rows of 40,
    // which is 160 of the 1920 texels.
    std::vector<uint32_t> px(48 * 40, 0x00ffffffu);
    for (int y = 18; y < 22; ++y)
        for (int x = 4; x < 44; ++x) px[y * 48 + x] = 0xf7804020u;
    if (corners) px[36 * 48 + 45] = 0x30ffffffu, px[0] = 0x01000000u;
    return px;
}

// Turns and scales the picture about its centre, which lands on (cx, cy), and gives three corners;
// the fourth follows from them. At 90 degrees and scale 0.6 about (20.2, 80.7), the top-left
// corner (-24, -20) goes to (32.2, 66.3).
eng::SoftQuad turned(float degrees, float scale, float cx, float cy) {
    const float c = std::cos(degrees * 3.14159265f / 180) * scale, s = std::sin(degrees * 3.14159265f / 180) * scale;
    auto at = [&](float u, float v) { return std::pair{cx + u * c - v * s, cy + u * s + v * c}; };
    const auto [x00, y00] = at(-24, -20);
    const auto [x10, y10] = at(24, -20);
    const auto [x01, y01] = at(-24, 20);
    return {x00, y00, x10, y10, x01, y01};
}

TEST(SoftCover, HoldsEveryPixelAPictureChanges) {
    std::vector<uint32_t> px = bar(true);
    eng::SoftPicture pic{px.data(), 48, 40, 48 * 4, true};
    const std::vector<uint8_t> blocks = eng::softBlocks(pic);
    // A bare pointer into `blocks`, so that vector has to outlive the picture's use.
    pic.blocks = blocks.data();
    struct Case {
        float degrees, scale, cx, cy;
        eng::SoftRect clip;
        int band;
    };
    // The fifth case clips to 50 by 41, a height that 7 does not divide, and the last hangs over
    // the target's top and right edges.
    for (const Case k : {Case{0, 1, 60.5f, 50.25f, {0, 0, kW, kH}, 16}, Case{33, 1, 60, 50, {0, 0, kW, kH}, 16},
                         Case{-120, 1.7f, 61.3f, 48.9f, {0, 0, kW, kH}, 24}, Case{90, 0.6f, 20.2f, 80.7f, {0, 0, kW, kH}, 8},
                         Case{45, 1.4f, 60, 50, {37, 21, 50, 41}, 7}, Case{200, 2.5f, 110, 5, {0, 0, kW, kH}, 16}}) {
        SCOPED_TRACE(testing::Message() << k.degrees << " degrees, scale " << k.scale);
        const eng::SoftQuad q = turned(k.degrees, k.scale, k.cx, k.cy);
        std::vector<uint32_t> before(kW * kH), after;
        // Scatters the colours so that a drawn pixel seldom matches what was there: pixel 1, for
        // one, starts as 0x003779b1.
        for (size_t i = 0; i < before.size(); ++i) before[i] = static_cast<uint32_t>(i * 2654435761u) & 0x00ffffffu;
        after = before;
        // The target takes its clip as edges, the cover as a size: {37, 21, 50, 41} becomes 37,
        // 21, 87, 62 here.
        const eng::SoftTarget dst{after.data(), kW, kH, kW * 4, k.clip.x, k.clip.y, k.clip.x + k.clip.w, k.clip.y + k.clip.h};
        eng::softBlit(pic, dst, q.x00, q.y00, q.x10, q.y10, q.x01, q.y01, 255, 255, 255, 255);
        eng::SoftCover cover(k.clip.x, k.clip.y, k.clip.w, k.clip.h, k.band);
        cover.add(pic, q);
        std::vector<int> covered(kW * kH, 0);
        for (const eng::SoftRect& r : cover.rects()) {
            EXPECT_TRUE(r.x >= k.clip.x && r.y >= k.clip.y && r.x + r.w <= k.clip.x + k.clip.w &&
                        r.y + r.h <= k.clip.y + k.clip.h)
                << "a part outside the rectangle";
            for (int y = r.y; y < r.y + r.h; ++y)
                for (int x = r.x; x < r.x + r.w; ++x) ++covered[y * kW + x];
        }
        int changed = 0, overlaps = 0;
        for (int i = 0; i < kW * kH; ++i) {
            changed += after[i] != before[i];
            overlaps += covered[i] > 1;
            // Holds one way only: a covered pixel may stay unchanged, but a changed one may not be
            // uncovered.
            if (after[i] != before[i]) EXPECT_GT(covered[i], 0) << "pixel (" << i % kW << ", " << i / kW << ") left out";
        }
        EXPECT_EQ(overlaps, 0);
        EXPECT_GT(changed, 0) << "the picture shows";
    }
}

TEST(SoftCover, LeavesOutWhatOnlyClearTexelsSweep) {
    std::vector<uint32_t> px = bar(false);
    eng::SoftPicture pic{px.data(), 48, 40, 48 * 4, true};
    const std::vector<uint8_t> blocks = eng::softBlocks(pic);
    pic.blocks = blocks.data();
    for (const float degrees : {0.0f, 30.0f, 45.0f, 100.0f}) {
        eng::SoftCover cover(0, 0, kW, kH, 8);
        cover.add(pic, turned(degrees, 1.5f, 60, 50));
        long area = 0;
        for (const eng::SoftRect& r : cover.rects()) area += static_cast<long>(r.w) * r.h;
        // The square is 1920 * 2.25 = 4320 pixels, so the limit is 3240; the bar itself fills
        // about 360.
        EXPECT_LT(area, 48 * 40 * 1.5 * 1.5 * 3 / 4) << degrees << " degrees";  // of the picture's square
    }
}

TEST(SoftCover, AClearPictureTouchesNothingAndAnOpaqueOneItsWholeSquare) {
    std::vector<uint32_t> clear(16 * 16, 0x00ffffffu);
    eng::SoftPicture pic{clear.data(), 16, 16, 16 * 4, true};
    const std::vector<uint8_t> blocks = eng::softBlocks(pic);
    pic.blocks = blocks.data();
    eng::SoftCover none(0, 0, kW, kH, 16);
    none.add(pic, {10.5f, 10.5f, 26.5f, 10.5f, 10.5f, 26.5f});
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(none.rects().empty());
    // The texels are still clear, so the area found below comes from the missing summary and not
    // from them.
    pic.blocks = nullptr;  // no summary: every block may hold something
    eng::SoftCover all(0, 0, kW, kH, 16);
    all.add(pic, {10.5f, 10.5f, 26.5f, 10.5f, 10.5f, 26.5f});
    long area = 0;
    for (const eng::SoftRect& r : all.rects()) area += static_cast<long>(r.w) * r.h;
    EXPECT_GE(area, 16 * 16);
}

}  // namespace
