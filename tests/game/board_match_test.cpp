// The detection pass: what runs leave behind, where, and what they earn.
#include "board/codes.hpp"
#include "tests/game/board_fixture.hpp"

namespace {

using board_testing::BoardTest;

class BoardMatch : public BoardTest {};

TEST_F(BoardMatch, ASwapLeavesItsSpecialOnTheMovedCandysCell) {
    using S = bp::Special;
    struct Case {
        const char* what;
        const char* patch;
        int column, row;
        const char* direction;
        int sc, sk;  // the special's cell; 0 = none
        bp::Special special;
        const char* lineDirection;
        int emptied;
        long long points;
    } cases[] = {
        {"run of three", "b a\na\na", 2, 3, "left", 0, 0, S::None, "", 3, 150},
        {"column of four, swiped across", "a .\na .\nb a\na .", 2, 2, "left", 1, 2, S::Line, "horizontal", 3, 1150},
        {"row of four, swiped down", ". . a .\na a b a", 3, 2, "down", 3, 1, S::Line, "vertical", 3, 1150},
        {"row of five", ". . a . .\na a b a a", 3, 2, "down", 3, 1, S::Vacuum, "", 4, 1200},
        {"an L", "a . .\na . .\nb a a\na . .", 1, 1, "up", 1, 2, S::Wrap, "", 4, 1200},
        {"a T", ". a .\n. a .\na b a\n. a .", 2, 1, "up", 2, 2, S::Wrap, "", 4, 1200},
        {"five crossing three", ". . a . .\n. . a . .\na a b a a\n. . a . .", 3, 1, "up", 3, 2, S::Vacuum, "", 6, 1300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        start(c.patch);
        swipe(at(c.column, c.row), c.direction);
        swapped();
        EXPECT_EQ(emptied(), c.emptied);
        EXPECT_EQ(status().scorebuffer, c.points);
        int specials = 0;
        for (int i = 1; i <= grid().count(); ++i) specials += level().cell(i).special != bp::Special::None;
        EXPECT_EQ(specials, c.sc ? 1 : 0);
        if (!c.sc) continue;
        const bp::Cell& s = cell(c.sc, c.sk);
        EXPECT_EQ(s.special, c.special);
        EXPECT_EQ(s.candy->special, c.special);
        if (c.special == bp::Special::Vacuum) {
            EXPECT_EQ(s.ctypeid, "z");
        } else {
            EXPECT_EQ(s.ctypeid, "a");
        }
        EXPECT_EQ(s.candy->direction == "horizontal", c.lineDirection == std::string("horizontal"));
        ASSERT_TRUE(settle());
    }
}

TEST_F(BoardMatch, ALineCandyMovedIntoARunOfItsKindGoesOffAndMakesNothing) {
    start("a .\na .\nb A1v\na .");
    swipe(at(2, 2), "left");
    swapped();
    // Its column goes, worth 50 a cell and 1000 for the special.
    for (int k = 1; k <= 11; ++k) EXPECT_TRUE(isEmpty(1, k)) << k;
    EXPECT_EQ(emptied(), 11);
    EXPECT_EQ(status().scorebuffer, 11 * 50 + 1000);
    EXPECT_EQ(cell(1, 2).candy->wasspecial, bp::WentOff::Line);
    for (int i = 1; i <= grid().count(); ++i) EXPECT_EQ(level().cell(i).special, bp::Special::None) << i;
    // The match sound is capped at three a pass; the special adds its own.
    int matches = 0;
    for (const auto& p : plays()) matches += p.name.rfind("match", 0) == 0;
    EXPECT_EQ(matches, 4);
    EXPECT_EQ(playedCount("flush.mp3"), 1);
    ASSERT_TRUE(settle());
}

// Where a new special would take the place of a special, the one standing
// there goes off instead: a line, wrap or star candy never vanishes unspent.
TEST_F(BoardMatch, ASpecialMarkOnASpecialSetsItOff) {
    using S = bp::Special;
    struct Case {
        const char* what;
        const char* patch;
        int column, row;
        const char* direction;  // "" = a pass of a chain, no swap
        int sc, sk;             // the special that must go off
        bp::Special after;      // its special once the pass ran: none (gone) or exploded once
        std::vector<std::pair<int, int>> cleared;  // cells the pass must empty, beyond its runs
    } cases[] = {
        {"a line candy moved into the corner of an L", "a\na\nb a a\nA1h", 1, 1, "up", 1, 2, S::None,
         {{4, 2}, {5, 2}, {9, 2}}},
        {"a wrap candy moved into the corner of an L", "a\na\nb a a\nA2", 1, 1, "up", 1, 2, S::Exploded,
         {{2, 1}, {2, 3}}},
        {"a wrap candy moved into a run of five", "a\na\nb A2\na\na", 2, 3, "left", 1, 3, S::Exploded,
         {{2, 2}, {2, 4}}},
        {"a line candy first in a chain's run of four", "a\na\na\nA1v", 0, 0, "", 1, 1, S::None,
         {{1, 5}, {1, 11}}},
        {"the star candy caught in a run", "A4 a a", 0, 0, "", 1, 1, S::Exploded, {{1, 5}, {9, 1}, {2, 2}}},
        {"the star candy in the corner of an L", "a . .\na . .\nA4 a a", 0, 0, "", 1, 1, S::Exploded,
         {{1, 9}, {9, 1}, {2, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        start(c.patch);
        status().keyholecount = 1;
        if (*c.direction) {
            swipe(at(c.column, c.row), c.direction);
            swapped();
        } else {
            level().matchit(false);
        }
        const bp::Cell& s = cell(c.sc, c.sk);
        EXPECT_EQ(s.special, c.after);
        if (c.after != bp::Special::None) {
            EXPECT_FALSE(s.ctypeid.empty());
        } else {
            EXPECT_TRUE(s.ctypeid.empty());
            EXPECT_NE(s.candy->wasspecial, bp::WentOff::None);
        }
        for (const auto& [col, row] : c.cleared) EXPECT_TRUE(isEmpty(col, row)) << col << "," << row;
        // Nothing new is made: no line, wrap or vacuum candy anywhere.
        for (int i = 1; i <= grid().count(); ++i) {
            const bp::Special sp = level().cell(i).special;
            EXPECT_TRUE(sp == bp::Special::None || sp == bp::Special::Exploded) << "a special at " << i;
        }
        if (std::string(c.what).find("star") != std::string::npos) {
            EXPECT_EQ(status().keyholecount, 0);
        }
        ASSERT_TRUE(settle());
    }
}

// A 3 by 3 block of one kind marks all nine cells for wrap candies, and the
// nine wrap candies stand in a block of one kind again: the next pass sets
// them off rather than making them anew, so the chain ends.
TEST_F(BoardMatch, ABlockOfNineOfOneKindEndsItsChain) {
    for (const char* block : {"a a a\na a a\na a a", "A2 A2 A2\nA2 A2 A2\nA2 A2 A2"}) {
        SCOPED_TRACE(block);
        start(std::string(block) + "\n. . .");
        status().nocurrentmove = true;
        level().matchit(false);
        ASSERT_TRUE(settle(20000)) << "steps " << status().cascadedone << " of " << status().cascadecount;
    }
}

// In a pass of a chain (no swap), a run's special goes on its first cell.
TEST_F(BoardMatch, ACascadePassPutsTheSpecialOnTheRunsFirstCell) {
    using M = bp::Mark;
    struct Case {
        const char* what;
        const char* patch;
        std::vector<std::pair<int, int>> specials;  // cells marked for a special
        bp::Mark mark;
    } cases[] = {
        {"two runs of four of one kind in a column", "a\na\na\na\nb\na\na\na\na", {{1, 1}}, M::Line},
        {"kinds in order: a before b", "a\na\na\na\nc\nb\nb\nb\nb", {{1, 6}}, M::Line},
        {"five before four", "a\na\na\na\na\nd\na\na\na\na", {{1, 6}}, M::Vacuum},
        {"a row run of four", ". . b b b b", {{3, 1}}, M::Line},
        {"a crossing", "a . .\na . .\na a a", {{1, 1}}, M::Wrap},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        start(c.patch);
        status().nocurrentmove = true;
        level().markruns();
        int made = 0;
        for (int i = 1; i <= grid().count(); ++i) {
            const bp::Mark m = level().marks[static_cast<size_t>(i)];
            if (m == bp::Mark::None || m == bp::Mark::Gone) continue;
            ++made;
            bool expected = false;
            for (const auto& [col, row] : c.specials) expected = expected || at(col, row) == i;
            EXPECT_TRUE(expected) << "special mark at " << i;
            EXPECT_EQ(m, c.mark);
        }
        EXPECT_EQ(made, static_cast<int>(c.specials.size()));
    }
}

TEST_F(BoardMatch, ANettedCandyInARunLosesOnlyItsNet) {
    start("a a a");
    bp::Cell& netted = cell(2, 1);
    netted.islock = netted.candy->islock = bp::code::on;
    level().matchit(false);
    EXPECT_TRUE(isEmpty(1, 1));
    EXPECT_TRUE(isEmpty(3, 1));
    EXPECT_EQ(netted.ctypeid, "a");
    EXPECT_EQ(netted.islock, "");
    EXPECT_EQ(status().cascadecount, 4);  // three cells and the net
    EXPECT_EQ(playedCount("netout2.mp3"), 1);
    EXPECT_EQ(status().scorebuffer, 100);
    // The refill waits for the net to fly off, which brings its 150.
    const bp::CandyPtr candy = netted.candy;
    for (int n = 0; n < 120 && !candy->outtype.empty(); ++n) frame();
    EXPECT_EQ(candy->outtype, "");
    EXPECT_EQ(status().scorebuffer, 250);
    ASSERT_TRUE(settle());
    EXPECT_EQ(level().cell(at(2, 1)).candy, candy);
    EXPECT_TRUE(candy->group->hasTouchHandler());
    EXPECT_FLOAT_EQ(candy->group->xScale, 1);
}

TEST_F(BoardMatch, ARemovalWearsOneLayerOfDarkPulp) {
    start("a a a");
    bp::PulpTile& tile = level().layers.pulpTiles[static_cast<size_t>(at(2, 1))];
    tile.set = 2;
    level().matchit(false);
    EXPECT_EQ(tile.set, 1);
    EXPECT_EQ(status().scorebuffer, 150 + 500);
    EXPECT_EQ(playedCount("jelly.mp3"), 1);
}

TEST_F(BoardMatch, APassThatFindsNothingRecomputesTheSwipeFlagsOnlyWhenItSearched) {
    start();
    cell(5, 5).canswipe_left = false;
    EXPECT_FALSE(level().matchit(true));
    EXPECT_FALSE(cell(5, 5).canswipe_left);
    EXPECT_FALSE(level().matchit(false));
    EXPECT_TRUE(cell(5, 5).canswipe_left);
    EXPECT_TRUE(atRest());
}

TEST_F(BoardMatch, MatchPitchCyclesOncePerPassWithAMatch) {
    for (const auto& [from, to] : {std::pair{0, 1}, {4, 5}, {5, 1}}) {
        start("a a a");
        status().matchpitch = from;
        level().matchit(false);
        EXPECT_EQ(status().matchpitch, to);
    }
}

}  // namespace
