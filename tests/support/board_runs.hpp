#pragma once
// Run checks for tests, soaks and benchmarks, written apart from the game's
// own detection so that the two can check each other.
#include <string>
#include <vector>

#include "board/level.hpp"

namespace testing_support {

// The Candy kinds by cell index (index 0 unused), as run detection reads them.
inline std::vector<std::string> candyKinds(const bp::Level& l) {
    std::vector<std::string> k(static_cast<size_t>(l.grid().count()) + 1);
    for (int i = 1; i <= l.grid().count(); ++i)
        k[static_cast<size_t>(i)] = l.cell(i).candy ? l.cell(i).candy->ctypeid : "";
    return k;
}

// Whether the plain candy at cell i stands in a row or column of three or more.
inline bool inRun(const bp::Grid& g, const std::vector<std::string>& k, int i) {
    const std::string& t = k[static_cast<size_t>(i)];
    if (t.size() != 1 || t[0] < 'a' || t[0] > 'f') return false;
    auto same = [&](int c, int r) {
        return c >= 1 && c <= g.columns && r >= 1 && r <= g.rows && k[static_cast<size_t>(g.index(c, r))] == t;
    };
    const int c = g.column(i), r = g.row(i);
    int across = 1, up = 1;
    for (int d = 1; same(c - d, r); ++d) ++across;
    for (int d = 1; same(c + d, r); ++d) ++across;
    for (int d = 1; same(c, r - d); ++d) ++up;
    for (int d = 1; same(c, r + d); ++d) ++up;
    return across >= 3 || up >= 3;
}

}  // namespace testing_support
