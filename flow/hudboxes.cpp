// Counters of the heads-up display that the board and the end-of-move check
// refresh during play. Each rewrites its box's value text.
#include "app/game.hpp"
#include "board/level.hpp"
#include "flow/level_flow.hpp"

namespace bp {

namespace {
std::string of(const eng::Catalog& words, int done, size_t total) {
    return eng::fill(words.tr("%1$d of %2$d"), {std::to_string(done), std::to_string(total)});
}
}  // namespace

void LevelFlow::setboxvalue(const eng::GroupPtr& box, const std::string& value) {
    // A box the level does not show is an empty group.
    if (!box || box->numChildren() < 2 || box->child(1)->kind() != eng::ObjectKind::Text) return;
    static_cast<eng::Text&>(*box->child(1)).text = value;
}

void LevelFlow::refreshPulpBox() {
    setboxvalue(state.boxes.pulp, of(game.engine.catalog, level.status.jellycount, static_cast<size_t>(level.status.jellynumber)));
}

void LevelFlow::refreshBeeBox() {
    setboxvalue(state.boxes.bee, of(game.engine.catalog, level.status.wormcount, static_cast<size_t>(level.status.wormnumber)));
}

void LevelFlow::refreshNetBox() {
    setboxvalue(state.boxes.net, of(game.engine.catalog, level.status.netcount, static_cast<size_t>(level.current.netnumber)));
}

void LevelFlow::refreshIceCreamBox() { setboxvalue(state.boxes.icecream, of(game.engine.catalog, level.status.ingdone, level.current.ing.size())); }

void LevelFlow::refreshMovesBox() { setboxvalue(state.boxes.moves, std::to_string(level.current.movesleft)); }

// Called once the star candy has gone off.
void LevelFlow::refreshStarBox() { setboxvalue(state.boxes.star, of(game.engine.catalog, 1, 1)); }

}  // namespace bp
