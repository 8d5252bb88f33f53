// Combinations: what each of the seven clears when its pass runs.
#include <set>

#include "tests/game/board_fixture.hpp"

namespace {

using board_testing::BoardTest;
using CellSet = std::set<std::pair<int, int>>;

CellSet row(int k) {
    CellSet s;
    for (int c = 1; c <= 9; ++c) s.insert({c, k});
    return s;
}
CellSet column(int c) {
    CellSet s;
    for (int k = 1; k <= 11; ++k) s.insert({c, k});
    return s;
}
CellSet square(int c0, int c1, int k0, int k1) {
    CellSet s;
    for (int c = c0; c <= c1; ++c)
        for (int k = k0; k <= k1; ++k) s.insert({c, k});
    return s;
}
CellSet around(int c, int k) { return square(std::max(1, c - 1), std::min(9, c + 1), std::max(1, k - 1), std::min(11, k + 1)); }
CellSet join(std::initializer_list<CellSet> parts) {
    CellSet s;
    for (const auto& p : parts) s.insert(p.begin(), p.end());
    return s;
}

class BoardCombine : public BoardTest {
protected:
    CellSet emptiedCells() {
        CellSet s;
        for (int c = 1; c <= 9; ++c)
            for (int k = 1; k <= 11; ++k)
                if (isEmpty(c, k)) s.insert({c, k});
        return s;
    }
};

// The swapped pair stands in row 5 (columns 4 and 5) unless a case says
// otherwise; the other candies of kind b stand at (2, 2) and (8, 9). The
// touched candy moves right, so a vacuum candy ends in (5, 5) and its
// partner in (4, 5).
TEST_F(BoardCombine, EachCombinationClearsItsShape) {
    const char* const others = "\n. . . . . . . . .\n. . . . . . . . .\n. b . . . . . . .\n. . . . . . . . .";
    auto top = [](const char* line) {
        std::string s = line;
        for (int k = 0; k < 10; ++k) s += "\n.";
        return s;
    };
    auto middle = [&](const char* pair) {
        return std::string(". . . . . . . b .\n. . . . . . . . .\n. . . . . . . . .\n. . . . . . . . .\n") +
               ". . . " + pair + " . . . ." + others;
    };
    struct Case {
        const char* what;
        std::string patch;
        int column, row;
        const char* direction;
        CellSet cleared;
        std::vector<std::pair<int, int>> stay;  // cells that keep a special that went off once
        bool starMet = false;  // the star candy's objective is met by the time the pass has run
    } cases[] = {
        {"two line candies: the row and column through B", middle("A1h B1v"), 4, 5, "right",
         join({row(5), column(5)}), {}},
        {"a line and a wrap candy: three rows through A, three columns through B", middle("A1h B2"), 4, 5, "right",
         join({row(4), row(5), row(6), column(4), column(5), column(6)}), {}},
        {"the star candy and a line candy: the same", middle("A4 B1v"), 4, 5, "right",
         join({row(4), row(5), row(6), column(4), column(5), column(6)}), {}, true},
        {"the star candy and a vacuum candy: the same, not every candy of its kind", middle("A4 z"), 4, 5, "right",
         join({row(4), row(5), row(6), column(4), column(5), column(6)}), {}, true},
        {"two wrap candies in the top-left corner", top("A2 B2"), 1, 11, "right",
         square(1, 4, 8, 11), {}},
        {"two wrap candies in the top-right corner", top(". . . . . . . B2 A2"), 9, 11, "left",
         square(6, 9, 8, 11), {}},
        {"two wrap candies away from the edges: three cells every way from A", middle("A2 B2"), 4, 5, "right",
         square(1, 7, 2, 8), {}},
        {"two vacuum candies: everything, the star candy too", "A4\n" + middle("z z"), 4, 5, "right",
         square(1, 9, 1, 11), {}, true},
        {"a vacuum and a line candy: the rows of every b", middle("z B1h"), 4, 5, "right",
         join({row(2), row(5), row(9)}), {}},
        {"a vacuum and a wrap candy: around every b", middle("z B2"), 4, 5, "right",
         [] {
             CellSet s = join({around(4, 5), around(2, 2), around(8, 9)});
             for (auto c : {std::pair{4, 5}, {2, 2}, {8, 9}}) s.erase(c);
             return s;
         }(),
         {{4, 5}, {2, 2}, {8, 9}}},
        {"a vacuum and a plain candy: every b", middle("z b"), 4, 5, "right",
         CellSet{{4, 5}, {5, 5}, {2, 2}, {8, 9}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        start(c.patch);
        status().keyholecount = 1;  // as if the level's keyhole had opened into the star candy
        swipe(at(c.column, c.row), c.direction);
        swapped();
        ASSERT_TRUE(combined());
        EXPECT_EQ(emptiedCells(), c.cleared);
        // At once, not at the next rest's look over the board.
        EXPECT_EQ(status().keyholecount, c.starMet ? 0 : 1);
        for (const auto& [col, row] : c.stay) EXPECT_EQ(cell(col, row).special, bp::Special::Exploded) << col << "," << row;
        EXPECT_GE(status().cascaders, 1);
        ASSERT_TRUE(settle());
    }
}

// What the shapes alone would not show: the specials a vacuum candy takes
// with it, the axis its line candies clear, and the nets it frees.
TEST_F(BoardCombine, VacuumCombinationsSetOffAndFreeWhatTheyTake) {
    const char* const pair = ". . . . . . . . .\n. . . . . . . . .\n. . . z ";
    struct Case {
        const char* what;
        std::string patch;
        CellSet cleared;  // among other cells
        std::vector<std::pair<int, int>> kept;  // cells that keep their candy
        int cascaders;
        std::pair<int, int> star{0, 0};  // the star candy of the kind, which stays as it is
    } cases[] = {
        {"a plain b: the line and wrap candies of kind b go off",
         std::string(pair) + "b . . . .\n. B1h . . . . . . .\n. . . . . . . B2 .\n. . . . . . . . .",
         join({row(3), around(8, 2)}), {{8, 2}}, 3},
        {"a vertical line candy: the columns of every b",
         std::string(pair) + "B1v . . . .\n. . . . . . . . .\n. . . . . . . . .\n. b . . . . . . .",
         join({column(2), column(4)}), {}, 1},
        {"a vertical line candy: the star candy of the kind is not turned",
         std::string(pair) + "B1v . . . .\n. . . . . . . . .\n. . . . . . B4 . .\n. b . . . . . . .",
         join({column(2), column(4)}), {}, 1, {7, 2}},
        {"a horizontal line candy, two b in one row: each clears its row once",
         std::string(pair) + "B1h . . . .\n. . . . . . . . .\n. b . . . . b . .\n. . . . . . . . .",
         join({row(2), row(4)}), {}, 1},
        {"two vacuum candies: a netted candy stays, free",
         std::string(pair) + "z . . . .\n. . . . . . . . .\n. . . . . . . . .\n. . c# . . . . . .",
         square(1, 9, 1, 11), {{3, 1}}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        start(c.patch);
        swipe(at(4, 4), "right");
        swapped();
        ASSERT_TRUE(combined());
        for (const auto& [col, row] : c.cleared) {
            bool kept = false;
            for (const auto& k : c.kept) kept = kept || k == std::pair{col, row};
            EXPECT_EQ(isEmpty(col, row), !kept) << col << "," << row;
        }
        for (const auto& [col, row] : c.kept) EXPECT_EQ(cell(col, row).islock, "") << col << "," << row;
        if (c.star.first) {
            EXPECT_FALSE(isEmpty(c.star.first, c.star.second));
            EXPECT_EQ(cell(c.star.first, c.star.second).special, bp::Special::Star);
        }
        // The vacuum candy's own line candies go off at once, not in the
        // sweep of the pass that follows.
        EXPECT_EQ(status().cascaders, c.cascaders);
        ASSERT_TRUE(settle());
    }
}

TEST_F(BoardCombine, AVacuumCandyWithAnIceCreamIsAPlainSwap) {
    start(". . . z * . . . .");
    swipe(at(4, 1), "right");
    ASSERT_TRUE(settle());
    EXPECT_EQ(emptied(), 0);
    EXPECT_EQ(cell(4, 1).ctypeid, "z");  // swapped back
    EXPECT_EQ(cell(5, 1).ctypeid, "*");
    EXPECT_EQ(playedCount("vacuum.mp3"), 0);
}

TEST_F(BoardCombine, APulledCandyLosesAPulpLayerTwice) {
    start(". b\nz b");
    bp::PulpTile& tile = level().layers.pulpTiles[static_cast<size_t>(at(2, 2))];
    tile.set = 3;
    swipe(at(1, 1), "right");
    swapped();
    EXPECT_EQ(tile.set, 2);  // when the pull starts
    ASSERT_TRUE(combined());
    EXPECT_EQ(tile.set, 1);  // and when it is removed
    EXPECT_EQ(playedCount("vacuum.mp3"), 1);
}

TEST_F(BoardCombine, NoTouchIsTakenUntilTheCombinationsPassEnds) {
    start(". . . A2 B2");
    swipe(at(4, 1), "right");
    swapped();
    ASSERT_TRUE(status().swapping);  // the pass comes 500 ms after the swap
    const bp::CandyPtr other = cell(8, 8).candy;
    swipe(at(8, 8), "up");
    swapped();
    EXPECT_EQ(cell(8, 8).candy, other);
    ASSERT_TRUE(combined());
    ASSERT_TRUE(settle());
}

}  // namespace
