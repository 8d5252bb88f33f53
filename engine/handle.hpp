#pragma once
// Handles name a timer, a transition or a per-frame listener. They are plain
// ids: cancelling one that already ended, or was cancelled, does nothing.
#include <cstdint>
#include <vector>

namespace eng {

struct Handle {
    enum class Kind : uint8_t { None, Timer, Transition, FrameListener };
    Kind kind = Kind::None;
    uint64_t id = 0;
    explicit operator bool() const { return kind != Kind::None; }
    bool operator==(const Handle&) const = default;
};

class Timeline;

// A screen's list of what it started, cancelled together in list order when
// the screen is torn down.
class TrackedList {
public:
    void add(Handle h) {
        if (h) items_.push_back(h);
    }
    // Cancels every entry, first to last, and empties the list.
    void cancelAll(Timeline& timeline);
    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }

private:
    std::vector<Handle> items_;
};

}  // namespace eng
