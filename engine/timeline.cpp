/*
 * Keeps timers, transitions and frame listeners in three deques and runs them from update()
 * against now_. One rising counter numbers the entries of all three, and a Handle pairs that
 * number with the kind of list to search. Cancelling only marks an entry dead; sweep() erases it,
 * at once outside update() and at its end otherwise, so the loops there never lose their place.
 * nextWake() reads the same entries to tell how long the caller may sleep.
 */
#include "engine/timeline.hpp"

#include <algorithm>
#include <limits>

namespace eng {

void TrackedList::cancelAll(Timeline& timeline) {
    // Cancelling may run nothing, but copy first: a list is owned by a screen
    // that may be rebuilt by what follows.
    std::vector<Handle> items;
    // After the swap items_ is empty, so calling cancelAll again cancels nothing twice.
    items.swap(items_);
    for (const auto& h : items) timeline.cancel(h);
}

namespace {
// The binary search needs the list sorted by id. Ids have gaps, since the lists share a counter
// and sweep() erases: with 3, 7 and 9, a search for 8 lands on 9 and must be rejected. A dead
// entry counts as not found, so something cancelled during update() looks gone at once.
template <class Deque>
auto findById(Deque& d, uint64_t id) -> decltype(&d.front()) {
    auto it = std::lower_bound(d.begin(), d.end(), id, [](const auto& e, uint64_t v) { return e.id < v; });
    if (it == d.end() || it->id != id || it->dead) return nullptr;
    return &*it;
}
}  // namespace

Timeline::TimerEntry* Timeline::findTimer(uint64_t id) { return findById(timers_, id); }
const Timeline::TimerEntry* Timeline::findTimer(uint64_t id) const { return findById(timers_, id); }

Handle Timeline::timer(double delayMs, std::function<void(const TimerEvent&)> fn, int iterations) {
    TimerEntry e;
    e.id = next_++;
    e.period = std::max(0.0, delayMs);
    e.due = now_ + e.period;
    // A negative count becomes 0 and so repeats forever.
    e.iterations = std::max(0, iterations);
    e.fn = std::move(fn);
    timers_.push_back(std::move(e));
    return {Handle::Kind::Timer, timers_.back().id};
}

void Timeline::pause(Handle h) {
    if (h.kind != Handle::Kind::Timer) return;
    if (auto* t = findTimer(h.id); t && !t->paused) {
        t->paused = true;
        // A timer due at 500 and paused at 300 keeps 200; resumed at 1000, it is due at 1200. An
        // overdue one keeps 0 and is due as soon as it is resumed.
        t->left = std::max(0.0, t->due - now_);
    }
}

void Timeline::resume(Handle h) {
    if (h.kind != Handle::Kind::Timer) return;
    if (auto* t = findTimer(h.id); t && t->paused) {
        t->paused = false;
        t->due = now_ + t->left;
    }
}

void Timeline::setQuiet(Handle h, std::function<bool()> quiet) {
    if (h.kind != Handle::Kind::Timer) return;
    if (auto* t = findTimer(h.id)) t->quiet = std::move(quiet);
}

bool Timeline::isPaused(Handle h) const {
    if (h.kind != Handle::Kind::Timer) return false;
    const auto* t = findTimer(h.id);
    return t && t->paused;
}

double Timeline::remaining(Handle h) const {
    if (h.kind != Handle::Kind::Timer) return 0;
    const auto* t = findTimer(h.id);
    if (!t) return 0;
    return t->paused ? t->left : std::max(0.0, t->due - now_);
}

Handle Timeline::to(const ObjectPtr& object, double timeMs, const Tween& target,
                    std::function<void()> onComplete, double delayMs) {
    if (!object) return {};
    TransitionEntry e;
    e.id = next_++;
    e.object = object;
    // Kept only for cancelTransitionsOf to compare addresses. The object itself is reached through
    // the weak pointer, which does not keep it alive.
    e.raw = object.get();
    e.start = now_ + std::max(0.0, delayMs);
    e.duration = std::max(0.0, timeMs);
    e.target = target;
    e.onComplete = std::move(onComplete);
    transitions_.push_back(std::move(e));
    return {Handle::Kind::Transition, transitions_.back().id};
}

Handle Timeline::onFrame(std::function<void(double)> fn) {
    frames_.push_back({next_++, false, std::move(fn)});
    return {Handle::Kind::FrameListener, frames_.back().id};
}

void Timeline::cancel(Handle h) {
    switch (h.kind) {
        case Handle::Kind::Timer:
            if (auto* t = findById(timers_, h.id)) t->dead = true;
            break;
        case Handle::Kind::Transition:
            if (auto* t = findById(transitions_, h.id)) t->dead = true;
            break;
        case Handle::Kind::FrameListener:
            if (auto* f = findById(frames_, h.id)) f->dead = true;
            break;
        case Handle::Kind::None:
            break;
    }
    // During update() the entry must stay in place, because a loop there may hold a reference to
    // it or count on its index.
    if (!updating_) sweep();
}

bool Timeline::isActive(Handle h) const {
    switch (h.kind) {
        case Handle::Kind::Timer: return findById(timers_, h.id) != nullptr;
        case Handle::Kind::Transition: return findById(transitions_, h.id) != nullptr;
        case Handle::Kind::FrameListener: return findById(frames_, h.id) != nullptr;
        case Handle::Kind::None: return false;
    }
    return false;
}

void Timeline::cancelTransitionsOf(const DisplayObject* object) {
    for (auto& t : transitions_)
        if (t.raw == object) t.dead = true;
    if (!updating_) sweep();
}

namespace {
// The target decides which properties move. Reading the matching start value is valid because
// update() fills in all six before the first call. From 100 to 200 with k = 0.25 gives 125.
void apply(DisplayObject& o, const Tween& from, const Tween& to, float k) {
    auto mix = [k](float a, float b) { return a + (b - a) * k; };
    if (to.x) o.x = mix(*from.x, *to.x);
    if (to.y) o.y = mix(*from.y, *to.y);
    if (to.rotation) o.rotation = mix(*from.rotation, *to.rotation);
    if (to.xScale) o.xScale = mix(*from.xScale, *to.xScale);
    if (to.yScale) o.yScale = mix(*from.yScale, *to.yScale);
    if (to.alpha) o.alpha = mix(*from.alpha, *to.alpha);
}
}  // namespace

void Timeline::update() {
    updating_ = true;
    // Entries appended by callbacks wait for the next frame.
    for (size_t i = 0, n = timers_.size(); i < n; ++i) {
        // Entries are reached by index because an append to a deque invalidates its iterators,
        // though not references to its elements.
        TimerEntry& t = timers_[i];
        if (t.dead || t.paused || now_ < t.due) continue;
        ++t.count;
        // Marked before the callback, so a timer on its last firing is already inactive inside it.
        // Otherwise the next due time counts from the last one, which prevents drift: period 100,
        // due 1000, run at 1010 gives 1100. After a long stall it is raised to the present: run at
        // 1350 gives 1350, not three missed firings.
        if (t.iterations > 0 && t.count >= t.iterations) t.dead = true;
        else t.due = std::max(t.due + t.period, now_);
        // Deque references survive appends, so t is still valid after the call.
        TimerEvent ev{{Handle::Kind::Timer, t.id}, t.count};
        if (t.fn) t.fn(ev);
    }
    for (size_t i = 0, n = transitions_.size(); i < n; ++i) {
        TransitionEntry& t = transitions_[i];
        if (t.dead) continue;
        // The lock keeps the object alive through this step, even if the completion callback drops
        // the last other owner.
        auto obj = t.object.lock();
        if (!obj || obj->removed()) {
            t.dead = true;
            continue;
        }
        // Checked after the removal test, so a transition still in its delay also ends when its
        // object is removed.
        if (now_ < t.start) continue;
        if (!t.started) {
            t.started = true;
            t.from = {obj->x, obj->y, obj->rotation, obj->xScale, obj->yScale, obj->alpha};
        }
        // With start 1000 and duration 400, time 1100 gives 0.25. A zero duration jumps straight
        // to the end and avoids the division.
        const double k = t.duration <= 0 ? 1.0 : std::min(1.0, (now_ - t.start) / t.duration);
        apply(*obj, t.from, t.target, static_cast<float>(k));
        if (k >= 1.0) {
            t.dead = true;
            // The entry is already dead here, so the callback sees the transition as inactive and
            // can start another on the same object.
            auto done = std::move(t.onComplete);
            if (done) done();
        }
    }
    for (size_t i = 0, n = frames_.size(); i < n; ++i) {
        FrameEntry& f = frames_[i];
        if (f.dead) continue;
        f.fn(now_);
    }
    updating_ = false;
    sweep();
}

// The result can lie in the past when a timer is overdue, as its due time is returned unclamped.
double Timeline::nextWake() const {
    double wake = std::numeric_limits<double>::infinity();
    for (const auto& f : frames_)
        if (!f.dead) return now_;
    for (const auto& t : transitions_) {
        if (t.dead) continue;
        if (t.started || t.start <= now_) return now_;
        wake = std::min(wake, t.start);
    }
    for (const auto& t : timers_)
        if (!t.dead && !t.paused && !(t.quiet && t.quiet())) wake = std::min(wake, t.due);
    return wake;
}

// remove_if keeps the survivors in order, which preserves the sorting by id that findById relies
// on.
void Timeline::sweep() {
    auto dead = [](const auto& e) { return e.dead; };
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), dead), timers_.end());
    transitions_.erase(std::remove_if(transitions_.begin(), transitions_.end(), dead), transitions_.end());
    frames_.erase(std::remove_if(frames_.begin(), frames_.end(), dead), frames_.end());
}

}  // namespace eng
