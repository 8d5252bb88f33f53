// Level setup: the mode table, the cells and their first candies, and
// `newcandy`, the one routine that puts a candy on the board.
#include <cmath>

#include "app/game.hpp"
#include "app/gameconfig.hpp"
#include "app/keysound.hpp"
#include "board/codes.hpp"
#include "board/level.hpp"
#include "engine/log.hpp"

namespace bp {

namespace {
// One difficulty: factor is the fraction by which a limit moves, and the signs below choose the
// direction for each kind of limit.
struct ModeRow {
    const char* mode;
    const char* label;
    double factor;
    // +1 raised, -1 lowered, 0 unchanged; a time limit may also be removed.
    int swaps, score;
    bool timeRemoved;
    int time;
};
constexpr ModeRow kModes[] = {
    {"1", eng::N_("Relax"), 0.2, +1, -1, true, 0},  // labels shown through the catalog
    {"2", eng::N_("Easy"), 0.15, +1, -1, true, 0},
    {"3", eng::N_("Medium"), 0, 0, 0, false, 0},
    {"4", eng::N_("Hard"), 0.1, -1, +1, false, -1},
    {"5", eng::N_("Expert"), 0.15, -1, +1, false, -1},
};
// Gives null for an unknown mode, which jumpstart uses as its test that the mode exists.
const ModeRow* modeRow(const std::string& mode) {
    for (const auto& m : kModes)
        if (mode == m.mode) return &m;
    return nullptr;
}
}  // namespace

std::string Level::modeLabel(const std::string& mode) {
    const ModeRow* m = modeRow(mode);
    return m ? m->label : "";
}

// A value of -1 means no limit and passes through unchanged, as does any value under an unknown
// mode. Results are rounded down both ways: 25 swaps become 28 in mode "2" (28.75) and 21 in mode
// "5" (21.25).
int Level::adjustForMode(const std::string& mode, Limit which, int value) {
    const ModeRow* m = modeRow(mode);
    if (!m || value == -1) return value;
    int direction = 0;
    switch (which) {
        case Limit::Swaps: direction = m->swaps; break;
        case Limit::Score: direction = m->score; break;
        case Limit::Time:
            // Modes "1" and "2" drop the clock altogether, so their factor is not applied to time.
            if (m->timeRemoved) return -1;
            direction = m->time;
            break;
    }
    const double v = value;
    if (direction > 0) return static_cast<int>(std::floor(v + m->factor * v));
    if (direction < 0) return static_cast<int>(std::floor(v - m->factor * v));
    return value;
}

// The numbers are fixed for nine columns of eleven rows and do not follow the grid: 1 to 11 and 89
// to 99 are the outer columns, multiples of 11 the top row, and 12, 23 and so on the bottom row.
bool Level::onBorderRing(int cell) {
    if ((cell >= 1 && cell <= 11) || (cell >= 89 && cell <= 99)) return true;
    for (int c : {22, 33, 44, 55, 66, 77, 88, 12, 23, 34, 45, 56, 67, 78})
        if (cell == c) return true;
    return false;
}

// Must run before buildCells, because newcandy draws its kinds from this table. For "a" the
// patterns are "aaa", "aaaa" and "aaaaa"; clearing first keeps a second level from doubling the
// rows.
void Level::buildpatterns() {
    kinds.clear();
    for (const char* k : {"a", "b", "c", "d", "e", "f"}) {
        KindRow row;
        row.kind = k;
        for (int n = 3; n <= 5; ++n) row.patterns.push_back(std::string(static_cast<size_t>(n), k[0]));
        kinds.push_back(std::move(row));
    }
}

// Both the record and the mode are checked before anything is torn down, so a refused request
// returns false and leaves the present level as it was.
bool Level::jumpstart(const std::string& mode, int position) {
    const LevelRecord* record = game.levels.at(position);
    if (!record || !modeRow(mode)) {
        eng::logLine("no level " + std::to_string(position) + " in mode \"" + mode + "\"");
        return false;
    }
    free();
    hooks_->levelstarting();
    if (game.gameconfig.getAppConfig().musicstate == "on") game.keysound.ambienceOn();
    else game.keysound.ambienceOff();

    status.levelmode = mode;
    status.levelmodelabel = modeLabel(mode);
    status.levelid = position;
    status.levelcaption = record->id;
    status.status = Status::Playing;
    status.endwatchscore = false;
    buildpatterns();

    // Starting from a fresh value keeps lists and limits of the previous level from leaking into
    // this one.
    current = CurrentLevel{};
    current.id = record->id;
    current.blackhole = record->blackhole;
    current.jelly = record->jelly;
    current.ing = record->ing;
    current.twirl = record->twirl;
    current.icing = record->icing;
    current.worm = record->worm;
    current.lock = record->lock;
    current.mystery = record->mystery;
    current.keyhole = record->keyhole;
    current.keys = record->keys;
    // Nets and bees are counted from the record here; openmystery adds one to the matching count
    // when a mystery candy turns into either.
    current.netnumber = static_cast<int>(record->lock.size());
    status.wormnumber = static_cast<int>(record->worm.size());

    layout.width = static_cast<float>(record->tilewidth);
    layout.height = static_cast<float>(record->tileheight);
    // Sizes derive from the tile: a 34-unit tile gives a 32-unit candy image and a step of 35 from
    // one cell to the next.
    layout.cwidth = layout.width - 2;
    layout.cheight = layout.height - 2;
    layout.xindent = layout.width + 1;
    layout.yindent = layout.height + 1;

    current.movesleft = adjustForMode(mode, Limit::Swaps, record->movesleft);
    current.expires = adjustForMode(mode, Limit::Time, record->expires);
    current.scorecap = adjustForMode(mode, Limit::Score, record->scorecap);

    // The order matters: holes and objects need the cells to exist, placeobjects skips cells
    // marked as holes, and refreshcells works out the swipes from the blockers that placeobjects
    // has laid.
    buildCells(*record);
    hooks_->cellsbuilt();
    placeholes();
    placeLayers();
    placeobjects();
    refreshcells();
    hooks_->boardlaid();
    return true;
}

void Level::buildCells(const LevelRecord& record) {
    layout.columns = record.columns;
    layout.rows = record.rows;
    const Grid g = grid();
    // One slot more than there are cells, so a cell number indexes directly and slot 0 stays
    // unused.
    cells.assign(static_cast<size_t>(g.count()) + 1, Cell{});
    marks.assign(static_cast<size_t>(g.count()) + 1, Mark::None);
    layers.pulpTiles.assign(static_cast<size_t>(g.count()) + 1, PulpTile{});
    layers.frameTiles.assign(static_cast<size_t>(g.count()) + 1, nullptr);
    auto& d = game.engine.display;
    for (int c = 1; c <= g.columns; ++c) {
        layout.bottom.push_back(g.index(c, 1));
        for (int k = 1; k <= g.rows; ++k) {
            const int i = g.index(c, k);
            Cell& cell = this->cell(i);
            cell.index = i;
            cell.x = c * layout.xindent - 2;
            // Screen y grows downward while rows count upward, so the row is flipped: with nine
            // rows and a step of 35, row 1 lies at 313 and row 9 at 33.
            cell.y = (g.rows - k + 1) * layout.yindent - 2;
            // These two flags must be set before newcandy runs, as they tell it that two cells
            // exist below or to the left to compare with.
            cell.canlookdown = k > 2;
            cell.canlookleft = c > 2;
            cell.ismystery = "";
            CandyPtr candy = newcandy(i, cell.x, cell.y);
            candy->index = i;
            cell.candy = candy;
            cell.ctypeid = candy->ctypeid;
            candy->origx = candy->group->x;
            candy->origy = candy->group->y;

            PulpTile tile;
            tile.group = d.newGroup(layers.pulp.get());
            // The tile image must be added before the overlay, since PulpTile finds them as child
            // 0 and child 1.
            auto img = d.newImage(tile.group.get(), "jelly2.png", layout.width + 4, layout.height + 4);
            img->x = cell.x;
            img->y = cell.y;
            auto overlay = d.newImage(tile.group.get(), "pulp.png", layout.width, layout.height);
            overlay->x = cell.x - 1;
            overlay->y = cell.y - 1;
            overlay->setFillColor(1, 1, 0);
            overlay->alpha = 0.01f;
            bool listed = false;
            // Only membership in the jelly list is read here, to make a listed tile opaque and the
            // rest slightly transparent; the tile's layer count stays 0 at this point.
            for (const auto& [jc, layersOfPulp] : record.jelly) listed = listed || jc == i;
            tile.group->alpha = listed ? 1.0f : status.pulpalpha;
            layers.pulpTiles[static_cast<size_t>(i)] = tile;

            auto frame = d.newRoundedRect(layers.frame.get(), cell.x - 1, cell.y, layout.width + 10,
                                          layout.height + 10, 5);
            frame->setFillColor(119 / 255.0f, 67 / 255.0f, 45 / 255.0f);
            layers.frameTiles[static_cast<size_t>(i)] = frame;
        }
    }
}

void Level::placeLayers() {
    // The candy layer's middle goes to the screen's centre, ytopindent lower;
    // the pulp and frame layers sit 1 and 2 units higher, behind it.
    const Grid g = grid();
    // This is the midpoint between the first and last column: with eight columns and a step of 35
    // they lie at 33 and 278, giving 155.5.
    const float midX = ((1 + g.columns) / 2.0f) * layout.xindent - 2;
    const float midY = ((1 + g.rows) / 2.0f) * layout.yindent - 2;
    const float cx = eng::kContentWidth / 2, cy = eng::kContentHeight / 2 + layout.ytopindent;
    layers.candy->x = cx - midX;
    layers.candy->y = cy - midY;
    layers.pulp->x = cx - midX;
    layers.pulp->y = cy - midY - 1;
    layers.frame->x = cx - midX;
    layers.frame->y = cy - midY - 2;
    // Pulp goes back first and the frame second, which leaves the frame rearmost.
    layers.pulp->toBack();
    layers.frame->toBack();
}

// Replaces whatever the cell holds with a candy of a newly drawn kind, already resting in the
// cell. The kind must be cleared before newcandy is called, or the new candy would repeat the old
// one.
CandyPtr Level::renewcandy(int i) {
    Cell& c = cell(i);
    destroycandy(c.candy);
    c.candy.reset();
    c.ctypeid.clear();
    CandyPtr fresh = newcandy(i, c.x, c.y);
    c.candy = fresh;
    c.special = Special::None;
    c.eng = c.istwirl = c.isicing = c.islock = c.iskey = c.iskeyhole = c.ismystery = "";
    c.isworm = 0;
    c.isBlackhole = false;
    fresh->index = i;
    fresh->origx = c.x;
    fresh->origy = c.y;
    return fresh;
}

// Uses the cell's kind if it has one; otherwise draws one and writes it to the cell. The candy
// joins the display layer but is not stored in the cell, which is left to the caller. Options
// choose the image only: the special and blocker fields come back blank for the caller to fill.
CandyPtr Level::newcandy(int i, float x, float y, const NewCandy& what) {
    const Special special = what.special;
    auto& e = game.engine;
    auto candy = std::make_shared<Candy>();
    candy->group = std::make_shared<eng::Group>();
    Cell& c = cell(i);
    const int rows = layout.rows;
    // Gives the kind two cells share, or an empty string, which no drawn kind equals, so two empty
    // cells exclude nothing.
    auto same = [&](int a, int b) { return cell(a).ctypeid == cell(b).ctypeid ? cell(a).ctypeid : std::string(); };
    std::string excluded[6];
    // Each slot holds a kind that would complete a run of three with two neighbours. With nine
    // rows, cell 20 looks left at 11 and 2: if both are "a", "a" is excluded. The flags are tested
    // first so that no index leaves the board.
    if (c.canlookdown) excluded[0] = same(i - 1, i - 2);
    if (c.has_up && cell(i + 1).has_up) excluded[1] = same(i + 1, i + 2);
    if (c.has_up && c.has_down) excluded[2] = same(i + 1, i - 1);
    if (c.canlookleft) excluded[3] = same(i - rows, i - 2 * rows);
    if (c.has_right && cell(i + rows).has_right) excluded[4] = same(i + rows, i + 2 * rows);
    if (c.has_right && c.has_left) excluded[5] = same(i + rows, i - rows);
    // Draws again until the kind fits. During the first fill the has_ flags are still false, so
    // only the cells below and to the left can exclude, and at least four of the six kinds remain.
    while (c.ctypeid.empty() && !what.icecream) {
        const std::string kind = kinds[static_cast<size_t>(e.random.random(1, static_cast<int>(kinds.size())) - 1)].kind;
        bool ok = true;
        if (!what.allowRuns)
            for (const auto& x : excluded) ok = ok && kind != x;
        if (ok) c.ctypeid = kind;
    }

    auto& d = e.display;
    ObjectPtr image;
    if (what.icecream) {
        image = d.newImage(candy->group.get(), "ing" + std::to_string(e.random.random(1, 4)) + ".png",
                           layout.cwidth + 7, layout.cheight + 7);
    } else if (what.crate) {
        image = d.newImage(candy->group.get(), "twirl.png", layout.width + 2, layout.height);
    } else if (what.icing) {
        image = d.newImage(candy->group.get(), "icing" + std::to_string(e.random.random(1, 3)) + ".png", layout.width,
                           layout.height);
    } else if (what.bee > 0) {
        image = d.newImage(candy->group.get(), "worm" + std::to_string(what.bee) + ".png", layout.width + 5,
                           layout.height + 5);
    } else if (special != Special::Vacuum) {
        // The file name is built from the cell's fields, so makemystery sets ismystery on the cell
        // before calling here. A mystery image fills the whole tile instead of the smaller candy
        // size, except for a line special.
        const bool mysteryFull = !c.ismystery.empty() && special != Special::Line;
        image = d.newImage(candy->group.get(), "candy" + c.ctypeid + c.ismystery + text(special) + ".png",
                           mysteryFull ? layout.width : layout.cwidth, mysteryFull ? layout.height : layout.cheight);
    } else {
        image = d.newImage(candy->group.get(), "candyz.png", layout.cwidth + 5, layout.cheight + 5);
        const eng::Vec2 spots[6] = {{6, 2}, {-5, -5}, {-4, 5}, {1, -2}, {1, 6}, {3, -7}};
        for (const auto& s : spots) {
            TwinkleDot dot;
            dot.dot = d.newCircle(candy->group.get(), s.x, s.y, 1);
            // The added 0.01 keeps the step from being zero when both draws are equal; it is then
            // 0.0001.
            dot.step = static_cast<float>(e.random.random(1, 100) - e.random.random(1, 100) + 0.01) / 100.0f;
            dot.speed = static_cast<float>(e.random.random(1, 10)) / 100.0f;
            candy->dots.push_back(dot);
        }
        std::weak_ptr<Candy> weak = candy;
        // The timer finds the candy through a weak pointer and so does not keep it alive;
        // destroycandy cancels it.
        candy->lightuptimer = e.timeline.timer(
            10,
            [this, weak](const eng::TimerEvent&) {
                if (auto c = weak.lock()) twinkle(*c);
            },
            0);
    }
    (void)image;
    candy->group->x = x;
    // A positive drop height starts the candy above its resting place, ready to fall.
    candy->group->y = y - what.dropHeight;

    candy->ctypeid = c.ctypeid;
    candy->special = Special::None;
    candy->wasspecial = WentOff::None;
    candy->eng = candy->istwirl = candy->isicing = "";
    candy->islock = candy->ismystery = candy->iskey = candy->iskeyhole = "";
    candy->isworm = 0;
    candy->isimmune = false;

    layers.candy->insert(candy->group);
    attachTouch(candy);
    // A slight tilt of up to 9 degrees either way; makemystery sets it back to 0 for its own
    // candies.
    candy->group->rotation = static_cast<float>(e.random.random(1, 10) - e.random.random(1, 10));
    candy->index = i;
    return candy;
}

// Each dot fades back and forth between about 0.1 and 0.9. The first step is random, and from the
// first limit reached the dot moves at its own speed: with speed 0.05, a dot falling from 0.12 to
// 0.07 then climbs by 0.05 a tick.
void Level::twinkle(Candy& candy) {
    for (auto& d : candy.dots) {
        d.dot->alpha += d.step;
        if (d.dot->alpha <= 0.1f) d.step = d.speed;
        else if (d.dot->alpha >= 0.9f) d.step = -d.speed;
    }
    if (auto img = candy.image()) img->rotation += 1;
}

// Besides newcandy, popcandy calls this when a net comes off, so that the freed candy answers
// touches again.
void Level::attachTouch(const CandyPtr& candy) {
    // The handler holds the candy weakly: a candy taken off the board must not
    // be kept alive by its own group.
    std::weak_ptr<Candy> weak = candy;
    candy->group->hasbutton = true;
    candy->group->setTouchHandler([this, weak](const eng::TouchEvent& e) {
        if (CandyPtr c = weak.lock()) ontouchcandy(c, e);
        return true;
    });
}

// Undoes attachTouch; destroycandy calls it before the group is cleaned up.
void Level::removeListener(eng::DisplayObject& candy) {
    candy.clearTouchHandler();
    candy.hasbutton = false;
}

// Swipe flags depend on neighbours as well as on the cell itself, so the whole grid is worked out
// again, and this must run after blockers change for the flags to be current.
void Level::refreshcells() {
    const Grid g = grid();
    auto blocksSwipe = [&](const Cell& n) {
        return n.isBlackhole || !n.istwirl.empty() || !n.isicing.empty() || !n.islock.empty() || n.isworm > 0 ||
               !n.iskeyhole.empty();
    };
    for (int c = 1; c <= g.columns; ++c) {
        for (int k = 1; k <= g.rows; ++k) {
            const int i = g.index(c, k);
            Cell& cell = this->cell(i);
            cell.has_left = c > 1;
            cell.has_right = c < g.columns;
            cell.has_down = k > 1;
            cell.has_up = k < g.rows;
            // A net or keyhole on the cell itself stops all four directions, while an obstacle in
            // a neighbour stops only the swipe towards it.
            const bool stuck = !cell.islock.empty() || !cell.iskeyhole.empty();
            // The has_ flag must come first: in column 1, i minus the row count would fall below
            // cell 1.
            cell.canswipe_left = cell.has_left && !stuck && !blocksSwipe(this->cell(i - g.rows));
            cell.canswipe_right = cell.has_right && !stuck && !blocksSwipe(this->cell(i + g.rows));
            cell.canswipe_down = cell.has_down && !stuck && !blocksSwipe(this->cell(i - 1));
            cell.canswipe_up = cell.has_up && !stuck && !blocksSwipe(this->cell(i + 1));
            if (!cell.iskeyhole.empty()) status.currentkeyholeidx = i;
        }
    }
}

}  // namespace bp
