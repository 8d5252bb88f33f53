#include <gtest/gtest.h>

#include <map>

#include "engine/display_factory.hpp"
#include "engine/render.hpp"

using namespace eng;

TEST(Viewport, LetterboxesTheContentAreaIntoAnyWindow) {
    struct Case { int w, h; float scale, ox, oy; } cases[] = {
        {320, 480, 1, 0, 0},
        {640, 960, 2, 0, 0},
        {1280, 960, 2, 320, 0},    // wide: bars left and right
        {640, 1280, 2, 0, 160},    // tall: bars above and below
        {480, 720, 1.5f, 0, 0},
    };
    for (const auto& c : cases) {
        const Viewport v = Viewport::letterbox(c.w, c.h);
        EXPECT_FLOAT_EQ(v.scale, c.scale) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(v.offsetX, c.ox) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(v.offsetY, c.oy) << c.w << "x" << c.h;
        // A window corner of the content maps back to content (0, 0) and (320, 480).
        const Vec2 a = v.toContent(c.ox, c.oy), b = v.toContent(c.w - c.ox, c.h - c.oy);
        EXPECT_NEAR(a.x, 0, 1e-3);
        EXPECT_NEAR(b.x, 320, 1e-3);
        EXPECT_NEAR(b.y, 480, 1e-3);
    }
}

TEST(HiresName, PutsTheSuffixBeforeTheExtension) {
    EXPECT_EQ(hiresName("/a/candya.png"), "/a/candya@2x.png");
    EXPECT_EQ(hiresName("/a.b/bg2.jpg"), "/a.b/bg2@2x.jpg");
    EXPECT_EQ(hiresName("/a.b/noext"), "/a.b/noext@2x");
}

namespace {
// A backend that remembers what was loaded and drawn, at a chosen output size.
class FakeGraphics : public Graphics {
public:
    int w = 320, h = 480;
    std::map<std::string, TextureId> files;  // what exists
    std::vector<std::string> loaded;
    std::vector<TextureId> drawn;
    TextureId loadImage(const std::string& path, TextureSize* size) override {
        loaded.push_back(path);
        auto it = files.find(path);
        if (it == files.end()) return 0;
        *size = {16, 16};
        return it->second;
    }
    TextureId renderText(const TextRequest&, TextureSize*) override { return 0; }
    void freeTexture(TextureId) override {}
    TextureSize outputSize() const override { return {w, h}; }
    void beginFrame(Color) override { drawn.clear(); }
    void drawTriangles(TextureId t, const Vertex*, int) override { drawn.push_back(t); }
    void endFrame() override {}
    bool savePng(const std::string&) override { return true; }
};
}  // namespace

TEST(Renderer, UsesTheDoubleSizeImageFromContentScaleTwoWhereItExists) {
    FakeGraphics g;
    g.files = {{"/r/images/a.png", 1}, {"/r/images/a@2x.png", 2}, {"/r/images/b.png", 3}};
    Renderer r(&g, [](BaseDir, const std::string& n) { return "/r/" + n; });
    r.setImageFolder("images");
    Display d;
    d.newImage(nullptr, "a.png", 10, 10);
    d.newImage(nullptr, "b.png", 10, 10);  // has no @2x: the plain file serves
    struct Case { int w, h; std::vector<TextureId> want; } cases[] = {
        {320, 480, {1, 3}}, {480, 720, {1, 3}}, {640, 960, {2, 3}}, {1000, 960, {2, 3}}};
    for (const auto& c : cases) {
        g.w = c.w;
        g.h = c.h;
        r.invalidate();
        r.build({d.stage()});
        r.submit();
        EXPECT_EQ(g.drawn, c.want) << c.w << "x" << c.h;
    }
}

TEST(Renderer, DrawsAMissingImageAsAPlaceholderAndSkipsUnchangedFrames) {
    FakeGraphics g;
    Renderer r(&g, [](BaseDir, const std::string& n) { return "/r/" + n; });
    Display d;
    auto img = d.newImage(nullptr, "nothere.png", 20, 20);
    EXPECT_TRUE(r.build({d.stage()}));
    r.submit();
    ASSERT_FALSE(g.drawn.empty());
    EXPECT_EQ(g.drawn.front(), 0);  // untextured: the placeholder card
    EXPECT_FALSE(r.build({d.stage()}));  // nothing moved
    img->x = 5;
    EXPECT_TRUE(r.build({d.stage()}));
    // The missing file is asked for once, not every frame.
    EXPECT_EQ(std::count(g.loaded.begin(), g.loaded.end(), "/r/nothere.png"), 1);
}
