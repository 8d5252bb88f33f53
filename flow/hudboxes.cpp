// Counters of the heads-up display that the board and the end-of-move check
// refresh during play. Each rewrites its box's value text.
#include "app/game.hpp"
#include "board/level.hpp"
#include "flow/flow_state.hpp"

namespace bp {

namespace {
std::string of(const eng::Catalog& words, int done, size_t total) {
    return eng::fill(words.tr("%1$d of %2$d"), {std::to_string(done), std::to_string(total)});
}
}  // namespace

void Level::setboxvalue(const eng::GroupPtr& box, const std::string& value) {
    // A box the level does not show is an empty group.
    if (!box || box->numChildren() < 2 || box->child(1)->kind() != eng::ObjectKind::Text) return;
    static_cast<eng::Text&>(*box->child(1)).text = value;
}

void Level::refreshPulpBox() {
    setboxvalue(game.flow.boxes.pulp, of(game.engine.catalog, status.jellycount, static_cast<size_t>(status.jellynumber)));
}

void Level::refreshBeeBox() {
    setboxvalue(game.flow.boxes.bee, of(game.engine.catalog, status.wormcount, static_cast<size_t>(status.wormnumber)));
}

void Level::refreshNetBox() {
    setboxvalue(game.flow.boxes.net, of(game.engine.catalog, status.netcount, static_cast<size_t>(current.netnumber)));
}

void Level::refreshIceCreamBox() { setboxvalue(game.flow.boxes.icecream, of(game.engine.catalog, status.ingdone, current.ing.size())); }

void Level::refreshMovesBox() { setboxvalue(game.flow.boxes.moves, std::to_string(current.movesleft)); }

// Called once the star candy has gone off.
void Level::refreshStarBox() { setboxvalue(game.flow.boxes.star, of(game.engine.catalog, 1, 1)); }

}  // namespace bp
