#include <cstdlib>

#include "levelgen/plan.hpp"

namespace bp::levelgen {

int Plan::holes() const {
    int n = 0;
    for (int i = 1; i <= kCells; ++i) n += hole[static_cast<size_t>(i)];
    return n;
}

bool Plan::playable() const {
    std::array<bool, kCells + 1> seen{};
    std::vector<int> todo;
    int open = 0;
    for (int i = 1; i <= kCells; ++i) {
        if (!this->open(i)) continue;
        ++open;
        if (todo.empty() && !seen[static_cast<size_t>(i)]) {
            seen[static_cast<size_t>(i)] = true;
            todo.push_back(i);
        }
    }
    int reached = 0;
    while (!todo.empty()) {
        const int i = todo.back();
        todo.pop_back();
        ++reached;
        const int c = column(i), r = row(i);
        for (int n : {at(c - 1, r), at(c + 1, r), at(c, r - 1), at(c, r + 1)})
            if (this->open(n) && !seen[static_cast<size_t>(n)]) {
                seen[static_cast<size_t>(n)] = true;
                todo.push_back(n);
            }
    }
    if (reached != open) return false;
    for (int i = 1; i <= kCells; ++i) {
        if (!this->open(i)) continue;
        const int c = column(i), r = row(i);
        bool line = false;
        for (int s = -2; s <= 0 && !line; ++s)
            line = (this->open(at(c + s, r)) && this->open(at(c + s + 1, r)) && this->open(at(c + s + 2, r))) ||
                   (this->open(at(c, r + s)) && this->open(at(c, r + s + 1)) && this->open(at(c, r + s + 2)));
        if (!line) return false;
    }
    return true;
}

std::vector<int> pair(int i) {
    const int m = Plan::mirror(i);
    return m == i ? std::vector<int>{i} : std::vector<int>{i, m};
}

namespace {

void cut(Plan& p, int c, int r) {
    for (int i : pair(Plan::at(c, r)))
        if (i) p.hole[static_cast<size_t>(i)] = true;
}

// Triangles off two or four corners.
void corners(eng::Random& rng, Plan& p) {
    const int size = draw(rng, 1, 3);
    const bool top = draw(rng, 0, 3) != 0, bottom = !top || draw(rng, 0, 1);
    for (int c = 1; c <= size; ++c)
        for (int k = 1; k + c <= size + 1; ++k) {
            if (top) cut(p, c, kRows + 1 - k);
            if (bottom) cut(p, c, k);
        }
}

// Everything outside a diamond or an ellipse about the board's middle.
void rounded(eng::Random& rng, Plan& p) {
    const bool diamond = draw(rng, 0, 1);
    const int reach = diamond ? draw(rng, 96, 118) : draw(rng, 118, 150);
    for (int c = 1; c <= kColumns; ++c)
        for (int r = 1; r <= kRows; ++r) {
            const int dx = std::abs(2 * c - (kColumns + 1)), dy = std::abs(2 * r - (kRows + 1));
            // In units where the board's half width and half height are both 100-odd.
            const int d = diamond ? dx * 11 + dy * 9 : (dx * dx * 121 + dy * dy * 81) / 81;
            if (d > reach) cut(p, c, r);
        }
}

// One to three mirrored pillars of one or two cells inside the board.
void pillars(eng::Random& rng, Plan& p) {
    const int n = draw(rng, 1, 3);
    for (int k = 0; k < n; ++k) {
        const int c = draw(rng, 2, 4), r = draw(rng, 3, kRows - 2);
        cut(p, c, r);
        if (draw(rng, 0, 1)) cut(p, c, r + 1);
    }
}

// Two walls of holes that split the board into lanes, open at both ends.
void lanes(eng::Random& rng, Plan& p) {
    const int c = draw(rng, 3, 4), from = draw(rng, 3, 5), to = draw(rng, 7, 9);
    for (int r = from; r <= to; ++r) cut(p, c, r);
}

// Notches into both sides.
void notches(eng::Random& rng, Plan& p) {
    const int from = draw(rng, 3, 6), length = draw(rng, 2, 4), depth = draw(rng, 1, 2);
    for (int r = from; r < from + length && r <= kRows; ++r)
        for (int c = 1; c <= depth; ++c) cut(p, c, r);
}

// A cross at the middle, its arms short of the edges.
void cross(eng::Random& rng, Plan& p) {
    const int arm = draw(rng, 1, 2), mid = (kRows + 1) / 2;
    for (int d = -arm; d <= arm; ++d) cut(p, 5, mid + d);
    for (int d = 1; d <= arm; ++d) cut(p, 5 - d, mid);
}

}  // namespace

void carveShape(eng::Random& rng, int difficulty, bool breather, Plan& plan) {
    using Shape = void (*)(eng::Random&, Plan&);
    static const Shape shapes[] = {corners, rounded, pillars, lanes, notches, cross};
    for (int tries = 0; tries < 20; ++tries) {
        Plan p = plan;
        // An open board now and then; breathers are the shaped boards.
        const int pick = draw(rng, breather ? 1 : 0, 6);
        if (pick > 0) shapes[pick - 1](rng, p);
        // A second shape on harder levels.
        if (draw(rng, 0, 99) < byDifficulty(difficulty, 10, 45)) shapes[draw(rng, 0, 5)](rng, p);
        if (p.holes() <= 40 && p.playable()) {
            plan = p;
            return;
        }
    }
}

}  // namespace bp::levelgen
