// How a marked candy leaves the board: its removal animation, its sounds
// and the end of its step.
#include "app/game.hpp"
#include "app/gameconfig.hpp"
#include "app/keysound.hpp"
#include "board/codes.hpp"
#include "board/level.hpp"

namespace bp {

namespace {
bool endsAtOnce(const std::string& outtype) {
    for (const char* t : {"popn", "pops", "popw", "pope", "nw", "ne", "sw", "se", "e", "w", "n", "s"})
        if (outtype == t) return true;
    return false;
}
}  // namespace

void Level::destroycandy(const CandyPtr& candy) {
    if (!candy) return;
    game.engine.timeline.cancel(candy->lightuptimer);
    candy->lightuptimer = {};
    if (candy->group) {
        removeListener(*candy->group);
        game.gameconfig.groupClean(candy->group);
    }
}

void Level::takekey(Candy& candy) {
    candy.iskey.clear();
    if (candy.key) candy.key->removeSelf();
    candy.key.reset();
    const int i = candy.index;
    if (i >= 1 && i <= grid().count() && cell(i).candy.get() == &candy) cell(i).iskey.clear();
}

void Level::popcandy(const CandyPtr& candy, Mark mark) {
    const int i = candy->index;
    auto& rnd = game.engine.random;
    auto& ks = game.keysound;
    if (mark != Mark::Gone) {
        // A special or a blocker takes the cell's place at once.
        if (!candy->iskey.empty()) {
            takekey(*candy);
            showkey();
        }
        destroycandy(candy);
        pulpdown(i);
        return;
    }

    if (static_cast<size_t>(i) < removing_.size()) removing_[static_cast<size_t>(i)] = 1;
    if (++status.matchsound <= status.matchsoundmax) ks.match();
    cell(i).special = Special::None;
    const ObjectPtr g = candy->group;
    // The animations hold the candy: it must finish even after a new candy
    // took its cell (a mystery candy opening into a special, say).
    const CandyPtr held = candy;

    // The last part of every removal: the cell's mark goes, then its step (a
    // net) or the candy itself (anything else). The mark is cleared first, as
    // a step may start the next pass, which sets marks of its own.
    auto finish = [this, c = held, i] {
        if (static_cast<size_t>(i) < marks.size()) marks[static_cast<size_t>(i)] = Mark::None;
        if (c->outtype == "lock") {
            attachTouch(c);
            if (c->net) c->net->removeSelf();
            c->net.reset();
            c->outtype.clear();
            status.scorebuffer += 150;
            status.cascadedone += 1;
            stepdone();
            return;
        }
        if (!c->iskey.empty()) {
            takekey(*c);
            showkey();
        }
        destroycandy(c);
    };

    if (candy->outtype == "lock") {
        // Only the net goes; the candy stays in its cell.
        g->toFront();
        ObjectPtr net = candy->net;
        if (!net) {
            boardTween(g, 200, {.xScale = 2, .yScale = 2}, [this, c = held, finish] {
                boardTween(c->group, 400, {.xScale = 1, .yScale = 1}, finish);
            });
        } else {
            boardTween(g, 200, {.xScale = 2, .yScale = 2});
            const float turn = static_cast<float>(rnd.random(1, 50) - rnd.random(1, 50));
            boardTween(net, 250, {.rotation = net->rotation + turn, .xScale = 2, .yScale = 2},
                       [this, c = held, finish] {
                           if (!c->net) return finish();
                           c->net->setFillColor(1, 0, 0);
                           boardTween(c->group, 400, {.xScale = 1, .yScale = 1});
                           boardTween(c->net, 400, {.y = 420, .rotation = c->net->rotation + 360, .alpha = 0.5f}, finish);
                       });
        }
    } else if (candy->wasspecial != WentOff::None) {
        // A special that was set off: it swells over the board, then bursts.
        g->toFront();
        ks.match();
        ks.straightflush();
        status.scorebuffer += 1000;
        const WentOff w = candy->wasspecial;
        float scale = 1.5f;
        double ms = 200;
        if (w == WentOff::Wrap) scale = 3;
        else if (w == WentOff::TwoWraps) scale = 5, ms = 300;
        else if (w == WentOff::TwoVacuums) scale = 7, ms = 300;
        else if (w == WentOff::Vacuum) scale = 4, ms = 300;
        if (w == WentOff::Wrap || w == WentOff::TwoWraps || w == WentOff::TwoVacuums || w == WentOff::Vacuum)
            ks.wrapper();
        boardTween(g, ms, {.xScale = scale, .yScale = scale}, [this, c = held, finish] {
            auto& r = game.engine.random;
            boardTween(c->group, 200 + r.random(1, 100),
                       {.rotation = c->group->rotation + 360, .xScale = 3, .yScale = 3, .alpha = 0.5f}, finish);
        });
    } else if (candy->outtype == "twirl") {
        // A crate or icing is flung up and away.
        g->toFront();
        const float dx = static_cast<float>(rnd.random(1, 30) - rnd.random(1, 30));
        const float up = static_cast<float>(30 - rnd.random(1, 20));
        const float turn = static_cast<float>(rnd.random(1, 50) - rnd.random(1, 50));
        boardTween(g, 200, {.x = g->x + dx, .y = g->y - up, .rotation = g->rotation + turn, .xScale = 2, .yScale = 2},
                   [this, c = held, finish] {
                       boardTween(c->group, 400, {.y = 420, .rotation = c->group->rotation + 360, .alpha = 0.5f}, finish);
                   });
    } else {
        g->toBack();
        boardTween(g, 200, {.xScale = 0.7f, .yScale = 0.7f}, [this, c = held, finish] {
            auto& r = game.engine.random;
            const ObjectPtr o = c->group;
            if (endsAtOnce(c->outtype)) return finish();
            if (c->outtype == "implode") {
                game.keysound.match();
                boardTween(o, r.random(1, 100),
                           {.y = o->y + 300, .rotation = o->rotation + 360, .xScale = 0.01f, .yScale = 0.01f}, finish);
                return;
            }
            boardTween(o, 100 + r.random(1, 100), {.xScale = 1.2f, .yScale = 1.2f}, [this, c, finish] {
                c->group->toFront();
                boardTween(c->group, 100, {.xScale = 0.01f, .yScale = 0.01f, .alpha = 0.01f}, finish);
            });
        });
    }
    pulpdown(i);
}

}  // namespace bp
