/*
 * Runs a callback at once or from a repeating timer that polls until the fetch is over.
 */
#include "engine/when_here.hpp"

#include <memory>

namespace eng {

namespace {
constexpr double kLookMs = 50;  // how often a wait looks whether the files have come
}  // namespace

Handle whenHere(Timeline& timeline, const Files& files, const std::vector<std::string>& names,
                std::function<void()> then) {
    std::function<bool()> coming = files.fetch(names);
    if (!coming || !coming()) {
        then();
        return {};
    }
    // The callback cancels its own timer, whose handle exists only after timer() returns, so both
    // share this slot.
    auto self = std::make_shared<Handle>();
    *self = timeline.timer(
        kLookMs,
        [&timeline, self, coming, then](const TimerEvent&) {
            if (coming()) return;
            timeline.cancel(*self);
            then();
        },
        0);
    return *self;
}

}  // namespace eng
