/*
 * Reads a level's cells to find the swipes worth trying, the swipe behind the game's hint and the
 * weight of what is left to do, and lays a duplicate of the level into a second one. Cells are
 * numbered from 1 up each column, column after column, so row 1 is the bottom. The duplicate
 * passes through board text: copyBoard starts the same level, lays the text over it, then sets the
 * pulp, counters and score directly.
 */
#include "bot/board_copy.hpp"

#include <cstdlib>

#include "app/game.hpp"
#include "board/board_text.hpp"
#include "board/codes.hpp"
#include "flow/level_flow.hpp"

namespace bp::autoplay {

namespace {

// No bounds check here: callers ask swipeAllowed first, then step. With 9 rows, cell 14 has 5 to
// its left, 23 to its right, 13 below and 15 above.
int neighbour(const Level& l, int i, const std::string& d) {
    const int rows = l.layout.rows;
    return d == "left" ? i - rows : d == "right" ? i + rows : d == "down" ? i - 1 : i + 1;
}

bool swipeAllowed(const Cell& c, const std::string& d) {
    return d == "left" ? c.canswipe_left : d == "right" ? c.canswipe_right : d == "down" ? c.canswipe_down : c.canswipe_up;
}

bool touchable(const Cell& c) {
    return c.candy && c.candy->group->hasTouchHandler() && c.candy->isicing.empty() && c.candy->istwirl.empty() &&
           c.candy->isworm == 0;
}

bool plain(const std::string& k) { return k.size() == 1 && k[0] >= 'a' && k[0] <= 'f'; }

// Whether the plain candy at cell i stands in a row or column of three or more.
bool inRun(const Grid& g, const std::vector<std::string>& k, int i) {
    const std::string& t = k[static_cast<size_t>(i)];
    if (!plain(t)) return false;
    // Counts cell i once, then walks both ways from it. The bounds are tested before k is read, so
    // a run stops at the board's edge.
    auto run = [&](int dc, int dr) {
        int n = 1;
        for (int s : {-1, 1})
            for (int c = g.column(i) + s * dc, r = g.row(i) + s * dr;
                 c >= 1 && c <= g.columns && r >= 1 && r <= g.rows && k[static_cast<size_t>(g.index(c, r))] == t;
                 c += s * dc, r += s * dr)
                ++n;
        return n;
    };
    return run(1, 0) >= 3 || run(0, 1) >= 3;
}

bool adjacent(const Grid& g, int a, int b) {
    return std::abs(g.column(a) - g.column(b)) + std::abs(g.row(a) - g.row(b)) == 1;
}

}  // namespace

std::vector<Move> candidateMoves(const Level& level) {
    std::vector<Move> out;
    const Grid g = level.grid();
    // Run detection reads the Candy's kind.
    std::vector<std::string> k(static_cast<size_t>(g.count()) + 1);
    for (int i = 1; i <= g.count(); ++i) k[static_cast<size_t>(i)] = level.cell(i).candy ? level.cell(i).candy->ctypeid : "";
    for (int i = 1; i <= g.count(); ++i) {
        const Cell& c = level.cell(i);
        if (!touchable(c)) continue;
        for (const char* d : {"right", "up", "left", "down"}) {
            if (!swipeAllowed(c, d)) continue;
            const int j = neighbour(level, i, d);
            // A swap of two cells is tried once, from the cell further left or lower.
            const Cell& o = level.cell(j);
            // Only left and down lead to a lower index, and the loop has already judged that cell.
            // With 9 rows, 14 swiped left reaches 5: it is skipped if 5 could be swiped right, and
            // kept if 5 cannot start the swap itself.
            if (j < i && touchable(o) && swipeAllowed(o, d[0] == 'l' ? "right" : "up")) continue;
            bool worth = c.special != Special::None || o.special != Special::None;
            if (!worth) {
                // The trial swap touches only the list of kinds, never the level, and is undone
                // before the next direction. Both ends are checked because either candy may
                // complete a run.
                std::swap(k[static_cast<size_t>(i)], k[static_cast<size_t>(j)]);
                worth = inRun(g, k, i) || inRun(g, k, j);
                std::swap(k[static_cast<size_t>(i)], k[static_cast<size_t>(j)]);
            }
            if (worth) out.push_back({i, d});
        }
    }
    return out;
}

bool hintMove(const Level& level, Move& out) {
    std::vector<int> cells;
    if (!level.game.flow.findhint(cells) || cells.size() < 2) return false;
    const Grid g = level.grid();
    const int source = cells.back();
    const Cell& c = level.cell(source);
    // The hint names the partners and the swiped cell; the direction is the
    // first (in the search's order) whose target the partners line up with.
    for (const char* d : {"right", "down", "left", "up"}) {
        if (!swipeAllowed(c, d)) continue;
        const int t = neighbour(level, source, d);
        // With two cells the first must be the target itself; with more, the first two are
        // partners that have to line up with the target.
        if (cells.size() == 2) {
            if (cells[0] == t) return out = {source, d}, true;
            continue;
        }
        const int p1 = cells[0], p2 = cells[1];
        const bool split = adjacent(g, p1, t) && adjacent(g, p2, t) && p1 != source && p2 != source;
        // Equal steps alone are not enough, since indices run on from one column to the next: with
        // 9 rows, 8, 9 and 10 are evenly spaced, but 10 is the bottom of column 2, so adjacent
        // rejects it.
        const bool line = adjacent(g, p1, t) && adjacent(g, p1, p2) && p2 - p1 == p1 - t && p1 != source;
        if (split || line) return out = {source, d}, true;
    }
    return false;
}

long objectivesLeft(const Level& level) {
    const Grid g = level.grid();
    long left = 0;
    for (int i = 1; i <= g.count(); ++i) {
        const Cell& c = level.cell(i);
        if (c.isBlackhole) continue;
        left += level.layers.pulpTiles[static_cast<size_t>(i)].set;
        if (!c.istwirl.empty()) left += 6;
        if (!c.islock.empty()) left += 2;
        left += 2 * c.isworm;
        // Height counts, so each row an ice cream falls is progress: 8 in row 5, 7 in row 4, and
        // still 4 in the bottom row until it is gone.
        if (!c.eng.empty()) left += 3 + g.row(i);
        if (!c.iskey.empty()) left += 4;
    }
    left += 4 * level.status.keyholecount;
    return left;
}

std::string fullBoardText(const Level& level) {
    // Tokens of board text (board/board_text.hpp).
    static const std::string crate = "X", icing = "I";
    const Grid g = level.grid();
    std::string out;
    for (int k = g.rows; k >= 1; --k) {
        for (int col = 1; col <= g.columns; ++col) {
            const Cell& c = level.cell(g.index(col, k));
            std::string t;
            // The first match wins, so the order decides what a cell with several contents is
            // written as.
            if (c.isBlackhole) t = code::hole;
            else if (!c.eng.empty()) t = code::icecream;
            else if (!c.istwirl.empty()) t = crate;
            else if (!c.isicing.empty()) t = icing;
            else if (c.isworm > 0) t = "W" + std::to_string(c.isworm);
            else if (!c.iskeyhole.empty()) t = "@" + c.iskeyhole;
            else if (c.ctypeid == code::vacuum || c.special == Special::Vacuum) t = code::vacuum;
            else if (!plain(c.ctypeid)) t = std::string(1, "abcdef"[(col + k) % 6]);  // not at rest: any candy
            else if (c.special == Special::Line || c.special == Special::Wrap || c.special == Special::Star) {
                // The plain test above guarantees a letter from a to f, which makes this shift to
                // upper case valid.
                t = std::string(1, static_cast<char>(c.ctypeid[0] - 'a' + 'A')) + text(c.special);
                if (c.special == Special::Line) t += c.candy && c.candy->direction == "horizontal" ? 'h' : 'v';
            } else {
                t = c.ctypeid;
                if (!c.islock.empty()) t += '#';
                else if (!c.iskey.empty()) t += '!';
                // A person cannot see what a mystery candy hides: the copy draws it afresh.
                else if (!c.ismystery.empty()) t += '?';
            }
            out += (col > 1 ? " " : "") + t;
        }
        out += "\n";
    }
    return out;
}

bool copyBoard(const Level& from, Level& to, std::string* error) {
    if (!to.jumpstart(from.status.levelmode, from.status.levelid)) {
        if (error) error->assign("the copy's level does not start");
        return false;
    }
    if (!layBoard(to, fullBoardText(from), error)) return false;
    // Runs after layBoard, so these layer counts are the ones that stand; pulplook redraws only
    // tiles whose count changed.
    for (size_t i = 1; i < from.layers.pulpTiles.size() && i < to.layers.pulpTiles.size(); ++i) {
        PulpTile& tile = to.layers.pulpTiles[i];
        if (tile.set == from.layers.pulpTiles[i].set) continue;
        tile.set = from.layers.pulpTiles[i].set;
        if (!to.cell(static_cast<int>(i)).isBlackhole) to.pulplook(tile);
    }
    to.status.keyholecount = from.status.keyholecount;
    // Starting from zero, the copy's score is just what is earned on it.
    to.status.scorebuffer = to.status.score = 0;
    to.current.movesleft = from.current.movesleft;
    return true;
}

}  // namespace bp::autoplay
