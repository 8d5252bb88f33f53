// Tearing a level down: everything it started is cancelled, its layers are
// removed and made anew, and its state goes back to the initial values.
#include "app/game.hpp"
#include "board/level.hpp"

namespace bp {

Level::Level(Game& g) : game(g) { makeLayers(); }

Level::~Level() {
    if (keyListener_) game.engine.input.removeKeyListener(keyListener_);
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
    const HudBoxes& b = flow.boxes;
    return {layers.frame, layers.candy, layers.pulp, layers.container, b.score, b.level, b.time, b.moves, b.icecream,
            b.target, b.pulp, b.net, b.settings, layers.endpopup, b.bee, b.star, layers.banner, layers.hud,
            layers.intro};
}

void Level::free() {
    auto& e = game.engine;
    if (keyListener_) e.input.removeKeyListener(keyListener_);
    keyListener_ = 0;
    e.timeline.cancel(cascadeWatcher_);
    cascadeWatcher_ = {};
    // The score ticker, the level clock, the hint delay and the pulse.
    stoptimers();

    lists.effectTimers.cancelAll(e.timeline);
    lists.boardTransitions.cancelAll(e.timeline);
    lists.boardTimers.cancelAll(e.timeline);
    lists.popupTransitions.cancelAll(e.timeline);
    lists.bannerTransitions.cancelAll(e.timeline);
    game.gameconfig.getAppConfig().numchannels = 0;

    for (auto& c : cells) {
        if (!c.candy) continue;
        e.timeline.cancel(c.candy->lightuptimer);
        removeListener(*c.candy->group);
        c.candy->group->removeSelf();
        c.candy.reset();
    }
    if (status.keyholeobj) status.keyholeobj->group->removeSelf();
    cells.clear();

    auto& cfg = game.gameconfig;
    for (const auto& g : {layers.flash, layers.frame, layers.candy, layers.pulp, layers.intro, layers.hud,
                          layers.container, layers.endpopup, layers.banner})
        cfg.groupClean(g);
    layers = LevelLayers{};

    layout.bottom.clear();
    layout.mysteryitems = {"1", "L", "w", "LOCK", "CRATE", "PIE", "DROPITEM", "WORM"};
    status = LevelStatus{};
    flow = FlowState{};
    makeLayers();
    lists = LevelLists{};
    marks.clear();
}

}  // namespace bp
