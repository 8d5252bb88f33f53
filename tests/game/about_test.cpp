// The about panel: its lines, the links with and without a connection, the
// hidden lines, closing and opening afresh, and the Promotion card on it.
#include "app/gameconfig.hpp"
#include "promo/about.hpp"
#include "promo/promotions.hpp"
#include "screens/exitdialog.hpp"
#include "tests/engine/loopback_http_server.hpp"
#include "tests/game/menu_fixture.hpp"

namespace {

using menu_testing::MenuTest;

// Opens the about panel from the menu, taps its parts and reads the outcome from what the game
// recorded: alerts shown, pages opened, the modal flag and the objects left on the stage. A test
// that needs a connection calls online() first, since that relaunches the game, then toMenu() and
// open(). Without it a link is expected to raise an alert in place of opening a page. Taps that
// start a slide are followed by an advance long enough for it to end, unless the test looks at the
// middle of it.
class AboutTest : public MenuTest {
protected:
    // A failed ASSERT here leaves only this helper, not the test that called it; the failure is
    // still recorded.
    void open() {
        tap(*menu("about"));
        advance(700);
        ASSERT_TRUE(game().about.shown());
    }
    eng::ObjectPtr part(const std::string& id) { return find(game().about.group(), id); }
    // Every part with this id that can be tapped.
    std::vector<eng::ObjectPtr> parts(const std::string& id) {
        // Goes by id alone among the group's direct children, so hidden ones count too, and an id
        // nobody has gives an empty list.
        std::vector<eng::ObjectPtr> out;
        for (const auto& c : game().about.group()->children())
            if (c->id == id) out.push_back(c);
        return out;
    }
    // Online: the connection test reaches a listening loopback port.
    void online() {
        // The server must be listening before its port is read for the relaunch.
        ASSERT_TRUE(probe.start());
        relaunch({{"probehost", "127.0.0.1"}, {"probeport", std::to_string(probe.port())}});
    }
    // A member, not a local of online(), so that it outlives that call and is still there when the
    // links are tapped.
    testnet::LoopbackHttpServer probe;
};

TEST_F(AboutTest, ShowsEveryLineAndIsModalUntilClosed) {
    toMenu();
    open();
    for (const std::string& line : {std::string("Brindlepop v1.0"), std::string("Quorvane Games"),
                                    std::string("Exercise your brain!"), "Dev Page : " + config().url,
                                    "Support : " + config().email,
                                    std::string("[Check out other challenging Puzzles Apps by Quorvane]"),
                                    std::string("[Review and rate Brindlepop]"), std::string("Like us.")})
        EXPECT_NE(findText(line), nullptr) << line;
    EXPECT_TRUE(config().modaled);
    EXPECT_EQ(game().shownScreen(), "about");
    // The menu under it does nothing, nor does the menu key (back closes it).
    tap(160, 320);
    key("menu");
    advance(600);
    EXPECT_EQ(game().shownScreen(), "about");
    EXPECT_FALSE(game().exitdialog.shown());

    // Closing takes time: the panel is still modal after 100 and has to be gone by 300 in all.
    tap(*part("mainmenu"));
    advance(100);
    EXPECT_TRUE(config().modaled) << "until the panel has slid away";
    advance(200);
    EXPECT_FALSE(game().about.shown());
    EXPECT_FALSE(config().modaled);
    // The same menu takes taps again, which shows that it was the panel that held them off.
    tap(*menu("menu"));
    advance(1200);
    EXPECT_EQ(game().shownScreen(), "choosemain");
}

TEST_F(AboutTest, OfflineEachLinkSaysWhatItNeedsAndThePanelStays) {
    toMenu();
    open();
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"website", "Internet connectivity is required to go to App's Website"},
        {"otherapp", "Internet connectivity is required to see Quorvane' Apps"},
        {"rate", "Internet connectivity is required to Rate and Review App"},
        {"twit", "Internet connectivity is required to go to App's Twitter Page"},
        {"fb", "Internet connectivity is required to go to App's FaceBook Page"}};
    for (const auto& [id, message] : cases) {
        SCOPED_TRACE(id);
        for (const eng::ObjectPtr& p : parts(id)) {
            // Alerts pile up over the whole test, so each tap is judged by the count growing by
            // exactly one.
            const size_t before = alerts().size();
            tap(*p);
            advance(100);
            ASSERT_EQ(alerts().size(), before + 1);
            EXPECT_EQ(alerts().back().title, "Notification");
            EXPECT_EQ(alerts().back().message, message);
            EXPECT_EQ(alerts().back().buttons, std::vector<std::string>{"OK"});
            engine().system.answerAlert(1);
            EXPECT_TRUE(game().about.shown());
        }
    }
    // An alert alone would not do: no link may have opened its page as well.
    EXPECT_TRUE(openedURLs().empty());
}

TEST_F(AboutTest, OnlineTheLinksOpenTheirPages) {
    online();
    toMenu();
    open();
    // The expected pages are read from the configuration, so a changed address there needs no
    // change here.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"website", config().url}, {"otherapp", config().otherappurl}, {"rate", config().rateurl},
        {"twit", config().tpage}, {"fb", config().fbpage}};
    for (const auto& [id, url] : cases) {
        SCOPED_TRACE(id);
        // "Like us." and the Facebook image open the same page; the logo and the Dev Page line too.
        for (const eng::ObjectPtr& p : parts(id)) {
            const size_t before = openedURLs().size();
            tap(*p);
            advance(100);
            ASSERT_EQ(openedURLs().size(), before + 1);
            EXPECT_EQ(openedURLs().back(), url);
        }
    }
    // The loop takes as many parts as it finds, so these counts show that both parts of each pair
    // were tapped.
    EXPECT_EQ(parts("fb").size(), 2u);
    EXPECT_EQ(parts("website").size(), 2u);
    EXPECT_TRUE(alerts().empty());
}

TEST_F(AboutTest, HiddenLinesCannotBeTapped) {
    // Online, so that a tap that got through would open a page.
    online();
    // Set before open(), so that the panel comes up with both lines already switched off.
    config().showotherapp = "F";
    config().showratelink = "F";
    toMenu();
    open();
    for (const char* id : {"otherapp", "rate"}) {
        // A hidden line is still built and can be found by its id; only its visibility differs.
        ASSERT_NE(part(id), nullptr);
        EXPECT_FALSE(part(id)->isVisible) << id;
        tap(*part(id));
        advance(100);
    }
    EXPECT_TRUE(openedURLs().empty());
    EXPECT_TRUE(alerts().empty());
}

TEST_F(AboutTest, OpenedAgainItIsBuiltAfresh) {
    toMenu();
    open();
    // Taken from the first opening, to compare with the second: lines left over or added twice
    // would make the counts differ.
    const size_t objects = game().about.group()->numChildren();
    tap(*part("mainmenu"));
    advance(400);
    // Counted with the panel closed, so the second opening may add one object to the stage, the
    // panel's group, and no more.
    const size_t stage = engine().display.stage()->numChildren();
    open();
    EXPECT_EQ(game().about.group()->numChildren(), objects);
    EXPECT_EQ(engine().display.stage()->numChildren(), stage + 1);
    EXPECT_FLOAT_EQ(game().about.group()->y, 0) << "dropped in to its place";
}

// Opens the panel three times: with show_endlevel "T" the card is there, with "F" it is not, and
// after withdraw() it is not either. The panel is closed between openings, because the menu's
// about button cannot be reached while it is modal.
TEST_F(AboutTest, TheCardOnlyWhenThePromotionAsksForIt) {
    toMenu();
    // show_mainscreen is "F" throughout, so the card on this panel hangs on show_endlevel.
    nlohmann::json record = {{"appid", "https://store.quorvane.example/apps/gembrook"}, {"image", "g.png"},
                             {"appversion", "1.0"}, {"ribbon", "hot"}, {"store", "s"}, {"fromid", "f"}, {"toid", "t"},
                             {"show_endlevel", "T"}, {"show_endlevel_every", 1}, {"show_mainscreen", "F"},
                             {"title", "Gembrook"}, {"pitch", "Gems!"}, {"show_image", "F"}, {"log_view", "F"},
                             {"nag_version_update", "F"}, {"update_txt", ""}};
    game().promotions.hold({{config().promotions.key, record}});
    open();
    ASSERT_NE(part("promote"), nullptr);
    // The height is read from the card's parent, since the part found by id sits inside it.
    EXPECT_FLOAT_EQ(part("promote")->parent()->y, 320);
    // Closing the card leaves the panel open.
    tap(*part("closepromote"));
    advance(100);
    EXPECT_EQ(part("promote"), nullptr);
    EXPECT_TRUE(game().about.shown());
    tap(*part("mainmenu"));
    advance(400);

    record["show_endlevel"] = "F";
    // Hands the changed record over under the same key, so that the next opening goes by the "F".
    game().promotions.assignPromotion({{config().promotions.key, record}});
    open();
    EXPECT_EQ(part("promote"), nullptr);
    tap(*part("mainmenu"));
    advance(400);
    game().promotions.withdraw();
    record["show_endlevel"] = "T";
    open();
    EXPECT_EQ(part("promote"), nullptr) << "no promotion got";
}

}  // namespace
