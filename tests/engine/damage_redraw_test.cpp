// The strong check of damage tracking: frame after frame, a target redrawn
// only where damaged holds exactly the pixels of a target redrawn whole, on
// real screens (the menu with its windmill, a level's intro, a board through
// a combination of two vacuum candies).
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/game.hpp"
#include "app/gameconfig.hpp"
#include "app/startup.hpp"
#include "board/board_text.hpp"
#include "board/level.hpp"
#include "board/model.hpp"
#include "engine/sdl/sdl_graphics.hpp"
#include "flow/level_flow.hpp"
#include "tests/support/headless.hpp"

namespace {

// Draws into a target but says it keeps no frame, so every frame is drawn whole.
class WholeFrames : public eng::Graphics {
public:
    explicit WholeFrames(eng::Graphics& g) : g_(g) {}
    eng::TextureId loadImage(const std::string& p, eng::TextureSize* s) override { return g_.loadImage(p, s); }
    eng::TextureId renderText(const eng::TextRequest& r, eng::TextureSize* s) override { return g_.renderText(r, s); }
    eng::TextureId scaledTexture(eng::TextureId t, int w, int h) override { return g_.scaledTexture(t, w, h); }
    void freeTexture(eng::TextureId id) override { g_.freeTexture(id); }
    eng::TextureSize outputSize() const override { return g_.outputSize(); }
    void beginFrame(eng::Color c) override { g_.beginFrame(c); }
    void drawTriangles(eng::TextureId t, const eng::Vertex* v, int n) override { g_.drawTriangles(t, v, n); }
    void endFrame() override { g_.endFrame(); }
    bool savePng(const std::string& p) override { return g_.savePng(p); }

private:
    eng::Graphics& g_;
};

class DamagedRedraw : public ::testing::Test {
protected:
    static constexpr int kW = 480, kH = 720;
    testing_support::HeadlessEngine h{{.seed = 5, .width = kW, .height = kH}};
    eng::Options options;
    std::unique_ptr<bp::Game> game;
    // The reference: the same scene drawn whole every frame into its own target.
    std::unique_ptr<eng::Graphics> fullTarget = eng::makeOffscreenGraphics(kW, kH);
    WholeFrames whole{*fullTarget};
    std::unique_ptr<eng::Renderer> full;
    bool fullStale = false;  // built, not yet drawn
    testing_support::TempDir dir;
    long long partialPixels = 0;
    int drawn = 0;

    void SetUp() override {
        game = std::make_unique<bp::Game>(*h, options);
        full = std::make_unique<eng::Renderer>(&whole, [this](eng::BaseDir b, const std::string& n) {
            return h->files.path(b, n);
        });
        full->setImageFolder("images");
        for (const auto& [name, path] : h->renderer().fonts()) full->setFont(name, path);
    }

    // Runs n frames, drawing both targets each frame (the one only where
    // damaged, as a window does), and compares them every `every` frames.
    void frames(int n, int every) {
        auto& r = h->renderer();
        const std::vector<eng::GroupPtr> roots{h->display.stage(), h->display.overlay()};
        for (int i = 1; i <= n; ++i) {
            h->frame(h->now() + eng::kFrameMs);
            if (r.build(roots)) {
                r.submit();
                partialPixels += r.pixelsDrawn();
                ++drawn;
            }
            // The reference builds every frame as the window does (what it
            // draws depends on what it saw), and draws whole when compared.
            fullStale = full->build(roots) || fullStale;
            if (i % every == 0) {
                if (fullStale) full->submit();
                fullStale = false;
                compare();
                if (HasFatalFailure()) return;
            }
        }
    }

    void compare() {
        const auto a = static_cast<eng::SdlGraphics*>(h->graphics())->readPixels();
        const auto b = static_cast<eng::SdlGraphics*>(fullTarget.get())->readPixels();
        ASSERT_EQ(a.size(), static_cast<size_t>(kW) * kH * 4);
        ASSERT_EQ(a.size(), b.size());
        size_t differ = 0, first = 0;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[i] && differ++ == 0) first = i;
        ASSERT_EQ(differ, 0u) << "at " << h->now() << " ms, first at pixel (" << (first / 4) % kW << ", "
                              << (first / 4) / kW << ")";
    }
};

}  // namespace

TEST_F(DamagedRedraw, TheMenuWithItsTurningWindmill) {
    game->startup.main();
    frames(5 * 60, 20);  // the splash's logos and insect
    frames(90, 10);      // the menu's entrance: its buttons fade and pop in
    frames(4 * 60, 30);  // until all but the windmill is still, when only where its sails were and are is drawn
    // Once the menu is still but for its windmill, each frame redraws only
    // the square its sails sweep, never the window.
    const eng::DisplayObject& mill = *game->gameconfig.returnwindmill().image;
    const eng::Viewport vp = h->renderer().viewport();
    const eng::Vec2 centre = mill.localToContent(0, 0);
    const eng::Vec2 c = vp.toPixels(centre.x, centre.y);
    const float reach = std::hypot(mill.width(), mill.height()) / 2 * vp.scale + 2;  // a pixel of filtering to spare
    const eng::PixelRect sweep{static_cast<int>(c.x - reach), static_cast<int>(c.y - reach),
                               static_cast<int>(2 * reach) + 1, static_cast<int>(2 * reach) + 1};
    const float turnedFrom = mill.rotation;
    auto& r = h->renderer();
    int damaged = 0;
    for (int i = 0; i < 40; ++i) {
        frames(1, i % 8 == 7 ? 1 : 2);  // compared with a whole redraw every 8 frames
        if (HasFatalFailure()) return;
        if (r.damage().empty()) continue;
        ++damaged;
        for (const eng::PixelRect& d : r.damage()) {
            EXPECT_GE(d.x, sweep.x) << "at " << h->now() << " ms";
            EXPECT_GE(d.y, sweep.y) << "at " << h->now() << " ms";
            EXPECT_LE(d.x + d.w, sweep.x + sweep.w) << "at " << h->now() << " ms";
            EXPECT_LE(d.y + d.h, sweep.y + sweep.h) << "at " << h->now() << " ms";
        }
    }
    EXPECT_NE(mill.rotation, turnedFrom) << "the windmill turns";
    EXPECT_GE(damaged, 30) << "the windmill is redrawn as it turns";
}

TEST_F(DamagedRedraw, ALevelIntroAndABoardThroughTwoVacuumCandies) {
    game->startup.main(true);
    ASSERT_TRUE(game->level.jumpstart("3", 1));
    frames(40, 10);  // the intro panel flies in
    game->flow.closeintro();
    frames(100, 25);  // and out
    std::string board;
    for (int k = 11; k >= 1; --k) {
        for (int c = 1; c <= 9; ++c)
            board += std::string(c > 1 ? " " : "") + (k == 5 && (c == 4 || c == 5) ? "z" : std::string(1, "cdef"[(c + 2 * k) % 4]));
        board += "\n";
    }
    ASSERT_TRUE(bp::layBoard(game->level, board));
    frames(10, 10);
    const bp::Grid g = game->level.grid();
    const eng::Vec2 p = game->level.cell(g.index(4, 5)).candy->group->localToContent(0, 0);
    h->touch(eng::TouchEvent::Phase::Began, 0, p.x, p.y);
    h->touch(eng::TouchEvent::Phase::Ended, 0, p.x + 20, p.y);
    frames(120, 4);  // the swap, the vacuum's pull, the clearing, the refill in mid-flight
    if (HasFatalFailure()) return;
    // The cascades, then the level's end: the whole board grows and turns
    // (every cell's shape new each frame), then rests.
    frames(300, 6);
}

// The level-complete popup drops in over a board at rest, which is drawn
// once and then copied back under it; its tally rows grow in and the score
// counts, under it and on it. Compared every frame; on the way a candy
// under it fades and comes back, and is hidden and shown.
TEST_F(DamagedRedraw, TheLevelCompletePopupDroppingInOverTheBoard) {
    game->startup.main(true);
    bp::Level& level = game->level;
    ASSERT_TRUE(level.jumpstart("3", 1));
    game->flow.closeintro();
    frames(100, 50);
    game->flow.levelcompleted();
    for (int i = 0; i < 20 * 60 && level.layers.endpopup->numChildren() == 0; ++i) frames(1, 30);
    ASSERT_GT(level.layers.endpopup->numChildren(), 0u);
    frames(12, 1);
    auto candy = level.layers.candy->child(level.layers.candy->numChildren() / 2);
    candy->alpha = 0.4f;
    frames(3, 1);
    candy->alpha = 1;
    frames(3, 1);
    candy->isVisible = false;
    frames(3, 1);
    candy->isVisible = true;
    frames(100, 1);
}

TEST_F(DamagedRedraw, ThingsMovingOverNoBackdropLeaveNoTrail) {
    // Nothing opaque covers the damage here, so each damaged rectangle must
    // be cleared before it is drawn again: a half-clear box, a picture with
    // alpha and an opaque picture smaller than the damage, all on the move.
    auto& d = h->display;
    auto box = d.newRect(d.stage().get(), 60, 60, 50, 40);
    box->fill = {0.9f, 0.2f, 0.1f, 0.5f};
    auto mill = d.newImage(d.stage().get(), "windmill.png", 90, 90);
    mill->x = 200, mill->y = 300;
    auto backdrop = d.newImage(d.stage().get(), "bg2.jpg", 40, 60);
    backdrop->x = 100, backdrop->y = 400;
    frames(2, 1);
    for (int i = 0; i < 12; ++i) {
        box->x += 7, box->y += 3;
        mill->x -= 5, mill->rotation += 20;
        backdrop->y -= 9;
        frames(1, 1);
        if (HasFatalFailure()) return;
    }
}

// A hint pulsing: little damage over many layers (its cell, the edges of its
// neighbours' cells and candies, the backdrop), which is drawn once and then
// copied back under the growing and shrinking candies. Compared every frame;
// on the way a neighbour under them fades and comes back, and the hint ends
// with a swipe of the hinted candy, which moves what was under.
TEST_F(DamagedRedraw, AHintPulsingOverTheCandiesAroundIt) {
    game->startup.main(true);
    bp::Level& level = game->level;
    ASSERT_TRUE(level.jumpstart("3", 1));
    game->flow.closeintro();
    for (int i = 0; i < 10 * 60 && !game->flow.state.hintpulse; ++i) frames(1, 60);
    ASSERT_TRUE(game->flow.state.hintpulse);
    frames(60, 1);
    const std::vector<int> hinted = game->flow.state.hintcells;
    ASSERT_FALSE(hinted.empty());
    // A candy beside the first hinted one, itself not hinted.
    const bp::Grid g = level.grid();
    std::shared_ptr<eng::DisplayObject> beside;
    for (int step : {1, -1, g.rows, -g.rows}) {
        const int n = hinted[0] + step;
        if (n < 1 || n > g.count() || std::find(hinted.begin(), hinted.end(), n) != hinted.end()) continue;
        if (level.cell(n).candy) beside = level.cell(n).candy->group;
        if (beside) break;
    }
    ASSERT_TRUE(beside);
    beside->alpha = 0.4f;
    frames(6, 1);
    beside->alpha = 1;
    frames(6, 1);
    const eng::Vec2 from = level.cell(hinted.back()).candy->group->localToContent(0, 0);
    h->touch(eng::TouchEvent::Phase::Began, 0, from.x, from.y);
    h->touch(eng::TouchEvent::Phase::Ended, 0, from.x + 20, from.y);
    frames(60, 1);
}

TEST_F(DamagedRedraw, BoxesOfOneColourMovingOverAStillPictureRedrawOnlyWhatTheyLeftOrReached) {
    // A half-clear rounded box and a plain box over a picture, moved by
    // fractions of a pixel: down and up (only the rows they leave or reach
    // are drawn again), sideways, in a new colour, under and over something.
    auto& d = h->display;
    auto backdrop = d.newImage(d.stage().get(), "bg2.jpg", 320, 480);
    backdrop->x = 160, backdrop->y = 240;
    auto panel = d.newRoundedRect(d.stage().get(), 160.2f, 200, 250, 300, 10);
    panel->fill = {0, 0, 0, 0.9f};
    auto bar = d.newRect(d.stage().get(), 100, 400, 120, 30);
    bar->fill = {0.2f, 0.5f, 0.9f, 0.6f};
    auto candy = d.newImage(d.stage().get(), "candya.png", 30, 30);
    candy->x = 150, candy->y = 220;
    frames(2, 1);
    panel->y += 0.5f;  // (the first frame drawn after the first also draws the pictures at their settled sizes)
    frames(1, 1);
    auto& r = h->renderer();
    const float scale = r.viewport().scale;
    for (int i = 0; i < 10; ++i) {
        const float step = i < 5 ? 7.37f : -3.61f;
        panel->y += step, bar->y -= step;
        frames(1, 1);
        if (HasFatalFailure()) return;
        // Two bands as tall as the step and the corners: far less than the panel.
        EXPECT_LT(r.pixelsDrawn(), 250 * 300 * scale * scale / 4) << i;
    }
    for (int i = 0; i < 3; ++i) {
        panel->x += 2.3f, bar->x -= 1.7f;
        frames(1, 1);
        if (HasFatalFailure()) return;
    }
    panel->y += 4.4f, panel->fill = {0.3f, 0, 0, 0.8f};
    frames(1, 1);
    panel->y += 4.4f, panel->toFront();  // now over the candy
    frames(1, 1);
    panel->y -= 4.4f, panel->toBack(), backdrop->toBack();  // now under it again
    frames(1, 1);
    panel->y -= 1.1f, bar->y += 5;
    frames(2, 1);
    // Sides through pixel centres, where rounding might move them from row to row.
    panel->x = 160, panel->y += 3.3f;
    frames(1, 1);
    panel->y += 3.3f;
    frames(1, 1);
}
