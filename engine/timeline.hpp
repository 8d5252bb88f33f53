#pragma once
// Timers, transitions and per-frame listeners on one clock.
//
// The clock is in milliseconds since the engine started. In the game it is
// real time; in tests and scripted runs it is virtual and moves in frames of
// 1000/60 ms. Every frame the engine calls update(now), which runs, in order:
//   1. timers that are due, in the order they were started;
//   2. transitions, in the order they were started (completions run after the
//      object reached its end values, each once, after leaving the list);
//   3. per-frame listeners, in the order they were added.
// A repeating timer fires at most once per frame, however short its period.
// Starting, cancelling and removing objects from inside any callback is safe:
// what is started during an update first runs in the next frame.
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/display.hpp"
#include "engine/handle.hpp"

namespace eng {

struct TimerEvent {
    Handle handle;
    int count = 0;  // how many times this timer has fired, this firing included
};

// The properties a transition moves; unset ones are left alone.
struct Tween {
    std::optional<float> x{}, y{}, rotation{}, xScale{}, yScale{}, alpha{};
};

class Timeline {
public:
    double now() const { return now_; }

    // Calls fn after delayMs; iterations 1 = once, 0 = forever, n = n times.
    Handle timer(double delayMs, std::function<void(const TimerEvent&)> fn, int iterations = 1);
    // Pausing keeps the time that was left; resuming counts it down again.
    void pause(Handle h);
    void resume(Handle h);
    bool isPaused(Handle h) const;
    // The time left before the next firing (of a paused timer: when it was paused).
    double remaining(Handle h) const;
    // For a repeating timer whose firings do nothing while `quiet` holds (a
    // counter that has caught up, say): the frame loop does not wake for it
    // then. It still fires as before whenever a frame runs, so the game does
    // exactly what it did; only the idle wake-ups go. `quiet` is asked from
    // nextWake(): it must be cheap and change nothing.
    void setQuiet(Handle h, std::function<bool()> quiet);

    // Moves the object's properties linearly to the given values over timeMs
    // (after delayMs). The start values are read when the motion starts.
    // onComplete runs once at the end; never if cancelled, or if the object
    // was removed meanwhile (the transition then ends silently).
    Handle to(const ObjectPtr& object, double timeMs, const Tween& target,
              std::function<void()> onComplete = nullptr, double delayMs = 0);

    Handle onFrame(std::function<void(double now)> fn);

    void cancel(Handle h);
    bool isActive(Handle h) const;
    // Cancels every transition of one object.
    void cancelTransitionsOf(const DisplayObject* object);

    // The engine sets the frame's time first (input and notices of the frame
    // see it too), then calls update().
    void setNow(double now) { now_ = now; }
    void update();

    // The earliest clock time at which update() has something to do: now for
    // a running transition or any per-frame listener, else the start of the
    // first delayed transition or the first due timer (paused ones never,
    // quiet ones not while they are quiet); infinity when nothing is scheduled. The frame loop sleeps until then.
    double nextWake() const;

    size_t timerCount() const { return timers_.size(); }
    size_t transitionCount() const { return transitions_.size(); }

private:
    struct TimerEntry {
        uint64_t id;
        double due;
        double period;
        int iterations;
        int count = 0;
        bool paused = false;
        double left = 0;  // while paused
        bool dead = false;
        std::function<void(const TimerEvent&)> fn;
        std::function<bool()> quiet;
    };
    struct TransitionEntry {
        uint64_t id;
        std::weak_ptr<DisplayObject> object;
        const DisplayObject* raw;
        double start;     // when the motion starts (after the delay)
        double duration;
        Tween target;
        Tween from;
        bool started = false;
        bool dead = false;
        std::function<void()> onComplete;
    };
    struct FrameEntry {
        uint64_t id;
        bool dead = false;
        std::function<void(double)> fn;
    };
    TimerEntry* findTimer(uint64_t id);
    const TimerEntry* findTimer(uint64_t id) const;
    void sweep();

    double now_ = 0;
    uint64_t next_ = 1;
    // Deques: appending inside a callback keeps references to the others valid.
    // Ids grow, so each list stays sorted by id.
    std::deque<TimerEntry> timers_;
    std::deque<TransitionEntry> transitions_;
    std::deque<FrameEntry> frames_;
    bool updating_ = false;
};

}  // namespace eng
