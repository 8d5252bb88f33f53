// The offscreen SDL renderer: drawing lands in the saved PNG, textures and
// text load, and missing files fail cleanly. Offscreen only, so it runs with
// no display.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/log.hpp"
#include "engine/picture.hpp"
#include "engine/sdl/sdl_graphics.hpp"

namespace {

namespace fs = std::filesystem;

// Draws small scenes through eng::Graphics into an offscreen target, saves the finished frame as a
// PNG and reads that file back to check its pixels. The fixture gives each test a new renderer and
// a scratch directory; quad() builds the vertices, Image reads the saved file and expectNear()
// compares the channels. A frame goes beginFrame, drawTriangles, endFrame, and only then savePng.
// Texture id 0 stands for "no texture" when drawing and for failure when loading. The two tests
// about limits also put in a log sink to check what the renderer reports.
const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Channels run 0 to 255 but are held as int, so sums such as 255 + 255 + 255 = 765 in the
// brightness search fit.
struct Rgba {
    int r, g, b, a;
};

// A saved PNG loaded back as RGBA bytes.
class Image {
public:
    // A failed load or conversion leaves surface_ null. w(), h() and at() read through it
    // unchecked, so ok() has to be asserted first.
    explicit Image(const std::string& path) {
        SDL_Surface* loaded = IMG_Load(path.c_str());
        if (!loaded) return;
        // The conversion makes a second surface with bytes in the order R, G, B, A, whatever
        // layout the PNG was decoded to; at() depends on that order and on four bytes a pixel.
        surface_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
    }
    ~Image() {
        if (surface_) SDL_FreeSurface(surface_);
    }
    bool ok() const { return surface_ != nullptr; }
    int w() const { return surface_->w; }
    int h() const { return surface_->h; }
    Rgba at(int x, int y) const {
        // Rows are stepped by pitch, which is in bytes and may be more than w * 4. With a pitch of
        // 256, pixel (8, 8) starts at byte 8 * 256 + 8 * 4 = 2080. The coordinates are not checked
        // against the size.
        const auto* p = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }

private:
    SDL_Surface* surface_ = nullptr;
};

// The tolerance is per channel, and 0 asks for an exact match. The label tells apart failures that
// all come from these same four lines.
void expectNear(Rgba got, Rgba want, int tolerance, const std::string& where) {
    EXPECT_NEAR(got.r, want.r, tolerance) << where;
    EXPECT_NEAR(got.g, want.g, tolerance) << where;
    EXPECT_NEAR(got.b, want.b, tolerance) << where;
    EXPECT_NEAR(got.a, want.a, tolerance) << where;
}

// Two triangles covering [x0,x1] x [y0,y1] with the whole texture.
std::vector<eng::Vertex> quad(float x0, float y0, float x1, float y1, eng::Color c) {
    // Texture coordinates go from 0 to 1 across the whole picture, with (0, 0) at the top left.
    eng::Vertex tl{x0, y0, c, 0, 0}, tr{x1, y0, c, 1, 0}, bl{x0, y1, c, 0, 1}, br{x1, y1, c, 1, 1};
    // Vertices are not shared through an index list, so the two corners on the tl to br diagonal
    // are given twice, making six.
    return {tl, tr, br, tl, br, bl};
}

class SdlGraphicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's files.
        dir_ = fs::temp_directory_path() / ("sdl_graphics_test_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        gfx_ = eng::makeOffscreenGraphics(64, 64);
        // A fatal failure here makes gtest skip the test body, so the tests use gfx_ without
        // checking it.
        ASSERT_NE(gfx_, nullptr);
    }
    void TearDown() override {
        gfx_.reset();
        fs::remove_all(dir_);
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    fs::path dir_;
    std::unique_ptr<eng::Graphics> gfx_;
};

const eng::Color kBlack{0, 0, 0, 1};
const eng::Color kRed{1, 0, 0, 1};

TEST_F(SdlGraphicsTest, TriangleLandsInSavedPng) {
    EXPECT_EQ(gfx_->outputSize().w, 64);
    EXPECT_EQ(gfx_->outputSize().h, 64);
    EXPECT_FALSE(gfx_->savePng(path("none.png"))) << "no frame has finished yet";

    // Upper-left half of the target.
    eng::Vertex tri[3] = {{0, 0, kRed}, {64, 0, kRed}, {0, 64, kRed}};
    gfx_->beginFrame(kBlack);
    // With texture 0 the colour comes from the vertices alone.
    gfx_->drawTriangles(0, tri, 3);
    gfx_->endFrame();
    ASSERT_TRUE(gfx_->savePng(path("tri.png")));
    // The target keeps its frame: the next one draws over it.
    EXPECT_TRUE(gfx_->keepsFrame());
    // A frame with no draws must come out as the clear colour everywhere, also at (8, 8), which
    // the last frame left red.
    gfx_->beginFrame(eng::Color{0, 0, 1, 1});
    gfx_->endFrame();
    ASSERT_TRUE(gfx_->savePng(path("blue.png")));

    Image tri_png(path("tri.png"));
    ASSERT_TRUE(tri_png.ok());
    ASSERT_EQ(tri_png.w(), 64);
    ASSERT_EQ(tri_png.h(), 64);
    // The slanted edge is the line x + y = 64. Pixel (8, 8) sums to about 17 and (56, 56) to about
    // 113, both far from the edge, so exact colours can be asked for.
    expectNear(tri_png.at(8, 8), {255, 0, 0, 255}, 0, "inside the triangle");
    expectNear(tri_png.at(56, 56), {0, 0, 0, 255}, 0, "outside the triangle");

    Image blue_png(path("blue.png"));
    ASSERT_TRUE(blue_png.ok());
    expectNear(blue_png.at(8, 8), {0, 0, 255, 255}, 0, "the following frame");
}

TEST_F(SdlGraphicsTest, TexturedQuadIsTintedByVertexColourAndFreedTexturesDrawNothing) {
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(src, nullptr);
    SDL_FillRect(src, nullptr, SDL_MapRGBA(src->format, 200, 160, 80, 255));
    ASSERT_EQ(IMG_SavePNG(src, path("tex.png").c_str()), 0);
    SDL_FreeSurface(src);

    eng::TextureSize size;
    eng::TextureId tex = gfx_->loadImage(path("tex.png"), &size);
    ASSERT_NE(tex, 0);
    EXPECT_EQ(size.w, 4);
    EXPECT_EQ(size.h, 4);
    EXPECT_EQ(gfx_->textureCount(), 1u);
    // 4 x 4 pixels of four bytes each, 64 in all.
    EXPECT_EQ(gfx_->textureBytes(), 4u * 4 * 4) << "the memory figures count its pixels";

    auto q = quad(16, 16, 48, 48, eng::Color{0.5f, 1, 0.25f, 1});
    gfx_->beginFrame(kBlack);
    gfx_->drawTriangles(tex, q.data(), static_cast<int>(q.size()));
    gfx_->endFrame();
    ASSERT_TRUE(gfx_->savePng(path("quad.png")));
    Image quad_png(path("quad.png"));
    ASSERT_TRUE(quad_png.ok());
    // Each channel is texel times tint: 200 * 0.5 = 100, 160 * 1 = 160, 80 * 0.25 = 20. The
    // tolerance of 2 leaves room for rounding.
    expectNear(quad_png.at(32, 32), {100, 160, 20, 255}, 2, "inside the quad");
    expectNear(quad_png.at(8, 8), {0, 0, 0, 255}, 0, "outside the quad");

    gfx_->freeTexture(tex);
    EXPECT_EQ(gfx_->textureBytes(), 0u);
    gfx_->beginFrame(kBlack);
    // The stale id must draw nothing at all. Treated as "no texture" it would fill the quad with
    // the plain tint, about (128, 255, 64), instead of leaving it black.
    gfx_->drawTriangles(tex, q.data(), static_cast<int>(q.size()));
    gfx_->endFrame();
    ASSERT_TRUE(gfx_->savePng(path("freed.png")));
    Image freed_png(path("freed.png"));
    ASSERT_TRUE(freed_png.ok());
    expectNear(freed_png.at(32, 32), {0, 0, 0, 255}, 0, "a freed texture");

    eng::TextureId again = gfx_->loadImage(path("tex.png"), &size);
    EXPECT_NE(again, 0);
    // If an id came back, someone still holding the freed one would draw the new picture by
    // mistake.
    EXPECT_NE(again, tex) << "ids are not reused";
}

TEST_F(SdlGraphicsTest, TextHasSizeWrapsAndIsWhite) {
    auto render = [&](const std::string& text, int wrap) {
        eng::TextRequest req;
        req.fontPath = kFont;
        req.pixelSize = 16;
        req.text = text;
        req.wrapWidth = wrap;
        eng::TextureSize size;
        eng::TextureId id = gfx_->renderText(req, &size);
        // A non-fatal check, because gtest's ASSERT macros return without a value and this lambda
        // returns a pair.
        EXPECT_NE(id, 0) << "\"" << text << "\" wrap " << wrap;
        return std::make_pair(id, size);
    };

    // A wrap width of 0 turns wrapping off, so this one-line size is what the wrapped and broken
    // texts are measured against.
    auto [line, lineSize] = render("Sweet candy rain", 0);
    ASSERT_GT(lineSize.w, 0);
    ASSERT_GT(lineSize.h, 0);

    auto [wrapped, wrappedSize] = render("Sweet candy rain", 50);
    EXPECT_GT(wrappedSize.h, lineSize.h);

    auto [broken, brokenSize] = render("Sweet\ncandy rain", 0);
    EXPECT_GT(brokenSize.h, lineSize.h) << "a newline starts a second line";
    // The width is that of the longest line, here "candy rain", not of the whole text.
    EXPECT_LT(brokenSize.w, lineSize.w);

    auto [empty, emptySize] = render("", 0);
    EXPECT_EQ(emptySize.w, 0);
    EXPECT_GT(emptySize.h, 0) << "empty text keeps the line height";

    // The quad has the texture's own size, so texels fall one to one on pixels, and white vertices
    // leave them untinted.
    auto q = quad(0, 0, static_cast<float>(lineSize.w), static_cast<float>(lineSize.h),
                  eng::Color{1, 1, 1, 1});
    gfx_->beginFrame(kBlack);
    gfx_->drawTriangles(line, q.data(), static_cast<int>(q.size()));
    gfx_->endFrame();
    ASSERT_TRUE(gfx_->savePng(path("text.png")));
    Image text_png(path("text.png"));
    ASSERT_TRUE(text_png.ok());
    Rgba brightest{0, 0, 0, 0};
    // The text may be larger than the 64 x 64 target, and at() must not be asked for pixels
    // outside it.
    for (int y = 0; y < std::min(lineSize.h, 64); ++y)
        for (int x = 0; x < std::min(lineSize.w, 64); ++x) {
            Rgba p = text_png.at(x, y);
            if (p.r + p.g + p.b > brightest.r + brightest.g + brightest.b) brightest = p;
        }
    // Soft glyph edges mix with the black background, so only a fully covered pixel shows the
    // text's true colour; the brightest one is taken for it.
    expectNear(brightest, {255, 255, 255, 255}, 2, "the glyphs' solid core");
}

// Japanese wraps by the game's line-break rule, not where the line is full:
// "。" never starts a line, so "か" goes down with it. The wrapped text is
// as wide as its wrap width and draws as its lines written out would.
TEST_F(SdlGraphicsTest, JapaneseWrapsByTheLineBreakRule) {
    // Two blocks of text are stacked in this target, 64 rows for each, which the fixture's 64 x 64
    // one could not hold.
    auto gfx = eng::makeOffscreenGraphics(256, 128);
    ASSERT_NE(gfx, nullptr);
    auto render = [&](const std::string& text, int wrap) {
        eng::TextRequest req;
        req.fontPath = std::string(BRINDLEPOP_SOURCE_ASSETS) + "/fonts/text-ja.otf";
        req.pixelSize = 20;
        req.text = text;
        req.wrapWidth = wrap;
        eng::TextureSize size;
        const eng::TextureId id = gfx->renderText(req, &size);
        EXPECT_NE(id, 0) << text;
        return std::make_pair(id, size);
    };
    // The wrap width is measured, not written down: exactly the first six characters fit, and the
    // full stop is the one too many.
    const int full = render("あいうえおか", 0).second.w;
    const auto [wrapped, wrappedSize] = render("あいうえおか。きく", full);
    const auto [lines, linesSize] = render("あいうえお\nか。きく", 0);
    EXPECT_EQ(wrappedSize.w, full);
    ASSERT_EQ(wrappedSize.h, linesSize.h);
    // A taller block would run into the second one, which starts at row 64.
    ASSERT_LE(wrappedSize.h, 64);
    const auto wrappedQuad = quad(0, 0, static_cast<float>(wrappedSize.w), static_cast<float>(wrappedSize.h),
                                  eng::Color{1, 1, 1, 1});
    const auto linesQuad = quad(0, 64, static_cast<float>(linesSize.w), static_cast<float>(64 + linesSize.h),
                                eng::Color{1, 1, 1, 1});
    gfx->beginFrame(kBlack);
    gfx->drawTriangles(wrapped, wrappedQuad.data(), static_cast<int>(wrappedQuad.size()));
    gfx->drawTriangles(lines, linesQuad.data(), static_cast<int>(linesQuad.size()));
    gfx->endFrame();
    ASSERT_TRUE(gfx->savePng(path("ja.png")));
    Image png(path("ja.png"));
    ASSERT_TRUE(png.ok());
    int differing = 0;
    for (int y = 0; y < linesSize.h; ++y)
        for (int x = 0; x < std::min(linesSize.w, 256); ++x) {
            // The same spot in both blocks: row y in the upper is row 64 + y in the lower.
            const Rgba a = png.at(x, y), b = png.at(x, 64 + y);
            differing += a.r != b.r || a.g != b.g || a.b != b.b;
        }
    EXPECT_EQ(differing, 0);
}

TEST_F(SdlGraphicsTest, TextPastTheTextureLimitIsCutNotFailedAndSaysSo) {
    std::vector<std::string> log;
    // The sink keeps a reference to log, so it must not be called once log is gone.
    eng::setLogSink([&log](const std::string& line) { log.push_back(line); });
    struct Case {
        size_t chars;
        // Unwrapped, the letters make one line far too wide: 3000 of them pass 8192 pixels once
        // each is wider than 2.8. Wrapped at 320, the excess goes into height instead.
        int wrap;
    } cases[] = {{20000, 0}, {100000, 320}, {3000, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chars);
        log.clear();
        eng::TextRequest req;
        req.fontPath = kFont;
        req.pixelSize = 25;
        req.text = "HTTP://" + std::string(c.chars, 'W') + "\xc3\xa9";  // ends in a two-byte letter
        req.wrapWidth = c.wrap;
        eng::TextureSize size;
        EXPECT_NE(gfx_->renderText(req, &size), 0);
        EXPECT_GT(size.w, 0);
        EXPECT_LE(size.w, 8192);
        EXPECT_LE(size.h, 8192);
        // One line per cut text, counted afresh since log is cleared for each case. The check is
        // fatal because log[0] is read next.
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find("cut to"), std::string::npos) << log[0];
    }
    eng::setLogSink(nullptr);
}

// A picture's size is read from its file before it is decoded: past the cap
// a side it is refused (and said why), at the cap it loads; only PNG and
// JPEG are decoded, whatever the name says.
TEST_F(SdlGraphicsTest, PicturesPastTheSizeCapOrNotPngOrJpegAreRefused) {
    std::vector<std::string> log;
    eng::setLogSink([&](const std::string& line) { log.push_back(line); });
    struct Case {
        int w, h;
        bool loads;
    };
    // One past the cap in width alone and in height alone, so that each side's check is tested by
    // itself. The other side stays tiny to keep the surfaces small.
    for (const Case& c : {Case{eng::kMaxPictureSide + 1, 1, false}, Case{1, eng::kMaxPictureSide + 1, false},
                          Case{eng::kMaxPictureSide, 2, true}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(src, nullptr);
        ASSERT_EQ(IMG_SavePNG(src, path("big.png").c_str()), 0);
        SDL_FreeSurface(src);
        log.clear();
        eng::TextureSize size;
        const eng::TextureId tex = gfx_->loadImage(path("big.png"), &size);
        EXPECT_EQ(tex != 0, c.loads);
        // A refused picture must also report no size.
        EXPECT_EQ(size.w, c.loads ? c.w : 0);
        if (!c.loads) {
            ASSERT_EQ(log.size(), 1u);
            // The limit is spelled out in this text, while the cases use the constant; a new cap
            // needs both to agree.
            EXPECT_NE(log[0].find("more than 4096 a side"), std::string::npos) << log[0];
        }
        if (tex) gfx_->freeTexture(tex);
    }
    // A BMP the decoder could read, named as a PNG.
    SDL_Surface* bmp = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_EQ(SDL_SaveBMP(bmp, path("bmp.png").c_str()), 0);
    SDL_FreeSurface(bmp);
    eng::TextureSize size;
    EXPECT_EQ(gfx_->loadImage(path("bmp.png"), &size), 0);
    eng::setLogSink(nullptr);
}

TEST_F(SdlGraphicsTest, MissingFilesReturnZero) {
    // Starts from a size that is not zero, to show that a failed load writes 0 and does not just
    // leave the value alone.
    eng::TextureSize size{7, 7};
    EXPECT_EQ(gfx_->loadImage(path("nope.png"), &size), 0);
    EXPECT_EQ(size.w, 0);
    EXPECT_EQ(size.h, 0);

    eng::TextRequest req;
    req.fontPath = path("nope.ttf");
    req.text = "hi";
    for (int attempt = 0; attempt < 2; ++attempt) {  // the second comes from the failure cache
        // Set again for each attempt; otherwise the zero from the first would let the second pass
        // without writing anything.
        size = {7, 7};
        EXPECT_EQ(gfx_->renderText(req, &size), 0);
        EXPECT_EQ(size.w, 0);
    }
}

}  // namespace
