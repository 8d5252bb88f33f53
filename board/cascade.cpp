// Chains: the per-frame watch that starts a refill once every removal ended,
// the refill itself, and the step count that starts the next pass.
//
// The watch runs only while a move is being resolved: a swap installs it, so
// does a pass and the encore, and it takes itself off once the board is at
// rest, so a still board wakes the frame loop only for its next timer. At
// rest its frame does nothing (nothing cascades, no match is pending), and
// only a swap, a pass or the encore ends that; each installs it first.
//
// Step accounting: a pass counts one step per cell it resolves (two for a
// special made in place or a net freed) and one per ice cream collected.
// An emptied cell's step ends when a new candy lands somewhere in its column
// (every emptied cell makes exactly one new candy in its column); the other
// steps end with their own animations. When the ends meet the count, the
// next pass runs.
#include <algorithm>
#include <memory>

#include "app/game.hpp"
#include "app/keysound.hpp"
#include "board/codes.hpp"
#include "board/level.hpp"

namespace bp {

void Level::cascadewatch() {
    auto& tl = game.engine.timeline;
    if (tl.isActive(cascadeWatcher_)) return;
    cascadeWatcher_ = tl.onFrame([this](double) { cascadewatchframe(); });
}

bool Level::atrest() const {
    return !status.cascading && !status.gotmatch && !status.swapping && status.status != Status::Encore;
}

void Level::cascadewatchframe() {
    if (status.cascading && status.cascadedone >= status.cascadecount) status.cascading = false;
    if (status.gotmatch && status.cancascade) {
        status.cascading = true;
        // Each removal clears its cell's mark when it ends.
        if (std::none_of(marks.begin(), marks.end(), [](Mark m) { return m == Mark::Gone; })) docascade();
    }
    if (atrest()) {
        game.engine.timeline.cancel(cascadeWatcher_);
        cascadeWatcher_ = {};
    }
}

void Level::docascade() {
    status.cascading = true;
    const Grid g = grid();
    auto& rnd = game.engine.random;
    // One `drop` per refill, however many new candies land.
    auto dropPlayed = std::make_shared<bool>(false);
    for (int i = 1; i <= g.count(); ++i) {
        Cell& c = cell(i);
        if (!c.ctypeid.empty() || c.isBlackhole || !c.eng.empty()) continue;
        const int top = g.index(g.column(i), g.rows);
        int j = 0;
        for (int k = i + 1; k <= top && !j; ++k)
            if (!cell(k).ctypeid.empty() && !cell(k).isBlackhole) j = k;
        if (j) {
            // What stands above falls, past any holes, with a small bounce.
            Cell& from = cell(j);
            CandyPtr candy = from.candy;
            c.takeFields(*candy);
            c.candy = candy;
            from.candy.reset();
            from.special = Special::None;
            from.ctypeid = from.eng = from.istwirl = from.isicing = "";
            from.islock = from.ismystery = from.iskey = from.iskeyhole = "";
            from.isworm = 0;
            from.isimmune = false;
            candy->origy = c.y;
            candy->index = i;
            const ObjectPtr o = candy->group;
            const float low = c.y + 10 + static_cast<float>(rnd.random(1, 10));
            boardTween(o, kFallMs + rnd.random(1, 100), {.y = low}, [this, o, y = c.y] {
                boardTween(o, 100, {.y = y});
            });
            continue;
        }
        // Nothing above: a new candy drops in from high above the board.
        CandyPtr candy = newcandy(i, c.x, c.y, {.dropHeight = kDropHeight, .allowRuns = true});
        c.candy = candy;
        c.takeFields(*candy);
        c.special = Special::None;
        candy->origx = c.x;
        candy->origy = c.y;
        candy->index = i;
        const ObjectPtr o = candy->group;
        const float low = c.y + 10 + static_cast<float>(rnd.random(1, 5));
        boardTween(o, kFallMs + rnd.random(1, 100), {.y = low}, [this, o, y = c.y, dropPlayed] {
            boardTween(o, 100, {.y = y}, [this, dropPlayed] {
                if (!*dropPlayed) {
                    *dropPlayed = true;
                    game.keysound.drop();
                }
                stepdone();
            });
        });
    }
}

void Level::stepdone() {
    status.cascadedone += 1;
    if (status.cascadecount > 0 && status.cascadedone >= status.cascadecount) {
        std::fill(marks.begin(), marks.end(), Mark::None);
        status.cascadecount = 0;
        status.cascadedone = 0;
        matchit(false);
    }
}

}  // namespace bp
