// Ice creams: laid at setup, brought down by the player, and collected from
// the lowest cell of their column at the end of a pass.
#include "app/game.hpp"
#include "app/keysound.hpp"
#include "board/codes.hpp"
#include "board/level.hpp"

namespace bp {

void Level::makeingredient(int i, bool destroy) {
    Cell& c = cell(i);
    if (destroy && c.candy) destroycandy(c.candy);
    if (destroy) c.candy.reset();
    c.ctypeid = code::icecream;
    c.special = Special::None;
    CandyPtr ice = newcandy(i, c.x, c.y, {.icecream = true});
    ice->index = i;
    ice->origx = c.x;
    ice->origy = c.y;
    ice->eng = c.eng = code::iceflag;
    c.candy = ice;
}

namespace {

// The collected ice cream leaves the board: it flies up over everything, in
// screen units, and is destroyed. Its cell is already waiting for the
// refill, so the flight is an effect of its own, outside the board lists: a
// swipe after the chain has settled must not freeze it on the screen.
void flyaway(Level& l, const CandyPtr& ice) {
    auto& e = l.game.engine;
    auto& rnd = e.random;
    const ObjectPtr g = ice->group;
    const eng::Vec2 at = g->localToContent(0, 0);
    l.removeListener(*g);
    l.layers.flash->insert(g);
    g->x = at.x;
    g->y = at.y;
    const float up = static_cast<float>(100 + (rnd.random(1, 100) - rnd.random(1, 100)));
    const float across = static_cast<float>(rnd.random(1, 50) - rnd.random(1, 50));
    e.timeline.to(g, 500, {.x = g->x + across, .y = g->y - up, .rotation = g->rotation + 360, .xScale = 2, .yScale = 2},
                  [&l, ice] {
                      l.game.engine.timeline.to(ice->group, 300, {.y = 480, .rotation = 0, .xScale = 2.5f, .yScale = 2.5f},
                                                [&l, ice] { l.destroycandy(ice); });
                  });
}

}  // namespace

void Level::collecticecreams() {
    // Left to right, each column's lowest cell that is not a hole: an ice
    // cream comes to rest there above holes at the bottom of its column, and
    // must not be stranded there.
    const Grid g = grid();
    for (int bottom : layout.bottom) {
        if (bottom < 1 || bottom > g.count()) continue;
        const int top = g.index(g.column(bottom), g.rows);
        int i = bottom;
        while (i < top && cell(i).isBlackhole) ++i;
        Cell& c = cell(i);
        if (c.eng.empty() || c.isBlackhole) continue;
        const CandyPtr ice = c.candy;
        status.ingdone += 1;
        hooks_->countchanged(LevelHooks::Count::IceCreams);
        status.scorebuffer += 1000;
        status.cascadecount += 1;  // ended by the candy that lands in its cell
        status.gotmatch = true;
        game.keysound.wrapper();
        c.eng.clear();
        c.ctypeid.clear();
        c.special = Special::None;
        c.candy.reset();
        pulpflash(layers.pulpTiles[static_cast<size_t>(i)]);
        if (!ice || !ice->group) continue;
        ice->eng.clear();
        starburst(ice, "star", 70);
        flyaway(*this, ice);
    }
}

}  // namespace bp
