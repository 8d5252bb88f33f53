// The level intro, the heads-up display and the level clock.
#include <algorithm>

#include "app/gameconfig.hpp"
#include "flow/level_flow.hpp"
#include "tests/game/flow_fixture.hpp"

namespace {

using flow_testing::FlowTest;

// Adds nothing to FlowTest but its own suite name. The tests start a level with jumpstart or play,
// change status and level fields by hand, and read the result back from the texts and positions of
// the display groups.
class Hud : public FlowTest {};

// Starting the level already builds an intro from level 17's own data, so each case overwrites the
// fields afterwards and calls showintro again. The exact list comparison then also proves that no
// rows of the first intro remain. With nothing set, the "Challenge(s)" heading goes too, while
// "Objective(s)" stays.
TEST_F(Hud, TheIntroListsObjectivesAndChallengesInTheirOrder) {
    struct Case {
        const char* name;
        bool everything;
        std::vector<std::string> texts;
    } cases[] = {
        {"everything", true,
         {"Medium L-17", "Objective(s)", "1. Must score 12,345 points.", "2. Remove 12 dark pulp(s).",
          "3. Bring down 3 ice cream(s).", "4. Free 9 candy from net(s).", "5. Remove 2 bee(s).",
          "6. Get the Star Candy", "Challenge(s)", "1. Time limit 00:02:30", "2. Limited to 40 swaps."}},
        {"nothing", false, {"Medium L-17", "Objective(s)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(level().jumpstart("3", 17));
        bp::LevelStatus& s = status();
        bp::CurrentLevel& cur = level().current;
        s.hasscorecap = s.hastimer = s.hasmovesleft = c.everything;
        cur.scorecap = c.everything ? 12345 : -1;
        // The limit is in seconds: 150 is 2 * 60 + 30, which the intro writes as 00:02:30.
        cur.expires = c.everything ? 150 : -1;
        cur.movesleft = c.everything ? 40 : -1;
        s.jellynumber = c.everything ? 12 : 0;
        // The intro counts the entries and does not show their values: 20, 30 and 40 give "Bring
        // down 3 ice cream(s)."
        cur.ing = c.everything ? std::vector<int>{20, 30, 40} : std::vector<int>{};
        s.netcount = c.everything ? 9 : 0;
        s.wormnumber = c.everything ? 2 : 0;
        // Three keys still give a single row without a number, since the objective is the one star
        // candy.
        s.keycount = c.everything ? 3 : 0;
        game().flow.showintro();
        EXPECT_EQ(textsIn(level().layers.intro), c.texts);
        EXPECT_TRUE(find(level().layers.intro, "objective_close"));
    }
}

// The status is Playing from the start, even with the intro up. What holds play back is the board
// parked 600 above its place and the display faded almost to nothing, and both must be undone once
// the popup has left.
TEST_F(Hud, TheIntroHidesTheBoardAndClosesOnceIntoPlay) {
    ASSERT_TRUE(level().jumpstart("3", 1));
    EXPECT_EQ(status().status, bp::Status::Playing);
    EXPECT_FLOAT_EQ(level().layers.container->y, -600);
    EXPECT_FLOAT_EQ(level().layers.hud->alpha, 0.01f);
    EXPECT_EQ(playedCount("plank.mp3"), 1);

    advance(600);
    auto resume = find(level().layers.intro, "objective_close");
    ASSERT_TRUE(resume);
    // The position is read once, so the second tap lands on the same spot although the button is
    // already moving away.
    const eng::Vec2 at = resume->localToContent(0, 0);
    tap(at.x, at.y);
    tap(at.x, at.y);  // a second tap while the popup flies out does nothing
    // Points are put in while the popup flies out: 400 ms later the shown score must still be 0,
    // and after another 1300 ms it has counted up to 50.
    status().scorebuffer = 50;
    advance(400);
    EXPECT_EQ(status().score, 0) << "nothing counts before the intro has gone";
    advance(1300);
    EXPECT_EQ(playedCount("levelintro.mp3"), 1);
    // One click for two taps shows that the second was ignored.
    EXPECT_EQ(playedCount("select.mp3"), 1);
    EXPECT_EQ(level().layers.intro->numChildren(), 0u);
    EXPECT_FLOAT_EQ(level().layers.container->y, 0);
    EXPECT_FLOAT_EQ(level().layers.hud->alpha, 1);
    EXPECT_EQ(status().score, 50);  // the ticker runs
    EXPECT_EQ(value(game().flow.state.boxes.score), "50");
}

// Boxes fill downwards in steps of 28 (15, 43, 71), then move 74 to the right (50, 124, 198). A
// box the level does not need takes no slot: without the time limit "Moves Left" moves from the
// top of column two (124, 15) to the foot of column one (50, 71).
TEST_F(Hud, BoxesFillColumnsOfThreeInTheirOrder) {
    struct Box {
        std::string caption;
        float x, y;
    };
    struct Case {
        const char* mode;
        std::vector<Box> boxes;
    } cases[] = {
        // Level 14: a time limit, swaps, a target, crates and nets.
        {"3", {{"Medium", 50, 15}, {"Score", 50, 43}, {"Time Left", 50, 71}, {"Moves Left", 124, 15},
               {"Need to Score", 124, 43}, {"Dark Pulp(s)", 124, 71}, {"Net(s)", 198, 15}}},
        // Easy has no time limit: the next box takes its place.
        {"2", {{"Easy", 50, 15}, {"Score", 50, 43}, {"Moves Left", 50, 71}, {"Need to Score", 124, 15},
               {"Dark Pulp(s)", 124, 43}, {"Net(s)", 124, 71}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        ASSERT_TRUE(level().jumpstart(c.mode, 14));
        const bp::HudBoxes& b = game().flow.state.boxes;
        std::vector<eng::GroupPtr> shown;
        for (const auto& g : {b.level, b.score, b.time, b.moves, b.target, b.pulp, b.icecream, b.net, b.bee, b.star})
            if (g->numChildren() > 0) shown.push_back(g);
        // This has to stop the test on a mismatch, because the loop below indexes both lists with
        // the same k.
        ASSERT_EQ(shown.size(), c.boxes.size());
        for (size_t k = 0; k < shown.size(); ++k) {
            EXPECT_EQ(caption(shown[k]), c.boxes[k].caption);
            EXPECT_FLOAT_EQ(shown[k]->x, c.boxes[k].x) << c.boxes[k].caption;
            EXPECT_FLOAT_EQ(shown[k]->y, c.boxes[k].y) << c.boxes[k].caption;
            EXPECT_EQ(shown[k]->parent(), level().layers.hud.get());
        }
        // The mode is wrapped in a string so that the text is compared and not two pointers.
        EXPECT_EQ(status().hastimer, std::string(c.mode) == "3");
        EXPECT_TRUE(status().hasmovesleft);
        EXPECT_TRUE(status().hasscorecap);
        EXPECT_EQ(value(b.level), "Level 14");
        EXPECT_FLOAT_EQ(b.level->child(1)->xScale, 0.9f);
        EXPECT_EQ(value(b.score), "0");
        EXPECT_EQ(value(b.moves), std::to_string(level().current.movesleft));
        EXPECT_EQ(value(b.target), bp::GameConfig::comma_value(level().current.scorecap));
        EXPECT_EQ(value(b.net), "0 of 9");
        EXPECT_EQ(value(b.pulp), "0 of " + std::to_string(status().jellynumber));
        // The time box reads 00:00 until the clock's first tick writes the real time into it.
        if (status().hastimer) {
            EXPECT_EQ(value(b.time), "00:00");
        }
        EXPECT_EQ(b.settings->numChildren(), 1u);
        EXPECT_EQ(b.settings->child(0)->id, "settings");
        // The settings button stands outside the columns, so its place is the same in both modes.
        EXPECT_FLOAT_EQ(b.settings->x, 273);
        EXPECT_FLOAT_EQ(b.settings->y, 58);
    }
}

// A value's lower edge (a comma's tail) reaches into the frame of the box
// below: wherever a value and another box's frame overlap, the value is
// drawn over it, so "8,800" never reads "8.800".
TEST_F(Hud, EveryValueIsDrawnOverTheFramesItReachesInto) {
    play("4", 14);  // seven boxes: three full columns and one more
    const bp::HudBoxes& b = game().flow.state.boxes;
    struct Bounds {
        float x0, y0, x1, y1;
    };
    // Takes the object's origin as its centre and converts two opposite corners to content
    // coordinates, so the scale and position of the parent groups are included.
    auto bounds = [](const eng::DisplayObject& o) {
        const eng::Vec2 a = o.localToContent(-o.width() / 2, -o.height() / 2), z = o.localToContent(o.width() / 2, o.height() / 2);
        return Bounds{a.x, a.y, z.x, z.y};
    };
    // Later children of a group are drawn over earlier ones, so the index in the display's child
    // list serves as the drawing order.
    auto drawnAt = [&](const eng::GroupPtr& g) {
        const auto& all = level().layers.hud->children();
        return std::find(all.begin(), all.end(), g) - all.begin();
    };
    int overlaps = 0;
    for (const eng::GroupPtr& upper : {b.level, b.score, b.time, b.moves, b.target, b.pulp, b.net})
        for (const eng::GroupPtr& lower : {b.level, b.score, b.time, b.moves, b.target, b.pulp, b.net}) {
            // Child 1 of a box is its value and child 3 its frame. A value lies inside its own
            // frame anyway, so a box is not compared with itself.
            if (upper == lower) continue;
            const Bounds v = bounds(*upper->child(1)), f = bounds(*lower->child(3));
            // Edges that merely touch do not count as an overlap.
            if (v.x1 <= f.x0 || f.x1 <= v.x0 || v.y1 <= f.y0 || f.y1 <= v.y0) continue;
            ++overlaps;
            EXPECT_GT(drawnAt(upper), drawnAt(lower))
                << value(upper) << " lies under the frame of " << caption(lower);
        }
    EXPECT_GT(overlaps, 0) << "the boxes no longer touch: the check says nothing";
}

// The box needs the number of pulp layers, which is known once the board is set up. If it were
// filled earlier and not refreshed, the total shown would differ from jellynumber.
TEST_F(Hud, ThePulpBoxReadsTheRealTotalOnceSetupHasLaidThePulp) {
    ASSERT_TRUE(level().jumpstart("3", 3));
    ASSERT_GT(status().jellynumber, 0);
    EXPECT_EQ(value(game().flow.state.boxes.pulp), "0 of " + std::to_string(status().jellynumber));
}

TEST_F(Hud, TheClockShowsTheTimeBeforeEachTickAndPausesWithThePanel) {
    ASSERT_TRUE(level().jumpstart("3", 9));
    // The limit is replaced before the intro closes, so that the clock's first tick already works
    // with 150.
    level().current.expires = 150;
    closeIntro();
    const eng::GroupPtr time = game().flow.state.boxes.time;
    ASSERT_TRUE(game().flow.state.clock);
    EXPECT_EQ(value(time), "00:00");
    // A tick writes the remaining time first and lowers it afterwards: it shows 150 as 02:30 and
    // leaves 149.
    advance(1000);
    EXPECT_EQ(value(time), "02:30");
    EXPECT_EQ(level().current.expires, 149);

    // The pause falls right on a tick, so a whole second is still to run and the next tick comes
    // 1000 ms after the resume.
    game().flow.pausetime();
    advance(5000);
    EXPECT_EQ(value(time), "02:30");
    EXPECT_EQ(level().current.expires, 149);
    game().flow.resumetime();
    advance(1000);
    EXPECT_EQ(value(time), "02:29");

    // 6005 is 100 * 60 + 5; minutes are not carried over into hours.
    level().current.expires = 6005;  // a hundred minutes show all their digits
    advance(1000);
    EXPECT_EQ(value(time), "100:05");

    // The tick that finds 1 shows 00:01 and leaves 0 with the level still in play. The next tick
    // finds 0, writes "Expired" and ends the level, so the last second is played out in full.
    level().current.expires = 1;
    advance(1000);
    EXPECT_EQ(value(time), "00:01");
    EXPECT_EQ(status().status, bp::Status::Playing);
    advance(1000);
    EXPECT_EQ(value(time), "Expired");
    EXPECT_EQ(status().status, bp::Status::Gameover);
    EXPECT_TRUE(contains(endTexts(), "You ran out of time."));
    EXPECT_FALSE(game().flow.state.clock);
}

// The board's own operations change the counts: its boxes follow at once.
TEST_F(Hud, TheMovesBoxCountsASwapThatMadeARun) {
    // The gap is in column 3, so moving the candy of column 4 left completes the run.
    play("3", 1, "a a . a");
    ASSERT_TRUE(status().hasmovesleft);
    const int before = level().current.movesleft;
    EXPECT_EQ(value(game().flow.state.boxes.moves), std::to_string(before));
    swipe(at(4, 1), "left");
    ASSERT_TRUE(waitFor([this] { return atRest(); }));
    // Exactly one swap is charged, even if the refill sets off further runs.
    EXPECT_EQ(level().current.movesleft, before - 1);
    EXPECT_EQ(value(game().flow.state.boxes.moves), std::to_string(before - 1));
}

TEST_F(Hud, TheIceCreamAndStarBoxesFollowTheBoard) {
    // The lower line of the patch is row 1, so the ice cream lies in column 1 right under a
    // finished run.
    play("3", 17, "a a a\n* . .");  // a level with ice creams and keys
    const eng::GroupPtr ice = game().flow.state.boxes.icecream, star = game().flow.state.boxes.star;
    ASSERT_GT(ice->numChildren(), 0u);
    ASSERT_GT(star->numChildren(), 0u);
    const size_t wanted = level().current.ing.size();
    EXPECT_EQ(value(ice), "0 of " + std::to_string(wanted));
    // The run's pass collects the ice cream under it.
    status().nocurrentmove = true;
    // The match pass is called directly, so the run clears without a swipe.
    level().matchit(false);
    ASSERT_EQ(status().ingdone, 1);
    EXPECT_EQ(value(ice), "1 of " + std::to_string(wanted));
    // The star candy leaves the board: its objective is met.
    status().keyholecount = 1;
    level().closestar();
    EXPECT_EQ(value(star), "1 of 1");
}

TEST_F(Hud, CountersFollowTheBoard) {
    ASSERT_TRUE(level().jumpstart("3", 14));
    // The refresh functions take the current fields as they are, so values set by hand show at
    // once. Setting netcount to 4 changes the first number alone; the total of 9 stays.
    level().current.movesleft = 7;
    game().flow.refreshMovesBox();
    EXPECT_EQ(value(game().flow.state.boxes.moves), "7");
    status().netcount = 4;
    game().flow.refreshNetBox();
    EXPECT_EQ(value(game().flow.state.boxes.net), "4 of 9");
    // A box the level does not show stays empty.
    game().flow.refreshStarBox();
    // Refreshing a box the level does not use must add no children, or it would appear without
    // having been given a slot.
    game().flow.refreshBeeBox();
    EXPECT_EQ(game().flow.state.boxes.star->numChildren(), 0u);
    EXPECT_EQ(game().flow.state.boxes.bee->numChildren(), 0u);
}

}  // namespace
