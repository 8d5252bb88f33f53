// Filled triangles drawn from kept runs (whole shapes, joined where their
// triangles meet) must hold the very pixels of triangles filled one by one.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/sdl/soft_fill.hpp"

namespace {

using eng::SoftCorner;

constexpr int kW = 96, kH = 80;
constexpr uint32_t kBack = 0x00336699u;

// A fan from its centre through points on an ellipse, as the renderer makes a rounded box or a circle.
void fan(std::vector<SoftCorner>& out, float cx, float cy, float rx, float ry, int points, SoftCorner colour) {
    auto at = [&](int k) {
        const float a = 6.2831853f * static_cast<float>(k % points) / static_cast<float>(points);
        SoftCorner c = colour;
        c.x = cx + rx * std::cos(a), c.y = cy + ry * std::sin(a);
        return c;
    };
    SoftCorner centre = colour;
    centre.x = cx, centre.y = cy;
    for (int k = 0; k < points; ++k) out.insert(out.end(), {centre, at(k), at(k + 1)});
}

struct Scene {
    const char* what;
    std::vector<SoftCorner> corners;  // at (0, 0)
};

std::vector<Scene> scenes() {
    const SoftCorner brown{0, 0, 119, 67, 45, 255}, pink{0, 0, 230, 180, 190, 160};
    std::vector<Scene> s;
    // Overlapping opaque boxes of one colour, as the board's frame tiles are.
    s.push_back({"opaque tiles", {}});
    for (int k = 0; k < 4; ++k) fan(s.back().corners, 20.3f + 17.4f * static_cast<float>(k), 30.6f, 12.2f, 11.7f, 16, brown);
    fan(s.back().corners, 40.3f, 45.2f, 12.2f, 11.7f, 16, SoftCorner{0, 0, 119, 67, 45, 254});  // all but opaque
    s.push_back({"translucent fans", {}});
    fan(s.back().corners, 30.25f, 30.5f, 20, 14, 24, pink);
    fan(s.back().corners, 45.7f, 40.1f, 18, 18, 12, pink);
    // Triangles of one fan overlapping each other: the pixels they share are blended twice.
    s.push_back({"overlapping fan", {}});
    {
        auto& c = s.back().corners;
        const SoftCorner centre{40.4f, 40.2f, 20, 200, 90, 120};
        for (int k = 0; k < 5; ++k) {
            const float a = 0.5f * static_cast<float>(k);
            c.push_back(centre);
            c.push_back({40.4f + 30 * std::cos(a), 40.2f + 25 * std::sin(a), 20, 200, 90, 120});
            c.push_back({40.4f + 30 * std::cos(a + 0.9f), 40.2f + 25 * std::sin(a + 0.9f), 20, 200, 90, 120});
        }
    }
    // A fan holding a triangle of no area, then one of other colours between two of one colour.
    s.push_back({"flat and shaded", {}});
    {
        auto& c = s.back().corners;
        fan(c, 30.5f, 30.5f, 15, 15, 8, brown);
        c.insert(c.begin() + 6, {SoftCorner{30.5f, 30.5f, 119, 67, 45, 255}, SoftCorner{31, 31, 119, 67, 45, 255},
                                 SoftCorner{32, 32, 119, 67, 45, 255}});
        c.insert(c.end(), {{5, 50, 255, 0, 0, 255}, {60, 54, 0, 255, 0, 128}, {12, 75, 0, 0, 255, 200}});
        fan(c, 60.5f, 30.5f, 12, 9, 8, pink);
    }
    return s;
}

std::vector<uint32_t> filled(const Scene& scene, float dx, float dy, int clipX0, eng::SoftTriangleCache* cache) {
    std::vector<uint32_t> out(kW * kH, kBack);
    const eng::SoftTarget dst{out.data(), kW, kH, kW * 4, clipX0, 0, kW, kH};
    std::vector<SoftCorner> c = scene.corners;
    for (SoftCorner& k : c) k.x += dx, k.y += dy;
    eng::softTriangles(c.data(), static_cast<int>(c.size()), dst, cache);
    return out;
}

}  // namespace

TEST(SoftFill, ShapesFromKeptRunsDrawWhatTheirTrianglesDrawOneByOne) {
    struct Place {
        float dx, dy;
        int clipX0;
    };
    // Each scene three times where it was first drawn (seen, then kept,
    // then drawn from what was kept), then moved by whole pixels (kept runs
    // used), by a fraction (new runs), partly off the target and clipped.
    const Place places[] = {{0, 0, 0},  {0, 0, 0},     {0, 0, 0},     {7, 3, 0},  {7, 3, 0},
                            {7, 3, 27}, {7.25f, 3, 0}, {-12, -4, 0}, {-12, -4, 0}, {2, 5, 19}};
    for (const Scene& scene : scenes()) {
        eng::SoftTriangleCache cache;
        for (const Place& p : places) {
            SCOPED_TRACE(testing::Message() << scene.what << " at " << p.dx << ", " << p.dy << ", clip from " << p.clipX0);
            const std::vector<uint32_t> want = filled(scene, p.dx, p.dy, p.clipX0, nullptr);
            EXPECT_EQ(filled(scene, p.dx, p.dy, p.clipX0, &cache), want);
            EXPECT_NE(want, std::vector<uint32_t>(kW * kH, kBack));
        }
    }
}

// A row of pixel centres on a level edge (the translucent fans at y 33.5)
// included: what is drawn there must not depend on where a clip starts.
TEST(SoftFill, AClipChangesWhichPixelsAreDrawnNeverTheirValues) {
    for (const Scene& scene : scenes())
        for (const int clipX0 : {19, 27, 40}) {
            SCOPED_TRACE(testing::Message() << scene.what << ", clip from " << clipX0);
            const std::vector<uint32_t> whole = filled(scene, 7, 3, 0, nullptr);
            const std::vector<uint32_t> clipped = filled(scene, 7, 3, clipX0, nullptr);
            int differ = 0;
            for (int y = 0; y < kH; ++y)
                for (int x = clipX0; x < kW; ++x) differ += whole[y * kW + x] != clipped[y * kW + x];
            EXPECT_EQ(differ, 0);
        }
}
