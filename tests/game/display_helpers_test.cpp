// Tearing groups down, the entrance animations and the menu's platform nudges.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/gameconfig.hpp"
#include "tests/support/game_fixture.hpp"

namespace {

using testing_support::GameTest;

// Runs the display helpers of the game configuration on bare objects and checks what they leave
// behind. The cleaning tests build a small tree, hand its top to groupClean and then question the
// objects through pointers the test still holds. The entrance tests call a helper, check the pose
// it sets at once, then sample one property per frame while the engine's clock is advanced.
// Helpers that take a TrackedList go on adding transitions to it as they run, so the list has to
// live as long as the animation. The constant is the log line counted to see how deep a clean
// went.
constexpr const char* kDeepLine = "im here needs to clean this";

class DisplayHelpers : public GameTest {
protected:
    eng::Display& display() { return engine().display; }
    bp::GameConfig& gc() { return game().gameconfig; }

    // Samples a property of an object once per frame while time passes.
    std::vector<float> sample(const eng::ObjectPtr& o, double ms, float eng::DisplayObject::*field) {
        std::vector<float> seen;
        // The callback writes to seen by reference, so it must be cancelled before the return; a
        // later frame would otherwise write into a vector that is gone.
        const eng::Handle h = engine().timeline.onFrame([&](double) { seen.push_back((*o).*field); });
        advance(ms);
        engine().timeline.cancel(h);
        return seen;
    }
};

TEST_F(DisplayHelpers, GroupCleanRemovesFourLevelsAndReportsEachFourthLevelContainer) {
    auto top = display().newGroup();
    // These pointers keep the objects alive after the clean, so removed() can still be asked of
    // each one.
    std::vector<eng::ObjectPtr> all;
    // top > a > b > {c1 > d, c2, leaf}, plus plain objects on every level.
    auto a = display().newGroup(top.get());
    auto b = display().newGroup(a.get());
    auto c1 = display().newGroup(b.get());
    auto d = display().newRect(c1.get(), 0, 0, 1, 1);
    auto c2 = display().newGroup(b.get());
    auto leaf = display().newRect(b.get(), 0, 0, 1, 1);
    auto plainA = display().newRect(a.get(), 0, 0, 1, 1);
    auto plainTop = display().newRect(top.get(), 0, 0, 1, 1);
    all = {top, a, b, c1, d, c2, leaf, plainA, plainTop};

    gc().groupClean(top);
    // One line each for c1 and c2. The leaf beside them is no group, and d, one level further
    // down, goes with c1.
    EXPECT_EQ(logCount(kDeepLine), 2);
    for (const auto& o : all) EXPECT_TRUE(o->removed());
    EXPECT_EQ(top->parent(), nullptr);
    EXPECT_EQ(top->numChildren(), 0u);
    EXPECT_EQ(display().stage()->indexOf(top.get()), -1);
}

TEST_F(DisplayHelpers, GroupCleanTakesTheBoardHandlerOffButtonsDownToThreeLevels) {
    auto top = display().newGroup();
    // Two nested groups put inner two levels below top, so an image in it is at level three and
    // one in a further group at level four.
    auto inner = display().newGroup(display().newGroup(top.get()).get());
    auto shallow = display().newImage(inner.get(), "candy.png", 10, 10);  // three levels down
    auto deep = display().newImage(display().newGroup(inner.get()).get(), "candy.png", 10, 10);  // four
    for (const auto& o : {shallow, deep}) {
        o->hasbutton = true;
        o->setTouchHandler([](const eng::TouchEvent&) { return true; });
    }
    gc().groupClean(top);
    EXPECT_FALSE(shallow->hasbutton);
    EXPECT_FALSE(shallow->hasTouchHandler());
    EXPECT_TRUE(shallow->removed());
    // Deeper objects go with their ancestor without being looked at.
    EXPECT_TRUE(deep->hasbutton);
    EXPECT_TRUE(deep->removed());
}

TEST_F(DisplayHelpers, GroupCleanTakesAPlainObjectOrNothing) {
    // A null pointer must be accepted without effect, so callers need not check for a group that
    // was never built.
    gc().groupClean(nullptr);
    auto button = display().newImage(nullptr, "candy.png", 10, 10);
    button->hasbutton = true;
    gc().groupClean(button);
    EXPECT_TRUE(button->removed());
    EXPECT_FALSE(button->hasbutton);
    EXPECT_EQ(logCount(kDeepLine), 0);
}

TEST_F(DisplayHelpers, PopdownDropsFromAboveWithOneBounce) {
    auto o = display().newRect(nullptr, 50, 100, 10, 10);
    eng::TrackedList list;
    gc().popdown(list, o);
    EXPECT_FLOAT_EQ(o->origy, 100);
    // The drop starts 500 above the resting place, 100 - 500 = -400, while origy keeps the 100 to
    // come back to.
    EXPECT_FLOAT_EQ(o->y, -400);
    EXPECT_EQ(list.size(), 1u);

    const std::vector<float> ys = sample(o, 550 + 3 * eng::kFrameMs, &eng::DisplayObject::y);
    const auto peak = std::max_element(ys.begin(), ys.end());
    // The steps go 30 past the rest, to 130, then 30 short of it, to 70, then to 100. The
    // comparison is exact, so some frame has to see the object right on each step's target.
    EXPECT_FLOAT_EQ(*peak, 130);
    // The search starts at the peak because the lowest value of the whole run belongs to the fall
    // from -400.
    EXPECT_FLOAT_EQ(*std::min_element(peak, ys.end()), 70);
    EXPECT_FLOAT_EQ(ys.back(), 100);
    EXPECT_FLOAT_EQ(o->x, 50);
    EXPECT_EQ(list.size(), 3u);  // one transition per step
    EXPECT_EQ(engine().timeline.transitionCount(), 0u);
}

TEST_F(DisplayHelpers, CancellingThePopdownLeavesTheObjectWhereItStopped) {
    auto o = display().newRect(nullptr, 50, 100, 10, 10);
    eng::TrackedList list;
    gc().popdown(list, o);
    advance(350);  // in the second step, between 130 and 70
    // Only two of the three steps have begun here. The third must not start once the second is
    // cancelled, or y would still move to 100 during the wait below.
    list.cancelAll(engine().timeline);
    const float stopped = o->y;
    EXPECT_GT(stopped, 70);
    EXPECT_LT(stopped, 130);
    advance(500);
    EXPECT_FLOAT_EQ(o->y, stopped);
}

TEST_F(DisplayHelpers, PopdotEndsAtScaleOneAndFullyOpaque) {
    auto o = display().newRect(nullptr, 50, 100, 10, 10);
    // Neither value is one that popdot may leave in place: it has to set the alpha to 1 and the
    // scale to 0.01 itself before the growth starts.
    o->alpha = 0;
    o->scale(3);
    eng::TrackedList list;
    gc().popdot(list, o);
    EXPECT_FLOAT_EQ(o->xScale, 0.01f);
    EXPECT_FLOAT_EQ(o->alpha, 1);
    const std::vector<float> scales = sample(o, 400 + 3 * eng::kFrameMs, &eng::DisplayObject::xScale);
    EXPECT_FLOAT_EQ(*std::max_element(scales.begin(), scales.end()), 1.5f);
    EXPECT_FLOAT_EQ(o->xScale, 1);
    EXPECT_FLOAT_EQ(o->yScale, 1);
    EXPECT_FLOAT_EQ(o->alpha, 1);
    EXPECT_EQ(list.size(), 2u);
}

TEST_F(DisplayHelpers, PopGroupTempOvershootsAndSettlesAtOne) {
    auto g = display().newGroup();
    // This helper takes no list, so the caller gets nothing through which to cancel it; the scale
    // rises to 1.2 and is back at 1 within about 300 ms.
    gc().popGroupTemp(g, 0);
    EXPECT_FLOAT_EQ(g->yScale, 0.01f);
    const std::vector<float> scales = sample(g, 300 + 3 * eng::kFrameMs, &eng::DisplayObject::yScale);
    EXPECT_FLOAT_EQ(*std::max_element(scales.begin(), scales.end()), 1.2f);
    EXPECT_FLOAT_EQ(g->xScale, 1);
    EXPECT_FLOAT_EQ(g->yScale, 1);
}

TEST_F(DisplayHelpers, SetEnvNudgesTheMenuOnAndroidOnly) {
    // Rows that expect zeros start from other values, so a platform that resets nothing would
    // fail; the Linux row starts from the same values to show they survive.
    const struct {
        const char* platform;
        bp::Adjustments before, after;
    } cases[] = {
        {"Android", {0, 0, 0}, {-18, 18, 0}},
        {"iOS", {-18, 18, 5}, {0, 0, 0}},
        {"Windows", {-18, 18, 5}, {0, 0, 0}},
        {"macOS", {-18, 18, 5}, {0, 0, 0}},
        {"Linux", {-18, 18, 5}, {-18, 18, 5}},  // any other platform: left as it is
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.platform);
        gc().getAdj() = c.before;
        // The platform is passed in by name, which lets every branch run on whatever machine the
        // tests are on.
        gc().setEnvFor(c.platform);
        EXPECT_FLOAT_EQ(gc().getAdj().menu_x, c.after.menu_x);
        EXPECT_FLOAT_EQ(gc().getAdj().dot_x, c.after.dot_x);
        EXPECT_FLOAT_EQ(gc().getAdj().menu_y, c.after.menu_y);
    }
}

}  // namespace
