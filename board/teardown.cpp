// Tearing a level down: everything it started is cancelled, its layers are
// removed and made anew, and its state goes back to the initial values. The
// flow tears its own part down at the first and the last step.
#include "app/game.hpp"
#include "app/gameconfig.hpp"
#include "app/keysound.hpp"
#include "board/level.hpp"

namespace bp {

Level::Level(Game& g) : game(g) { makeLayers(); }

Level::~Level() { game.engine.timeline.cancel(cascadeWatcher_); }

void Level::makeLayers() {
    auto& d = game.engine.display;
    layers.container = d.newGroup();
    layers.frame = d.newGroup(layers.container.get());
    layers.pulp = d.newGroup(layers.container.get());
    layers.candy = d.newGroup(layers.container.get());
    layers.flash = d.newGroup();
    layers.banner = d.newGroup();
    layers.hud = d.newGroup();
    layers.intro = d.newGroup();
    layers.endpopup = d.newGroup();
}

void Level::free() {
    auto& e = game.engine;
    auto& tl = e.timeline;
    // 1. No key or frame handler outlives the level; the flow drops its
    // keys, its score ticker and its hint first.
    hooks_->teardownstarts();
    tl.cancel(cascadeWatcher_);
    cascadeWatcher_ = {};
    // 2, 3. Timers and transitions, before anything they name goes.
    lists.effectTimers.cancelAll(tl);
    lists.boardTransitions.cancelAll(tl);
    lists.boardTimers.cancelAll(tl);
    lists.popupTransitions.cancelAll(tl);
    lists.bannerTransitions.cancelAll(tl);
    // 4. The effect count starts afresh (effects still playing end uncounted).
    game.keysound.resetchannels();

    // 5, 6. The candies: twinkles stopped, handlers off, taken off the board.
    for (const ObjectPtr& c : layers.candy ? layers.candy->children() : std::vector<ObjectPtr>{})
        if (c->hasbutton) removeListener(*c);
    for (auto& c : cells) {
        if (!c.candy) continue;
        tl.cancel(c.candy->lightuptimer);
        removeListener(*c.candy->group);
        c.candy->group->removeSelf();
        c.candy.reset();
    }
    if (status.keyholeobj) {
        tl.cancel(status.keyholeobj->lightuptimer);
        status.keyholeobj->group->removeSelf();
    }
    cells.clear();

    // 7. Every group, in order; groupClean unhooks the buttons inside them.
    // (The heads-up boxes inside `hud` went at the first step.)
    auto& cfg = game.gameconfig;
    for (const auto& g : {layers.flash, layers.frame, layers.candy, layers.pulp, layers.intro, layers.hud,
                          layers.container, layers.endpopup, layers.banner})
        cfg.groupClean(g);
    layers = LevelLayers{};

    // 8, 9. The board layout's lists and the Level status as a new level finds them.
    layout.bottom.clear();
    layout.mysteryitems = {"1", "L", "w", "LOCK", "CRATE", "PIE", "DROPITEM", "WORM"};
    status = LevelStatus{};

    // 10, 11. Empty groups and lists, no timers, and nothing kept of the last
    // board; the flow's state goes back to its initial values and puts its
    // heads-up groups into the new layers.
    makeLayers();
    lists = LevelLists{};
    cells.clear();
    marks.clear();
    swapFirst_.reset();
    swapSecond_.reset();
    touched_.reset();
    keyholeparts = KeyholeParts{};
    hooks_->torndown();
}

}  // namespace bp
