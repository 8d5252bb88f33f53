// The main menu: its logos, its controls and their taps, the speaker, the
// outside links with and without a connection, the promotion fetch and the
// keys that open and close the exit dialog.
#include <chrono>
#include <thread>

#include "engine/files.hpp"
#include "promo/promotions.hpp"
#include "screens/choosemain.hpp"
#include "screens/exitdialog.hpp"
#include "screens/mainscreen.hpp"
#include "tests/engine/loopback_http_server.hpp"
#include "tests/game/menu_fixture.hpp"

namespace {

using menu_testing::MenuTest;

class MainScreenTest : public MenuTest {
protected:
    eng::GroupPtr logos() { return game().mainscreen.getLogoGroup(); }
    // Home from the mode selection: the menu shown again.
    void homeFromModes() {
        tap(*find(game().choosemain.group(), "home"));
        advance(450);
        ASSERT_EQ(game().shownScreen(), "mainscreen");
    }
    // A probe host that answers: a loopback listener of the test. With a
    // promotion server named, the game fetches from it for real.
    void online(testnet::LoopbackHttpServer& server, const std::string& promotions = "") {
        ASSERT_TRUE(server.start());
        const testing_support::ConfigList probe = {{"probehost", "127.0.0.1"}, {"probeport", std::to_string(server.port())}};
        if (promotions.empty()) return relaunch(probe);
        testing_support::ConfigList config = probe;
        config.push_back({"promotions.url", promotions});
        relaunchWithHttp(config);
    }
};

TEST_F(MainScreenTest, ShowsEveryControlWhereItBelongs) {
    toMenu();
    const auto& group = game().mainscreen.menuGroup();
    ASSERT_TRUE(group);
    // Play is the first object, and has popped in.
    const auto& play = group->child(0);
    EXPECT_EQ(play->id, "menu");
    EXPECT_FLOAT_EQ(play->x, 160);
    EXPECT_FLOAT_EQ(play->y, 320);
    EXPECT_FLOAT_EQ(play->xScale, 1);
    struct Where {
        const char* id;
        float x, y;
        const char* text;
    };
    for (const Where& w : {Where{"moregames", 240, 455, "More Puzzles"}, Where{"about", 80, 455, "About"},
                           Where{"howto", 160, 415, "How to Play"}, Where{"exit", 30, 25, ""},
                           Where{"speaker", 70, 22, ""}, Where{"fb", 280, 32, ""}}) {
        SCOPED_TRACE(w.id);
        auto o = menu(w.id);
        ASSERT_TRUE(o);
        EXPECT_FLOAT_EQ(o->x, w.x);
        EXPECT_FLOAT_EQ(o->y, w.y);
        EXPECT_FLOAT_EQ(o->alpha, 1);  // faded in
        EXPECT_TRUE(o->hasTouchHandler());
        if (*w.text) {
            EXPECT_EQ(textOf(o), w.text);
        }
    }
    ASSERT_TRUE(findText("Like us!"));
    ASSERT_TRUE(findText("Quorvane Presents"));
    EXPECT_FALSE(findText("Quorvane Presents")->hasTouchHandler());
    // The splash's logos are in the logo group, at rest where it left them.
    ASSERT_EQ(logos()->numChildren(), 2u);
    EXPECT_FLOAT_EQ(logos()->y, 0);
}

TEST_F(MainScreenTest, LogosStayOnTheFirstShowingAndDropInToRestAfterAReturn) {
    ASSERT_TRUE(startGame());
    advance(5020);  // just handed over: nothing moves the logos
    ASSERT_TRUE(game().mainscreen.shown());
    EXPECT_FLOAT_EQ(logos()->y, 0);
    EXPECT_FALSE(game().mainscreen.canscatter());
    advance(1600);
    tap(*menu("menu"));
    advance(1200);
    EXPECT_TRUE(game().mainscreen.canscatter());
    EXPECT_FLOAT_EQ(logos()->y, -600);  // flown away with the menu
    homeFromModes();
    EXPECT_LT(logos()->y, -100);  // dropping from above
    advance(600);
    EXPECT_FLOAT_EQ(logos()->y, -10);
}

TEST_F(MainScreenTest, ASecondTapOnPlayDuringTheLeaveDoesNothing) {
    toMenu();
    auto play = menu("menu");
    tap(*play);
    advance(100);
    tap(*play);  // the menu is sliding away
    advance(1500);
    EXPECT_EQ(game().shownScreen(), "choosemain");
    EXPECT_EQ(played("scrabble.mp3"), 1);  // one mode selection shown, one jingle
    EXPECT_FALSE(game().mainscreen.shown());
}

// A double tap on Play: the second tap lands on the mode selection's
// entrance, where the boxes still grow and turn into place; it opens nothing.
// Once settled, the boxes and the way home take taps again.
TEST_F(MainScreenTest, ADoubleTapOnPlayOpensNoModeUnderTheFinger) {
    for (const double gap : {420.0, 500.0, 900.0}) {
        SCOPED_TRACE(gap);
        toMenu();
        const eng::Vec2 spot = menu("menu")->localToContent(0, 0);
        tap(spot.x, spot.y);
        advance(gap);
        tap(spot.x, spot.y);
        advance(1500);
        EXPECT_EQ(game().shownScreen(), "choosemain");
        tap(*find(game().choosemain.group(), "home"));
        advance(500);
        EXPECT_EQ(game().shownScreen(), "mainscreen");
        // Play too takes no tap while it pops in.
        const eng::Vec2 back = menu("menu")->localToContent(0, 0);
        tap(back.x, back.y);
        advance(1500);
        EXPECT_EQ(game().shownScreen(), "mainscreen");
        relaunch();
    }
}

// A finger that went down before a dialog or an alert opened under it
// never answers it when it lifts.
TEST_F(MainScreenTest, ATouchBegunBeforeADialogOpenedNeverAnswersIt) {
    struct Case {
        const char* what;
        float x, y;  // where the finger rests: on the answer that opens under it
        bool alert;
    } cases[] = {
        {"the exit dialog's Quit", 100, 285, false},
        {"the exit dialog's No", 250, 285, false},
        {"an alert's button", 160, 288, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        toMenu();
        int answer = -1;
        engine().touch(eng::TouchEvent::Phase::Began, 3, c.x, c.y);
        if (c.alert) engine().system.showAlert("Notification", "A question", {"OK"}, [&](int i) { answer = i; });
        else key("back");
        advance(400);
        auto answered = [&] {
            return c.alert ? !engine().system.alertOpen()
                           : !game().exitdialog.shown() || engine().system.exitRequested();
        };
        engine().touch(eng::TouchEvent::Phase::Ended, 3, c.x, c.y);
        advance(100);
        EXPECT_FALSE(answered());
        EXPECT_EQ(answer, -1);
        // A new touch on the same spot answers it.
        tap(c.x, c.y);
        advance(100);
        EXPECT_TRUE(answered());
        relaunch();
    }
}

TEST_F(MainScreenTest, MorePuzzlesIsHiddenAndDeadWhenOtherAppsAreNotShown) {
    relaunch({{"showotherapp", "F"}});
    toMenu();
    auto more = menu("moregames");
    ASSERT_TRUE(more);
    EXPECT_FALSE(more->isVisible);
    // Its icon, just to its left, is hidden with it.
    int hiddenIcons = 0;
    for (const auto& c : game().mainscreen.menuGroup()->children())
        if (c->kind() == eng::ObjectKind::Image && static_cast<eng::Image&>(*c).file == "candya.png")
            hiddenIcons += !c->isVisible;
    EXPECT_EQ(hiddenIcons, 1);
    tap(240, 455);
    advance(100);
    EXPECT_TRUE(alerts().empty());
    EXPECT_TRUE(openedURLs().empty());
    EXPECT_EQ(played("select.mp3"), 0);
}

TEST_F(MainScreenTest, TheSpeakerFlipsSavesAndShowsTheSavedStateAfterARestart) {
    toMenu();
    auto on = find(game().mainscreen.menuGroup(), "speaker");
    ASSERT_TRUE(on);
    EXPECT_TRUE(on->isVisible);
    tap(*on);
    auto shownSpeaker = [this] {
        std::string file;
        for (const auto& c : game().mainscreen.menuGroup()->children())
            if (c->id == "speaker" && c->isVisible) file += static_cast<eng::Image&>(*c).file;
        return file;
    };
    EXPECT_EQ(shownSpeaker(), "speakoff.png");
    EXPECT_EQ(config().soundstate, "off");
    auto saved = eng::parseJson(eng::Files::readPath(documentsFile("settings.json")).value_or(""));
    ASSERT_TRUE(saved.ok);
    EXPECT_EQ(saved.value["soundstate"], "off");

    relaunch();
    toMenu();
    EXPECT_EQ(shownSpeaker(), "speakoff.png");
    // The hidden speaker takes no taps: the tap lands on the one shown.
    tap(70, 22);
    EXPECT_EQ(shownSpeaker(), "speakon.png");
    EXPECT_EQ(config().soundstate, "on");
}

TEST_F(MainScreenTest, OfflineTheLinksAlertAndNoPromotionIsFetched) {
    ASSERT_TRUE(startGame());
    game().promotions.hold(nlohmann::json::object());  // held from an earlier fetch
    advance(6600);
    // Offline, the promotion is no longer offered.
    EXPECT_FALSE(game().promotions.gotpromotion());
    EXPECT_EQ(game().promotions.fetchesAsked(), 0);
    struct Link {
        const char* id;
        const char* message;
    };
    for (const Link& l : {Link{"moregames", "Internet connectivity is required to see other Games"},
                          Link{"fb", "Internet connectivity is required to go to App's FaceBook Page"}}) {
        SCOPED_TRACE(l.id);
        const size_t before = alerts().size();
        tap(*menu(l.id));
        advance(50);  // the connection test answers from a later frame
        ASSERT_EQ(alerts().size(), before + 1);
        EXPECT_EQ(alerts().back().title, "Notification");
        EXPECT_EQ(alerts().back().message, l.message);
        EXPECT_EQ(alerts().back().buttons, std::vector<std::string>{"OK"});
        engine().system.answerAlert(1);
    }
    EXPECT_TRUE(openedURLs().empty());
}

TEST_F(MainScreenTest, OnlineTheLinksOpenAndEveryShowingAsksForAPromotion) {
    // A promotion server that never answers: the first showing's fetch stays under way.
    testnet::LoopbackHttpServer server, promotion;
    ASSERT_TRUE(promotion.start());
    online(server, "http://127.0.0.1:" + std::to_string(promotion.port()) + "/hang/");
    toMenu();
    EXPECT_EQ(game().promotions.fetchesAsked(), 1);
    tap(*menu("moregames"));
    tap(*menu("fb"));
    advance(50);
    EXPECT_TRUE(alerts().empty());
    EXPECT_EQ(openedURLs(), (std::vector<std::string>{config().otherappurl, config().fbpage}));

    // A fetch under way is not started again.
    ASSERT_TRUE(game().promotions.initiating());
    tap(*menu("menu"));
    advance(1200);
    homeFromModes();
    advance(400);  // Play pops in
    EXPECT_EQ(game().promotions.fetchesAsked(), 1);
    // Once it has ended (the server gone), the next showing fetches again.
    promotion.stop();
    for (int i = 0; i < 2000 && game().promotions.initiating(); ++i) {
        advance(eng::kFrameMs);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(game().promotions.initiating());
    tap(*menu("menu"));
    advance(1200);
    homeFromModes();
    advance(50);
    EXPECT_EQ(game().promotions.fetchesAsked(), 2);
}

TEST_F(MainScreenTest, ThePromotionTimerLivesOnlyAsLongAsItsShowing) {
    toMenu();  // 1.6 s after the showing: the timer is pending
    EXPECT_TRUE(engine().timeline.isActive(game().mainscreen.promotionTimer()));
    advance(3500);
    EXPECT_FALSE(game().mainscreen.promotionTimer());  // fired
    tap(*menu("menu"));
    advance(1200);
    homeFromModes();
    const eng::Handle pending = game().mainscreen.promotionTimer();
    EXPECT_TRUE(engine().timeline.isActive(pending));
    advance(400);  // Play pops in
    tap(*menu("menu"));  // left within five seconds
    advance(500);
    EXPECT_FALSE(engine().timeline.isActive(pending));
}

TEST_F(MainScreenTest, TheBackKeyOpensAndClosesTheExitDialogAndTapsWaitMeanwhile) {
    toMenu();
    key("back");
    ASSERT_TRUE(game().exitdialog.shown());
    EXPECT_TRUE(config().modaled);
    EXPECT_EQ(config().modaledwindow, "exitbox");
    // The menu under it takes no taps: neither Play nor the exit button.
    tap(*menu("exit"));
    tap(*menu("menu"));
    advance(600);
    EXPECT_EQ(game().shownScreen(), "exitdialog");
    EXPECT_TRUE(game().mainscreen.shown());
    EXPECT_EQ(played("select.mp3"), 0);

    key("menu");  // closes it
    EXPECT_FALSE(game().exitdialog.shown());
    EXPECT_FALSE(config().modaled);
    EXPECT_EQ(config().modaledwindow, "");
    key("back");  // opens it again
    EXPECT_TRUE(game().exitdialog.shown());
    key("back");
    EXPECT_FALSE(engine().system.exitRequested());

    // The exit button opens it too.
    tap(*menu("exit"));
    EXPECT_TRUE(game().exitdialog.shown());
}

TEST_F(MainScreenTest, UnderAnotherModalScreenTheBackKeyIsTakenAndDoesNothing) {
    toMenu();
    config().modaled = true;  // as About or How to Play leave it while open
    key("back");
    key("menu");
    EXPECT_FALSE(game().exitdialog.shown());
    EXPECT_FALSE(engine().system.exitRequested());
}

}  // namespace
