// Damage tracking and sleeping: what changed is all that is drawn, and a
// still screen draws nothing and sleeps until its next timer.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/damage.hpp"
#include "engine/engine.hpp"
#include "engine/recording_audio.hpp"
#include "engine/render.hpp"

using namespace eng;

namespace {

bool contains(const std::vector<PixelRect>& rects, const PixelRect& want) {
    // Every pixel of want lies in one of the rectangles.
    for (int y = want.y; y < want.y + want.h; ++y)
        for (int x = want.x; x < want.x + want.w; ++x) {
            bool in = false;
            for (const auto& r : rects) in = in || (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h);
            if (!in) return false;
        }
    return true;
}

long long areaOf(const std::vector<PixelRect>& rects) {
    long long a = 0;
    for (const auto& r : rects) a += r.area();
    return a;
}

}  // namespace

TEST(DamageTracker, DamagesWhatChangedAppearedVanishedOrChangedPlace) {
    const PixelRect out{0, 0, 100, 100};
    int a, b, c, d;  // keys
    auto item = [](const void* key, PixelRect box, uint64_t look = 1) { return DrawnItem{key, look, box, {}, 0}; };
    const PixelRect ra{0, 0, 10, 10}, rb{20, 20, 10, 10}, rc{40, 40, 10, 10}, rd{25, 25, 10, 10};
    const std::vector<DrawnItem> first = {item(&a, ra), item(&b, rb), item(&c, rc), item(&d, rd)};
    struct Case {
        const char* what;
        std::vector<DrawnItem> next;
        std::vector<PixelRect> mustCover;
        long long maxArea;
    } cases[] = {
        {"nothing changed", first, {}, 0},
        {"a look changed", {item(&a, ra, 2), item(&b, rb), item(&c, rc), item(&d, rd)}, {ra}, ra.area()},
        {"moved", {item(&a, {5, 0, 10, 10}), item(&b, rb), item(&c, rc), item(&d, rd)}, {ra, {5, 0, 10, 10}}, 150},
        {"vanished", {item(&a, ra), item(&c, rc), item(&d, rd)}, {rb}, rb.area() + rd.area() + 100},
        // B and D overlap; the halves of the list change places, so D now
        // lies under B although neither B nor D has a new neighbour below.
        {"the stacking order turned", {item(&c, rc), item(&d, rd), item(&a, ra), item(&b, rb)},
         {intersect(rb, rd)}, 100 * 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DamageTracker t;
        ASSERT_EQ(t.update(first, out).size(), 1u);  // the first frame: everything
        const std::vector<PixelRect> damage = t.update(c.next, out);
        for (const auto& r : c.mustCover) EXPECT_TRUE(contains(damage, r));
        EXPECT_LE(areaOf(damage), c.maxArea);
    }
}

// A box of one colour moving up or down over what stays (a popup's panel
// dropping in): where its sides ran in both frames it drew alike, so only
// the rows it uncovered or newly covered are drawn again, unless its colour
// or sides changed or it went over or under something else.
TEST(DamageTracker, ABoxOfOneColourMovedUpOrDownDamagesOnlyTheRowsItLeftOrReached) {
    const PixelRect out{0, 0, 200, 200};
    int panel, backdrop, text, dot;
    // The box over rows y to y+80, its rows between the corners 10 in from each end.
    auto box = [&](int y, uint64_t paint = 7) {
        return DrawnItem{&panel, static_cast<uint64_t>(y), {20, y, 100, 80}, {20, y + 10, 100, 60}, paint};
    };
    const DrawnItem bg{&backdrop, 1, {0, 0, 200, 200}, {}, 0}, label{&text, 1, {150, 0, 10, 10}, {}, 0};
    const DrawnItem spot{&dot, 1, {50, 40, 10, 10}, {}, 0};  // within the rows it covers both times
    struct Case {
        const char* what;
        std::vector<DrawnItem> first, next;
        std::vector<PixelRect> mustCover;
        long long maxArea;
    } cases[] = {
        // Rows 10 to 26 (what it left, and its corners' rows) and 80 to 96.
        {"moved down", {bg, box(10)}, {bg, box(16)}, {{20, 10, 100, 16}, {20, 80, 100, 16}}, 2 * 16 * 100},
        {"moved up", {bg, box(16)}, {bg, box(10)}, {{20, 10, 100, 16}, {20, 80, 100, 16}}, 2 * 16 * 100},
        {"moved down in another colour", {bg, box(10)}, {bg, box(16, 8)}, {{20, 10, 100, 86}}, 100 * 86},
        {"moved down, no part alike", {bg, box(10, 0)}, {bg, box(16, 0)}, {{20, 10, 100, 86}}, 100 * 86},
        // Not the same list place by place: still only its rows.
        {"moved down as something appeared", {bg, box(10)}, {bg, label, box(16)},
         {{20, 10, 100, 16}, {20, 80, 100, 16}, label.box}, 2 * 16 * 100 + 100},
        // What it went over is drawn again, where the box drew alike.
        {"moved down over what was over it", {bg, spot, box(10)}, {bg, box(16), spot}, {spot.box}, 100 * 86 + 100},
        {"moved down under what was under it", {bg, box(10), spot}, {bg, spot, box(16)}, {spot.box}, 100 * 86 + 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DamageTracker t;
        t.update(c.first, out);
        const std::vector<PixelRect> damage = t.update(c.next, out);
        for (const auto& r : c.mustCover) EXPECT_TRUE(contains(damage, r));
        EXPECT_LE(areaOf(damage), c.maxArea);
    }
}

TEST(MergeRects, JoinsOverlapsAndKeepsAtMostTheCountAsked) {
    const std::vector<PixelRect> merged = mergeRects({{0, 0, 10, 10}, {5, 5, 10, 10}, {50, 50, 2, 2}}, 8);
    ASSERT_EQ(merged.size(), 2u);
    EXPECT_TRUE(contains(merged, {0, 0, 15, 15}));
    std::vector<PixelRect> many;
    for (int i = 0; i < 20; ++i) many.push_back({i * 20, 0, 5, 5});
    const std::vector<PixelRect> few = mergeRects(many, 4);
    EXPECT_EQ(few.size(), 4u);
    for (const auto& r : many) EXPECT_TRUE(contains(few, r));
    for (size_t i = 0; i < few.size(); ++i)
        for (size_t j = i + 1; j < few.size(); ++j) EXPECT_FALSE(overlaps(few[i], few[j]));
}

namespace {
// A backend that keeps its frame and records what each frame cleared.
class KeepingGraphics : public Graphics {
public:
    int w = 480, h = 720;
    TextureId next = 1;
    std::vector<std::vector<PixelRect>> frames;  // the rectangles each frame drew (the whole output for a full one)
    std::vector<double> drawnAt;
    const Timeline* clock = nullptr;
    TextureId loadImage(const std::string&, TextureSize* size) override {
        *size = {64, 64};
        return next++;
    }
    TextureId renderText(const TextRequest&, TextureSize*) override { return 0; }
    TextureId scaledTexture(TextureId, int, int) override { return next++; }
    void freeTexture(TextureId) override {}
    TextureSize outputSize() const override { return {w, h}; }
    bool keepsFrame() const override { return true; }
    void beginFrame(Color) override { began({{0, 0, w, h}}); }
    void beginPartialFrame(Color, const std::vector<PixelRect>& damage) override { began(damage); }
    void drawTriangles(TextureId, const Vertex*, int) override {}
    void endFrame() override {}
    bool savePng(const std::string&) override { return true; }
    void began(const std::vector<PixelRect>& r) {
        frames.push_back(r);
        if (clock) drawnAt.push_back(clock->now());
    }
};
}  // namespace

TEST(Renderer, DamageOfATurningWindmillIsItsBoundsNotTheWindow) {
    KeepingGraphics g;
    Renderer r(&g, [](BaseDir, const std::string& n) { return "/r/" + n; });
    Display d;
    auto backdrop = d.newImage(nullptr, "bg.jpg", 360, 570);
    backdrop->x = 160, backdrop->y = 240;
    auto mill = d.newImage(nullptr, "windmill.png", 150, 150);
    mill->x = 245, mill->y = 120;
    auto frame = [&] {
        if (r.build({d.stage()})) r.submit();
    };
    for (int i = 0; i < 3; ++i) {  // first sight, then the steady sizes
        mill->rotation += 1;
        frame();
    }
    for (int i = 0; i < 3; ++i) {
        mill->rotation += 1;
        g.frames.clear();
        frame();
        ASSERT_EQ(g.frames.size(), 1u);
        // The union of the turned square's pixel bounds before and after, a pixel to spare.
        auto bounds = [&](float deg) {
            const Transform t = Transform{1.5f, 0, 0, 1.5f, 0, 0}.then(Transform::of(245, 120, deg, 1, 1));
            float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
            for (Vec2 p : {Vec2{-75, -75}, Vec2{75, -75}, Vec2{75, 75}, Vec2{-75, 75}}) {
                const Vec2 q = t.apply(p);
                x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
            }
            return PixelRect{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
                             static_cast<int>(y1 - y0)};
        };
        // (The sails reach past the window's right edge.)
        const PixelRect both = intersect(unite(bounds(mill->rotation - 1), bounds(mill->rotation)), {0, 0, 480, 720});
        EXPECT_TRUE(contains(g.frames[0], both));
        EXPECT_LE(areaOf(g.frames[0]), static_cast<long long>(both.w + 6) * (both.h + 6));
        EXPECT_EQ(r.pixelsDrawn(), areaOf(g.frames[0]));
    }
    // Still: nothing is drawn at all.
    g.frames.clear();
    frame();
    frame();
    EXPECT_TRUE(g.frames.empty());
}

namespace {
// A window whose waits are recorded with the clock time they start from (and
// slept, so the clock moves).
class SleepyWindow : public Window {
public:
    KeepingGraphics g;
    std::vector<double> wakeAt;  // the frame's clock time plus the wait
    Graphics& graphics() override { return g; }
    void pollEvents(std::vector<PlatformEvent>&) override {}
    void waitEvents(int ms) override {
        wakeAt.push_back(ms < 0 ? -1 : g.clock->now() + ms);
        std::this_thread::sleep_for(std::chrono::milliseconds(ms < 0 ? 1000 : ms));
    }
    void setFullscreen(bool) override {}
    bool openURL(const std::string&) override { return false; }
};
}  // namespace

TEST(Engine, AStillScreenDrawsNothingAndSleepsUntilItsNextTimer) {
    // A box slides for 100 ms; then nothing moves until a timer at 400 ms ends the run.
    auto window = std::make_unique<SleepyWindow>();
    SleepyWindow* w = window.get();
    EngineSetup s;
    s.window = std::move(window);
    s.audio = std::make_unique<RecordingAudio>();
    Engine e(std::move(s));
    w->g.clock = &e.timeline;
    auto box = e.display.newRect(nullptr, 10, 10, 20, 20);
    e.timeline.to(box, 100, {.x = 200});
    e.timeline.timer(400, [&](const TimerEvent&) { e.system.requestExit(); });
    e.run();
    // While the box moved, frames were paced, not waited for; then one wait,
    // to the timer's due time (less the time the frame took), and no frame
    // drawn after the box stopped.
    ASSERT_EQ(w->wakeAt.size(), 1u);
    EXPECT_GE(w->wakeAt[0], 390);
    EXPECT_LE(w->wakeAt[0], 401);
    ASSERT_FALSE(w->g.drawnAt.empty());
    EXPECT_LT(w->g.drawnAt.back(), 300);
    EXPECT_GE(e.now(), 400);
}

// On a still screen the loop sleeps until input; anything the network owes
// an answer for (a connection probe, a transfer) must wake it, or a link's
// alert waits for the mouse to move.
TEST(Engine, APendingProbeOrTransferWakesTheLoopUntilAnswered) {
    for (const bool probe : {true, false}) {
        SCOPED_TRACE(probe ? "probe" : "transfer");
        EngineSetup s;
        s.audio = std::make_unique<RecordingAudio>();
        s.offline = true;
        Engine e(std::move(s));
        ASSERT_TRUE(std::isinf(e.nextWake()));
        bool answered = false;
        if (probe) e.net.probe("example.invalid", 80, 1000, [&](bool) { answered = true; });
        else e.net.get({"http://example.invalid/"}, [&](const HttpResult&) { answered = true; });
        EXPECT_DOUBLE_EQ(e.nextWake(), e.now());
        e.advance(kFrameMs);
        EXPECT_TRUE(answered);
        EXPECT_TRUE(std::isinf(e.nextWake()));
    }
}

// Minimised, the window is not drawn at all; shown again, it is drawn whole.
TEST(Engine, AMinimisedWindowIsNotDrawn) {
    class HiddenWindow : public SleepyWindow {
    public:
        bool shown = true;
        bool showing() const override { return shown; }
    };
    auto window = std::make_unique<HiddenWindow>();
    HiddenWindow* w = window.get();
    EngineSetup s;
    s.window = std::move(window);
    s.audio = std::make_unique<RecordingAudio>();
    Engine e(std::move(s));
    w->g.clock = &e.timeline;
    auto box = e.display.newRect(nullptr, 10, 10, 20, 20);
    e.timeline.to(box, 1000, {.x = 200});
    e.advance(100);
    const size_t drawn = w->g.drawnAt.size();
    ASSERT_GT(drawn, 0u);
    w->shown = false;
    e.advance(500);
    EXPECT_EQ(w->g.drawnAt.size(), drawn) << "drawn while minimised";
    w->shown = true;
    e.advance(kFrameMs);
    EXPECT_EQ(w->g.drawnAt.size(), drawn + 1);
}

TEST(Engine, NextWakeIsNowWhileAnythingMovesElseTheFirstTimer) {
    EngineSetup s;
    s.audio = std::make_unique<RecordingAudio>();
    Engine e(std::move(s));
    EXPECT_TRUE(std::isinf(e.nextWake()));
    Handle t = e.timeline.timer(500, [](const TimerEvent&) {});
    EXPECT_DOUBLE_EQ(e.nextWake(), 500);
    e.timeline.pause(t);
    EXPECT_TRUE(std::isinf(e.nextWake())) << "a paused timer wakes nothing";
    auto box = e.display.newRect(nullptr, 0, 0, 1, 1);
    e.timeline.to(box, 100, {.x = 5}, nullptr, 300);
    EXPECT_DOUBLE_EQ(e.nextWake(), 300) << "a delayed transition wakes at its start";
    e.advance(310);
    EXPECT_DOUBLE_EQ(e.nextWake(), e.now()) << "a running transition needs every frame";
    e.advance(200);
    Handle f = e.timeline.onFrame([](double) {});
    EXPECT_DOUBLE_EQ(e.nextWake(), e.now());
    e.timeline.cancel(f);
    EXPECT_TRUE(std::isinf(e.nextWake()));
}
