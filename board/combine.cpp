// Combinations: two specials swapped together, or a vacuum candy swapped
// with any candy. Each fires its own clear and then a detection pass on the
// marks it set; `swapping` stays true until that pass ends.
#include <algorithm>

#include "app/game.hpp"
#include "app/keysound.hpp"
#include "board/codes.hpp"
#include "board/level.hpp"

namespace bp {

namespace {
constexpr double kCombinePassMs = 500;  // from the last effect to the combination's pass
}  // namespace

bool Level::combineit(int a, int b) {
    Cell& ca = cell(a);
    Cell& cb = cell(b);
    const Special sa = ca.special, sb = cb.special;
    auto pair = [&](Special x, Special y) { return (sa == x && sb == y) || (sa == y && sb == x); };
    auto lineWrapOrVacuum = [](Special s) { return s == Special::Line || s == Special::Wrap || s == Special::Vacuum; };
    auto blocked = [](const Cell& c) { return !c.eng.empty() || !c.ismystery.empty() || !c.iskeyhole.empty(); };
    const Grid g = grid();
    const auto clearAll = [this] { std::fill(marks.begin(), marks.end(), Mark::None); };

    if (sa == Special::Line && sb == Special::Line) {
        // Two line candies: the row and the column through B.
        clearAll();
        for (Cell* c : {&ca, &cb}) {
            c->special = Special::None;
            c->candy->special = Special::None;
            c->candy->wasspecial = WentOff::Line;
        }
        clearcolumn(b);
        clearrow(b);
        matchit(true);
    } else if (pair(Special::Line, Special::Wrap) || (sa == Special::Star && lineWrapOrVacuum(sb)) ||
               (sb == Special::Star && lineWrapOrVacuum(sa))) {
        // A line and a wrap candy, or the star candy with a line, wrap or
        // vacuum candy: three rows through A and three columns through B.
        clearAll();
        if (sa == Special::Star || sb == Special::Star) closestar();
        for (Cell* c : {&ca, &cb}) {
            c->candy->special = Special::None;
            c->candy->ctypeid.clear();
            c->candy->wasspecial = WentOff::LineAndWrap;
        }
        clearcolumn(b);
        clearrow(a);
        if (ca.has_down) clearrow(a - 1);
        if (ca.has_up) clearrow(a + 1);
        if (cb.has_right) clearcolumn(b + g.rows);
        if (cb.has_left) clearcolumn(b - g.rows);
        matchit(true);
    } else if (sa == Special::Wrap && sb == Special::Wrap) {
        // Two wrap candies: everything within three cells of A implodes.
        clearAll();
        const int ac = g.column(a), ak = g.row(a);
        for (int c = std::max(1, ac - 3); c <= std::min(g.columns, ac + 3); ++c)
            for (int k = std::max(1, ak - 3); k <= std::min(g.rows, ak + 3); ++k) {
                const int j = g.index(c, k);
                if (!canblast(j)) continue;
                marks[static_cast<size_t>(j)] = Mark::Gone;
                Cell& cj = cell(j);
                if (!cj.islock.empty() || !cj.candy) continue;
                cj.ctypeid.clear();
                boardTween(cj.candy->group, 500, {.xScale = 2, .yScale = 2});
                cj.candy->outtype = "implode";
            }
        ca.candy->special = Special::None;
        cb.candy->special = Special::None;
        ca.candy->wasspecial = WentOff::TwoWraps;
        boardTimer(kCombinePassMs, [this] { matchit(true); });
    } else if (sa == Special::Vacuum && sb == Special::Vacuum) {
        clearAll();
        vacuumpair(a, b);
    } else if (pair(Special::Vacuum, Special::Line)) {
        clearAll();
        vacuumspecial(sa == Special::Vacuum ? a : b, sa == Special::Vacuum ? b : a, Special::Line);
    } else if (pair(Special::Vacuum, Special::Wrap)) {
        clearAll();
        vacuumspecial(sa == Special::Vacuum ? a : b, sa == Special::Vacuum ? b : a, Special::Wrap);
    } else if ((sa == Special::Vacuum || sb == Special::Vacuum) && !blocked(ca) && !blocked(cb)) {
        clearAll();
        vacuumkind(sa == Special::Vacuum ? a : b, sa == Special::Vacuum ? b : a);
    } else {
        return false;
    }
    status.cascaders += 1;
    return true;
}

void Level::vacuumpair(int a, int b) {
    // Two vacuum candies: every candy flies into A and the whole board clears.
    auto& ks = game.keysound;
    auto& rnd = game.engine.random;
    ks.vacuum();
    Cell& ca = cell(a);
    ca.special = Special::None;
    const CandyPtr va = ca.candy;
    va->group->toFront();
    starburst(va, "star", 70);
    status.cascading = true;
    const int n = grid().count();
    for (int i = 1; i <= n; ++i) {
        const Cell& c = cell(i);
        if (i == a || c.isBlackhole || !c.eng.empty() || !c.islock.empty() || !c.iskeyhole.empty() || !c.candy) continue;
        const ObjectPtr o = c.candy->group;
        o->toFront();
        boardTween(o, 100 + rnd.random(1, 500), {.x = ca.x, .y = ca.y, .rotation = o->rotation + 360, .xScale = 0.8f, .yScale = 0.8f});
    }
    va->group->toFront();
    const ObjectPtr vg = va->group;
    const CandyPtr vb = cell(b).candy;
    boardTween(vg, 400, {.rotation = vg->rotation + 360, .xScale = 2.5f, .yScale = 2.5f}, [this, va, vb, vg] {
        boardTween(vg, 300, {.rotation = 720, .xScale = 1, .yScale = 1}, [this, va, vb] {
            const int count = grid().count();
            for (int i = 1; i <= count; ++i) {
                Cell& c = cell(i);
                if (c.isBlackhole || !c.eng.empty() || !c.iskeyhole.empty() || !c.candy) continue;
                marks[static_cast<size_t>(i)] = Mark::Gone;
                if (!c.islock.empty()) continue;
                // The star candy goes with the rest, its objective met.
                if (c.special == Special::Star || c.candy->special == Special::Star) closestar();
                // A bee keeps its kind: its neighbours' removals decide
                // whether it loses a layer and stays, or goes.
                if (c.isworm == 0) {
                    c.ctypeid.clear();
                    c.candy->ctypeid.clear();
                }
                c.special = Special::None;
                c.candy->special = Special::None;
                c.candy->outtype = "simple";
            }
            va->wasspecial = vb->wasspecial = WentOff::TwoVacuums;
            boardTimer(kCombinePassMs, [this] { matchit(true); });
        });
    });
}

void Level::vacuumspecial(int v, int other, Special special) {
    // A vacuum candy with a line (or wrap) candy: every candy of the other's
    // kind turns into that special, and they all go off together.
    auto& ks = game.keysound;
    ks.vacuum();
    Cell& cv = cell(v);
    const std::string kind = cell(other).ctypeid;
    const std::string direction = cell(other).candy->direction;
    const CandyPtr vc = cv.candy;
    vc->group->toFront();
    starburst(vc, "star", 70);
    status.cascading = true;
    const int n = grid().count();
    auto eligible = [kind](const Cell& c) {
        return c.ctypeid == kind && !c.isBlackhole && c.eng.empty() && c.iskeyhole.empty() &&
               c.special != Special::Star;
    };
    for (int i = 1; i <= n; ++i) {
        Cell& c = cell(i);
        if (!eligible(c) || !c.islock.empty() || !c.ismystery.empty() || !c.candy) continue;
        const CandyPtr old = c.candy;
        CandyPtr fresh = newcandy(i, c.x, c.y, {.special = special});
        fresh->ctypeid = kind;
        fresh->special = special;
        fresh->direction = direction;
        fresh->addrotation = special == Special::Line && direction == "horizontal" ? 90 : 0;
        fresh->group->rotation = fresh->addrotation;
        fresh->index = i;
        fresh->origx = c.x;
        fresh->origy = c.y;
        if (!old->iskey.empty() && old->key) {
            // The key goes with the candy that replaces its carrier.
            fresh->iskey = code::on;
            fresh->key = old->key;
            fresh->group->insert(old->key);
        }
        destroycandy(old);
        c.candy = fresh;
        c.special = special;
        c.iskey = fresh->iskey;
        boardTween(fresh->group, 500, {.xScale = 1.3f, .yScale = 1.3f});
        linkflash(*vc->group, *fresh->group, "point");
    }
    const ObjectPtr vg = vc->group;
    boardTween(vg, 300, {.rotation = vg->rotation + 360, .xScale = 2.5f, .yScale = 2.5f}, [=, this] {
        boardTween(vg, 300, {.rotation = 720, .xScale = 1, .yScale = 1}, [=, this] {
            const int count = grid().count();
            std::vector<int> targets;
            for (int i = 1; i <= count; ++i)
                if (eligible(cell(i))) targets.push_back(i);
            for (int i : targets) {
                Cell& c = cell(i);
                marks[static_cast<size_t>(i)] = Mark::Gone;
                if (!c.islock.empty() || !c.ismystery.empty() || !c.candy) continue;
                Candy& candy = *c.candy;
                if (!candy.iskey.empty()) {
                    takekey(candy);
                    showkey();
                }
                if (special == Special::Line) {
                    candy.special = Special::None;
                    candy.wasspecial = WentOff::Line;
                    c.ctypeid.clear();
                    candy.group->scale(1.5f);
                    candy.group->toBack();
                    if (direction == "vertical") clearcolumn(i);
                    else clearrow(i);
                } else {
                    // Each goes off as a wrap candy in the pass that follows.
                    candy.special = c.special = Special::Wrap;
                }
            }
            spendvacuum(v, *vc);
        });
    });
}

void Level::spendvacuum(int v, Candy& vacuum) {
    // The vacuum candy goes too, and the combination's pass follows.
    Cell& vcell = cell(v);
    vcell.special = Special::None;
    vcell.ctypeid.clear();
    vacuum.special = Special::None;
    vacuum.wasspecial = WentOff::Vacuum;
    marks[static_cast<size_t>(v)] = Mark::Gone;
    boardTimer(kCombinePassMs, [this] { matchit(true); });
}

void Level::vacuumkind(int v, int other) {
    // A vacuum candy with a plain candy: every plain candy of that kind
    // flies into it, and every candy of the kind goes.
    auto& ks = game.keysound;
    auto& rnd = game.engine.random;
    ks.vacuum();
    Cell& cv = cell(v);
    const std::string kind = cell(other).ctypeid;
    const CandyPtr vc = cv.candy;
    vc->group->toFront();
    starburst(vc, "star", 70);
    status.cascading = true;
    const int n = grid().count();
    for (int i = 1; i <= n; ++i) {
        Cell& c = cell(i);
        if (c.special != Special::None || c.ctypeid != kind || c.isBlackhole || !c.eng.empty() || !c.islock.empty() ||
            !c.ismystery.empty() || !c.iskeyhole.empty() || !c.candy)
            continue;
        const ObjectPtr o = c.candy->group;
        o->toFront();
        pulpdown(i);
        boardTween(o, 100 + rnd.random(1, 500), {.x = cv.x, .y = cv.y, .rotation = o->rotation + 360, .xScale = 0.8f, .yScale = 0.8f});
        linkflash(*vc->group, *o, "point");
    }
    vc->group->toFront();
    const ObjectPtr vg = vc->group;
    boardTween(vg, 300, {.rotation = vg->rotation + 360, .xScale = 2.5f, .yScale = 2.5f}, [=, this] {
        boardTween(vg, 300, {.rotation = 720, .xScale = 1, .yScale = 1}, [=, this] {
            const int count = grid().count();
            for (int i = 1; i <= count; ++i) {
                Cell& c = cell(i);
                if (c.ctypeid != kind || c.isBlackhole || !c.eng.empty() || !c.iskeyhole.empty()) continue;
                marks[static_cast<size_t>(i)] = Mark::Gone;
                if (c.islock.empty() && c.ismystery.empty()) c.ctypeid.clear();
            }
            spendvacuum(v, *vc);
        });
    });
}

}  // namespace bp
