// Playing the board without a drag: a click, then a click on a neighbour;
// the keyboard's ring, Space/Enter and the arrows; and the pause when the
// window goes to the background during a timed level.
#include "flow/level_flow.hpp"
#include "flow/keyboard.hpp"
#include "flow/leveloptions.hpp"
#include "tests/game/board_fixture.hpp"

namespace {

using board_testing::BoardTest;

// Swapping columns 1 and 2 of the bottom row lines up three a's.
const char* const kOneMove = "a b a a\n";

class BoardKeys : public BoardTest {
public:
    // The cases below reach these through the fixture they are given.
    using BoardTest::at;
    using BoardTest::drag;
    using GameTest::engine;
    void click(int i) { drag(i, 0, 0); }
    void press(const std::string& key) {
        engine().key(key, eng::KeyEvent::Phase::Down);
        engine().key(key, eng::KeyEvent::Phase::Up);
    }
    // The board in play: the intro closed by its button and the board dropped in.
    void play(const char* patch) {
        start(patch);
        advance(600);
        const eng::ObjectPtr resume = find(level().layers.intro, "objective_close");
        ASSERT_TRUE(resume);
        tap(*resume);
        advance(1700);
        ASSERT_FALSE(game().flow.state.introshown);
    }
};

TEST_F(BoardKeys, AClickThenAClickOnANeighbourSwapsThem) {
    start(kOneMove);
    const bp::CandyPtr first = cell(1, 1).candy;
    click(at(1, 1));
    EXPECT_EQ(game().keyboard.picked(), first);
    EXPECT_FALSE(status().swapping);
    click(at(2, 1));
    EXPECT_TRUE(status().swapping);
    EXPECT_EQ(game().keyboard.picked(), nullptr);
    swapped();
    EXPECT_EQ(cell(2, 1).candy, first);
    EXPECT_TRUE(isEmpty(2, 1) || status().gotmatch || status().cascading);  // the run popped
}

TEST_F(BoardKeys, AClickElsewhereCancelsThePick) {
    struct Case {
        const char* what;
        std::function<void(BoardKeys&)> second;
    } cases[] = {
        {"the picked candy again", [](BoardKeys& t) { t.click(t.at(1, 1)); }},
        {"a candy two cells away", [](BoardKeys& t) { t.click(t.at(3, 1)); }},
        {"a diagonal neighbour", [](BoardKeys& t) { t.click(t.at(2, 2)); }},
        {"off the board", [](BoardKeys& t) {
             t.engine().touch(eng::TouchEvent::Phase::Began, 0, 3, 475);
             t.engine().touch(eng::TouchEvent::Phase::Ended, 0, 3, 475);
         }},
        {"a drag of another candy", [](BoardKeys& t) { t.drag(t.at(5, 5), 0, 30); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        start(kOneMove);
        click(at(1, 1));
        ASSERT_NE(game().keyboard.picked(), nullptr);
        c.second(*this);
        EXPECT_EQ(game().keyboard.picked(), nullptr);
        ASSERT_TRUE(settle());
        // With the pick gone the neighbour's click picks it; nothing swaps.
        const bp::CandyPtr neighbour = cell(2, 1).candy;
        click(at(2, 1));
        EXPECT_FALSE(status().swapping);
        EXPECT_EQ(game().keyboard.picked(), neighbour);
    }
}

TEST_F(BoardKeys, ArrowsMoveTheRingSpacePicksAndAnArrowSwaps) {
    play(kOneMove);
    press("left");  // the first key only shows the ring, in the middle
    EXPECT_EQ(game().keyboard.ringcell(), at(5, 6));
    for (int k = 0; k < 6; ++k) press("down");
    for (int k = 0; k < 6; ++k) press("left");
    EXPECT_EQ(game().keyboard.ringcell(), at(1, 1));  // held at the board's corner
    press("space");
    EXPECT_EQ(game().keyboard.picked(), cell(1, 1).candy);
    press("space");  // a second Space cancels
    EXPECT_EQ(game().keyboard.picked(), nullptr);
    press("down");  // no side there: neither ring nor swap moves
    press("enter");
    const bp::CandyPtr first = cell(1, 1).candy;
    EXPECT_EQ(game().keyboard.picked(), first);
    press("left");  // closed side: the pick waits
    EXPECT_FALSE(status().swapping);
    press("right");
    EXPECT_TRUE(status().swapping);
    EXPECT_EQ(game().keyboard.ringcell(), at(2, 1));  // the ring goes with the candy
    swapped();
    EXPECT_EQ(cell(2, 1).candy, first);
    // While the board is busy the ring still moves, but nothing is picked.
    press("up");
    press("space");
    EXPECT_EQ(game().keyboard.ringcell(), at(2, 2));
    EXPECT_EQ(game().keyboard.picked(), nullptr);
}

TEST_F(BoardKeys, TheBoardTakesNoKeyOutOfPlayOrUnderThePausePanel) {
    play(kOneMove);
    status().status = bp::Status::Gameover;
    press("left");
    EXPECT_EQ(game().keyboard.ringcell(), 0);
    status().status = bp::Status::Playing;
    game().flow.openoptions();
    ASSERT_TRUE(game().leveloptions.shown());
    press("left");
    EXPECT_EQ(game().keyboard.ringcell(), 0);
}

// While the intro shows, the board under it takes no key: Enter, Space or a
// pad's A start the level, and the first arrow or Tab shows the ring on the
// intro's button, never on the hidden settings button.
TEST_F(BoardKeys, TheIntroStartsByKeysAndTheBoardUnderItTakesNone) {
    const std::vector<std::vector<std::string>> sequences = {
        {"enter"}, {"space"}, {"tab", "enter"}, {"backtab", "space"}, {"down", "enter"},
        {"left", "space", "right", "enter"}, {"up", "up", "left", "enter", "left"},
    };
    for (const auto& keys : sequences) {
        std::string trace;
        for (const auto& k : keys) trace += k + " ";
        SCOPED_TRACE(trace);
        start(kOneMove);
        const int moves = level().current.movesleft;
        advance(600);  // the intro has dropped in
        for (const auto& k : keys) press(k);
        advance(1700);
        EXPECT_FALSE(game().flow.state.introshown) << "the level did not start";
        EXPECT_EQ(level().layers.intro->numChildren(), 0u);
        EXPECT_FALSE(game().leveloptions.shown());
        EXPECT_EQ(level().current.movesleft, moves);
        EXPECT_EQ(game().keyboard.ringcell(), 0);
        EXPECT_EQ(status().score, 0);
        game().leveloptions.free();
    }
}

TEST_F(BoardKeys, GoingToTheBackgroundPausesATimedLevelOnly) {
    for (const bool timed : {false, true}) {
        SCOPED_TRACE(timed ? "timed" : "untimed");
        start(kOneMove);
        status().hastimer = timed;
        engine().input.suspend();
        EXPECT_EQ(game().leveloptions.shown(), timed);
        engine().input.suspend();  // a second loss of focus keeps the one panel
        EXPECT_EQ(game().leveloptions.shown(), timed);
    }
}

}  // namespace
