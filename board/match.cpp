// The detection pass: runs in columns and rows, where their specials go,
// and the resolution of every marked cell.
#include <algorithm>

#include "app/game.hpp"
#include "app/keysound.hpp"
#include "board/codes.hpp"
#include "board/level.hpp"
#include "engine/log.hpp"

namespace bp {

namespace {

int kindOrder(const std::string& k) { return k.size() == 1 && k[0] >= 'a' && k[0] <= 'f' ? k[0] - 'a' : -1; }

struct Run {
    int kind, first, length;  // positions in the line, from 0
};

// A row's and a column's result for one cell, merged into its mark.
Mark merge(Mark row, Mark column) {
    if (row == Mark::None) return column;
    if (column == Mark::None) return row;
    if (column == Mark::Vacuum || row == Mark::Vacuum) return Mark::Vacuum;
    return Mark::Wrap;
}

}  // namespace

int Level::placespecial(const std::vector<int>& line, int first, int length) const {
    if (!status.nocurrentmove) {
        // The first pass of a swap: the special goes where the player moved,
        // unless a special already stands there.
        for (int p = first; p < first + length; ++p) {
            const Cell& c = cell(line[static_cast<size_t>(p)]);
            if (c.currentmove) return c.special == Special::None ? c.index : 0;
        }
        return 0;
    }
    return line[static_cast<size_t>(first)];
}

void Level::markruns() {
    const Grid g = grid();
    const size_t n = static_cast<size_t>(g.count()) + 1;
    std::vector<Mark> columns(n, Mark::None), rows(n, Mark::None);
    std::vector<int> line;
    std::vector<Run> runs;

    auto scan = [&](std::vector<Mark>& out) {
        runs.clear();
        const int len = static_cast<int>(line.size());
        for (int p = 0; p < len;) {
            const Cell& c = cell(line[static_cast<size_t>(p)]);
            const int kind = c.candy ? kindOrder(c.candy->ctypeid) : -1;
            int q = p + 1;
            if (kind >= 0)
                while (q < len) {
                    const Cell& d = cell(line[static_cast<size_t>(q)]);
                    if (!d.candy || d.candy->ctypeid != c.candy->ctypeid) break;
                    ++q;
                }
            if (kind >= 0 && q - p >= 3) runs.push_back({kind, p, q - p});
            p = q;
        }
        if (runs.empty()) return;
        for (const Run& r : runs)
            for (int p = r.first; p < r.first + r.length; ++p)
                out[static_cast<size_t>(line[static_cast<size_t>(p)])] = Mark::Gone;
        // One special per line: kinds in order, within a kind five-or-more
        // before four, earlier runs first. A run that finds no cell passes.
        std::vector<Run> tries;
        for (const Run& r : runs)
            if (r.length >= 4) tries.push_back(r);
        std::stable_sort(tries.begin(), tries.end(), [](const Run& x, const Run& y) {
            if (x.kind != y.kind) return x.kind < y.kind;
            return (x.length >= 5) > (y.length >= 5);
        });
        for (const Run& r : tries) {
            const int at = placespecial(line, r.first, r.length);
            if (!at) continue;
            out[static_cast<size_t>(at)] = r.length >= 5 ? Mark::Vacuum : kinds[static_cast<size_t>(r.kind)].special;
            break;
        }
        status.cascaders += 1;
    };

    for (int c = 1; c <= g.columns; ++c) {
        line.clear();
        for (int k = 1; k <= g.rows; ++k) line.push_back(g.index(c, k));
        scan(columns);
    }
    for (int k = 1; k <= g.rows; ++k) {
        line.clear();
        for (int c = 1; c <= g.columns; ++c) line.push_back(g.index(c, k));
        scan(rows);
    }

    for (size_t i = 1; i < n; ++i) {
        Mark m = merge(rows[i], columns[i]);
        Cell& c = cells[i];
        // A star candy caught in a run is set off, never replaced; so is a
        // line or wrap candy that a new line or wrap candy would replace
        // (the corner of an L of its own kind, say), or it would vanish
        // without going off. A 3 by 3 block of one kind marks all nine
        // cells "L": without this its wrap candies would be made anew on
        // every pass, for ever.
        if (counted(m) && c.candy && c.candy->special == Special::Star) m = Mark::Gone;
        const bool lineOrWrap = c.special == Special::Line || c.special == Special::Wrap;
        if ((m == Mark::Line || m == Mark::Wrap) && lineOrWrap) m = Mark::Gone;
        c.currentmove = false;
        marks[i] = m;
    }
}

bool Level::matchit(bool marksSet) {
    cascadewatch();  // already on in play (a swap or the encore installed it)
    const size_t n = static_cast<size_t>(grid().count()) + 1;
    if (marks.size() != n) marks.assign(n, Mark::None);
    status.cascading = false;
    status.gotmatch = false;
    status.cancascade = false;
    status.wrapcount = status.matchsound = status.jellysound = 0;
    for (size_t i = 1; i < n; ++i) {
        cells[i].isimmune = false;
        if (cells[i].candy) cells[i].candy->isimmune = false;
    }
    if (!marksSet) {
        std::fill(marks.begin(), marks.end(), Mark::None);
        status.cascadecount = 0;
        status.cascadedone = 0;
        markruns();
    }
    // A wrap candy that exploded once goes off again now.
    for (size_t i = 1; i < n; ++i)
        if (cells[i].candy && cells[i].candy->special == Special::Exploded) {
            marks[i] = Mark::Gone;
            wrapit(static_cast<int>(i));
        }
    chainit();
    hitneighbours();
    status.nocurrentmove = true;
    resolvemarks();
    balancesteps();
    if (status.cascaders > 0) collecticecreams();

    if (status.gotmatch) {
        status.matchpitch = status.matchpitch % 5 + 1;
    } else {
        if (!marksSet) {
            hooks_->passfoundnothing();
            refreshcells();
        }
        status.cascading = false;
        hooks_->boardquiet();
    }
    status.cancascade = true;
    status.swapcount = 0;
    status.swapping = false;
    return status.gotmatch;
}

void Level::hitneighbours() {
    // Removals hit the crates, icings and bees around them; a blocker next to
    // several removals is hit once for each. What held a blocker when the
    // hits began never hits its neighbours, though a bee that flies away
    // holds none by the time the loop reaches it: the outcome must not
    // depend on the order of the cells.
    const Grid g = grid();
    const int rows = g.rows;
    auto blocker = [](const Cell& c) { return !c.istwirl.empty() || !c.isicing.empty() || c.isworm > 0; };
    std::vector<char> held(static_cast<size_t>(g.count()) + 1, 0);
    for (int i = 1; i <= g.count(); ++i) held[static_cast<size_t>(i)] = blocker(cell(i));
    for (int i = 1; i <= g.count(); ++i) {
        const Cell& c = cell(i);
        if (marks[static_cast<size_t>(i)] != Mark::Gone || held[static_cast<size_t>(i)]) continue;
        const std::pair<bool, int> around[8] = {
            {c.has_left, -rows},  {c.has_left && c.has_up, -rows + 1},  {c.has_left && c.has_down, -rows - 1},
            {c.has_right, rows},  {c.has_right && c.has_up, rows + 1},  {c.has_right && c.has_down, rows - 1},
            {c.has_up, 1},        {c.has_down, -1},
        };
        for (const auto& [exists, offset] : around) {
            if (!exists) continue;
            const int j = i + offset;
            if (!blocker(cell(j))) continue;
            marks[static_cast<size_t>(j)] = Mark::Gone;
            hitblocker(j);
        }
    }
}

void Level::resolvemarks() {
    const size_t n = static_cast<size_t>(grid().count()) + 1;
    resolved_.assign(n, 0);
    removing_.assign(n, 0);
    for (size_t i = 1; i < n; ++i) {
        Cell& c = cells[i];
        if (!counted(marks[i]) || c.isBlackhole || !c.candy) continue;
        const CandyPtr candy = c.candy;
        resolved_[i] = 1;
        status.gotmatch = true;
        // A candy in a net never turns special: only its net comes off.
        if (marks[i] != Mark::Gone && !candy->islock.empty()) marks[i] = Mark::Gone;
        status.cascadecount += 1;
        if (!candy->islock.empty()) {
            candy->outtype = "lock";
            candy->islock.clear();
            c.islock.clear();
            game.keysound.netout();
            status.cascadecount += 1;
        }
        if (!candy->ismystery.empty() || !c.ismystery.empty()) openmystery(static_cast<int>(i));
        else popcandy(candy, marks[i]);
        const Mark mark = marks[i];
        if (mark != Mark::WasMystery) {
            c.istwirl = c.isicing = c.ismystery = "";
            c.isworm = 0;  // a bee that goes with its cell (a bee with layers left keeps no mark)
        }
        if (candy->outtype == "lock" || mark == Mark::WasMystery) continue;
        if (mark == Mark::Gone) {
            status.scorebuffer += 50;
            c.ctypeid.clear();
            c.special = Special::None;
            candy->special = Special::None;
        } else if (makesSpecial(mark)) {
            makespecial(static_cast<int>(i), mark);
        }
    }
    // The refill waits for every "x" to be cleared by the removal that ends
    // there. A cell whose "x" no removal will clear (one that opened into an
    // empty cell after its candy had gone at once, say) has nothing to wait for.
    for (size_t i = 1; i < n; ++i)
        if (marks[i] == Mark::Gone && !removing_[i]) marks[i] = Mark::None;
}

void Level::makespecial(int i, Mark mark) {
    Cell& c = cell(i);
    status.cascadecount += 1;
    status.scorebuffer += 1000;
    game.keysound.newpowerup();
    const Special special = mark == Mark::Line ? Special::Line : mark == Mark::Wrap ? Special::Wrap : Special::Vacuum;
    if (special == Special::Vacuum) c.ctypeid = code::vacuum;
    c.special = special;
    CandyPtr candy = newcandy(i, c.x, c.y, {.special = special});
    candy->ctypeid = c.ctypeid;
    candy->special = c.special;
    candy->direction = status.lastdirection;
    candy->addrotation = 0;
    candy->index = i;
    candy->origx = c.x;
    candy->origy = c.y;
    c.candy = candy;
    if (special == Special::Line) {
        game.keysound.shakepill();
        if (candy->direction == "horizontal") candy->addrotation = 90;
    }
    starburst(candy, "star", 70);
    candy->group->toFront();
    const float spin = 720 + candy->addrotation;
    std::weak_ptr<Candy> weak = candy;
    // The new special counts two steps: both end when it has settled.
    boardTween(candy->group, 300, {.rotation = spin, .xScale = 2.5f, .yScale = 2.5f}, [this, weak] {
        CandyPtr s = weak.lock();
        if (!s) return;
        boardTween(s->group, 300, {.xScale = 1, .yScale = 1}, [this] {
            status.cascadedone += 1;
            stepdone();
        });
    });
}

void Level::balancesteps() {
    // Every cell left empty by this pass must be a counted step, or the refill
    // that fills it would end a step nobody waits for and start the next pass
    // while candies still fall. A cell can only lose its kind without being
    // resolved through a blocker rule that put its mark back after a blast
    // emptied it; that cell keeps what stands in it.
    const size_t n = static_cast<size_t>(grid().count()) + 1;
    for (size_t i = 1; i < n; ++i) {
        Cell& c = cells[i];
        if (!c.ctypeid.empty() || c.isBlackhole || !c.eng.empty() || resolved_[i] || counted(marks[i])) continue;
        std::string kind = c.candy ? c.candy->ctypeid : "";
        if (kind.empty() && c.candy && (c.candy->isworm > 0 || !c.candy->istwirl.empty() || !c.candy->isicing.empty()))
            kind = code::blocker;
        if (!kind.empty()) {
            c.ctypeid = kind;
            continue;
        }
        // Nothing to give back: the cell is refilled like any emptied cell.
        eng::logOnce("board-unresolved-empty", "board: cell " + std::to_string(i) + " emptied outside a pass; refilled");
        if (c.candy) destroycandy(c.candy);
        status.cascadecount += 1;
        status.gotmatch = true;
    }
}

}  // namespace bp
