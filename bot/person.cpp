#include "bot/person.hpp"

#include <algorithm>
#include <set>

#include "board/codes.hpp"

namespace bp::autoplay {

namespace {

// What a player sees in a move, in points of attention.
constexpr int kPerCandy = 3;       // each candy the move clears
constexpr int kLineMade = 12;      // a run of four: a line candy
constexpr int kWrapMade = 20;      // crossing runs: a wrap candy
constexpr int kVacuumMade = 32;    // a run of five: a vacuum candy
constexpr int kSpecialCaught = 8;  // a special candy in the run goes off
constexpr int kTwoSpecials = 45;   // two specials swapped into each other
constexpr int kVacuumSwap = 30;    // a vacuum candy swapped with a candy
constexpr int kObjective = 5;      // each thing of the level's objectives touched
constexpr int kStarCaught = 15;    // the star candy in the run
// One time in this many the player takes a good move that is not the best.
constexpr int kOtherMoveOneIn = 4;
// A good move: at least this share (in thirds) of the best weight.
constexpr int kGoodThirds = 2;

bool plain(const std::string& k) { return k.size() == 1 && k[0] >= 'a' && k[0] <= 'f'; }
bool special(const Cell& c) { return c.special != Special::None && c.special != Special::Vacuum; }
bool vacuum(const Cell& c) { return c.candy && c.candy->ctypeid == code::vacuum; }
bool blocker(const Cell& c) { return !c.istwirl.empty() || !c.isicing.empty() || c.isworm > 0; }

int neighbour(const Grid& g, int i, const std::string& d) {
    return d == "left" ? i - g.rows : d == "right" ? i + g.rows : d == "down" ? i - 1 : i + 1;
}

// The cells of the runs through cell i on the kinds `k`, and the lengths of
// the row and column runs.
void runAt(const Grid& g, const std::vector<std::string>& k, int i, std::set<int>& cells, int& across, int& up) {
    across = up = 1;
    const std::string& t = k[static_cast<size_t>(i)];
    if (!plain(t)) return;
    auto same = [&](int c, int r) {
        return c >= 1 && c <= g.columns && r >= 1 && r <= g.rows && k[static_cast<size_t>(g.index(c, r))] == t;
    };
    const int c = g.column(i), r = g.row(i);
    std::vector<int> row{i}, column{i};
    for (int d = 1; same(c - d, r); ++d) row.push_back(g.index(c - d, r));
    for (int d = 1; same(c + d, r); ++d) row.push_back(g.index(c + d, r));
    for (int d = 1; same(c, r - d); ++d) column.push_back(g.index(c, r - d));
    for (int d = 1; same(c, r + d); ++d) column.push_back(g.index(c, r + d));
    across = static_cast<int>(row.size());
    up = static_cast<int>(column.size());
    if (across >= 3) cells.insert(row.begin(), row.end());
    if (up >= 3) cells.insert(column.begin(), column.end());
}

// What the level asks for that the cleared cells touch.
int objectivesTouched(const Level& level, const Grid& g, const std::set<int>& cleared) {
    int w = 0;
    std::set<int> hit;
    for (int i : cleared) {
        const Cell& c = level.cell(i);
        if (level.layers.pulpTiles[static_cast<size_t>(i)].set > 0) w += kObjective;
        if (!c.islock.empty()) w += kObjective;
        if (!c.iskey.empty()) w += 2 * kObjective;
        if (c.special == Special::Star) w += kStarCaught;
        const int col = g.column(i), row = g.row(i);
        for (int dc = -1; dc <= 1; ++dc)
            for (int dr = -1; dr <= 1; ++dr) {
                const int nc = col + dc, nr = row + dr;
                if ((dc || dr) && nc >= 1 && nc <= g.columns && nr >= 1 && nr <= g.rows) {
                    const int n = g.index(nc, nr);
                    if (!cleared.count(n) && blocker(level.cell(n)) && hit.insert(n).second) w += kObjective;
                }
            }
        // An ice cream above the cleared cell comes down with the fall.
        for (int r = row + 1; r <= g.rows; ++r)
            if (!level.cell(g.index(col, r)).eng.empty() && hit.insert(g.index(col, r)).second) w += kObjective;
    }
    return w;
}

}  // namespace

std::vector<WeighedMove> weighMoves(const Level& level) {
    const Grid g = level.grid();
    std::vector<std::string> k(static_cast<size_t>(g.count()) + 1);
    for (int i = 1; i <= g.count(); ++i) k[static_cast<size_t>(i)] = level.cell(i).candy ? level.cell(i).candy->ctypeid : "";
    std::vector<WeighedMove> out;
    for (const Move& m : candidateMoves(level)) {
        const int i = m.cell, j = neighbour(g, i, m.direction);
        const Cell &a = level.cell(i), &b = level.cell(j);
        int w = 0;
        std::set<int> cleared;
        if ((special(a) || vacuum(a)) && (special(b) || vacuum(b))) {
            w = kTwoSpecials + (vacuum(a) || vacuum(b) ? kVacuumMade : 0);
        } else if (vacuum(a) || vacuum(b)) {
            w = kVacuumSwap;
        } else {
            std::swap(k[static_cast<size_t>(i)], k[static_cast<size_t>(j)]);
            for (int at : {i, j}) {
                int across = 1, up = 1;
                runAt(g, k, at, cleared, across, up);
                if (across >= 5 || up >= 5) w += kVacuumMade;
                else if (across >= 3 && up >= 3) w += kWrapMade;
                else if (across == 4 || up == 4) w += kLineMade;
            }
            std::swap(k[static_cast<size_t>(i)], k[static_cast<size_t>(j)]);
            if (cleared.empty()) continue;  // a special swapped with a candy and no run: swapped back
            w += kPerCandy * static_cast<int>(cleared.size());
            for (int c : cleared)
                if (special(level.cell(c)) && level.cell(c).special != Special::Star) w += kSpecialCaught;
        }
        if (cleared.empty()) cleared = {i, j};
        w += objectivesTouched(level, g, cleared);
        out.push_back({m, w});
    }
    std::stable_sort(out.begin(), out.end(), [](const WeighedMove& x, const WeighedMove& y) { return x.weight > y.weight; });
    return out;
}

bool personMove(const Level& level, std::mt19937_64& draw, Move& out) {
    const std::vector<WeighedMove> moves = weighMoves(level);
    if (moves.empty()) return false;
    const int best = moves.front().weight;
    size_t top = 0, good = 0;
    while (top < moves.size() && moves[top].weight == best) ++top;
    while (good < moves.size() && 3 * moves[good].weight >= kGoodThirds * best) ++good;
    // Among equal bests, any; now and then another good one.
    if (good > top && draw() % kOtherMoveOneIn == 0) out = moves[top + draw() % (good - top)].move;
    else out = moves[draw() % top].move;
    return true;
}

}  // namespace bp::autoplay
