// The pause panel over a level: opening it by button and keys, its switches
// and links, resuming where the level stood, and the three ways out.
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/gameconfig.hpp"
#include "app/keysound.hpp"
#include "app/startup.hpp"
#include "flow/level_flow.hpp"
#include "flow/leveloptions.hpp"
#include "screens/choosemain.hpp"
#include "screens/mainscreen.hpp"
#include "tests/engine/loopback_http_server.hpp"
#include "tests/game/flow_fixture.hpp"

namespace {

using flow_testing::FlowTest;

// Works on the level and the panel together: helpers find and press the panel's controls as a
// finger would, and the tests then check the level's status, its clock and the saved settings.
// PauseFlow below builds on the same helpers.
class Pause : public FlowTest {
protected:
    const eng::GroupPtr& panel() { return game().leveloptions.group(); }
    bool open() { return game().leveloptions.shown(); }
    // Looked up anew on each call, because a restarted level has new groups and a kept pointer
    // would belong to the old one.
    eng::ObjectPtr settings() { return find(game().flow.state.boxes.settings, "settings"); }
    // The control with this id that a finger can reach (a switch has two images, one hidden).
    eng::ObjectPtr control(const std::string& id) {
        // Returns the first visible match, or null when there is none; the tests of left-out link
        // lines rely on that null.
        std::vector<eng::ObjectPtr> all;
        collectIds(panel(), id, all);
        for (const auto& o : all)
            if (o->isVisible) return o;
        return nullptr;
    }
    // Walks the groups depth first and takes a null group as empty.
    static void collectIds(const eng::GroupPtr& g, const std::string& id, std::vector<eng::ObjectPtr>& out) {
        if (!g) return;
        for (const auto& c : g->children()) {
            if (c->id == id) out.push_back(c);
            if (c->kind() == eng::ObjectKind::Group) collectIds(std::static_pointer_cast<eng::Group>(c), id, out);
        }
    }
    // Taps a control of the panel where the player sees it.
    void press(const std::string& id) {
        // Finds the control at the moment of the press, since a switch may by now show its other
        // image. A failed ASSERT leaves this helper, not the test that called it.
        auto c = control(id);
        ASSERT_TRUE(c) << "no control " << id;
        tap(*c);
    }
    // Opens the panel with the settings button and lets it drop in.
    void pause() {
        auto s = settings();
        ASSERT_TRUE(s);
        tap(*s);
        ASSERT_TRUE(open());
        // Controls have to be in their final place before a test taps them.
        advance(600);
    }
    // Reads the file afresh each time, so a test sees what was really saved and not the state in
    // memory. A key that is not there gives "?".
    std::string savedSetting(const std::string& key) {
        std::ifstream in(documentsFile("settings.json"));
        std::stringstream ss;
        ss << in.rdbuf();
        return nlohmann::json::parse(ss.str(), nullptr, false).value(key, std::string("?"));
    }
    // Milliseconds until the clock's next tick, not the seconds left in the level.
    double clockLeft() { return engine().timeline.remaining(game().flow.state.clock); }
};

TEST_F(Pause, TheSettingsButtonPausesTheLevelAndResumeGoesOn) {
    play("3", 1);
    // Clicks are counted from here, so those made while starting the level do not matter.
    const int selects = playedCount("select.mp3");
    pause();
    EXPECT_EQ(playedCount("select.mp3"), selects + 1);
    EXPECT_EQ(status().status, bp::Status::Options);
    EXPECT_FLOAT_EQ(settings()->alpha, 0.5f);
    // The panel lies above the level and takes the touches meant for it.
    const eng::Vec2 s = settings()->localToContent(0, 0);
    // The first hit is the topmost object. If it were the dimmed button, touches would reach the
    // level through the panel.
    EXPECT_NE(engine().input.hitTest(s.x, s.y).front(), settings());
    const std::vector<std::string> texts = textsIn(panel());
    for (const char* t : {"Brindlepop v" BRINDLEPOP_VERSION, "Home Screen", "Level Screen", "Restart level", "All Sound on/off",
                          "Music on/off while playing", "Voice over banners on/off", "Auto Hints on/off",
                          "\"Like\" to get Quorvane News.", "* Review and rate Brindlepop *",
                          "* Check out other challenging Puzzles Apps by Quorvane *"})
        EXPECT_TRUE(contains(texts, t)) << t;

    // A swipe is refused; the menu key and the settings button open nothing more.
    const bp::CandyPtr before = cell(1, 1).candy;
    swipe(at(1, 1), "up");
    frames(20);
    EXPECT_EQ(cell(1, 1).candy, before);
    // Child 1 is the panel itself. Finding the same object there later proves that it was neither
    // rebuilt nor doubled.
    const eng::ObjectPtr shown = panel()->child(1);
    key("menu");
    // The dimmed button itself, were a finger to reach it.
    eng::TouchEvent e;
    // The event goes straight to the button, past the hit test that would have given it to the
    // panel, so the button's own refusal is what is tested.
    e.target = settings();
    settings()->callTouch(e);
    e.phase = eng::TouchEvent::Phase::Ended;
    settings()->callTouch(e);
    EXPECT_EQ(panel()->child(1), shown);
    EXPECT_EQ(panel()->numChildren(), 2u);
    EXPECT_EQ(playedCount("select.mp3"), selects + 1);

    auto close = control("resume");
    tap(*close);
    tap(*close);  // a second tap while the panel lifts away does nothing more
    EXPECT_EQ(playedCount("select.mp3"), selects + 2);
    // The level returns to play when the panel has gone, not at the tap. After 150 ms it is still
    // paused; after 400 ms it is running again.
    advance(150);
    EXPECT_EQ(status().status, bp::Status::Options) << "still lifting away";
    advance(250);
    EXPECT_FALSE(open());
    // The group outlives the panel and is merely emptied.
    EXPECT_EQ(panel()->numChildren(), 0u);
    EXPECT_EQ(status().status, bp::Status::Playing);
    EXPECT_FLOAT_EQ(settings()->alpha, 1);
}

TEST_F(Pause, TheClockStandsStillWhileThePanelIsOpen) {
    play("3", 9);  // 120 s
    ASSERT_TRUE(status().hastimer);
    // Stops in the middle of a second, so the test can tell a clock that keeps its partial second
    // from one that starts a new one.
    advance(3500);
    const std::string shown = value(game().flow.state.boxes.time);
    const int expires = level().current.expires;
    pause();
    const double frozen = clockLeft();
    EXPECT_TRUE(engine().timeline.isPaused(game().flow.state.clock));
    advance(10000);
    EXPECT_EQ(value(game().flow.state.boxes.time), shown);
    EXPECT_EQ(level().current.expires, expires);
    // Compared exactly: ten seconds under the panel may not use up even a fraction of the running
    // second.
    EXPECT_DOUBLE_EQ(clockLeft(), frozen);
    press("resume");
    ASSERT_TRUE(waitFor([&] { return !open(); }, 400));
    // The wait moves in whole frames, so the clock may already have run for up to one frame when
    // the panel is found closed.
    EXPECT_NEAR(clockLeft(), frozen, eng::kFrameMs + 1) << "the second goes on from where it stopped";
    // The rest of the second and two frames to spare bring exactly one tick.
    advance(clockLeft() + 2 * eng::kFrameMs);
    EXPECT_EQ(level().current.expires, expires - 1);
}

TEST_F(Pause, PausedWhileTheBoardDropsTheClockWaitsForTheResume) {
    ASSERT_TRUE(level().jumpstart("3", 9));
    const int limit = level().current.expires;  // the level's time limit in Medium
    ASSERT_GT(limit, 0);
    advance(600);
    tap(*find(level().layers.intro, "objective_close"));
    advance(700);  // the board is dropping; the clock starts when the display has faded in
    // The clock is due to start while the panel is up. It has to exist then but stand still, or
    // the ten seconds below would be taken off the limit.
    key("back");
    ASSERT_TRUE(open());
    advance(10000);
    EXPECT_EQ(level().current.expires, limit);
    ASSERT_TRUE(game().flow.state.clock) << "a timed level keeps its clock";
    press("resume");
    // 400 ms for the panel to lift and one second for a single tick.
    advance(400 + 1000);
    EXPECT_EQ(level().current.expires, limit - 1);
}

TEST_F(Pause, BackDuringTheIntroOpensThePanelOverIt) {
    ASSERT_TRUE(level().jumpstart("3", 1));
    advance(600);
    // The button is kept, because the same one must still work after the panel has come and gone.
    auto intro = find(level().layers.intro, "objective_close");
    key("back");
    ASSERT_TRUE(open());
    EXPECT_EQ(status().status, bp::Status::Options);
    advance(600);
    // The tap goes to the button's position, where the panel now lies on top.
    tap(*intro);  // under the panel: out of reach
    advance(700);
    EXPECT_EQ(intro->id, "objective_close");
    press("resume");
    advance(400);
    EXPECT_EQ(status().status, bp::Status::Playing);
    tap(*intro);
    // The popup needs this time to fly out before its group is empty.
    advance(1700);
    EXPECT_EQ(level().layers.intro->numChildren(), 0u);
}

TEST_F(Pause, TheKeysAreConsumedInEveryStateButOpenThePanelOnlyInPlay) {
    play("3", 1);
    struct Case {
        bp::Status status;
        bool opens;
    } cases[] = {{bp::Status::Playing, true},
                 {bp::Status::Reshuffling, false},
                 {bp::Status::Encore, false},
                 {bp::Status::Completed, false},
                 {bp::Status::Gameover, false}};
    for (const auto& c : cases)
        for (const char* name : {"back", "menu"}) {
            SCOPED_TRACE(std::string(bp::text(c.status)) + " " + name);
            // Closes a panel left by the pass before, so that open() speaks for this key alone.
            game().leveloptions.free();
            // The status is set directly, which spares bringing the level into each of these
            // states by play.
            status().status = c.status;
            // Both phases must report the key as handled. Otherwise the platform would act on it,
            // and on "back" that could mean leaving the game.
            EXPECT_TRUE(engine().key(name, eng::KeyEvent::Phase::Down));
            EXPECT_FALSE(open()) << "the key opens the panel as it goes up";
            EXPECT_TRUE(engine().key(name, eng::KeyEvent::Phase::Up));
            EXPECT_EQ(open(), c.opens);
            EXPECT_FALSE(engine().system.exitRequested());
        }
    // Torn down, the level leaves the keys to the platform again.
    game().leveloptions.free();
    level().free();
    EXPECT_FALSE(engine().key("menu", eng::KeyEvent::Phase::Up));
}

// The back key closes what the level shows: the panel resumes, an end popup
// takes its way to the level screen once its buttons are there. The menu key
// on an end popup, and back before the buttons show, stay on the popup.
TEST_F(Pause, BackClosesThePanelAndLeavesAnEndPopupByItsLevelButton) {
    // Win and WinTallying start in the same way and differ in how long the test waits before the
    // key is pressed.
    enum class Open { Panel, GameOver, WinTallying, Win };
    struct Case {
        const char* what;
        Open open;
        const char* key;
        bp::Status status;  // the level's status after the key, none once it was left
        const char* screen;
    } cases[] = {
        {"the pause panel", Open::Panel, "back", bp::Status::Playing, "level"},
        {"a game over", Open::GameOver, "back", bp::Status::None, "choosemain"},
        {"a game over, menu", Open::GameOver, "menu", bp::Status::Gameover, "level"},
        {"a win, its tally still running", Open::WinTallying, "back", bp::Status::Completed, "level"},
        {"a win", Open::Win, "back", bp::Status::None, "choosemain"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        play("4", 2);
        switch (c.open) {
            case Open::Panel: pause(); break;
            case Open::GameOver: game().flow.levelfailed("You ran out of swaps."); break;
            case Open::WinTallying:
            case Open::Win:
                game().flow.levelcompleted();
                ASSERT_TRUE(waitFor([&] {
                    // The "level" button appears when the tally is finished, so waiting for it
                    // gives the finished win, while the popup alone gives one still counting.
                    return c.open == Open::Win ? find(level().layers.endpopup, "level") != nullptr : endPanels() == 1;
                }));
                break;
        }
        advance(600);
        key(c.key);
        // Leaves time for the level to slide away and the next screen to open, in the cases where
        // the key leads out.
        advance(1500);
        EXPECT_FALSE(open());
        EXPECT_EQ(status().status, c.status);
        EXPECT_EQ(game().shownScreen(), c.screen);
        EXPECT_FALSE(engine().system.exitRequested());
        // Whatever the case left open is closed here, so the next one starts from no level and no
        // screen.
        game().leveloptions.free();
        level().free();
        game().choosemain.free();
    }
}

TEST_F(Pause, EachSwitchFlipsItsStateItsImageAndTheSavedSettings) {
    struct Case {
        const char* id;
        // A pointer to the setting's member lets one loop read all four settings from the
        // configuration.
        std::string bp::AppConfig::*state;
        const char* key;
        const char* on;
        const char* off;
    } cases[] = {
        {"speaker", &bp::AppConfig::soundstate, "soundstate", "speakon.png", "speakoff.png"},
        {"ambience", &bp::AppConfig::musicstate, "musicstate", "speakon.png", "speakoff.png"},
        {"banner", &bp::AppConfig::bannerstate, "bannerstate", "speakon.png", "speakoff.png"},
        {"hint", &bp::AppConfig::hintstate, "hintstate", "lighton.png", "lightoff.png"},
    };
    game().gameconfig.openSettings();
    play("3", 1);
    pause();
    const int selects = playedCount("select.mp3");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // The checks below expect the first press to switch off, so each setting must start as
        // "on".
        ASSERT_EQ(config().*c.state, "on");
        // Looks for the visible image on every call; a press hides one and shows the other, and a
        // kept pointer could name the hidden one.
        auto image = [&] { return static_cast<eng::Image&>(*control(c.id)).file; };
        EXPECT_EQ(image(), c.on);
        press(c.id);
        EXPECT_EQ(config().*c.state, "off");
        EXPECT_EQ(image(), c.off);
        EXPECT_EQ(savedSetting(c.key), "off");
        // The image now shown must have its full width and not keep a scale from the press.
        EXPECT_FLOAT_EQ(control(c.id)->xScale, 1);
        press(c.id);
        EXPECT_EQ(config().*c.state, "on");
        EXPECT_EQ(image(), c.on);
        EXPECT_EQ(savedSetting(c.key), "on");
    }
    EXPECT_EQ(playedCount("select.mp3"), selects) << "switches make no click";
    EXPECT_EQ(status().status, bp::Status::Options);

    // A panel opened with a setting off shows it off.
    press("hint");
    // Closing and opening builds the panel again, so its image must come from the configuration
    // and not from the earlier panel.
    press("resume");
    advance(400);
    pause();
    EXPECT_EQ(static_cast<eng::Image&>(*control("hint")).file, "lightoff.png");
}

// A switch shows its other image when pressed: the focus stays on it, so
// the next Tab goes on from there and Enter flips it back.
TEST_F(Pause, AToggledSwitchKeepsTheKeyboardFocus) {
    auto keypress = [&](const char* k) {
        // A press is both phases and a short wait, so that its effect is in place before the focus
        // or the saved setting is read.
        engine().key(k, eng::KeyEvent::Phase::Down);
        engine().key(k, eng::KeyEvent::Phase::Up);
        advance(20);
    };
    auto focused = [&] {
        const eng::ObjectPtr f = engine().keyfocus.focused();
        return f ? f->id : std::string("(none)");
    };
    const std::pair<const char*, const char*> switches[] = {
        {"speaker", "soundstate"}, {"ambience", "musicstate"}, {"banner", "bannerstate"}, {"hint", "hintstate"}};
    for (const auto& [id, setting] : switches) {
        SCOPED_TRACE(id);
        play("3", 1);
        pause();
        keypress("tab");
        // The number of steps is bounded, so a switch that Tab cannot reach fails at the check
        // below instead of looping for ever.
        for (int k = 0; k < 20 && focused() != id; ++k) keypress("tab");
        ASSERT_EQ(focused(), id);
        // Notes the stop that follows the switch and goes back. After the two presses Tab must
        // lead to that same stop, which shows that the focus kept its place in the order.
        keypress("tab");
        const std::string after = focused();
        keypress("backtab");
        const std::string before = savedSetting(setting);
        keypress("enter");
        EXPECT_NE(savedSetting(setting), before);
        keypress("enter");  // the press reaches the image now shown
        // If the focus had stayed on the image now hidden, the second Enter would not bring the
        // old value back.
        EXPECT_EQ(savedSetting(setting), before);
        keypress("tab");
        EXPECT_EQ(focused(), after);
        game().leveloptions.free();
        level().free();
    }
}

TEST_F(Pause, OfflineEveryLinkSaysWhatNeedsTheConnection) {
    play("3", 1);
    pause();
    struct Case {
        const char* id;
        const char* message;
    } cases[] = {
        {"otherapp", "Internet connectivity is required to see Quorvane' Apps"},
        {"fb", "Internet connectivity is required to Like Quorvane' FB Page"},
        {"rate", "Internet connectivity is required to Rate and Review App"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // Alerts add up over the loop, so each press is measured against the number before it and
        // must add exactly one.
        const size_t before = alerts().size();
        press(c.id);
        advance(50);
        ASSERT_EQ(alerts().size(), before + 1);
        EXPECT_EQ(alerts().back().title, "Notification");
        EXPECT_EQ(alerts().back().message, c.message);
        EXPECT_EQ(alerts().back().buttons, std::vector<std::string>{"OK"});
        // Button 1 is "OK"; the alert is answered before the next link is pressed.
        engine().system.answerAlert(1);
    }
    // Without a connection a link may explain itself but must not open its page.
    EXPECT_TRUE(openedURLs().empty());
    EXPECT_EQ(status().status, bp::Status::Options);
}

TEST_F(Pause, ConnectedTheLinksOpenTheirPages) {
    // A server on this machine answers the connection probe, so the test does not depend on a real
    // network. It has to be running before the relaunch, which is given its port.
    testnet::LoopbackHttpServer server;
    ASSERT_TRUE(server.start());
    relaunch({{"probehost", "127.0.0.1"}, {"probeport", std::to_string(server.port())}});
    // The relaunch begins again from nothing, so sounds and startup are run once more before a
    // level can be played.
    loadSounds(100);
    game().startup.main(true);
    play("3", 1);
    pause();
    // Pressed in the order in which the addresses are expected below.
    for (const char* id : {"otherapp", "fb", "rate"}) press(id);
    advance(50);
    const bp::AppConfig& c = config();
    EXPECT_EQ(openedURLs(), (std::vector<std::string>{c.otherappurl, c.fbpage, c.rateurl}));
    EXPECT_TRUE(alerts().empty());
}

TEST_F(Pause, ALongLinkLineStaysInsideThePanelAfterAPress) {
    play("3", 1);
    pause();
    auto link = control("otherapp");
    // Measures in content coordinates, so the line's own scale counts. A press that left the line
    // at a larger scale than it had before would show here.
    auto width = [&] {
        const eng::Vec2 left = link->localToContent(-link->width() / 2, 0);
        const eng::Vec2 right = link->localToContent(link->width() / 2, 0);
        return right.x - left.x;
    };
    EXPECT_LE(width(), 300);
    press("otherapp");
    advance(50);
    EXPECT_LE(width(), 300);
}

TEST_F(Pause, LinkLinesFollowTheirSwitches) {
    // Set before the panel is opened, since the lines are chosen while it is being built. The "fb"
    // line depends on neither setting and stays.
    config().showotherapp = "F";
    config().showratelink = "F";
    play("3", 1);
    pause();
    EXPECT_FALSE(control("otherapp"));
    EXPECT_FALSE(control("rate"));
    EXPECT_TRUE(control("fb"));
}

TEST_F(Pause, TheWaysOutLeaveTheLevel) {
    struct Case {
        const char* id;
        bp::Status status;  // once gone
    } cases[] = {{"home", bp::Status::None}, {"level", bp::Status::None}, {"restart", bp::Status::Playing}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // Screens opened by the case before would make the shown() checks below true from the
        // start.
        game().mainscreen.free();
        game().choosemain.free();
        play("3", 4);
        pause();
        const int selects = playedCount("select.mp3");
        auto way = control(c.id);
        tap(*way);
        tap(*way);  // a second tap while leaving does nothing more
        EXPECT_EQ(playedCount("select.mp3"), selects + 1);
        // The way out has two stages. After 300 ms the panel is above the screen and the level has
        // hardly moved; after 600 ms every level group is at -500; the teardown comes within the
        // next 250 ms.
        advance(300);
        EXPECT_LT(panel()->child(1)->y, -200) << "the panel lifted first";
        EXPECT_GT(level().layers.hud->x, -250) << "the level slides after it";
        advance(300);
        for (const eng::GroupPtr& g : game().flow.getlevelgroups()) EXPECT_FLOAT_EQ(g->x, -500);
        // The status stays Options during the slide, so the level cannot return to play on its way
        // out.
        EXPECT_EQ(status().status, bp::Status::Options) << "until the level is torn down";
        advance(250);
        EXPECT_FALSE(open());
        EXPECT_EQ(status().status, c.status);
        EXPECT_EQ(game().mainscreen.shown(), std::string(c.id) == "home");
        EXPECT_EQ(game().choosemain.shown(), std::string(c.id) == "level") << "the mode selection, not the level list";
        // The ways to the two screens end here. Restart alone goes on, and must bring back the
        // same mode and level with its intro.
        if (c.status == bp::Status::None) continue;
        EXPECT_EQ(status().levelmode, "3");
        EXPECT_EQ(status().levelid, 4);
        EXPECT_FLOAT_EQ(level().layers.hud->x, 0);
        EXPECT_TRUE(find(level().layers.intro, "objective_close"));
        // The new level's groups are new too: the next panel still lies above them.
        key("back");
        const eng::Vec2 s = settings()->localToContent(0, 0);
        EXPECT_NE(engine().input.hitTest(s.x, s.y).front(), settings());
    }
}

}  // namespace

namespace {

using flow_testing::FlowTest;

class PauseFlow : public Pause {
protected:
    // Milliseconds until the next hint search, which is also what finds a board without moves and
    // starts the reshuffle.
    double hintLeft() { return engine().timeline.remaining(game().flow.state.hintdelay); }
};

TEST_F(PauseFlow, AReshuffleUnderThePanelLeavesTheLevelPaused) {
    play("3", 1);  // the filler board has no move
    // Stops 1000 ms before the search. Opening the panel takes 600 of these, so the reshuffle
    // begins about 400 ms later, under the panel.
    advance(hintLeft() - 1000);
    pause();
    ASSERT_TRUE(waitFor([&] { return status().status == bp::Status::Reshuffling; }, 1000)) << "the hint delay runs on";
    ASSERT_TRUE(waitFor([&] { return status().status != bp::Status::Reshuffling; }, 2000));
    // The reshuffle must not end in Playing here, or swipes would be accepted beneath the open
    // panel.
    EXPECT_EQ(status().status, bp::Status::Options);
    const eng::ObjectPtr shown = panel()->child(1);
    key("menu");
    EXPECT_EQ(panel()->child(1), shown) << "no second panel";
    const bp::CandyPtr before = cell(1, 1).candy;
    swipe(at(1, 1), "up");
    frames(20);
    EXPECT_EQ(cell(1, 1).candy, before) << "swipes do not pass through the panel";
    EXPECT_TRUE(game().flow.state.hintdelay) << "the next search is on its way";
    // The resume, and not the reshuffle, returns the level to play.
    press("resume");
    advance(400);
    EXPECT_EQ(status().status, bp::Status::Playing);
    EXPECT_TRUE(game().flow.state.hintdelay);
}

TEST_F(PauseFlow, ResumedDuringAReshuffleTheReshuffleEndsInPlay) {
    play("3", 1);
    advance(hintLeft() - 1000);
    pause();
    ASSERT_TRUE(waitFor([&] { return status().status == bp::Status::Reshuffling; }, 1000));
    // The panel is gone before the reshuffle is over, so this time the resume must not set
    // Playing; the end of the reshuffle does.
    press("resume");
    advance(400);
    EXPECT_FALSE(open());
    EXPECT_EQ(status().status, bp::Status::Reshuffling) << "swipes still wait for the new candies";
    ASSERT_TRUE(waitFor([&] { return status().status != bp::Status::Reshuffling; }, 2000));
    EXPECT_EQ(status().status, bp::Status::Playing);
    EXPECT_TRUE(game().flow.state.hintdelay);
}

TEST_F(PauseFlow, AMoveThatComesToRestUnderThePanelStillGetsItsHintSearch) {
    // The candy of column 1 moves into the gap in column 2 and completes the run in columns 2 to
    // 4.
    play("3", 1, "a . a a");
    swipe(at(1, 1), "right");
    // Pressed right after the swipe, so the move clears, falls and comes to rest while the panel
    // is open.
    key("back");
    ASSERT_TRUE(open());
    ASSERT_TRUE(settle());
    // If a move that ends under the panel did not schedule the search, the resumed level would
    // give no hint and would not notice a board without moves.
    EXPECT_TRUE(game().flow.state.hintdelay);
}

TEST_F(PauseFlow, ALevelLostUnderThePanelStaysLostOnResume) {
    play("4", 2, "a . a a");
    // The swipe below uses the last swap and does not reach the target, so the level is lost when
    // the move has finished.
    level().current.movesleft = 1;
    swipe(at(1, 1), "right");
    key("back");  // while the move is still clearing
    ASSERT_TRUE(open());
    ASSERT_TRUE(waitFor([&] { return status().status == bp::Status::Gameover; }, 5000));
    advance(600);
    press("resume");
    advance(400);
    // Resuming must not write Playing over the loss, and the popup must still be there just once.
    EXPECT_EQ(status().status, bp::Status::Gameover);
    EXPECT_EQ(endPanels(), 1);
    // On an ended level the settings button opens no panel.
    tap(*settings());
    EXPECT_FALSE(open());
}

TEST_F(PauseFlow, TeardownInTheMiddleOfAChainLeavesNothingRunning) {
    advance(100);
    // Taken before a level exists. Both ways of leaving must come back to exactly these numbers,
    // or a timer or transition has outlived its level.
    const size_t timers = engine().timeline.timerCount(), transitions = engine().timeline.transitionCount();
    nlohmann::json fresh = level().dump()["status"];
    for (const char* way : {"Level Screen while candies fall", "free while candies fall"}) {
        SCOPED_TRACE(way);
        // A vacuum candy twinkles on a timer of its own, and goes with the chain.
        play("3", 1, "z\na . a a");
        swipe(at(1, 1), "right");
        // Twelve frames reach into the chain, and the check below makes sure of it; on a board at
        // rest the test would prove little.
        frames(12);
        ASSERT_TRUE(status().cascading || status().gotmatch) << "the chain is under way";
        // Sounds are left playing on purpose, so that the teardown has channels to stop.
        for (int i = 0; i < 3; ++i) game().keysound.select();
        ASSERT_GE(game().keysound.numchannels(), 3);
        // True when the text begins with "Level", which selects the way out through the panel; the
        // other pass frees the level directly.
        if (std::string(way).rfind("Level", 0) == 0) {
            key("back");
            press("level");
            ASSERT_TRUE(waitFor([&] { return game().choosemain.shown(); }, 1000));
        } else {
            level().free();
            EXPECT_EQ(game().keysound.numchannels(), 0);
        }
        // The mode selection is closed as well, so that nothing of its own enters the counts.
        game().choosemain.free();
        advance(2 * eng::kFrameMs);
        EXPECT_EQ(engine().timeline.timerCount(), timers);
        EXPECT_EQ(engine().timeline.transitionCount(), transitions);
        nlohmann::json now = level().dump()["status"];
        // These four may differ after a level has been played, so they are left out on both sides.
        // In the second pass they are already gone from fresh, and erasing them again does
        // nothing.
        for (const char* k : {"movesleft", "expires", "scorecap", "netnumber"}) now.erase(k), fresh.erase(k);
        EXPECT_EQ(now, fresh);
        // The eleven groups expected in the display below are the ten boxes and the one for the
        // settings button.
        EXPECT_TRUE(level().cells.empty());
        // Empty groups, but for the board container's three layers and the heads-up display's box groups.
        for (const eng::GroupPtr& g : game().flow.getlevelgroups())
            EXPECT_EQ(g->numChildren(), g == level().layers.container ? 3u : g == level().layers.hud ? 11u : 0u);
        // A false result means that no handler took the key, so the freed level no longer listens.
        EXPECT_FALSE(engine().key("back", eng::KeyEvent::Phase::Down)) << "no key handler is left";
    }
}

}  // namespace

// The scripted run of tests/scripts/pause_panel.txt in the game itself: a
// timed level paused, every switch flipped, resumed with its clock where it
// stood, restarted, and left for the mode selection.
TEST(PauseScript, ATimedLevelPausesResumesRestartsAndLeaves) {
    testing_support::TempDir dir;
    const std::string script = std::string(BRINDLEPOP_SOURCE_ASSETS) + "/../tests/scripts/pause_panel.txt";
    // The game runs inside the temporary directory, so its documents, the dumps and the log all
    // land there and go with it.
    const std::string cmd = "cd " + dir.path() + " && " + std::string(BRINDLEPOP_EXE) +
                            " --headless --level 3 9 --documents . --script " + script + " > log.txt 2>&1";
    // The exit code is checked first, as the dumps mean nothing if the run failed.
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    // Parsing does not throw: a dump that was not written gives a value that is no object, which
    // the check below reports.
    auto read = [&](const std::string& name) {
        std::ifstream in(dir.file(name));
        std::stringstream ss;
        ss << in.rdbuf();
        return nlohmann::json::parse(ss.str(), nullptr, false);
    };
    const nlohmann::json paused = read("paused.json");
    ASSERT_TRUE(paused.is_object()) << "no dump";
    EXPECT_EQ(paused["status"]["status"], "options");
    EXPECT_EQ(paused["panel"], true);
    // Level 9's time limit in Medium, as the table has it.
    std::ifstream table(testing_support::assetsDir() + "/levels/levels_table.json");
    // The table counts from 0, so level 9 is entry 8. Without an "expires" entry the limit would
    // be -1 and the next check would stop the test.
    const int limit = nlohmann::json::parse(table, nullptr, false)[8].value("expires", -1);
    ASSERT_GT(limit, 0);
    const int expires = paused["status"]["expires"];
    EXPECT_LT(expires, limit) << "the clock ran before the pause";
    // Flipping the switches, waiting and resuming may not cost a second; the first tick shows in
    // the dump after these three.
    for (const char* name : {"switched.json", "still.json", "resumed.json"})
        EXPECT_EQ(read(name)["status"]["expires"], expires) << name;
    EXPECT_EQ(read("resumed.json")["status"]["status"], "playing");
    EXPECT_EQ(read("ticking.json")["status"]["expires"], expires - 1);
    const nlohmann::json settings = read("settings.json");
    // The script leaves all four switches off, and the file must say so after the run.
    for (const char* key : {"soundstate", "musicstate", "bannerstate", "hintstate"}) EXPECT_EQ(settings[key], "off") << key;
    const nlohmann::json restarted = read("restarted.json");
    EXPECT_EQ(restarted["status"]["status"], "playing");
    EXPECT_EQ(restarted["status"]["levelid"], 9);
    // A restart gives the full limit again, not the time left when the level was paused.
    EXPECT_EQ(restarted["status"]["expires"], limit);
    EXPECT_EQ(read("left.json")["screen"], "choosemain");
    EXPECT_TRUE(std::filesystem::exists(dir.file("panel.png")));
}
