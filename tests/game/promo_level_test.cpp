// The Promotion card inside a level, against a real promotion server on
// loopback: on the intro popup and on the pause panel when the promotion
// asks for it, its promote part opening the store and reporting the click,
// its close part removing it; and each level start fetching anew.
#include "app/gameconfig.hpp"
#include "board/level.hpp"
#include "flow/leveloptions.hpp"
#include "promo/promotions.hpp"
#include "tests/game/promo_fixture.hpp"

namespace promo_testing {
namespace {

using Json = nlohmann::json;

class PromoLevel : public PromoTest {
protected:
    bp::Level& level() { return game().level; }

    // The promotion fetched from the main menu (`record` served as `file`,
    // or nothing when null), then level 1 set up with its intro dropped in.
    void intro(const Json& record, const std::string& file = "prbrindlepop_google") {
        if (!record.is_null()) serveRecord(record, file);
        launch(file);
        fetchFromMenu();
        // The menu offers the promotion (and its update alert) a while after it
        // shows: let that happen now whatever the fetch's real time was, so
        // that no alert opens later over the level.
        advance(5000);
        engine().system.answerAlert(2);  // "Update later", if it came
        ASSERT_TRUE(level().jumpstart("1", 1));
        advance(600);
    }
    // The intro closed, the fetch of the level start ended, the pause panel open.
    void pause() {
        auto resume = find(level().layers.intro, "objective_close");
        ASSERT_NE(resume, nullptr);
        tap(*resume);
        advance(1700);
        ASSERT_TRUE(settle());
        auto settings = find(level().layers.hud, "settings");
        ASSERT_NE(settings, nullptr);
        tap(*settings);
        advance(600);
        ASSERT_TRUE(game().leveloptions.shown());
    }
    eng::ObjectPtr onIntro(const std::string& id) { return find(level().layers.intro, id); }
    eng::ObjectPtr onPanel(const std::string& id) { return find(game().leveloptions.group(), id); }

    // A tap on the promote part opens the store page and sends one Click report.
    void promoteOpensTheStore(const eng::ObjectPtr& promote) {
        const size_t opened = openedURLs().size(), clicks = reportsOf("click").size();
        tap(*promote);
        ASSERT_TRUE(pumpUntil([&] {
            return reportsOf("click").size() == clicks + 1 && openedURLs().size() == opened + 1;
        }));
        EXPECT_EQ(openedURLs().back(), "https://store.quorvane.example/apps/gembrook");
        EXPECT_EQ(reportsOf("click").back()["query"], "storeid=google&fromid=brindlepop&toid=gembrook&ribbon=new");
    }
};

TEST_F(PromoLevel, TheIntroShowsTheCardBelowItsCentreAndTheLevelHandlesBothParts) {
    intro(sampleRecord());
    const eng::ObjectPtr promote = onIntro("promote");
    ASSERT_NE(promote, nullptr);
    const eng::Group* card = promote->parent();
    EXPECT_FLOAT_EQ(card->x, 160);
    EXPECT_FLOAT_EQ(card->y, 240 + 122);
    EXPECT_FLOAT_EQ(card->xScale, 1) << "popped in";
    promoteOpensTheStore(promote);

    tap(*onIntro("closepromote"));
    EXPECT_EQ(onIntro("promote"), nullptr);
    EXPECT_EQ(onIntro("closepromote"), nullptr);
    EXPECT_NE(onIntro("objective_close"), nullptr) << "the intro stays";
}

TEST_F(PromoLevel, ClosingTheIntroFetchesThePromotionAnewAndThePanelShowsIt) {
    intro(sampleRecord());
    const int asked = game().promotions.fetchesAsked();
    pause();
    EXPECT_EQ(game().promotions.fetchesAsked(), asked + 1) << "the level start fetched";
    EXPECT_TRUE(game().promotions.gotpromotion());

    const eng::ObjectPtr promote = onPanel("promote");
    ASSERT_NE(promote, nullptr);
    const eng::Group* card = promote->parent();
    EXPECT_FLOAT_EQ(card->x, 0);
    EXPECT_FLOAT_EQ(card->y, 156);
    EXPECT_FLOAT_EQ(card->xScale, 1) << "popped in";
    promoteOpensTheStore(promote);
    EXPECT_TRUE(game().leveloptions.shown()) << "the panel stays open";

    tap(*onPanel("closepromote"));
    EXPECT_EQ(onPanel("promote"), nullptr);
    EXPECT_NE(onPanel("resume"), nullptr);
    EXPECT_EQ(level().getlevelstatus().status, bp::Status::Options);
}

TEST_F(PromoLevel, NoCardWhereThePromotionDoesNotAskForIt) {
    Json mainOnly = sampleRecord();
    mainOnly["show_endlevel"] = "F";
    const struct Case {
        const char* name;
        Json record;
        const char* file;
    } cases[] = {{"main menu only", mainOnly, "mainonly"}, {"no promotion on the server", Json(), "missing"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        intro(c.record, c.file);
        EXPECT_NE(onIntro("objective_close"), nullptr);
        EXPECT_EQ(onIntro("promote"), nullptr);
        pause();
        EXPECT_NE(onPanel("resume"), nullptr);
        EXPECT_EQ(onPanel("promote"), nullptr);
    }
}

TEST_F(PromoLevel, OfflineTheLevelStartStopsOfferingThePromotion) {
    relaunch();  // no host named: offline
    game().promotions.hold(Json{{kKey, sampleRecord()}});  // held from before
    ASSERT_TRUE(level().jumpstart("1", 1));
    advance(600);
    ASSERT_NE(onIntro("promote"), nullptr) << "held when the intro was built";
    tap(*onIntro("objective_close"));
    advance(1700);
    EXPECT_FALSE(game().promotions.gotpromotion());
    EXPECT_EQ(game().promotions.fetchesAsked(), 0);
    tap(*find(level().layers.hud, "settings"));
    advance(600);
    ASSERT_TRUE(game().leveloptions.shown());
    EXPECT_EQ(onPanel("promote"), nullptr);
}

}  // namespace
}  // namespace promo_testing
