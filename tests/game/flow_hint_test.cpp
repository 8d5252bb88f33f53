// Hints after a quiet spell, and the reshuffle of a board without a move.
#include "flow/level_flow.hpp"
#include "tests/game/flow_fixture.hpp"

namespace {

using flow_testing::FlowTest;

// Checks the search for a possible move and what the game does with its result after a quiet
// spell. Some tests lay a board and call findhint directly, with no clock involved. The others
// play a level and let the delay in the flow's state run out: a board with a move starts the pulse
// on the cells found, and one without is reshuffled. A swipe ends both delay and pulse, and the
// delay starts again once the board rests.
class Hint : public FlowTest {
protected:
    // Tests advance by what is left, not by a fixed five seconds, because part of the delay may
    // have passed before they look.
    double hintLeft() { return engine().timeline.remaining(game().flow.state.hintdelay); }
    std::vector<int> cellsAt(const std::vector<std::pair<int, int>>& places) {
        std::vector<int> out;
        for (const auto& [c, r] : places) out.push_back(at(c, r));
        return out;
    }
};

// Cells are numbered up each column of eleven, so (1, 8) is 8 and (2, 1) is 11 + 1 = 12. In the
// first case (1, 1) moves right to (2, 1) and lines up with (3, 1) and (4, 1), so those two come
// first and the swiped cell last. A pair of specials or a vacuum candy needs no line and gives
// just two cells, the target and the swiped one.
TEST_F(Hint, TheFirstMoveByCellThenDirectionThenPatternIsShown) {
    struct Case {
        const char* name;
        const char* patch;  // the bottom rows, top first
        std::vector<std::pair<int, int>> hint;  // partners (or target), then the swiped cell
    } cases[] = {
        {"right: two right of the target", "a . a a", {{3, 1}, {4, 1}, {1, 1}}},
        // The cell at (1, 2) could also go up into a line of the column; right comes first.
        {"right before up", "a\na a\n. a\na .\n. .", {{2, 3}, {2, 4}, {1, 2}}},
        {"one above and one below the target", ". a\na .\n. a", {{2, 3}, {2, 1}, {1, 2}}},
        {"down: one left and one right", ". a .\na . a", {{1, 1}, {3, 1}, {2, 2}}},
        // Cell 8, high in the first column, comes before cell 12 at the bottom of the second.
        {"lower index first", "a\na\n.\na\n.\n.\n.\n.\n.\na . a\n. a .", {{1, 10}, {1, 11}, {1, 8}}},
        {"a line candy with a wrap candy", "A1v B2", {{2, 1}, {1, 1}}},
        {"a vacuum candy goes anywhere", ". . .\n. z .\n. . .", {{3, 2}, {2, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.patch);
        std::vector<int> hint;
        ASSERT_TRUE(game().flow.findhint(hint));
        EXPECT_EQ(hint, cellsAt(c.hint));
    }
    // With no move in the filler itself, the hints above can be put down to their patches.
    start();
    std::vector<int> hint;
    EXPECT_FALSE(game().flow.findhint(hint)) << "the filler offers no move";
}

TEST_F(Hint, AKeyholeIsNeitherTargetNorPartner) {
    start("a . a a");
    // Here the keyhole is a partner: the line at columns 2 to 4 loses its last cell. Below it is
    // the target, the cell the swipe would have to enter.
    cell(4, 1).iskeyhole = "1";
    std::vector<int> hint;
    EXPECT_FALSE(game().flow.findhint(hint));
    start("a . a a");
    cell(2, 1).iskeyhole = "1";
    EXPECT_FALSE(game().flow.findhint(hint));
}

TEST_F(Hint, AfterFiveQuietSecondsTheMovePulsesUntilTheNextSwipe) {
    play("3", 1, "a . a a");
    const std::vector<int> want = cellsAt({{3, 1}, {4, 1}, {1, 1}});
    ASSERT_TRUE(game().flow.state.hintdelay);
    // Stops 50 ms short of the end, then the next step passes it by 50 ms, so the pulse can be
    // neither early nor late by more than that.
    advance(hintLeft() - 50);
    EXPECT_FALSE(game().flow.state.hintpulse);
    advance(100);
    ASSERT_TRUE(game().flow.state.hintpulse);
    EXPECT_EQ(game().flow.state.hintcells, want);
    for (int k = 0; k < 60; ++k) {
        frames(3);
        float s[3];
        for (int j = 0; j < 3; ++j) {
            s[j] = level().cell(want[static_cast<size_t>(j)]).candy->group->xScale;
            EXPECT_GE(s[j], 0.999f);
            EXPECT_LE(s[j], 1.501f);
            EXPECT_FLOAT_EQ(s[j], level().cell(want[static_cast<size_t>(j)]).candy->group->yScale);
        }
        // Neighbours in the hint stay 0.02 apart, as in 1.10, 1.12 and 1.14; the absolute value
        // allows either one to be the larger.
        EXPECT_NEAR(std::abs(s[1] - s[0]), 0.02f, 1e-4);
        EXPECT_NEAR(std::abs(s[2] - s[1]), 0.02f, 1e-4);
    }
    swipe(at(1, 1), "right");
    EXPECT_FALSE(game().flow.state.hintpulse);
    // Ending the pulse has to restore the size as well, or the candies would stay at whatever
    // scale it had reached.
    for (int i : want) EXPECT_FLOAT_EQ(level().cell(i).candy->group->xScale, 1);
}

TEST_F(Hint, ASwipeCancelsTheDelayAndTheNextRestStartsAFullOne) {
    play("3", 1, "a . a a");
    advance(hintLeft() - 1000);
    swipe(at(2, 1), "up");  // a swap that matches nothing swaps back
    EXPECT_FALSE(game().flow.state.hintdelay);
    ASSERT_TRUE(settle());
    // Only 1000 ms were left at the swipe, so a delay that was merely paused could not show more
    // than 4500 here.
    EXPECT_GT(hintLeft(), 4500);  // started afresh when the board came to rest
    advance(hintLeft() - 50);
    EXPECT_FALSE(game().flow.state.hintpulse);
    advance(100);
    EXPECT_TRUE(game().flow.state.hintpulse);
}

TEST_F(Hint, ABoardWithoutMovesIsReshuffledWithOrWithoutHints) {
    for (const char* hints : {"on", "off"}) {
        SCOPED_TRACE(hints);
        // The delay has to run with hints off too, because the search at its end is also what
        // finds a board without moves.
        config().hintstate = hints;
        play("3", 1, ". a!\n.\n.");
        // A netted candy and one that carries a key keep their place; every
        // plain candy is replaced.
        bp::Cell& netted = cell(5, 5);
        // The net is marked on the cell and on its candy, so both are set to keep the two in step.
        netted.islock = netted.candy->islock = "1";
        const bp::CandyPtr kept = netted.candy;
        const bp::CandyPtr carrier = cell(2, 3).candy;
        const bp::CandyPtr plain = cell(1, 1).candy;
        // The loop plays the level twice and the count may carry over, hence the comparison with a
        // starting value.
        const int bonus = playedCount("bonus.mp3");
        advance(hintLeft() + 20);
        EXPECT_EQ(status().status, bp::Status::Reshuffling);
        EXPECT_EQ(playedCount("bonus.mp3"), bonus + 1);
        EXPECT_EQ(plays().back().name, "reshuffle.mp3");
        EXPECT_TRUE(contains(textsIn(level().layers.banner), "Reshuffling"));
        EXPECT_FALSE(game().flow.state.hintpulse);
        advance(1000);
        EXPECT_EQ(status().status, bp::Status::Playing);
        // The reference reads whatever the cell holds now, while kept is the candy from before, so
        // this shows that the object itself stayed.
        EXPECT_EQ(netted.candy, kept);
        EXPECT_EQ(cell(2, 3).candy, carrier);
        EXPECT_EQ(cell(2, 3).iskey, "1");
        EXPECT_EQ(status().keycount, 1);
        // A plain candy is exchanged for a new object, not given another kind, so pointers taken
        // before a reshuffle no longer match the board.
        EXPECT_NE(cell(1, 1).candy, plain);
        EXPECT_TRUE(plain->group->removed());
        for (int i = 1; i <= grid().count(); ++i) {
            const bp::Cell& c = level().cell(i);
            // Cell and candy each store the kind, and a reshuffle has to change both together.
            EXPECT_EQ(c.ctypeid, c.candy->ctypeid);
            EXPECT_FLOAT_EQ(c.candy->group->xScale, 1);
            EXPECT_TRUE(c.candy->group->hasTouchHandler() || !c.islock.empty());
        }
        // The search runs again 5 s later.
        EXPECT_TRUE(game().flow.state.hintdelay);
    }
}

TEST_F(Hint, ALevelThatEndsDuringAReshuffleStaysEnded) {
    play("3", 1);
    // The bare filler has no move, so the end of the delay leads straight into a reshuffle.
    advance(engine().timeline.remaining(game().flow.state.hintdelay) + 20);
    ASSERT_EQ(status().status, bp::Status::Reshuffling);
    game().flow.levelfailed("You ran out of time.");
    // Longer than the 1000 ms after which the test above finds the level in play again, so a
    // reshuffle that still finished would have overwritten the lost status by now.
    advance(1500);
    EXPECT_EQ(status().status, bp::Status::Gameover);
    EXPECT_FALSE(game().flow.state.hintdelay);
}

}  // namespace
