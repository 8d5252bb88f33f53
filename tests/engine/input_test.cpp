/*
 * Drives the input layer with made-up touches and keys and checks who receives them and in which
 * order. A Scene joins a display to an Input whose only root is the display's stage; the tests
 * place objects, give them handlers that log or return a fixed answer, then call touch() and
 * compare the log. The handler's return value steers the path: false lets the event go on to the
 * next candidate, true ends it. The key test needs no display and uses an Input alone.
 */
#include <gtest/gtest.h>

#include "engine/display_factory.hpp"
#include "engine/input.hpp"

using namespace eng;

namespace {
struct Scene {
    Display d;
    Input in;
    Scene() { in.setRoots({d.stage()}); }
    // A handler that logs its name and answers `handled`.
    TouchHandler log(std::vector<std::string>& out, std::string name, bool handled) {
        // out is held by reference, so the vector must still exist when a touch arrives; name and
        // handled are copies. Phases other than Began and Moved are logged as ended.
        return [&out, name, handled](const TouchEvent& e) {
            const char* p = e.phase == TouchEvent::Phase::Began ? "began" : e.phase == TouchEvent::Phase::Moved ? "moved" : "ended";
            out.push_back(name + ":" + p);
            return handled;
        };
    }
};
}  // namespace

TEST(Touch, PropagatesFrontToBackUntilHandled) {
    Scene s;
    std::vector<std::string> got;
    auto back = s.d.newRect(nullptr, 100, 100, 50, 50);
    auto group = s.d.newGroup();
    auto front = s.d.newRect(group.get(), 100, 100, 20, 20);
    back->setTouchHandler(s.log(got, "back", true));
    front->setTouchHandler(s.log(got, "front", false));
    group->setTouchHandler(s.log(got, "group", false));
    EXPECT_TRUE(s.in.touch(TouchEvent::Phase::Began, 0, 100, 100));
    // The child is in front of its group, the group in front of the earlier rectangle.
    EXPECT_EQ(got, (std::vector<std::string>{"front:began", "group:began", "back:began"}));
    got.clear();
    // Outside the small rectangle: the group has no child there either.
    s.in.touch(TouchEvent::Phase::Began, 1, 120, 120);
    // Rectangles are placed by their centre: front covers 90 to 110 and back 75 to 125 on each
    // axis, so 120 lies only in back.
    EXPECT_EQ(got, (std::vector<std::string>{"back:began"}));
}

TEST(Touch, HiddenAndTransparentObjectsTakeNoTouchButAlmostTransparentDo) {
    Scene s;
    std::vector<std::string> got;
    struct Case { bool visible; float alpha; bool hit; } cases[] = {
        {true, 1, true}, {false, 1, false}, {true, 0, false}, {true, 0.01f, true}};
    for (const auto& c : cases) {
        got.clear();
        auto r = s.d.newRect(nullptr, 50, 50, 10, 10);
        r->isVisible = c.visible;
        r->alpha = c.alpha;
        r->setTouchHandler(s.log(got, "r", true));
        s.in.touch(TouchEvent::Phase::Began, 0, 50, 50);
        // Ending the touch closes id 0 before the next case begins it again.
        s.in.touch(TouchEvent::Phase::Ended, 0, 50, 50);
        EXPECT_EQ(!got.empty(), c.hit) << "visible " << c.visible << " alpha " << c.alpha;
        r->removeSelf();
    }
}

TEST(Touch, FocusedObjectGetsTheRestOfTheTouchWhereverItGoes) {
    Scene s;
    std::vector<std::string> got;
    auto a = s.d.newRect(nullptr, 50, 50, 20, 20);
    auto b = s.d.newRect(nullptr, 200, 200, 20, 20);
    a->setTouchHandler([&](const TouchEvent& e) {
        got.push_back(std::string("a") + (e.phase == TouchEvent::Phase::Began ? ":began" : e.phase == TouchEvent::Phase::Moved ? ":moved" : ":ended"));
        // Focus ties this touch id to a, so the later phases reach it at (200, 200), where b lies.
        if (e.phase == TouchEvent::Phase::Began) s.in.setFocus(e.target, e.id);
        // The start position stays that of the Began phase, even after the move.
        EXPECT_FLOAT_EQ(e.xStart, 50);
        return true;
    });
    b->setTouchHandler(s.log(got, "b", true));
    s.in.touch(TouchEvent::Phase::Began, 0, 50, 50);
    s.in.touch(TouchEvent::Phase::Moved, 0, 200, 200);
    s.in.touch(TouchEvent::Phase::Ended, 0, 200, 200);
    EXPECT_EQ(got, (std::vector<std::string>{"a:began", "a:moved", "a:ended"}));
    // The focus ended with the touch: the next one goes by position again.
    got.clear();
    s.in.touch(TouchEvent::Phase::Began, 0, 200, 200);
    EXPECT_EQ(got, (std::vector<std::string>{"b:began"}));
}

TEST(Touch, RotatedAndScaledObjectsAreHitInTheirOwnShape) {
    Scene s;
    auto g = s.d.newGroup();
    g->x = 100;
    g->y = 100;
    g->xScale = 2;
    auto r = s.d.newRect(g.get(), 10, 0, 10, 40);  // at content (120, 100), 20 wide after the scale
    r->rotation = 90;                                // now 40 wide, 10 high before the group's scale
    r->setTouchHandler([](const TouchEvent&) { return true; });
    // The turned rectangle covers x 80 to 160 (40 wide, doubled, around 120) and y 95 to 105.
    // Without the rotation it would cover x 110 to 130 and y 80 to 120, and both answers below
    // would flip.
    EXPECT_TRUE(s.in.touch(TouchEvent::Phase::Began, 0, 155, 100));
    EXPECT_FALSE(s.in.touch(TouchEvent::Phase::Began, 1, 120, 110));
    const Vec2 c = r->localToContent(0, 0);
    EXPECT_NEAR(c.x, 120, 1e-4);
    EXPECT_NEAR(c.y, 100, 1e-4);
}

TEST(Touch, AHandlerThatRemovesTheNextCandidateStopsItFromBeingCalled) {
    Scene s;
    auto under = s.d.newRect(nullptr, 50, 50, 20, 20);
    auto over = s.d.newRect(nullptr, 50, 50, 20, 20);
    bool underCalled = false;
    under->setTouchHandler([&](const TouchEvent&) { underCalled = true; return true; });
    // over was created later, so it is in front and called first. Its false would pass the touch
    // on to under, which has been removed by then.
    over->setTouchHandler([&](const TouchEvent&) { under->removeSelf(); return false; });
    s.in.touch(TouchEvent::Phase::Began, 0, 50, 50);
    EXPECT_FALSE(underCalled);
}

TEST(Keys, GoToListenersInOrderUntilOneHandlesThem) {
    Input in;
    std::vector<int> got;
    // Handles only the Up phase: Down runs both listeners and logs 1 and 2, while Up stops here
    // and logs just 1.
    const int first = in.addKeyListener([&](const KeyEvent& e) { got.push_back(1); return e.phase == KeyEvent::Phase::Up; });
    in.addKeyListener([&](const KeyEvent&) { got.push_back(2); return false; });
    EXPECT_FALSE(in.key("back", KeyEvent::Phase::Down));
    EXPECT_TRUE(in.key("back", KeyEvent::Phase::Up));
    EXPECT_EQ(got, (std::vector<int>{1, 2, 1}));
    in.removeKeyListener(first);
    EXPECT_FALSE(in.key("menu", KeyEvent::Phase::Up));
}
