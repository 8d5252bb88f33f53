#include "board/level_reach.hpp"

#include <vector>

namespace bp {

namespace {

struct Board {
    const LevelRecord& r;
    std::vector<char> hole, solid;  // by cell index, 0 unused
    explicit Board(const LevelRecord& rec)
        : r(rec), hole(static_cast<size_t>(rec.columns * rec.rows + 1)), solid(hole.size()) {
        for (int c : r.blackhole) hole[static_cast<size_t>(c)] = 1;
        for (const auto* list : {&r.ing, &r.twirl, &r.icing, &r.worm})
            for (int c : *list) solid[static_cast<size_t>(c)] = 1;
        if (r.keyhole) solid[static_cast<size_t>(r.keyhole)] = 1;
    }
    int column(int i) const { return (i - 1) / r.rows + 1; }
    int row(int i) const { return (i - 1) % r.rows + 1; }
    // The cell at (column, row), or 0 off the board.
    int at(int c, int k) const { return c < 1 || c > r.columns || k < 1 || k > r.rows ? 0 : (c - 1) * r.rows + k; }
    bool open(int i) const { return i != 0 && !hole[static_cast<size_t>(i)]; }

    // Whether some row or column of three cells through i has no hole: the
    // only places a run (or the specials it makes) can reach i from.
    bool inLineOfThree(int i) const {
        const int c = column(i), k = row(i);
        for (int s = -2; s <= 0; ++s) {
            if (open(at(c + s, k)) && open(at(c + s + 1, k)) && open(at(c + s + 2, k))) return true;
            if (open(at(c, k + s)) && open(at(c, k + s + 1)) && open(at(c, k + s + 2))) return true;
        }
        return false;
    }
    // The cells that removals can ever reach: every cell linked to a cell
    // that starts with a candy through neighbours (of eight) that are no
    // holes. A blocker breaks, a bee flies off and an ice cream moves on, so
    // each opens the way to the cells behind it.
    std::vector<char> reachable() const {
        std::vector<char> seen(hole.size());
        std::vector<int> todo;
        for (int i = 1; i < static_cast<int>(hole.size()); ++i)
            if (!hole[static_cast<size_t>(i)] && !solid[static_cast<size_t>(i)]) seen[static_cast<size_t>(i)] = 1, todo.push_back(i);
        while (!todo.empty()) {
            const int i = todo.back();
            todo.pop_back();
            for (int dc = -1; dc <= 1; ++dc)
                for (int dk = -1; dk <= 1; ++dk) {
                    const int n = at(column(i) + dc, row(i) + dk);
                    if (open(n) && !seen[static_cast<size_t>(n)]) seen[static_cast<size_t>(n)] = 1, todo.push_back(n);
                }
        }
        return seen;
    }
};

std::string at(const char* member, int cell, const std::string& why) {
    return std::string("member \"") + member + "\": cell " + std::to_string(cell) + " " + why;
}

}  // namespace

std::string checkReach(const LevelRecord& r) {
    const Board b(r);
    // A net comes off, and a key leaves with its candy, only when the cell is
    // marked: by a run through it or by a special set off on its line.
    for (int c : r.lock)
        if (!b.inLineOfThree(c)) return at("lock", c, "is out of reach of every run: no row or column of three without a hole");
    for (int c : r.keys)
        if (!b.inLineOfThree(c)) return at("key", c, "is out of reach of every run: no row or column of three without a hole");
    // A bee loses layers only to removals next to it, and crates and icings
    // are broken the same way (or by a blast that a run must set off nearby).
    const std::vector<char> reach = b.reachable();
    for (const auto& [member, list] : {std::pair{"worm", &r.worm}, std::pair{"twirl", &r.twirl}, std::pair{"icing", &r.icing}})
        for (int c : *list)
            if (!reach[static_cast<size_t>(c)])
                return at(member, c, "is walled in by holes: no removal can ever reach it");
    // Objectives that crowd out the candies leave nothing to play with: at
    // least half of the cells that are no holes start with a candy.
    int open = 0, candies = 0;
    for (int i = 1; i <= r.columns * r.rows; ++i) {
        if (b.hole[static_cast<size_t>(i)]) continue;
        ++open;
        candies += !b.solid[static_cast<size_t>(i)];
    }
    if (2 * candies < open)
        return "the board is too full: only " + std::to_string(candies) + " of its " + std::to_string(open) +
               " cells start with a candy (at least half must)";
    return "";
}

}  // namespace bp
