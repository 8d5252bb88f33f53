// Special candies going off: line clears, wrap explosions, the chain that
// sets off every special caught in the marks, and their flashes.
#include "app/game.hpp"
#include "app/keysound.hpp"
#include "board/codes.hpp"
#include "board/level.hpp"

namespace bp {

// Whether a blast may mark cell i. A cell without a candy can pass, since the vacuum test applies
// just where there is one. A cell whose special is Exploded is refused because it waits for its
// second explosion, where wrapit() marks it itself. Crates, icing and locks are not looked at
// here; blastline() deals with them.
bool Level::canblast(int i) const {
    const Cell& c = cell(i);
    if (c.isBlackhole || !c.eng.empty() || c.isworm > 0 || !c.iskeyhole.empty() || c.special == Special::Exploded)
        return false;
    return !c.candy || c.candy->ctypeid != code::vacuum;
}

void Level::chainit() {
    // Specials marked by a blast go off in the next sweep, so a sweep that
    // sets off nothing ends the chain. Each special goes off once: its
    // special is cleared, or turned into "3", which is never set off here.
    const Grid g = grid();
    for (bool any = true; any;) {
        any = false;
        for (int k = 1; k <= g.rows; ++k)
            for (int c = 1; c <= g.columns; ++c) {
                const int i = g.index(c, k);
                Cell& cl = cell(i);
                // A special that a blast marks further on in the scan goes off in this same sweep;
                // one the scan has already passed needs another sweep, which `any` asks for.
                if (marks[static_cast<size_t>(i)] != Mark::Gone || !cl.candy) continue;
                Candy& candy = *cl.candy;
                if (candy.special == Special::Line) {
                    status.cascaders += 1;
                    // Cleared before the blast, because this cell stays marked: with the special
                    // still set, each later sweep would set it off again and the loop would not
                    // end.
                    candy.special = Special::None;
                    candy.wasspecial = WentOff::Line;
                    if (candy.direction == "horizontal") clearrow(i);
                    else clearcolumn(i);
                    any = true;
                } else if (candy.special == Special::Wrap) {
                    status.cascaders += 1;
                    wrapit(i);
                    any = true;
                } else if (candy.special == Special::Star) {
                    status.cascaders += 1;
                    candy.special = Special::None;
                    candy.wasspecial = WentOff::Star;
                    // Both lines run over this cell as well and may clear its type. wrapit(),
                    // coming after them, withdraws the mark and restores the type, so the candy
                    // stays for a second explosion.
                    clearrow(i);
                    clearcolumn(i);
                    wrapit(i);
                    closestar();
                    any = true;
                }
            }
    }
}

// Marks the candies that still have a special and tells whether there were any. Outside the vacuum
// case the special stays set on the candy, since that is what chainit() looks for. Cells are
// numbered from 1, so marks needs count() + 1 entries.
bool Level::markspecialsleft() {
    bool any = false;
    for (int i = 1; i <= grid().count(); ++i) {
        Cell& c = cell(i);
        if (!c.candy || c.candy->special == Special::None) continue;
        any = true;
        marks[static_cast<size_t>(i)] = Mark::Gone;
        // Taken before wrapit(), which overwrites the candy's special.
        c.candy->wasspecial = wentOff(c.candy->special);
        if (c.ctypeid == code::vacuum) wrapit(i);
        c.ctypeid.clear();
    }
    return any;
}

// The order of `line` decides which blocker breaks, and the blast carries on behind it. With
// candy, crate, candy, icing, candy, the icing alone is passed over and the other four are marked.
// A cell that canblast() refuses neither stops the blast nor counts as the blocker met.
void Level::blastline(const std::vector<int>& line, const std::string& outtype) {
    bool met = false;  // only the first crate or icing along the line breaks
    for (int j : line) {
        if (!canblast(j)) continue;
        Cell& c = cell(j);
        const bool blocker = !c.istwirl.empty() || !c.isicing.empty();
        if (!blocker || !met) {
            marks[static_cast<size_t>(j)] = Mark::Gone;
            // A locked cell is marked too, but it keeps its type and its candy gets no outtype.
            if (c.islock.empty()) {
                c.ctypeid.clear();
                if (c.candy) c.candy->outtype = outtype;
            }
        }
        met = met || blocker;
    }
}

void Level::clearrow(int i) {
    const Grid g = grid();
    const int p = g.row(i);
    std::vector<int> line;  // from the left
    for (int col = 1; col <= g.columns; ++col) line.push_back(g.index(col, p));
    blastline(line, code::rowout);
    // Drawn between the pulp tiles at both ends, not between candies, so the flash spans the row
    // whatever was blasted. The left end goes first, as linkflash() expects.
    linkflash(*layers.pulpTiles[static_cast<size_t>(g.index(1, p))].tile(),
              *layers.pulpTiles[static_cast<size_t>(g.index(g.columns, p))].tile(), "lineh");
}

void Level::clearcolumn(int i) {
    const Grid g = grid();
    // Cells are numbered upwards within a column: with 9 rows, a column whose top is 18 has its
    // bottom at 18 - 8 = 10.
    const int top = g.index(g.column(i), g.rows), bottom = top - (g.rows - 1);
    std::vector<int> line;  // from the top
    for (int j = top; j >= bottom; --j) line.push_back(j);
    blastline(line, code::columnout);
    linkflash(*layers.pulpTiles[static_cast<size_t>(top)].tile(), *layers.pulpTiles[static_cast<size_t>(bottom)].tile(),
              "linev");
}

// The cell's special tells which of the two explosions this is, so it is set and cleared together
// with the candy's. Both explosions mark the neighbours.
void Level::wrapit(int i) {
    Cell& c = cell(i);
    const CandyPtr candy = c.candy;
    if (!candy) return;
    if (c.special == Special::Exploded) {
        // The second explosion: the candy goes with its neighbours.
        candy->special = Special::None;
        candy->wasspecial = WentOff::Wrap;
        c.special = Special::None;
        marks[static_cast<size_t>(i)] = Mark::Gone;
    } else {
        // The first: the candy stays, swollen, and goes off again next pass.
        pulpdown(i);
        game.keysound.wrapper();
        candy->special = c.special = Special::Exploded;
        // Withdraws the mark that may have led here; otherwise the candy would go at its first
        // explosion.
        marks[static_cast<size_t>(i)] = Mark::None;
        c.ctypeid = candy->ctypeid;
        starburst(candy, "star", 40);
        boardTween(candy->group, 200, {.rotation = 180, .xScale = 1.5f, .yScale = 1.5f});
    }
    const int rows = layout.rows;
    struct Side {
        bool exists;
        int offset;
        const char* outtype;
    };
    // Columns are `rows` apart and up is +1: with 9 rows, cell 14 has 5 on its left, 23 on its
    // right and 24 at "ne". The has_ flags must be tested first, because at the top of a column,
    // say 18, adding 1 gives 19, the bottom of the next column.
    const Side sides[8] = {
        {c.has_left, -rows, "popw"},
        {c.has_left && c.has_up, -rows + 1, "nw"},
        {c.has_left && c.has_down, -rows - 1, "sw"},
        {c.has_right, rows, "pope"},
        {c.has_right && c.has_up, rows + 1, "ne"},
        {c.has_right && c.has_down, rows - 1, "se"},
        {c.has_up, 1, "popn"},
        {c.has_down, -1, "pops"},
    };
    for (const Side& s : sides) {
        if (!s.exists) continue;
        const int j = i + s.offset;
        if (!canblast(j)) continue;
        // Unlike in blastline(), crates and icing do not limit each other here, and the
        // neighbour's cell keeps its type.
        marks[static_cast<size_t>(j)] = Mark::Gone;
        if (cell(j).candy) cell(j).candy->outtype = s.outtype;
    }
    // The count goes on past wrapmax, but no more rings are drawn.
    if (++status.wrapcount <= status.wrapmax) linkflash(*candy->group, *candy->group, "wrapone");
}

void Level::linkflash(const eng::DisplayObject& from, const eng::DisplayObject& to, const std::string& kind) {
    if (kind != "lineh" && kind != "linev" && kind != "wrapone") return;  // "wrap" and "point" draw nothing
    auto& d = game.engine.display;
    auto& tl = game.engine.timeline;
    const eng::Vec2 a = from.localToContent(0, 0), b = to.localToContent(0, 0);
    // Lines reach half a cell beyond both points, so `from` must be the left or upper end; the
    // other way round the line would be shortened instead.
    const float half = layout.cheight / 2;
    eng::GroupPtr group = d.newGroup(layers.flash.get());
    ObjectPtr shape;
    double ms = 500;
    eng::Tween fade{.alpha = 0.01f};
    if (kind == "wrapone") {
        auto ring = d.newCircle(group.get(), a.x, a.y, layout.cheight);
        ring->setFillColor(1, 1, 0, 0);
        ring->setStrokeColor(1, 1, 0);
        ring->strokeWidth = 3;
        shape = ring;
        ms = 250;
        fade.xScale = fade.yScale = 2.5f;
    } else {
        auto line = kind == "lineh" ? d.newLine(group.get(), a.x - half, a.y, b.x + half, b.y)
                                    : d.newLine(group.get(), a.x, a.y - half, b.x, b.y + half);
        line->setStrokeColor(1, 1, 0);
        line->strokeWidth = layout.height;
        shape = line;
    }
    std::weak_ptr<eng::Group> weak = group;
    // This tween is not in the board's lists, so neither a new swipe nor free() cancels it there.
    // The weak pointer lets it finish after the flash layer has been removed.
    tl.to(shape, ms, fade, [weak] {
        if (auto g = weak.lock()) g->removeSelf();
    });
}

void Level::starburst(const CandyPtr& candy, const std::string& kind, float size) {
    (void)kind;  // always "star"
    if (!candy || !candy->group || candy->group->removed()) return;
    auto& e = game.engine;
    const eng::Vec2 at = candy->group->localToContent(0, 0);
    auto star = e.display.newImage(layers.flash.get(), "colored_stars.png", size, size);
    star->x = at.x;
    star->y = at.y;
    star->alpha = 0.01f;
    std::weak_ptr<eng::DisplayObject> weak = star;
    // The star grows for 300 ms and then fades for 301 to 800 ms. Its random numbers come from the
    // engine's generator, so adding or dropping a draw changes what follows from the same seed.
    e.timeline.to(star, 300,
                  {.rotation = static_cast<float>(e.random.random(1, 360)), .xScale = 1.5f, .yScale = 1.5f, .alpha = 1},
                  [this, weak] {
                      auto s = weak.lock();
                      if (!s) return;
                      auto& en = game.engine;
                      en.timeline.to(s, 300 + en.random.random(1, 500),
                                     {.rotation = static_cast<float>(en.random.random(1, 360)), .xScale = 1, .yScale = 1,
                                      .alpha = 0.01f},
                                     [weak] {
                                         if (auto s2 = weak.lock()) s2->removeSelf();
                                     });
                  });
}

}  // namespace bp
