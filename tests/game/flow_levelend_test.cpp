// The end of a level: the end-of-move check and its order of tests, the
// encore, the two popups, the tally and the saved result.
#include "app/gameconfig.hpp"
#include "app/progress_store.hpp"
#include "engine/files.hpp"
#include "flow/level_flow.hpp"
#include "tests/game/flow_fixture.hpp"

namespace {

using flow_testing::FlowTest;

// Most tests lay a small patch on a level, bring the score or a limit close to its edge and make
// one swipe; others call the end functions directly. The outcome is then read from the status, the
// popup's texts and the saved progress.
class LevelEnd : public FlowTest {
protected:
    // Row 1 holds a a . a: moving the last a left makes a run of three (150 points).
    static constexpr const char* kThree = "a a . a";
    // The candy of column 4 moves into the gap in column 3, next to the two already there.
    void swipeThree() { swipe(at(4, 1), "left"); }
    // The board is still and the end check has had its say (an encore runs on).
    bool still() { return waitFor([this] { return atRest() && status().status != bp::Status::Encore; }); }
    // Results are keyed by mode and then by level position, both as strings, as in
    // ["3"]["1"]["score"].
    nlohmann::json progress() { return game().progress.openLevelMenuStats(); }
    // Returns the raw text, or an empty string when there is no file yet, so a before and after
    // comparison also works ahead of the first save.
    std::string levelsFile() {
        return eng::Files::readPath(documentsFile("levels.json")).value_or("");
    }
};

TEST_F(LevelEnd, ALastSwapThatMeetsTheTargetWinsWhateverTheScoreBoxShows) {
    play("3", 1, kThree);
    // The swap that wins is also the last one, so both the winning and the losing condition hold
    // when the board comes to rest.
    level().current.movesleft = 1;
    status().scorebuffer = level().current.scorecap - 100;  // a run of three reaches the target
    // Hold the score box back, as a long count-up would.
    engine().timeline.cancel(game().flow.state.ticker);
    swipeThree();
    ASSERT_TRUE(settle());
    // With the ticker cancelled the shown score stays 0. The win therefore rests on scorebuffer,
    // which went from 100 below the target to at least 50 above it, and the target was tested
    // before the swaps.
    EXPECT_EQ(status().score, 0);
    EXPECT_EQ(level().current.movesleft, 0);
    EXPECT_EQ(status().status, bp::Status::Completed);
    const auto banner = textsIn(level().layers.banner);
    ASSERT_EQ(banner.size(), 1u);
    // The banner can carry one of four texts, so each of them is accepted.
    EXPECT_TRUE(banner[0] == "Goodie ole goodie." || banner[0] == "Sweet as honey." ||
                banner[0] == "Sugar on Honeycomb." || banner[0] == "Beee-sy as a bee.")
        << banner[0];
    EXPECT_EQ(playedCount("endlevel.mp3"), 1);
    EXPECT_EQ(config().levelstarts, 1);
    // Ending the level must also drop these timers, or they would go on working on a finished
    // level.
    EXPECT_FALSE(game().flow.state.ticker);
    EXPECT_FALSE(game().flow.state.hintdelay);
}

TEST_F(LevelEnd, WithBothLimitsSpentTheSwapsAreToBlame) {
    ASSERT_TRUE(level().jumpstart("3", 14));  // a time limit and swaps
    // The patch is laid while the intro is still up. The clock starts after the intro, so it
    // cannot end the level for lack of time before the swipe has used the last swap.
    ASSERT_TRUE(bp::layBoard(level(), boardWith(kThree)));
    level().current.movesleft = 1;
    level().current.expires = 0;
    status().scorebuffer = 1234;
    swipeThree();
    ASSERT_TRUE(settle());
    const std::string earned = bp::GameConfig::comma_value(status().scorebuffer);  // 1,384 or more after refills
    EXPECT_EQ(status().status, bp::Status::Gameover);
    EXPECT_EQ(endPanels(), 1);
    const auto texts = endTexts();
    EXPECT_TRUE(contains(texts, "You ran out of swaps."));
    EXPECT_FALSE(contains(texts, "You ran out of time."));
    EXPECT_TRUE(contains(texts, "Medium L-14"));
    // 1,234 plus 150 for the run is 1,384. This is a lower bound because the refill may make
    // further runs.
    EXPECT_GE(status().scorebuffer, 1384);
    EXPECT_TRUE(contains(texts, "Score : " + earned));  // the score earned, not the one still counting
    // The score box jumps to the final sum when the level is lost instead of going on counting.
    EXPECT_EQ(value(game().flow.state.boxes.score), earned);
    for (const char* id : {"home", "level", "restart", "fb"}) EXPECT_TRUE(find(level().layers.endpopup, id)) << id;
    // A lost level offers no way to the next one.
    EXPECT_FALSE(find(level().layers.endpopup, "nextlevel"));
    EXPECT_EQ(playedCount("gameover.mp3"), 1);
}

TEST_F(LevelEnd, TimeRunningOutDuringACascadeEndsTheLevelThereAndThen) {
    play("3", 9, kThree);  // a time limit only
    // The run's 150 points would pass this target, so a loss can come from nothing but the clock.
    level().current.scorecap = 100;  // the move would reach it
    // Swipe 300 ms before the clock's next tick, with no time left.
    advance(engine().timeline.remaining(game().flow.state.clock) - 300);
    // Set after the wait, so that the tick due in 300 ms is the one that finds no time left.
    level().current.expires = 0;
    const std::string before = levelsFile();
    swipeThree();
    ASSERT_TRUE(waitFor([this] { return status().status == bp::Status::Gameover; }, 1000));
    // Proves that the clock cut in while candies were still moving, and not after the move had
    // come to rest.
    EXPECT_TRUE(status().swapping || status().cascading || status().gotmatch) << "the move was still running";
    EXPECT_EQ(endPanels(), 1);
    EXPECT_TRUE(contains(endTexts(), "You ran out of time."));
    ASSERT_TRUE(still());
    // The interrupted move still runs to its end. Its points must not turn the loss into a win,
    // and no second popup may open.
    frames(200);
    EXPECT_EQ(status().status, bp::Status::Gameover);
    EXPECT_EQ(endPanels(), 1);
    EXPECT_EQ(levelsFile(), before);  // a lost level saves nothing
}

TEST_F(LevelEnd, TheEncoreSetsOffTheSpecialsLeftBeforeTheCelebration) {
    // Two line candies away from the run; the run reaches the target.
    play("3", 1,
         "A1v . . . . . . . .\n"
         ". . . . . . . . .\n"
         ". . . . . . . . B1h\n"
         ". . . . . . . . .\n"
         ". . . . . . . . .\n"
         ". . . . . . . . .\n"
         ". . . . . . . . .\n"
         ". . . . . . . . .\n"
         ". . . . . . . . .\n"
         ". . . . . . . . .\n"
         "a a . a . . . . .");
    // The run brings the score over the target with both line candies untouched, so setting them
    // off is left to the encore.
    status().scorebuffer = level().current.scorecap - 100;
    swipeThree();
    ASSERT_TRUE(waitFor([this] { return status().status == bp::Status::Encore; }));
    // Taken as the encore begins, so that the points of the winning run do not count towards the
    // 2,000 expected from the two line candies.
    const long long atWin = status().scorebuffer;
    ASSERT_TRUE(waitFor([this] { return status().status == bp::Status::Completed; }));
    for (int i = 1; i <= grid().count(); ++i) EXPECT_EQ(level().cell(i).special, bp::Special::None) << i;
    // Each line candy set off is worth 1,000 on top of the cells it clears.
    EXPECT_GE(status().scorebuffer, atWin + 2000);
    const long long beforeTally = status().scorebuffer;

    // The "home" button comes with the last step of the tally, so finding it means that every row
    // has been added.
    ASSERT_TRUE(waitFor([this] { return find(level().layers.endpopup, "home") != nullptr; }, 6000));
    EXPECT_EQ(endPanels(), 1);
    const long long final = status().scorebuffer;
    // The tally adds 1,000 for the target, 150 for each swap left and 100 in its last step. With
    // 10 swaps left that would be 1,000 + 1,500 + 100 = 2,600.
    EXPECT_EQ(final, beforeTally + 1000 + 150LL * level().current.movesleft + 100);
    EXPECT_EQ(progress()["3"]["1"]["score"].get<long long>(), final);
    // Winning level 1 unlocks level 2 of the same mode.
    EXPECT_EQ(progress()["3"]["2"]["unlocked"], "T");
    // The shown score counts up after the buffer and needs this time to catch up.
    advance(1500);
    EXPECT_EQ(status().score, final);
    EXPECT_EQ(playedCount("chaching.mp3"), 1);
}

TEST_F(LevelEnd, TheCelebrationSpinsEveryCandyThenThePopupFollows) {
    play("3", 1, kThree);
    status().scorebuffer = level().current.scorecap - 100;
    swipeThree();
    ASSERT_TRUE(waitFor([this] { return status().status == bp::Status::Completed; }));
    // A few frames in, the swell is under way; by the end of it the scale is back at 1 and there
    // would be nothing to measure.
    frames(6);  // the board swells and tilts
    const eng::GroupPtr candy = level().layers.candy;
    EXPECT_GT(candy->xScale, 1.05f);
    // The board has 9 columns and 11 rows, so its middle is at column 5 and row 6, each times the
    // cell spacing. If the group were scaled or turned about its own origin instead, this point
    // would drift away from (160, 285).
    const eng::Vec2 mid = candy->localToContent(((1 + 9) / 2.0f) * level().layout.xindent - 2,
                                                ((1 + 11) / 2.0f) * level().layout.yindent - 2);
    EXPECT_NEAR(mid.x, 160, 5);  // about its middle
    EXPECT_NEAR(mid.y, 285, 5);
    advance(400);
    EXPECT_FLOAT_EQ(candy->xScale, 1);
    EXPECT_FLOAT_EQ(candy->rotation, 0);
    EXPECT_EQ(endPanels(), 0);
    ASSERT_TRUE(waitFor([this] { return endPanels() == 1; }, 2600));
    // Each candy must finish its spin at its normal width.
    for (const auto& c : candy->children()) EXPECT_FLOAT_EQ(c->xScale, 1);
    EXPECT_TRUE(contains(endTexts(), "Medium L-1 completed !"));
}

TEST_F(LevelEnd, TheTallyAddsItsRowsOneByOne) {
    // The rate row is due when levelstarts is 3, not at 1 or 4. Position 0 stands for the last
    // level of the table, which has no next level to offer.
    struct Case {
        int levelstarts;
        int position;
        bool rate, next;
    } cases[] = {{1, 1, false, true}, {3, 1, true, true}, {4, 0, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.levelstarts);
        const int position = c.position ? c.position : game().levels.count();
        ASSERT_TRUE(level().jumpstart("3", position));
        bp::LevelStatus& s = status();
        bp::CurrentLevel& cur = level().current;
        s.status = bp::Status::Completed;
        config().levelstarts = c.levelstarts;
        s.hasscorecap = s.hastimer = s.hasmovesleft = true;
        cur.scorecap = 3000;
        s.jellynumber = 12;
        cur.ing = {20, 30, 40};
        cur.expires = 40;
        cur.movesleft = 5;
        // Both scores start equal, so the popup opens with a settled 5,000 and every later change
        // comes from the tally.
        s.score = s.scorebuffer = 5000;
        game().flow.showcompletepopup();
        EXPECT_TRUE(contains(endTexts(), "5,000"));
        advance(1550);  // five steps
        const auto texts = endTexts();
        // Each row has its own rate: 12 pulp layers at 250 give 3,000, 3 crowns at 300 give 900,
        // 40 seconds at 100 give 4,000 and 5 swaps at 150 give 750. With 1,000 for the target that
        // makes 9,650.
        const std::vector<std::string> rows = {"Reached 3,000 points", "+ 1,000", "Dark pulp(s) X  12", "+ 3,000",
                                               "Crown(s) X  3", "+ 900", "Time left 00:00:40", "+ 4,000",
                                               "Moves left X 5", "+ 750"};
        auto first = std::find(texts.begin(), texts.end(), rows[0]);
        ASSERT_NE(first, texts.end());
        // The rows must follow one another directly, so a row out of order or an extra text
        // between them fails.
        EXPECT_EQ(std::vector<std::string>(first, first + static_cast<long>(rows.size())), rows);
        EXPECT_EQ(s.scorebuffer, 5000 + 9650);
        // The sound count runs on over the cases: 5, 10, 15. It also shows that the sixth step
        // plays no coin.
        EXPECT_EQ(playedCount("coin.mp3"), 5 * (&c - cases + 1));
        EXPECT_FALSE(find(level().layers.endpopup, "home"));

        advance(300);  // the sixth step: 100 more, the rate row when due, the buttons
        EXPECT_EQ(s.scorebuffer, 5000 + 9650 + 100);
        EXPECT_TRUE(s.endwatchscore);
        EXPECT_EQ(find(level().layers.endpopup, "review") != nullptr, c.rate);
        EXPECT_EQ(contains(endTexts(), "* Review and Rate Brindlepop! *"), c.rate);
        EXPECT_EQ(find(level().layers.endpopup, "nextlevel") != nullptr, c.next);
        for (const char* id : {"home", "level", "restart", "fb"}) EXPECT_TRUE(find(level().layers.endpopup, id)) << id;
        // The result is saved with the sixth step and includes its 100 points: 5,000 + 9,650 + 100
        // = 14,750.
        EXPECT_EQ(progress()["3"][std::to_string(position)]["score"].get<long long>(), 14750);
        advance(1500);
        EXPECT_EQ(s.score, 14750);
        EXPECT_TRUE(contains(endTexts(), "14,750 points."));
    }
}

// Each objective counted from the board: the move that takes the last of it
// wins, a move that leaves some of it does not. Each case is one swipe on a
// level with no target and no limits; the objective is all the board holds.
TEST_F(LevelEnd, ALevelIsWonExactlyWhenItsLastObjectiveGoes) {
    const char* const run = "a a . a";  // swiping the last a left makes a run in row 1
    // Sets a tile's layers and raises the level's total by the same number, because the pulp
    // objective counts layers and not cells.
    auto pulp = [this](int column, int row, int layers) {
        bp::PulpTile& t = level().layers.pulpTiles[static_cast<size_t>(at(column, row))];
        t.set = layers;
        status().jellynumber += layers;
    };
    // The last line of a patch is row 1. In "b B1h . b . . A4" the swipe completes a run of b in
    // columns 1 to 3; the line candy in it clears the whole row and takes the star candy in column
    // 7. Where setup sets keyholecount to 1, no keyhole has to be opened first and the star's
    // objective is already open.
    struct Case {
        const char* what;
        std::string patch;
        std::function<void()> setup;
        int column, row;
        const char* direction;
        bool won;
    } cases[] = {
        {"pulp left elsewhere", run, [&] {
             pulp(2, 1, 1);
             pulp(7, 7, 1);
         }, 4, 1, "left", false},
        {"the last pulp layer goes", run, [&] { pulp(2, 1, 1); }, 4, 1, "left", true},
        {"a crate stands", std::string(". . . . . . X\n") + run, nullptr, 4, 1, "left", false},
        {"a crate broken, its pulp left", std::string(". X\n") + run, nullptr, 4, 1, "left", false},
        {"an ice cream left above the bottom row", std::string(". . . . . . *\n. . . . . . .\n") + run, nullptr, 4, 1,
         "left", false},
        {"the last ice cream is brought down", std::string(". *\n") + run, nullptr, 4, 1, "left", true},
        {"a net left", std::string(". . . . . . c#\n") + run, nullptr, 4, 1, "left", false},
        {"the last net comes off", "a a# . a", nullptr, 4, 1, "left", true},
        {"a bee with a layer to spare", std::string(". W2\n") + run, nullptr, 4, 1, "left", false},
        {"the last bee flies away", std::string(". W1\n") + run, nullptr, 4, 1, "left", true},
        {"the last key opens the keyhole: the star candy stands", std::string(". . . . . . @b\n") + "a a! . a",
         nullptr, 4, 1, "left", false},
        {"the star candy caught in a run", "A4 a . a", [this] { status().keyholecount = 1; }, 4, 1, "left", true},
        {"the star candy caught in a line clear", "b B1h . b . . A4", [this] { status().keyholecount = 1; }, 4, 1,
         "left", true},
        {"the star candy caught in an explosion", ". A4\nb B2 . b", [this] { status().keyholecount = 1; }, 4, 1,
         "left", true},
        {"the star candy taken by a vacuum candy with its kind", ". . . . . . . . A4\nz a",
         [this] { status().keyholecount = 1; }, 1, 1, "right", true},
        {"the star's objective open with neither keyhole nor star candy left: the rest meets it", run,
         [this] { status().keyholecount = 1; }, 4, 1, "left", true},
        {"the star candy taken by two vacuum candies", ". . . . . . . . A4\nz z",
         [this] { status().keyholecount = 1; }, 1, 1, "right", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        play("3", 1, c.patch);
        // With target and limits off, neither the score nor the swaps can decide a case.
        status().hasscorecap = status().hasmovesleft = status().hastimer = false;
        level().current.scorecap = level().current.movesleft = level().current.expires = -1;
        // Runs after play, which builds the level whose tiles and counts the setup changes.
        if (c.setup) c.setup();
        swipe(at(c.column, c.row), c.direction);
        // A win may go through an encore first, so the status is read once that is over.
        ASSERT_TRUE(still());
        EXPECT_EQ(status().status, c.won ? bp::Status::Completed : bp::Status::Playing) << bp::boardText(level());
        level().free();
    }
}

TEST_F(LevelEnd, AnEndedLevelEndsOnce) {
    play("3", 1);
    // The first call decides. The later ones ask for another reason, a win and a fresh check, and
    // each must find the level already ended.
    game().flow.levelfailed("You ran out of swaps.");
    game().flow.levelfailed("You ran out of time.");
    game().flow.levelcompleted();
    game().flow.checklevelend();
    // Long enough for a popup from one of the later calls to have appeared.
    advance(3000);
    EXPECT_EQ(status().status, bp::Status::Gameover);
    EXPECT_EQ(endPanels(), 1);
    EXPECT_FALSE(contains(endTexts(), "You ran out of time."));
}

}  // namespace
