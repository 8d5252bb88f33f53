/*
 * Drives a timeline by hand, one frame at a time, and checks when its callbacks run and what state
 * they leave. Each test builds its own clock, starts transitions or timers on it, and moves time
 * on with advance, which sets the time before each update so that callbacks see the frame they run
 * in. Nothing fires between frames, so expected times are either frame multiples or carry a
 * tolerance in frames.
 */
#include <gtest/gtest.h>

#include "engine/engine.hpp"
#include "engine/timeline.hpp"

using namespace eng;

namespace {
// Frames of 1000/60 ms, as the engine runs them.
struct Clock {
    Timeline tl;
    // The time is this count times the frame length, not a running sum, so rounding errors don't
    // pile up.
    long frame = 0;
    // Runs the whole frames that fit in ms, counted from the last frame's time. A remainder is
    // dropped, not carried over: advance(10) runs no frame at all.
    void advance(double ms) {
        const double target = tl.now() + ms;
        // The small slack keeps a frame that lands on the target, such as the 15th at 250 ms, from
        // being lost to rounding.
        while ((frame + 1) * kFrameMs <= target + 1e-9) {
            tl.setNow(++frame * kFrameMs);
            tl.update();
        }
    }
};
std::shared_ptr<Shape> box() { return std::make_shared<Shape>(ObjectKind::Rect, 10, 10, 0); }
}  // namespace

TEST(Transition, MovesLinearlyAndCompletesOnceAtTheEnd) {
    Clock c;
    auto o = box();
    int done = 0;
    c.tl.to(o, 500, {.x = 100, .alpha = 0}, [&] { ++done; });
    c.advance(250);
    // 250 ms is 15 frames (250.0 ms): exactly half way.
    EXPECT_NEAR(o->x, 50, 0.01);
    EXPECT_NEAR(o->alpha, 0.5, 0.001);
    EXPECT_EQ(done, 0);
    c.advance(250);
    EXPECT_FLOAT_EQ(o->x, 100);
    EXPECT_EQ(done, 1);
    c.advance(500);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(c.tl.transitionCount(), 0u);
}

TEST(Transition, CancelledMidFlightStaysWhereItStopped) {
    Clock c;
    auto o = box();
    bool done = false;
    Handle h = c.tl.to(o, 1000, {.y = 300}, [&] { done = true; });
    c.advance(400);
    const float stopped = o->y;
    EXPECT_GT(stopped, 100);
    c.tl.cancel(h);
    c.tl.cancel(h);  // a stale handle does nothing
    c.advance(1000);
    EXPECT_EQ(o->y, stopped);
    EXPECT_FALSE(done);
}

TEST(Transition, ChainedStepsEndAtTheSumOfTheirDurations) {
    Clock c;
    auto o = box();
    o->y = 100;
    std::vector<double> ends;
    c.tl.to(o, 300, {.y = 130}, [&] {
        ends.push_back(c.tl.now());
        c.tl.to(o, 100, {.y = 70}, [&] {
            ends.push_back(c.tl.now());
            c.tl.to(o, 150, {.y = 100}, [&] { ends.push_back(c.tl.now()); });
        });
    });
    c.advance(600);
    ASSERT_EQ(ends.size(), 3u);
    EXPECT_NEAR(ends[0], 300, kFrameMs);
    // Each step starts in the callback of the one before, on a frame, so each may end up to a
    // frame late: three steps, three frames.
    EXPECT_NEAR(ends[2], 550, 3 * kFrameMs);
    EXPECT_FLOAT_EQ(o->y, 100);
}

TEST(Transition, OfARemovedObjectEndsSilently) {
    Clock c;
    auto g = std::make_shared<Group>();
    auto o = box();
    g->insert(o);
    bool done = false;
    c.tl.to(o, 200, {.x = 50}, [&] { done = true; });
    c.advance(50);
    o->removeSelf();
    o.reset();  // the last reference goes too
    c.advance(400);
    EXPECT_FALSE(done);
    // Silence alone would not show that the entry is gone, so the count is checked as well.
    EXPECT_EQ(c.tl.transitionCount(), 0u);
}

TEST(Timer, PauseKeepsTheTimeThatWasLeft) {
    Clock c;
    int fired = 0;
    Handle h = c.tl.timer(1000, [&](const TimerEvent&) { ++fired; });
    c.advance(400);
    c.tl.pause(h);
    const double left = c.tl.remaining(h);
    EXPECT_NEAR(left, 600, kFrameMs);
    c.advance(5000);
    EXPECT_EQ(fired, 0);
    EXPECT_NEAR(c.tl.remaining(h), left, 1e-9);
    c.tl.resume(h);
    c.advance(left - 2 * kFrameMs);
    EXPECT_EQ(fired, 0);
    c.advance(3 * kFrameMs);
    EXPECT_EQ(fired, 1);
}

TEST(Timer, RepeatingFiresAtMostOncePerFrameAndCountsItsFirings) {
    Clock c;
    std::vector<int> counts;
    // A period of 1 ms falls due many times within a frame, yet ten frames give ten firings. The
    // final 0 means repeat without end.
    c.tl.timer(1, [&](const TimerEvent& e) { counts.push_back(e.count); }, 0);
    c.advance(10 * kFrameMs);
    ASSERT_EQ(counts.size(), 10u);
    EXPECT_EQ(counts.back(), 10);

    int n = 0;
    c.tl.timer(1000, [&](const TimerEvent&) { ++n; }, 3);
    c.advance(10000);
    EXPECT_EQ(n, 3);
}

TEST(Timer, AQuietTimerWakesNothingButStillFiresInEveryFrame) {
    Clock c;
    int gap = 0, firings = 0;
    Handle h = c.tl.timer(20, [&](const TimerEvent&) {
        ++firings;
        if (gap > 0) --gap;
    }, 0);
    c.tl.setQuiet(h, [&] { return gap == 0; });
    c.tl.timer(1000, [](const TimerEvent&) {}, 0);
    EXPECT_DOUBLE_EQ(c.tl.nextWake(), 1000) << "caught up: only the other timer is waited for";
    c.advance(200);
    // Twelve frames fit in 200 ms. Ten firings need due times at multiples of 20 ms; counted from
    // the frame that fired, every second frame would fire, six in all.
    EXPECT_EQ(firings, 10) << "frames that run still fire it, as before";
    gap = 3;
    EXPECT_DOUBLE_EQ(c.tl.nextWake(), c.tl.now() + c.tl.remaining(h)) << "with work to do it is waited for again";
    c.advance(100);
    EXPECT_EQ(gap, 0);
    EXPECT_DOUBLE_EQ(c.tl.nextWake(), 1000);
    c.tl.pause(h);
    gap = 1;
    EXPECT_DOUBLE_EQ(c.tl.nextWake(), 1000) << "paused, it wakes nothing either way";
}

TEST(Timeline, CallbacksMayCancelAndStartOthersSafely) {
    Clock c;
    auto o = box();
    int a = 0, b = 0, late = 0;
    // Declared ahead of the callback that captures it by reference, and set before the first
    // update, so the callback reads the real handle.
    Handle second;
    // The first timer cancels the second, which is due in the same frame.
    c.tl.timer(100, [&](const TimerEvent&) {
        ++a;
        c.tl.cancel(second);
        // Started during an update: runs from the next frame on.
        c.tl.timer(0, [&](const TimerEvent&) { ++late; });
    });
    second = c.tl.timer(100, [&](const TimerEvent&) { ++b; });
    // A timer that cancels itself.
    Handle self;
    int selfCount = 0;
    self = c.tl.timer(10, [&](const TimerEvent&) { ++selfCount; c.tl.cancel(self); }, 0);
    // A completion that removes the object of another transition.
    auto other = box();
    auto g = std::make_shared<Group>();
    g->insert(other);
    // The test still holds a reference to other, so here removal from the group alone must end its
    // transition, 450 ms before it was due.
    c.tl.to(o, 50, {.x = 1}, [&] { other->removeSelf(); });
    bool otherDone = false;
    c.tl.to(other, 500, {.x = 1}, [&] { otherDone = true; });
    c.advance(1000);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(late, 1);
    EXPECT_EQ(selfCount, 1);
    EXPECT_FALSE(otherDone);
}

TEST(TrackedList, CancelsEverythingItHolds) {
    Clock c;
    auto o = box();
    TrackedList list;
    int fired = 0;
    list.add(c.tl.to(o, 300, {.x = 10}, [&] { ++fired; }));
    list.add(c.tl.timer(100, [&](const TimerEvent&) { ++fired; }));
    // Both are still pending at 50 ms, due at 100 and 300, so a later firing could only come from
    // a failed cancel.
    c.advance(50);
    list.cancelAll(c.tl);
    EXPECT_TRUE(list.empty());
    c.advance(1000);
    EXPECT_EQ(fired, 0);
}
