// The person-like strategy of the autoplay bot: what it sees in a move on the
// board as it stands, and how often it strays from the best.
#include <algorithm>
#include <random>
#include <set>

#include "tests/game/board_fixture.hpp"
#include "bot/person.hpp"

namespace {

using bp::autoplay::WeighedMove;

class PersonTest : public board_testing::BoardTest {
protected:
    // The two cells a move swaps.
    std::set<int> cellsOf(const bp::autoplay::Move& m) {
        const int rows = grid().rows, i = m.cell;
        const int j = m.direction == "left" ? i - rows : m.direction == "right" ? i + rows : m.direction == "down" ? i - 1 : i + 1;
        return {i, j};
    }
};

struct Case {
    const char* what;
    const char* patch;
    int pulpColumn, pulpRow;  // a layer of pulp laid under this cell (0: none)
    int c1, r1, c2, r2;       // the swap a player takes first
};

// Each board holds a plain run of three to make in columns 1 to 3 of the
// bottom row, and beside it the move that should catch the eye.
const Case kCases[] = {
    {"a run of five over a run of three",
     ". . a . . . b . .\n"
     "a a b . b b a b b\n", 0, 0, 7, 1, 7, 2},
    {"crossing runs (a wrap candy) over a run of four",
     ". . . . . . b . .\n"
     ". . . . b b a b .\n"
     ". . . . . . . . .\n"
     ". . . . . . b . .\n"
     ". . . . . . b . .\n"
     ". . a . . b a b b\n"
     "a a b . . . . . .\n", 0, 0, 7, 2, 6, 2},
    {"a crate beside the run over the same run in the open",
     ". . a . . . . a X\n"
     "a a b . . a a b .\n", 0, 0, 8, 1, 8, 2},
    {"a run over pulp over the same run without",
     ". . a . . . . a .\n"
     "a a b . . a a b .\n", 8, 1, 8, 1, 8, 2},
    {"a run under an ice cream over the same run elsewhere",
     ". . . . . . . * .\n"
     ". . a . . . . a .\n"
     "a a b . . a a b .\n", 0, 0, 8, 1, 8, 2},
    {"two special candies swapped into each other over a run of four",
     ". . . . . A1h B2 . .\n"
     ". . a . . . . . .\n"
     "a a b a . . . . .\n", 0, 0, 6, 3, 7, 3},
    {"a netted candy freed over a plain run",
     ". . a . . . . a .\n"
     "a a b . . a# a b .\n", 0, 0, 8, 1, 8, 2},
};

TEST_F(PersonTest, TheMoveThatCatchesTheEyeComesFirst) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        start(c.patch);
        if (c.pulpColumn) {
            bp::PulpTile& t = level().layers.pulpTiles[static_cast<size_t>(at(c.pulpColumn, c.pulpRow))];
            t.set = 1;
            level().pulplook(t);
        }
        const std::vector<WeighedMove> moves = bp::autoplay::weighMoves(level());
        ASSERT_FALSE(moves.empty());
        EXPECT_EQ(cellsOf(moves.front().move), (std::set<int>{at(c.c1, c.r1), at(c.c2, c.r2)}))
            << "first: cell " << moves.front().move.cell << " " << moves.front().move.direction << ", weight "
            << moves.front().weight;
        // The plain run of three is on the list too, further down.
        const auto plain = std::find_if(moves.begin(), moves.end(), [&](const WeighedMove& m) {
            return cellsOf(m.move) == std::set<int>{at(3, 1), at(3, 2)};
        });
        ASSERT_NE(plain, moves.end());
        EXPECT_LT(plain->weight, moves.front().weight);
    }
}

TEST_F(PersonTest, ASwapTheGameWouldSwapBackIsNoMove) {
    // A line candy beside a plain candy makes no run: the game swaps it back.
    start(". . . . A1h c . . .\n"
          "a a b . . . . . .\n"
          ". . a . . . . . .\n");
    for (const WeighedMove& m : bp::autoplay::weighMoves(level()))
        EXPECT_FALSE(cellsOf(m.move).count(at(5, 3)) && cellsOf(m.move).count(at(6, 3)));
}

TEST_F(PersonTest, NowAndThenAGoodMoveThatIsNotTheBest) {
    // The run of five along the bottom is best; the crossing runs on the left
    // are good (two thirds of it or more); plain runs of three are not.
    start(". . . . . . . . .\n"
          ". . . . . . . . .\n"
          ". . b . . . . . .\n"
          "b b e . . . . . .\n"
          ". . b . . . . . .\n"
          ". . b . . . . . .\n"
          ". . . . . . . . .\n"
          ". . . . . . . . .\n"
          ". . . . . . . . .\n"
          ". . . . . . b . .\n"
          "a a b . b b a b b\n");
    const std::vector<WeighedMove> moves = bp::autoplay::weighMoves(level());
    ASSERT_GE(moves.size(), 2u);
    std::mt19937_64 draw(5);
    int best = 0, other = 0;
    for (int k = 0; k < 400; ++k) {
        bp::autoplay::Move m;
        ASSERT_TRUE(bp::autoplay::personMove(level(), draw, m));
        const auto it = std::find_if(moves.begin(), moves.end(), [&](const WeighedMove& w) {
            return w.move.cell == m.cell && w.move.direction == m.direction;
        });
        ASSERT_NE(it, moves.end());
        EXPECT_GE(3 * it->weight, 2 * moves.front().weight) << "never a poor move";
        (it->weight == moves.front().weight ? best : other) += 1;
    }
    EXPECT_GT(best, 250);
    EXPECT_GT(other, 40);
}

}  // namespace
