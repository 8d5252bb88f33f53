// The displayed score, the banner and the praise for a move.
#include <algorithm>
#include <map>
#include <set>

#include "flow/level_flow.hpp"
#include "tests/game/flow_fixture.hpp"

namespace {

using flow_testing::FlowTest;

// Drives the flow of a started level by hand and reads back what the player would see and hear.
// The score half sets a target in scorebuffer and lets tickscore() or the running ticker bring the
// displayed score up to it. The praise half calls praise() or showbanner(), then inspects the
// banner layer and the list of played sounds. Banner checks depend on elapsed time, so the
// advance() calls between them are part of what is tested.
class Score : public FlowTest {};
class Praise : public FlowTest {};

TEST_F(Score, TheTickerClosesAFifthOfTheGapRoundedUp) {
    ASSERT_TRUE(level().jumpstart("3", 1));
    status().scorebuffer = 50;
    std::vector<long long> seen;
    // The cap of 20 ends the loop if the score never arrives; the expected run takes 14 ticks.
    for (int k = 0; k < 20 && status().score != status().scorebuffer; ++k) {
        game().flow.tickscore();
        seen.push_back(status().score);
    }
    // From 0 the gap is 50, a fifth is 10. From 18 the gap is 32, and 6.4 rounds up to 7, giving
    // 25. Rounding up keeps the step at 1 or more, so the last points 46 to 50 are reached.
    EXPECT_EQ(seen, (std::vector<long long>{10, 18, 25, 30, 34, 38, 41, 43, 45, 46, 47, 48, 49, 50}));
    EXPECT_EQ(value(game().flow.state.boxes.score), "50");

    // Scores are grouped by thousands, and a popup's text follows too.
    auto text = std::make_shared<eng::Text>();
    status().score = 1234566;
    status().scorebuffer = 1234567;
    game().flow.tickscore(text);
    EXPECT_EQ(value(game().flow.state.boxes.score), "1,234,567");
    EXPECT_EQ(text->text, "1,234,567 points.");

    // Once the level is lost the displayed score stays.
    status().scorebuffer += 1000;
    status().status = bp::Status::Gameover;
    game().flow.tickscore();
    EXPECT_EQ(status().score, 1234567);
}

// With endwatchscore set, reaching the target also plays the sound and clears the ticker. A gap of
// 30 closes in 12 ticks, all within the second allowed here.
TEST_F(Score, AtTheEndOfTheTallyTheTickerRingsAndStops) {
    play("3", 1);
    ASSERT_TRUE(game().flow.state.ticker);
    status().endwatchscore = true;
    status().scorebuffer = 30;
    advance(1000);
    EXPECT_EQ(status().score, 30);
    EXPECT_EQ(playedCount("chaching.mp3"), 1);
    EXPECT_FALSE(game().flow.state.ticker);
}

TEST_F(Praise, TheMoveSizeAndTheBannerSwitchChooseThePraise) {
    const std::set<std::string> three{"Yummy !", "Crunchy !", "Nom nom nom!"};
    const std::set<std::string> four{"Delightful !", "Candylicious !", "UnBeee-lievable !"};
    const std::set<std::string> five{"Sweet tasting !", "Sugar High !", "Shake your Bonbon !"};
    const std::set<std::string> done{"Goodie ole goodie.", "Sweet as honey.", "Sugar on Honeycomb.", "Beee-sy as a bee."};
    // An empty set means that neither a banner nor a sound may appear.
    const std::set<std::string> none;
    const std::map<std::string, std::string> voices = {
        {"Yummy !", "yummy.mp3"},           {"Crunchy !", "crunchy.mp3"},
        {"Nom nom nom!", "nomnom.mp3"},     {"Delightful !", "delightful.mp3"},
        {"Candylicious !", "candyl.mp3"},   {"UnBeee-lievable !", "unbelievable.mp3"},
        {"Sweet tasting !", "sweettasting.mp3"}, {"Sugar High !", "sugarhigh.mp3"},
        {"Shake your Bonbon !", "shakeyourbon.mp3"}, {"Goodie ole goodie.", "goodie.mp3"},
        {"Sweet as honey.", "sweethoney.mp3"},   {"Sugar on Honeycomb.", "honeycomb.mp3"},
        {"Beee-sy as a bee.", "busybee.mp3"},    {"Reshuffling", "reshuffle.mp3"},
    };
    // Five or more share one set, as the row with 9 shows. The switch silences praise for a move,
    // but the banners for a completed level and a reshuffle appear even when it is off.
    struct Case {
        int cascaders;
        const char* bannerstate;
        bp::Status state;
        const char* reason;
        // Null stands for the reshuffling set, which is declared after this table.
        const std::set<std::string>* banners;
    } cases[] = {
        {2, "on", bp::Status::Playing, "", &none},
        {3, "on", bp::Status::Playing, "", &three},
        {4, "on", bp::Status::Playing, "", &four},
        {5, "on", bp::Status::Playing, "", &five},
        {9, "on", bp::Status::Playing, "", &five},
        {3, "off", bp::Status::Playing, "", &none},
        {0, "off", bp::Status::Completed, "", &done},
        {0, "off", bp::Status::Reshuffling, "reshuffle", nullptr},
    };
    const std::set<std::string> reshuffling{"Reshuffling"};
    ASSERT_TRUE(level().jumpstart("3", 1));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.cascaders) + " " + c.bannerstate + " " + bp::text(c.state));
        // The choice within a set may vary, so several draws are made and any member is accepted.
        for (int draw = 0; draw < 12; ++draw) {
            config().bannerstate = c.bannerstate;
            status().status = c.state;
            status().cascaders = c.cascaders;
            const size_t before = plays().size();
            game().flow.praise(c.reason);
            const auto banner = textsIn(level().layers.banner);
            const std::set<std::string>& want = c.banners ? *c.banners : reshuffling;
            if (want.empty()) {
                EXPECT_TRUE(banner.empty());
                EXPECT_EQ(plays().size(), before);
            } else {
                ASSERT_EQ(banner.size(), 1u);
                EXPECT_TRUE(want.count(banner[0])) << banner[0];
                // Exactly one new sound is required, so that back() below is the voice of this
                // banner.
                ASSERT_EQ(plays().size(), before + 1);
                EXPECT_EQ(plays().back().name, voices.at(banner[0]));
            }
            advance(1100);  // the banner has gone
        }
    }
}

TEST_F(Praise, ABannerDropsSwaysAndLeavesTakingAnyLaterOneWithIt) {
    ASSERT_TRUE(level().jumpstart("3", 1));
    game().flow.showbanner("first");
    // Holds on to the first layer, because level().layers.banner names another one once this
    // banner has ended.
    const eng::GroupPtr layer = level().layers.banner;
    ASSERT_EQ(layer->numChildren(), 1u);
    const eng::ObjectPtr banner = layer->child(0);
    EXPECT_FLOAT_EQ(banner->x, 160);
    EXPECT_FLOAT_EQ(banner->y, -50);
    EXPECT_LE(std::abs(banner->rotation), 9);
    advance(310);
    EXPECT_NEAR(banner->y, 240, 0.5);
    // Added 310 ms into the first banner's life, so it is only 720 ms old when the layer goes at
    // 1030 ms.
    game().flow.showbanner("second");
    EXPECT_EQ(layer->numChildren(), 2u);
    advance(500);
    EXPECT_NEAR(banner->y, 230, 0.5);
    advance(220);
    // The first banner's end takes the layer down; an empty one stands in front.
    EXPECT_TRUE(banner->removed());
    EXPECT_TRUE(layer->removed());
    EXPECT_EQ(level().layers.banner->numChildren(), 0u);
    EXPECT_EQ(level().layers.banner->parent()->children().back(), level().layers.banner);
}

// The level's first banner too passes in front of the heads-up display and
// the popups, not only those after a banner has renewed the layer.
TEST_F(Praise, EveryBannerPassesInFrontOfTheLevel) {
    play("3", 1);
    for (const char* text : {"first", "second"}) {
        SCOPED_TRACE(text);
        game().flow.showbanner(text);
        const auto& stage = engine().display.stage()->children();
        // Position among the stage's children; a later child is drawn over the earlier ones.
        auto drawnAt = [&](const eng::GroupPtr& g) { return std::find(stage.begin(), stage.end(), g) - stage.begin(); };
        const eng::GroupPtr& banner = level().layers.banner;
        for (const eng::GroupPtr& g : {level().layers.hud, level().layers.intro, level().layers.endpopup})
            EXPECT_GT(drawnAt(banner), drawnAt(g));
        // Longer than a banner lasts, so the second pass meets the renewed layer.
        advance(1600);
    }
}

}  // namespace
