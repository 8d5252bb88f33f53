// The mode selection: its six objects, the entrance that settles on the
// drawn tilts, the jingle and the random looks of each showing, and the ways
// out (a mode box, home, the back key).
#include "screens/choosemain.hpp"
#include "screens/levelchoose.hpp"
#include "screens/mainscreen.hpp"
#include "tests/game/menu_fixture.hpp"

namespace {

using menu_testing::MenuTest;

class ChooseMainTest : public MenuTest {
protected:
    const eng::GroupPtr& screen() { return game().choosemain.group(); }
    // The five boxes' tilts and their rectangles' colours.
    std::vector<float> looks() {
        std::vector<float> out;
        for (size_t i = 1; i <= 5; ++i) {
            const auto& box = static_cast<eng::Group&>(*screen()->child(i));
            out.push_back(box.rotation);
            out.push_back(box.child(0)->fill.r);
        }
        return out;
    }
};

TEST_F(ChooseMainTest, FiveModeBoxesAndHomeSettleAtScaleOneOnTheirDrawnTilts) {
    toMenu();
    tap(*menu("menu"));
    advance(400);  // the menu has slid away: the mode selection is built
    ASSERT_EQ(game().shownScreen(), "choosemain");
    // Without a promotion card the screen holds the home button and the five boxes.
    ASSERT_EQ(screen()->numChildren(), 6u);
    EXPECT_EQ(screen()->child(0)->id, "home");
    std::vector<float> tilts;
    for (size_t i = 1; i <= 5; ++i) {
        const auto& box = screen()->child(i);
        EXPECT_EQ(box->id, "levelchoose");
        EXPECT_FLOAT_EQ(box->x, 100);
        EXPECT_FLOAT_EQ(box->y, 65.0f * static_cast<float>(i));
        EXPECT_GE(box->rotation, -9);
        EXPECT_LE(box->rotation, 9);
        tilts.push_back(box->rotation);
    }
    EXPECT_GT(screen()->child(1)->xScale, 1);  // still bouncing in
    advance(650);
    for (size_t i = 0; i <= 5; ++i) {
        EXPECT_FLOAT_EQ(screen()->child(i)->xScale, 1);
        if (i > 0) {
            EXPECT_FLOAT_EQ(screen()->child(i)->rotation, tilts[i - 1]);
        }
    }
    for (const char* name : {"Relaxed Mode", "Easy", "Normal", "Hard", "Expert", "No Timer, minimal gaps",
                             "Perception Pattern Incarnate"})
        EXPECT_TRUE(findText(name)) << name;
}

TEST_F(ChooseMainTest, EachShowingPlaysTheJingleOnceAndDrawsNewLooks) {
    toModes();
    EXPECT_EQ(played("scrabble.mp3"), 1);
    const std::vector<float> first = looks();
    tap(*find(screen(), "home"));
    advance(450);
    ASSERT_EQ(game().shownScreen(), "mainscreen");
    advance(400);  // Play pops in
    tap(*menu("menu"));
    advance(1200);
    EXPECT_EQ(played("scrabble.mp3"), 2);
    EXPECT_NE(looks(), first);
}

TEST_F(ChooseMainTest, NormalOpensTheLevelSelectionOfModeThree) {
    toModes();
    tap(*screen()->child(3));
    EXPECT_EQ(played("select.mp3"), 2);  // Play, then Normal
    advance(300);
    EXPECT_EQ(game().shownScreen(), "choosemain");  // sliding away
    EXPECT_LT(screen()->x, -100);
    advance(150);
    EXPECT_EQ(game().shownScreen(), "levelchoose");
    EXPECT_EQ(game().levelchoose.mode(), "3");
    EXPECT_EQ(game().levelchoose.page(), 1);
    EXPECT_FALSE(game().choosemain.shown());
}

TEST_F(ChooseMainTest, TheBackKeyDuringTheEntranceLeavesForTheMainMenu) {
    toMenu();
    tap(*menu("menu"));
    advance(500);  // the boxes are bouncing in
    ASSERT_EQ(game().shownScreen(), "choosemain");
    key("back");
    advance(450);
    EXPECT_EQ(game().shownScreen(), "mainscreen");
    EXPECT_FALSE(engine().system.exitRequested());
}

TEST_F(ChooseMainTest, OnlyTheFirstOfTwoLeavesActs) {
    toModes();
    tap(*screen()->child(2));  // Easy
    advance(100);
    key("back");  // while sliding away
    advance(800);
    EXPECT_EQ(game().shownScreen(), "levelchoose");
    EXPECT_EQ(game().levelchoose.mode(), "2");
    EXPECT_FALSE(game().mainscreen.shown());
}

}  // namespace
