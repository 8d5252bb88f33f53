// Swipes: how far and which way a finger must go, which sides are closed,
// when the board takes no touch, and what a swap costs.
#include <functional>

#include "board/codes.hpp"
#include "tests/game/board_fixture.hpp"

namespace {

using board_testing::BoardTest;

class BoardSwipe : public BoardTest {};

// The filler board holds no move, so every swap here is taken back.
TEST_F(BoardSwipe, ALongerAxisOfMoreThanTenUnitsPicksTheSide) {
    struct Case {
        float dx, dy;
        int dc, dk;  // the neighbour swapped with; 0, 0 = no swap
    } cases[] = {
        {10, 0, 0, 0},   {0, -10, 0, 0}, {10, 10, 0, 0}, {-10, 10, 0, 0},
        {11, 0, 1, 0},   {-11, 0, -1, 0}, {0, 11, 0, -1}, {0, -11, 0, 1},  // screen y grows downwards
        {11, 11, 0, -1}, {-11, -11, 0, 1}, {11, -11, 0, 1},              // a diagonal is vertical
        {12, 11, 1, 0},  {11, 12, 0, -1}, {-30, 4, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "dx " << c.dx << " dy " << c.dy);
        start();
        const bp::CandyPtr touched = cell(5, 5).candy;
        drag(at(5, 5), c.dx, c.dy);
        const bool swaps = c.dc || c.dk;
        EXPECT_EQ(status().swapping, swaps);
        if (swaps) {
            EXPECT_EQ(status().lastdirection, c.dc ? "horizontal" : "vertical");
        }
        swapped();  // the exchange is done; the swap back has begun
        EXPECT_EQ(cell(5 + c.dc, 5 + c.dk).candy, touched);
        ASSERT_TRUE(settle());
        EXPECT_EQ(cell(5, 5).candy, touched);  // nothing matched: swapped back
    }
}

TEST_F(BoardSwipe, ClosedSidesTakeNoSwipe) {
    struct Case {
        const char* what;
        int column, row;
        const char* direction;
        std::function<void(bp::Level&)> setup;
    } cases[] = {
        {"left edge", 1, 5, "left", nullptr},
        {"right edge", 9, 5, "right", nullptr},
        {"top row", 4, 11, "up", nullptr},
        {"bottom row", 4, 1, "down", nullptr},
        {"into a hole", 2, 2, "left", [](bp::Level& l) { ASSERT_TRUE(bp::layBoard(l, BoardTest::boardWith("-\n.\n"))); }},
        {"into a crate", 2, 2, "up", [](bp::Level& l) { l.cell(l.grid().index(2, 3)).istwirl = bp::code::on; }},
        {"into a net", 2, 2, "right", [](bp::Level& l) { l.cell(l.grid().index(3, 2)).islock = bp::code::on; }},
        {"out of a net", 2, 2, "right", [](bp::Level& l) { l.cell(l.grid().index(2, 2)).islock = bp::code::on; }},
        {"into a bee", 2, 2, "down", [](bp::Level& l) { l.cell(l.grid().index(2, 1)).isworm = 2; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        start();
        if (c.setup) c.setup(level());
        level().refreshcells();
        swipe(at(c.column, c.row), c.direction);
        EXPECT_FALSE(status().swapping);
    }
}

TEST_F(BoardSwipe, TheBoardTakesNoTouchWhileBusyOrOutOfPlay) {
    struct Case {
        const char* what;
        std::function<void(bp::Level&)> setup;
    } cases[] = {
        {"cascading", [](bp::Level& l) { l.status.cascading = true; }},
        {"pause panel open", [](bp::Level& l) { l.status.status = bp::Status::Options; }},
        {"level over", [](bp::Level& l) { l.status.status = bp::Status::Gameover; }},
        {"an icing", [](bp::Level& l) { l.cell(l.grid().index(5, 5)).candy->isicing = bp::code::on; }},
        {"a crate", [](bp::Level& l) { l.cell(l.grid().index(5, 5)).candy->istwirl = bp::code::on; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        start();
        c.setup(level());
        const bp::CandyPtr touched = cell(5, 5).candy;
        swipe(at(5, 5), "right");
        EXPECT_FALSE(status().swapping);
        swapped();
        EXPECT_EQ(cell(5, 5).candy, touched);
    }
    // A second swipe while a swap runs is refused too.
    start();
    swipe(at(5, 5), "right");
    ASSERT_TRUE(status().swapping);
    const bp::CandyPtr other = cell(3, 3).candy;
    swipe(at(3, 3), "up");
    swapped();
    EXPECT_EQ(cell(3, 3).candy, other);
}

TEST_F(BoardSwipe, OnlyASwapThatMatchesOrCombinesCostsAMove) {
    start("a b A1h B1v\n"
          "b a b a\n"
          "a b a b");
    status().hasmovesleft = true;
    level().current.movesleft = 5;

    // A swap that makes no run is taken back for nothing.
    swipe(at(1, 1), "up");
    ASSERT_TRUE(settle());
    EXPECT_EQ(level().current.movesleft, 5);
    EXPECT_EQ(status().scorebuffer, 0);
    EXPECT_EQ(playedCount("swap.mp3"), 2);  // there and back

    // Two line candies combine: one move.
    swipe(at(3, 3), "right");
    ASSERT_TRUE(settle());
    EXPECT_EQ(level().current.movesleft, 4);
    EXPECT_GT(status().scorebuffer, 0);

    // A swap that makes a run: one move.
    start("b . .\n"
          "a b b");
    status().hasmovesleft = true;
    level().current.movesleft = 1;
    swipe(at(1, 2), "down");
    ASSERT_TRUE(settle());
    EXPECT_EQ(level().current.movesleft, 0);
}

// The board rests when the last new candy lands; a candy that fell from
// higher up may still be ending its bounce. A swipe then cancels the fall
// with the board's other animations, and must not leave it between cells.
TEST_F(BoardSwipe, ASwipeAtRestPutsABouncingCandyInItsCell) {
    start();
    const bp::Cell& bouncing = cell(7, 3);
    bouncing.candy->group->y = bouncing.y + 12;
    engine().timeline.to(bouncing.candy->group, 100, {.y = bouncing.y});
    swipe(at(2, 2), "up");
    ASSERT_TRUE(status().swapping);
    EXPECT_FLOAT_EQ(bouncing.candy->group->y, bouncing.y);
}

TEST_F(BoardSwipe, SwappingTwoCandiesOfOneKindIsTakenBack) {
    start("a a");
    const bp::CandyPtr left = cell(1, 1).candy, right = cell(2, 1).candy;
    swipe(at(1, 1), "right");
    ASSERT_TRUE(settle());
    EXPECT_EQ(cell(1, 1).candy, left);
    EXPECT_EQ(cell(2, 1).candy, right);
    EXPECT_EQ(left->index, at(1, 1));
    EXPECT_FLOAT_EQ(left->group->x, cell(1, 1).x);
    EXPECT_TRUE(status().nocurrentmove);
    EXPECT_FALSE(cell(1, 1).currentmove);
}

}  // namespace
