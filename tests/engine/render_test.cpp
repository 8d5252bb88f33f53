#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "engine/display_factory.hpp"
#include "engine/render.hpp"

using namespace eng;

TEST(Viewport, LetterboxesTheContentAreaIntoAnyWindow) {
    // The expected scale is the smaller of w / 320 and h / 480, and each offset is half of what is
    // left over. For 1280x960 that is min(4, 2) = 2, with (1280 - 640) / 2 = 320 at the left and
    // nothing above.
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
        // Going back subtracts the offset and divides by the scale: at 1280x960 the right edge of
        // the content is x = 960, and (960 - 320) / 2 = 320.
        EXPECT_NEAR(a.x, 0, 1e-3);
        EXPECT_NEAR(b.x, 320, 1e-3);
        EXPECT_NEAR(b.y, 480, 1e-3);
    }
}

// Only a dot after the last slash starts an extension. In "/a.b/noext" the dot belongs to the
// folder, so the suffix goes at the very end.
TEST(HiresName, PutsTheSuffixBeforeTheExtension) {
    EXPECT_EQ(hiresName("/a/candya.png"), "/a/candya@2x.png");
    EXPECT_EQ(hiresName("/a.b/bg2.jpg"), "/a.b/bg2@2x.jpg");
    EXPECT_EQ(hiresName("/a.b/noext"), "/a.b/noext@2x");
}

namespace {
// A backend that remembers what was loaded and drawn, at a chosen output size.
class FakeGraphics : public Graphics {
public:
    // Tests change these between frames to stand for a resized window; outputSize reports them.
    int w = 320, h = 480;
    // Maps a full path to the id its load returns. Ids must not be 0, which is the answer for a
    // failed load.
    std::map<std::string, TextureId> files;  // what exists
    // Every path asked for, in order and including those that failed, so a test can count repeated
    // attempts.
    std::vector<std::string> loaded;
    // One texture id for each drawTriangles call of the current frame, in drawing order; 0 stands
    // for an untextured call.
    std::vector<TextureId> drawn;
    TextureId loadImage(const std::string& path, TextureSize* size) override {
        // Noted before the lookup, so that a missing file leaves its trace as well.
        loaded.push_back(path);
        auto it = files.find(path);
        if (it == files.end()) return 0;
        *size = {16, 16};
        return it->second;
    }
    TextureId renderText(const TextRequest&, TextureSize*) override { return 0; }
    void freeTexture(TextureId) override {}
    TextureSize outputSize() const override { return {w, h}; }
    // Starting a frame empties the list, so after submit it holds that frame alone and can be
    // compared as a whole.
    void beginFrame(Color) override { drawn.clear(); }
    void drawTriangles(TextureId t, const Vertex*, int) override { drawn.push_back(t); }
    void endFrame() override {}
    bool savePng(const std::string&) override { return true; }
};
}  // namespace

TEST(Renderer, UsesTheDoubleSizeImageFromContentScaleTwoWhereItExists) {
    FakeGraphics g;
    g.files = {{"/r/images/a.png", 1}, {"/r/images/a@2x.png", 2}, {"/r/images/b.png", 3}};
    // This resolver ignores the base folder, so the image folder set below is what leads to
    // "/r/images/a.png". The renderer holds a plain pointer to g, which is declared first and so
    // outlives it.
    Renderer r(&g, [](BaseDir, const std::string& n) { return "/r/" + n; });
    r.setImageFolder("images");
    Display d;
    d.newImage(nullptr, "a.png", 10, 10);
    d.newImage(nullptr, "b.png", 10, 10);  // has no @2x: the plain file serves
    // The double-size file is due from scale 2 on. 480x720 gives 1.5 and stays with id 1, while
    // 1000x960 gives min(3.125, 2) = 2 and takes id 2, although the window has bars at the sides.
    struct Case { int w, h; std::vector<TextureId> want; } cases[] = {
        {320, 480, {1, 3}}, {480, 720, {1, 3}}, {640, 960, {2, 3}}, {1000, 960, {2, 3}}};
    for (const auto& c : cases) {
        g.w = c.w;
        g.h = c.h;
        // No object changes between the cases, just the output size, so a new frame is asked for
        // outright.
        r.invalidate();
        r.build({d.stage()});
        r.submit();
        EXPECT_EQ(g.drawn, c.want) << c.w << "x" << c.h;
    }
}

// A language's pictures with words stand in for the English ones of the same
// name, at either size, and only where that language has one.
TEST(Renderer, TakesAVariantsPictureWhereItHasOne) {
    FakeGraphics g;
    g.files = {{"/r/images/a.png", 1}, {"/r/images/a@2x.png", 2}, {"/r/images/b.png", 3},
               {"/r/images/de/a.png", 5}, {"/r/images/de/a@2x.png", 6}, {"/r/images/ja/a.png", 7}};
    Renderer r(&g, [](BaseDir, const std::string& n) { return "/r/" + n; });
    r.setImageFolder("images");
    r.setFileCheck([&g](const std::string& path) { return g.files.count(path) > 0; });
    Display d;
    d.newImage(nullptr, "a.png", 10, 10);
    d.newImage(nullptr, "b.png", 10, 10);
    struct Case { const char* variant; int w; std::vector<TextureId> want; } cases[] = {
        {"", 320, {1, 3}}, {"de", 320, {5, 3}}, {"de", 640, {6, 3}}, {"ja", 640, {7, 3}},
        {"ko", 320, {1, 3}}, {"", 640, {2, 3}}};
    for (const auto& c : cases) {
        g.w = c.w;
        g.h = c.w * 3 / 2;
        r.setImageVariant(c.variant);
        r.invalidate();
        r.build({d.stage()});
        r.submit();
        EXPECT_EQ(g.drawn, c.want) << c.variant << " " << c.w;
    }
}

namespace {
// Text as wide as half its pixel size a character, lines as high as the size.
class MonospacedText : public FakeGraphics {
public:
    TextureId renderText(const TextRequest& r, TextureSize* size) override {
        const int n = static_cast<int>(r.text.size()), glyph = r.pixelSize / 2;
        const int perLine = r.wrapWidth > 0 ? std::max(1, r.wrapWidth / glyph) : n;
        *size = {std::min(n, perLine) * glyph, (n + perLine - 1) / perLine * r.pixelSize};
        return 9;
    }
};
}  // namespace

// A caption wider than its room is drawn smaller down to its floor, then
// wrapped where its room has the height for it, else smaller on one line:
// never wider than the room.
TEST(Renderer, FitsACaptionIntoItsRoom) {
    MonospacedText g;
    Renderer r(&g, [](BaseDir, const std::string& n) { return "/r/" + n; });
    struct Case { float fitW, fitH, floor; Vec2 size; } cases[] = {
        {0, 0, 0, {100, 20}},     // no room given: as asked
        {120, 0, 0, {100, 20}},   // it fits
        {80, 0, 0, {80, 16}},     // smaller, above the floor of 14
        {50, 40, 0, {49, 28}},    // at the floor it wraps: two lines of 7 at 14
        {50, 20, 0, {50, 10}},    // no height for two lines: smaller still
        {50, 0, 12, {50, 10}},    // a floor of its own, no wrapping: smaller still
        {40, 30, 12, {36, 24}},   // at its floor of 12: two lines of 6
    };
    for (const auto& c : cases) {
        Text t;
        t.text = "abcdefghij";
        t.fontSize = 20;
        t.fitWidth = c.fitW;
        t.fitHeight = c.fitH;
        t.minFontSize = c.floor;
        const Vec2 m = r.measure(t);
        EXPECT_FLOAT_EQ(m.x, c.size.x) << c.fitW << " " << c.fitH << " " << c.floor;
        EXPECT_FLOAT_EQ(m.y, c.size.y) << c.fitW << " " << c.fitH << " " << c.floor;
    }
}

TEST(Renderer, DrawsAMissingImageAsAPlaceholderAndSkipsUnchangedFrames) {
    FakeGraphics g;
    Renderer r(&g, [](BaseDir, const std::string& n) { return "/r/" + n; });
    Display d;
    auto img = d.newImage(nullptr, "nothere.png", 20, 20);
    // The first build has nothing to compare with and must report a change.
    EXPECT_TRUE(r.build({d.stage()}));
    r.submit();
    ASSERT_FALSE(g.drawn.empty());
    EXPECT_EQ(g.drawn.front(), 0);  // untextured: the placeholder card
    // A false here is what lets the caller leave a frame out. The move below must turn it true
    // again, so the check cannot simply stay false after the first frame.
    EXPECT_FALSE(r.build({d.stage()}));  // nothing moved
    img->x = 5;
    EXPECT_TRUE(r.build({d.stage()}));
    // The missing file is asked for once, not every frame.
    EXPECT_EQ(std::count(g.loaded.begin(), g.loaded.end(), "/r/nothere.png"), 1);
}

// A text whose font has not come yet (the browser fetches some fonts after
// the first frame) shows as a placeholder; the backend's "draw again" once
// the font is in (invalidate) draws it from its texture. It is not asked
// for again every frame meanwhile.
TEST(Renderer, DrawsATextAgainOnceItsFontHasCome) {
    struct LateFont : FakeGraphics {
        bool here = false;
        int asked = 0;
        TextureId renderText(const TextRequest& r, TextureSize* size) override {
            ++asked;
            if (!here) return 0;
            *size = {static_cast<int>(r.text.size()) * 6, 14};
            return 42;
        }
    } g;
    Renderer r(&g, [](BaseDir, const std::string& n) { return "/r/" + n; });
    Display d;
    d.newText(nullptr, {"Deutsch", 160, 100, "fonts/hand.ttf", 18, 0, 0, TextAlign::Center});
    auto moving = d.newRect(nullptr, 20, 20, 10, 10);
    const auto drewText = [&] { return std::count(g.drawn.begin(), g.drawn.end(), 42) > 0; };
    r.build({d.stage()});
    r.submit();
    EXPECT_FALSE(drewText());
    const int asked = g.asked;
    for (int i = 1; i <= 3; ++i) {
        moving->x = 20 + i;
        r.build({d.stage()});
        r.submit();
    }
    EXPECT_EQ(g.asked, asked);
    g.here = true;
    r.invalidate();
    r.build({d.stage()});
    r.submit();
    EXPECT_TRUE(drewText());
}

// Opacity 0.01 is the game's "there, but unseen" (touch targets, flashes faded
// out): such an object, or one inside a group faded that far, is not drawn;
// a little more and it is.
TEST(Renderer, LeavesOutWhatIsAtOnePercentOpacityOrLess) {
    FakeGraphics g;
    g.files = {{"/r/a.png", 1}, {"/r/b.png", 2}};
    Renderer r(&g, [](BaseDir, const std::string& n) { return "/r/" + n; });
    Display d;
    auto group = d.newGroup(nullptr);
    auto a = d.newImage(group.get(), "a.png", 10, 10);
    auto b = d.newImage(nullptr, "b.png", 10, 10);
    // What counts is the product of an object's opacity and its group's; only a is inside the
    // group. In the fourth case a has 0.1 * 0.1 = 0.01 and is left out, while b at 0.02 is drawn.
    // In float that product lands slightly above 0.01f, so the limit needs a little slack. In the
    // last case a has 0.5 * 0.04 = 0.02 and is drawn.
    struct Case { float group, a, b; std::vector<TextureId> want; } cases[] = {
        {1, 1, 1, {1, 2}}, {1, 0.01f, 1, {2}}, {1, 0.02f, 0.01f, {1}}, {0.1f, 0.1f, 0.02f, {2}}, {0.5f, 0.04f, 0, {1}}};
    for (const auto& c : cases) {
        group->alpha = c.group, a->alpha = c.a, b->alpha = c.b;
        r.invalidate();
        r.build({d.stage()});
        r.submit();
        EXPECT_EQ(g.drawn, c.want) << c.group << " " << c.a << " " << c.b;
    }
}

namespace {
// Text textures too: each request its own texture, as wide as its text.
class TextGraphics : public FakeGraphics {
public:
    // Starting at 100 keeps text ids clear of the image ids 1 to 3.
    TextureId next = 100;
    // Six pixels for each byte of text and a fixed height: "score" becomes 30 by 14. A new id for
    // every call means that text rendered again shows up as another texture.
    TextureId renderText(const TextRequest& r, TextureSize* size) override {
        *size = {static_cast<int>(r.text.size()) * 6, 14};
        return next++;
    }
};

// Records every triangle of a frame drawn whole; a text's texture is named
// by what it holds, so two renderers of one scene draw the same stream.
class RecordingGraphics : public FakeGraphics {
public:
    std::vector<std::pair<TextureId, std::vector<float>>> frame;
    TextureId renderText(const TextRequest& r, TextureSize* size) override {
        *size = {static_cast<int>(r.text.size()) * 6, 14};
        return 1000 + static_cast<TextureId>(std::hash<std::string>{}(r.fontPath + "|" + r.text + "|" +
                                                                       std::to_string(r.pixelSize) + "|" +
                                                                       std::to_string(r.wrapWidth)) %
                                             100000);
    }
    void beginFrame(Color) override { frame.clear(); }
    void drawTriangles(TextureId t, const Vertex* v, int n) override {
        for (int i = 0; i < n; ++i)
            frame.push_back({t, {v[i].x, v[i].y, v[i].color.r, v[i].color.g, v[i].color.b, v[i].color.a, v[i].u, v[i].v}});
    }
};
}  // namespace

// The walk that decides whether anything changed sees every field a drawing
// reads: each change below (one after the other, on one scene) draws again,
// and the frame built on what the last one kept draws what a renderer that
// sees the scene for the first time draws.
TEST(Renderer, RedrawsOnEveryChangeThatShows) {
    RecordingGraphics g;
    g.files = {{"/r/0/a.png", 1}, {"/r/0/b.png", 2}, {"/r/1/b.png", 3}};
    Renderer r(&g, [](BaseDir b, const std::string& n) { return "/r/" + std::to_string(static_cast<int>(b)) + "/" + n; });
    Display d;
    auto group = d.newGroup();
    auto rect = d.newRect(group.get(), 20, 20, 30, 20);
    auto rounded = d.newRoundedRect(group.get(), 80, 40, 40, 30, 6);
    auto circle = d.newCircle(group.get(), 150, 60, 15);
    circle->setGradient({1, 0, 0, 1}, {0, 0, 1, 1});
    auto line = d.newLine(group.get(), 10, 200, 90, 220);
    auto image = d.newImage(group.get(), "a.png", 16, 16);
    image->x = 200, image->y = 200;
    auto text = d.newText(group.get(), {.text = "score", .x = 100, .y = 300, .font = "f.ttf"});
    struct Case {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"group x", [&] { group->x = 3; }},
        {"group y", [&] { group->y = 4; }},
        {"group rotation", [&] { group->rotation = 5; }},
        {"group xScale", [&] { group->xScale = 1.5f; }},
        {"group yScale", [&] { group->yScale = 1.5f; }},
        {"group alpha", [&] { group->alpha = 0.5f; }},
        {"group hidden", [&] { group->isVisible = false; }},
        {"group shown", [&] { group->isVisible = true; }},
        {"rect fill", [&] { rect->fill = {0, 1, 0, 1}; }},
        {"rect width", [&] { rect->w = 31; }},
        {"rect height", [&] { rect->h = 21; }},
        {"rect alpha", [&] { rect->alpha = 0.7f; }},
        {"rounded radius", [&] { rounded->radius = 9; }},
        {"rounded stroke width", [&] { rounded->strokeWidth = 2; }},
        {"rounded stroke colour", [&] { rounded->stroke = {1, 1, 0, 1}; }},
        {"circle radius", [&] { circle->radius = 16; }},
        {"circle gradient top", [&] { circle->gradientTop = {0, 1, 0, 1}; }},
        {"circle gradient bottom", [&] { circle->gradientBottom = {0, 1, 1, 1}; }},
        {"circle gradient off", [&] { circle->hasGradient = false; }},
        {"line point", [&] { line->points[1].y += 3; }},
        {"line point added", [&] { line->append(0, 40); }},
        {"line width", [&] { line->strokeWidth = 3; }},
        {"line colour", [&] { line->stroke = {0, 0, 1, 1}; }},
        {"image file", [&] { image->file = "b.png"; }},
        {"image folder", [&] { image->base = BaseDir::Documents; }},
        {"image width", [&] { image->w = 20; }},
        {"image height", [&] { image->h = 20; }},
        {"image tint", [&] { image->fill = {1, 0.5f, 0.5f, 1}; }},
        {"text", [&] { text->text = "scores"; }},
        {"text font", [&] { text->font = "g.ttf"; }},
        {"text size", [&] { text->fontSize = 14; }},
        {"text box width", [&] { text->boxWidth = 120; }},
        {"text box height", [&] { text->boxHeight = 40; }},
        {"text align", [&] { text->align = TextAlign::Left; }},
        {"text embossed", [&] { text->embossed = true; }},
        {"text colour", [&] { text->fill = {0, 0, 0, 1}; }},
        {"stacking order", [&] { rect->toFront(); }},
        {"object added", [&] { d.newRect(group.get(), 100, 120, 10, 10); }},
        {"object removed", [&] { rounded->removeSelf(); }},
    };
    auto fresh = [&] {
        RecordingGraphics f;
        f.files = g.files;
        Renderer other(&f, [](BaseDir b, const std::string& n) { return "/r/" + std::to_string(static_cast<int>(b)) + "/" + n; });
        // Twice: an image is drawn from its copy at its size from its second frame on.
        for (int k = 0; k < 2; ++k) {
            other.invalidate();
            other.build({d.stage()});
            other.submit();
        }
        return f.frame;
    };
    ASSERT_TRUE(r.build({d.stage()}));
    r.submit();
    for (const auto& c : cases) {
        c.change();
        EXPECT_TRUE(r.build({d.stage()})) << c.what;
        r.submit();
        EXPECT_FALSE(r.build({d.stage()})) << "unchanged after " << c.what;
        r.invalidate();  // a whole frame, to compare every triangle
        r.build({d.stage()});
        r.submit();
        EXPECT_EQ(g.frame, fresh()) << c.what;
    }
}

// While something changes frame after frame the scene is not hashed; once
// it rests, a look it had at any time before, during the motion or not, is
// a change like any other, however soon after the motion it comes back.
TEST(Renderer, ALookSeenBeforeAMotionEndedIsDrawnAgain) {
    RecordingGraphics g;
    g.files = {{"/r/0/a.png", 1}};
    Renderer r(&g, [](BaseDir b, const std::string& n) { return "/r/" + std::to_string(static_cast<int>(b)) + "/" + n; });
    Display d;
    auto candy = d.newImage(nullptr, "a.png", 16, 16);
    for (int back = 0; back <= 6; ++back) {
        for (int still = 1; still <= 3; ++still) {
            candy->x = -1;  // at rest before the slide
            for (int k = 0; k < 3; ++k) {
                r.build({d.stage()});
                r.submit();
            }
            for (int x = 0; x <= 6; ++x) {  // a slide, one step a frame
                candy->x = static_cast<float>(x);
                r.build({d.stage()});
                r.submit();
            }
            for (int k = 0; k < still; ++k) {
                r.build({d.stage()});
                r.submit();
            }
            candy->x = static_cast<float>(back);
            EXPECT_EQ(r.build({d.stage()}), back != 6) << "back at " << back << " after " << still << " still frames";
            r.submit();
            EXPECT_FALSE(r.build({d.stage()})) << "at rest at " << back;
            r.submit();
        }
    }
}

// A frame where one object changed makes that object's triangles only; a
// group that moves makes those of everything in it.
TEST(Renderer, MakesAnewOnlyTheTrianglesOfWhatChanged) {
    TextGraphics g;
    g.files = {{"/r/0/a.png", 1}};
    Renderer r(&g, [](BaseDir b, const std::string& n) { return "/r/" + std::to_string(static_cast<int>(b)) + "/" + n; });
    Display d;
    auto board = d.newGroup();
    std::vector<std::shared_ptr<Image>> candies;
    for (int i = 0; i < 9; ++i) {
        candies.push_back(d.newImage(board.get(), "a.png", 16, 16));
        candies.back()->x = 20.0f * static_cast<float>(i);
    }
    auto backdrop = d.newRect(nullptr, 160, 240, 320, 480);
    backdrop->toBack();
    for (int k = 0; k < 2; ++k) r.invalidate(), r.build({d.stage()}), r.submit();  // the images' sizes steady
    struct Case {
        const char* what;
        std::function<void()> change;
        size_t made;
    } cases[] = {
        {"one candy scaled", [&] { candies[4]->scale(1.2f); }, 1},
        {"it scaled again", [&] { candies[4]->scale(1.3f); }, 1},
        {"the board moved", [&] { board->y += 1; }, 9},
        {"the backdrop's colour", [&] { backdrop->fill = {0, 0, 1, 1}; }, 1},
        {"one candy faded", [&] { candies[0]->alpha = 0.5f; }, 1},
    };
    for (const auto& c : cases) {
        c.change();
        ASSERT_TRUE(r.build({d.stage()})) << c.what;
        r.submit();
        EXPECT_EQ(r.objectsMade(), c.made) << c.what;
    }
}

// A picture made where a freed one lay (the allocator hands the same address
// back) is a new object: its first frame is drawn as any new picture's is,
// not from the copy kept at the old one's size.
TEST(Renderer, TakesANewObjectAtAFreedOnesAddressForNew) {
    class ScalingGraphics : public RecordingGraphics {
    public:
        TextureId scaledTexture(TextureId, int w, int h) override { return 7000 + static_cast<TextureId>(w * 100 + h); }
    };
    ScalingGraphics g;
    g.files = {{"/r/0/a.png", 1}};
    auto resolve = [](BaseDir b, const std::string& n) { return "/r/" + std::to_string(static_cast<int>(b)) + "/" + n; };
    Renderer r(&g, resolve);
    Display d;
    auto place = [](Image& img) { img.x = 40.3f, img.y = 60.6f, img.scale(1.5f); };
    auto image = d.newImage(nullptr, "a.png", 16, 16);
    place(*image);
    for (int k = 0; k < 2; ++k) r.invalidate(), r.build({d.stage()}), r.submit();  // drawn from its copy now
    const void* old = image.get();
    image->removeSelf();
    image.reset();
    image = d.newImage(nullptr, "a.png", 16, 16);
    place(*image);
    if (image.get() != old) GTEST_SKIP() << "the allocator gave the new picture another address";
    r.invalidate(), r.build({d.stage()}), r.submit();
    ScalingGraphics f;
    f.files = g.files;
    Renderer other(&f, resolve);
    other.build({d.stage()}), other.submit();
    EXPECT_EQ(g.frame, f.frame);
}
