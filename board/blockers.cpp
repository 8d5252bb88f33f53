// Crates, icings, nets and bees: how each is laid over a cell, and what a
// removal next to a crate, icing or bee does to it.
#include "app/game.hpp"
#include "app/keysound.hpp"
#include "board/bees.hpp"
#include "board/codes.hpp"
#include "board/level.hpp"

namespace bp {

namespace {

// A new candy that stands in for the cell's own: upright, untouchable, at rest
// in its cell.
void settle(Level& l, int i, const CandyPtr& candy) {
    Cell& c = l.cell(i);
    candy->group->rotation = 0;
    candy->index = i;
    candy->origx = c.x;
    candy->origy = c.y;
    l.removeListener(*candy->group);
    c.candy = candy;
}

void takeoff(Level& l, int i, bool destroy) {
    Cell& c = l.cell(i);
    if (destroy && c.candy) l.destroycandy(c.candy);
    if (destroy) c.candy.reset();
}

}  // namespace

void Level::makecrate(int i, bool destroy) {
    takeoff(*this, i, destroy);
    Cell& c = cell(i);
    c.istwirl = code::on;
    c.ctypeid = code::blocker;
    CandyPtr crate = newcandy(i, c.x, c.y, {.crate = true});
    crate->ctypeid = code::blocker;
    crate->istwirl = code::on;
    settle(*this, i, crate);
    status.jellynumber += 4;  // a crate stands for four layers of pulp
}

void Level::makeicing(int i, bool destroy) {
    takeoff(*this, i, destroy);
    Cell& c = cell(i);
    c.isicing = code::on;
    c.ctypeid = code::blocker;
    CandyPtr icing = newcandy(i, c.x, c.y, {.icing = true});
    icing->ctypeid = code::blocker;
    icing->isicing = code::on;
    settle(*this, i, icing);
}

void Level::makebee(int i, bool destroy, int layers) {
    takeoff(*this, i, destroy);
    Cell& c = cell(i);
    c.isworm = layers;
    c.ctypeid = code::blocker;
    CandyPtr bee = newcandy(i, c.x, c.y, {.bee = layers});
    bee->ctypeid = code::blocker;
    bee->isworm = layers;
    settle(*this, i, bee);
}

void Level::makenet(int i) {
    Cell& c = cell(i);
    if (!c.candy) return;
    Candy& candy = *c.candy;
    c.islock = candy.islock = code::on;
    auto net = game.engine.display.newImage(candy.group.get(), "net.png", layout.width, layout.height);
    // The candy leans a little; its net stands upright.
    net->rotation = -candy.group->rotation;
    candy.net = net;
    removeListener(*candy.group);
    status.netcount += 1;
}

void Level::hitblocker(int i) {
    Cell& c = cell(i);
    const CandyPtr candy = c.candy;
    auto& ks = game.keysound;
    Mark& mark = marks[static_cast<size_t>(i)];
    if (!candy) {
        mark = Mark::None;
        return;
    }
    if (!c.istwirl.empty()) {
        // Broken at the first hit; its removal's pulpdown leaves three layers.
        ks.biteapple();
        PulpTile& tile = layers.pulpTiles[static_cast<size_t>(i)];
        if (tile.group) {
            tile.set = 4;
            pulplook(tile);
        }
        candy->outtype = "twirl";
        return;
    }
    if (c.isworm > 1) {
        // A bee with layers to spare stays, and loses one layer a pass.
        mark = Mark::None;
        if (c.isimmune) return;
        ks.winding();
        c.isimmune = candy->isimmune = true;
        // The layer goes now, so the count holds whatever happens to the
        // animation; the new look follows it (bees.cpp).
        c.isworm = candy->isworm = c.isworm - 1;
        c.ctypeid = candy->ctypeid = code::blocker;
        beehit(*this, candy);
        return;
    }
    if (!c.isimmune && !c.isicing.empty()) {
        ks.biteapple();
        candy->outtype = "twirl";
        status.scorebuffer += 100;  // for every hit
        return;
    }
    if (!c.isimmune && c.isworm == 1) {
        c.isworm = candy->isworm = 0;
        beefly(i);
        return;  // it keeps its mark: the cell is emptied in this pass
    }
    mark = Mark::None;  // a bee that already lost its layer in this pass
}

}  // namespace bp
