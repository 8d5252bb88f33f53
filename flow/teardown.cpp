// Tearing a level down: everything it started is cancelled, its layers are
// removed and made anew, and its state goes back to the initial values.
#include "app/game.hpp"
#include "app/gameconfig.hpp"
#include "app/keysound.hpp"
#include "board/level.hpp"
#include "flow/flow_state.hpp"

namespace bp {

Level::Level(Game& g) : game(g) { makeLayers(); }

Level::~Level() {
    // The keyboard play is gone already (it is built after the level and
    // stops its own listener); the level's own listeners go here.
    auto& in = game.engine.input;
    if (keyListener_) in.removeKeyListener(keyListener_);
    if (suspendListener_) in.removeSuspendListener(suspendListener_);
    game.engine.timeline.cancel(cascadeWatcher_);
}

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
    makehudgroups();
}

std::vector<eng::GroupPtr> Level::getlevelgroups() const {
    const HudBoxes& b = game.flow.boxes;
    return {layers.frame, layers.candy, layers.pulp, layers.container, b.score, b.level, b.time, b.moves, b.icecream,
            b.target, b.pulp, b.net, b.settings, layers.endpopup, b.bee, b.star, layers.banner, layers.hud,
            layers.intro};
}

void Level::free() {
    auto& e = game.engine;
    auto& tl = e.timeline;
    // 1. No key or frame handler outlives the level.
    dropkeys();
    tl.cancel(cascadeWatcher_);
    cascadeWatcher_ = {};
    // 2, 3. Timers and transitions, before anything they name goes.
    lists.effectTimers.cancelAll(tl);
    tl.cancel(game.flow.ticker);
    game.flow.ticker = {};
    lists.boardTransitions.cancelAll(tl);
    stophint();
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
    auto& cfg = game.gameconfig;
    const HudBoxes& b = game.flow.boxes;
    for (const auto& g : {layers.flash, layers.frame, layers.candy, layers.pulp, layers.intro, b.level, b.score, b.time,
                          b.moves, b.icecream, b.target, b.pulp, b.net, b.bee, b.star, b.settings, layers.hud,
                          layers.container, layers.endpopup, layers.banner})
        cfg.groupClean(g);
    layers = LevelLayers{};

    // 8, 9. The board layout's lists and the Level status as a new level finds them.
    layout.bottom.clear();
    layout.mysteryitems = {"1", "L", "w", "LOCK", "CRATE", "PIE", "DROPITEM", "WORM"};
    status = LevelStatus{};

    // 10, 11. Empty groups and lists, no timers, and nothing kept of the last board.
    stoptimers();
    game.flow = FlowState{};
    makeLayers();
    lists = LevelLists{};
    cells.clear();
    marks.clear();
    swapFirst_.reset();
    swapSecond_.reset();
    touched_.reset();
    keyholeparts = KeyholeParts{};
}

}  // namespace bp
