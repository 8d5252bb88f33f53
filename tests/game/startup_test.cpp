#include <gtest/gtest.h>

#include "app/game.hpp"
#include "app/gameconfig.hpp"
#include "app/startup.hpp"
#include "board/level.hpp"
#include "screens/mainscreen.hpp"
#include "tests/support/headless.hpp"

using testing_support::HeadlessEngine;

namespace {
struct Splash {
    HeadlessEngine h;
    eng::Options options;
    std::unique_ptr<bp::Game> game;
    Splash() {
        game = std::make_unique<bp::Game>(*h.engine, options);
        game->startup.main();
    }
    float windmill() { return game->gameconfig.returnwindmill().image->rotation; }
    // The flying insect, if it is on the stage.
    eng::ObjectPtr insect() {
        for (const auto& c : h->display.stage()->children())
            if (c->kind() == eng::ObjectKind::Image && static_cast<eng::Image&>(*c).file == "scarabfly.png") return c;
        return nullptr;
    }
};
}  // namespace

TEST(Splash, RunsItsTimelineAndHandsOverAtFiveSeconds) {
    Splash s;
    const auto& st = s.game->startup;
    // The backdrop is rearmost and holds the 44 resident images, the background and the windmill.
    EXPECT_EQ(s.h->display.stage()->child(0), st.backdrop());
    EXPECT_EQ(st.backdrop()->numChildren(), 46u);
    EXPECT_EQ(st.backdrop()->child(0), st.background());
    EXPECT_FLOAT_EQ(st.background()->alpha, 0.01f);
    ASSERT_TRUE(st.captions());
    EXPECT_FLOAT_EQ(st.captions()->alpha, 1);

    s.h.advance(1500);  // the cross-fade is half way
    EXPECT_NEAR(st.background()->alpha, 0.5, 0.03);
    EXPECT_NEAR(st.captions()->alpha, 0.5, 0.03);

    s.h.advance(1500);  // 3000 ms: logos placed but hidden, insect flying
    ASSERT_EQ(s.game->mainscreen.getLogoGroup()->numChildren(), 2u);
    EXPECT_FALSE(s.game->mainscreen.getLogoGroup()->child(0)->isVisible);
    EXPECT_TRUE(s.insect());
    EXPECT_FLOAT_EQ(s.windmill(), 0);  // still until 4000 ms

    s.h.advance(700);  // 3700 ms: the title is dropping in
    EXPECT_TRUE(s.game->mainscreen.getLogoGroup()->child(0)->isVisible);
    EXPECT_FALSE(s.game->mainscreen.getLogoGroup()->child(1)->isVisible);
    EXPECT_FLOAT_EQ(s.windmill(), 0);

    s.h.advance(500);  // 4200 ms: subtitle shown, windmill turning
    EXPECT_TRUE(s.game->mainscreen.getLogoGroup()->child(1)->isVisible);
    EXPECT_GT(s.windmill(), 0);
    EXPECT_FALSE(s.game->mainscreen.shown());

    s.h.advance(900);  // 5100 ms: handed over
    EXPECT_TRUE(s.game->mainscreen.shown());
    EXPECT_TRUE(st.finished());
    EXPECT_FALSE(st.captions());
    // The logos are at rest where they belong.
    EXPECT_FLOAT_EQ(s.game->mainscreen.getLogoGroup()->child(0)->y, 150);
    EXPECT_FLOAT_EQ(s.game->mainscreen.getLogoGroup()->child(1)->y, 220);
    const float turned = s.windmill();
    s.h.advance(1000);
    EXPECT_GT(s.windmill(), turned);
}

TEST(Splash, TheInsectClimbsAwayAndIsRemoved) {
    Splash s;
    s.h.advance(2100);
    auto bug = s.insect();
    ASSERT_TRUE(bug);
    const float y = bug->y;
    s.h.advance(200);
    EXPECT_LT(bug->y, y);
    EXPECT_GT(bug->xScale, 1);
    s.h.advance(8000);
    EXPECT_TRUE(bug->removed());
    EXPECT_FALSE(s.insect());
}

// The splash takes no touch, and the back key during it is ignored: it
// neither ends the game nor cuts the splash short.
TEST(Splash, TakesNoInputAndIgnoresTheBackKey) {
    Splash s;
    for (const double at : {500.0, 2500.0, 4500.0}) {
        s.h.advance(at - s.h->now());
        EXPECT_TRUE(s.h->input.hitTest(160, 240).empty());
        s.h.key("back");
        s.h.key("menu");
        EXPECT_FALSE(s.h->system.exitRequested()) << at;
    }
    s.h.advance(1200);
    EXPECT_EQ(s.game->shownScreen(), "mainscreen");
}

TEST(Splash, SwarmPlaysAtFullVolumeBeforeTheSettingsAreRead) {
    HeadlessEngine h;
    // The previous run switched sound off.
    ASSERT_TRUE(h->files.write("settings.json",
                               R"({"soundstate":"off","musicstate":"on","bannerstate":"on","hintstate":"on"})"));
    eng::Options options;
    bp::Game game(*h.engine, options);
    game.startup.main();
    h.advance(2500);
    bool swarm = false;
    for (const auto& p : h.audioLog->plays())
        if (p.name == "swarm.mp3") {
            swarm = true;
            EXPECT_FLOAT_EQ(p.master, 1);
        }
    EXPECT_TRUE(swarm);
    h.advance(3000);
    EXPECT_EQ(game.gameconfig.getAppConfig().soundstate, "off");
    EXPECT_FLOAT_EQ(h->audio.masterVolume(), 0);
}

TEST(Splash, TheMenuHasMusicEvenWhenItIsOffAndTheNextLevelSilencesIt) {
    HeadlessEngine h;
    ASSERT_TRUE(h->files.write("settings.json",
                               R"({"soundstate":"on","musicstate":"off","bannerstate":"on","hintstate":"on"})"));
    eng::Options options;
    bp::Game game(*h.engine, options);
    game.startup.main();
    h.advance(5200);
    ASSERT_TRUE(game.mainscreen.shown());
    EXPECT_TRUE(h->audio.isPlaying(1));
    EXPECT_FLOAT_EQ(h->audio.volume(1), 0.8f);
    ASSERT_TRUE(game.level.jumpstart("3", 1));
    EXPECT_FLOAT_EQ(h->audio.volume(1), 0);
}

TEST(Splash, AJumpToALevelStillPutsTheLogosInTheMenusLogoGroup) {
    HeadlessEngine h;
    eng::Options options;
    options.rest = {"--level", "3", "1"};
    bp::Game game(*h.engine, options);
    ASSERT_TRUE(game.start());
    EXPECT_EQ(game.shownScreen(), "level");
    const eng::GroupPtr logos = game.mainscreen.getLogoGroup();
    ASSERT_EQ(logos->numChildren(), 2u);
    EXPECT_EQ(static_cast<eng::Image&>(*logos->child(0)).file, "title.png");
    EXPECT_EQ(static_cast<eng::Image&>(*logos->child(1)).file, "dezovidadera.png");
    EXPECT_TRUE(logos->child(0)->isVisible && logos->child(1)->isVisible);
    EXPECT_FLOAT_EQ(logos->child(0)->y, 150);
    EXPECT_FLOAT_EQ(logos->child(1)->y, 220);
    // Off the screen while the level is played, as after leaving the menu through Play.
    EXPECT_LE(logos->y + logos->child(1)->y + 41, 0);
    // Home from the level: the logos drop in and rest as after any level.
    h.advance(1000);
    game.level.free();
    game.mainscreen.show();
    EXPECT_EQ(game.shownScreen(), "mainscreen");
    h.advance(600);
    EXPECT_FLOAT_EQ(logos->y, -10);
}

TEST(Splash, TheAddressCaptionFitsOneLineAboveTheQuote) {
    Splash s;
    const auto& captions = s.game->startup.captions();
    ASSERT_TRUE(captions);
    ASSERT_EQ(captions->numChildren(), 2u);
    const auto& address = static_cast<const eng::Text&>(*captions->child(0));
    const auto& quote = static_cast<const eng::Text&>(*captions->child(1));
    EXPECT_TRUE(address.text.ends_with(" MMXIV"));
    // Laid out in its 320-wide box, one line of size 25 only (two would run into the quote).
    eng::Text line;
    line.text = "M";
    line.font = address.font;
    line.fontSize = address.fontSize;
    const eng::Vec2 one = s.h->renderer().measure(line);
    const eng::Vec2 laid = s.h->renderer().measure(address);
    EXPECT_LT(laid.y, one.y * 1.5f) << address.text;
    // And it ends on the screen.
    EXPECT_LE(address.x - address.boxWidth / 2 + laid.x, 320) << address.text;
    EXPECT_GT(quote.y, address.y);
}
