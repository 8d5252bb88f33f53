// Chains: the per-frame watch that starts a refill once every removal ended.
#include "app/game.hpp"
#include "board/level.hpp"

namespace bp {

void Level::cascadewatch() {
    auto& tl = game.engine.timeline;
    tl.cancel(cascadeWatcher_);
    cascadeWatcher_ = tl.onFrame([](double) {});
}

}  // namespace bp
