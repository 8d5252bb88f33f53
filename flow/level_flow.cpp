// The level's flow as the board's hooks: what it does at the board's turns
// of set-up and teardown, and the heads-up boxes a count change refreshes.
#include "flow/level_flow.hpp"

#include "app/game.hpp"
#include "app/gameconfig.hpp"
#include "board/level.hpp"

namespace bp {

LevelFlow::LevelFlow(Game& g) : game(g), level(g.level) {
    level.sethooks(this);
    makehudgroups();
}

LevelFlow::~LevelFlow() {
    // The keyboard play is gone already (it is built after the flow and
    // stops its own listener); the flow's own listeners go here.
    auto& in = game.engine.input;
    if (keyListener_) in.removeKeyListener(keyListener_);
    if (suspendListener_) in.removeSuspendListener(suspendListener_);
    level.sethooks(nullptr);
}

void LevelFlow::boardlaid() {
    showintro();
    if (level.status.jellynumber > 0) refreshPulpBox();
}

void LevelFlow::teardownstarts() {
    dropkeys();
    auto& tl = game.engine.timeline;
    tl.cancel(state.ticker);
    state.ticker = {};
    stophint();
    // The heads-up boxes, before the layer that holds them goes.
    const HudBoxes& b = state.boxes;
    for (const auto& g : {b.level, b.score, b.time, b.moves, b.icecream, b.target, b.pulp, b.net, b.bee, b.star,
                          b.settings})
        game.gameconfig.groupClean(g);
}

void LevelFlow::torndown() {
    stoptimers();
    state = FlowState{};
    makehudgroups();
}

void LevelFlow::countchanged(Count what) {
    switch (what) {
        case Count::Moves: refreshMovesBox(); break;
        case Count::Pulp: refreshPulpBox(); break;
        case Count::IceCreams: refreshIceCreamBox(); break;
        case Count::Star: refreshStarBox(); break;
    }
}

std::vector<eng::GroupPtr> LevelFlow::getlevelgroups() const {
    const HudBoxes& b = state.boxes;
    const LevelLayers& l = level.layers;
    return {l.frame, l.candy, l.pulp, l.container, b.score, b.level, b.time, b.moves, b.icecream, b.target, b.pulp,
            b.net, b.settings, l.endpopup, b.bee, b.star, l.banner, l.hud, l.intro};
}

bool LevelFlow::scoreIdle() const {
    const LevelStatus& s = level.status;
    return s.score == s.scorebuffer || s.status == Status::Gameover;
}

}  // namespace bp
