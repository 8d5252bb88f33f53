// The refill: falls past holes, new candies from above, one drop a refill,
// and a chain that keeps the board busy until it rests.
#include "board/codes.hpp"
#include "flow/level_flow.hpp"
#include "tests/game/board_fixture.hpp"

namespace {

using board_testing::BoardTest;

class BoardCascade : public BoardTest {
protected:
    // A pass that removes the given cells, as a blast would mark them.
    void removeCells(std::initializer_list<std::pair<int, int>> which) {
        level().marks.assign(static_cast<size_t>(grid().count()) + 1, bp::Mark::None);
        for (auto [c, k] : which) {
            level().marks[static_cast<size_t>(at(c, k))] = bp::Mark::Gone;
            cell(c, k).ctypeid.clear();
        }
        level().matchit(true);
    }
    // Frames until the refill of the current pass has started.
    void untilRefill(int column, int row) {
        for (int n = 0; n < 120 && isEmpty(column, row); ++n) frame();
    }
};

TEST_F(BoardCascade, CandiesFallPastHolesAndHolesStayEmpty) {
    // Column 1: a hole between the removed candy and the ice cream above it.
    // Column 2: the two lowest cells are holes.
    start("c e\n"
          "* d\n"
          "- c\n"
          "d -\n"
          "f -");
    const bp::CandyPtr below = cell(1, 2).candy, iceCream = cell(1, 4).candy, above = cell(2, 4).candy;
    const bp::CandyPtr hole = cell(2, 1).candy;
    removeCells({{1, 1}, {2, 3}});
    EXPECT_EQ(status().cascadecount, 2);
    untilRefill(1, 1);
    EXPECT_EQ(cell(1, 1).candy, below);
    EXPECT_EQ(cell(1, 2).candy, iceCream);  // it fell past the hole
    EXPECT_EQ(cell(1, 2).ctypeid, "*");
    EXPECT_EQ(cell(1, 2).eng, "a");
    EXPECT_EQ(cell(1, 4).eng, "");
    EXPECT_TRUE(cell(1, 3).isBlackhole);
    EXPECT_EQ(cell(1, 3).ctypeid, "-");
    EXPECT_EQ(cell(2, 3).candy, above);
    EXPECT_EQ(cell(2, 1).candy, hole);
    EXPECT_TRUE(cell(2, 1).isBlackhole);
    EXPECT_TRUE(cell(2, 2).isBlackhole);
    ASSERT_TRUE(settle());
    EXPECT_EQ(cell(2, 1).ctypeid, "-");
}

TEST_F(BoardCascade, NewCandiesDropFromHighAboveAndOneDropPlaysPerRefill) {
    start();
    removeCells({{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}});
    untilRefill(1, 1);
    // Each column made one new candy, at its top, 400 above its cell.
    for (int c = 1; c <= 5; ++c) {
        const bp::Cell& topCell = cell(c, 11);
        EXPECT_FLOAT_EQ(topCell.candy->group->y, topCell.y - bp::Level::kDropHeight) << c;
        EXPECT_FLOAT_EQ(topCell.candy->origy, topCell.y);
    }
    EXPECT_EQ(playedCount("drop.mp3"), 0);
    // The refill's five landings end its five steps, and the drop sound plays once.
    for (int n = 0; n < 60 && status().cascadecount == 5; ++n) frame();
    EXPECT_EQ(playedCount("drop.mp3"), 1);
    ASSERT_TRUE(settle());
}

TEST_F(BoardCascade, APassThatOnlyFreesNetsMovesNothing) {
    start();
    bp::Cell& netted = cell(4, 4);
    netted.islock = netted.candy->islock = bp::code::on;
    level().marks.assign(static_cast<size_t>(grid().count()) + 1, bp::Mark::None);
    level().marks[static_cast<size_t>(at(4, 4))] = bp::Mark::Gone;
    const std::string before = bp::boardText(level());
    level().matchit(true);
    EXPECT_EQ(emptied(), 0);
    EXPECT_EQ(status().cascadecount, 2);  // the cell and its net, both ended by the net's flight
    ASSERT_TRUE(settle());
    EXPECT_EQ(bp::boardText(level()), before);
    EXPECT_EQ(playedCount("drop.mp3"), 0);
    EXPECT_EQ(status().scorebuffer, 150);
}

// Guards that keep a chain from stalling or starting its next pass early
// when some rule leaves a cell in a state no removal or refill accounts for.
TEST_F(BoardCascade, AMarkNoRemovalWillClearDoesNotHoldTheRefill) {
    start("- a");
    auto& marks = level().marks;
    marks.assign(static_cast<size_t>(grid().count()) + 1, bp::Mark::None);
    marks[static_cast<size_t>(at(2, 1))] = bp::Mark::Gone;
    marks[static_cast<size_t>(at(1, 1))] = bp::Mark::Gone;  // on a hole: nothing goes there
    level().matchit(true);
    EXPECT_EQ(marks[static_cast<size_t>(at(2, 1))], bp::Mark::Gone);
    EXPECT_EQ(level().marks[static_cast<size_t>(at(1, 1))], bp::Mark::None);
    ASSERT_TRUE(settle());
}

TEST_F(BoardCascade, ACellThatLostItsKindUnmarkedKeepsItsCandy) {
    start();
    const bp::CandyPtr kept = cell(6, 6).candy;
    cell(6, 6).ctypeid.clear();  // as a blast would, before a rule took its mark back
    removeCells({{2, 2}});
    EXPECT_EQ(cell(6, 6).ctypeid, kept->ctypeid);
    EXPECT_EQ(status().cascadecount, 1);
    ASSERT_TRUE(settle());
    EXPECT_EQ(cell(6, 6).candy, kept);
    EXPECT_FALSE(kept->group->removed());
}

TEST_F(BoardCascade, TheBoardIsBusyAtEveryFrameOfAChain) {
    // A line candy that goes off in the first pass, with refills after it.
    start("a\nA1h\nc a");
    swipe(at(2, 1), "left");
    int frames = 0;
    for (; frames < 30 * 60 && !atRest(); ++frames) {
        EXPECT_TRUE(status().swapping || status().cascading) << "frame " << frames;
        frame();
    }
    EXPECT_TRUE(atRest());
    EXPECT_GT(frames, 20);
    EXPECT_GT(status().scorebuffer, 1000);
    EXPECT_EQ(status().cascadecount, 0);
    EXPECT_EQ(status().cascadedone, 0);
    EXPECT_TRUE(status().cancascade);
}

}  // namespace

TEST_F(BoardCascade, AStillBoardWakesOnlyForItsNextTimer) {
    // A run made by a swap, resolved to rest: then nothing runs each frame,
    // and the frame loop may sleep until the hint delay ends.
    const std::string run = "a b a\n. a .";
    start(run);
    auto& tl = engine().timeline;
    auto still = [&](const char* when) {
        // What settles on its own (the intro panel, the score counting up) first ends.
        for (int n = 0; n < 300 && tl.transitionCount() > 0; ++n) frame();
        ASSERT_EQ(tl.transitionCount(), 0u) << when;
        ASSERT_TRUE(atRest()) << when;
        ASSERT_TRUE(tl.isActive(game().flow.state.hintdelay)) << when << ": the hint delay is pending";
        EXPECT_GT(tl.nextWake(), tl.now()) << when << ": something runs every frame";
        // Only the hint delay and the level clock are waited for: the score
        // ticker, caught up, wakes nothing.
        double next = tl.now() + tl.remaining(game().flow.state.hintdelay);
        if (tl.isActive(game().flow.state.clock) && !tl.isPaused(game().flow.state.clock))
            next = std::min(next, tl.now() + tl.remaining(game().flow.state.clock));
        EXPECT_DOUBLE_EQ(tl.nextWake(), next) << when;
        EXPECT_TRUE(tl.isActive(game().flow.state.ticker)) << when << ": the score ticker still runs";
    };
    game().flow.starthint();
    game().flow.state.ticker = game().flow.startScoreTicker();  // as closing the intro starts it
    still("before a move");
    for (int move = 1; move <= 2; ++move) {
        const int score = status().scorebuffer;
        swipe(at(2, 1), "up");
        swapped();
        EXPECT_EQ(tl.nextWake(), tl.now()) << "move " << move << " is being resolved";
        ASSERT_TRUE(settle());
        EXPECT_GT(status().scorebuffer, score) << "move " << move << " made its run";
        still("after a move");
        EXPECT_EQ(status().score, status().scorebuffer) << "the ticker counted the score up";
        // The same board again: the next move's chain runs as the first did.
        std::string error;
        ASSERT_TRUE(bp::layBoard(level(), boardWith(run), &error)) << error;
    }
}
