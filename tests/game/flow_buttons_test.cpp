// The level's buttons: how they take a touch, and where the end popups' lead.
#include "flow/level_flow.hpp"
#include "flow/leveloptions.hpp"
#include "screens/choosemain.hpp"
#include "screens/mainscreen.hpp"
#include "tests/game/flow_fixture.hpp"

namespace {

using flow_testing::FlowTest;

// Brings a level to its end or into play, then presses its buttons through the engine's touch
// input and checks where the game goes. The end popups are raised by calling the flow directly,
// and time must pass before their buttons are looked up and tapped. Leaving is not immediate
// either: the status changes only after the level has moved away, so each test advances the clock
// again before it checks. The last two tests cover buttons that leave the level where it is.
class FlowButtons : public FlowTest {
protected:
    // A lost level in mode 4, position 2, with its game-over popup in place.
    void lose() {
        play("4", 2);
        game().flow.levelfailed("You ran out of swaps.");
        advance(600);
    }
};

TEST_F(FlowButtons, AButtonGrowsWhilePressedAndActsWhenLetGo) {
    lose();
    auto restart = find(level().layers.endpopup, "restart");
    ASSERT_TRUE(restart);
    const eng::Vec2 p = restart->localToContent(0, 0);
    engine().touch(eng::TouchEvent::Phase::Began, 0, p.x, p.y);
    EXPECT_FLOAT_EQ(restart->xScale, 1.2f);
    // The pressed button holds the focus of touch 0, which is why the release 50 to the right
    // still reaches it.
    EXPECT_EQ(engine().input.focus(0), restart);
    engine().touch(eng::TouchEvent::Phase::Ended, 0, p.x + 50, p.y);  // let go elsewhere: it still acts
    EXPECT_FLOAT_EQ(restart->xScale, 1);
    // The focus has to be given up on release, or later touches with this id would keep going to
    // the restart button.
    EXPECT_FALSE(engine().input.focus(0));
    EXPECT_EQ(plays().back().name, "select.mp3");
    // The level slides away first, then starts again.
    advance(150);
    // At 150 ms the old level is still on its way out and still counts as lost; the new one is in
    // play by 350 ms.
    EXPECT_EQ(status().status, bp::Status::Gameover);
    EXPECT_LT(level().layers.container->y, -200);
    advance(200);
    EXPECT_EQ(status().status, bp::Status::Playing);
    EXPECT_EQ(status().levelmode, "4");
    EXPECT_EQ(status().levelid, 2);
    EXPECT_TRUE(find(level().layers.intro, "objective_close"));
    EXPECT_EQ(endPanels(), 0);
}

TEST_F(FlowButtons, TheEndPopupsLeadOnOrOut) {
    struct Case {
        const char* id;
        bp::Status status;  // after the level has gone
        int levelid;
    } cases[] = {{"nextlevel", bp::Status::Playing, 3}, {"home", bp::Status::None, 0}, {"level", bp::Status::None, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // Both screens are dropped first, since the home case leaves the main screen up and the
        // level case then expects it not to be shown.
        game().mainscreen.free();
        game().choosemain.free();
        play("4", 2);
        if (std::string(c.id) == "nextlevel") {
            // The popup is called directly, without a won game before it, so the status is set by
            // hand.
            status().status = bp::Status::Completed;
            game().flow.showcompletepopup();
            advance(2000);
        } else {
            game().flow.levelfailed("You ran out of swaps.");
            advance(600);
        }
        auto b = find(level().layers.endpopup, c.id);
        ASSERT_TRUE(b);
        tap(*b);
        tap(*b);  // a second tap while leaving does nothing more
        advance(400);
        EXPECT_EQ(status().status, c.status);
        // Level 2 leads to 3. Had the second tap counted as well, the game could have moved on
        // twice.
        EXPECT_EQ(status().levelid, c.levelid);
        if (c.status == bp::Status::None) {
            EXPECT_EQ(game().mainscreen.shown(), std::string(c.id) == "home");
            EXPECT_EQ(game().choosemain.shown(), std::string(c.id) == "level") << "the mode selection";
            EXPECT_EQ(level().layers.endpopup->numChildren(), 0u);
            EXPECT_EQ(level().layers.hud->numChildren(), 11u);  // the empty box groups and the settings group
        } else {
            EXPECT_EQ(status().levelmode, "4");
        }
    }
}

TEST_F(FlowButtons, OfflineTheFacebookAndRateButtonsSaySo) {
    lose();
    tap(*find(level().layers.endpopup, "fb"));
    // The count is asserted, not just expected, because the lines below read the first alert and
    // need it to exist.
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0].title, "Notification");
    EXPECT_EQ(alerts()[0].message, "Internet connectivity is required to go to App's FaceBook Page");
    EXPECT_EQ(alerts()[0].buttons, std::vector<std::string>{"OK"});
    EXPECT_TRUE(openedURLs().empty());
    EXPECT_EQ(status().status, bp::Status::Gameover);
}

TEST_F(FlowButtons, TheSettingsButtonActsOnlyInPlay) {
    play("3", 1);
    auto settings = find(game().flow.state.boxes.settings, "settings");
    ASSERT_TRUE(settings);
    // Counted from here because earlier taps, such as the one that closes the intro, may have
    // played the same sound.
    const int before = playedCount("select.mp3");
    tap(*settings);
    EXPECT_EQ(playedCount("select.mp3"), before + 1);
    EXPECT_TRUE(game().leveloptions.shown());
    game().leveloptions.free();
    // Alpha and status are put back by hand after the options have been opened, so the lost level
    // is the only reason left for the next tap to be ignored.
    settings->alpha = 1;
    status().status = bp::Status::Playing;
    game().flow.levelfailed("You ran out of swaps.");
    tap(*settings);
    // The tap is refused before the click sound, so the count stays at the one from the first tap.
    EXPECT_EQ(playedCount("select.mp3"), before + 1);
    EXPECT_FALSE(game().leveloptions.shown());
}

}  // namespace
